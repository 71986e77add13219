// The image-bank copy-through: rows in the run-length kinds, each ended by a
// 0 byte or as soon as its runs cover the width.
#include "sprite/image_bank.h"
#include "platform/platform.h"

#include <algorithm>

// Copies source pixels to the same place in dest wherever an image of the bank has pixel runs, so
// the bank supplies only a shape. A table of four-byte offsets, low byte first, leads to a record
// of ten header bytes followed by the rows. Reads of the bank are checked against its size, and
// the copy simply stops where the data ends.
int16_t g_ImageBankLastWidth = 0;
int16_t g_ImageBankLastHeight = 0;

namespace rle {

void ImageBankCopy(const PixelView& source, const PixelView& dest, const uint8_t* bank, int64_t bankSize, uint16_t n,
                   int32_t x, int32_t y, const Clip& clip) {
    if (!bank || bankSize < 0) return;
    auto byteAt = [&](int64_t p) { return bank[p]; };
    const int64_t entry = int64_t(n) * 4;
    if (entry + 4 > bankSize) return;
    const int64_t record = int64_t(byteAt(entry)) | int64_t(byteAt(entry + 1)) << 8 | int64_t(byteAt(entry + 2)) << 16 |
                           int64_t(byteAt(entry + 3)) << 24;
    if (record + 10 > bankSize) return;
    auto get16 = [&](int64_t p) { return int16_t(uint16_t(byteAt(p) | byteAt(p + 1) << 8)); };
    const int16_t storedX = get16(record), storedY = get16(record + 2);
    const int16_t width = get16(record + 4), height = get16(record + 6);
    // Kept even when the size is then refused or nothing is visible.
    g_ImageBankLastWidth = width;
    g_ImageBankLastHeight = height;
    if (width <= 0 || height <= 0) return;
    // One negative coordinate replaces both: x = 20 with y = -1 uses the stored position for x
    // too.
    if (x < 0 || y < 0) {
        x = storedX;
        y = storedY;
    }
    const int32_t L = std::max(clip.left, 0);
    const int32_t R = std::min({clip.right, source.width, dest.width});
    const int32_t T = std::max(clip.top, 0);
    const int32_t B = std::min({clip.bottom, source.height, dest.height});
    if (!source.pixels || !dest.pixels) return;

    int64_t p = record + 10;
    for (int32_t i = 0; i < height; ++i) {
        const int64_t r = int64_t(y) + i;
        // Rows only go down from here, so nothing further can be visible.
        if (r >= B) return;
        if (r < T) {
            while (p < bankSize && bank[p] != 0) ++p;
            if (p >= bankSize) return;
            ++p;
            continue;
        }
        const uint8_t* from = source.pixels + r * source.pitch;
        uint8_t* to = dest.pixels + r * dest.pitch;
        int64_t column = x;
        int32_t left = width;
        while (left > 0) {
            if (p >= bankSize) return;
            const uint8_t c = bank[p++];
            if (c == 0) break;
            if (c == 0x80) {
                if (p >= bankSize) return;
                const int32_t skip = bank[p++];
                column += skip;
                left -= skip;
                continue;
            }
            const int32_t count = c > 0x80 ? (c & 0x7F) : c;
            // The pixel values themselves are passed over: 0x85 is followed by five bytes, 0x05 by
            // one byte repeated five times, and both cover five columns.
            p += c > 0x80 ? count : 1;
            if (p > bankSize) return;
            // Clipping limits the writes only; column still moves by the full count. A run of 5 at
            // column -3 with L = 0 writes columns 0 and 1.
            const int64_t start = std::max<int64_t>(column, L), end = std::min<int64_t>(column + count, R);
            for (int64_t col = start; col < end; ++col) to[col] = from[col];
            column += count;
            left -= count;
        }
    }
}

}  // namespace rle

void ImageBankResetForTests() {
    g_ImageBankLastWidth = 0;
    g_ImageBankLastHeight = 0;
}
KEZ_REGISTER_TEST_RESET(g_imageBankResetRegistered, Graphics, &ImageBankResetForTests);
