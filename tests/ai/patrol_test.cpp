// Patrol step and follow on a flat field: where the patroller goes from
// where he stands, and which leader the follower takes with whose points.
#include <string>

#include "ai/roles.h"
#include "ai_field.h"
#include "ai_fixture.h"
#include "map/cells.h"
#include "map/characters.h"
#include "records/team.h"
#include "rules/stats.h"

namespace aitest {
namespace {

constexpr int16_t kSide = 4;
constexpr int16_t kS = 6;
constexpr uint32_t kP = 10;

class AIPatrol : public AITest {
protected:
    void SetUp() override {
        AITest::SetUp();
        ComputerSide(kSide);
        OpenField(0, 0, 59, 59);
    }
    // A patroller whose home is (20, 20) facing f, standing at (x, y).
    static void Patroller(int16_t f, int16_t x, int16_t y) {
        PlaceSoldier(kS, kSide, 1, 20, 20);
        MsnChar* c = MsnCharAt(kS);
        c->facing = f;
        AIResetSoldierGoal(kS);
        Move(kS, x, y);
        AIClearEvents(kS);
    }
    static void Move(int16_t n, int16_t x, int16_t y) {
        MsnChar* c = MsnCharAt(n);
        PlaceCharacterAtCell(n, x, y, 0);
        c->cell[0] = x;
        c->cell[1] = y;
    }
    // What one patrol step posts: "goal x,y" with the move at p + 1, or
    // "done" at p.
    static std::string Step() {
        AIClearEvents(kS);
        AIState_PatrolStep(Event(kP, 13, kSide, kS));
        const MsnChar& c = g_MsnChar[kS];
        if (c.aiEventCount != 1) return "queue of " + std::to_string(c.aiEventCount);
        const AIEvent& e = c.aiEvents[0];
        if (e.state == kAIDone && e.priority == kP) return "done";
        if (e.state != kAIMoveToGoal || e.priority != kP + 1 || e.side != kSide) return "state " + std::to_string(e.state) + " at " + std::to_string(e.priority) + " side " + std::to_string(e.side);
        if (e.params[1] != c.aiGoal[0] || e.params[2] != c.aiGoal[1] || e.params[3] != c.aiGoal[2]) return "goal differs";
        return "goal " + std::to_string(e.params[1]) + "," + std::to_string(e.params[2]);
    }
};

TEST_F(AIPatrol, ThePatrolLineLiesAcrossTheHomeFacing) {
    struct Case {
        int16_t facing, x, y;
        const char* want;
    };
    const Case cases[] = {
        // From the home cell (direction 0 to it).
        {0, 20, 20, "goal 25,15"}, {1, 20, 20, "goal 15,20"}, {2, 20, 20, "goal 15,15"}, {3, 20, 20, "goal 20,25"},
        {4, 20, 20, "goal 25,15"}, {5, 20, 20, "goal 15,20"}, {6, 20, 20, "goal 25,25"}, {7, 20, 20, "goal 20,15"},
        // From one end he paces to the other.
        {1, 15, 20, "goal 25,20"}, {5, 15, 20, "goal 25,20"}, {5, 25, 20, "goal 15,20"}, {7, 20, 15, "goal 20,25"},
        {7, 20, 25, "goal 20,15"}, {0, 25, 15, "goal 15,25"}, {4, 25, 15, "goal 15,25"},
        // Where the side table sends him back to the end he stands on, he
        // is done for the turn.
        {1, 25, 20, "done"}, {3, 20, 25, "done"}, {3, 20, 15, "done"},
        // Facing 2 or 6: always the same side, so at its end he is done.
        {2, 15, 15, "done"}, {2, 25, 25, "goal 15,15"}, {2, 20, 30, "goal 15,15"},
        {6, 25, 25, "done"}, {6, 15, 15, "goal 25,25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.facing) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        Patroller(c.facing, c.x, c.y);
        EXPECT_EQ(Step(), c.want);
    }
}

TEST_F(AIPatrol, ABlockedStepShortensTheWalk) {
    // Facing 1: the walk runs west from home; a blocked cell two along
    // stops it after one step.
    BlockCell(18, 20);
    RebuildFieldGrids();
    Patroller(1, 20, 20);
    EXPECT_EQ(Step(), "goal 19,20");
    // The first step blocked: on his home cell he is done for the turn;
    // elsewhere he goes back home.
    BlockCell(19, 20);
    RebuildFieldGrids();
    Patroller(1, 20, 20);
    EXPECT_EQ(Step(), "done");
    Patroller(1, 24, 24);
    EXPECT_EQ(Step(), "goal 20,20");
}

TEST_F(AIPatrol, TheWalkStopsAtTheEdgeAndBadRecordsEndTheTurn) {
    // Home beside the field's west edge, facing 1: the walk west runs out.
    PlaceSoldier(kS, kSide, 1, 2, 20);
    MsnCharAt(kS)->facing = 1;
    AIResetSoldierGoal(kS);
    EXPECT_EQ(Step(), "goal 0,20");
    // A home cell or facing from a damaged record: done, nothing indexed.
    for (int32_t bad : {-1, 8, 1000}) {
        SCOPED_TRACE(bad);
        Patroller(1, 22, 20);
        MsnCharAt(kS)->aiHomeFacing = bad;
        EXPECT_EQ(Step(), "done");
    }
    for (int32_t bad : {-1, 130, 1000}) {
        SCOPED_TRACE(bad);
        Patroller(1, 22, 20);
        MsnCharAt(kS)->aiHome[0] = bad;
        EXPECT_EQ(Step(), "done");
    }
    // A dead patroller does nothing.
    Patroller(1, 20, 20);
    MsnCharAt(kS)->damage = 100;
    EXPECT_EQ(Step(), "queue of 0");
}

// ---- Follow --------------------------------------------------------------------------------

class AIFollow : public AIPatrol {
protected:
    // The follower at (20, 20) with 45 points per turn, 20 of them used.
    void SetUp() override {
        AIPatrol::SetUp();
        PlaceSoldier(kS, kSide, 0, 20, 20);
        MsnChar* c = MsnCharAt(kS);
        c->baseAP = 45;
        c->ap = 25;
        c->moveMode = 1;
        AIResetSoldierGoal(kS);
    }
    static void Leader(int16_t n, int16_t role, int16_t x, int16_t y, int16_t perTurn) {
        PlaceSoldier(n, kSide, role, x, y);
        MsnCharAt(n)->baseAP = perTurn;
        SetCellOccupied(x, y, 0, 1);
    }
    static std::string Follow() {
        AIClearEvents(kS);
        AIBuildSideMembers(kSide);
        AIState_Follow(Event(kP, 29, kSide, kS));
        const MsnChar& c = g_MsnChar[kS];
        if (c.aiEventCount != 1) return "queue of " + std::to_string(c.aiEventCount);
        const AIEvent& e = c.aiEvents[0];
        if (e.state == kAIWander && e.priority == kP) return c.aiTarget == -1 ? "wander" : "wander with a partner";
        if (e.state != kAIMoveToGoal || e.priority != kP) return "state " + std::to_string(e.state);
        const MsnChar& l = g_MsnChar[c.aiTarget];
        if (e.params[1] != l.cell[0] || e.params[2] != l.cell[1] || c.aiGoal[0] != l.cell[0] ||
            c.aiGoal[1] != l.cell[1] || c.moveMode != 2)
            return "not sent to the leader";
        return "leader " + std::to_string(c.aiTarget);
    }
};

TEST_F(AIFollow, TheLastEligibleLeaderInTheListIsFollowed) {
    struct Case {
        const char* what;
        int16_t roleA, ax;   // soldier 2, (ax, 20)
        int16_t roleB, bx;   // soldier 9, (bx, 20)
        const char* want;
    };
    const Case cases[] = {
        {"two eligible: the later one", 5, 25, 7, 30, "leader 9"},
        {"the later one 26 cells away", 5, 25, 7, 46, "leader 2"},
        {"exactly 25 cells away is near enough", 5, 25, 5, 45, "leader 9"},
        {"only roles 5 and 7 lead", 1, 25, 3, 30, "wander"},
        {"nobody near enough", 5, 46, 7, 50, "wander"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_MsnChar[kS].aiTarget = -1;
        for (int16_t n : {int16_t(2), int16_t(9)}) {
            const MsnChar& m = g_MsnChar[n];
            if (IsPlacementSlotUsed(n)) SetCellOccupied(m.cell[0], m.cell[1], 0, 0);
            RemoveCharacterFromMap(n);
        }
        Leader(2, c.roleA, c.ax, 20, 50);
        Leader(9, c.roleB, c.bx, 20, 50);
        EXPECT_EQ(Follow(), c.want);
    }
}

TEST_F(AIFollow, TheFollowerBorrowsHisLeadersPointsAndGetsHisOwnBack) {
    Leader(9, 5, 26, 20, 63);
    EXPECT_EQ(Follow(), "leader 9");
    EXPECT_EQ(g_MsnChar[kS].baseAP, 63);
    EXPECT_EQ(g_MsnChar[kS].ap, 43);
    // He moves 10 points' worth; the leader falls.
    g_MsnChar[kS].ap = 33;
    g_MsnChar[9].damage = 100;
    const int16_t own = GetSoldierSkillBand(kS);
    EXPECT_EQ(Follow(), "wander");
    EXPECT_EQ(g_MsnChar[kS].aiTarget, -1);
    EXPECT_EQ(g_MsnChar[kS].baseAP, own);
    EXPECT_EQ(g_MsnChar[kS].ap, own - 30 < 0 ? 0 : own - 30);
    // More used than the new per-turn points: none left, never negative.
    g_MsnChar[kS].baseAP = 90;
    g_MsnChar[kS].ap = 5;
    EXPECT_EQ(Follow(), "wander");
    EXPECT_EQ(g_MsnChar[kS].ap, 0);
}

TEST_F(AIFollow, AnUnreachableLeaderIsReplaced) {
    // Leader 9 walled in; leader 2 in the open.
    Leader(9, 7, 30, 20, 50);
    for (int16_t dy = -1; dy <= 1; ++dy)
        for (int16_t dx = -1; dx <= 1; ++dx)
            if (dx || dy) BlockCell(int16_t(30 + dx), int16_t(20 + dy));
    RebuildFieldGrids();
    g_MsnChar[kS].aiTarget = 9;
    EXPECT_EQ(Follow(), "wander");
    Leader(2, 5, 24, 24, 50);
    g_MsnChar[kS].aiTarget = 9;
    EXPECT_EQ(Follow(), "leader 2");
    // A reachable partner stays the leader, even when a later member
    // would also do.
    Leader(11, 5, 22, 18, 50);
    EXPECT_EQ(Follow(), "leader 2");
    // A partner index from a damaged record is looked past.
    g_MsnChar[kS].aiTarget = 400;
    EXPECT_EQ(Follow(), "leader 11");
}

}  // namespace
}  // namespace aitest
