// Members of the sprite layer that are not built yet: the scaled blitters,
// the colour-remap family and the full-size save-under list. The display
// layer calls them by these names; until they exist, stand-ins draw with the
// plain full-size members.
#pragma once
#include <cstdint>

#include "sprite/sprite.h"

struct Port;

// Scale: 0 or less full size, 1 half, 2 to 17 one (n + 1)th, above 17 nothing.
void RleDrawScaled(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t scale);
void RleSilhouetteScaled(Port* port, const Sprite* sprite, int32_t x, int32_t y, int32_t colour, int32_t scale);

// The colour-remap family: while a table is installed every opaque pixel is
// written as table[pixel].
void SetSpriteRemap(const uint8_t* table);
void ClearSpriteRemap();
void RleRemapDrawSave(Port* port, const Sprite* sprite, int32_t x, int32_t y);

// The full-size save-under list.
void DrawSaveListReset();
void DrawSaveListAddImage(Port* port, Sprite** set, int16_t n, int16_t x, int16_t y);
void DrawSaveListRestore(Port* port, int16_t n);
