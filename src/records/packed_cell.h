// The packed cell reference that every table naming a map cell stores
// (placements, vehicles, tokens, items, undo records, macro links, packets):
// code x 91,000 + |level| x 13,000 + |y| x 130 + |x|, where the sign code
// says which components are negative (4 x, 2 y, 1 level). -1 names no cell.
#pragma once
#include <cstdint>

constexpr int16_t kMapWidth = 130;
constexpr int16_t kMapHeight = 100;
constexpr int16_t kMapLevels = 7;
constexpr int32_t kCellsPerLevel = int32_t(kMapWidth) * kMapHeight;    // 13,000
constexpr int32_t kMapCellCount = kCellsPerLevel * kMapLevels;         // 91,000
constexpr int32_t kNoCell = -1;

// -1 for x, y or level at or beyond the map's size, and for a negative
// component whose magnitude could not be unpacked again.
inline int32_t PackCellIndex(int16_t x, int16_t y, int16_t level) {
    if (x >= kMapWidth || y >= kMapHeight || level >= kMapLevels) return kNoCell;
    if (x <= -kMapWidth || y <= -kMapHeight || level <= -kMapLevels) return kNoCell;
    int32_t code = 0;
    int32_t ax = x, ay = y, al = level;
    if (ax < 0) code += 4, ax = -ax;
    if (ay < 0) code += 2, ay = -ay;
    if (al < 0) code += 1, al = -al;
    return code * kMapCellCount + al * kCellsPerLevel + ay * kMapWidth + ax;
}

// 1 and the three components; 0 (outputs untouched) for any negative value
// and for a sign code above 7.
inline int16_t UnpackCellIndex(int32_t packed, int16_t* x, int16_t* y, int16_t* level) {
    if (packed < 0) return 0;
    const int32_t code = packed / kMapCellCount;
    if (code > 7) return 0;
    const int32_t rest = packed % kMapCellCount;
    int32_t ux = rest % kMapWidth, uy = (rest % kCellsPerLevel) / kMapWidth, ul = rest / kCellsPerLevel;
    if (code & 4) ux = -ux;
    if (code & 2) uy = -uy;
    if (code & 1) ul = -ul;
    *x = int16_t(ux);
    *y = int16_t(uy);
    *level = int16_t(ul);
    return 1;
}
