// The run-length blitters against a naive reference drawer written from the
// description of the modes: every pixel of the sprite is placed on its own,
// no runs, no clip variants.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <vector>

#include "display/ports.h"
#include "sprite/rle_blit.h"
#include "sprite/rle_walk.h"
#include "sprite_fixture.h"

using namespace spritetest;
using Bytes = std::vector<uint8_t>;

namespace {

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

enum Mode { kDraw = 1, kSave, kErase, kSilhouette, kCount, kOnKey, kBudget, kCopy, kStipple, kWhole, kAtNoClip };

struct Call {
    Mode mode;
    int32_t x, y;
    rle::Clip clip;
    int32_t colour = 0;   // colour or key
    int32_t budget = 0;
    int32_t step = 0;
    bool restart = false;
};

// The reference: which port pixels a call visits, in order, straight from
// the modes' description.
int32_t Reference(Canvas& port, const Canvas* source, const Picture& pic, int16_t storedX, int16_t storedY,
                  const Call& c, uint8_t* save, int32_t* budgetLeft) {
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
                case kDraw: case kWhole: case kAtNoClip: d = v; break;
                case kSave: save[saved++] = d; d = v; break;
                case kErase: d = save[saved++]; break;
                case kSilhouette: case kCount: d = uint8_t(c.colour); ++written; break;
                case kOnKey:
                    if (d == uint8_t(c.colour)) d = v;
                    break;
                case kBudget:
                    if (d == uint8_t(c.colour)) {
                        d = v;
                        if (--budget < 1) return 0;
                    }
                    break;
                case kCopy: d = const_cast<Canvas*>(source)->at(int(px), int(py)); break;
                case kStipple:
                    if (--counter == 0) {
                        d = v;
                        counter = period;
                    }
                    break;
            }
        }
    }
    return written;
}

// A port over the canvas's memory.
Port PortOf(Canvas& c) {
    Port p;
    p.id = 4;
    p.width = int16_t(c.w);
    p.height = int16_t(c.h);
    p.pitch = int16_t(c.pitch);
    p.rows = int16_t(c.h);
    p.pixels = c.pixels();
    return p;
}

// The blitter under test: the dispatcher, or (variant 1 to 3) one clip
// variant given the clamped limits, whose other side is the port's edge.
int32_t Blit(Canvas& canvas, Canvas* sourceCanvas, const Sprite* s, const Call& c, int32_t* budget, int variant) {
    Port port = PortOf(canvas);
    Port source = PortOf(*sourceCanvas);
    ClipRect = Rect16{int16_t(c.clip.left), int16_t(c.clip.top), int16_t(c.clip.right), int16_t(c.clip.bottom)};
    const int32_t L = c.clip.left, R = c.clip.right;
    const int32_t x = c.x, y = c.y;
    const int32_t period = c.step + 1;
    switch (c.mode) {
        case kDraw:
            if (variant == 1) RleDraw_ClipLR(&port, s, x, y, L, R);
            else if (variant == 2) RleDraw_ClipL(&port, s, x, y, L);
            else if (variant == 3) RleDraw_ClipR(&port, s, x, y, R);
            else RleDraw(&port, s, x, y);
            return 0;
        case kSave:
            if (variant == 1) RleDrawSave_ClipLR(&port, s, x, y, L, R);
            else if (variant == 2) RleDrawSave_ClipL(&port, s, x, y, L);
            else if (variant == 3) RleDrawSave_ClipR(&port, s, x, y, R);
            else RleDrawSave(&port, s, x, y);
            return 0;
        case kErase:
            if (variant == 1) RleErase_ClipLR(&port, s, x, y, L, R);
            else if (variant == 2) RleErase_ClipL(&port, s, x, y, L);
            else if (variant == 3) RleErase_ClipR(&port, s, x, y, R);
            else RleErase(&port, s, x, y);
            return 0;
        case kSilhouette:
            if (variant == 1) RleSilhouette_ClipLR(&port, s, x, y, L, R, c.colour);
            else if (variant == 2) RleSilhouette_ClipL(&port, s, x, y, L, c.colour);
            else if (variant == 3) RleSilhouette_ClipR(&port, s, x, y, R, c.colour);
            else RleSilhouette(&port, s, x, y, c.colour);
            return 0;
        case kCount:
            if (variant == 1) return RleSilhouetteCount_ClipLR(&port, s, x, y, L, R, c.colour);
            if (variant == 2) return RleSilhouetteCount_ClipL(&port, s, x, y, L, c.colour);
            if (variant == 3) return RleSilhouetteCount_ClipR(&port, s, x, y, R, c.colour);
            return RleSilhouetteCount(&port, s, x, y, c.colour);
        case kOnKey:
            if (variant == 1) RleDrawOnKey_ClipLR(&port, s, x, y, L, R, c.colour);
            else if (variant == 2) RleDrawOnKey_ClipL(&port, s, x, y, L, c.colour);
            else if (variant == 3) RleDrawOnKey_ClipR(&port, s, x, y, R, c.colour);
            else RleDrawOnKey(&port, s, x, y, c.colour);
            return 0;
        case kBudget:
            if (variant == 1) RleDrawOnKeyBudget_ClipLR(&port, s, x, y, L, R, c.colour, budget);
            else if (variant == 2) RleDrawOnKeyBudget_ClipL(&port, s, x, y, L, c.colour, budget);
            else if (variant == 3) RleDrawOnKeyBudget_ClipR(&port, s, x, y, R, c.colour, budget);
            else RleDrawOnKeyBudget(&port, s, x, y, c.colour, budget);
            return 0;
        case kCopy:
            if (variant == 1) RleCopyThrough_ClipLR(&port, &source, s, x, y, L, R);
            else if (variant == 2) RleCopyThrough_ClipL(&port, &source, s, x, y, L);
            else if (variant == 3) RleCopyThrough_ClipR(&port, &source, s, x, y, R);
            else RleCopyThrough(&port, &source, s, x, y);
            return 0;
        case kStipple:
            if (variant == 0 || c.step <= 0) RleStipple(&port, s, x, y, c.step, c.restart);
            else if (variant == 1) RleStipple_ClipLR(&port, s, x, y, L, R, period, c.restart);
            else if (variant == 2) RleStipple_ClipL(&port, s, x, y, L, period, c.restart);
            else RleStipple_ClipR(&port, s, x, y, R, period, c.restart);
            return 0;
        case kWhole:
            RleDrawWhole(&port, s);
            return 0;
        case kAtNoClip:
            RleDrawAtNoClip(&port, s, x, y);
            return 0;
    }
    return 0;
}

int32_t RandomPosition(std::mt19937& rng, int extent, int size) {
    switch (rng() % 16) {
        case 0: return INT32_MIN + int32_t(rng() % 100);
        case 1: return INT32_MAX - int32_t(rng() % 100);
        case 2: return -size;               // ends exactly on 0
        case 3: return extent;              // starts exactly on the edge
        default: return std::uniform_int_distribution<int32_t>(-size - 5, extent + 5)(rng);
    }
}

int32_t RandomEdge(std::mt19937& rng, int extent) {
    switch (rng() % 8) {
        case 0: return std::uniform_int_distribution<int32_t>(-40, -1)(rng);
        case 1: return extent + std::uniform_int_distribution<int32_t>(1, 40)(rng);
        case 2: return 0;
        case 3: return extent;
        default: return std::uniform_int_distribution<int32_t>(0, extent)(rng);
    }
}

}  // namespace

TEST(RleBlit, EveryFullSizeModeMatchesTheReference) {
    std::mt19937 rng(1234);
    int changed = 0;
    for (int iter = 0; iter < 20000; ++iter) {
        const int W = 1 + int(rng() % 70), H = 1 + int(rng() % 50);
        Canvas port(W, H, W + int(rng() % 3));
        const int SW = std::max(1, W + int(rng() % 9) - 4), SH = std::max(1, H + int(rng() % 9) - 4);
        Canvas source(SW, SH, SW + 8);
        port.Fill(rng);
        source.Fill(rng);
        Picture pic = RandomPicture(rng, 1 + int(rng() % 45), 1 + int(rng() % 30), Kind(rng() % 3));
        OwnedSprite s = MakeSprite(pic);
        s.sprite.x = int16_t(std::uniform_int_distribution<int>(-pic.w - 3, W + 3)(rng));
        s.sprite.y = int16_t(std::uniform_int_distribution<int>(-pic.h - 3, H + 3)(rng));
        Call c;
        c.mode = Mode(1 + rng() % 11);
        c.x = RandomPosition(rng, W, pic.w);
        c.y = RandomPosition(rng, H, pic.h);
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
        if (c.mode == kStipple && c.step <= 0) variant = 0;   // a plain draw through the dispatcher
        Call ref = c;
        if (variant == 2) ref.clip.right = W;
        if (variant == 3) ref.clip.left = 0;
        Canvas expect = port;
        Bytes expectSave = s.save;
        int32_t refBudget = 0;
        const int32_t refCount = Reference(expect, &source, pic, s.sprite.x, s.sprite.y, ref,
                                           s.sprite.saveUnder ? expectSave.data() : nullptr, &refBudget);
        const Bytes before = port.Pixels();
        int32_t budget = c.budget;
        const int32_t count = Blit(port, &source, &s.sprite, c, &budget, variant);

        ASSERT_TRUE(port.GuardsIntact()) << "iteration " << iter;
        ASSERT_EQ(port.Pixels(), expect.Pixels()) << "iteration " << iter << " mode " << c.mode << " variant " << variant;
        ASSERT_EQ(s.save, expectSave) << "iteration " << iter;
        if (c.mode == kCount) {
            ASSERT_EQ(count, refCount) << "iteration " << iter;
        }
        if (c.mode == kBudget) {
            ASSERT_EQ(budget, refBudget) << "iteration " << iter;
        }
        if (port.Pixels() != before) ++changed;
    }
    EXPECT_GT(changed, 3000);   // the cases reach the port, not only the edges
}
