// The stream of what is shown and heard, apart from the rules' streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "core/chance.h"
#include "core/chance_shown.h"
#include "support/fixture.h"

namespace {

class ChanceShownTest : public testsupport::FreshTest {};

std::vector<int32_t> ShownDraws(int count, int16_t n = 32767) {
    std::vector<int32_t> v;
    for (int i = 0; i < count; ++i) v.push_back(RandomRangeShown(n));
    return v;
}

// Seeded with the very value the rules were seeded with (the start-up seeds
// both from the clock), the stream draws numbers of its own: its first
// draws come nowhere in a long run of the rules' run-time generator.
TEST_F(ChanceShownTest, SeededLikeTheRulesItDrawsOtherNumbers) {
    for (uint32_t seed : {0u, 1u, 1000u, 1073u, 4711u, 99999999u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(seed);
        SeedGameRandom(int32_t(seed));
        SeedShownRandom(uint32_t(RandomReduceSeed(int32_t(seed))));
        const std::vector<int32_t> shown = ShownDraws(6);
        std::vector<int32_t> rules;
        for (int i = 0; i < 50000; ++i) rules.push_back(CrtRand() % 32767);
        EXPECT_EQ(std::search(rules.begin(), rules.end(), shown.begin(), shown.end()), rules.end());
    }
}

// Drawing what is shown moves nothing the rules draw, and drawing or
// seeding the rules (start-up, the network's seed) leaves the stream of what
// is shown where it was.
TEST_F(ChanceShownTest, TheStreamsNeverMoveEachOther) {
    SeedGameRandom(5);
    std::vector<int32_t> rules;
    for (int i = 0; i < 10; ++i) rules.push_back(Random(1000)), rules.push_back(CrtRand());
    SeedGameRandom(5);
    std::vector<int32_t> rulesAmongShown;
    for (int i = 0; i < 10; ++i) {
        ShownDraws(3);
        rulesAmongShown.push_back(Random(1000));
        rulesAmongShown.push_back(CrtRand());
    }
    EXPECT_EQ(rulesAmongShown, rules);

    SeedShownRandom(3);
    const std::vector<int32_t> shown = ShownDraws(10);
    SeedShownRandom(3);
    std::vector<int32_t> shownAmongRules;
    for (int i = 0; i < 10; ++i) {
        if (i == 5) SeedGameRandom(77);
        Random(1000);
        CrtRand();
        shownAmongRules.push_back(RandomRangeShown(32767));
    }
    EXPECT_EQ(shownAmongRules, shown);
}

TEST_F(ChanceShownTest, DrawsStayBelowTheirBound) {
    SeedShownRandom(9);
    for (int16_t n : {int16_t(1), int16_t(2), int16_t(6), int16_t(100), int16_t(30000), int16_t(32767)})
        for (int i = 0; i < 500; ++i) {
            const int16_t v = RandomRangeShown(n);
            ASSERT_GE(v, 0);
            ASSERT_LT(v, n);
        }
    for (int16_t n : {int16_t(0), int16_t(-3)}) EXPECT_EQ(RandomRangeShown(n), 0);
}

// Two threads drawing at once: every draw is one step of the stream, none
// lost, so the draw after them is the one after as many draws on one thread.
TEST_F(ChanceShownTest, DrawsOnTwoThreadsAreEachOneStep) {
    constexpr int kEach = 20000;
    SeedShownRandom(21);
    const std::vector<int32_t> alone = ShownDraws(2 * kEach + 1);
    SeedShownRandom(21);
    std::atomic<bool> go{false};
    std::thread other([&] {
        while (!go.load()) std::this_thread::yield();
        ShownDraws(kEach);
    });
    go.store(true);
    ShownDraws(kEach);
    other.join();
    EXPECT_EQ(RandomRangeShown(32767), alone.back());
}

}  // namespace
