// The game's generator: its seeding, its sequences and its two streams.
#include <gtest/gtest.h>

#include <vector>

#include "core/chance.h"
#include "support/fixture.h"

namespace {

// Pins the additive generator behind RandomNext and the run-time library's generator behind
// RandomRange to fixed numbers. Each test seeds first, because both generators keep their state
// between calls, then compares the table or a run of draws with known values. RandomSeed fills the
// table and resets the index, and every later draw changes that state, so the order of calls
// decides the expected numbers.
class ChanceStreamsTest : public testsupport::FreshTest {
protected:
    static std::vector<int32_t> Draws(int32_t n, int count) {
        std::vector<int32_t> out;
        for (int i = 0; i < count; ++i) out.push_back(RandomNext(n));
        return out;
    }
};

TEST_F(ChanceStreamsTest, SeedingFollowsTheRecurrence) {
    RandomSeed(0);
    const int32_t* a = RandomTable();
    EXPECT_EQ(a[0], 0);
    EXPECT_EQ(a[1], 1);                    // 0 x 31,415,821 + 1
    EXPECT_EQ(a[2], 31415822);             // 1 x 31,415,821 + 1
    EXPECT_EQ(a[3], 40519863);             // 31,415,822 x 31,415,821 + 1, modulo 10^8
    EXPECT_EQ(RandomIndex(), 0);
    EXPECT_EQ(RandomMult(99999999, 99999999), 1);   // (-1) x (-1) modulo 10^8
    // 123,456,780,000 modulo 10^8 leaves 56,780,000; the full product does not fit in 32 bits.
    EXPECT_EQ(RandomMult(12345678, 10000), 56780000);
}

TEST_F(ChanceStreamsTest, GoldenSequences) {
    struct Case {
        int32_t seed;
        std::vector<int32_t> percentages;
    };
    // The first draw replaces a[1] by a[24] + a[0]; its upper four digits decide it.
    const Case cases[] = {
        {0, {80, 65, 44, 63, 37, 44, 96, 46, 72, 42, 78, 76}},
        {1, {85, 64, 82, 57, 63, 15, 65, 92, 61, 97, 95, 34}},
        {12345, {0, 34, 58, 9, 22, 50, 68, 88, 36, 24, 74, 84}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        RandomSeed(c.seed);
        // Read before drawing, since draws overwrite table entries in place.
        int32_t a24 = RandomTable()[24], a0 = RandomTable()[0];
        std::vector<int32_t> got = Draws(100, 12);
        EXPECT_EQ(got, c.percentages);
        // Dividing by 10000 keeps the upper four digits, 0 to 9999, which are then scaled to 0 to
        // 99: 8000 to 8099 give 80.
        EXPECT_EQ(got[0], ((a24 + a0) % 100000000) / 10000 * 100 / 10000);
    }
}

TEST_F(ChanceStreamsTest, ClockSeedsAreReducedAsUnsignedValues) {
    struct Case {
        int32_t seed;
        int32_t reduced;
        std::vector<int32_t> percentages;
    };
    const Case cases[] = {
        {-1, 94967295, {29, 85, 37, 41, 24, 9, 82, 93, 62, 30, 92, 10}},                     // 4,294,967,295
        {INT32_MIN, 47483648, {7, 24, 60, 99, 43, 62, 24, 92, 62, 14, 43, 72}},              // 2,147,483,648
        {2147483647, 47483647, {}},
        {100000000, 0, {80, 65, 44, 63, 37, 44, 96, 46, 72, 42, 78, 76}},                    // as seed 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        EXPECT_EQ(RandomReduceSeed(c.seed), c.reduced);
        RandomSeed(c.seed);
        EXPECT_EQ(RandomTable()[0], c.reduced);
        // The unsigned cast checks both bounds at once, as a negative entry turns into a value
        // above 2^31.
        for (int i = 0; i < kRandomTableSize; ++i) ASSERT_LT(uint32_t(RandomTable()[i]), 100000000u);
        if (!c.percentages.empty()) {
            EXPECT_EQ(Draws(100, 12), c.percentages);
        }
    }
}

TEST_F(ChanceStreamsTest, DrawLimits) {
    RandomSeed(7);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(RandomNext(1), 0);
    EXPECT_EQ(RandomNext(0), 0);
    // Draws far above 214,769 no longer overflow and stay below n.
    RandomSeed(7);
    // Only four digits decide a draw, so these are multiples of 100: 1259 x 1,000,000 / 10,000 =
    // 125,900.
    EXPECT_EQ(Draws(1000000, 5), (std::vector<int32_t>{125900, 524600, 122300, 178300, 172400}));
    for (int i = 0; i < 1000; ++i) {
        int32_t v = RandomNext(2000000000);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 2000000000);
    }
}

TEST_F(ChanceStreamsTest, SeedingTwiceIsSeedingOnce) {
    RandomSeed(99);
    const std::vector<int32_t> once = Draws(1000, 20);
    RandomSeed(99);
    // The second call must start afresh from the seed, not from the table the first one left.
    RandomSeed(99);
    EXPECT_EQ(Draws(1000, 20), once);
}

// The run-time library's generator and RandomRange, the few rules' draws:
// the classic sequence of seed 1 (41, 18467, 6334, 26500, 19169).
TEST_F(ChanceStreamsTest, RunTimeGeneratorIsTheClassicOne) {
    CrtSrand(1);
    std::vector<int16_t> got;
    for (int i = 0; i < 5; ++i) got.push_back(RandomRange(100));
    // Each value is the raw draw modulo 100: 18467 gives 67 and 26500 gives 0.
    EXPECT_EQ(got, (std::vector<int16_t>{41, 67, 34, 0, 69}));
    CrtSrand(1);
    uint32_t state = 1;
    // CrtRand keeps its state internally while CrtRandNext steps the caller's; both start at 1 and
    // must stay in step.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(CrtRand(), CrtRandNext(&state));
    for (int16_t n : {int16_t(1), int16_t(0), int16_t(-5)})
        for (int i = 0; i < 10; ++i) EXPECT_EQ(RandomRange(n), 0);
}

}  // namespace
