// Stand-ins for the scaled, remap and save-under members until they are
// built: every draw is the plain full-size one; the save-under list keeps
// nothing, so its restore puts nothing back.
#include "sprite/pending.h"

#include "sprite/rle_blit.h"

void RleDrawScaled(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t scale) {
    if (scale <= 17) RleDraw(port, sprite, x, y);
}

void RleSilhouetteScaled(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t colour, int32_t scale) {
    if (scale <= 17) RleSilhouette(port, sprite, x, y, colour);
}

void SetSpriteRemap(const uint8_t*) {}
void ClearSpriteRemap() {}

void RleRemapDrawSave(Port* port, const Sprite* sprite, int32_t x, int32_t y) { RleDrawSave(port, sprite, x, y); }

void DrawSaveListReset() {}

void DrawSaveListAddImage(Port* port, Sprite** set, int16_t n, int16_t x, int16_t y) {
    if (set && set[uint16_t(n)]) RleDraw(port, set[uint16_t(n)], x, y);
}

void DrawSaveListRestore(Port*, int16_t) {}
