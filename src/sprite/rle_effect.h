// The colour-remap and translucency families over the shared walker.
//
// Every effect member is a member of the plain family with another pixel
// rule: the same scale entry, clip classification, clip variants, vertical
// clip, row skip and walk (rle_port.h), writing remap[v] (colour-remap) or
// blend[v * 256 + t] (translucency, t the port pixel before the write)
// where the plain member writes v. `Effect<Family>` holds the entries of
// every scale once, over one descriptor per mode; the named members of both
// families (rle_remap.h, rle_blend.h) are one-line calls into it.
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
#include "sprite/rle_scaled.h"

namespace rle {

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
    if (table) return f(typename Fam::Rule{table});
    return f(PlainRule{});
}

// ---- The modes ------------------------------------------------------------------
// Run(port, sprite, x, y, scale, where, table, args...) is the mode's walk
// through the family's table (null: the plain rule); Twin(scale, port,
// sprite, x, y, args...) the plain member a full- or half-size dispatcher
// calls while no table is installed; Scaled(port, sprite, x, y, args..., n)
// the plain scaled member. The copy-through takes its source port as its
// one argument.

struct DrawMode {
    template <class Fam, class S>
    static void Run(Port* p, const Sprite* s, int32_t x, int32_t y, S sc, const Where& w, const uint8_t* t) {
        WithTable<Fam>(t, [&](auto rule) { ModeDraw(p, s, x, y, sc, w, rule); });
    }
    static void Twin(FullScale, Port* p, const Sprite* s, int32_t x, int32_t y) { RleDraw(p, s, x, y); }
    static void Twin(HalfScale, Port* p, const Sprite* s, int32_t x, int32_t y) { RleDrawHalf(p, s, x, y); }
    static void Scaled(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t n) { RleDrawScaled(p, s, x, y, n); }
};

// The port pixel goes to the save buffer before the rule's value replaces
// it, so the buffer is the same whatever the table.
struct DrawSaveMode {
    template <class Fam, class S>
    static void Run(Port* p, const Sprite* s, int32_t x, int32_t y, S sc, const Where& w, const uint8_t* t) {
        WithTable<Fam>(t, [&](auto rule) { ModeDrawSave(p, s, x, y, sc, w, rule); });
    }
    static void Twin(FullScale, Port* p, const Sprite* s, int32_t x, int32_t y) { RleDrawSave(p, s, x, y); }
    static void Twin(HalfScale, Port* p, const Sprite* s, int32_t x, int32_t y) { RleDrawSaveHalf(p, s, x, y); }
    static void Scaled(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t n) { RleDrawSaveScaled(p, s, x, y, n); }
};

// The saved bytes go back as they are; the table only decides whether the
// twin runs.
struct EraseMode {
    template <class Fam, class S>
    static void Run(Port* p, const Sprite* s, int32_t x, int32_t y, S sc, const Where& w, const uint8_t*) {
        ModeErase(p, s, x, y, sc, w);
    }
    static void Twin(FullScale, Port* p, const Sprite* s, int32_t x, int32_t y) { RleErase(p, s, x, y); }
    static void Twin(HalfScale, Port* p, const Sprite* s, int32_t x, int32_t y) { RleEraseHalf(p, s, x, y); }
    static void Scaled(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t n) { RleEraseScaled(p, s, x, y, n); }
};

// Modes 4 and 5: the count of pixels written (the one-colour silhouette's
// twins count nothing; it returns nothing).
template <bool kCounting>
struct SilhouetteMode {
    template <class Fam, class S>
    static int32_t Run(Port* p, const Sprite* s, int32_t x, int32_t y, S sc, const Where& w, const uint8_t* t,
                       int32_t colour) {
        if (!t) return ModeSilhouette(p, s, x, y, colour, sc, w);
        if (!w.variant) colour = Fam::ShapeColour(t, colour);
        return ModeSilhouette(p, s, x, y, colour, sc, w, Fam::Shape(t));
    }
    static int32_t Twin(FullScale, Port* p, const Sprite* s, int32_t x, int32_t y, int32_t colour) {
        if constexpr (kCounting) return RleSilhouetteCount(p, s, x, y, colour);
        RleSilhouette(p, s, x, y, colour);
        return 0;
    }
    static int32_t Twin(HalfScale, Port* p, const Sprite* s, int32_t x, int32_t y, int32_t colour) {
        if constexpr (kCounting) return RleSilhouetteCountHalf(p, s, x, y, colour);
        RleSilhouetteHalf(p, s, x, y, colour);
        return 0;
    }
    static int32_t Scaled(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t colour, int32_t n) {
        if constexpr (kCounting) return RleSilhouetteCountScaled(p, s, x, y, colour, n);
        RleSilhouetteScaled(p, s, x, y, colour, n);
        return 0;
    }
};

struct OnKeyMode {
    template <class Fam, class S>
    static void Run(Port* p, const Sprite* s, int32_t x, int32_t y, S sc, const Where& w, const uint8_t* t,
                    int32_t key) {
        WithTable<Fam>(t, [&](auto rule) { ModeOnKey(p, s, x, y, key, sc, w, rule); });
    }
    static void Twin(FullScale, Port* p, const Sprite* s, int32_t x, int32_t y, int32_t key) {
        RleDrawOnKey(p, s, x, y, key);
    }
    static void Twin(HalfScale, Port* p, const Sprite* s, int32_t x, int32_t y, int32_t key) {
        RleDrawOnKeyHalf(p, s, x, y, key);
    }
    static void Scaled(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t key, int32_t n) {
        RleDrawOnKeyScaled(p, s, x, y, key, n);
    }
};

// A budget of 0 or less draws nothing at any scale, with or without a table.
struct BudgetMode {
    template <class Fam, class S>
    static void Run(Port* p, const Sprite* s, int32_t x, int32_t y, S sc, const Where& w, const uint8_t* t, int32_t key,
                    int32_t* budget) {
        WithTable<Fam>(t, [&](auto rule) { ModeOnKeyBudget(p, s, x, y, key, budget, sc, w, rule); });
    }
    static void Twin(FullScale, Port* p, const Sprite* s, int32_t x, int32_t y, int32_t key, int32_t* budget) {
        RleDrawOnKeyBudget(p, s, x, y, key, budget);
    }
    static void Twin(HalfScale, Port* p, const Sprite* s, int32_t x, int32_t y, int32_t key, int32_t* budget) {
        RleDrawOnKeyBudgetHalf(p, s, x, y, key, budget);
    }
    static void Scaled(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t key, int32_t* budget, int32_t n) {
        RleDrawOnKeyBudgetScaled(p, s, x, y, key, budget, n);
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
    static void Twin(FullScale, Port* p, const Sprite* s, int32_t x, int32_t y, Port* source) {
        RleCopyThrough(p, source, s, x, y);
    }
    static void Twin(HalfScale, Port* p, const Sprite* s, int32_t x, int32_t y, Port* source) {
        RleCopyThroughHalf(p, source, s, x, y);
    }
    static void Scaled(Port* p, const Sprite* s, int32_t x, int32_t y, Port* source, int32_t n) {
        RleCopyThroughScaled(p, source, s, x, y, n);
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
    static void Twin(FullScale, Port* p, const Sprite* s, int32_t x, int32_t y, int32_t step, int32_t restart) {
        RleStipple(p, s, x, y, step, restart);
    }
    static void Twin(HalfScale, Port* p, const Sprite* s, int32_t x, int32_t y, int32_t step, int32_t restart) {
        RleStippleHalf(p, s, x, y, step, restart);
    }
    static void Scaled(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t step, int32_t restart, int32_t n) {
        RleStippleScaled(p, s, x, y, step, restart, n);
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
    // A dispatcher at full or half size (S): the twin while no table.
    template <class M, class S, class... A>
    static auto Entry(Port* p, const Sprite* s, int32_t x, int32_t y, A... a) {
        const uint8_t* t = Fam::Table();
        if (!t) return M::Twin(S{}, p, s, x, y, a...);
        return M::template Run<Fam>(p, s, x, y, S{}, Dispatcher(), t, a...);
    }

    // A scaled dispatcher: the scaled twin while no table; else n of 0 or
    // less is the family's full-size dispatcher, 1 its half-size one, 2 to
    // 17 the reduced walk, above that nothing.
    template <class M, class... A>
    static auto Scaled(Port* p, const Sprite* s, int32_t x, int32_t y, int32_t n, A... a) {
        const uint8_t* t = Fam::Table();
        if (!t) return M::Scaled(p, s, x, y, a..., n);
        return ByScale(
            n, [&] { return Entry<M, FullScale>(p, s, x, y, a...); },
            [&] { return Entry<M, HalfScale>(p, s, x, y, a...); },
            [&](ReducedScale sc) { return M::template Run<Fam>(p, s, x, y, sc, Dispatcher(), t, a...); });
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
        const uint8_t* t = Fam::Table();
        if (!t) return RleDrawAtNoClip(port, s, x, y);
        if (!port) return;
        const Target target = TargetOf(port);
        DrawOp<typename Fam::Rule> op{typename Fam::Rule{t}};
        Draw<FullScale>(target, PortClip(target), s, x, y, op);
    }
    static void DrawWhole(Port* port, const Sprite* s) {
        if (!Fam::Table()) return RleDrawWhole(port, s);
        if (s) DrawAtNoClip(port, s, s->x, s->y);
    }
};

}   // namespace rle
