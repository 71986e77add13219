// The image-bank copy-through over plain pixel views.
#pragma once
#include <cstdint>

#include "sprite/rle_encode.h"
#include "sprite/rle_walk.h"

namespace rle {

// Copies source pixels into dest through the shape of image n of the bank;
// both views use the same columns and rows. Writes stay inside `clip`
// and both views; reads stay inside the bank.
void ImageBankCopy(const PixelView& source, const PixelView& dest, const uint8_t* bank, int64_t bankSize, uint16_t n,
                   int32_t x, int32_t y, const Clip& clip);

}  // namespace rle

// Forgets the size of the last record read (tests).
void ImageBankResetForTests();
