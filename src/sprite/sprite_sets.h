// Drawing image n of a sprite set, the four drawing slots through which the
// map renderer draws set images at a scale, and the two routines that fill
// them.
#pragma once
#include <cstdint>

#include "sprite/areas.h"
#include "sprite/rle_blend.h"
#include "sprite/rle_remap.h"
#include "sprite/sprite.h"

struct Port;

// A sprite set: the sprites of one loaded sprite file, image n being
// images[n]. Every operation takes n as an unsigned 16-bit index and draws
// or reports nothing for an image the set does not hold.
struct SpriteSet {
    Sprite* const* images = nullptr;
    int32_t count = 0;
};

// Image n of the set, or null when n (as an unsigned 16-bit index) is not
// below the set's count.
Sprite* SpriteSetImage(const SpriteSet* set, int16_t n);

// ---- The object areas' sets ------------------------------------------------------
// The object areas (sprite files loaded whole) are the display layer's
// sprite areas: entry a of objareas is the pointer table of area a, which
// holds g_ObjAreaSpriteCount[a] sprites.
// Set a of the object areas; an empty set when a is not loaded.
SpriteSet ObjAreaSet(int16_t a);

// ---- Set drawing ---------------------------------------------------------------
void DrawSpriteAt(Port* port, const Sprite* sprite, int16_t x, int16_t y);
void DrawSpriteStippled(Port* port, const Sprite* sprite, int16_t x, int16_t y, int16_t step);
void DrawSetImage(Port* port, const SpriteSet* set, int16_t n, int16_t x, int16_t y);
void DrawSetImageAt(Port* port, const SpriteSet* set, int16_t n, int16_t x, int16_t y);
void DrawObjAreaImage(Port* port, int16_t area, int16_t n, int16_t x, int16_t y);
// Image n of object area 1 with its top-left corner 32 pixels left of and
// above x, y; nothing when n < 0. The fourth argument is not read.
void DrawObjAreaOneImage(Port* port, int16_t x, int16_t y, int16_t unused, int16_t n);
void DrawSetImageSlot2(Port* port, const SpriteSet* set, int16_t n, int16_t x, int16_t y, int16_t scale);
void DrawSetImageSlot3(Port* port, const SpriteSet* set, int16_t n, int16_t x, int16_t y, int16_t scale);
void DrawSetImageSlot4(Port* port, const SpriteSet* set, int16_t n, int16_t x, int16_t y, int16_t scale);
// The stipple at the scale with the step and row restart below.
void DrawSetImageStippled(Port* port, const SpriteSet* set, int16_t n, int16_t x, int16_t y, int16_t scale);
// The silhouette in the colour; scale here is the zoom divisor (1 full
// size, 2 half, ...), so the blitter gets scale - 1.
void DrawSetImageSilhouette(Port* port, const SpriteSet* set, int16_t n, int16_t x, int16_t y, int32_t colour,
                            int16_t scale);
// Image n's stored x (which 0) or y (which 1), its width (0) or height
// (1); 0 for any other which or an image the set does not hold.
int16_t GetSetImageOffset(const SpriteSet* set, int16_t n, int16_t which);
int16_t GetSetImageSize(const SpriteSet* set, int16_t n, int16_t which);

// The step and row restart of DrawSetImageStippled: 1 and 1.
extern int32_t g_SetImageStippleStep;
extern int32_t g_SetImageStippleRestart;

// ---- Drawing slots ---------------------------------------------------------------
using DrawSlotFn = void (*)(Port* port, const Sprite* sprite, int32_t x, int32_t y);
using DrawSlotScaledFn = void (*)(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t scale);

// They hold the normal-mode members from the start, so a draw through a
// slot before start-up fills them is still a sound draw.
extern DrawSlotFn DrawSlot1;
extern DrawSlotScaledFn DrawSlot2;
extern DrawSlotScaledFn DrawSlot3;
extern DrawSlotScaledFn DrawSlot4;

// Slot 1 RleDraw, 2 RleDrawScaled, 3 RleRemapDrawScaled, 4 RleBlendDrawScaled.
void SetDrawModeNormal();
// Slot 1 RleBlendDraw, 2 to 4 RleBlendDrawScaled.
void SetDrawModeBlend();
// The normal slots and the stipple's step and restart of 1 (tests).
void SpriteSetsResetForTests();

// Ends the program through the one exit routine.
[[noreturn]] void CoreExitGameStub();
