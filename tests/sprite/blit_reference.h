// A naive reference drawer for the run-length blitters, written from the
// description of the modes: every pixel of the sprite is placed on its own,
// no runs, no clip variants. It knows the pixel rules of the three families
// (the plain value, remap[v], blend[v * 256 + t]). Also: random trials over
// every mode and clip case, and the members of one family as a table, so
// one check serves the plain, colour-remap and translucency families.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <random>
#include <vector>

#include "display/ports.h"
#include "sprite/rle_blend.h"
#include "sprite/rle_blit.h"
#include "sprite/rle_remap.h"
#include "sprite/rle_walk.h"
#include "sprite_fixture.h"

namespace spritetest {

using Bytes = std::vector<uint8_t>;

// A port of w x h pixels, pitch bytes a row, with guard bytes around it.
struct Canvas {
    int w = 0, h = 0, pitch = 0;
    Bytes mem;
    static constexpr int kGuard = 64;
    int locks = 0, unlocks = 0;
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
    rle::Target target() {
        rle::Target t;
        t.width = w;
        t.height = h;
        t.pitch = pitch;
        t.context = this;
        t.lock = [](void* c) {
            auto* self = static_cast<Canvas*>(c);
            ++self->locks;
            return self->pixels();
        };
        t.unlock = [](void* c) { ++static_cast<Canvas*>(c)->unlocks; };
        return t;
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

// Tests that set ClipRect put it back afterwards.
class BlitTest : public ::testing::Test {
protected:
    void SetUp() override { saved = ClipRect; }
    void TearDown() override { ClipRect = saved; }
    Rect16 saved;
};

// A plain port over its own pixels.
struct TestPort {
    Bytes px;
    Port port;
    TestPort(int w, int h, uint8_t fill = 0) : px(size_t(w) * h, fill) {
        port.id = 4;
        port.width = int16_t(w);
        port.height = int16_t(h);
        port.pitch = int16_t(w);
        port.rows = int16_t(h);
        port.pixels = px.data();
    }
    uint8_t at(int x, int y) const { return px[size_t(y) * port.pitch + x]; }
};

enum Mode { kDraw = 1, kSave, kErase, kSilhouette, kCount, kOnKey, kBudget, kCopy, kStipple, kWhole, kAtNoClip };

// The pixel rule of a family: null tables for the plain family.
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
    int32_t x, y;
    rle::Clip clip;
    int32_t colour = 0;   // colour or key
    int32_t budget = 0;
    int32_t step = 0;
    bool restart = false;
};

// Which port pixels a call writes, in order, and what it writes there.
// Returns the count of the counting silhouette; *budgetLeft the budget.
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
    if ((mode == kSave || mode == kErase) && !save) return 0;
    if (mode == kBudget && budget <= 0) return 0;
    bool firstRow = true;
    for (int r = 0; r < pic.h; ++r) {
        const int64_t py = y + r;
        if (py < T || py >= B) continue;
        if (mode == kStipple && c.restart && !firstRow) counter = period;
        firstRow = false;
        for (int col = 0; col < pic.w; ++col) {
            const int64_t px = x + col;
            if (px < L || px >= R || pic.at(col, r) == kClear) continue;
            uint8_t& d = port.at(int(px), int(py));
            const uint8_t v = uint8_t(pic.at(col, r));
            switch (mode) {
                case kDraw: case kWhole: case kAtNoClip: d = rule.Put(v, d); break;
                case kSave: save[saved++] = d; d = rule.Put(v, d); break;
                case kErase: d = save[saved++]; break;
                case kSilhouette: case kCount: d = rule.Put(uint8_t(c.colour), d); ++written; break;
                case kOnKey:
                    if (d == uint8_t(c.colour)) d = rule.Put(v, d);
                    break;
                case kBudget:
                    if (d == uint8_t(c.colour)) {
                        d = rule.Put(v, d);
                        if (--budget < 1) return 0;
                    }
                    break;
                case kCopy: d = rule.Put(const_cast<Canvas*>(source)->at(int(px), int(py)), d); break;
                case kStipple:
                    if (--counter == 0) {
                        d = rule.Put(v, d);
                        counter = period;
                    }
                    break;
            }
        }
    }
    return written;
}

// The members of one family at full size: a dispatcher and its three clip
// variants per mode, and the whole-sprite draws.
template <class E, class LR, class L, class R>
struct Four {
    E entry;
    LR both;
    L left;
    R right;
};
#define SPRITETEST_FOUR(name) {name, name##_ClipLR, name##_ClipL, name##_ClipR}
struct Members {
    Four<decltype(&RleDraw), decltype(&RleDraw_ClipLR), decltype(&RleDraw_ClipL), decltype(&RleDraw_ClipR)> draw;
    Four<decltype(&RleDrawSave), decltype(&RleDrawSave_ClipLR), decltype(&RleDrawSave_ClipL),
         decltype(&RleDrawSave_ClipR)>
        save;
    Four<decltype(&RleErase), decltype(&RleErase_ClipLR), decltype(&RleErase_ClipL), decltype(&RleErase_ClipR)> erase;
    Four<decltype(&RleSilhouette), decltype(&RleSilhouette_ClipLR), decltype(&RleSilhouette_ClipL),
         decltype(&RleSilhouette_ClipR)>
        silhouette;
    Four<decltype(&RleSilhouetteCount), decltype(&RleSilhouetteCount_ClipLR), decltype(&RleSilhouetteCount_ClipL),
         decltype(&RleSilhouetteCount_ClipR)>
        count;
    Four<decltype(&RleDrawOnKey), decltype(&RleDrawOnKey_ClipLR), decltype(&RleDrawOnKey_ClipL),
         decltype(&RleDrawOnKey_ClipR)>
        onKey;
    Four<decltype(&RleDrawOnKeyBudget), decltype(&RleDrawOnKeyBudget_ClipLR), decltype(&RleDrawOnKeyBudget_ClipL),
         decltype(&RleDrawOnKeyBudget_ClipR)>
        budget;
    Four<decltype(&RleCopyThrough), decltype(&RleCopyThrough_ClipLR), decltype(&RleCopyThrough_ClipL),
         decltype(&RleCopyThrough_ClipR)>
        copy;
    Four<decltype(&RleStipple), decltype(&RleStipple_ClipLR), decltype(&RleStipple_ClipL),
         decltype(&RleStipple_ClipR)>
        stipple;
    decltype(&RleDrawWhole) whole;
    decltype(&RleDrawAtNoClip) atNoClip;
};
#define SPRITETEST_MEMBERS(F)                                                                                        \
    Members {                                                                                                        \
        SPRITETEST_FOUR(Rle##F##Draw), SPRITETEST_FOUR(Rle##F##DrawSave), SPRITETEST_FOUR(Rle##F##Erase),           \
            SPRITETEST_FOUR(Rle##F##Silhouette), SPRITETEST_FOUR(Rle##F##SilhouetteCount),                           \
            SPRITETEST_FOUR(Rle##F##DrawOnKey), SPRITETEST_FOUR(Rle##F##DrawOnKeyBudget),                            \
            SPRITETEST_FOUR(Rle##F##CopyThrough), SPRITETEST_FOUR(Rle##F##Stipple), Rle##F##DrawWhole,                \
            Rle##F##DrawAtNoClip                                                                                     \
    }
inline const Members kPlainMembers = SPRITETEST_MEMBERS();
inline const Members kRemapMembers = SPRITETEST_MEMBERS(Remap);
inline const Members kBlendMembers = SPRITETEST_MEMBERS(Blend);

// Calls one of four members: the dispatcher (variant 0) or a clip variant
// (1 both edges, 2 left, 3 right) given the limits; `a` are the mode's own
// arguments, the same for all four.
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

// Calls one member for the call: the dispatcher (variant 0) or a clip
// variant given the clamped limits, whose other side is the port's edge.
// `variantColour` is what a silhouette's clip variant is handed (the
// colour-remap dispatcher hands on the looked-up colour).
inline int32_t Blit(const Members& m, Canvas& canvas, Canvas* sourceCanvas, const Sprite* s, const Call& c,
                    int32_t* budget, int variant, int32_t variantColour) {
    Port port = PortOf(canvas);
    Port source = PortOf(*sourceCanvas);
    ClipRect = Rect16{int16_t(c.clip.left), int16_t(c.clip.top), int16_t(c.clip.right), int16_t(c.clip.bottom)};
    const int32_t L = c.clip.left, R = c.clip.right;
    const int32_t x = c.x, y = c.y;
    const int32_t vc = variantColour;
    switch (c.mode) {
        case kDraw: CallFour(m.draw, variant, &port, s, x, y, L, R); return 0;
        case kSave: CallFour(m.save, variant, &port, s, x, y, L, R); return 0;
        case kErase: CallFour(m.erase, variant, &port, s, x, y, L, R); return 0;
        case kSilhouette:
            if (variant == 0) m.silhouette.entry(&port, s, x, y, c.colour);
            else CallFour(m.silhouette, variant, &port, s, x, y, L, R, vc);
            return 0;
        case kCount:
            if (variant == 0) return m.count.entry(&port, s, x, y, c.colour);
            return CallFour(m.count, variant, &port, s, x, y, L, R, vc);
        case kOnKey: CallFour(m.onKey, variant, &port, s, x, y, L, R, c.colour); return 0;
        case kBudget: CallFour(m.budget, variant, &port, s, x, y, L, R, c.colour, budget); return 0;
        case kCopy:
            if (variant == 1) m.copy.both(&port, &source, s, x, y, L, R);
            else if (variant == 2) m.copy.left(&port, &source, s, x, y, L);
            else if (variant == 3) m.copy.right(&port, &source, s, x, y, R);
            else m.copy.entry(&port, &source, s, x, y);
            return 0;
        case kStipple:
            if (variant == 0 || c.step <= 0) m.stipple.entry(&port, s, x, y, c.step, c.restart);
            else CallFour(m.stipple, variant, &port, s, x, y, L, R, c.step + 1, int32_t(c.restart));
            return 0;
        case kWhole: m.whole(&port, s); return 0;
        case kAtNoClip: m.atNoClip(&port, s, x, y); return 0;
    }
    return 0;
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

// One random call: a port and a source of random sizes and contents, a
// sprite of one of the three kinds, a mode, a position, a clip rectangle
// and the mode's arguments, and which member (dispatcher or clip variant).
struct Trial {
    Canvas port{1, 1, 1}, source{1, 1, 1};
    Picture pic;
    OwnedSprite s;
    Call c{};
    int variant = 0;
};

inline Trial RandomTrial(std::mt19937& rng) {
    Trial t;
    const int W = 1 + int(rng() % 70), H = 1 + int(rng() % 50);
    t.port = Canvas(W, H, W + int(rng() % 3));
    const int SW = std::max(1, W + int(rng() % 9) - 4), SH = std::max(1, H + int(rng() % 9) - 4);
    t.source = Canvas(SW, SH, SW + 8);
    t.port.Fill(rng);
    t.source.Fill(rng);
    t.pic = RandomPicture(rng, 1 + int(rng() % 45), 1 + int(rng() % 30), Kind(rng() % 3));
    t.s = MakeSprite(t.pic);
    t.s.sprite.x = int16_t(std::uniform_int_distribution<int>(-t.pic.w - 3, W + 3)(rng));
    t.s.sprite.y = int16_t(std::uniform_int_distribution<int>(-t.pic.h - 3, H + 3)(rng));
    Call& c = t.c;
    c.mode = Mode(1 + rng() % 11);
    c.x = RandomPosition(rng, W, t.pic.w);
    c.y = RandomPosition(rng, H, t.pic.h);
    c.clip = rle::Clip{RandomEdge(rng, W), RandomEdge(rng, H), RandomEdge(rng, W), RandomEdge(rng, H)};
    if (rng() % 3 == 0) c.clip = rle::Clip{0, 0, W, H};
    c.colour = int32_t(rng() % 6) + (rng() % 2 ? 0x1200 : 0);   // only the low byte counts
    c.budget = int32_t(rng() % 40) - 5;
    c.step = int32_t(rng() % 5) - 1;
    c.restart = rng() % 2;
    if (c.mode == kErase)
        for (auto& b : t.s.save) b = uint8_t(rng() % 256);
    t.s.sprite.saveUnder = rng() % 20 == 0 ? nullptr : t.s.save.data();
    t.variant = c.mode <= kStipple && rng() % 4 == 0 ? 1 + int(rng() % 3) : 0;
    if (c.mode == kStipple && c.step <= 0) t.variant = 0;   // a draw through the dispatcher
    return t;
}

// Runs the trial through the members and through the reference with the
// rule, and compares port, guards, save buffer, count and budget. *changed
// tells whether the call changed the port.
inline ::testing::AssertionResult CheckTrial(Trial& t, const Members& m, const Tables& rule, bool* changed) {
    const Call& c = t.c;
    Call ref = c;
    if (t.variant == 2) ref.clip.right = t.port.w;
    if (t.variant == 3) ref.clip.left = 0;
    // A colour-remap silhouette's clip variant is handed the looked-up
    // colour and writes it as it is.
    int32_t variantColour = c.colour;
    Tables refRule = rule;
    if ((c.mode == kSilhouette || c.mode == kCount) && t.variant != 0 && rule.remap) {
        variantColour = rule.remap[uint8_t(c.colour)];
        ref.colour = variantColour;
        refRule.remap = nullptr;
    }
    Canvas expect = t.port;
    Bytes expectSave = t.s.save;
    int32_t refBudget = 0;
    const int32_t refCount = Reference(expect, &t.source, t.pic, t.s.sprite.x, t.s.sprite.y, ref, refRule,
                                       t.s.sprite.saveUnder ? expectSave.data() : nullptr, &refBudget);
    const Bytes before = t.port.Pixels();
    int32_t budget = c.budget;
    const int32_t count = Blit(m, t.port, &t.source, &t.s.sprite, c, &budget, t.variant, variantColour);
    if (changed) *changed = t.port.Pixels() != before;
    if (!t.port.GuardsIntact()) return ::testing::AssertionFailure() << "wrote outside the port";
    if (t.port.Pixels() != expect.Pixels())
        return ::testing::AssertionFailure() << "pixels differ: mode " << c.mode << " variant " << t.variant;
    if (t.s.save != expectSave) return ::testing::AssertionFailure() << "save buffer differs: mode " << c.mode;
    if (c.mode == kCount && count != refCount)
        return ::testing::AssertionFailure() << "count " << count << ", expected " << refCount;
    if (c.mode == kBudget && budget != refBudget)
        return ::testing::AssertionFailure() << "budget " << budget << ", expected " << refBudget;
    return ::testing::AssertionSuccess();
}

}  // namespace spritetest
