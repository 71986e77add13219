// The game's chance draws on the main thread, seeding and the hand-over.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "core/chance.h"
#include "support/fixture.h"
#include "support/random_script.h"

namespace {

class ChanceTest : public testsupport::FreshTest {};

std::vector<int32_t> GameDraws(int count, int32_t n) {
    std::vector<int32_t> v;
    for (int i = 0; i < count; ++i) v.push_back(Random(n));
    return v;
}

TEST_F(ChanceTest, DrawsOfEveryCountStayInRangeAndAdvance) {
    struct Case {
        int32_t n, lowest, highest;
    } const cases[] = {{1, 0, 0}, {0, 0, 0}, {-7, 0, 0}, {2, 0, 1}, {100, 0, 99}, {INT32_MAX, 0, INT32_MAX - 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        SeedGameRandom(99);
        RandomResetDrawCounts();
        const int32_t indexBefore = RandomIndex();
        for (int i = 0; i < 200; ++i) {
            const int32_t v = Random(c.n);
            EXPECT_GE(v, c.lowest);
            EXPECT_LE(v, c.highest);
        }
        EXPECT_EQ(RandomMainDrawCount(), 200);
        EXPECT_EQ(RandomWorkerDrawCount(), 0);
        EXPECT_EQ(RandomIndex(), (indexBefore + 200) % kRandomTableSize);
    }
}

// The library tests draw from the game's own generator: every test starts
// from its streams seeded with 1, and a seed of their own gives that seed's
// numbers (the generator's golden sequences).
TEST_F(ChanceTest, LibraryTestsDrawTheRealGeneratorSeeded) {
    EXPECT_EQ(GameDraws(2, 100), (std::vector<int32_t>{85, 64}));
    testsupport::SeedRandom(0);
    EXPECT_EQ(GameDraws(2, 100), (std::vector<int32_t>{80, 65}));
    EXPECT_EQ(testsupport::RandomDrawCount(), 2);
    EXPECT_EQ(testsupport::RandomBounds(), (std::vector<int32_t>{100, 100}));
    // A scripted value stands in for a draw without moving the stream.
    testsupport::SeedRandom(0);
    testsupport::ScriptRandom({7});
    EXPECT_EQ(GameDraws(3, 100), (std::vector<int32_t>{7, 80, 65}));
}

TEST_F(ChanceTest, TheGameSeedSeedsTheMainStream) {
    for (int32_t seed : {0, 1, 12345678, 99999999, 100000000, -1, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(seed);
        SeedGameRandom(seed);
        const std::vector<int32_t> game = GameDraws(100, 1000);
        RandomSeed(seed);
        EXPECT_EQ(GameDraws(100, 1000), game);
        // A clock value with the top bit set seeds like its reduced value.
        RandomSeed(RandomReduceSeed(seed));
        EXPECT_EQ(GameDraws(100, 1000), game);
        EXPECT_GE(RandomTable()[0], 0);
    }
}

}  // namespace

namespace {

// A sight pass handed over counts its draws as the worker's even when it
// runs on the main thread (after a failed resume or in the synchronous
// mode), and draws them from the worker's stream.
TEST_F(ChanceTest, HandedOverDrawsCountAsTheWorkersWhereverTheyRun) {
    SeedGameRandom(5);
    RandomResetDrawCounts();
    const std::vector<int32_t> plain = GameDraws(6, 1000);
    SeedGameRandom(5);
    RandomResetDrawCounts();
    std::vector<int32_t> mixed = GameDraws(2, 1000);
    RandomSetHandOver(2);
    for (int32_t v : GameDraws(3, 1000)) mixed.push_back(v);
    RandomSetHandOver(0);
    mixed.push_back(Random(1000));
    // The handed-over draws come from the worker's own stream (seeded alike);
    // the main stream goes on where it stopped.
    const std::vector<int32_t> want = {plain[0], plain[1], plain[0], plain[1], plain[2], plain[2]};
    EXPECT_EQ(mixed, want);
    EXPECT_EQ(RandomMainDrawCount(), 3);
    EXPECT_EQ(RandomWorkerDrawCount(), 3);
    // A reset of the counts also ends a hand-over left set.
    RandomSetHandOver(2);
    RandomResetDrawCounts();
    Random(10);
    EXPECT_EQ(RandomMainDrawCount(), 1);
}

}  // namespace
