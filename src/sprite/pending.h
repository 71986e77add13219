// Members of the sprite layer that are not built yet: the colour-remap
// family's table and its save-draw. Until they exist, stand-ins draw with
// the plain full-size members.
#pragma once
#include <cstdint>

#include "sprite/rle_scaled.h"
#include "sprite/save_list.h"
#include "sprite/sprite.h"

struct Port;

// The colour-remap family: while a table is installed every opaque pixel is
// written as table[pixel].
void SetSpriteRemap(const uint8_t* table);
void ClearSpriteRemap();
void RleRemapDrawSave(Port* port, const Sprite* sprite, int32_t x, int32_t y);
