// States 31 and 25: where a test throw lands a grenade among enemies, and
// which reachable cell a wandering soldier walks to.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "combat/hit_table.h"
#include "combat/install.h"
#include "combat/sight.h"
#include "combat/stop_bits.h"
#include "map/cells.h"
#include "map/upward.h"
#include "map/tiles.h"
#include "random_script.h"
#include "records/team.h"
#include "rules/equipment.h"
#include "rules/install.h"
#include "rules/rules.h"
#include "rules/upward.h"
#include "search_fixture.h"
#include "support/installs.h"
#include "test_support.h"

namespace aitest {
namespace {

class GrenadeSearch : public SearchTest {
protected:
    void SetUp() override {
        SearchTest::SetUp();
        FlatGround(0);
    }
    // Handles state 31 at priority 30; the cell posted for state 32, or
    // (-1, -1, -1).
    Cell Search() {
        AIState_GrenadeSearch(Event(30, kAIGrenadeSearch, kSide, kS));
        if (g_MsnChar[kS].aiEventCount == 0) return Cell{-1, -1, -1};
        EXPECT_EQ(g_MsnChar[kS].aiEventCount, 1);
        const AIEvent e = g_MsnChar[kS].aiEvents[0];
        EXPECT_EQ(e.state, 32);
        EXPECT_EQ(e.priority, 30u);
        EXPECT_EQ(e.params[4], 0);   // the grenade's definition
        return Cell{e.params[1], e.params[2], e.params[3]};
    }
};

TEST_F(GrenadeSearch, CasesOfTheThrowSearch) {
    struct Case {
        const char* what;
        bool grenade;
        std::function<void()> setup;
        Cell target;
        std::vector<Cell> throws;
    };
    const Cell none{-1, -1, -1};
    const Case cases[] = {
        {"no explosive: nothing", false,
         [] {
             SeenEnemy(10, 25, 20);
             SeenEnemy(11, 26, 20);
         },
         none, {}},
        {"a single enemy (influence 5) never draws a grenade", true, [] { SeenEnemy(10, 25, 20); }, none, {}},
        {"two enemies within 4 cells (9 on each one's cell): the first scanned", true,
         [] {
             SeenEnemy(10, 25, 20);
             SeenEnemy(11, 26, 22);
         },
         Cell{26, 22, 0}, {Cell{26, 22, 0}}},
        {"within half the blast reach of the thrower in all three axes: skipped", true,
         [] {
             SeenEnemy(10, 21, 21);
             SeenEnemy(11, 22, 20);
         },
         Cell{22, 20, 0}, {Cell{22, 20, 0}}},
        {"a throw whose last impact is a soldier on another cell is no good", true,
         [] {
             SeenEnemy(10, 25, 20);
             SeenEnemy(11, 26, 20);
             g_fake.throwEnds[Cell{25, 20, 0}] = SoldierHit(11);
         },
         Cell{26, 20, 0}, (std::vector<Cell>{{25, 20, 0}, {26, 20, 0}})},
        {"a soldier struck on the cell is good", true,
         [] {
             SeenEnemy(10, 25, 20);
             SeenEnemy(11, 26, 20);
             g_fake.throwEnds[Cell{25, 20, 0}] = SoldierHit(10);
         },
         Cell{25, 20, 0}, {Cell{25, 20, 0}}},
        {"a wall struck short of the cell is no good, the range end never", true,
         [] {
             SeenEnemy(10, 25, 20);
             SeenEnemy(11, 26, 20);
             g_fake.throwEnds[Cell{25, 20, 0}] = TileHit(24, 20, 0, 1);
             g_fake.throwEnds[Cell{26, 20, 0}] = TileHit(26, 20, 0, kHitMaxRange);
         },
         none, (std::vector<Cell>{{25, 20, 0}, {26, 20, 0}})},
        {"a cell without ground is skipped", true,
         [] {
             SeenEnemy(10, 25, 20);
             SeenEnemy(11, 26, 20);
             g_MapCells[0][20][25].slot[0] = 0;
         },
         Cell{26, 20, 0}, {Cell{26, 20, 0}}},
        {"beyond the throw range nothing is tried", true,
         [] {
             SeenEnemy(10, 45, 20);
             SeenEnemy(11, 46, 20);
         },
         none, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        if (c.grenade) {
            ASSERT_GE(GiveItem(kS, kCatExplosives, 0), 0);
        }
        c.setup();
        AIBuildInfluenceMap();
        EXPECT_EQ(Search(), c.target);
        EXPECT_EQ(g_fake.throwTargets, c.throws);
        EXPECT_EQ(g_AIStats.traces, int64_t(c.throws.size()));
        TearDown();
    }
}

TEST_F(GrenadeSearch, ScanGoesFromTheTopLevelAndLastRowDownward) {
    FlatGround(1);
    ASSERT_GE(GiveItem(kS, kCatExplosives, 0), 0);
    SeenEnemy(10, 24, 18);
    SeenEnemy(11, 26, 18);
    SeenEnemy(12, 24, 23, 1);
    SeenEnemy(13, 27, 23, 1);
    AIBuildInfluenceMap();
    g_fake.throwEnds[Cell{24, 23, 1}] = TileHit(20, 20, 0, kHitMaxRange);
    g_fake.throwEnds[Cell{27, 23, 1}] = TileHit(20, 20, 0, kHitMaxRange);
    g_fake.throwEnds[Cell{24, 18, 0}] = TileHit(20, 20, 0, kHitMaxRange);
    EXPECT_EQ(Search(), (Cell{26, 18, 0}));
    const std::vector<Cell> order = {{24, 23, 1}, {27, 23, 1}, {24, 18, 0}, {26, 18, 0}};
    EXPECT_EQ(g_fake.throwTargets, order);
}

class Wander : public SearchTest {
protected:
    // Handles state 25 at priority 20 with the two draws scripted; the cell
    // posted for state 11, or (-1, -1, -1).
    Cell Run(int32_t direction, int32_t levelOrder) {
        testsupport::SeedRandom(1);
        testsupport::ScriptRandom({direction, levelOrder});
        AIState_CommonWander(Event(20, kAIWander, kSide, kS));
        EXPECT_EQ(testsupport::RandomBounds(), (std::vector<int32_t>{8, 3}));
        if (g_MsnChar[kS].aiEventCount == 0) return Cell{-1, -1, -1};
        const AIEvent e = g_MsnChar[kS].aiEvents[0];
        EXPECT_EQ(e.state, 11);
        EXPECT_EQ(e.priority, 20u);
        const MsnChar& c = g_MsnChar[kS];
        EXPECT_EQ(c.moveMode, 1);
        EXPECT_EQ(c.aiGoal[0], e.params[1]);
        EXPECT_EQ(c.aiGoal[1], e.params[2]);
        EXPECT_EQ(c.aiGoal[2], e.params[3]);
        return Cell{e.params[1], e.params[2], e.params[3]};
    }
};

TEST_F(Wander, OpenFieldTakesTheFirstCandidateOfTheDrawnDirection) {
    // Radius 5: the first step from each direction's start point.
    const Cell first[8] = {{14, 16, 0}, {19, 15, 0}, {24, 14, 0}, {25, 19, 0},
                           {26, 19, 0}, {21, 25, 0}, {16, 26, 0}, {15, 21, 0}};
    for (int32_t k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        SetUp();
        g_fake.allReachable = true;
        EXPECT_EQ(Run(k, 2), first[k]);
        EXPECT_EQ(g_fake.pathTargets.size(), 1u);
        TearDown();
    }
}

TEST_F(Wander, DrawsDirectionThenLevelOrderUnderItsTag) {
    g_fake.allReachable = true;
    Run(3, 0);
    EXPECT_NE(testsupport::JoinedCalls().find("RandomSetTag:AIState_CommonWander"), std::string::npos);
    EXPECT_EQ(testsupport::RandomDrawCount(), 2);
}

TEST_F(Wander, RadiusShrinksToOneWhenNothingFartherIsReachable) {
    // Direction 1 at radius 1 gives (21, 19): after the four larger radii
    // (each turns the directions four further on) the first candidate. The
    // rings name 14 of their 112 cells twice, each searched once, but for
    // the very first candidate: its search came before any other.
    g_fake.reachable = {Cell{21, 19, 0}};
    EXPECT_EQ(Run(1, 2), (Cell{21, 19, 0}));
    const auto& targets = g_fake.pathTargets;
    EXPECT_EQ(targets.size(), size_t(8 * (5 + 4 + 3 + 2) - 14 + 1 + 1));
    EXPECT_EQ(std::set<Cell>(targets.begin(), targets.end()).size(), targets.size() - 1);
    EXPECT_EQ(std::count(targets.begin(), targets.end(), targets.front()), 2);
}

TEST_F(Wander, NothingReachablePostsNothingAfterEveryCandidate) {
    struct Case {
        const char* what;
        int16_t level;
        int32_t order;
        size_t searches;
    };
    // The 120 candidates name 105 cells: each is searched once.
    const Case cases[] = {
        {"own level only", 1, 2, 105},
        {"down first from level 1: all seven levels", 1, 0, 735},
        {"up first from level 1: levels 2, 1, 0", 1, 1, 315},
        {"down first from level 0: levels 0 to 5", 0, 0, 630},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        PlaceSoldier(kS, kSide, 5, 20, 20, c.level);
        EXPECT_EQ(Run(0, c.order), (Cell{-1, -1, -1}));
        EXPECT_EQ(g_fake.pathTargets.size(), c.searches);
        EXPECT_EQ(std::set<Cell>(g_fake.pathTargets.begin(), g_fake.pathTargets.end()).size(), c.searches);
        EXPECT_EQ(g_AIStats.searches, int64_t(c.searches));
        TearDown();
    }
}

TEST_F(Wander, LevelOrderDecidesWhichLevelIsTriedFirst) {
    struct Case {
        int32_t order;
        std::vector<int32_t> levels;   // levels searched for the first candidate
    };
    const Case cases[] = {{0, {1, 2, 3}}, {1, {3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        SetUp();
        PlaceSoldier(kS, kSide, 5, 20, 20, 2);
        g_fake.reachable = {Cell{25, 19, 3}};
        EXPECT_EQ(Run(3, c.order), (Cell{25, 19, 3}));
        std::vector<int32_t> levels;
        for (const Cell& t : g_fake.pathTargets) levels.push_back(std::get<2>(t));
        EXPECT_EQ(levels, c.levels);
        TearDown();
    }
}

TEST_F(Wander, CandidatesOutsideTheMapAreNeverSearched) {
    PlaceSoldier(kS, kSide, 5, 0, 0, 0);
    g_MapBounds = MapBounds{0, 40, 0, 30};
    EXPECT_EQ(Run(0, 2), (Cell{-1, -1, -1}));
    ASSERT_FALSE(g_fake.pathTargets.empty());
    for (const Cell& t : g_fake.pathTargets) {
        EXPECT_GE(std::get<0>(t), 0);
        EXPECT_GE(std::get<1>(t), 0);
        EXPECT_LT(std::get<0>(t), 40);
        EXPECT_LT(std::get<1>(t), 30);
    }
    g_MapBounds = MapBounds{};
}

}  // namespace
}  // namespace aitest

namespace aitest {
namespace {

// The wander search over combat's own path search on a flat field.
TEST_F(Wander, RealPathSearchOnOpenGroundAndBoxedIn) {
    struct Case {
        const char* what;
        bool boxedIn;
        Cell cell;
        int64_t searches;
    };
    const Case cases[] = {
        {"open ground: the first candidate", false, Cell{25, 19, 0}, 1},
        // The first candidate (named twice) is searched again.
        {"boxed in: every cell of every radius once, nothing posted", true, Cell{-1, -1, -1}, 106},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        AIUseRealCombatCalls();
        FlatGround(0);
        // Ground that carries a soldier and stops nothing above it.
        g_TileAttributes[1] = TileAttribute{0, uint16_t(1 | (15 << TA_PROTECTION_SHIFT) | (15 << TA_VISIBILITY_SHIFT)),
                                            0x1EF, 0x1EF};
        g_TileDefinitions[0][1].type = 33;
        if (c.boxedIn)
            for (int y = 13; y <= 27; ++y)
                for (int x = 13; x <= 27; ++x)
                    if (x != 20 || y != 20) g_MapCells[0][y][x].slot[0] = 0;
        SB_RebuildGrid();
        g_MsnChar[kS].moveMode = 1;
        EXPECT_EQ(Run(3, 2), c.cell);
        EXPECT_EQ(g_AIStats.searches, c.searches);
        TearDown();
    }
}

// What lets the wander skip a cell it met before: whatever marks the game
// left on the bodies' cells, a search leaves the bodies on the map (their
// cells' flags and the blocking grid) as the search before it left them,
// and the same search again gives the same answer; seen and unseen enemies,
// a comrade, a pit, and a target on an enemy's cell.
TEST_F(Wander, ASearchAfterAnotherLeavesTheMapAsItWasAndAnswersAlike) {
    AIUseRealCombatCalls();
    FlatGround(0);
    g_TileAttributes[1] = TileAttribute{0, uint16_t(1 | (15 << TA_PROTECTION_SHIFT) | (15 << TA_VISIBILITY_SHIFT)),
                                        0x1EF, 0x1EF};
    g_TileDefinitions[0][1].type = 33;
    for (int y = 18; y <= 22; ++y)
        for (int x = 23; x <= 25; ++x) g_MapCells[0][y][x].slot[0] = 0;
    // The blocking cells take the bodies, and the sightings read the matrix.
    testsupport::InstallOwn<RulesOnMap>(g_MapRulesSeat);
    testsupport::InstallOwn<CombatForRules>(g_RulesCombatSeat);
    PlaceSoldier(10, kEnemySide, 1, 22, 20);
    PlaceSoldier(11, kEnemySide, 1, 18, 21);
    PlaceSoldier(12, kSide, 1, 20, 23);
    SightMatrix[kS][10] = 5;
    SightMatrix[11][kS] = 5;
    CurrentSide = kSide;
    ViewingSide = kEnemySide;
    // As the game may leave them: every body's cell marked.
    for (const int16_t n : {kS, int16_t(10), int16_t(11), int16_t(12)})
        SetCellOccupied(g_MsnChar[n].cell[0], g_MsnChar[n].cell[1], g_MsnChar[n].cell[2], 1);
    SB_RebuildGrid();
    g_MsnChar[kS].moveMode = 1;
    auto map = [] {
        std::vector<uint32_t> m;
        for (int y = 0; y < kMapHeight; ++y)
            for (int x = 0; x < kMapWidth; ++x) m.push_back(g_MapCells[0][y][x].flags);
        for (int x = 0; x < kSubX; ++x)
            for (int y = 0; y < kSubY; ++y) m.push_back(BlockingGrid->Column(x, y));
        return m;
    };
    const auto before = map();
    const Cell targets[] = {{27, 20, 0}, {24, 20, 0}, {22, 20, 0}, {20, 27, 0}, {18, 21, 0}, {27, 20, 0}};
    AIFindPath(kS, 30, 30, 0);
    const auto after = map();
    int reached = 0, refused = 0;
    for (const Cell& t : targets) {
        const auto [x, y, l] = t;
        SCOPED_TRACE(testing::Message() << x << "," << y << "," << l);
        const int16_t first = AIFindPath(kS, int16_t(x), int16_t(y), int16_t(l));
        EXPECT_EQ(map(), after);
        EXPECT_EQ(AIFindPath(kS, int16_t(x), int16_t(y), int16_t(l)), first);
        EXPECT_EQ(map(), after);
        (first > 0 ? reached : refused) += 1;
    }
    EXPECT_GT(reached, 1);
    EXPECT_GT(refused, 0);
    // The game's marks were not those the searches leave: the first search
    // is the one a skipped cell never counts on.
    EXPECT_NE(before, after);
}

}  // namespace
}  // namespace aitest
