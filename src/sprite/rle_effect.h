// The three blitter families over the shared walker.
//
// The plain family writes each sprite pixel v as it is; the colour-remap
// family writes remap[v], the translucency family blend[v * 256 + t] (t the
// port pixel before the write). Otherwise they are the same function for
// function: the same scale entry, clip classification, clip variants,
// vertical clip, row skip and walk (rle_port.h). `Effect<Family>` holds the
// entries of every scale once, over one descriptor per mode, and the named
// members of all three families (rle_blit.h, rle_scaled.h, rle_remap.h,
// rle_blend.h) are generated from one list of one-line calls into it
// (rle_effect_members.h).
//
// While the remap or translucency family has no table installed, its
// members draw with the plain rule, exactly as their plain twins do.
#pragma once
#include <cstdint>

#include "sprite/effect_tables.h"
#include "sprite/rle_port.h"

namespace rle {

// The plain family has no table: every member walks with the plain rule.
struct PlainFamily {
    using Rule = PlainRule;
    static const uint8_t* Table() { return nullptr; }
    static PlainRule Shape(const uint8_t*) { return {}; }
    static int32_t ShapeColour(const uint8_t*, int32_t colour) { return colour; }
};

struct RemapFamily {
    using Rule = RemapRule;
    static const uint8_t* Table() { return ActiveSpriteRemap; }
    // The silhouette's colour is looked up once, by the dispatcher that
    // walks; the walk, and a clip variant (which is handed the looked-up
    // colour), write it as it is.
    static PlainRule Shape(const uint8_t*) { return {}; }
    static int32_t ShapeColour(const uint8_t* table, int32_t colour) { return table[uint8_t(colour)]; }
};

struct BlendFamily {
    using Rule = BlendRule;
    static const uint8_t* Table() { return ActiveBlendTable; }
    // The silhouette's colour is drawn over each port pixel through the table.
    static BlendRule Shape(const uint8_t* table) { return {table}; }
    static int32_t ShapeColour(const uint8_t*, int32_t colour) { return colour; }
};

// Calls f with the rule of the family whose table is `table`, or with the
// plain rule when there is none.
template <class Fam, class F>
auto WithTable(const uint8_t* table, F&& f) {
    if constexpr (!Fam::Rule::kPlain) {
        if (table) return f(typename Fam::Rule{table});
    }
    return f(PlainRule{});
}

// ---- The modes ------------------------------------------------------------------
// Run(port, sprite, x, y, scale, where, table, args...) is the mode's walk
// through the family's table (null: the plain rule). The copy-through takes
// its source port as its one argument.

struct DrawMode {
    template <class Fam, class S>
    static void Run(Port* p, const Sprite* s, int32_t x, int32_t y, S sc, const Where& w, const uint8_t* t) {
        WithTable<Fam>(t, [&](auto rule) { ModeDraw(p, s, x, y, sc, w, rule); });
    }
};

// The port pixel goes to the save buffer before the rule's value replaces
// it, so the buffer is the same whatever the table.
struct DrawSaveMode {
    template <class Fam, class S>
    static void Run(Port* p, const Sprite* s, int32_t x, int32_t y, S sc, const Where& w, const uint8_t* t) {
        WithTable<Fam>(t, [&](auto rule) { ModeDrawSave(p, s, x, y, sc, w, rule); });
    }
};

// The saved bytes go back as they are, whatever the table.
struct EraseMode {
    template <class Fam, class S>
    static void Run(Port* p, const Sprite* s, int32_t x, int32_t y, S sc, const Where& w, const uint8_t*) {
        ModeErase(p, s, x, y, sc, w);
    }
};

// Modes 4 and 5: the count of pixels written (the one-colour silhouette's
// members drop it).
template <bool kCounting>
struct SilhouetteMode {
    template <class Fam, class S>
    static int32_t Run(Port* p, const Sprite* s, int32_t x, int32_t y, S sc, const Where& w, const uint8_t* t,
                       int32_t colour) {
        if (!t) return ModeSilhouette(p, s, x, y, colour, sc, w);
        if (!w.variant) colour = Fam::ShapeColour(t, colour);
        return ModeSilhouette(p, s, x, y, colour, sc, w, Fam::Shape(t));
    }
};

struct OnKeyMode {
    template <class Fam, class S>
    static void Run(Port* p, const Sprite* s, int32_t x, int32_t y, S sc, const Where& w, const uint8_t* t,
                    int32_t key) {
        WithTable<Fam>(t, [&](auto rule) { ModeOnKey(p, s, x, y, key, sc, w, rule); });
    }
};

// A budget of 0 or less draws nothing at any scale, with or without a table.
struct BudgetMode {
    template <class Fam, class S>
    static void Run(Port* p, const Sprite* s, int32_t x, int32_t y, S sc, const Where& w, const uint8_t* t, int32_t key,
                    int32_t* budget) {
        WithTable<Fam>(t, [&](auto rule) { ModeOnKeyBudget(p, s, x, y, key, budget, sc, w, rule); });
    }
};

// The source pixel at the same place, through the rule (over the port
// pixel, for translucency).
struct CopyThroughMode {
    template <class Fam, class S>
    static void Run(Port* p, const Sprite* s, int32_t x, int32_t y, S sc, const Where& w, const uint8_t* t,
                    Port* source) {
        WithTable<Fam>(t, [&](auto rule) { ModeCopyThrough(p, source, s, x, y, sc, w, rule); });
    }
};

// The stipple's dispatchers take the step: 0 or less is the family's own
// transparent draw of the same scale, otherwise the period is step + 1.
struct StippleMode {
    template <class Fam, class S>
    static void Run(Port* p, const Sprite* s, int32_t x, int32_t y, S sc, const Where& w, const uint8_t* t,
                    int32_t step, int32_t restart) {
        if (step <= 0) return DrawMode::Run<Fam>(p, s, x, y, sc, w, t);
        WithTable<Fam>(t, [&](auto rule) { ModeStipple(p, s, x, y, int64_t(step) + 1, restart, sc, w, rule); });
    }
};

// The stipple's clip variants take the period; one below 1 draws nothing.
struct StipplePeriodMode {
    template <class Fam, class S>
    static void Run(Port* p, const Sprite* s, int32_t x, int32_t y, S sc, const Where& w, const uint8_t* t,
                    int32_t period, int32_t restart) {
        WithTable<Fam>(t, [&](auto rule) { ModeStipple(p, s, x, y, period, restart, sc, w, rule); });
    }
};

// ---- One family -------------------------------------------------------------------
template <class Fam>
struct Effect {
    // A dispatcher at full or half size (S).
    template <class M, class S, class... A>
    static auto Entry(Port* p, const Sprite* s, int32_t x, int32_t y, A... a) {
        return M::template Run<Fam>(p, s, x, y, S{}, Dispatcher(), Fam::Table(), a...);
    }

    // A scaled dispatcher: n of 0 or less is the full-size dispatcher, 1 the
    // half-size one, 2 to 17 the reduced walk, above that nothing.
    template <class M, class... A>
    static auto Scaled(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t n, A... a) {
        const uint8_t* t = Fam::Table();
        auto at = [&](auto scale) { return M::template Run<Fam>(p, s, x, y, scale, Dispatcher(), t, a...); };
        return ByScale(
            n, [&] { return at(FullScale{}); }, [&] { return at(HalfScale{}); }, at);
    }

    // A clip variant at full or half size.
    template <class M, class S, class... A>
    static auto Variant(Port* p, const Sprite* s, int32_t x, int32_t y, S sc, const Where& w, A... a) {
        return M::template Run<Fam>(p, s, x, y, sc, w, Fam::Table(), a...);
    }

    // A scaled clip variant, given the divisor d = n + 1.
    template <class M, class... A>
    static auto ScaledVariant(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t d, const Where& w, A... a) {
        return AtDivisor(d, [&](ReducedScale sc) { return Variant<M>(p, s, x, y, sc, w, a...); });
    }

    // The whole-sprite draws: mode 1 at full size, without ClipRect, cut to
    // the port.
    static void DrawAtNoClip(Port* port, const Sprite* s, int32_t x, int32_t y) {
        if (!port) return;
        const Target target = TargetOf(port);
        WithTable<Fam>(Fam::Table(), [&](auto rule) {
            DrawOp<decltype(rule)> op(rule);
            Draw<FullScale>(target, PortClip(target), s, x, y, op);
        });
    }
    static void DrawWhole(Port* port, const Sprite* s) {
        if (s) DrawAtNoClip(port, s, s->x, s->y);
    }
};

}   // namespace rle
