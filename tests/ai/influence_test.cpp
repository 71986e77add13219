/*
 * Checks the map that scores cells by the visible enemies near them. Most tests place soldiers,
 * enter sightings by hand in SightMatrix and let the production code collect the enemies and build
 * the map, which is then compared with a brute-force recomputation or with hand-worked values.
 * Placing and sighting must come before the turn is run, since the map is built from what the
 * side's members see. The last two tests skip that path: one calls the collector directly, the
 * other writes raw map cells.
 */
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ai_fixture.h"
#include "combat/sight.h"

namespace aitest {
namespace {

class AIInfluence : public AITest {
protected:
    void SetUp() override {
        AITest::SetUp();
        AIInitInfluenceWeights();
        ComputerSide(kSide);
    }
    static constexpr int16_t kSide = 1;
    static constexpr int16_t kEnemySide = 2;
};

struct EnemyCell {
    int x, y, level;
};

// The plain recomputation: every cell, every enemy, the weight of the
// largest axis distance inside the box.
std::vector<int32_t> Oracle(const std::vector<EnemyCell>& enemies) {
    // Cells lie level by level, then row by row: 7 levels make a row and 100 rows of 7 make the
    // 700 of one x step.
    std::vector<int32_t> map(size_t(kInfluenceCells), 0);
    const int32_t weights[8] = {5, 4, 4, 4, 4, 0, 0, 0};
    for (int x = 0; x < 130; ++x)
        for (int y = 0; y < 100; ++y)
            for (int l = 0; l < 7; ++l)
                for (const EnemyCell& e : enemies) {
                    // The box is half open: an enemy at x 40 covers 35..44. Levels have no lower
                    // limit here, so d can reach 6 (enemy on level 6, cell on level 0); the zero
                    // weights from 5 on make such cells add nothing and keep the index in range.
                    if (x < e.x - 5 || x >= e.x + 5 || y < e.y - 5 || y >= e.y + 5 || l >= e.level + 5) continue;
                    int d = std::max({std::abs(e.x - x), std::abs(e.y - y), std::abs(e.level - l)});
                    map[size_t(x * 700 + y * 7 + l)] += weights[d];
                }
    return map;
}

// Enemies seen by one computer soldier; the driver collects and builds.
void SeeEnemies(const std::vector<EnemyCell>& enemies) {
    PlaceSoldier(0, 1, 5, 60, 50, 0);
    for (size_t i = 0; i < enemies.size(); ++i) {
        // Slot 0 is the observer, so enemy i takes slot i + 1.
        int16_t n = int16_t(i + 1);
        PlaceSoldier(n, 2, 5, int16_t(enemies[i].x), int16_t(enemies[i].y), int16_t(enemies[i].level));
        SightMatrix[0][n] = 9;
    }
    AIBuildSideMembers(1);
    RunAITurn(1);
}

TEST_F(AIInfluence, MapMatchesThePlainRecomputation) {
    struct Case {
        const char* what;
        std::vector<EnemyCell> enemies;
    };
    const Case cases[] = {
        {"no visible enemy", {}},
        {"corner (0, 0, 0)", {{0, 0, 0}}},
        {"far corner (129, 99, 6)", {{129, 99, 6}}},
        {"side by side", {{40, 40, 1}, {41, 40, 1}}},
        {"overlapping boxes on several levels", {{10, 90, 3}, {14, 94, 0}, {12, 92, 6}, {70, 3, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartAgain();
        SeeEnemies(c.enemies);
        // Checked first, so that a wrong map can't be mistaken for a missed or leftover sighting.
        ASSERT_EQ(g_AIVisibleEnemyCount, int32_t(c.enemies.size()));
        const std::vector<int32_t> expect = Oracle(c.enemies);
        EXPECT_TRUE(std::equal(expect.begin(), expect.end(), g_AIInfluenceMap));
    }
}

TEST_F(AIInfluence, TheListedCornerAndNeighbourValues) {
    SeeEnemies({{0, 0, 0}});
    EXPECT_EQ(AIGetInfluence(0, 0, 0), 5);
    EXPECT_EQ(AIGetInfluence(4, 4, 4), 4);
    EXPECT_EQ(AIGetInfluence(5, 0, 0), 0);
    EXPECT_EQ(AIGetInfluence(0, 0, 5), 0);
    int64_t sum = 0;
    for (int32_t v : g_AIInfluenceMap) sum += v;
    // The box clipped at the corner is 5 x 5 x 5 = 125 cells: one weighs 5 and 124 weigh 4,
    // together 501.
    EXPECT_EQ(sum, 5 + 4 * (5 * 5 * 5 - 1)) << "nothing outside x, y and level 0..4";

    StartAgain();
    SeeEnemies({{129, 99, 6}});
    EXPECT_EQ(AIGetInfluence(129, 99, 6), 5);
    EXPECT_EQ(AIGetInfluence(125, 95, 2), 4);
    EXPECT_EQ(AIGetInfluence(124, 99, 6), 0) << "distance 5";
    EXPECT_EQ(AIGetInfluence(129, 99, 1), 0) << "distance 5";
    EXPECT_EQ(AIGetInfluence(129, 99, 0), 0) << "distance 6";
    EXPECT_EQ(AIGetInfluence(123, 99, 6), 0);
    EXPECT_EQ(AIGetInfluence(130, 99, 6), 0) << "readers outside the map get 0";
    EXPECT_EQ(AIGetInfluence(-1, 0, 0), 0);

    StartAgain();
    SeeEnemies({{40, 40, 1}, {41, 40, 1}});
    // Weights add up: 5 from the enemy in the cell and 4 from his neighbour.
    EXPECT_EQ(AIGetInfluence(40, 40, 1), 9);
    EXPECT_EQ(AIGetInfluence(41, 40, 1), 9);
    EXPECT_EQ(AIGetInfluenceCost(41, 40, 1), 9);
}

// Who counts as a visible enemy: seen by some member, taken for an enemy,
// listed once in order of first sighting.
TEST_F(AIInfluence, VisibleEnemiesAreCollectedOnceInSightingOrder) {
    PlaceSoldier(0, kSide, 5, 10, 10, 0);
    PlaceSoldier(1, kSide, 5, 12, 10, 0);
    PlaceSoldier(20, kEnemySide, 5, 30, 30, 0);
    PlaceSoldier(21, kEnemySide, 5, 31, 30, 0);
    PlaceSoldier(22, kSide, 0, 32, 30, 0);   // a comrade in sight
    AIBuildSideMembers(kSide);
    // Member 0 sees only 21, member 1 sees both. The expected order 21, 20 shows that members are
    // gone through in turn, and that 21 is not listed again.
    SightMatrix[0][21] = 3;
    SightMatrix[0][22] = 3;
    SightMatrix[1][21] = 5;
    SightMatrix[1][20] = 5;
    SightMatrix[20][0] = 5;   // being seen does not count
    AICollectVisibleEnemies(kSide);
    ASSERT_EQ(g_AIVisibleEnemyCount, 2);
    EXPECT_EQ(g_AIVisibleEnemies[0], 21);
    EXPECT_EQ(g_AIVisibleEnemies[1], 20);
    EXPECT_EQ(g_AIVisibleEnemies[2], -1);
    EXPECT_EQ(g_AIVisibleEnemies[39], -1);
}

// The cost the computer's path search pays is the low 16 bits, signed.
TEST_F(AIInfluence, PathCostIsTheSignedLowHalf) {
    // Low half 0x8000 reads as -32768 and the high half 0x1234 is dropped.
    g_AIInfluenceMap[3 * 700 + 4 * 7 + 5] = 0x12348000;
    EXPECT_EQ(AIGetInfluenceCost(3, 4, 5), -32768);
    g_AIInfluenceMap[3 * 700 + 4 * 7 + 5] = 0x7FFF0009;
    EXPECT_EQ(AIGetInfluenceCost(3, 4, 5), 9);
}

}  // namespace
}  // namespace aitest
