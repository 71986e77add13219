// What the wrapper's modules share about surface indices.
#pragma once
#include <cstdint>

#include "display/dd/coredd.h"

// -1 to 25.
bool CoreDDValidIndex(int32_t index);
// 1 to 25.
bool CoreDDIsOffScreenIndex(int32_t index);
// The record's field that holds the surface, or its locked pixels, of an
// index; null for an index outside -1 to 25.
plat::Surface** CoreDDSurfaceField(CoreDD* dd, int32_t index);
uint8_t** CoreDDPixelsField(CoreDD* dd, int32_t index);
