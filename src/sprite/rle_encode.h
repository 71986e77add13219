// The run-length encoder and the in-memory side of the sprite-file builder:
// both work on a plain view of 8-bit pixels, so they serve ports, generated
// pictures and the sample-data writer alike.
#pragma once
#include <cstdint>
#include <vector>

#include "core/types.h"
#include "sprite/sprite.h"

// Rows of 8-bit palette indices, `pitch` bytes apart.
struct PixelView {
    uint8_t* pixels = nullptr;
    int32_t pitch = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Encodes `width` pixels as one RleRow with `transparent` as the clear
// colour; returns the bytes written, the final 0 included (at most
// 2 x width + 1).
int32_t RleEncodeRow(const uint8_t* src, uint8_t* dest, int32_t width, uint8_t transparent);
// The most bytes that RleEncodeBox can write for a box of this size.
int64_t RleEncodeBound(int32_t width, int32_t height);
// Encodes every row of `box` (which must lie inside the view and be at least
// 1 x 1); returns the bytes written, 0 when the box is unusable or the rows
// could need more than destSize bytes.
int64_t RleEncodeBox(const PixelView& view, const Rect16& box, uint8_t transparent, uint8_t* dest, int64_t destSize);
// The box around every pixel that differs from `key`; 0 when there is none.
int16_t FindContentBoxView(const PixelView& view, Rect16* box, uint8_t key);

// A sprite file assembled in memory: records are added one by one, and
// Finish gives the whole file (header, index, records).
class SpriteFileImage {
public:
    // Encodes `box` of the view as the next record; 0 when the box is
    // unusable (outside the view, narrower or lower than 1 pixel).
    int16_t AddBox(const PixelView& view, const Rect16& box, uint8_t transparent, int16_t value1, int16_t value2);
    // Appends a record as stored in a file; 0 when it is not sound.
    int16_t AddRecord(const uint8_t* record, uint32_t size);
    // Appends a loaded sprite (its header fields and rows); 0 when it is not sound.
    int16_t AddSprite(const Sprite& sprite);
    int32_t Count() const { return int32_t(index_.size()); }
    std::vector<uint8_t> Finish() const;

private:
    std::vector<SpriteIndexEntry> index_;
    std::vector<uint8_t> data_;
};

// Where the frame builder takes its frames from.
class SpriteFrameSource {
public:
    virtual ~SpriteFrameSource() = default;
    // Makes frame `frame` current and gives its pixels; false on failure.
    virtual bool Frame(int32_t frame, PixelView* view) = 0;
    // The content box of the current frame has been found (for showing it).
    virtual void Show(const Rect16&) {}
};

// One record per frame from first to last: the content box around every
// pixel other than `transparent`, moved one pixel inwards on each side when
// `shrink` is set. valuesA and valuesB, when given, hold one value per frame.
int16_t SpriteBuildFromFrames(SpriteFrameSource& source, int32_t first, int32_t last, uint8_t transparent,
                              bool shrink, const int16_t* valuesA, const int16_t* valuesB,
                              std::vector<uint8_t>* file);
// Cuts `count` cells out of a sheet: bands marked by two pixels other than
// `bandKey` in column 0 (top and bottom row), cells in the row below a
// band's top separated by pixels of `cellKey`. Every scan stops at the
// sheet's edges; a missing marker fails the build.
int16_t SpriteBuildFromSheet(const PixelView& sheet, int32_t count, uint8_t bandKey, uint8_t cellKey,
                             std::vector<uint8_t>* file);
