// A naive reference drawer for the run-length blitters, written from the
// description of the modes: every shown pixel of the sprite is placed on
// its own, no runs, no clip variants. It knows the three sizes (full, half,
// any scale) and the pixel rules of the three families (the value itself,
// remap[v], blend[v * 256 + t]). With it: the members of one family as
// tables, so one random check serves the plain, colour-remap and
// translucency families at every size.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <random>
#include <vector>

#include "display/ports.h"
#include "sprite/rle_blend.h"
#include "sprite/rle_blit.h"
#include "sprite/rle_remap.h"
#include "sprite/rle_scaled.h"
#include "sprite/rle_walk.h"
#include "sprite_fixture.h"

namespace spritetest {

using Bytes = std::vector<uint8_t>;

// A port of w x h pixels, pitch bytes a row, with guard bytes around it.
struct Canvas {
    int w = 0, h = 0, pitch = 0;
    Bytes mem;
    static constexpr int kGuard = 64;
    Canvas(int w_, int h_, int pitch_) : w(w_), h(h_), pitch(pitch_), mem(size_t(pitch_) * h_ + 2 * kGuard, 0xA5) {}
    uint8_t* pixels() { return mem.data() + kGuard; }
    uint8_t& at(int x, int y) { return pixels()[size_t(y) * pitch + x]; }
    bool GuardsIntact() const {
        for (int i = 0; i < kGuard; ++i)
            if (mem[size_t(i)] != 0xA5 || mem[mem.size() - 1 - size_t(i)] != 0xA5) return false;
        // The bytes between a row's end and the next row's start too.
        for (int y = 0; y < h; ++y)
            for (int x = w; x < pitch; ++x)
                if (mem[kGuard + size_t(y) * pitch + x] != 0xA5) return false;
        return true;
    }
    void Fill(std::mt19937& rng) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) at(x, y) = uint8_t(rng() % 6);   // few values, so keys match often
    }
    Bytes Pixels() {
        Bytes out;
        for (int y = 0; y < h; ++y) out.insert(out.end(), &at(0, y), &at(0, y) + w);
        return out;
    }
};

// A port over the canvas's memory.
inline Port PortOf(Canvas& c) {
    Port p;
    p.id = 4;
    p.width = int16_t(c.w);
    p.height = int16_t(c.h);
    p.pitch = int16_t(c.pitch);
    p.rows = int16_t(c.h);
    p.pixels = c.pixels();
    return p;
}

enum Mode { kDraw = 1, kSave, kErase, kSilhouette, kCount, kOnKey, kBudget, kCopy, kStipple, kWhole, kAtNoClip };

// Which members a call goes through: the full-size ones, the half-size
// ones, or the scaled ones with the scale argument `scale`.
enum Size { kFullSize, kHalfSize, kScaledSize };

// The pixel rule of a family: no table for the plain family.
struct Tables {
    const uint8_t* remap = nullptr;   // 256 entries
    const uint8_t* blend = nullptr;   // 256 x 256 entries
    uint8_t Put(uint8_t v, uint8_t t) const {
        if (remap) return remap[v];
        if (blend) return blend[size_t(v) * 256 + t];
        return v;
    }
};

struct Call {
    Mode mode;
    Size size = kFullSize;
    int32_t scale = 0;
    int32_t x, y;
    rle::Clip clip;
    int32_t colour = 0;   // colour or key
    int32_t budget = 0;
    int32_t step = 0;
    bool restart = false;
};

// The sprite columns and rows a call shows: every d-th, from the first; 0
// when it draws nothing at all.
inline int32_t DivisorOf(const Call& c) {
    if (c.size == kFullSize) return 1;
    if (c.size == kHalfSize) return 2;
    if (c.scale <= 0) return 1;
    if (c.scale == 1) return 2;
    return c.scale <= 17 ? c.scale + 1 : 0;
}

// The reference: which port pixels a call visits, in order, and what it
// writes there. Port pixel (x + i, y + j) shows the sprite's pixel (d i,
// d j). Returns the count of the counting silhouette; *budgetLeft the
// budget.
inline int32_t Reference(Canvas& port, const Canvas* source, const Picture& pic, int16_t storedX, int16_t storedY,
                         const Call& c, const Tables& rule, uint8_t* save, int32_t* budgetLeft) {
    int64_t L = c.clip.left, T = c.clip.top, R = c.clip.right, B = c.clip.bottom;
    int64_t x = c.x, y = c.y;
    if (c.mode == kWhole || c.mode == kAtNoClip) {
        L = 0, T = 0, R = port.w, B = port.h;
        if (c.mode == kWhole) x = storedX, y = storedY;
    }
    L = std::max<int64_t>(L, 0), T = std::max<int64_t>(T, 0);
    R = std::min<int64_t>(R, port.w), B = std::min<int64_t>(B, port.h);
    if (c.mode == kCopy) R = std::min<int64_t>(R, source->w), B = std::min<int64_t>(B, source->h);
    Mode mode = c.mode;
    if (mode == kStipple && c.step <= 0) mode = kDraw;
    const int64_t period = int64_t(c.step) + 1;
    int64_t counter = period;
    int32_t& budget = *budgetLeft;
    budget = c.budget;
    int32_t written = 0;
    size_t saved = 0;
    const int32_t d = DivisorOf(c);
    if ((mode == kSave || mode == kErase) && !save) return 0;
    if (mode == kBudget && budget <= 0) return 0;
    if (d == 0) return 0;
    bool firstRow = true;
    for (int r = 0; r < pic.h; r += d) {
        const int64_t py = y + r / d;
        if (py < T || py >= B) continue;
        if (mode == kStipple && c.restart && !firstRow) counter = period;
        firstRow = false;
        for (int col = 0; col < pic.w; col += d) {
            const int64_t px = x + col / d;
            if (px < L || px >= R || pic.at(col, r) == kClear) continue;
            uint8_t& dst = port.at(int(px), int(py));
            const uint8_t v = uint8_t(pic.at(col, r));
            switch (mode) {
                case kDraw: case kWhole: case kAtNoClip: dst = rule.Put(v, dst); break;
                case kSave: save[saved++] = dst; dst = rule.Put(v, dst); break;
                case kErase: dst = save[saved++]; break;
                case kSilhouette: case kCount: dst = rule.Put(uint8_t(c.colour), dst); ++written; break;
                case kOnKey:
                    if (dst == uint8_t(c.colour)) dst = rule.Put(v, dst);
                    break;
                case kBudget:
                    if (dst == uint8_t(c.colour)) {
                        dst = rule.Put(v, dst);
                        if (--budget < 1) return 0;
                    }
                    break;
                case kCopy: dst = rule.Put(const_cast<Canvas*>(source)->at(int(px), int(py)), dst); break;
                case kStipple:
                    if (--counter == 0) {
                        dst = rule.Put(v, dst);
                        counter = period;
                    }
                    break;
            }
        }
    }
    return written;
}

// ---- The members of one family --------------------------------------------------
// A dispatcher and its three clip variants.
template <class E, class LR, class L, class R>
struct Four {
    E entry;
    LR both;
    L left;
    R right;
};
#define SPRITETEST_FOUR_OF(name) \
    Four<decltype(&name), decltype(&name##_ClipLR), decltype(&name##_ClipL), decltype(&name##_ClipR)>
#define SPRITETEST_FOUR(name) {name, name##_ClipLR, name##_ClipL, name##_ClipR}

// The nine modes at one size (S: none, Half or Scaled), typed after the
// plain family's members.
#define SPRITETEST_SIZE_MEMBERS(S)                                   \
    struct {                                                         \
        SPRITETEST_FOUR_OF(RleDraw##S) draw;                         \
        SPRITETEST_FOUR_OF(RleDrawSave##S) save;                     \
        SPRITETEST_FOUR_OF(RleErase##S) erase;                       \
        SPRITETEST_FOUR_OF(RleSilhouette##S) silhouette;             \
        SPRITETEST_FOUR_OF(RleSilhouetteCount##S) count;             \
        SPRITETEST_FOUR_OF(RleDrawOnKey##S) onKey;                   \
        SPRITETEST_FOUR_OF(RleDrawOnKeyBudget##S) budget;            \
        SPRITETEST_FOUR_OF(RleCopyThrough##S) copy;                  \
        SPRITETEST_FOUR_OF(RleStipple##S) stipple;                   \
    }
struct Members {
    SPRITETEST_SIZE_MEMBERS() full;
    SPRITETEST_SIZE_MEMBERS(Half) half;
    SPRITETEST_SIZE_MEMBERS(Scaled) scaled;
    decltype(&RleDrawWhole) whole;
    decltype(&RleDrawAtNoClip) atNoClip;
};
#define SPRITETEST_SIZE(F, S)                                                                                      \
    {                                                                                                              \
        SPRITETEST_FOUR(Rle##F##Draw##S), SPRITETEST_FOUR(Rle##F##DrawSave##S), SPRITETEST_FOUR(Rle##F##Erase##S), \
            SPRITETEST_FOUR(Rle##F##Silhouette##S), SPRITETEST_FOUR(Rle##F##SilhouetteCount##S),                  \
            SPRITETEST_FOUR(Rle##F##DrawOnKey##S), SPRITETEST_FOUR(Rle##F##DrawOnKeyBudget##S),                   \
            SPRITETEST_FOUR(Rle##F##CopyThrough##S), SPRITETEST_FOUR(Rle##F##Stipple##S)                          \
    }
#define SPRITETEST_MEMBERS(F)                                                                                   \
    Members {                                                                                                   \
        SPRITETEST_SIZE(F, ), SPRITETEST_SIZE(F, Half), SPRITETEST_SIZE(F, Scaled), Rle##F##DrawWhole,          \
            Rle##F##DrawAtNoClip                                                                                \
    }
inline const Members kPlainMembers = SPRITETEST_MEMBERS();
inline const Members kRemapMembers = SPRITETEST_MEMBERS(Remap);
inline const Members kBlendMembers = SPRITETEST_MEMBERS(Blend);

// Calls one of four members at full or half size: the dispatcher (variant
// 0) or a clip variant (1 both edges, 2 left, 3 right) given the limits,
// then `a`, the mode's own arguments.
template <class F, class... A>
auto CallFour(const F& four, int variant, Port* p, const Sprite* s, int32_t x, int32_t y, int32_t L, int32_t R,
              A... a) {
    switch (variant) {
        case 1: return four.both(p, s, x, y, L, R, a...);
        case 2: return four.left(p, s, x, y, L, a...);
        case 3: return four.right(p, s, x, y, R, a...);
        default: return four.entry(p, s, x, y, a...);
    }
}

// The same at any scale: the dispatcher takes the scale n last, a clip
// variant the drawn width w after its limits and the divisor d last.
template <class F, class... A>
auto CallScaledFour(const F& four, int variant, Port* p, const Sprite* s, int32_t x, int32_t y, int32_t L,
                    int32_t R, int32_t w, int32_t n, A... a) {
    switch (variant) {
        case 1: return four.both(p, s, x, y, L, R, w, a..., n + 1);
        case 2: return four.left(p, s, x, y, L, w, a..., n + 1);
        case 3: return four.right(p, s, x, y, R, w, a..., n + 1);
        default: return four.entry(p, s, x, y, a..., n);
    }
}

// Calls the member of the call: its dispatcher (variant 0) or a clip
// variant given the clamped limits, whose other side is the port's edge.
// `vc` is what a silhouette's clip variant is handed (the colour-remap
// dispatcher hands on the looked-up colour).
inline int32_t Blit(const Members& m, Canvas& canvas, Canvas* sourceCanvas, const Sprite* s, const Call& c,
                    int32_t* budget, int variant, int32_t vc) {
    Port port = PortOf(canvas);
    Port source = PortOf(*sourceCanvas);
    Port* const p = &port;
    ClipRect = Rect16{int16_t(c.clip.left), int16_t(c.clip.top), int16_t(c.clip.right), int16_t(c.clip.bottom)};
    const int32_t L = c.clip.left, R = c.clip.right, x = c.x, y = c.y, k = c.colour, restart = c.restart;
    const int32_t colour = variant == 0 ? c.colour : vc;
    const bool stippling = variant != 0 && c.step > 0;   // a step of 0 or less goes to the dispatcher
    if (c.mode == kWhole) return m.whole(p, s), 0;
    if (c.mode == kAtNoClip) return m.atNoClip(p, s, x, y), 0;
    if (c.size == kScaledSize) {
        const auto& z = m.scaled;
        const int32_t n = c.scale, d = n + 1, w = d >= 1 ? s->width / d + (s->width % d != 0) : 0;
        switch (c.mode) {
            case kDraw: CallScaledFour(z.draw, variant, p, s, x, y, L, R, w, n); return 0;
            case kSave: CallScaledFour(z.save, variant, p, s, x, y, L, R, w, n); return 0;
            case kErase: CallScaledFour(z.erase, variant, p, s, x, y, L, R, w, n); return 0;
            case kSilhouette: CallScaledFour(z.silhouette, variant, p, s, x, y, L, R, w, n, colour); return 0;
            case kCount: return CallScaledFour(z.count, variant, p, s, x, y, L, R, w, n, colour);
            case kOnKey: CallScaledFour(z.onKey, variant, p, s, x, y, L, R, w, n, k); return 0;
            case kBudget: CallScaledFour(z.budget, variant, p, s, x, y, L, R, w, n, k, budget); return 0;
            case kCopy:
                if (variant == 1) z.copy.both(p, &source, s, x, y, L, R, w, d);
                else if (variant == 2) z.copy.left(p, &source, s, x, y, L, w, d);
                else if (variant == 3) z.copy.right(p, &source, s, x, y, R, w, d);
                else z.copy.entry(p, &source, s, x, y, n);
                return 0;
            case kStipple:
                if (stippling) CallScaledFour(z.stipple, variant, p, s, x, y, L, R, w, n, c.step + 1, restart);
                else z.stipple.entry(p, s, x, y, c.step, restart, n);
                return 0;
            default: return 0;
        }
    }
    if (c.mode == kBudget) {
        if (c.size == kFullSize) return CallFour(m.full.budget, variant, p, s, x, y, L, R, k, budget), 0;
        // The half-size variants take the budget before the limits.
        if (variant == 1) m.half.budget.both(p, s, x, y, budget, L, R, k);
        else if (variant == 2) m.half.budget.left(p, s, x, y, budget, L, k);
        else if (variant == 3) m.half.budget.right(p, s, x, y, budget, R, k);
        else m.half.budget.entry(p, s, x, y, k, budget);
        return 0;
    }
    const auto atSize = [&](const auto& z) -> int32_t {
        switch (c.mode) {
            case kDraw: CallFour(z.draw, variant, p, s, x, y, L, R); return 0;
            case kSave: CallFour(z.save, variant, p, s, x, y, L, R); return 0;
            case kErase: CallFour(z.erase, variant, p, s, x, y, L, R); return 0;
            case kSilhouette: CallFour(z.silhouette, variant, p, s, x, y, L, R, colour); return 0;
            case kCount: return CallFour(z.count, variant, p, s, x, y, L, R, colour);
            case kOnKey: CallFour(z.onKey, variant, p, s, x, y, L, R, k); return 0;
            case kCopy:
                if (variant == 1) z.copy.both(p, &source, s, x, y, L, R);
                else if (variant == 2) z.copy.left(p, &source, s, x, y, L);
                else if (variant == 3) z.copy.right(p, &source, s, x, y, R);
                else z.copy.entry(p, &source, s, x, y);
                return 0;
            case kStipple:
                if (stippling) CallFour(z.stipple, variant, p, s, x, y, L, R, c.step + 1, restart);
                else z.stipple.entry(p, s, x, y, c.step, restart);
                return 0;
            default: return 0;
        }
    };
    return c.size == kHalfSize ? atSize(m.half) : atSize(m.full);
}

inline int32_t RandomPosition(std::mt19937& rng, int extent, int size) {
    switch (rng() % 16) {
        case 0: return INT32_MIN + int32_t(rng() % 100);
        case 1: return INT32_MAX - int32_t(rng() % 100);
        case 2: return -size;               // ends exactly on 0
        case 3: return extent;              // starts exactly on the edge
        default: return std::uniform_int_distribution<int32_t>(-size - 5, extent + 5)(rng);
    }
}

inline int32_t RandomEdge(std::mt19937& rng, int extent) {
    switch (rng() % 8) {
        case 0: return std::uniform_int_distribution<int32_t>(-40, -1)(rng);
        case 1: return extent + std::uniform_int_distribution<int32_t>(1, 40)(rng);
        case 2: return 0;
        case 3: return extent;
        default: return std::uniform_int_distribution<int32_t>(0, extent)(rng);
    }
}

// Installs a family's tables for one call (or none) and says which rule
// the reference is to apply.
using TableChoice = std::function<Tables(std::mt19937& rng)>;

// Random calls of every mode at one size against the reference: random
// ports (pitch wider than the width too), sprites of three kinds, positions
// at and beyond every edge, clip rectangles inside, outside and across the
// port, through the family's members under the tables `choose` installs.
// Returns how many calls changed the port.
inline int RunAgainstReference(const Members& m, const TableChoice& choose, Size size, uint32_t seed,
                               int iterations) {
    std::mt19937 rng(seed);
    int changed = 0;
    for (int iter = 0; iter < iterations; ++iter) {
        const int W = 1 + int(rng() % 70), H = 1 + int(rng() % 50);
        Canvas port(W, H, W + int(rng() % 3));
        const int SW = std::max(1, W + int(rng() % 9) - 4), SH = std::max(1, H + int(rng() % 9) - 4);
        Canvas source(SW, SH, SW + 8);
        port.Fill(rng);
        source.Fill(rng);
        // Larger sprites at the larger divisors, so that runs and rows span
        // several samples.
        const int grow = size == kScaledSize ? std::max(1, int(rng() % 22) / 4) : 1;
        Picture pic = RandomPicture(rng, 1 + int(rng() % (45 * grow)), 1 + int(rng() % (30 * grow)), Kind(rng() % 3));
        OwnedSprite s = MakeSprite(pic);
        if (rng() % 2) GiveRowStarts(s);   // as loaded from a file: rows passed over by their starts
        s.sprite.x = int16_t(std::uniform_int_distribution<int>(-pic.w - 3, W + 3)(rng));
        s.sprite.y = int16_t(std::uniform_int_distribution<int>(-pic.h - 3, H + 3)(rng));
        Call c;
        c.size = size;
        c.mode = Mode(1 + rng() % (size == kFullSize ? 11 : 9));
        c.scale = int32_t(rng() % 22) - 3;   // -3 to 18
        // Positions around the drawn extent, so that its ends meet the edges.
        const int d = std::max(1, DivisorOf(c));
        c.x = RandomPosition(rng, W, (pic.w + d - 1) / d);
        c.y = RandomPosition(rng, H, (pic.h + d - 1) / d);
        c.clip = rle::Clip{RandomEdge(rng, W), RandomEdge(rng, H), RandomEdge(rng, W), RandomEdge(rng, H)};
        if (rng() % 3 == 0) c.clip = rle::Clip{0, 0, W, H};
        c.colour = int32_t(rng() % 6) + (rng() % 2 ? 0x1200 : 0);   // only the low byte counts
        c.budget = int32_t(rng() % 40) - 5;
        c.step = int32_t(rng() % 5) - 1;
        c.restart = rng() % 2;
        if (c.mode == kErase)
            for (auto& b : s.save) b = uint8_t(rng() % 256);
        s.sprite.saveUnder = rng() % 20 == 0 ? nullptr : s.save.data();

        // A clip variant given the limits: the side it does not cut is
        // the port's edge.
        int variant = c.mode <= kStipple && rng() % 4 == 0 ? 1 + int(rng() % 3) : 0;
        if (c.mode == kStipple && c.step <= 0) variant = 0;   // a draw through the dispatcher
        // The scaled variants exist for the reduced scales.
        if (size == kScaledSize && (c.scale < 2 || c.scale > 17)) variant = 0;
        Call ref = c;
        if (variant == 2) ref.clip.right = W;
        if (variant == 3) ref.clip.left = 0;
        Tables rule = choose(rng);
        // A colour-remap silhouette's clip variant is handed the looked-up
        // colour and writes it as it is.
        int32_t variantColour = c.colour;
        if ((c.mode == kSilhouette || c.mode == kCount) && variant != 0 && rule.remap) {
            variantColour = ref.colour = rule.remap[uint8_t(c.colour)];
            rule.remap = nullptr;
        }
        Canvas expect = port;
        Bytes expectSave = s.save;
        int32_t refBudget = 0;
        const int32_t refCount = Reference(expect, &source, pic, s.sprite.x, s.sprite.y, ref, rule,
                                           s.sprite.saveUnder ? expectSave.data() : nullptr, &refBudget);
        const Bytes before = port.Pixels();
        int32_t budget = c.budget;
        const int32_t count = Blit(m, port, &source, &s.sprite, c, &budget, variant, variantColour);

        const auto where = [&] {
            return ::testing::Message() << "size " << size << " iteration " << iter << " mode " << c.mode
                                         << " scale " << c.scale << " variant " << variant
                                         << (rule.remap || rule.blend ? " with a table" : "");
        };
        EXPECT_TRUE(port.GuardsIntact()) << where();
        EXPECT_EQ(port.Pixels(), expect.Pixels()) << where();
        EXPECT_EQ(s.save, expectSave) << where();
        if (c.mode == kCount) {
            EXPECT_EQ(count, refCount) << where();
        }
        if (c.mode == kBudget) {
            EXPECT_EQ(budget, refBudget) << where();
        }
        if (::testing::Test::HasFailure()) return changed;
        if (port.Pixels() != before) ++changed;
    }
    return changed;
}

// The plain family: no table.
inline Tables NoTables(std::mt19937&) { return Tables{}; }

}  // namespace spritetest
