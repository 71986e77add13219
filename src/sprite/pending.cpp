// Stand-ins for the effect members until the effect families land: each
// draws as its plain twin, as the families do with no table installed.
#include "sprite/pending.h"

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

void SetSpriteRemap(const uint8_t*) {}
void ClearSpriteRemap() {}
void RleRemapDrawSave(Port* port, const Sprite* sprite, int32_t x, int32_t y) { RleDrawSave(port, sprite, x, y); }
