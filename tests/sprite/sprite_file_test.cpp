// The sprite-file reader: whole files, ranges, single records, spans and
// plans, the slot table, and files that must be refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/files.h"
#include "sprite/rle_encode.h"
#include "sprite/sprite.h"
#include "sprite_fixture.h"
#include "support/fixture.h"

using namespace spritetest;
using Bytes = std::vector<uint8_t>;

namespace {

// A failed ASSERT returns from this helper only, not from its caller. In SetUp that still keeps
// the test body from running, because gtest skips the body after a fatal failure there.
void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // An empty vector may return a null data pointer, so fwrite is skipped and zero bytes count as
    // written. The file is closed before the count is checked, so a short write does not leave it
    // open.
    const size_t put = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    ASSERT_EQ(put, bytes.size());
}

// Stores v low byte first, the byte order the tests expect in the file: 0x01020304 becomes 04 03
// 02 01. Nothing is range-checked, so at + 3 must lie inside b.
void Put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}
uint32_t Get32(const Bytes& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// 64-bit aligned memory of n bytes.
struct Block {
    std::vector<uint64_t> words;
    // Rounds up to whole 64-bit words and adds one more, so even a request for 0 bytes has real
    // memory behind it. 95 bytes give 12 + 1 words, 104 bytes in all. The memory starts zeroed.
    explicit Block(int64_t bytes) : words(size_t((bytes + 7) / 8) + 1) {}
    uint8_t* data() { return reinterpret_cast<uint8_t*>(words.data()); }
};

// Builds one good file of twelve sprites for each test and keeps what went into it, so that loaded
// sprites can be compared with their source. Sprite k of the file must match pictures[k]; tests
// that need a damaged file change a copy of the bytes.
class SpriteFileTest : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        InitSpriteTables();
        // The fixed seed gives the same twelve pictures on every run, so a failure reported for
        // sprite k can be reproduced.
        std::mt19937 rng(3);
        SpriteFileImage image;
        for (int k = 0; k < 12; ++k) {
            const int w = 1 + int(rng() % 40), h = 1 + int(rng() % 30);
            // k % 3 walks through Noisy, Bands and Opaque, so each kind of run content occurs four
            // times in the file.
            Picture pic = RandomPicture(rng, w, h, Kind(k % 3));
            // Frame the picture in a view so the stored position is known.
            Bytes px(size_t(w + 7) * (h + 5), 0);
            // Clear pixels become 0. RandomPicture draws opaque values from 1 to 255 only, so 0
            // cannot be mistaken for a picture pixel.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    px[size_t(y + 5) * (w + 7) + size_t(x + 7)] = pic.at(x, y) == kClear ? 0 : uint8_t(pic.at(x, y));
            PixelView view{px.data(), w + 7, w + 7, h + 5};
            // The box leaves out its right and bottom edges: a picture 10 wide spans x 7 to 16 and
            // has 17 as its right edge. k and -k give each sprite its own pair of values, so a
            // record returned under the wrong number shows up.
            ASSERT_EQ(image.AddBox(view, Rect16{7, 5, int16_t(7 + w), int16_t(5 + h)}, 0, int16_t(k), int16_t(-k)), 1);
            pictures.push_back(pic);
        }
        file = image.Finish();
        path = dir.path() + "/set.obj";
        WriteBytes(path, file);
    }
    // Checks one loaded sprite against its source: position, values, decoded pixels and row
    // starts. The rows must lie directly behind the Sprite in the same block, so the caller's
    // memory has to outlive the sprite.
    void ExpectSprite(const Sprite* s, int k) {
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->x, 7);
        EXPECT_EQ(s->y, 5);
        EXPECT_EQ(s->value1, k);
        EXPECT_EQ(s->value2, -k);
        EXPECT_EQ(s->saveUnder, nullptr);
        EXPECT_EQ(s->rows, reinterpret_cast<const uint8_t*>(s + 1));
        Picture back;
        // This must pass before the row walk below, which has no bounds check of its own and
        // relies on each row ending in a 0 inside rowBytes.
        ASSERT_TRUE(DecodeRows(s->rows, size_t(s->rowBytes), s->width, s->height, &back));
        EXPECT_EQ(back.px, pictures[size_t(k)].px) << "sprite " << k;
        // Every loaded sprite knows where its rows start.
        ASSERT_NE(s->rowStarts, nullptr);
        size_t at = 0;
        for (int r = 0; r < s->height; ++r) {
            EXPECT_EQ(s->rowStarts[r], at) << "sprite " << k << " row " << r;
            // Steps over one row. A control byte above 0x80 is followed by that many literal bytes
            // (0x83 by three); any other nonzero one, 0x80 included, by a single byte. For the row
            // 03 09 00, at goes from 0 to 2 and then to 3, where the next row starts.
            for (uint8_t c; (c = s->rows[at++]) != 0;) at += c > 0x80 ? (c & 0x7F) : 1;
        }
    }

    std::vector<Picture> pictures;
    Bytes file;
    std::string path;
};

}  // namespace

TEST_F(SpriteFileTest, LoadsAWholeFileIntoOneBlock) {
    int16_t slot = -1;
    int32_t count = 0;
    ASSERT_EQ(SpriteFileOpen(path.c_str(), &slot, &count), 1);
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(count, 12);
    const SpriteFileHeader* h = nullptr;
    ASSERT_EQ(SpriteFileGetHeader(slot, &h), 1);
    // The layout follows from the count: a 32-byte header, 12 index entries of 8 bytes each (96),
    // then the records from 128 on. totalSize covers the records alone.
    EXPECT_EQ(h->indexOffset, 32u);
    EXPECT_EQ(h->indexSize, 96u);
    EXPECT_EQ(h->dataBase, 128u);
    EXPECT_EQ(h->totalSize, file.size() - 128);

    // The usual load: one block for the pointer table and the records.
    const int64_t blockSize = SpriteSetBlockSize(count, h->totalSize);
    Block block(blockSize);
    Bytes scratch(h->indexSize);
    int32_t indexSize = 0;
    ASSERT_EQ(SpriteFileReadIndex(slot, scratch.data(), int64_t(scratch.size()), &indexSize), 1);
    EXPECT_EQ(indexSize, 96);
    EXPECT_EQ(Bytes(file.begin() + 32, file.begin() + 128), scratch);
    // The pointer table takes the front of the block and the records start right behind it, so the
    // size handed to the read below is what remains after count pointers.
    Sprite** table = reinterpret_cast<Sprite**>(block.data());
    int64_t used = 0, exact = 0;
    ASSERT_EQ(SpriteFileRangeSize(slot, 0, count - 1, &exact), 1);
    ASSERT_EQ(SpriteFileReadRange(slot, 0, count - 1, block.data() + count * sizeof(Sprite*),
                                  blockSize - int64_t(count * sizeof(Sprite*)), table, &used),
              1);
    // The size computed in advance is an upper bound for the read, not necessarily the bytes it
    // uses.
    EXPECT_LE(used, exact);
    EXPECT_LE(int64_t(count * sizeof(Sprite*)) + used, blockSize);
    ASSERT_EQ(SpriteFileClose(slot), 1);
    // Loaded sprites outlive the slot; the scratch index is not needed.
    scratch.assign(scratch.size(), 0xFF);
    for (int k = 0; k < count; ++k) ExpectSprite(table[k], k);
}

// Reads sprites 2 to 9 in four ways and each of them singly as well, then requires equal records.
// Both ends of a range are included, hence eight table entries, with sprite k at entry k - 2.
TEST_F(SpriteFileTest, SingleRangeSpanAndPlannedReadsGiveTheSameRecords) {
    int16_t slot = -1;
    ASSERT_EQ(SpriteFileOpen(path.c_str(), &slot, nullptr), 1);
    int64_t total = 0;
    ASSERT_EQ(SpriteFileRangeSize(slot, 2, 9, &total), 1);   // without an index

    Block noIndex(total);
    Sprite* t1[8] = {};
    // This read has to come before the index is loaded, since it covers the path that works
    // without one.
    ASSERT_EQ(SpriteFileReadRange(slot, 2, 9, noIndex.data(), total, t1, nullptr), 1);
    // A null buffer is accepted and the index still counts as loaded: the span read below
    // succeeds, while a slot without an index refuses it.
    ASSERT_EQ(SpriteFileReadIndex(slot, nullptr, 0, nullptr), 1);
    Block withIndex(total), span(total), planned(total);
    Sprite* t2[8] = {};
    Sprite* t3[8] = {};
    Sprite* t4[8] = {};
    ASSERT_EQ(SpriteFileReadRange(slot, 2, 9, withIndex.data(), total, t2, nullptr), 1);
    int64_t spanBytes = 0;
    ASSERT_EQ(SpriteFileReadSpan(slot, 2, 9, span.data(), total, t3, &spanBytes), 1);
    EXPECT_LE(spanBytes, total);
    const int32_t firsts[] = {0, 2}, lasts[] = {1, 9};
    SpriteReadPlan plans[2];
    ASSERT_EQ(SpriteFilePlanRanges(slot, 2, firsts, lasts, plans), 1);
    EXPECT_EQ(plans[1].memBytes, total);
    EXPECT_EQ(plans[1].count, 8);
    // The last argument picks the plan, not a number of plans: plans[1] covers sprites 2 to 9, so
    // t4[0] is sprite 2.
    ASSERT_EQ(SpriteFileReadPlanned(slot, planned.data(), total, t4, plans, 1), 1);
    for (int k = 2; k <= 9; ++k) {
        // Index entry k holds the record's offset at 32 + 8k and its size at 36 + 8k. For sprite 2
        // the size is at byte 52.
        Block one(SpriteRecordMemSize(Get32(file, 32 + 8 * size_t(k) + 4)));
        int64_t used = 0;
        ASSERT_EQ(SpriteFileReadOne(slot, k, one.data(), SpriteRecordMemSize(Get32(file, 36 + 8 * size_t(k))), &used), 1);
        const Sprite* s = reinterpret_cast<Sprite*>(one.data());
        for (Sprite* other : {t1[k - 2], t2[k - 2], t3[k - 2], t4[k - 2]}) {
            ExpectSprite(other, k);
            // The comparison stops before the rows pointer, which differs between blocks because
            // each copy points into its own memory. The row bytes are compared separately.
            EXPECT_EQ(std::memcmp(s, other, offsetof(Sprite, rows)), 0);
            EXPECT_EQ(std::memcmp(s->rows, other->rows, size_t(s->rowBytes)), 0);
        }
    }
    // A plan that no longer matches the file's index is refused.
    plans[1].filePosition += 8;
    EXPECT_EQ(SpriteFileReadPlanned(slot, planned.data(), total, t4, plans, 1), 0);
}

TEST_F(SpriteFileTest, RecordsReadInAnyOrderAndAfterTheHandleWasMoved) {
    int16_t slot = -1;
    ASSERT_EQ(SpriteFileOpen(path.c_str(), &slot, nullptr), 1);
    ASSERT_EQ(SpriteFileReadIndex(slot, nullptr, 0, nullptr), 1);   // records then need no index reads
    Block block(1 << 16);
    // Following records, a step back, a jump, the same record twice; then
    // with the handle moved behind the reader's back and after a refusal.
    for (int k : {0, 1, 2, 1, 7, 7, 3, 11, 0}) {
        ASSERT_EQ(SpriteFileReadOne(slot, k, block.data(), 1 << 16, nullptr), 1) << k;
        ExpectSprite(reinterpret_cast<Sprite*>(block.data()), k);
    }
    int32_t handle = -1;
    ASSERT_EQ(SpriteFileGetHandle(slot, &handle), 1);
    ASSERT_EQ(CoreFileSeek(handle, 3, 1), 1);
    // The loop ended on sprite 0, so sprite 1 is the record that follows it. A reader that relied
    // on its remembered position instead of the handle's real one would fetch the wrong bytes
    // here.
    ASSERT_EQ(SpriteFileReadOne(slot, 1, block.data(), 1 << 16, nullptr), 1);
    ExpectSprite(reinterpret_cast<Sprite*>(block.data()), 1);
    // Eight bytes cannot hold even the Sprite itself. The refusal must leave the slot usable, so
    // the same sprite is read again with enough room.
    EXPECT_EQ(SpriteFileReadOne(slot, 2, block.data(), 8, nullptr), 0);
    ASSERT_EQ(SpriteFileReadOne(slot, 2, block.data(), 1 << 16, nullptr), 1);
    ExpectSprite(reinterpret_cast<Sprite*>(block.data()), 2);
    EXPECT_EQ(SpriteFileClose(slot), 1);
}

TEST_F(SpriteFileTest, SlotsFillUpAndTheLowestFreeOneIsReused) {
    int16_t slots[kMaxSpriteSlots];
    for (int i = 0; i < kMaxSpriteSlots; ++i) {
        ASSERT_EQ(SpriteFileOpen(path.c_str(), &slots[i], nullptr), 1);
        EXPECT_EQ(slots[i], i);
    }
    int16_t extra = -1;
    EXPECT_EQ(SpriteFileOpen(path.c_str(), &extra, nullptr), 0);
    int32_t count = 0;
    // Slots run from 0 to 29, so 29 is the last valid number and 30, tried below, the first one
    // outside.
    EXPECT_EQ(SpriteFileGetCount(29, &count), 1);
    EXPECT_EQ(count, 12);
    // 7 is released before 3, so getting 3 back shows that the lowest free slot is chosen and not
    // the one free longest.
    ASSERT_EQ(SpriteFileClose(7), 1);
    ASSERT_EQ(SpriteFileClose(3), 1);
    EXPECT_EQ(SpriteFileClose(3), 0);
    EXPECT_EQ(SpriteFileClose(30), 0);
    EXPECT_EQ(SpriteFileClose(-1), 0);
    ASSERT_EQ(SpriteFileOpen(path.c_str(), &extra, nullptr), 1);
    EXPECT_EQ(extra, 3);
    int32_t handle = -1;
    EXPECT_EQ(SpriteFileGetHandle(7, &handle), 0);
    EXPECT_EQ(SpriteFileGetHandle(3, &handle), 1);
    // Slot 7 is still free at this point, so the refusal comes from the missing file and not from
    // a full table.
    EXPECT_EQ(SpriteFileOpen((dir.path() + "/missing.obj").c_str(), &extra, nullptr), 0);
}

TEST_F(SpriteFileTest, RefusesMalformedFiles) {
    const uint32_t base = 32 + 12 * 8;
    const uint32_t rec0 = base + Get32(file, 32);   // sprite 0's record
    struct Case {
        const char* what;
        Bytes bytes;
        bool opens;   // the header is sound; the reads must fail
    };
    std::vector<Case> cases;
    // Each case is a fresh copy of the good file with one change, so a refusal can be put down to
    // that change. The flag says whether the open itself must still succeed.
    auto with = [&](const char* what, bool opens, auto change) {
        Bytes b = file;
        change(b);
        cases.push_back({what, b, opens});
    };
    with("truncated header", false, [](Bytes& b) { b.resize(20); });
    with("truncated index", false, [](Bytes& b) { b.resize(60); });
    // 0x40000000 entries of 8 bytes come to 0x200000000, which is 0 in 32 bits. A size check done
    // in 32 bits would let this count through.
    with("huge count", false, [](Bytes& b) { Put32(b, 0, 0x40000000); });
    with("negative count", false, [](Bytes& b) { Put32(b, 0, 0xFFFFFFFF); });
    // Only 8 bytes remain behind this index offset, while the index needs 96.
    with("index beyond the end", false, [](Bytes& b) { Put32(b, 4, uint32_t(b.size()) - 8); });
    with("truncated records", true, [](Bytes& b) { b.resize(b.size() - 5); });
    with("offset beyond the end", true, [](Bytes& b) { Put32(b, 32, 0xFFFFFF00); });
    with("size below the header", true, [](Bytes& b) { Put32(b, 36, 20); });
    with("size beyond the end", true, [](Bytes& b) { Put32(b, 36, uint32_t(b.size())); });
    with("data base beyond the end", true, [](Bytes& b) { Put32(b, 12, 0xFFFFFFF0); });
    with("zero width", true, [&](Bytes& b) { b[rec0 + 4] = b[rec0 + 5] = 0; });
    with("zero height", true, [&](Bytes& b) { b[rec0 + 6] = b[rec0 + 7] = 0; });
    // Sets the top byte of the 16-bit height: 12 (0x000C) becomes 0x800C, which is -32756 when
    // read as signed.
    with("negative height", true, [&](Bytes& b) { b[rec0 + 7] = 0x80; });
    // Pictures are at most 40 wide and 30 high, so changing the low byte alone changes the whole
    // dimension. The rows themselves stay as they were and no longer fit it.
    with("rows too wide", true, [&](Bytes& b) { b[rec0 + 4] = uint8_t(b[rec0 + 4] - 1); });
    with("rows too narrow", true, [&](Bytes& b) { b[rec0 + 4] = uint8_t(b[rec0 + 4] + 1); });
    with("too many rows claimed", true, [&](Bytes& b) { b[rec0 + 6] = uint8_t(b[rec0 + 6] + 1); });
    with("row bytes beyond the record", true, [&](Bytes& b) { Put32(b, rec0 + 12, Get32(b, rec0 + 12) + 1); });
    with("unterminated rows", true, [&](Bytes& b) {
        // Cut the last row's 0 off by shrinking the row-byte count.
        Put32(b, rec0 + 12, Get32(b, rec0 + 12) - 1);
    });

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bad = dir.path() + "/bad.obj";
        WriteBytes(bad, c.bytes);
        int16_t slot = -1;
        int32_t count = 0;
        const int16_t opened = SpriteFileOpen(bad.c_str(), &slot, &count);
        ASSERT_EQ(opened, c.opens ? 1 : 0);
        if (!opened) continue;
        // Read every sprite one by one, in a range, and with the index
        // loaded: whatever is refused, nothing is read beyond the block.
        Block big(1 << 20);
        Sprite* table[12] = {};
        // One bad record makes the whole range fail, even though the other sprites in it are
        // intact.
        EXPECT_EQ(SpriteFileReadRange(slot, 0, count - 1, big.data(), 1 << 20, table, nullptr), 0);
        // Loading the index sends the next range read down its other path and is required for the
        // span read, which would otherwise be refused for want of an index.
        SpriteFileReadIndex(slot, nullptr, 0, nullptr);
        EXPECT_EQ(SpriteFileReadRange(slot, 0, count - 1, big.data(), 1 << 20, table, nullptr), 0);
        EXPECT_EQ(SpriteFileReadSpan(slot, 0, count - 1, big.data(), 1 << 20, table, nullptr), 0);
        SpriteFileClose(slot);
    }
}

TEST_F(SpriteFileTest, RefusesSpriteNumbersAndBlocksThatDoNotFit) {
    int16_t slot = -1;
    ASSERT_EQ(SpriteFileOpen(path.c_str(), &slot, nullptr), 1);
    Block block(1 << 16);
    // With twelve sprites the last number is 11. The calls below try 12 as a single sprite and as
    // the end of a range, a negative number, and a range whose end precedes its start.
    EXPECT_EQ(SpriteFileReadOne(slot, 12, block.data(), 1 << 16, nullptr), 0);
    EXPECT_EQ(SpriteFileReadOne(slot, -1, block.data(), 1 << 16, nullptr), 0);
    EXPECT_EQ(SpriteFileReadRange(slot, 5, 12, block.data(), 1 << 16, nullptr, nullptr), 0);
    EXPECT_EQ(SpriteFileReadRange(slot, 5, 4, block.data(), 1 << 16, nullptr, nullptr), 0);
    const int64_t bound = SpriteRecordMemSize(Get32(file, 36));
    int64_t need = 0;
    // The bound comes from the record size in the index, while need receives the bytes really
    // used. The checks below use need, so they test the exact limit.
    ASSERT_EQ(SpriteFileReadOne(slot, 0, block.data(), bound, &need), 1);
    EXPECT_LE(need, bound);
    // One byte short of the record's memory: refused, the byte after the
    // block untouched.
    block.data()[need - 1] = 0x5A;
    EXPECT_EQ(SpriteFileReadOne(slot, 0, block.data(), need - 1, nullptr), 0);
    EXPECT_EQ(block.data()[need - 1], 0x5A);
    int64_t used = 0;
    EXPECT_EQ(SpriteFileReadOne(slot, 0, block.data(), need, &used), 1);
    EXPECT_EQ(used, need);
    ExpectSprite(reinterpret_cast<Sprite*>(block.data()), 0);
    // A misaligned destination is refused rather than used.
    EXPECT_EQ(SpriteFileReadOne(slot, 0, block.data() + 1, need + 8, nullptr), 0);
    // An index buffer smaller than the index is refused.
    Bytes small(95);
    EXPECT_EQ(SpriteFileReadIndex(slot, small.data(), int64_t(small.size()), nullptr), 0);
    // The refused call above must not count as having loaded the index.
    EXPECT_EQ(SpriteFileReadSpan(slot, 0, 1, block.data(), 1 << 16, nullptr, nullptr), 0);   // no index yet
}

using ScaleTables = testsupport::FreshTest;

// Row d of the tables belongs to divisor d + 1: entry [2][100] holds 100 / 3 = 33 with remainder
// 1, and [17][255] holds 255 / 18 = 14 with remainder 3. Row 0 divides by 1 and returns the value
// itself.
TEST_F(ScaleTables, HoldQuotientsAndRemainders) {
    // This fixture is the plain FreshTest, so the tables are built here and not in SetUp.
    InitSpriteTables();
    EXPECT_EQ(ScaleQuotientTable[0][0], 0);
    EXPECT_EQ(ScaleRemainderTable[0][0], 0);
    EXPECT_EQ(ScaleQuotientTable[15][255], 15);
    EXPECT_EQ(ScaleRemainderTable[15][255], 15);
    EXPECT_EQ(ScaleQuotientTable[2][100], 33);
    EXPECT_EQ(ScaleRemainderTable[2][100], 1);
    EXPECT_EQ(ScaleQuotientTable[0][255], 255);
    // Divisors 17 and 18 too: every divisor a scale argument names.
    EXPECT_EQ(ScaleQuotientTable[16][255], 15);
    EXPECT_EQ(ScaleRemainderTable[16][255], 0);
    EXPECT_EQ(ScaleQuotientTable[17][255], 14);
    EXPECT_EQ(ScaleRemainderTable[17][255], 3);
}
