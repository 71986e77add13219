// A sprite's reduced image: what a reduced draw at one divisor shows of it,
// made once as a sprite of its own, so that drawing it at full size writes
// the same pixels without walking the rows and columns the reduction passes
// over.
#pragma once
#include <cstdint>
#include <vector>

#include "sprite/sprite.h"

// The image of `sprite` at `divisor` (1 to kScaleDivisors): every divisor-th
// row and column from the first, as the reduced walk keeps them. `block`
// receives the Sprite, its rows and its row starts; the returned pointer
// lies in it. Null for a sprite without rows or a divisor out of range.
const Sprite* ReduceSprite(const Sprite& sprite, int32_t divisor, std::vector<uint64_t>* block);
