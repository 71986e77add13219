// States 19, 20 and 22 behind the roles: cover, posture in place, the enemy
// to go after, the firing position on the way and the wounded comrade.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "combat/install.h"
#include "combat/sight.h"
#include "combat/stop_bits.h"
#include "map/cells.h"
#include "rules/equipment.h"
#include "rules/predicates.h"
#include "rules/upward.h"
#include "search_fixture.h"
#include "support/installs.h"

namespace aitest {
namespace {

// The sub-cell head points of cell (x, y) on flat level 0 of an empty map.
Cell Head(int32_t x, int32_t y, int32_t z) { return Cell{x * 3 + 1, y * 3 + 1, z}; }
// Head heights in sub-cells on level 0. The same numbers serve as the posture AIFindCover hands
// back and as the stance parameter of a posted event, so one constant describes both the hidden
// point and the expected answer.
constexpr int32_t kStand = 4, kKneel = 2, kProne = 1;

// The part of a queued event the tests compare. Goals of moves are left out and checked separately
// through Queued.
struct Posted {
    int32_t state;
    uint32_t priority;
    int32_t param;   // parameter 4 for 12 and 27, parameter 0 for 19, else 0
    bool operator==(const Posted&) const = default;
};

// Copies the soldier's queue in its stored order, so a comparison with an expected list checks the
// order of posting as well as the contents.
std::vector<Posted> PostedBy(int16_t s) {
    std::vector<Posted> out;
    for (int32_t i = 0; i < g_MsnChar[s].aiEventCount; ++i) {
        const AIEvent& e = g_MsnChar[s].aiEvents[i];
        // A stance change and a turn carry their value in parameter 4, a pursuit its target in
        // parameter 0. For other states 0 is reported, so their parameters cannot fail a
        // comparison unnoticed by the expected list.
        const int32_t param = e.state == kAIChangeStance || e.state == kAITurn ? e.params[4] : e.state == kAIPursue ? e.params[0] : 0;
        out.push_back({e.state, e.priority, param});
    }
    return out;
}

// GoogleTest finds this by argument-dependent lookup and uses it to print mismatches, so it has to
// stay in the namespace of Posted.
void PrintTo(const Posted& p, std::ostream* os) { *os << "{" << p.state << " at " << p.priority << ", " << p.param << "}"; }

class Cover : public SearchTest {};

// Runs AIFindCover against scripted sight and reachability. The searches column counts the path
// targets the fake recorded, which pins down when the search asks for a path and not only what it
// finds.
TEST_F(Cover, CasesOfTheCoverSearch) {
    struct Case {
        const char* what;
        std::function<void()> setup;
        int32_t found;
        Cell cell;
        int32_t posture;
        size_t searches;
    };
    const Case cases[] = {
        {"no visible enemy: own cell, standing, nothing searched", [] {}, 1, Cell{20, 20, 0}, kStand, 0},
        {"own cell hidden only prone",
         [] {
             // The own cell is seen at heights 4 and 2, which leaves only 1 hidden. It is taken
             // prone without a path search, since the soldier already stands there.
             SeenEnemy(10, 30, 20);
             g_fake.seenPoints = {Head(20, 20, 4), Head(20, 20, 2)};
         },
         1, Cell{20, 20, 0}, kProne, 0},
        {"own cell seen: the first hidden reachable cell of ring 1",
         [] {
             // Both hidden points lie in ring 1. Cell (19, 19) comes first in the walk and wins
             // although it only hides a kneeling man, while (21, 21) would hide a standing one:
             // the order of cells counts before the posture.
             SeenEnemy(10, 30, 20);
             g_fake.seenAll = true;
             g_fake.hiddenPoints = {Head(19, 19, kKneel), Head(21, 21, kStand)};
             g_fake.allReachable = true;
         },
         1, Cell{19, 19, 0}, kKneel, 1},
        {"the four sides of a ring come in their order, j outer",
         [] {
             // With j as the offset along a side, (19, 21) is a corner at offset -1 and (20, 19)
             // lies at offset 0. The corner is therefore expected first, which fails if one side
             // is walked to its end before the next begins.
             SeenEnemy(10, 30, 20);
             g_fake.seenAll = true;
             g_fake.hiddenPoints = {Head(20, 19, kStand), Head(19, 21, kStand)};
             g_fake.allReachable = true;
         },
         1, Cell{19, 21, 0}, kStand, 1},
        {"a hidden cell that cannot be reached is passed over, asked once for two heights",
         [] {
             // Cell (19, 19) is hidden at two heights but costs one path search, because its
             // answer is reused. The second search is for (22, 22) in ring 2, which makes 2 in
             // all.
             SeenEnemy(10, 30, 20);
             g_fake.seenAll = true;
             g_fake.hiddenPoints = {Head(19, 19, kStand), Head(19, 19, kKneel), Head(22, 22, kStand)};
             g_fake.reachable = {Cell{22, 22, 0}};
         },
         1, Cell{22, 22, 0}, kStand, 2},
        {"seen everywhere: nothing, no path searched",
         [] {
             // Every cell is reachable here, yet no path is asked for: reachability matters only
             // once a height is found hidden.
             SeenEnemy(10, 30, 20);
             g_fake.seenAll = true;
             g_fake.allReachable = true;
         },
         0, Cell{0, 0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds the fixture anew and tears it down below, so neither the soldiers nor
        // the fake's records carry over. The case's own setup has to come after this call to
        // survive it.
        SetUp();
        c.setup();
        int32_t x = 0, y = 0, l = 0, posture = 0;
        EXPECT_EQ(AIFindCover(kS, &x, &y, &l, &posture), c.found);
        // The cell and posture are compared only on success; a failed search is judged by its
        // return value and its search count.
        if (c.found) {
            EXPECT_EQ((Cell{x, y, l}), c.cell);
            EXPECT_EQ(posture, c.posture);
        }
        EXPECT_EQ(g_fake.pathTargets.size(), c.searches);
        TearDown();
    }
}

// Asking a cell's reachability once for its three heights changes no
// result: random worlds against the search that asks at every height.
TEST_F(Cover, ReusedReachabilityMatchesThePlainSearch) {
    // The fixed seed makes the 200 worlds the same in each run, so a failing world number can be
    // reproduced.
    std::mt19937 random(20261213);
    size_t saved = 0;
    for (int world = 0; world < 200; ++world) {
        SCOPED_TRACE(world);
        SetUp();
        // Level 1 makes the search cover the level below as well, so both levels filled here come
        // into play.
        PlaceSoldier(kS, kSide, 5, 20, 20, 1);
        SeenEnemy(10, 30, 20);
        g_fake.seenAll = true;
        // Hidden points are rare, 0 to 19 percent, and reachability ranges from 0 to 99 percent,
        // so the worlds differ in how far the search has to go before it can stop.
        const int hiddenShare = int(random() % 20), reachShare = int(random() % 100);
        // Cells 17 to 23 are the own cell 20 and three rings around it, the whole reach of the
        // cover search.
        for (int l = 0; l <= 1; ++l)
            for (int y = 17; y <= 23; ++y)
                for (int x = 17; x <= 23; ++x) {
                    // Level 0 gives heights 1, 2 and 4, level 1 gives 4, 5 and 7. Height 4 is
                    // shared: a point hidden for a prone man on level 1 is also hidden for a man
                    // standing below.
                    const int base = l * 3 + 1;
                    for (int h : {base + 3, base + 1, base})
                        if (int(random() % 100) < hiddenShare) g_fake.hiddenPoints.insert(Head(x, y, h));
                    if (int(random() % 100) < reachShare) g_fake.reachable.insert(Cell{x, y, l});
                }
        int32_t a[4] = {}, b[4] = {};
        AICoverReusesReach(false);
        const int32_t plain = AIFindCover(kS, &a[0], &a[1], &a[2], &a[3]);
        const size_t plainSearches = g_fake.pathTargets.size();
        // Only the record of searches is cleared; the world stays as it is, so both variants
        // answer the same question and their counts can be compared.
        g_fake.pathTargets.clear();
        AICoverReusesReach(true);
        const int32_t reused = AIFindCover(kS, &b[0], &b[1], &b[2], &b[3]);
        EXPECT_EQ(plain, reused);
        if (plain && reused) {
            EXPECT_EQ(std::vector<int32_t>(a, a + 4), std::vector<int32_t>(b, b + 4));
        }
        EXPECT_LE(g_fake.pathTargets.size(), plainSearches);
        saved += plainSearches - g_fake.pathTargets.size();
        TearDown();
    }
    EXPECT_GT(saved, 0u);   // the worlds do ask twice for some cells
}

// Counts the sight tests of a search that finds nothing. Three rings have 8 + 16 + 24 = 48 cells,
// and ring 0 adds its 4 visits, which gives 52 cells at three heights, or 156 tests on one level.
// In the map corner ring r keeps 2r + 1 cells, so 4 + 3 + 5 + 7 = 19 cells remain.
TEST_F(Cover, SightTestsCoverFourRingsOnTwoLevelsAndNothingOffTheMap) {
    struct Case {
        const char* what;
        int16_t x, y, level;
        size_t tests;
    };
    // Ring 0 is examined once per side (4), rings 1..3 have 8, 16, 24 cells.
    const Case cases[] = {
        {"level 0: one level", 20, 20, 0, 52 * 3},
        {"level 1: it and the level below", 20, 20, 1, 2 * 52 * 3},
        {"map corner: only the cells inside", 0, 0, 0, (4 + 3 + 5 + 7) * 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        PlaceSoldier(kS, kSide, 5, c.x, c.y, c.level);
        SeenEnemy(10, 30, 20);
        SeenEnemy(11, 30, 21);   // the first enemy who sees a point settles it
        // With all points seen the search cannot end early, and the first enemy settles each
        // point, so the count is exactly one test per point.
        g_fake.seenAll = true;
        int32_t x, y, l, p;
        EXPECT_EQ(AIFindCover(kS, &x, &y, &l, &p), 0);
        EXPECT_EQ(g_fake.sightPoints.size(), c.tests);
        EXPECT_EQ(g_AIStats.sightTests, int64_t(c.tests));
        for (const Cell& pt : g_fake.sightPoints) {
            // The head point of cell 0 is at 0 * 3 + 1 = 1, while a cell at -1 would give -2. A
            // coordinate below 1 thus shows that a cell off the map was tested.
            EXPECT_GE(std::get<0>(pt), 1);
            EXPECT_GE(std::get<1>(pt), 1);
        }
        TearDown();
    }
}

// Checks what the roles make of the same situation. Posted priorities are relative to the event's
// 50: a stance at 48 or 49 ranks below the move at 50, while hiding without cover posts its stance
// at 51 and state 18 at 49.
TEST_F(Cover, EachRolePostsItsVariant) {
    struct Case {
        const char* what;
        int32_t role;
        bool cover;   // own cell hidden kneeling (else seen everywhere)
        std::vector<Posted> posted;
    };
    const Case cases[] = {
        {"advance", 5, true, {{11, 50, 0}, {12, 48, kKneel}}},
        {"hunter advances too", 7, true, {{11, 50, 0}, {12, 48, kKneel}}},
        {"medic", 4, true, {{11, 50, 0}, {12, 49, kKneel}}},
        {"hide", 2, true, {{11, 50, 0}, {12, 49, kKneel}, {18, 48, 0}}},
        {"advance without cover: nothing", 0, false, {}},
        {"hide without cover: prone and done", 2, false, {{12, 51, kProne}, {18, 49, 0}}},
        {"guard: posture in place", 6, true, {{12, 50, kKneel}}},
        {"guard seen at every height: nothing", 6, false, {}},
        {"patroller has no cover search", 1, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        SeenEnemy(10, 30, 20);
        g_fake.seenAll = true;
        // Only the kneeling height of the own cell is hidden. No cell is marked reachable, so the
        // own cell is the one cover that can be found and the move's goal must be (20, 20, 0).
        if (c.cover) g_fake.hiddenPoints = {Head(20, 20, kKneel)};
        // Starting from 0 lets the checks below tell a changed move mode from an untouched one.
        g_MsnChar[kS].moveMode = 0;
        AIState_TakeCover(Event(50, kAITakeCover, kSide, kS), c.role);
        EXPECT_EQ(PostedBy(kS), c.posted);
        const bool moves = !c.posted.empty() && c.posted[0].state == kAIMoveToGoal;
        if (moves) {
            const AIEvent move = Queued(kS, 11);
            EXPECT_EQ((Cell{move.params[1], move.params[2], move.params[3]}), (Cell{20, 20, 0}));
            EXPECT_EQ(g_MsnChar[kS].moveMode, 2);
            EXPECT_EQ(g_MsnChar[kS].aiGoal[0], 20);
        } else {
            EXPECT_EQ(g_MsnChar[kS].moveMode, 0);
        }
        TearDown();
    }
}

// With nobody in sight the hide role still posts its full sequence, with its own cell as cover and
// standing as the stance, and no sight test is made.
TEST_F(Cover, HideWithNoVisibleEnemyStandsOnItsOwnCell) {
    AIState_TakeCover(Event(50, kAITakeCover, kSide, kS), 2);
    EXPECT_EQ(PostedBy(kS), (std::vector<Posted>{{11, 50, 0}, {12, 49, kStand}, {18, 48, 0}}));
    EXPECT_TRUE(g_fake.sightPoints.empty());
}

TEST_F(Cover, DeadSoldierSearchesNothing) {
    // Damage 100 counts as dead. Role 5 goes through the cover search and role 6 through the
    // posture in place, so both ways are checked.
    g_MsnChar[kS].damage = 100;
    AIState_TakeCover(Event(50, kAITakeCover, kSide, kS), 5);
    AIState_TakeCover(Event(50, kAITakeCover, kSide, kS), 6);
    EXPECT_TRUE(PostedBy(kS).empty());
}

class EnemyChoice : public SearchTest {};

// The searches column shows where the trying stops. In the third case 11 at distance 3 fails and
// 12 at distance 5 succeeds, so two searches are made and 13, equally far, is not asked.
TEST_F(EnemyChoice, NearestReachableTriesEnemiesNearestFirst) {
    struct Case {
        const char* what;
        std::set<Cell> reachable;
        std::vector<Posted> posted;
        size_t searches;
    };
    // Enemies 10, 11, 12 at distances 7, 3 and 5; 13 at 5 as well, later
    // in soldier order; 14 dead; 15 a friend.
    const Case cases[] = {
        {"only the farthest reachable: 3, 5, 5, 7 tried", {Cell{27, 20, 0}}, {{19, 40, 10}}, 4},
        {"the nearest reachable at once", {Cell{23, 20, 0}, Cell{27, 20, 0}}, {{19, 40, 11}}, 1},
        {"equal distances in soldier order", {Cell{20, 25, 0}, Cell{25, 20, 0}}, {{19, 40, 12}}, 2},
        {"nobody reachable: wander", {}, {{25, 40, 0}}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        PlaceSoldier(10, kEnemySide, 1, 27, 20);
        PlaceSoldier(11, kEnemySide, 1, 23, 20);
        PlaceSoldier(12, kEnemySide, 1, 25, 20);
        PlaceSoldier(13, kEnemySide, 1, 20, 25);
        PlaceSoldier(14, kEnemySide, 1, 21, 20);
        // The dead enemy at distance 1 and the friend at distance 2 are nearer than any living
        // enemy, so failing to filter them out would change the first path target.
        g_MsnChar[14].damage = 100;
        PlaceSoldier(15, kSide, 1, 22, 20);
        g_fake.reachable = c.reachable;
        AIState_ChooseEnemy(Event(40, kAIChooseEnemy, kSide, kS), 5);
        EXPECT_EQ(PostedBy(kS), c.posted);
        EXPECT_EQ(g_fake.pathTargets.size(), c.searches);
        // Only where all four enemies are tried can the complete order be compared: distances 3,
        // 5, 5 and 7, with 12 before 13 by index.
        if (c.searches == 4) {
            const std::vector<Cell> order = {{23, 20, 0}, {25, 20, 0}, {20, 25, 0}, {27, 20, 0}};
            EXPECT_EQ(g_fake.pathTargets, order);
        }
        TearDown();
    }
}

// The tie between 10 and 12, both 7 away, goes to the higher index, the reverse of the
// nearest-first choice. Soldier 11 is farther but seen only by the comrade, and the friend 13 is
// farther still; neither may be picked.
TEST_F(EnemyChoice, FarthestSeenCountsOnlyWhomTheSoldierSeesHimself) {
    PlaceSoldier(6, kSide, 7, 40, 40);
    AIBuildSideMembers(kSide);
    PlaceSoldier(10, kEnemySide, 1, 27, 20);   // 7, seen by him
    PlaceSoldier(11, kEnemySide, 1, 30, 20);   // 10, seen by his comrade only
    PlaceSoldier(12, kEnemySide, 1, 20, 27);   // 7, seen by him, higher index
    PlaceSoldier(13, kSide, 1, 35, 20);        // a friend he sees
    SightMatrix[kS][10] = 3;
    SightMatrix[6][11] = 3;
    SightMatrix[kS][12] = 3;
    SightMatrix[kS][13] = 3;
    EXPECT_EQ(AIFarthestSeenEnemy(kS), 12);
    AIState_ChooseEnemy(Event(40, kAIChooseEnemy, kSide, kS), 7);
    EXPECT_EQ(PostedBy(kS), (std::vector<Posted>{{19, 40, 12}}));
    EXPECT_TRUE(g_fake.pathTargets.empty());
    // The comrade still sees 11 after this, so the wandering expected below proves again that his
    // sight does not count.
    SightMatrix[kS][10] = SightMatrix[kS][12] = 0;
    // Emptying the queue leaves only the second call's event for the comparison.
    g_MsnChar[kS].aiEventCount = 0;
    AIState_ChooseEnemy(Event(40, kAIChooseEnemy, kSide, kS), 7);
    EXPECT_EQ(PostedBy(kS), (std::vector<Posted>{{25, 40, 0}}));
}

// Puts the target six cells east of the soldier with an open path, so the walk passes x = 21 to 26
// on row 20. Cases that call SetUp again get the target back in that place.
class FiringPosition : public SearchTest {
protected:
    void SetUp() override {
        SearchTest::SetUp();
        PlaceSoldier(kT, kEnemySide, 1, 26, 20);
        g_fake.allReachable = true;
    }
    static constexpr int16_t kT = 10;
};

// Follows AIState_Pursue along the path to the first acceptable cell. A move is posted at 41, one
// above the event's 40, except for role 7, which keeps 40. Without a position the expected result
// is state 25 at 40.
TEST_F(FiringPosition, CasesOfTheWalkAlongThePath) {
    struct Case {
        const char* what;
        int32_t role;
        bool armed;
        std::function<void()> setup;
        std::vector<Posted> posted;
        Cell goal;   // (-1, ...) when none is set
        size_t traces;
    };
    const Cell none{-1, -1, -1};
    const Case cases[] = {
        {"unarmed assault: the first cell rated 35, no trace", 5, false,
         [] {
             // Ratings 34 and 35 on neighbouring cells fix the threshold: 34 is refused and 35
             // accepted.
             g_fake.ratingAt[Cell{22, 20, 0}] = 34;
             g_fake.ratingAt[Cell{23, 20, 0}] = 35;
         },
         {{11, 41, 0}}, Cell{23, 20, 0}, 0},
        {"armed gunner: the first rated cell whose trace names the target", 3, true,
         [] {
             g_fake.ratingAt[Cell{22, 20, 0}] = 60;
             g_fake.ratingAt[Cell{23, 20, 0}] = 60;
             // The first trace ends on a tile and the second on the target. Equal ratings of 60
             // make the trace alone decide, so cell 22 is passed over and two traces are counted.
             g_fake.traceHitsFrom[Cell{22, 20, 0}] = {TileHit(24, 20, 0, 1)};
             g_fake.traceHitsFrom[Cell{23, 20, 0}] = {SoldierHit(kT)};
         },
         {{11, 41, 0}}, Cell{23, 20, 0}, 2},
        {"hunter moves at his own priority", 7, true,
         [] {
             g_fake.ratingAt[Cell{21, 20, 0}] = 60;
             g_fake.traceHitsFrom[Cell{21, 20, 0}] = {SoldierHit(kT)};
         },
         {{11, 40, 0}}, Cell{21, 20, 0}, 1},
        {"unarmed hunter takes the cell at once, as the others do", 7, false,
         [] { g_fake.ratingAt[Cell{24, 20, 0}] = 50; }, {{11, 40, 0}}, Cell{24, 20, 0}, 0},
        {"no cell rated: partner dropped, wander", 5, true, [] {}, {{25, 40, 0}}, none, 0},
        {"no path: wander", 5, true, [] { g_fake.allReachable = false; }, {{25, 40, 0}}, none, 0},
        {"a target who is gone: wander", 5, true, [] { g_MsnChar[kT].damage = 100; }, {{25, 40, 0}}, none, 0},
        {"next to the target: door and turn", 5, false,
         [] {
             // Moves the target to the adjacent cell. Its rating of 99 must not lead to a move;
             // state 34 and a turn to facing 3, toward the target, are expected instead.
             PlaceSoldier(kT, kEnemySide, 1, 21, 20);
             g_fake.ratingAt[Cell{21, 20, 0}] = 99;
         },
         {{34, 40, 0}, {27, 41, 3}}, none, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // Without a held weapon the rating alone decides, which is why the unarmed cases expect no
        // traces.
        if (c.armed) g_MsnChar[kS].heldItem = GiveItem(kS, kCatFirearms, 0);
        c.setup();
        // A stale partner that is neither the target 10 nor -1, so both taking the new target and
        // dropping the old one become visible.
        g_MsnChar[kS].aiTarget = 33;
        AIEvent e = Event(40, kAIPursue, kSide, kS);
        e.params[0] = kT;
        AIState_Pursue(e, c.role);
        EXPECT_EQ(PostedBy(kS), c.posted);
        EXPECT_EQ(g_fake.traceTargets.size(), c.traces);
        const MsnChar& s = g_MsnChar[kS];
        if (std::get<0>(c.goal) >= 0) {
            EXPECT_EQ((Cell{s.aiGoal[0], s.aiGoal[1], s.aiGoal[2]}), c.goal);
            EXPECT_EQ(Queued(kS, 11).params[1], std::get<0>(c.goal));
            EXPECT_EQ(s.aiTarget, kT);
            EXPECT_EQ(s.moveMode, 2);
        } else if (c.posted.size() == 1) {
            EXPECT_EQ(s.aiTarget, -1);
        }
        TearDown();
    }
}

// The search moves the soldier along the path to rate cells, so his record, the blocking grid and
// the occupied marks must all be restored. No rating is scripted, so no cell is accepted and the
// walk tries all six.
TEST_F(FiringPosition, TheTrialLeavesTheSoldierExactlyAsHeWas) {
    // The real body cells: the rules set them through combat's grids.
    testsupport::InstallOwn<CombatForRules>(g_RulesCombatSeat);
    MsnChar& s = g_MsnChar[kS];
    // Posture and facing are chosen to differ from those of the trial, so a field that is not
    // restored shows up in the comparison.
    s.posture = kPostureKneeling;
    s.facing = 6;
    SetCellOccupied(20, 20, 0, 1);
    SetSoldierBodyCells(kS, 1);
    // Something else already blocks a sub-cell his body takes in a path
    // cell's column: taking his body out again must not take that with it.
    BlockingGrid->SetStopBit(22 * 3 + 1, 20 * 3 + 1, 3);
    // Snapshots of cells 19 to 27 on row 20, one cell beyond the walk at either end; index 0
    // belongs to x = 19.
    std::vector<uint32_t> columns;
    std::vector<int16_t> occupied;
    for (int x = 19; x <= 27; ++x) {
        columns.push_back(BlockingGrid->Column(x * 3 + 1, 20 * 3 + 1));
        occupied.push_back(IsCellOccupied(int16_t(x), 20, 0));
    }
    MsnChar before;
    // A copy of the whole record, so that a change to any field is caught, including fields this
    // test does not name.
    std::memcpy(&before, &s, sizeof before);
    std::vector<Cell> seen;
    // Runs in the middle of the search, when the soldier is in his trial state; after the return
    // that state can no longer be observed.
    g_fake.onRating = [&](int16_t shooter, int16_t) {
        const MsnChar& c = g_MsnChar[shooter];
        seen.push_back(Cell{c.cell[0], c.cell[1], c.cell[2]});
        EXPECT_EQ(c.posture, 4);   // the node's posture class
        // On cell 26 he shares the target's cell, so there is no direction to face and 0 is
        // expected.
        EXPECT_EQ(c.facing, c.cell[0] == 26 ? 0 : 3);   // toward the target
        // His body stands in the trial cell's column, not in his own.
        EXPECT_NE(BlockingGrid->Column(c.cell[0] * 3 + 1, 61), 0u);
        EXPECT_EQ(BlockingGrid->Column(61, 61), 0u);
    };
    int32_t x, y, l, f;
    EXPECT_EQ(AIFindFiringPosition(kS, kT, 5, &x, &y, &l, &f), 0);
    EXPECT_EQ(seen, (std::vector<Cell>{{21, 20, 0}, {22, 20, 0}, {23, 20, 0}, {24, 20, 0}, {25, 20, 0}, {26, 20, 0}}));
    EXPECT_EQ(std::memcmp(&before, &s, sizeof before), 0);
    // The grid row 61 is 20 * 3 + 1. Column 22 also holds the extra stop bit set above, which must
    // survive the removal of his trial body.
    for (int x2 = 19; x2 <= 27; ++x2) EXPECT_EQ(BlockingGrid->Column(x2 * 3 + 1, 61), columns[x2 - 19]) << x2;
    for (int x2 = 19; x2 <= 27; ++x2) EXPECT_EQ(IsCellOccupied(int16_t(x2), 20, 0), occupied[x2 - 19]) << x2;
    EXPECT_EQ(IsCellOccupied(20, 20, 0), 1);
}

class WoundedComrade : public SearchTest {};

// Role 4 pursues a wounded comrade instead of an enemy. Soldier 7 is bandaged and 8 has only 4
// damage, so neither is a candidate although both stand nearer than 9 or 6. The same three
// searches are expected whether or not the nearest can be reached.
TEST_F(WoundedComrade, MedicGoesToTheNearestReachableUntreatedWound) {
    struct Case {
        const char* what;
        std::function<void()> setup;
        int32_t partner;
        Cell cell;
        size_t searches;
    };
    const Case cases[] = {
        {"nearest of two wounded, the cell before him", [] {}, 9, Cell{22, 20, 0}, 3},
        {"the nearest unreachable: the other", [] {
             // Only the cell of soldier 6 can be reached, so 9 is passed over although he is
             // nearer. The goal is (24, 24), one step short of the wounded man.
             g_fake.allReachable = false;
             g_fake.reachable = {Cell{25, 24, 0}};
         },
         6, Cell{24, 24, 0}, 3},
        {"one step away: his own cell",
         [] {
             PlaceSoldier(9, kSide, 1, 21, 20);
             // Placing him again set his damage to 0, so the wound has to be given anew.
             g_MsnChar[9].damage = 50;
         },
         9, Cell{20, 20, 0}, 3},
        {"nobody to treat: wander",
         [] {
             // Bandaging 6 and killing 9 removes both candidates; the treated man and the scratch
             // remain and must not be taken as a last resort.
             g_MsnChar[6].bandaged = 1;
             g_MsnChar[9].damage = 100;
         },
         -1, Cell{0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        PlaceSoldier(6, kSide, 1, 25, 24);   // wounded, 6 away
        g_MsnChar[6].damage = 30;
        PlaceSoldier(7, kSide, 1, 21, 21);   // treated
        g_MsnChar[7].damage = 30;
        g_MsnChar[7].bandaged = 1;
        PlaceSoldier(8, kSide, 1, 22, 21);   // a scratch
        g_MsnChar[8].damage = 4;
        PlaceSoldier(9, kSide, 1, 23, 20);   // wounded, 3 away
        g_MsnChar[9].damage = 50;
        g_fake.allReachable = true;
        c.setup();
        // The member list is built after the case's setup, once the comrades are in their final
        // places and state.
        AIBuildSideMembers(kSide);
        AIState_Pursue(Event(40, kAIPursue, kSide, kS), 4);
        const MsnChar& s = g_MsnChar[kS];
        EXPECT_EQ(s.aiTarget, c.partner);
        if (c.partner >= 0) {
            EXPECT_EQ(PostedBy(kS), (std::vector<Posted>{{11, 40, 0}}));
            const AIEvent move = Queued(kS, 11);
            EXPECT_EQ((Cell{move.params[1], move.params[2], move.params[3]}), c.cell);
            EXPECT_EQ((Cell{s.aiGoal[0], s.aiGoal[1], s.aiGoal[2]}), c.cell);
            EXPECT_EQ(s.moveMode, 2);
        } else {
            EXPECT_EQ(PostedBy(kS), (std::vector<Posted>{{25, 40, 0}}));
        }
        EXPECT_EQ(g_fake.pathTargets.size(), c.searches);
        TearDown();
    }
}

}  // namespace
}  // namespace aitest
