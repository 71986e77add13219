// Remap tables built from the game palette through a colour transform.
#include "display/remap.h"

#include <cmath>

#include "display/palette.h"

namespace {

// Entries 0 and 255 are never chosen as a match, though they are still remapped like the others.
constexpr int kFirstMatch = 1;
constexpr int kLastMatch = 254;

// Squared distances order the entries exactly as the distances do, and stay
// in integers: every machine picks the same entry.
int32_t Distance2(const PalEntry& e, int red, int green, int blue) {
    // From (10, 20, 30) to (13, 24, 30) this gives 9 + 16 + 0 = 25.
    int dr = e.red - red, dg = e.green - green, db = e.blue - blue;
    return dr * dr + dg * dg + db * db;
}

// Larger than any distance of two colours.
constexpr int32_t kFarther = 3 * 255 * 255 + 1;

template <typename Eligible>
uint8_t Nearest(int red, int green, int blue, Eligible eligible) {
    // Entry 1 is the answer when nothing is eligible. The strict comparison below gives ties to
    // the lowest index.
    int best = kFirstMatch;
    int32_t bestDistance = kFarther;
    for (int i = kFirstMatch; i <= kLastMatch; ++i) {
        int32_t d = Distance2(GamePalette[i], red, green, blue);
        if (d < bestDistance && eligible(i)) {
            best = i;
            bestDistance = d;
        }
    }
    return uint8_t(best);
}

template <typename Match>
void Build(uint8_t* table, RemapTransform transform, const void* params, Match match) {
    if (!table) return;
    // The table needs 256 bytes and reflects the palette at this moment, so it must be rebuilt
    // after a palette change.
    for (int i = 0; i < 256; ++i) {
        double r = GamePalette[i].red, g = GamePalette[i].green, b = GamePalette[i].blue;
        if (transform) transform(&r, &g, &b, params);
        table[i] = match(RemapChannel(r), RemapChannel(g), RemapChannel(b));
    }
}

// Null params read as 0, which makes the shift transforms leave the colour unchanged.
double Param(const void* params, int i) { return params ? static_cast<const double*>(params)[i] : 0.0; }

}  // namespace

uint8_t RemapChannel(double value) {
    // NaN is caught first because it passes both range tests and cannot be converted to int.
    // Otherwise values round and clamp: 127.5 gives 128, 300 gives 255.
    if (std::isnan(value)) return 0;
    value += 0.5;
    if (value < 0) value = 0;
    if (value > 255) value = 255;
    return uint8_t(int(value) & 0xFF);
}

void RemapShiftRed(double* red, double* green, double* blue, const void* params) {
    // Moves the share f of green and blue into red, keeping the sum. With f 0.5, (100, 60, 40)
    // becomes (150, 30, 20).
    double f = Param(params, 0), r = *red, g = *green, b = *blue;
    *red = r + f * g + f * b;
    *green = (1 - f) * g;
    *blue = (1 - f) * b;
}

void RemapShiftGreen(double* red, double* green, double* blue, const void* params) {
    double f = Param(params, 0), r = *red, g = *green, b = *blue;
    *red = (1 - f) * r;
    *green = g + f * r + f * b;
    *blue = (1 - f) * b;
}

void RemapShiftBlue(double* red, double* green, double* blue, const void* params) {
    double f = Param(params, 0), r = *red, g = *green, b = *blue;
    *red = (1 - f) * r;
    *green = (1 - f) * g;
    *blue = b + f * r + f * g;
}

void RemapColorMatrix(double* red, double* green, double* blue, const void* params) {
    if (!params) return;
    // Twelve doubles, four a channel: an offset, the channel's own factor, then the other two.
    // Setting m[1], m[5] and m[9] to 1 and the rest to 0 changes nothing.
    const double* m = static_cast<const double*>(params);
    double r = *red, g = *green, b = *blue;
    *red = m[0] + m[1] * r + m[2] * g + m[3] * b;
    *green = m[4] + m[5] * g + m[6] * r + m[7] * b;
    *blue = m[8] + m[9] * b + m[10] * r + m[11] * g;
}

uint8_t FindNearestColor(uint8_t red, uint8_t green, uint8_t blue, int16_t excluded) {
    return Nearest(red, green, blue, [excluded](int i) { return i != excluded; });
}

uint8_t FindNearestColorMasked(uint8_t red, uint8_t green, uint8_t blue, const uint8_t* mask) {
    // Without a mask the result is entry 1, not an unrestricted search.
    if (!mask) return kFirstMatch;
    return Nearest(red, green, blue, [mask](int i) { return mask[i] != 0; });
}

void BuildRemapTable(uint8_t* table, RemapTransform transform, const void* params) {
    // No index equals -1, so nothing is excluded.
    Build(table, transform, params, [](uint8_t r, uint8_t g, uint8_t b) { return FindNearestColor(r, g, b, -1); });
}

void BuildRemapTableMasked(uint8_t* table, RemapTransform transform, const void* params, const uint8_t* mask) {
    Build(table, transform, params,
          [mask](uint8_t r, uint8_t g, uint8_t b) { return FindNearestColorMasked(r, g, b, mask); });
}
