// The field tables' size check and the gaps they name: a table that leaves
// a hole, overlaps, runs past its record or nests a record of the wrong size
// is refused at compile time; a gap is written as zero and skipped on read.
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

}  // namespace fieldtable
