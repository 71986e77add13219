// The field tables' size check and the gaps they name: a table that leaves
// a hole, overlaps, runs past its record or nests a record of the wrong size
// is refused at compile time; a gap is written as zero and skipped on read;
// a block's table laid out as a sequence of packed rows, records with codecs
// of their own and memory images.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "records/bytes.h"

namespace fieldtable {

struct Inner {
    int16_t a;
    int16_t b;
};
struct Sample {
    int16_t word;
    int32_t number;
    Inner pair[2];
};

template <RecordOf<Inner> R, class F>
constexpr void VisitFields(R& r, const F& f) {
    f(0, r.a);
    f(2, r.b);
}

// Right: a 2-byte gap after the word, 16 bytes in all.
template <RecordOf<Sample> R, class F>
constexpr void VisitFields(R& s, const F& f) {
    f(0, s.word);
    f(2, recbytes::Gap<2>{});
    f(4, s.number);
    f(8, s.pair);
}

constexpr auto kHole = [](auto& s, const auto& f) {
    f(0, s.word);
    f(4, s.number);
};
constexpr auto kOverlap = [](auto& s, const auto& f) {
    f(0, s.word);
    f(2, recbytes::Gap<2>{});
    f(3, s.number);
};
constexpr auto kOutOfOrder = [](auto& s, const auto& f) {
    f(4, s.number);
    f(0, s.word);
    f(2, recbytes::Gap<2>{});
};
static_assert(recbytes::Tiles<Sample>(16));
static_assert(!recbytes::Tiles<Sample>(18), "the record's size must be the table's end");
static_assert(!recbytes::Tiles<Sample>(8, kHole));
static_assert(!recbytes::Tiles<Sample>(8, kOverlap));
static_assert(!recbytes::Tiles<Sample>(8, kOutOfOrder));

struct Broken {
    int16_t a;
    int16_t b;
};
template <RecordOf<Broken> R, class F>
constexpr void VisitFields(R& r, const F& f) {
    f(0, r.a);   // b forgotten
}
struct HoldsBroken {
    Broken inner[3];
};
template <RecordOf<HoldsBroken> R, class F>
constexpr void VisitFields(R& r, const F& f) {
    f(0, r.inner);
}
// The outer table alone is whole; the nested one is not.
static_assert(!recbytes::Tiles<HoldsBroken>(sizeof(HoldsBroken)));

TEST(FieldTable, GapsAreWrittenAsZeroAndLeftAloneOnRead) {
    Sample s{0x1234, -2, {{1, 2}, {3, -4}}};
    uint8_t image[16];
    std::memset(image, 0xAA, sizeof image);
    recbytes::Encode(s, image, sizeof image);
    const uint8_t expected[16] = {0x34, 0x12, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 2, 0, 3, 0, 0xFC, 0xFF};
    EXPECT_EQ(std::memcmp(image, expected, sizeof image), 0);

    image[2] = 0x55;   // a stray byte in the gap is not read
    Sample back{};
    recbytes::Decode(image, &back);
    EXPECT_EQ(back.word, 0x1234);
    EXPECT_EQ(back.number, -2);
    EXPECT_EQ(back.pair[1].b, -4);
}

// A block of several records, laid end to end by a sequence: a packed
// subset of each sample (the word and the number, 6 bytes), the first two
// inners through codec functions of their own, and the memory of a value.
struct Block {
    Sample samples[2];
    Inner inners[3];
    uint32_t raw;
};

constexpr auto kPackedSample = [](auto& s, const auto& f) {
    f(0, s.number);
    f(4, s.word);
};
constexpr auto kTooShort = [](auto& s, const auto& f) { f(0, s.number); };
static_assert(recbytes::Tiles<Sample>(6, kPackedSample));
static_assert(!recbytes::Tiles<Sample>(6, kTooShort));

// Inner, swapped, as another unit's codec might write it.
void EncodeInner(const Inner& r, uint8_t* out) {
    recbytes::PutS16(out, r.b);
    recbytes::PutS16(out + 2, r.a);
}
void DecodeInner(const uint8_t* in, Inner* r) {
    r->b = recbytes::GetS16(in);
    r->a = recbytes::GetS16(in + 2);
}

template <class B, class F>
constexpr void BlockFields(B& b, const F& f) {
    recbytes::Seq s(f);
    s(recbytes::Packed<6>(b.samples, kPackedSample));
    s(recbytes::Coded<4, EncodeInner, DecodeInner, 2>(b.inners));
    s(recbytes::Gap<1>{});
    s(recbytes::Image(b.raw));
}
static_assert(recbytes::Tiles<Block>(12 + 8 + 1 + 4, [](auto& b, const auto& f) { BlockFields(b, f); }));

TEST(FieldTable, ASequenceLaysEachFieldWhereTheLastEnded) {
    const Block b{{{1, -2, {}}, {3, 0x01020304, {}}}, {{5, 6}, {7, 8}, {9, 10}}, 0xA1B2C3D4u};
    uint8_t image[25];
    std::memset(image, 0xAA, sizeof image);
    BlockFields(b, recbytes::Put{image});
    const uint8_t expected[25] = {0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 4, 3, 2, 1, 3, 0,   // samples
                                  6, 0, 5, 0, 8, 0, 7, 0,                           // inners 0 and 1
                                  0,                                                // the gap
                                  0xD4, 0xC3, 0xB2, 0xA1};
    EXPECT_EQ(std::memcmp(image, expected, sizeof image), 0);

    Block back{};
    back.samples[0].pair[1].b = 77;   // not in the subset: left as it was
    back.inners[2] = {-1, -1};        // past the first two: left as it was
    BlockFields(back, recbytes::Get{image});
    EXPECT_EQ(back.samples[0].number, -2);
    EXPECT_EQ(back.samples[1].word, 3);
    EXPECT_EQ(back.samples[0].pair[1].b, 77);
    EXPECT_EQ(back.inners[1].a, 7);
    EXPECT_EQ(back.inners[1].b, 8);
    EXPECT_EQ(back.inners[2].a, -1);
    EXPECT_EQ(back.raw, 0xA1B2C3D4u);
}

}  // namespace fieldtable
