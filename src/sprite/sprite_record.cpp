// Sizes and validation of sprite records; no state, no I/O.
#include <cassert>
#include <cstring>

#include "sprite/sprite.h"

namespace {
// Rounds up to a multiple of 8: 13 gives 16, and 16 stays 16. The sizes below use it so that
// whatever follows the rows begins on an 8-byte step.
int64_t Pad8(int64_t n) { return (n + 7) & ~int64_t(7); }
// Row starts are kept while every row starts within 16 bits of the first.
constexpr int32_t kRowStartsLimit = 65535;
// Every row holds a run (at least two bytes) and its 0.
constexpr int64_t kLeastRowBytes = 3;

// The bytes of the row that follows the one starting at `row`.
const uint8_t* NextRow(const uint8_t* row) {
    // There is no end check here, so the rows must already have passed SpriteRowsValid. A control
    // of 0x80 or below has one operand byte, stepped over unread, so a skip count or pixel value
    // of 0 is not taken for the end of the row.
    for (;;) {
        const uint8_t c = *row++;
        if (c == 0) return row;
        row += c > 0x80 ? (c & 0x7F) : 1;
    }
}
}  // namespace

// An upper bound from the file size alone, for use before the height is known. With 10 row bytes
// there are at most 3 rows, so it gives the Sprite plus 16 for the padded rows plus 8 for the
// padded starts.
int64_t SpriteRecordMemSize(uint32_t fileSize) {
    int64_t rows = int64_t(fileSize) - kSpriteRecordHeaderSize;
    if (rows < 0) rows = 0;
    return int64_t(sizeof(Sprite)) + Pad8(rows) + Pad8(2 * (rows / kLeastRowBytes));
}

// The exact size once the header is read. For a valid record it stays within SpriteRecordMemSize,
// since each row takes at least 3 bytes. With rowBytes and height 0 it gives the offset at which
// the row starts are placed.
int64_t SpriteRecordMemUsed(uint32_t fileSize, int32_t rowBytes, int32_t height) {
    int64_t rows = int64_t(fileSize) - kSpriteRecordHeaderSize;
    if (rows < 0) rows = 0;
    const int64_t starts = rowBytes <= kRowStartsLimit && height > 0 ? Pad8(2 * int64_t(height)) : 0;
    return int64_t(sizeof(Sprite)) + Pad8(rows) + starts;
}

// One block for a pointer table and count records whose file sizes sum to fileRecordBytes. The 14
// is two paddings of at most 7 bytes, and the + 2 rounds the two thirds up.
int64_t SpriteSetBlockSize(int64_t count, int64_t fileRecordBytes) {
    if (count < 0) count = 0;
    if (fileRecordBytes < 0) fileRecordBytes = 0;
    // Per record: the larger header and two paddings; the row starts take
    // at most 2 bytes for every 3 row bytes.
    const int64_t growth = int64_t(sizeof(Sprite)) - kSpriteRecordHeaderSize + 14;
    return count * int64_t(sizeof(Sprite*)) + fileRecordBytes + (2 * fileRecordBytes + 2) / 3 + count * growth;
}

// False means the offsets do not fit 16 bits. Callers then leave rowStarts null, and
// SpritePixelDrawn walks the rows from the top instead.
bool SpriteRowStarts(const uint8_t* rows, int32_t rowBytes, int32_t height, uint16_t* starts) {
    if (!rows || !starts || rowBytes > kRowStartsLimit) return false;
    int32_t at = 0;
    for (int32_t r = 0; r < height; ++r) {
        if (at > kRowStartsLimit) return false;
        starts[r] = uint16_t(at);
        at = int32_t(NextRow(rows + at) - rows);
    }
    return true;
}

bool SpritePixelDrawn(const Sprite* sprite, int32_t x, int32_t y) {
    if (!sprite || !sprite->rows || x < 0 || y < 0 || x >= sprite->width || y >= sprite->height) return false;
    const uint8_t* p = sprite->rows;
    if (sprite->rowStarts)
        p += sprite->rowStarts[y];
    else
        for (int32_t r = 0; r < y; ++r) p = NextRow(p);
    // Control bytes: 0 ends the row, 0x80 and a count skips, above 0x80 that
    // many pixels follow, below it one pixel repeated that many times.
    for (int32_t column = 0;;) {
        const uint8_t c = *p++;
        if (c == 0) return false;
        int32_t n = 0;
        bool drawn = true;
        if (c == 0x80) {
            n = *p++;
            drawn = false;
        } else if (c > 0x80) {
            n = c & 0x7F;
            p += n;
        } else {
            n = c;
            ++p;
        }
        // For the row 0x80 3 0x82 a b 0 and x = 4, the skip covers columns 0 to 2, then the two
        // literals cover 3 and 4, so the answer is drawn. A run of length 0 never matches.
        if (x < column + n) return drawn;
        column += n;
    }
}

// Each row must cover exactly width columns and end in its 0. Bytes left after the last row are
// accepted, and used tells where the rows ended.
bool SpriteRowsValid(const uint8_t* rows, int64_t bytes, int32_t width, int32_t height, int64_t* used) {
    if (!rows || width < 1 || height < 1 || bytes < 0) return false;
    int64_t pos = 0;
    for (int32_t r = 0; r < height; ++r) {
        int32_t covered = 0;
        for (;;) {
            if (pos >= bytes) return false;
            uint8_t control = rows[pos++];
            if (control == 0) break;
            int32_t columns;
            if (control == 0x80) {
                if (pos >= bytes) return false;
                columns = rows[pos++];
            } else if (control > 0x80) {
                columns = control & 0x7F;
                // Comparing with what remains keeps pos from passing bytes before the pixels are
                // stepped over.
                if (bytes - pos < columns) return false;
                pos += columns;
            } else {
                if (pos >= bytes) return false;
                ++pos;
                columns = control;
            }
            covered += columns;
            if (covered > width) return false;
        }
        if (covered != width) return false;
    }
    if (used) *used = pos;
    return true;
}

static int16_t Get16(const uint8_t* p) { return int16_t(uint16_t(p[0] | (p[1] << 8))); }
static uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Returns null for a sound record, otherwise the reason. The size test comes first because the
// field reads and the subtraction below depend on a whole header.
const char* SpriteRecordProblem(const uint8_t* record, uint32_t size) {
    if (!record || size < uint32_t(kSpriteRecordHeaderSize)) return "record shorter than its header";
    int16_t width = Get16(record + 4);
    int16_t height = Get16(record + 6);
    uint32_t rowBytes = Get32(record + 12);
    if (width < 1 || height < 1) return "width or height below 1";
    if (rowBytes > size - uint32_t(kSpriteRecordHeaderSize)) return "row bytes beyond the record";
    if (!SpriteRowsValid(record + kSpriteRecordHeaderSize, rowBytes, width, height)) return "rows do not match the size";
    return nullptr;
}

int64_t SpriteSaveBytes(const Sprite* sprite) {
    if (!sprite || sprite->width < 1 || sprite->height < 1) return 0;
    return int64_t(sprite->width) * sprite->height;
}

// The sprite keeps the pointer itself, so the buffer must outlive its use there. Null detaches it.
void SetSpriteSaveBuffer(Sprite* sprite, uint8_t* buffer, int64_t capacity) {
    if (!sprite) return;
    assert(!buffer || capacity >= SpriteSaveBytes(sprite));
    (void)capacity;
    sprite->saveUnder = buffer;
}
