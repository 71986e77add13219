// Stand-ins for what the sprite code needs before it exists elsewhere: the
// effect members the drawing slots hold (until the effect families land
// they draw as their plain twins, as the families do with no table
// installed), and the object areas' start table and counts (until the
// display layer's sprite areas land: no area loaded).
#include "sprite/rle_blit.h"
#include "sprite/rle_scaled.h"
#include "sprite/sprite_sets.h"

void RleBlendDraw(Port* port, const Sprite* sprite, int32_t x, int32_t y) { RleDraw(port, sprite, x, y); }
void RleRemapDrawScaled(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t n) {
    RleDrawScaled(port, sprite, x, y, n);
}
void RleBlendDrawScaled(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t n) {
    RleDrawScaled(port, sprite, x, y, n);
}

Sprite** objareas[kObjAreaLimit + 1] = {};
int16_t ObjAreaCount = 0;
int16_t ObjAreaSpriteCounts[kObjAreaLimit] = {};
