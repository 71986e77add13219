// The run-length encoder and the in-memory sprite-file builder.
#include "sprite/rle_encode.h"

#include <cstring>

namespace {

// Stores the low 16 bits, low byte first, whatever the machine's byte order: -2 becomes FE FF.
// Casting before the shift keeps a negative value from being shifted as signed.
void Put16(uint8_t* p, int32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(uint32_t(v) >> 8);
}
// Low byte first as well: 0x12345678 is stored as 78 56 34 12.
void Put32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// Right and bottom are exclusive, so a view 10 wide accepts right = 10. An inverted or empty box
// fails the last two tests.
bool BoxUsable(const PixelView& view, const Rect16& box) {
    return view.pixels && box.left >= 0 && box.top >= 0 && box.right <= view.width && box.bottom <= view.height &&
           box.right - box.left >= 1 && box.bottom - box.top >= 1;
}

}  // namespace

// Writes 80 n for n clear pixels, n c for a repeat and 80+n followed by n bytes for literals, then
// a 0. With T = 0 the row 5 5 5 7 0 0 becomes 03 05 81 07 80 02 00. No choice spends more than two
// bytes per pixel, which is what RleEncodeBound relies on.
int32_t RleEncodeRow(const uint8_t* src, uint8_t* dest, int32_t width, uint8_t T) {
    uint8_t* out = dest;
    int32_t r = width;  // pixels not yet taken
    while (r > 0) {
        const uint8_t c = *src++;
        --r;
        int32_t n = 1;
        if (c == T) {
            // The length has a byte of its own, so a clear run may reach 255; 300 clear pixels
            // split into 80 FF 80 2D.
            while (r > 0 && n < 255 && *src == T) {
                ++src;
                --r;
                ++n;
            }
            *out++ = 0x80;
            *out++ = uint8_t(n);
        } else if (r == 0) {
            *out++ = 0x01;
            *out++ = c;
        } else if (r == 1) {
            // The last two pixels are settled here because the branches below look at src[1],
            // which would lie past the row's end.
            const uint8_t d = *src++;
            --r;
            if (d != T) {
                *out++ = 0x82;
                *out++ = c;
                *out++ = d;
            } else {
                *out++ = 0x81;
                *out++ = c;
                *out++ = 0x80;
                *out++ = 0x01;
            }
        } else if (src[0] == T) {
            *out++ = 0x81;
            *out++ = c;
        } else if (src[0] == c && src[1] == c) {
            // A repeat stops at 127 because a set high bit marks the other kinds; 200 equal pixels
            // become 7F c 49 c.
            while (n < 127 && r > 0 && *src == c) {
                ++src;
                --r;
                ++n;
            }
            *out++ = uint8_t(n);
            *out++ = c;
        } else {
            // The control byte is reserved now and filled in once the literal's length is known.
            uint8_t* control = out++;
            *out++ = c;
            // A literal ends before a clear pixel or before three equal ones, which are cheaper as
            // a repeat. Testing r > 2 first keeps src[2] inside the row. At 127 pixels the control
            // is FF, the largest a byte holds.
            while (n < 127 && r > 0) {
                const uint8_t e = src[0];
                if (e == T || (r > 2 && src[1] == e && src[2] == e)) break;
                *out++ = e;
                ++src;
                --r;
                ++n;
            }
            *control = uint8_t(0x80 + n);
        }
    }
    *out++ = 0;
    return int32_t(out - dest);
}

// One end byte per row is added to two bytes per pixel: 3 x 2 gives 14. Widening before the
// multiplication matters, and even the largest int32_t sides then fit in 64 bits.
int64_t RleEncodeBound(int32_t width, int32_t height) {
    if (width < 0 || height < 0) return 0;
    return (2 * int64_t(width) + 1) * height;
}

int64_t RleEncodeBox(const PixelView& view, const Rect16& box, uint8_t T, uint8_t* dest, int64_t destSize) {
    if (!BoxUsable(view, box) || !dest) return 0;
    const int32_t w = box.right - box.left;
    const int32_t h = box.bottom - box.top;
    // The worst case is compared before anything is written, since RleEncodeRow has no limit of
    // its own. A buffer that would have held the actual rows can therefore still be refused.
    if (RleEncodeBound(w, h) > destSize) return 0;
    const uint8_t* row = view.pixels + int64_t(box.top) * view.pitch + box.left;
    int64_t total = 0;
    // Rows are packed without padding, so the running total is also the next row's offset.
    for (int32_t r = 0; r < h; ++r, row += view.pitch) total += RleEncodeRow(row, dest + total, w, T);
    return total;
}

// Narrows the rows first, then searches columns only within them. On failure *box is left as it
// was. A single pixel at column 3, row 5 gives left 3, top 5, right 4, bottom 6.
int16_t FindContentBoxView(const PixelView& view, Rect16* box, uint8_t key) {
    if (!view.pixels || !box || view.width < 1 || view.height < 1 || view.width > INT16_MAX ||
        view.height > INT16_MAX)
        return 0;
    auto rowHas = [&](int32_t r) {
        const uint8_t* p = view.pixels + int64_t(r) * view.pitch;
        for (int32_t c = 0; c < view.width; ++c)
            if (p[c] != key) return true;
        return false;
    };
    int32_t top = 0;
    while (top < view.height && !rowHas(top)) ++top;
    if (top == view.height) return 0;
    // Row top is known to hold content, so the upward search needs no bounds test; the column
    // searches rest on the same fact.
    int32_t bottom = view.height - 1;
    while (!rowHas(bottom)) --bottom;
    auto columnHas = [&](int32_t c) {
        for (int32_t r = top; r <= bottom; ++r)
            if (view.pixels[int64_t(r) * view.pitch + c] != key) return true;
        return false;
    };
    int32_t left = 0;
    while (!columnHas(left)) ++left;
    int32_t right = view.width - 1;
    while (!columnHas(right)) --right;
    box->left = int16_t(left);
    box->top = int16_t(top);
    // The exclusive edge is at most the view's width, which the entry test keeps within int16_t.
    box->right = int16_t(right + 1);
    box->bottom = int16_t(bottom + 1);
    return 1;
}

// Both vectors grow only after every test has passed, so a refused box leaves the image unchanged.
int16_t SpriteFileImage::AddBox(const PixelView& view, const Rect16& box, uint8_t T, int16_t value1,
                                int16_t value2) {
    if (!BoxUsable(view, box)) return 0;
    const int32_t w = box.right - box.left;
    const int32_t h = box.bottom - box.top;
    const size_t start = data_.size();
    // The record is encoded at its worst-case size into a buffer kept from
    // record to record, and only what it really takes is appended: filling
    // the worst case in data_ itself cleared and moved far more than the
    // sprites hold.
    static thread_local std::vector<uint8_t> scratch;
    const size_t worst = kSpriteRecordHeaderSize + size_t(RleEncodeBound(w, h));
    if (scratch.size() < worst) scratch.resize(worst);
    uint8_t* record = scratch.data();
    const int64_t rowBytes = RleEncodeBox(view, box, T, record + kSpriteRecordHeaderSize, RleEncodeBound(w, h));
    const int64_t size = kSpriteRecordHeaderSize + rowBytes;
    // The total is limited in 64-bit arithmetic so that the offset and size still fit the index's
    // 32-bit fields.
    if (rowBytes <= 0 || int64_t(start) + size > int64_t(UINT32_MAX) - 0x10000) return 0;
    Put16(record + 0, box.left);
    Put16(record + 2, box.top);
    Put16(record + 4, w);
    Put16(record + 6, h);
    Put16(record + 8, value1);
    Put16(record + 10, value2);
    Put32(record + 12, uint32_t(rowBytes));
    // The scratch buffer still holds bytes of earlier records, so these eight must be cleared each
    // time.
    std::memset(record + 16, 0, 8);
    data_.insert(data_.end(), record, record + size);
    // The offset counts from the start of the record data, not of the file; Finish stores that
    // start in the header.
    index_.push_back({uint32_t(start), uint32_t(size)});
    return 1;
}

int16_t SpriteFileImage::AddRecord(const uint8_t* record, uint32_t size) {
    if (SpriteRecordProblem(record, size) || int64_t(data_.size()) + size > int64_t(UINT32_MAX) - 0x10000) return 0;
    const size_t start = data_.size();
    data_.insert(data_.end(), record, record + size);
    // Cleared in the appended copy, as the caller's record is const; AddBox leaves the same bytes
    // zero.
    std::memset(&data_[start + 16], 0, 8);
    index_.push_back({uint32_t(start), size});
    return 1;
}

// Rebuilds the stored form with the field order of AddBox and leaves the soundness test to
// AddRecord. Bytes 16 to 23 keep the vector's zeros.
int16_t SpriteFileImage::AddSprite(const Sprite& sprite) {
    if (!sprite.rows || sprite.rowBytes < 0 || sprite.rowBytes > INT32_MAX - kSpriteRecordHeaderSize) return 0;
    std::vector<uint8_t> record(size_t(kSpriteRecordHeaderSize) + size_t(sprite.rowBytes), 0);
    Put16(&record[0], sprite.x);
    Put16(&record[2], sprite.y);
    Put16(&record[4], sprite.width);
    Put16(&record[6], sprite.height);
    Put16(&record[8], sprite.value1);
    Put16(&record[10], sprite.value2);
    Put32(&record[12], uint32_t(sprite.rowBytes));
    if (sprite.rowBytes > 0) std::memcpy(&record[kSpriteRecordHeaderSize], sprite.rows, size_t(sprite.rowBytes));
    return AddRecord(record.data(), uint32_t(record.size()));
}

// Lays out header, index and records in that order. The image is not changed, so more records may
// be added and Finish called again.
std::vector<uint8_t> SpriteFileImage::Finish() const {
    const uint32_t n = uint32_t(index_.size());
    const uint32_t base = uint32_t(kSpriteFileHeaderSize) + n * uint32_t(kSpriteIndexEntrySize);
    std::vector<uint8_t> file(base + data_.size(), 0);
    Put32(&file[0], n);
    Put32(&file[4], uint32_t(kSpriteFileHeaderSize));
    Put32(&file[8], n * uint32_t(kSpriteIndexEntrySize));
    Put32(&file[12], base);
    Put32(&file[16], uint32_t(data_.size()));
    for (uint32_t k = 0; k < n; ++k) {
        // The stride of 8 must agree with kSpriteIndexEntrySize, which sized the index. Entry 1
        // has its offset at 8 and its size at 12 past the header.
        Put32(&file[kSpriteFileHeaderSize + 8 * k], index_[k].offset);
        Put32(&file[kSpriteFileHeaderSize + 8 * k + 4], index_[k].size);
    }
    // With no data, base equals the file's size and file[base] would be out of range.
    if (!data_.empty()) std::memcpy(&file[base], data_.data(), data_.size());
    return file;
}

// Any failing frame, including one with no content, ends the build, and *file is assigned only on
// success.
int16_t SpriteBuildFromFrames(SpriteFrameSource& source, int32_t first, int32_t last, uint8_t T, bool shrink,
                              const int16_t* valuesA, const int16_t* valuesB, std::vector<uint8_t>* file) {
    if (!file || last < first) return 0;
    SpriteFileImage image;
    // The 64-bit counter lets the loop end even when last is INT32_MAX.
    for (int64_t frame = first; frame <= last; ++frame) {
        const int32_t c = int32_t(frame);
        PixelView view;
        Rect16 box;
        if (!source.Frame(c, &view) || !FindContentBoxView(view, &box, T)) return 0;
        // Called before shrinking, so the source is shown the full content box.
        source.Show(box);
        // Columns 4 to 9 give left 4, right 10 and shrink to 5 and 9. Content less than 3 pixels
        // wide or high leaves nothing, and AddBox then fails the build.
        if (shrink) {
            ++box.left;
            ++box.top;
            --box.right;
            --box.bottom;
        }
        const int64_t i = frame - first;
        if (!image.AddBox(view, box, T, valuesA ? valuesA[i] : 0, valuesB ? valuesB[i] : 0)) return 0;
    }
    *file = image.Finish();
    return 1;
}

int16_t SpriteBuildFromSheet(const PixelView& sheet, int32_t count, uint8_t bandKey, uint8_t cellKey,
                             std::vector<uint8_t>* file) {
    if (!file || count < 1 || !sheet.pixels || sheet.width < 1 || sheet.height < 1 || sheet.width > INT16_MAX ||
        sheet.height > INT16_MAX)
        return 0;
    auto at = [&](int32_t c, int32_t r) { return sheet.pixels[int64_t(r) * sheet.pitch + c]; };
    // The next row from `from` whose column-0 pixel is a band marker.
    auto nextMarker = [&](int32_t from) {
        for (int32_t r = from; r < sheet.height; ++r)
            if (at(0, r) != bandKey) return r;
        return -1;
    };
    // The first column from `from` in row r whose pixel is (or is not) the cell key.
    auto scan = [&](int32_t from, int32_t r, bool wantKey) {
        for (int32_t c = from; c < sheet.width; ++c)
            if ((at(c, r) == cellKey) == wantKey) return c;
        return -1;
    };
    int32_t top = nextMarker(0);
    int32_t bottom = top < 0 ? -1 : nextMarker(top + 1);
    if (bottom < 0) return 0;
    // Only the row just below the band's top marker is read to separate cells. Whatever stands
    // before its first cellKey pixel is skipped.
    int32_t boundary = scan(0, top + 1, true);
    if (boundary < 0) return 0;

    SpriteFileImage image;
    for (int32_t i = 0; i < count; ++i) {
        // Adjacent separators are passed over here. When the band has no further cell, the search
        // moves to the next pair of markers below bottom.
        int32_t left = scan(boundary + 1, top + 1, false);
        if (left < 0) {
            top = nextMarker(bottom + 1);
            bottom = top < 0 ? -1 : nextMarker(top + 1);
            if (bottom < 0) return 0;
            boundary = scan(0, top + 1, true);
            if (boundary < 0) return 0;
            left = scan(boundary + 1, top + 1, false);
            if (left < 0) return 0;
        }
        const int32_t right = scan(left + 1, top + 1, true);
        if (right < 0) return 0;
        // Both marker rows stay outside the box. Separators at columns 0 and 5 give left 1 and
        // right 5, that is columns 1 to 4.
        const Rect16 box{int16_t(left), int16_t(top + 1), int16_t(right), int16_t(bottom)};
        if (!image.AddBox(sheet, box, bandKey, 0, 0)) return 0;
        // The closing separator also opens the next cell, so a cell that touches the sheet's right
        // edge without one fails the build.
        boundary = right;
    }
    *file = image.Finish();
    return 1;
}
