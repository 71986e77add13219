// The searches on a map whose playable area is framed by scenery: the
// rectangle starts at 45, 35 (as the sample maps do), so a soldier at 60, 50
// stands well inside it and every search must act for him, while nothing is
// ever searched outside the rectangle.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "combat/hit_table.h"
#include "combat/sight.h"
#include "map/cells.h"
#include "random_script.h"
#include "rules/equipment.h"
#include "search_fixture.h"
#include "test_support.h"

namespace aitest {
namespace {

// The upper bounds are exclusive: columns 45..84 and rows 35..64 are playable.
constexpr MapBounds kFramed{45, 85, 35, 65};

// Three points per cell along x and y; this is the middle one. Cell (59, 49) gives (178, 148),
// while z is passed on unchanged.
Cell OffsetHead(int32_t x, int32_t y, int32_t z) { return Cell{x * 3 + 1, y * 3 + 1, z}; }

bool InFrame(int32_t x, int32_t y) {
    return x >= kFramed.x_min && x < kFramed.x_max && y >= kFramed.y_min && y < kFramed.y_max;
}

class OffsetArea : public SearchTest {
protected:
    void SetUp() override {
        SearchTest::SetUp();
        g_MapBounds = kFramed;
        PlaceSoldier(kS, kSide, 5, 60, 50, 0);
    }
    void TearDown() override {
        // The bounds are global, so the default is put back before tests of other fixtures run.
        g_MapBounds = MapBounds{};
        SearchTest::TearDown();
    }
    // EXPECT does not stop the test, so an empty queue yields a default event instead of a stale
    // entry, and the remaining cases still run.
    static AIEvent First() {
        EXPECT_GE(g_MsnChar[kS].aiEventCount, 1);
        return g_MsnChar[kS].aiEventCount > 0 ? g_MsnChar[kS].aiEvents[0] : AIEvent{};
    }
};

TEST_F(OffsetArea, EverySearchActsForASoldierInsideTheFrame) {
    struct Case {
        const char* what;
        std::function<void()> run;
        int32_t state;   // the first state posted
        Cell cell;       // its parameters 1..3, or the partner in parameter 0 as (p, -1, -1)
    };
    const Case cases[] = {
        {"fire decision: the seen enemy is attacked",
         [] {
             g_MsnChar[kS].heldItem = GiveItem(kS, kCatFirearms, 0);
             SeenEnemy(10, 65, 50);
             g_fake.ratings[{kS, 10}] = 60;
             g_fake.traceHits[CellOf(10)] = {SoldierHit(10)};
             AIState_ChooseTarget(Event(40, kAIChooseTarget, kSide, kS));
         },
         16, Cell{65, 50, 0}},
        {"grenade search: two enemies together draw a throw",
         [] {
             FlatGround(0);
             // A failed ASSERT leaves only this lambda; the checks in the loop below still run.
             ASSERT_GE(GiveItem(kS, kCatExplosives, 0), 0);
             SeenEnemy(10, 65, 50);
             SeenEnemy(11, 66, 52);
             // The search is called directly and not through a turn, so the influence map has to
             // be built here, after both sightings are in.
             AIBuildInfluenceMap();
             AIState_GrenadeSearch(Event(30, kAIGrenadeSearch, kSide, kS));
         },
         32, Cell{66, 52, 0}},
        {"cover: the hidden cell of ring 1",
         [] {
             SeenEnemy(10, 70, 50);
             g_fake.seenAll = true;
             // Everything is seen except this one point, so (59, 49), diagonally next to the
             // soldier at (60, 50), is the only cell that can offer cover.
             g_fake.hiddenPoints = {OffsetHead(59, 49, 2)};
             g_fake.allReachable = true;
             AIState_TakeCover(Event(40, kAITakeCover, kSide, kS), 5);
         },
         11, Cell{59, 49, 0}},
        {"wander: the first candidate of direction 3",
         [] {
             g_fake.allReachable = true;
             // The scripted draws take the chance out of the walk, so that one exact cell can be
             // expected.
             testsupport::ScriptRandom({3, 2});
             AIState_CommonWander(Event(20, kAIWander, kSide, kS));
         },
         11, Cell{65, 49, 0}},
        {"enemy choice: the nearest reachable enemy",
         [] {
             PlaceSoldier(10, kEnemySide, 1, 67, 50);
             g_fake.allReachable = true;
             AIState_ChooseEnemy(Event(40, kAIChooseEnemy, kSide, kS), 5);
         },
         19, Cell{10, -1, -1}},
        {"firing position: the first rated cell of the path",
         [] {
             PlaceSoldier(10, kEnemySide, 1, 66, 50);
             g_fake.allReachable = true;
             // Only this cell, halfway between the soldier at x 60 and the enemy at x 66, is given
             // a rating, so the move must end there and not beside the enemy.
             g_fake.ratingAt[Cell{63, 50, 0}] = 35;
             AIEvent e = Event(40, kAIPursue, kSide, kS);
             e.params[0] = 10;
             AIState_Pursue(e, 5);
         },
         11, Cell{63, 50, 0}},
        {"wounded comrade: the medic goes to the cell before him",
         [] {
             PlaceSoldier(9, kSide, 1, 63, 50);
             g_MsnChar[9].damage = 50;
             // The member list is built again because the comrade was placed after the set-up.
             AIBuildSideMembers(kSide);
             g_fake.allReachable = true;
             AIState_Pursue(Event(40, kAIPursue, kSide, kS), 4);
         },
         11, Cell{62, 50, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture's hooks are called by hand for each case, on top of the framework's own
        // calls around the test body, so both must bear being run twice in a row.
        SetUp();
        c.run();
        const AIEvent e = First();
        EXPECT_EQ(e.state, c.state);
        // A negative second element marks a case that expects a partner number; no real cell can
        // match it, since the frame's rows start at 35.
        if (std::get<1>(c.cell) < 0) EXPECT_EQ(e.params[0], std::get<0>(c.cell));
        else EXPECT_EQ((Cell{e.params[1], e.params[2], e.params[3]}), c.cell);
        TearDown();
    }
}

TEST_F(OffsetArea, SoldiersOutsideTheFrameAreNeitherAttackedNorChosen) {
    g_MsnChar[kS].heldItem = GiveItem(kS, kCatFirearms, 0);
    SeenEnemy(10, 44, 50);   // one cell left of the frame
    // Rating, line of fire and reachability all favour an attack, which leaves the enemy's place
    // outside the frame as the reason for none.
    g_fake.ratings[{kS, 10}] = 90;
    g_fake.traceHits[CellOf(10)] = {SoldierHit(10)};
    g_fake.allReachable = true;
    AIState_ChooseTarget(Event(40, kAIChooseTarget, kSide, kS));
    EXPECT_EQ(g_MsnChar[kS].aiEventCount, 0);
    EXPECT_EQ(AINearestReachableEnemy(kS), -1);
    SightMatrix[kS][10] = 3;
    EXPECT_EQ(AIFarthestSeenEnemy(kS), -1);
    // He must be ruled out before any path is searched, not merely rejected afterwards.
    EXPECT_TRUE(g_fake.pathTargets.empty());
}

// At the frame's corner the scans run into the frame's edges, never to the
// edges of the cell array.
TEST_F(OffsetArea, ScansAtTheCornerStayInsideTheFrame) {
    const int16_t x0 = int16_t(kFramed.x_min), y0 = int16_t(kFramed.y_min);
    {
        SCOPED_TRACE("grenade search: every test throw aims inside");
        FlatGround(0);
        PlaceSoldier(kS, kSide, 5, x0, y0, 0);
        ASSERT_GE(GiveItem(kS, kCatExplosives, 0), 0);
        SeenEnemy(10, x0 + 3, y0 + 2);
        SeenEnemy(11, x0 + 4, y0 + 3);
        // Two enemies stand outside, at (43, 37) and (44, 34). Together with the two inside they
        // tempt the search to aim across the edge.
        SeenEnemy(12, x0 - 2, y0 + 2);
        SeenEnemy(13, x0 - 1, y0 - 1);
        AIBuildInfluenceMap();
        // No throw lands: the whole square is scanned.
        for (int32_t y = y0 - 25; y <= y0 + 25; ++y)
            for (int32_t x = x0 - 25; x <= x0 + 25; ++x)
                g_fake.throwEnds[Cell{x, y, 0}] = TileHit(int16_t(x), int16_t(y), 0, kHitMaxRange);
        AIState_GrenadeSearch(Event(30, kAIGrenadeSearch, kSide, kS));
        EXPECT_EQ(g_MsnChar[kS].aiEventCount, 0);
        // Without this the loop below would pass even if no throw had been tested.
        ASSERT_FALSE(g_fake.throwTargets.empty());
        for (const Cell& t : g_fake.throwTargets) EXPECT_TRUE(InFrame(std::get<0>(t), std::get<1>(t)));
        // Ends the set-up made by the framework. The next block pairs its own SetUp and TearDown,
        // and the last leaves its TearDown to the framework, so the calls balance.
        TearDown();
    }
    {
        SCOPED_TRACE("wander: every candidate searched lies inside");
        SetUp();
        PlaceSoldier(kS, kSide, 5, x0, y0, 0);
        testsupport::ScriptRandom({0, 2});
        AIState_CommonWander(Event(20, kAIWander, kSide, kS));
        // Nothing is marked reachable in this block, so no move is posted and the recorded path
        // targets are candidates that were turned down.
        EXPECT_EQ(g_MsnChar[kS].aiEventCount, 0);
        ASSERT_FALSE(g_fake.pathTargets.empty());
        for (const Cell& t : g_fake.pathTargets) EXPECT_TRUE(InFrame(std::get<0>(t), std::get<1>(t)));
        TearDown();
    }
    {
        SCOPED_TRACE("cover: only the cells of the rings inside are looked at");
        SetUp();
        PlaceSoldier(kS, kSide, 5, x0, y0, 0);
        SeenEnemy(10, 70, 50);
        g_fake.seenAll = true;
        int32_t x, y, l, p;
        EXPECT_EQ(AIFindCover(kS, &x, &y, &l, &p), 0);
        // As at the array's own corner: 4 + 3 + 5 + 7 cells, three heights each.
        EXPECT_EQ(g_fake.sightPoints.size(), size_t((4 + 3 + 5 + 7) * 3));
        for (const Cell& pt : g_fake.sightPoints)
            EXPECT_TRUE(InFrame((std::get<0>(pt) - 1) / 3, (std::get<1>(pt) - 1) / 3));
    }
}

}  // namespace
}  // namespace aitest
