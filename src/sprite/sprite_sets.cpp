// Set drawing, image queries and the drawing slots.
#include "sprite/sprite_sets.h"

#include "core/core.h"
#include "sprite/rle_blit.h"
#include "sprite/rle_scaled.h"
#include "platform/platform.h"

int32_t g_SetImageStippleStep = 1;
int32_t g_SetImageStippleRestart = 1;

// The slots start in the same state that SetDrawModeNormal restores. The set draws read them at
// each call, so a mode change affects the next draw.
DrawSlotFn DrawSlot1 = RleDraw;
DrawSlotScaledFn DrawSlot2 = RleDrawScaled;
DrawSlotScaledFn DrawSlot3 = RleRemapDrawScaled;
DrawSlotScaledFn DrawSlot4 = RleBlendDrawScaled;

Sprite* SpriteSetImage(const SpriteSet* set, int16_t n) {
    // A negative n turns into a large index, -1 into 65535, so the single comparison with count
    // also turns it away for sets of up to 32768 images. The table entry itself may be null, which
    // is why callers test the result.
    const uint16_t index = uint16_t(n);
    if (!set || !set->images || index >= set->count) return nullptr;
    return set->images[index];
}

SpriteSet ObjAreaSet(int16_t a) {
    // The area must be below both the current count and the fixed limit before either array is
    // indexed.
    if (a < 0 || a >= g_ObjAreaCount || a >= kObjAreaLimit) return SpriteSet{};
    return SpriteSet{objareas[a], g_ObjAreaSpriteCount[a]};
}

void DrawSpriteAt(Port* port, const Sprite* sprite, int16_t x, int16_t y) { RleDraw(port, sprite, x, y); }

void DrawSpriteStippled(Port* port, const Sprite* sprite, int16_t x, int16_t y, int16_t step) {
    RleStipple(port, sprite, x, y, step, 0);
}

void DrawSetImage(Port* port, const SpriteSet* set, int16_t n, int16_t x, int16_t y) {
    if (const Sprite* image = SpriteSetImage(set, n)) RleDraw(port, image, x, y);
}

void DrawSetImageAt(Port* port, const SpriteSet* set, int16_t n, int16_t x, int16_t y) {
    if (const Sprite* image = SpriteSetImage(set, n)) DrawSpriteAt(port, image, x, y);
}

void DrawObjAreaImage(Port* port, int16_t area, int16_t n, int16_t x, int16_t y) {
    const SpriteSet set = ObjAreaSet(area);
    DrawSetImageAt(port, &set, n, x, y);
}

// Draws from area 1 whatever the unnamed argument holds. The position is moved 32 up and left, so
// x = 100 draws at 68, and widening first keeps coordinates near -32768 from wrapping.
void DrawObjAreaOneImage(Port* port, int16_t x, int16_t y, int16_t, int16_t n) {
    if (n < 0) return;
    const SpriteSet set = ObjAreaSet(1);
    if (const Sprite* image = SpriteSetImage(&set, n)) RleDraw(port, image, int32_t(x) - 32, int32_t(y) - 32);
}

namespace {
// Shared by the slot draws: a missing image draws nothing and the slot is not called.
void ThroughSlot(DrawSlotScaledFn slot, Port* port, const SpriteSet* set, int16_t n, int16_t x, int16_t y,
                 int16_t scale) {
    if (const Sprite* image = SpriteSetImage(set, n)) slot(port, image, x, y, scale);
}
}  // namespace

// The shortcut applies only while slot 2 holds the plain scaled draw, because the reduced image
// goes through RleDraw and would lose a blend. Scale 1 asks for divisor 2. When no reduced image
// comes back, or the scale is out of range, the call falls through to the slot.
void DrawSetImageSlot2(Port* port, const SpriteSet* set, int16_t n, int16_t x, int16_t y, int16_t scale) {
    // The map's tiles at a reduced zoom: an area sprite's reduced image,
    // made once, draws the same pixels at full size without walking the
    // rows and columns the reduction passes over.
    if (DrawSlot2 == RleDrawScaled && scale >= 1 && scale <= kLargestScale)
        if (const Sprite* image = SpriteSetImage(set, n))
            if (const Sprite* reduced = ReducedAreaImage(image, scale + 1)) return RleDraw(port, reduced, x, y);
    ThroughSlot(DrawSlot2, port, set, n, x, y, scale);
}
void DrawSetImageSlot3(Port* port, const SpriteSet* set, int16_t n, int16_t x, int16_t y, int16_t scale) {
    ThroughSlot(DrawSlot3, port, set, n, x, y, scale);
}
void DrawSetImageSlot4(Port* port, const SpriteSet* set, int16_t n, int16_t x, int16_t y, int16_t scale) {
    ThroughSlot(DrawSlot4, port, set, n, x, y, scale);
}

// Bypasses the slots, so the draw mode has no effect here. Step and restart come from the two
// globals, which must be set before the call.
void DrawSetImageStippled(Port* port, const SpriteSet* set, int16_t n, int16_t x, int16_t y, int16_t scale) {
    if (const Sprite* image = SpriteSetImage(set, n))
        RleStippleScaled(port, image, x, y, g_SetImageStippleStep, g_SetImageStippleRestart, scale);
}

// Scale counts from one here: 1 is passed on as 0 and 3 as 2, while the other draws pass theirs
// unchanged.
void DrawSetImageSilhouette(Port* port, const SpriteSet* set, int16_t n, int16_t x, int16_t y, int32_t colour,
                            int16_t scale) {
    if (const Sprite* image = SpriteSetImage(set, n))
        RleSilhouetteScaled(port, image, x, y, colour, int32_t(scale) - 1);
}

// A missing image and an unknown which both give 0, which a caller cannot tell from a real offset
// of 0.
int16_t GetSetImageOffset(const SpriteSet* set, int16_t n, int16_t which) {
    const Sprite* image = SpriteSetImage(set, n);
    if (!image) return 0;
    return which == 0 ? image->x : which == 1 ? image->y : int16_t(0);
}

int16_t GetSetImageSize(const SpriteSet* set, int16_t n, int16_t which) {
    const Sprite* image = SpriteSetImage(set, n);
    if (!image) return 0;
    return which == 0 ? image->width : which == 1 ? image->height : int16_t(0);
}

void SetDrawModeNormal() {
    DrawSlot1 = RleDraw;
    DrawSlot2 = RleDrawScaled;
    DrawSlot3 = RleRemapDrawScaled;
    DrawSlot4 = RleBlendDrawScaled;
}

void SpriteSetsResetForTests() {
    g_SetImageStippleStep = 1;
    g_SetImageStippleRestart = 1;
    SetDrawModeNormal();
}
KEZ_REGISTER_TEST_RESET(g_spriteSetsResetRegistered, Graphics, &SpriteSetsResetForTests);

// Slots 2 to 4 all become the same blend, so slot 3 no longer remaps and DrawSetImageSlot2 skips
// its reduced images. This lasts until SetDrawModeNormal is called.
void SetDrawModeBlend() {
    DrawSlot1 = RleBlendDraw;
    DrawSlot2 = RleBlendDrawScaled;
    DrawSlot3 = RleBlendDrawScaled;
    DrawSlot4 = RleBlendDrawScaled;
}

void CoreExitGameStub() { CoreExitWithCode(CoreExitCode()); }
