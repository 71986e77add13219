// Remap tables: each palette colour put through a colour transform and
// matched to the nearest colour of the game palette, for the effect blitters
// to tint sprites with.
#pragma once
#include <cstdint>

// Entry i is the palette index that stands for index i.
using RemapTable = uint8_t[256];

// Replaces red, green and blue (0 to 255 on entry) with the transformed
// colour; params are the caller's.
using RemapTransform = void (*)(double* red, double* green, double* blue, const void* params);

// params: one double f.
void RemapShiftRed(double* red, double* green, double* blue, const void* params);
void RemapShiftGreen(double* red, double* green, double* blue, const void* params);
void RemapShiftBlue(double* red, double* green, double* blue, const void* params);
// params: twelve doubles; each row of four is the offset, the factor of its
// own channel, then the factors of the two others in the order red, green,
// blue.
void RemapColorMatrix(double* red, double* green, double* blue, const void* params);

// Matches against entries 1 to 254 of GamePalette.
void BuildRemapTable(uint8_t* table, RemapTransform transform, const void* params);
// Only entries whose mask byte is not 0 may be chosen.
void BuildRemapTableMasked(uint8_t* table, RemapTransform transform, const void* params, const uint8_t* mask);

// The nearest of entries 1 to 254 other than excluded (below 0: none); ties
// go to the lowest index.
uint8_t FindNearestColor(uint8_t red, uint8_t green, uint8_t blue, int16_t excluded);
// Among entries 1 to 254 whose mask byte is not 0; 1 without a mask or an
// eligible entry.
uint8_t FindNearestColorMasked(uint8_t red, uint8_t green, uint8_t blue, const uint8_t* mask);

// A transformed channel as the builders take it: plus 0.5, limited to 0 to
// 255, the fraction dropped. NaN counts as 0.
uint8_t RemapChannel(double value);
