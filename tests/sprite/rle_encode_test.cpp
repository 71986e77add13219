// The run-length encoder, the content box and the in-memory builder.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "sprite/rle_encode.h"
#include "sprite_fixture.h"

using namespace spritetest;
using Bytes = std::vector<uint8_t>;

namespace {

// The buffer has the format's worst case, two bytes a pixel plus the end byte, and is then cut to
// the length the encoder returns. The row {c, T} fills it exactly: 0x81, c, 0x80, 1, 0 is five
// bytes for two pixels.
Bytes Encode(const Bytes& row, uint8_t T) {
    Bytes out(row.size() * 2 + 1, 0xCD);
    out.resize(size_t(RleEncodeRow(row.data(), out.data(), int32_t(row.size()), T)));
    return out;
}

// T is the clear key and has the same value as the byte that ends a row. The two don't clash,
// because key pixels are coded as skips and never stored as pixel bytes.
constexpr uint8_t T = 0, c = 5, d = 6, e = 7;

}  // namespace

TEST(RleEncodeRow, EncodesRunsLiteralsAndClearStretches) {
    struct Case {
        Bytes row, expected;
    };
    Bytes clear300(300, T);
    Bytes literal200(200);
    // Values 1 and 2 alternate, so no neighbours are equal and none is the key: the whole row has
    // to be coded as literals.
    for (size_t i = 0; i < literal200.size(); ++i) literal200[i] = uint8_t(1 + i % 2);
    // A control byte of 0x80 is a skip with its count in the next byte, so 300 clear pixels become
    // 255 + 45 (0x2D). Above 0x80 the low seven bits count literal pixels, below it the byte is a
    // repeat count, and 0 ends the row. Two equal pixels stay in a literal, as in {c, c, d}; a
    // lone last pixel after a skip becomes a repeat of 1.
    const Case cases[] = {
        {{c, c, c, c}, {0x04, c, 0x00}},
        {{c, d, e}, {0x83, c, d, e, 0x00}},
        {clear300, {0x80, 0xFF, 0x80, 0x2D, 0x00}},
        {{c, T}, {0x81, c, 0x80, 0x01, 0x00}},
        {{c}, {0x01, c, 0x00}},
        {{T}, {0x80, 0x01, 0x00}},
        {{c, c, d}, {0x83, c, c, d, 0x00}},
        {{c, d, e, e, e}, {0x82, c, d, 0x03, e, 0x00}},
        {{c, d}, {0x82, c, d, 0x00}},
        {{c, T, T, d}, {0x81, c, 0x80, 0x02, 0x01, d, 0x00}},
    };
    for (const Case& k : cases) EXPECT_EQ(Encode(k.row, T), k.expected) << "row of " << k.row.size();

    // Literal runs longer than 127 pixels are split; repeats stop at 127.
    Bytes lit = Encode(literal200, T);
    ASSERT_GE(lit.size(), 2u);
    EXPECT_EQ(lit[0], 0x80 + 127);
    Bytes rep = Encode(Bytes(300, c), T);
    // 300 equal pixels split into 127 + 127 + 46.
    EXPECT_EQ(rep, (Bytes{127, c, 127, c, 46, c, 0}));
}

TEST(RleEncodeRow, RandomRowsRoundTripWithinTheBound) {
    std::mt19937 rng(7);
    for (int i = 0; i < 3000; ++i) {
        const int w = std::uniform_int_distribution<int>(1, 700)(rng);
        const Picture pic = RandomPicture(rng, w, 1, Kind(i % 3));
        OwnedSprite s = MakeSprite(pic, T);
        ASSERT_LE(s.rows.size(), size_t(2 * w + 1));
        Picture back;
        ASSERT_TRUE(DecodeRows(s.rows.data(), s.rows.size(), w, 1, &back));
        ASSERT_EQ(back.px, pic.px);
        ASSERT_TRUE(SpriteRowsValid(s.rows.data(), int64_t(s.rows.size()), w, 1));
        // No repeat shorter than 3 except a row's single last pixel, no
        // literal or skip of 0.
        for (size_t p = 0; s.rows[p] != 0;) {
            // The decode and validity assertions above come first, so this walk starts only on
            // rows that passed them. It steps from one control byte to the next: two bytes for a
            // skip or a repeat, one plus the count for a literal.
            uint8_t ctl = s.rows[p];
            if (ctl == 0x80) {
                ASSERT_GE(s.rows[p + 1], 1);
                p += 2;
            } else if (ctl > 0x80) {
                ASSERT_GE(ctl & 0x7F, 1);
                p += 1 + (ctl & 0x7F);
            } else {
                if (ctl < 3) {
                    // p + 2 is the next control byte, so a count of 1 or 2 passes only when the
                    // row ends right after it.
                    ASSERT_EQ(s.rows[p + 2], 0) << "short repeat before the row's end";
                }
                p += 2;
            }
        }
    }
}

// A draw puts a pixel exactly where the picture has one: each kind of run,
// walked row by row and through the row starts the reader gives; nothing
// outside the box.
TEST(SpritePixelDrawn, AnswersForEveryPixelOfTheBoxAndNoneOutside) {
    std::mt19937 rng(13);
    for (int i = 0; i < 200; ++i) {
        const int w = std::uniform_int_distribution<int>(1, 300)(rng), h = std::uniform_int_distribution<int>(1, 9)(rng);
        const Picture pic = RandomPicture(rng, w, h, Kind(i % 3));
        OwnedSprite s = MakeSprite(pic, T);
        // The pass without row starts has to run first, because GiveRowStarts changes the sprite
        // that both passes share.
        for (const bool starts : {false, true}) {
            if (starts) GiveRowStarts(s);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(SpritePixelDrawn(&s.sprite, x, y), pic.at(x, y) != kClear) << x << "," << y;
            // One point just beyond each side: left, top, right and bottom. The right and bottom
            // edges are exclusive, so w and h are already outside.
            for (const auto& [x, y] : {std::pair<int, int>{-1, 0}, {0, -1}, {w, 0}, {0, h}})
                EXPECT_FALSE(SpritePixelDrawn(&s.sprite, x, y)) << x << "," << y;
        }
    }
    EXPECT_FALSE(SpritePixelDrawn(nullptr, 0, 0));
}

TEST(RleEncodeBox, RectanglesRoundTripAndRefuseBadBoxes) {
    std::mt19937 rng(11);
    const int W = 97, H = 61;
    Bytes port(size_t(W) * H);
    // About a quarter of the pixels are the key, so the boxes mix skips with drawn runs.
    for (auto& b : port) b = uint8_t(std::uniform_int_distribution<int>(0, 3)(rng) == 0 ? T : rng() % 256);
    PixelView view{port.data(), W, W, H};
    for (int i = 0; i < 300; ++i) {
        int l = int(rng() % W), t = int(rng() % H);
        // Right and bottom are exclusive and at least one past left and top, so no box is empty or
        // leaves the port. With l = 96, W - l is 1 and r can only be 97.
        int r = l + 1 + int(rng() % (W - l)), b = t + 1 + int(rng() % (H - t));
        Rect16 box{int16_t(l), int16_t(t), int16_t(r), int16_t(b)};
        // The destination is exactly as large as RleEncodeBound says, so a positive result also
        // shows that the bound is enough for this box.
        Bytes out(size_t(RleEncodeBound(r - l, b - t)));
        int64_t n = RleEncodeBox(view, box, T, out.data(), int64_t(out.size()));
        ASSERT_GT(n, 0);
        Picture back;
        ASSERT_TRUE(DecodeRows(out.data(), size_t(n), r - l, b - t, &back));
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x) {
                uint8_t v = port[size_t(y) * W + size_t(x)];
                ASSERT_EQ(back.at(x - l, y - t), v == T ? kClear : int(v));
            }
    }
    Bytes out(4096);
    // In order: no width, no height, a negative left edge, one column too wide, one row too tall,
    // and left beyond right.
    const Rect16 bad[] = {{0, 0, 0, 5}, {0, 0, 5, 0}, {-1, 0, 5, 5}, {0, 0, W + 1, 5}, {0, 0, 5, H + 1}, {6, 0, 5, 5}};
    for (const Rect16& box : bad) EXPECT_EQ(RleEncodeBox(view, box, T, out.data(), int64_t(out.size())), 0);
    // Too small a destination is refused before anything is written.
    EXPECT_EQ(RleEncodeBox(view, Rect16{0, 0, 10, 10}, T, out.data(), 10), 0);
}

TEST(FindContentBox, ExaminesEveryPixelIncludingTheLastOddColumn) {
    const int W = 9, H = 5;
    Bytes port(size_t(W) * H, 3);
    PixelView view{port.data(), W, W, H};
    Rect16 box;
    EXPECT_EQ(FindContentBoxView(view, &box, 3), 0);
    port[size_t(2) * W + 8] = 9;   // the last column of an odd width
    ASSERT_EQ(FindContentBoxView(view, &box, 3), 1);
    EXPECT_EQ(box.left, 8);
    EXPECT_EQ(box.top, 2);
    EXPECT_EQ(box.right, 9);
    EXPECT_EQ(box.bottom, 3);
    // The box must grow to cover both pixels, (8, 2) and (1, 4): left moves to 1 and bottom to 5,
    // while top and right stay.
    port[size_t(4) * W + 1] = 9;
    ASSERT_EQ(FindContentBoxView(view, &box, 3), 1);
    EXPECT_EQ(box.left, 1);
    EXPECT_EQ(box.top, 2);
    EXPECT_EQ(box.right, 9);
    EXPECT_EQ(box.bottom, 5);
}

namespace {

// Frames from a list of pictures; counts what was shown.
struct ListFrames : SpriteFrameSource {
    std::vector<Bytes> frames;
    int w = 0, h = 0;
    std::vector<Rect16> shown;
    bool Frame(int32_t frame, PixelView* view) override {
        // The sign is tested before the cast, and a number past the list reports a missing frame.
        // The view points into the stored frame, so the list must not change while a view is in
        // use.
        if (frame < 0 || size_t(frame) >= frames.size()) return false;
        *view = PixelView{frames[size_t(frame)].data(), w, w, h};
        return true;
    }
    void Show(const Rect16& box) override { shown.push_back(box); }
};

// Reads back a whole sprite-file image: each record's header and rows.
struct ParsedRecord {
    int16_t x, y, w, h, v1, v2;
    Picture pic;
};
// Expects a 32-byte header, a table of 8-byte offset and size pairs, then the records, whose
// offsets count from the end of the table; with three records that is byte 56. Each record has a
// 24-byte header before its rows. Records are appended to the list, so a caller that reuses it
// clears it first, and a failure can leave earlier ones in it.
bool ParseImage(const Bytes& file, std::vector<ParsedRecord>* out) {
    auto g32 = [&](size_t p) { return uint32_t(file[p] | file[p + 1] << 8 | file[p + 2] << 16 | uint32_t(file[p + 3]) << 24); };
    auto g16 = [&](size_t p) { return int16_t(file[p] | file[p + 1] << 8); };
    if (file.size() < 32) return false;
    uint32_t n = g32(0);
    if (g32(4) != 32 || g32(8) != n * 8 || g32(12) != 32 + n * 8) return false;
    uint32_t total = 0;
    for (uint32_t k = 0; k < n; ++k) {
        uint32_t off = g32(32 + 8 * k), size = g32(36 + 8 * k);
        size_t rec = 32 + n * 8 + off;
        // The size test stands first so that the record check gets only bytes inside the file.
        if (rec + size > file.size() || SpriteRecordProblem(&file[rec], size)) return false;
        ParsedRecord r{g16(rec), g16(rec + 2), g16(rec + 4), g16(rec + 6), g16(rec + 8), g16(rec + 10), {}};
        if (g32(rec + 12) != size - 24) return false;
        if (!DecodeRows(&file[rec + 24], size - 24, r.w, r.h, &r.pic)) return false;
        out->push_back(r);
        total += size;
    }
    // The record sizes must add up to the header's total and to the file's length, which leaves no
    // room for padding or trailing bytes.
    return total == g32(16) && file.size() == 32 + n * 8 + total;
}

}  // namespace

TEST(SpriteBuildFromFrames, CutsEachFrameToItsContentAndShrinks) {
    ListFrames src;
    src.w = 20;
    src.h = 16;
    for (int f = 0; f < 3; ++f) {
        Bytes px(size_t(src.w) * src.h, T);
        // Each frame's 10 x 10 block sits one row lower than the last, so a box carried over from
        // another frame would show up in y.
        for (int y = 2 + f; y < 12 + f; ++y)
            for (int x = 3; x < 13; ++x) px[size_t(y) * src.w + x] = uint8_t(10 + f + (x + y) % 3);
        src.frames.push_back(px);
    }
    const int16_t a[] = {100, 101, 102}, b[] = {-1, -2, -3};
    Bytes file;
    // The frame range includes both ends: 0 to 2 gives three records.
    ASSERT_EQ(SpriteBuildFromFrames(src, 0, 2, T, false, a, b, &file), 1);
    std::vector<ParsedRecord> recs;
    ASSERT_TRUE(ParseImage(file, &recs));
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_EQ(src.shown.size(), 3u);
    for (int f = 0; f < 3; ++f) {
        EXPECT_EQ(recs[f].x, 3);
        EXPECT_EQ(recs[f].y, 2 + f);
        EXPECT_EQ(recs[f].w, 10);
        EXPECT_EQ(recs[f].h, 10);
        EXPECT_EQ(recs[f].v1, a[f]);
        EXPECT_EQ(recs[f].v2, b[f]);
        // The record's first pixel is the frame's pixel at (3, 2 + f); for f = 0 that is 10 + 5 %
        // 3 = 12.
        EXPECT_EQ(recs[f].pic.at(0, 0), 10 + f + (3 + 2 + f) % 3);
    }
    // Shrinking takes one pixel off every side: 10 x 10 becomes 8 x 8.
    recs.clear();
    ASSERT_EQ(SpriteBuildFromFrames(src, 1, 2, T, true, nullptr, nullptr, &file), 1);
    ASSERT_TRUE(ParseImage(file, &recs));
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[0].w, 8);
    EXPECT_EQ(recs[0].h, 8);
    EXPECT_EQ(recs[0].x, 4);
    EXPECT_EQ(recs[0].v1, 0);
}

TEST(SpriteBuildFromFrames, FailsOnEmptyFramesMissingFramesAndBoxesShrunkAway) {
    ListFrames src;
    src.w = 8;
    src.h = 8;
    src.frames.push_back(Bytes(64, T));
    // Filled beforehand to show that a failed build leaves the caller's bytes alone.
    Bytes file = {1, 2, 3};
    EXPECT_EQ(SpriteBuildFromFrames(src, 0, 0, T, false, nullptr, nullptr, &file), 0);   // no content
    EXPECT_EQ(file, (Bytes{1, 2, 3}));
    Bytes two(64, T);
    // Indexes 9 and 10 in rows of 8 are (1, 1) and (2, 1). Losing a pixel on every side takes two
    // from each dimension, so neither width nor height is left.
    two[9] = two[10] = 4;   // a 2 x 1 box: shrinking leaves nothing
    src.frames[0] = two;
    EXPECT_EQ(SpriteBuildFromFrames(src, 0, 0, T, true, nullptr, nullptr, &file), 0);
    EXPECT_EQ(SpriteBuildFromFrames(src, 0, 1, T, false, nullptr, nullptr, &file), 0);   // frame 1 missing
    EXPECT_EQ(SpriteBuildFromFrames(src, 1, 0, T, false, nullptr, nullptr, &file), 0);   // empty range
    // The same frame builds without shrinking, so the failures above come from their arguments and
    // not from the picture.
    EXPECT_EQ(SpriteBuildFromFrames(src, 0, 0, T, false, nullptr, nullptr, &file), 1);
}

namespace {

// A sheet: bands marked in column 0 (band key 0 elsewhere), cells in the
// row below a band's top separated by the cell key.
struct Sheet {
    int w, h;
    Bytes px;
    uint8_t band = 0, cell = 254;
    Sheet(int w_, int h_) : w(w_), h(h_), px(size_t(w_) * h_, 0) {}
    uint8_t& at(int x, int y) { return px[size_t(y) * w + x]; }
    // A band from top to bottom whose cells start at the given columns.
    void Band(int top, int bottom, const std::vector<std::pair<int, int>>& cells) {
        at(0, top) = 1;
        at(0, bottom) = 1;
        // The key fills the row below the top marker, and the cells then overwrite their own
        // columns, so it remains only in the gaps. Column 0 is left out because it holds the band
        // markers. Cell pixels are 20 to 26 and match neither key.
        for (int x = 1; x < w; ++x) at(x, top + 1) = cell;
        for (auto [l, r] : cells)
            for (int y = top + 1; y < bottom; ++y)
                for (int x = l; x < r; ++x) at(x, y) = uint8_t(20 + (x + y) % 7);
    }
    PixelView view() { return PixelView{px.data(), w, w, h}; }
};

}  // namespace

TEST(SpriteBuildFromSheet, CutsCellsBandByBand) {
    Sheet s(40, 30);
    s.Band(2, 10, {{3, 8}, {9, 15}});
    s.Band(14, 25, {{5, 30}});
    Bytes file;
    ASSERT_EQ(SpriteBuildFromSheet(s.view(), 3, s.band, s.cell, &file), 1);
    std::vector<ParsedRecord> recs;
    ASSERT_TRUE(ParseImage(file, &recs));
    ASSERT_EQ(recs.size(), 3u);
    // Cells come left to right, then band by band. The marker rows are not part of a cell: markers
    // at 2 and 10 leave rows 3 to 9, a height of 7.
    const int expect[3][4] = {{3, 3, 5, 7}, {9, 3, 6, 7}, {5, 15, 25, 10}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(recs[i].x, expect[i][0]);
        EXPECT_EQ(recs[i].y, expect[i][1]);
        EXPECT_EQ(recs[i].w, expect[i][2]);
        EXPECT_EQ(recs[i].h, expect[i][3]);
        EXPECT_EQ(recs[i].pic.at(0, 0), 20 + (expect[i][0] + expect[i][1]) % 7);
    }
}

TEST(SpriteBuildFromSheet, FailsOnMissingMarkersWithoutReadingPastTheEdges) {
    Bytes file;
    {
        Sheet s(30, 20);   // no band at all
        EXPECT_EQ(SpriteBuildFromSheet(s.view(), 1, s.band, s.cell, &file), 0);
    }
    {
        Sheet s(30, 20);   // a top marker without a bottom one
        s.at(0, 3) = 1;
        EXPECT_EQ(SpriteBuildFromSheet(s.view(), 1, s.band, s.cell, &file), 0);
    }
    {
        Sheet s(30, 20);   // more cells asked for than the sheet holds
        s.Band(2, 8, {{3, 8}});
        EXPECT_EQ(SpriteBuildFromSheet(s.view(), 2, s.band, s.cell, &file), 0);
        // One cell from the same sheet succeeds, so the failure above is due to the count alone.
        EXPECT_EQ(SpriteBuildFromSheet(s.view(), 1, s.band, s.cell, &file), 1);
    }
    {
        Sheet s(30, 20);   // a cell that runs into the right edge has no end marker
        // The cell covers columns 3 to 29, the last of the sheet, so no cell key is left to its
        // right.
        s.Band(2, 8, {{3, 30}});
        EXPECT_EQ(SpriteBuildFromSheet(s.view(), 1, s.band, s.cell, &file), 0);
    }
    {
        Sheet s(30, 20);   // a band one row high leaves its cells without rows
        s.Band(2, 3, {});
        // Band draws cells from top + 1 up to but not including bottom, here no rows at all, so
        // the cell's pixels are put in by hand on the bottom marker's row.
        for (int x = 3; x < 8; ++x) s.at(x, 3) = 20;
        EXPECT_EQ(SpriteBuildFromSheet(s.view(), 1, s.band, s.cell, &file), 0);
    }
}
