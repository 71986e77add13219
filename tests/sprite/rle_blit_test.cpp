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
#include "sprite/rle_scaled.h"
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

// Which members a call goes through: the full-size ones, the half-size
// ones, or the scaled ones with the scale argument `scale`.
enum Size { kFullSize, kHalfSize, kScaledSize };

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
int32_t DivisorOf(const Call& c) {
    if (c.size == kFullSize) return 1;
    if (c.size == kHalfSize) return 2;
    if (c.scale <= 0) return 1;
    if (c.scale == 1) return 2;
    return c.scale <= 17 ? c.scale + 1 : 0;
}

// The reference: which port pixels a call visits, in order, straight from
// the modes' description. Port pixel (x + i, y + j) shows the sprite's
// pixel (d i, d j).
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
                case kDraw: case kWhole: case kAtNoClip: dst = v; break;
                case kSave: save[saved++] = dst; dst = v; break;
                case kErase: dst = save[saved++]; break;
                case kSilhouette: case kCount: dst = uint8_t(c.colour); ++written; break;
                case kOnKey:
                    if (dst == uint8_t(c.colour)) dst = v;
                    break;
                case kBudget:
                    if (dst == uint8_t(c.colour)) {
                        dst = v;
                        if (--budget < 1) return 0;
                    }
                    break;
                case kCopy: dst = const_cast<Canvas*>(source)->at(int(px), int(py)); break;
                case kStipple:
                    if (--counter == 0) {
                        dst = v;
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
int32_t BlitFull(Port& port, Port& source, const Sprite* s, const Call& c, int32_t* budget, int variant) {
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

int32_t BlitHalf(Port& port, Port& source, const Sprite* s, const Call& c, int32_t* budget, int variant) {
    const int32_t L = c.clip.left, R = c.clip.right;
    const int32_t x = c.x, y = c.y;
    const int32_t period = c.step + 1;
    switch (c.mode) {
        case kDraw:
            if (variant == 1) RleDrawHalf_ClipLR(&port, s, x, y, L, R);
            else if (variant == 2) RleDrawHalf_ClipL(&port, s, x, y, L);
            else if (variant == 3) RleDrawHalf_ClipR(&port, s, x, y, R);
            else RleDrawHalf(&port, s, x, y);
            return 0;
        case kSave:
            if (variant == 1) RleDrawSaveHalf_ClipLR(&port, s, x, y, L, R);
            else if (variant == 2) RleDrawSaveHalf_ClipL(&port, s, x, y, L);
            else if (variant == 3) RleDrawSaveHalf_ClipR(&port, s, x, y, R);
            else RleDrawSaveHalf(&port, s, x, y);
            return 0;
        case kErase:
            if (variant == 1) RleEraseHalf_ClipLR(&port, s, x, y, L, R);
            else if (variant == 2) RleEraseHalf_ClipL(&port, s, x, y, L);
            else if (variant == 3) RleEraseHalf_ClipR(&port, s, x, y, R);
            else RleEraseHalf(&port, s, x, y);
            return 0;
        case kSilhouette:
            if (variant == 1) RleSilhouetteHalf_ClipLR(&port, s, x, y, L, R, c.colour);
            else if (variant == 2) RleSilhouetteHalf_ClipL(&port, s, x, y, L, c.colour);
            else if (variant == 3) RleSilhouetteHalf_ClipR(&port, s, x, y, R, c.colour);
            else RleSilhouetteHalf(&port, s, x, y, c.colour);
            return 0;
        case kCount:
            if (variant == 1) return RleSilhouetteCountHalf_ClipLR(&port, s, x, y, L, R, c.colour);
            if (variant == 2) return RleSilhouetteCountHalf_ClipL(&port, s, x, y, L, c.colour);
            if (variant == 3) return RleSilhouetteCountHalf_ClipR(&port, s, x, y, R, c.colour);
            return RleSilhouetteCountHalf(&port, s, x, y, c.colour);
        case kOnKey:
            if (variant == 1) RleDrawOnKeyHalf_ClipLR(&port, s, x, y, L, R, c.colour);
            else if (variant == 2) RleDrawOnKeyHalf_ClipL(&port, s, x, y, L, c.colour);
            else if (variant == 3) RleDrawOnKeyHalf_ClipR(&port, s, x, y, R, c.colour);
            else RleDrawOnKeyHalf(&port, s, x, y, c.colour);
            return 0;
        case kBudget:
            if (variant == 1) RleDrawOnKeyBudgetHalf_ClipLR(&port, s, x, y, budget, L, R, c.colour);
            else if (variant == 2) RleDrawOnKeyBudgetHalf_ClipL(&port, s, x, y, budget, L, c.colour);
            else if (variant == 3) RleDrawOnKeyBudgetHalf_ClipR(&port, s, x, y, budget, R, c.colour);
            else RleDrawOnKeyBudgetHalf(&port, s, x, y, c.colour, budget);
            return 0;
        case kCopy:
            if (variant == 1) RleCopyThroughHalf_ClipLR(&port, &source, s, x, y, L, R);
            else if (variant == 2) RleCopyThroughHalf_ClipL(&port, &source, s, x, y, L);
            else if (variant == 3) RleCopyThroughHalf_ClipR(&port, &source, s, x, y, R);
            else RleCopyThroughHalf(&port, &source, s, x, y);
            return 0;
        case kStipple:
            if (variant == 0 || c.step <= 0) RleStippleHalf(&port, s, x, y, c.step, c.restart);
            else if (variant == 1) RleStippleHalf_ClipLR(&port, s, x, y, L, R, period, c.restart);
            else if (variant == 2) RleStippleHalf_ClipL(&port, s, x, y, L, period, c.restart);
            else RleStippleHalf_ClipR(&port, s, x, y, R, period, c.restart);
            return 0;
        default:
            return 0;
    }
}

// The scaled variants are given the divisor n + 1 and the drawn width.
int32_t BlitScaled(Port& port, Port& source, const Sprite* s, const Call& c, int32_t* budget, int variant) {
    const int32_t L = c.clip.left, R = c.clip.right;
    const int32_t x = c.x, y = c.y, n = c.scale, d = n + 1;
    const int32_t w = d >= 1 ? s->width / d + (s->width % d != 0) : 0;
    const int32_t period = c.step + 1;
    switch (c.mode) {
        case kDraw:
            if (variant == 1) RleDrawScaled_ClipLR(&port, s, x, y, L, R, w, d);
            else if (variant == 2) RleDrawScaled_ClipL(&port, s, x, y, L, w, d);
            else if (variant == 3) RleDrawScaled_ClipR(&port, s, x, y, R, w, d);
            else RleDrawScaled(&port, s, x, y, n);
            return 0;
        case kSave:
            if (variant == 1) RleDrawSaveScaled_ClipLR(&port, s, x, y, L, R, w, d);
            else if (variant == 2) RleDrawSaveScaled_ClipL(&port, s, x, y, L, w, d);
            else if (variant == 3) RleDrawSaveScaled_ClipR(&port, s, x, y, R, w, d);
            else RleDrawSaveScaled(&port, s, x, y, n);
            return 0;
        case kErase:
            if (variant == 1) RleEraseScaled_ClipLR(&port, s, x, y, L, R, w, d);
            else if (variant == 2) RleEraseScaled_ClipL(&port, s, x, y, L, w, d);
            else if (variant == 3) RleEraseScaled_ClipR(&port, s, x, y, R, w, d);
            else RleEraseScaled(&port, s, x, y, n);
            return 0;
        case kSilhouette:
            if (variant == 1) RleSilhouetteScaled_ClipLR(&port, s, x, y, L, R, w, c.colour, d);
            else if (variant == 2) RleSilhouetteScaled_ClipL(&port, s, x, y, L, w, c.colour, d);
            else if (variant == 3) RleSilhouetteScaled_ClipR(&port, s, x, y, R, w, c.colour, d);
            else RleSilhouetteScaled(&port, s, x, y, c.colour, n);
            return 0;
        case kCount:
            if (variant == 1) return RleSilhouetteCountScaled_ClipLR(&port, s, x, y, L, R, w, c.colour, d);
            if (variant == 2) return RleSilhouetteCountScaled_ClipL(&port, s, x, y, L, w, c.colour, d);
            if (variant == 3) return RleSilhouetteCountScaled_ClipR(&port, s, x, y, R, w, c.colour, d);
            return RleSilhouetteCountScaled(&port, s, x, y, c.colour, n);
        case kOnKey:
            if (variant == 1) RleDrawOnKeyScaled_ClipLR(&port, s, x, y, L, R, w, c.colour, d);
            else if (variant == 2) RleDrawOnKeyScaled_ClipL(&port, s, x, y, L, w, c.colour, d);
            else if (variant == 3) RleDrawOnKeyScaled_ClipR(&port, s, x, y, R, w, c.colour, d);
            else RleDrawOnKeyScaled(&port, s, x, y, c.colour, n);
            return 0;
        case kBudget:
            if (variant == 1) RleDrawOnKeyBudgetScaled_ClipLR(&port, s, x, y, L, R, w, c.colour, budget, d);
            else if (variant == 2) RleDrawOnKeyBudgetScaled_ClipL(&port, s, x, y, L, w, c.colour, budget, d);
            else if (variant == 3) RleDrawOnKeyBudgetScaled_ClipR(&port, s, x, y, R, w, c.colour, budget, d);
            else RleDrawOnKeyBudgetScaled(&port, s, x, y, c.colour, budget, n);
            return 0;
        case kCopy:
            if (variant == 1) RleCopyThroughScaled_ClipLR(&port, &source, s, x, y, L, R, w, d);
            else if (variant == 2) RleCopyThroughScaled_ClipL(&port, &source, s, x, y, L, w, d);
            else if (variant == 3) RleCopyThroughScaled_ClipR(&port, &source, s, x, y, R, w, d);
            else RleCopyThroughScaled(&port, &source, s, x, y, n);
            return 0;
        case kStipple:
            if (variant == 0 || c.step <= 0) RleStippleScaled(&port, s, x, y, c.step, c.restart, n);
            else if (variant == 1) RleStippleScaled_ClipLR(&port, s, x, y, L, R, w, period, c.restart, d);
            else if (variant == 2) RleStippleScaled_ClipL(&port, s, x, y, L, w, period, c.restart, d);
            else RleStippleScaled_ClipR(&port, s, x, y, R, w, period, c.restart, d);
            return 0;
        default:
            return 0;
    }
}

int32_t Blit(Canvas& canvas, Canvas* sourceCanvas, const Sprite* s, const Call& c, int32_t* budget, int variant) {
    Port port = PortOf(canvas);
    Port source = PortOf(*sourceCanvas);
    ClipRect = Rect16{int16_t(c.clip.left), int16_t(c.clip.top), int16_t(c.clip.right), int16_t(c.clip.bottom)};
    switch (c.size) {
        case kFullSize: return BlitFull(port, source, s, c, budget, variant);
        case kHalfSize: return BlitHalf(port, source, s, c, budget, variant);
        case kScaledSize: return BlitScaled(port, source, s, c, budget, variant);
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

// Random calls of every mode at one size against the reference: random
// ports (pitch wider than the width too), sprites of three kinds, positions
// at and beyond every edge, clip rectangles inside, outside and across the
// port. Returns how many calls changed the port.
int RunAgainstReference(Size size, uint32_t seed, int iterations) {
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
        if (c.mode == kStipple && c.step <= 0) variant = 0;   // a plain draw through the dispatcher
        // The scaled variants exist for the reduced scales.
        if (size == kScaledSize && (c.scale < 2 || c.scale > 17)) variant = 0;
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

        const auto where = [&] {
            return ::testing::Message() << "size " << size << " iteration " << iter << " mode " << c.mode
                                         << " scale " << c.scale << " variant " << variant;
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

}  // namespace

// The cases reach the port, not only the edges.
TEST(RleBlit, EveryFullSizeModeMatchesTheReference) { EXPECT_GT(RunAgainstReference(kFullSize, 1234, 20000), 3000); }

TEST(RleBlit, EveryHalfSizeModeMatchesTheReference) {
    InitSpriteTables();
    EXPECT_GT(RunAgainstReference(kHalfSize, 4321, 20000), 1000);
}

// Scale arguments -3 to 18: full size, half size, every reduced divisor and
// the scales that draw nothing.
TEST(RleBlit, EveryScaledModeMatchesTheReferenceAtEveryScale) {
    InitSpriteTables();
    EXPECT_GT(RunAgainstReference(kScaledSize, 777, 30000), 2000);
}
