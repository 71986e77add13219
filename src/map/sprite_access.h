// The header fields of single sprites of a loaded sprite set. An image the
// set does not hold reads as 0 and takes no change.
#pragma once
#include <cstdint>

#include "sprite/sprite_sets.h"

int16_t GetSpriteOffsetX(const SpriteSet* set, int16_t n);
int16_t GetSpriteOffsetY(const SpriteSet* set, int16_t n);
void SetSpriteOffsetX(const SpriteSet* set, int16_t n, int16_t value);
void SetSpriteOffsetY(const SpriteSet* set, int16_t n, int16_t value);
