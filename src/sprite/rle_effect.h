// The colour-remap and translucency families over the shared walker.
//
// Every effect member is a member of the plain family with another pixel
// rule: the same clip classification, clip variants, vertical clip, row
// skip and walk, writing remap[v] (colour-remap) or blend[v * 256 + t]
// (translucency, t the port pixel before the write) where the plain member
// writes v. `Effect<Family, Scale>` holds each mode once; the named members
// of both families (rle_remap.h, rle_blend.h) are one-line calls into it.
//
// While its family has no table installed, a dispatcher calls its plain
// twin with the same arguments. A clip variant is meant to be reached only
// through its dispatcher; called directly with no table, it draws as its
// plain twin does instead of reading through a null table.
#pragma once
#include <cstdint>

#include "sprite/effect_tables.h"
#include "sprite/rle_blit.h"
#include "sprite/rle_port.h"

namespace rle {

struct RemapFamily {
    using Rule = RemapRule;
    static const uint8_t* Table() { return ActiveSpriteRemap; }
    // The silhouette's colour is looked up once, by the dispatcher; the walk,
    // and a clip variant (which is handed the looked-up colour), write it as
    // it is.
    using ShapeRule = PlainRule;
    static ShapeRule Shape(const uint8_t*) { return {}; }
    static int32_t ShapeColour(const uint8_t* table, int32_t colour) { return table[uint8_t(colour)]; }
};

struct BlendFamily {
    using Rule = BlendRule;
    static const uint8_t* Table() { return ActiveBlendTable; }
    // The silhouette's colour is drawn over each port pixel through the table.
    using ShapeRule = BlendRule;
    static ShapeRule Shape(const uint8_t* table) { return {table}; }
    static int32_t ShapeColour(const uint8_t*, int32_t colour) { return colour; }
};

// The plain members of one scale: what an effect dispatcher of that scale
// calls while its family has no table.
template <class Scale>
struct PlainTwin;

template <>
struct PlainTwin<FullScale> {
    static constexpr auto Draw = RleDraw;
    static constexpr auto DrawSave = RleDrawSave;
    static constexpr auto Erase = RleErase;
    static constexpr auto Silhouette = RleSilhouette;
    static constexpr auto SilhouetteCount = RleSilhouetteCount;
    static constexpr auto DrawOnKey = RleDrawOnKey;
    static constexpr auto DrawOnKeyBudget = RleDrawOnKeyBudget;
    static constexpr auto CopyThrough = RleCopyThrough;
    static constexpr auto Stipple = RleStipple;
};

// The modes of one family at one scale (full or half size: the same
// arguments). kCut names the member: Cut::None the dispatcher, the others
// its clip variants, which take the column limits `left` and `right`.
template <class Fam, class Scale = FullScale>
struct Effect {
    using Rule = typename Fam::Rule;
    using Twin = PlainTwin<Scale>;

    // True when a dispatcher is to hand the call to its plain twin.
    template <Cut kCut>
    static bool ToTwin() {
        return kCut == Cut::None && !Fam::Table();
    }

    // Calls f with the family's rule; a clip variant called with no table
    // installed gets the plain rule.
    template <Cut kCut, class F>
    static void WithRule(F&& f) {
        const uint8_t* table = Fam::Table();
        if constexpr (kCut == Cut::None)
            f(Rule{table});
        else if (table)
            f(Rule{table});
        else
            f(PlainRule{});
    }

    // Mode 1
    template <Cut kCut = Cut::None>
    static void Draw(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t left = 0, int32_t right = 0) {
        if (ToTwin<kCut>()) return Twin::Draw(port, s, x, y);
        WithRule<kCut>([&](auto rule) {
            DrawOp<decltype(rule)> op{rule};
            Blit<kCut>(port, s, x, y, left, right, op, Scale{});
        });
    }

    // Mode 2: the port pixel goes to the save buffer before the rule's value
    // replaces it, so the buffer is the same whatever the table.
    template <Cut kCut = Cut::None>
    static void DrawSave(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t left = 0, int32_t right = 0) {
        if (!s || !s->saveUnder) return;
        if (ToTwin<kCut>()) return Twin::DrawSave(port, s, x, y);
        WithRule<kCut>([&](auto rule) {
            SaveOp<decltype(rule)> op(s->saveUnder, rule);
            Blit<kCut>(port, s, x, y, left, right, op, Scale{});
        });
    }

    // Mode 3: the saved bytes go back as they are; the table only decides
    // whether the twin runs.
    template <Cut kCut = Cut::None>
    static void Erase(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t left = 0, int32_t right = 0) {
        if (!s || !s->saveUnder) return;
        if (ToTwin<kCut>()) return Twin::Erase(port, s, x, y);
        EraseOp op(s->saveUnder);
        Blit<kCut>(port, s, x, y, left, right, op, Scale{});
    }

    // Modes 4 and 5
    template <Cut kCut = Cut::None>
    static void Silhouette(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t left, int32_t right,
                           int32_t colour) {
        Shape<kCut, false>(port, s, x, y, left, right, colour);
    }
    template <Cut kCut = Cut::None>
    static int32_t SilhouetteCount(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t left, int32_t right,
                                   int32_t colour) {
        return Shape<kCut, true>(port, s, x, y, left, right, colour);
    }

    // The silhouette: the number of pixels written.
    template <Cut kCut, bool kCounting>
    static int32_t Shape(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t left, int32_t right,
                         int32_t colour) {
        const uint8_t* table = Fam::Table();
        if constexpr (kCut == Cut::None) {
            if (!table) {
                if constexpr (kCounting) return Twin::SilhouetteCount(port, s, x, y, colour);
                Twin::Silhouette(port, s, x, y, colour);
                return 0;
            }
            colour = Fam::ShapeColour(table, colour);
        }
        int32_t count = 0;
        auto walk = [&](auto rule) {
            SilhouetteOp<decltype(rule)> op(uint8_t(colour), rule);
            Blit<kCut>(port, s, x, y, left, right, op, Scale{});
            count = op.count;
        };
        if constexpr (kCut == Cut::None)
            walk(Fam::Shape(table));
        else if (table)
            walk(Fam::Shape(table));
        else
            walk(PlainRule{});
        return count;
    }

    // Mode 6
    template <Cut kCut = Cut::None>
    static void DrawOnKey(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t left, int32_t right, int32_t key) {
        if (ToTwin<kCut>()) return Twin::DrawOnKey(port, s, x, y, key);
        WithRule<kCut>([&](auto rule) {
            OnKeyOp<decltype(rule)> op(uint8_t(key), rule);
            Blit<kCut>(port, s, x, y, left, right, op, Scale{});
        });
    }

    // Mode 7: the budget is tested before anything else.
    template <Cut kCut = Cut::None>
    static void DrawOnKeyBudget(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t left, int32_t right,
                                int32_t key, int32_t* budget) {
        if (!budget || *budget <= 0) return;
        if (ToTwin<kCut>()) return Twin::DrawOnKeyBudget(port, s, x, y, key, budget);
        WithRule<kCut>([&](auto rule) {
            BudgetOp<decltype(rule)> op(uint8_t(key), budget, rule);
            Blit<kCut>(port, s, x, y, left, right, op, Scale{});
        });
    }

    // Mode 8: the source pixel at the same place, through the rule (over the
    // port pixel, for translucency).
    template <Cut kCut = Cut::None>
    static void CopyThrough(Port* port, Port* source, const Sprite* s, int32_t x, int32_t y, int32_t left = 0,
                            int32_t right = 0) {
        if (ToTwin<kCut>()) return Twin::CopyThrough(port, source, s, x, y);
        WithRule<kCut>([&](auto rule) {
            CopyThroughOp<decltype(rule)> op(rule);
            BlitThrough<kCut>(port, source, s, x, y, left, right, op, Scale{});
        });
    }

    // Mode 9, the dispatcher: a step of 0 or less is the family's own
    // transparent draw.
    static void Stipple(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t step, int32_t restart) {
        if (!Fam::Table()) return Twin::Stipple(port, s, x, y, step, restart);
        if (step <= 0) return Draw(port, s, x, y);
        StippleWalk<Cut::None>(port, s, x, y, 0, 0, int64_t(step) + 1, restart);
    }

    // Mode 9, a clip variant: given the period step + 1.
    template <Cut kCut>
    static void StippleClip(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t left, int32_t right,
                            int32_t period, int32_t restart) {
        if (period < 1) return;
        StippleWalk<kCut>(port, s, x, y, left, right, period, restart);
    }

    template <Cut kCut>
    static void StippleWalk(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t left, int32_t right,
                            int64_t period, int32_t restart) {
        WithRule<kCut>([&](auto rule) {
            StippleOp<decltype(rule)> op(period, restart != 0, rule);
            Blit<kCut>(port, s, x, y, left, right, op, Scale{});
        });
    }
};

// The whole-sprite draws of a family: mode 1 at full size, without
// ClipRect, cut to the port.
template <class Fam>
struct EffectWhole {
    static void DrawAtNoClip(Port* port, const Sprite* s, int32_t x, int32_t y) {
        const uint8_t* table = Fam::Table();
        if (!table) return RleDrawAtNoClip(port, s, x, y);
        DrawOp<typename Fam::Rule> op{typename Fam::Rule{table}};
        BlitWhole(port, s, x, y, op);
    }
    static void DrawWhole(Port* port, const Sprite* s) {
        if (!Fam::Table()) return RleDrawWhole(port, s);
        if (s) DrawAtNoClip(port, s, s->x, s->y);
    }
};

}  // namespace rle
