// State 15: which visible enemy the soldier attacks from where he stands.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "combat/hit_table.h"
#include "map/cells.h"
#include "map/vehicles.h"
#include "records/items.h"
#include "rules/equipment.h"
#include "search_fixture.h"

namespace aitest {
namespace {

// Runs the state handler once against faked ratings and traces, then reads back the event it
// posted. Ratings are filed by shooter and enemy, hit lists by the cell aimed at, so a test can
// set the odds of a shot and what stands in its way separately.
class ChooseTarget : public SearchTest {
protected:
    // Handles state 15 at priority 40 and gives the target posted (-1 none).
    int32_t Choose() {
        AIState_ChooseTarget(Event(40, kAIChooseTarget, kSide, kS));
        if (g_MsnChar[kS].aiEventCount == 0) return -1;
        EXPECT_EQ(g_MsnChar[kS].aiEventCount, 1);
        const AIEvent e = g_MsnChar[kS].aiEvents[0];
        EXPECT_EQ(e.state, 16);
        EXPECT_EQ(e.priority, 41u);
        // A target number that names no soldier skips the cell checks but is still returned, so
        // the caller's comparison shows it.
        const MsnChar* t = MsnCharAt(e.params[0]);
        if (t) {
            EXPECT_EQ(e.params[1], t->cell[0]);
            EXPECT_EQ(e.params[2], t->cell[1]);
            EXPECT_EQ(e.params[3], t->cell[2]);
        }
        return e.params[0];
    }
    void Armed() { g_MsnChar[kS].heldItem = GiveItem(kS, kCatFirearms, 0); }
    // A rating and a trace that hits the enemy alone.
    void Clean(int16_t enemy, int16_t rating) {
        // The enemy must already be placed, because his hit list is filed under the cell he stands
        // on. A case that needs other hits overwrites that list after this call.
        g_fake.ratings[{kS, enemy}] = rating;
        g_fake.traceHits[CellOf(enemy)] = {SoldierHit(enemy)};
    }
};

TEST_F(ChooseTarget, CasesOfTheFireDecision) {
    struct Case {
        const char* what;
        std::function<void()> setup;
        int32_t target;
        int traces;
    };
    // Each setup runs on a freshly reset fixture with a firearm already in hand. The last number
    // is how many traces the decision may cost, which shows whether an enemy was dropped before or
    // after tracing.
    const Case cases[] = {
        {"no visible enemy: nothing posted, nothing rated", [] {}, -1, 0},
        {"rating 34 is never traced, 35 is",
         [&] {
             SeenEnemy(10, 25, 20);
             SeenEnemy(11, 26, 20);
             Clean(10, 34);
             Clean(11, 35);
         },
         11, 1},
        {"a trace that would hit a soldier allied to the shooter rejects that enemy",
         [&] {
             // Enemy 10 has much the better rating, so choosing 11 can only come from the friend
             // in the hit list. Both are traced, since the friend is found only by tracing.
             SeenEnemy(10, 25, 20);
             SeenEnemy(11, 20, 25);
             PlaceSoldier(12, kSide, 1, 23, 20);
             Clean(10, 90);
             Clean(11, 40);
             g_fake.traceHits[CellOf(10)] = {SoldierHit(12), SoldierHit(10)};
         },
         11, 2},
        {"equal scores: the later enemy of the list",
         [&] {
             SeenEnemy(10, 25, 20);
             SeenEnemy(11, 20, 25);
             Clean(10, 60);
             Clean(11, 60);
         },
         11, 2},
        {"a better score earlier in the list keeps its place",
         [&] {
             SeenEnemy(10, 25, 20);
             SeenEnemy(11, 20, 25);
             Clean(10, 99);
             Clean(11, 60);
             // The influence keeps the scores apart. With none, 99 x 1 / 100 and 60 x 1 / 100 both
             // cut to 0, and the rule for equal scores would pick the later enemy, 11.
             AIBuildInfluenceMap();
         },
         10, 2},
        {"the trace must name the enemy himself",
         [&] {
             // Enemy 11 is hit but has no rating of his own, so he is neither traced nor taken in
             // place of 10.
             SeenEnemy(10, 25, 20);
             SeenEnemy(11, 20, 28);
             Clean(10, 80);
             g_fake.traceHits[CellOf(10)] = {SoldierHit(11)};
         },
         -1, 1},
        {"every enemy the shot hits counts: two in line beat a clean shot",
         [&] {
             // The number of enemies hit multiplies the rating before the division. With no
             // influence, enemy 10 scores 60 x 2 / 100 = 1, while enemy 12 scores 90 x 1 / 100,
             // which cuts to 0.
             SeenEnemy(10, 25, 20);
             SeenEnemy(11, 26, 20);
             SeenEnemy(12, 20, 28);
             Clean(10, 60);
             g_fake.traceHits[CellOf(10)] = {SoldierHit(10), SoldierHit(11)};
             Clean(12, 90);
         },
         10, 2},
        {"influence of the enemy's cell adds to the score",
         [&] {
             // Enemies 11 and 12 stand side by side, which raises the influence on 11's cell above
             // that of the lone enemy 10. Enemy 12 has no rating, so only two traces are expected.
             // The map is built last because it depends on where the enemies stand.
             SeenEnemy(10, 40, 20);
             SeenEnemy(11, 60, 60);
             SeenEnemy(12, 61, 60);
             Clean(10, 60);   // 60 x (1 + 5) / 100 = 3
             Clean(11, 40);   // 40 x (1 + 9) / 100 = 4
             AIBuildInfluenceMap();
         },
         11, 2},
        {"a captured enemy is never chosen, not even rated",
         [&] {
             SeenEnemy(10, 25, 20);
             g_MsnChar[10].captured = 1;
             Clean(10, 99);
         },
         -1, 0},
        {"list entries that name no soldier are skipped",
         [&] {
             // The bad entries go in ahead of the real enemy, so the search has to pass over them
             // and carry on, not stop at the first one.
             g_AIVisibleEnemies[g_AIVisibleEnemyCount++] = 55;
             g_AIVisibleEnemies[g_AIVisibleEnemyCount++] = -1;
             SeenEnemy(10, 25, 20);
             Clean(10, 50);
         },
         10, 1},
        {"an enemy off the map is skipped",
         [&] {
             SeenEnemy(10, 25, 20);
             g_MsnChar[10].cell[0] = 300;
             Clean(10, 50);
         },
         -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture is reset by hand for each row, on top of the framework's own calls around
        // the test. Without that, enemies and recorded traces of one row would leak into the next.
        SetUp();
        Armed();
        c.setup();
        // The statistic is compared as a difference, while the fake's own list is compared by its
        // full size; the two must agree.
        const int64_t traces = g_AIStats.traces;
        EXPECT_EQ(Choose(), c.target);
        EXPECT_EQ(g_AIStats.traces - traces, c.traces);
        EXPECT_EQ(int64_t(g_fake.traceTargets.size()), c.traces);
        TearDown();
    }
}

TEST_F(ChooseTarget, UnarmedSoldierFightsTheHighestRankNextToHim) {
    struct Case {
        const char* what;
        int16_t rankA, rankB;
        int16_t levelB;
        int32_t target;
    };
    const Case cases[] = {
        {"ranks 3 and 5: the rank-5 one", 3, 5, 0, 11},
        {"ranks 5 and 3: still the rank-5 one", 5, 3, 0, 10},
        {"equal ranks: the later one", 4, 4, 0, 11},
        {"one level up is next to him too", 3, 5, 1, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        SeenEnemy(10, 21, 20);
        // With levelB 1 this enemy stands at (20, 20) one level up; with 0 he stands at (20, 21)
        // on the ground.
        SeenEnemy(11, 20, int16_t(c.levelB ? 20 : 21), c.levelB);
        SeenEnemy(12, 25, 25);   // too far for a fist
        g_MsnChar[10].rank = c.rankA;
        g_MsnChar[11].rank = c.rankB;
        // The highest rank goes to the soldier out of reach, so he would win if distance were
        // ignored.
        g_MsnChar[12].rank = 9;
        EXPECT_EQ(Choose(), c.target);
        EXPECT_TRUE(g_fake.ratingCalls.empty());
        EXPECT_TRUE(g_fake.traceTargets.empty());
        TearDown();
    }
}

TEST_F(ChooseTarget, MeleeWeaponInHandHasNoTraceAndChoosesNobody) {
    g_MsnChar[kS].heldItem = GiveItem(kS, kCatMelee, 0);
    SeenEnemy(10, 21, 20);
    // The rating is far above the 35 needed for a trace, so a low estimate cannot be why nobody is
    // chosen.
    g_fake.ratings[{kS, 10}] = 99;   // what the estimate says next to him
    EXPECT_EQ(Choose(), -1);
    EXPECT_TRUE(g_fake.traceTargets.empty());
}

TEST_F(ChooseTarget, VehicleGunnerHoldsFireWithAFriendNearTheTarget) {
    struct Case {
        const char* what;
        std::vector<int16_t> crew;   // of the vehicle beside the target
        bool friendOnFoot;           // a friend on a cell beside it
        int32_t target;
    };
    // Soldiers 12 (German) and 13 (American, a friend of the gunner).
    const Case cases[] = {
        {"a crew of one enemy: fire", {12}, false, 10},
        {"a crew of one friend: hold (no member 1 to look at)", {13}, false, -1},
        {"crew member 1 decides for a crew of two", {13, 12}, false, 10},
        {"crew member 1 a friend", {12, 13}, false, -1},
        {"a vehicle with no crew is nobody; the friend beside it counts", {}, true, -1},
        {"a vehicle with no crew and nobody beside it", {}, false, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Vehicle& gun = g_Vehicles[0];
        gun.inUse = 0;
        gun.cells[kVehicleCentre].cell = PackCellIndex(20, 20, 0);
        gun.cells[kVehicleCentre].sprite = 0;
        gun.facing = 3;
        // The shooter must really be in the vehicle for the gunner's rules to apply, so a negative
        // result ends the test here.
        ASSERT_GE(AddCharacterToVehicle(kS, 0), 0);
        Vehicle& near = g_Vehicles[1];
        near.inUse = 0;
        near.cells[kVehicleCentre].cell = PackCellIndex(42, 20, 0);
        near.crewCount = int16_t(c.crew.size());
        // The crew list is filled directly and the soldiers are placed far off at (60, 60) and
        // (60, 62), so only the list ties them to this vehicle. Members count from 0: in {13, 12}
        // member 1 is the enemy 12, and the gunner fires although friend 13 is aboard.
        for (size_t i = 0; i < c.crew.size(); ++i) near.crew[i] = c.crew[i];
        PlaceSoldier(12, kEnemySide, 1, 60, 60);
        PlaceSoldier(13, kSide, 1, 60, 62);
        // Placing soldier 13 again moves him from his distant cell to the one beside the vehicle.
        if (c.friendOnFoot) PlaceSoldier(13, kSide, 1, 43, 20);
        SeenEnemy(10, 40, 20);
        Clean(10, 90);
        EXPECT_EQ(Choose(), c.target);
        // Holding fire is decided before any trace, so a held shot leaves the list empty.
        EXPECT_EQ(g_fake.traceTargets.size(), c.target >= 0 ? 1u : 0u);
        TearDown();
    }
}

}  // namespace
}  // namespace aitest
