// The role machines' own states: a table over state and role, the eight
// plans of the turn as they are posted and as they run, and the answers
// that need a soldier's record set up just so.
#include <algorithm>
#include <string>
#include <vector>

#include "ai/searches.h"
#include "ai/roles.h"
#include "ai_fixture.h"
#include "map/characters.h"
#include "records/action_code.h"
#include "records/team.h"
#include "rules/mission_slots.h"

namespace aitest {
namespace {

constexpr int16_t kSide = 4;
constexpr int16_t kS = 6;
constexpr uint32_t kP = 10;

// The queue in storage order (posting order while nothing was taken) as
// "state:priority", with parameter 4 as "/v" where it is not 0.
std::string Queue(int16_t soldier) {
    std::string out;
    const MsnChar& c = g_MsnChar[soldier];
    for (int32_t i = 0; i < c.aiEventCount; ++i) {
        const AIEvent& e = c.aiEvents[i];
        if (!out.empty()) out += ' ';
        out += std::to_string(e.state) + ":" + std::to_string(e.priority);
        if (e.params[4] != 0) out += "/" + std::to_string(e.params[4]);
    }
    return out;
}

// The states in the order the machine takes them.
std::string RunOrder(int16_t soldier) {
    std::string out;
    AIEvent e{};
    while (TakeCharacterEvent(&e, soldier, 1) == 0) out += (out.empty() ? "" : " ") + std::to_string(e.state);
    return out;
}

class AIRoles : public AITest {
protected:
    void SetUp() override {
        AITest::SetUp();
        ComputerSide(kSide);
        Soldier(5);
        AIBuildSideMembers(kSide);
    }
    // Alive, armed, at his home and goal with home facing and posture, no
    // partner, the machine-gun counters 0.
    static void Soldier(int16_t role) {
        PlaceSoldier(kS, kSide, role, 20, 20);
        MsnChar* c = MsnCharAt(kS);
        c->heldItem = 0;
        AIResetSoldierGoal(kS);
        c->aiTurns = c->aiValue = 0;
    }
    // One pass of the role machine on a single queued entry.
    static void Handle(int16_t role, int32_t state) {
        MsnCharAt(kS)->aiType = role;
        AIClearEvents(kS);
        TeamAt(kSide)->action = 0;
        PostCharacterEvent(Event(kP, state, kSide, kS));
        AIRoleStep(kS, kSide, role);
    }
};

// "-" the role drops the state; "S" a search of its own (told elsewhere);
// otherwise the queue the entry leaves, "@move" for a move order.
TEST_F(AIRoles, EveryRoleAnswersEveryStateOfItsOwn) {
    struct Row {
        int32_t state;
        const char* roles[8];
    };
    const Row rows[] = {
        {0, {"29:10 15:11 28:12", "15:10 28:11 11:12 15:13 28:14 18:2", "20:10 28:11", "15:10 28:11 26:11",
             "19:10 28:11", "15:10 31:11 28:12 11:13 15:14 31:15 28:16", "15:10 28:11 18:2",
             "15:10 28:11 11:12 15:13 28:14"}},
        {1, {"0:10", "0:10", "0:10", "0:10", "0:10", "0:10", "0:10", "0:10"}},
        {2, {"20:10", "15:10", "20:10", "15:10", "18:10 20:11", "15:10", "18:10 20:11", "15:10"}},
        {6, {"9:10 15:11", "9:10 15:11", "9:10 20:11", "9:10 15:11", "9:10", "9:10 15:11", "9:10 15:11",
             "9:10 15:11"}},
        {7, {"-", "-", "-", "-", "-", "-", "-", "-"}},
        {8, {"-", "-", "-", "-", "-", "-", "-", "-"}},
        {10, {"-", "-", "-", "-", "-", "-", "-", "-"}},
        // At his goal: the role's next step.
        {11, {"", "13:10", "", "22:10", "25:10", "22:10", "", "22:10"}},
        // The patroller on his home cell with no ground to step on is done.
        {13, {"-", "18:10", "-", "-", "", "-", "-", "-"}},
        {14, {"11:10 15:11", "11:10 15:11", "20:10", "26:10", "11:10", "11:10 15:11", "15:10", "22:10 15:11"}},
        {18, {"", "", "", "", "", "", "", ""}},
        {19, {"-", "-", "-", "S", "S", "S", "-", "S"}},
        {20, {"S", "-", "S", "-", "S", "S", "S", "S"}},
        {21, {"29:10", "-", "-", "-", "", "22:10", "-", "22:10"}},
        {22, {"-", "-", "-", "S", "-", "S", "-", "S"}},
        {23, {"-", "-", "-", "-", "", "-", "-", "-"}},
        // No leader to follow: he wanders.
        {29, {"25:10", "-", "-", "-", "-", "-", "-", "-"}},
        {30, {"1:10", "1:10", "1:10", "1:10", "1:10", "1:10", "1:10", "1:10"}},
    };
    for (const Row& row : rows) {
        for (int16_t role = 0; role < 8; ++role) {
            SCOPED_TRACE("state " + std::to_string(row.state) + " role " + std::to_string(role));
            const std::string want = row.roles[role];
            const AIStateHandler h = AIHandlerFor(role, row.state);
            if (want == "-") {
                EXPECT_EQ(h, nullptr);
                continue;
            }
            ASSERT_NE(h, nullptr);
            if (want == "S") continue;
            Soldier(role);
            Handle(role, row.state);
            EXPECT_EQ(Queue(kS), want);
            EXPECT_EQ(TeamAt(kSide)->action, 0);
        }
    }
    // The searches each role runs.
    EXPECT_EQ(AIHandlerFor(0, 20), AISearch_CoverAdvance);
    EXPECT_EQ(AIHandlerFor(5, 20), AISearch_CoverAdvance);
    EXPECT_EQ(AIHandlerFor(7, 20), AISearch_CoverAdvance);
    EXPECT_EQ(AIHandlerFor(2, 20), AISearch_CoverHide);
    EXPECT_EQ(AIHandlerFor(4, 20), AISearch_CoverMedic);
    EXPECT_EQ(AIHandlerFor(6, 20), AISearch_PostureInPlace);
    EXPECT_EQ(AIHandlerFor(3, 22), AISearch_NearestEnemy);
    EXPECT_EQ(AIHandlerFor(5, 22), AISearch_NearestEnemy);
    EXPECT_EQ(AIHandlerFor(7, 22), AISearch_FarthestEnemy);
    EXPECT_EQ(AIHandlerFor(4, 19), AISearch_WoundedComrade);
    // A role outside 0..7 has no handler of its own.
    EXPECT_EQ(AIRoleStateHandler(8, 0), nullptr);
    EXPECT_EQ(AIRoleStateHandler(-1, 0), nullptr);
}

TEST_F(AIRoles, DoneEmptiesTheQueueAndTakesTheSoldierOffForTheTurn) {
    for (int16_t role = 0; role < 8; ++role) {
        SCOPED_TRACE(role);
        Soldier(role);
        AIReactivateMembers(kSide);
        PostCharacterEvent(Event(3, kAILook, kSide, kS));
        PostCharacterEvent(Event(4, kAIDone, kSide, kS));
        AIRoleStep(kS, kSide, role);
        EXPECT_EQ(g_MsnChar[kS].aiEventCount, 0);
        EXPECT_EQ(AIPickNextMember(kSide), -1);
    }
}

TEST_F(AIRoles, PlansOfTheTurnAsPostedAndAsRun) {
    struct Case {
        const char* what;
        int16_t role;
        bool unarmed;
        int16_t busy, turns, stay;     // machine gun
        int16_t facing, posture;       // against home facing 2, home posture 4
        const char* posted;
        const char* runs;
    };
    const Case cases[] = {
        {"follower unarmed", 0, true, 0, 0, 0, 2, 4, "29:10 33:11 15:12 28:13", "28 15 33 29"},
        {"patroller unarmed", 1, true, 0, 0, 0, 2, 4, "15:10 33:11 28:12 11:13 15:14 28:15 18:2",
         "28 15 11 28 33 15 18"},
        {"hider unarmed posts no ready weapon", 2, true, 0, 0, 0, 2, 4, "20:10 28:11", "28 20"},
        {"gunner, gun up, 1 of 2 turns: stays and fires", 3, false, 1, 1, 2, 2, 4, "15:10 28:11", "28 15"},
        {"gunner, gun up, 2 of 2 turns: takes it down", 3, false, 1, 2, 2, 2, 4, "15:10 28:11 22:12 12:13/4 26:14/4",
         "26 12 22 28 15"},
        {"gunner, gun down, 1 of 2 turns: goes on closing", 3, false, 0, 1, 2, 2, 4, "15:10 28:11 22:11",
         "28 22 15"},
        {"gunner unarmed at mission start: sets up", 3, true, 0, 0, 0, 2, 4, "15:10 33:11 28:12 26:12",
         "28 26 33 15"},
        {"medic unarmed", 4, true, 0, 0, 0, 2, 4, "19:10 33:11 28:12", "28 33 19"},
        {"assault unarmed", 5, true, 0, 0, 0, 2, 4, "15:10 33:11 31:12 28:13 11:14 15:15 31:16 28:17",
         "28 31 15 11 28 31 33 15"},
        {"guard off his facing and posture", 6, false, 0, 0, 0, 5, 2, "15:10 28:11 27:12/2 12:13/4 18:2",
         "12 27 28 15 18"},
        {"guard off his posture only", 6, false, 0, 0, 0, 2, 1, "15:10 28:11 12:12/4 18:2", "12 28 15 18"},
        {"guard off his facing only, unarmed", 6, true, 0, 0, 0, 0, 4, "15:10 33:11 28:12 27:13/2 18:2",
         "27 28 33 15 18"},
        {"hunter unarmed", 7, true, 0, 0, 0, 2, 4, "15:10 33:11 28:12 11:13 15:14 28:15", "28 15 11 28 33 15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Soldier(c.role);
        MsnChar* m = MsnCharAt(kS);
        m->heldItem = c.unarmed ? -1 : 0;
        m->busy = c.busy;
        m->aiTurns = c.turns;
        m->aiValue = c.stay;
        m->aiHomeFacing = 2;
        m->aiHomePosture = 4;
        m->facing = c.facing;
        m->posture = c.posture;
        Handle(c.role, 0);
        EXPECT_EQ(Queue(kS), c.posted);
        EXPECT_EQ(RunOrder(kS), c.runs);
    }
}

TEST_F(AIRoles, PlansOfSoldiersWhoAreNotOnTheMap) {
    // Dead or carried in a vehicle: only the roles that say so plan at all.
    const char* const dead[8] = {"", "18:2", "20:10 28:11", "", "19:10 28:11", "", "15:10 28:11 18:2", ""};
    for (int16_t role = 0; role < 8; ++role) {
        SCOPED_TRACE(role);
        Soldier(role);
        MsnCharAt(kS)->damage = 100;
        MsnCharAt(kS)->ap = 20;
        MsnCharAt(kS)->aiType = role;
        AIClearEvents(kS);
        // The step deactivates a soldier out of action before he plans;
        // the plan itself is what a handler posts for him.
        AIHandlerFor(role, 0)(Event(kP, 0, kSide, kS));
        EXPECT_EQ(Queue(kS), dead[role]);
    }
    // An assault soldier riding in a vehicle plans only a target choice.
    Soldier(5);
    ASSERT_EQ(SetCharacterPlacementType(kS, kPlacementInVehicle), 1);
    ASSERT_EQ(SetCharacterCell(kS, 0), 1);
    ASSERT_GE(GetCharVehicle(kS), 0);
    AIHandlerFor(5, 0)(Event(kP, 0, kSide, kS));
    EXPECT_EQ(Queue(kS), "15:10");
}

TEST_F(AIRoles, ReplanRemovesOnlyTheRolesPlanStates) {
    struct Case {
        int16_t role;
        const char* left;   // of 2, 5, 11, 12, 15, 18, 19, 20, 22, 25, 26, 27, 28, 29, 31, 33
    };
    const Case cases[] = {
        {0, "2 5 11 12 18 19 20 22 25 26 27 31 0"},  {1, "2 5 12 19 20 22 25 26 27 29 31 0"},
        {2, "2 5 11 12 15 18 19 22 25 26 27 29 31 33 0"}, {3, "2 5 11 18 20 27 29 31 0"},
        {4, "2 5 12 15 18 19 20 22 25 26 27 29 31 0"}, {5, "2 5 12 18 19 20 22 25 26 27 29 31 0"},
        {6, "2 5 11 19 20 22 25 26 29 31 0"},         {7, "2 5 12 18 19 20 22 25 26 27 29 31 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        Soldier(c.role);
        AIClearEvents(kS);
        for (int32_t s : {2, 5, 11, 12, 15, 18, 19, 20, 22, 25, 26, 27, 28, 29, 31, 33})
            PostCharacterEvent(Event(3, s, kSide, kS));
        PostCharacterEvent(Event(kP, 1, kSide, kS));
        AIRoleStep(kS, kSide, c.role);
        std::vector<int32_t> states;
        for (int32_t i = 0; i < g_MsnChar[kS].aiEventCount; ++i) states.push_back(g_MsnChar[kS].aiEvents[i].state);
        std::sort(states.begin(), states.end() - 1);
        std::string got;
        for (int32_t s : states) got += (got.empty() ? "" : " ") + std::to_string(s);
        EXPECT_EQ(got, c.left);
    }
}

TEST_F(AIRoles, AnswersThatDependOnTheSoldier) {
    // Under fire: roles 4 and 6 answer only while alive, the assault
    // soldier's target choice too; the others post whatever happens.
    Soldier(4);
    MsnCharAt(kS)->damage = 100;
    AIHandlerFor(4, 2)(Event(kP, 2, kSide, kS));
    AIHandlerFor(5, 2)(Event(kP, 2, kSide, kS));
    AIHandlerFor(1, 2)(Event(kP, 2, kSide, kS));
    AIHandlerFor(0, 6)(Event(kP, 6, kSide, kS));
    EXPECT_EQ(Queue(kS), "15:10 9:10");

    // The machine gunner who sights an enemy fires when his gun is up.
    Soldier(3);
    MsnCharAt(kS)->busy = 1;
    Handle(3, 14);
    EXPECT_EQ(Queue(kS), "15:10");

    // Moves to a goal elsewhere, whatever the role.
    for (int16_t role : {0, 1, 2, 3, 4, 5, 7}) {
        SCOPED_TRACE(role);
        Soldier(role);
        MsnChar* m = MsnCharAt(kS);
        m->aiGoal[0] = 25, m->aiGoal[1] = 22, m->aiGoal[2] = 0;
        Handle(role, 11);
        const TeamRecord* t = TeamAt(kSide);
        EXPECT_EQ(t->action, ACTION_MOVE);
        EXPECT_EQ(t->soldier, kS);
        EXPECT_EQ(t->targetX, 25);
        EXPECT_EQ(t->targetY, 22);
        EXPECT_EQ(Queue(kS), "");
    }
    // The guard never moves to a goal; a dead soldier neither.
    Soldier(6);
    MsnCharAt(kS)->aiGoal[0] = 25;
    Handle(6, 11);
    EXPECT_EQ(TeamAt(kSide)->action, 0);
    Soldier(5);
    MsnCharAt(kS)->aiGoal[0] = 25;
    MsnCharAt(kS)->damage = 100;
    AIHandlerFor(5, 11)(Event(kP, 11, kSide, kS));
    EXPECT_EQ(TeamAt(kSide)->action, 0);

    // The follower at his goal goes to his partner's present cell.
    PlaceSoldier(9, kSide, 5, 24, 26);
    Soldier(0);
    MsnCharAt(kS)->aiTarget = 9;
    Handle(0, 11);
    EXPECT_EQ(TeamAt(kSide)->action, ACTION_MOVE);
    EXPECT_EQ(TeamAt(kSide)->targetX, 24);
    EXPECT_EQ(TeamAt(kSide)->targetY, 26);
    // A partner index from a damaged record is no partner.
    Soldier(0);
    MsnCharAt(kS)->aiTarget = 77;
    Handle(0, 11);
    EXPECT_EQ(TeamAt(kSide)->action, 0);

    // The medic at his goal: first aid to a partner beside him, else wander;
    // the partner is forgotten either way.
    for (int16_t px : {21, 23}) {
        SCOPED_TRACE(px);
        PlaceSoldier(9, kSide, 5, px, 20);
        Soldier(4);
        MsnCharAt(kS)->aiTarget = 9;
        Handle(4, 11);
        EXPECT_EQ(Queue(kS), px == 21 ? "24:10/9" : "25:10");
        EXPECT_EQ(MsnCharAt(kS)->aiTarget, -1);
    }

    // Path blocked.
    Soldier(0);
    MsnCharAt(kS)->aiTarget = 9;
    Handle(0, 21);
    EXPECT_EQ(Queue(kS), "29:10");
    EXPECT_EQ(MsnCharAt(kS)->aiTarget, -1);
    Soldier(4);
    MsnCharAt(kS)->aiTarget = 9;
    Handle(4, 21);
    EXPECT_EQ(Queue(kS), "19:10");
    EXPECT_EQ(g_MsnChar[kS].aiEvents[0].params[0], 9);
    for (int16_t role : {5, 7}) {
        Soldier(role);
        MsnChar* m = MsnCharAt(kS);
        m->aiTarget = 9;
        m->aiGoal[0] = 30;
        Handle(role, 21);
        EXPECT_EQ(Queue(kS), "22:10");
        EXPECT_EQ(m->aiTarget, -1);
        EXPECT_EQ(m->aiGoal[0], -1);
        EXPECT_EQ(m->aiGoal[2], -1);
    }
}

// A hider looks and takes cover, whatever he is told and whatever he sees:
// no state of his ever reaches the target choice.
TEST_F(AIRoles, AHiderNeverChoosesATarget) {
    static int chosen = 0;
    chosen = 0;
    g_AIHandlerOverrides[2][15] = [](AIEvent) { ++chosen; };
    g_AIHandlerOverrides[2][20] = [](AIEvent e) {   // the hide variant: 18 below
        e.state = kAIDone;
        e.priority -= 2;
        PostCharacterEvent(e);
    };
    Soldier(2);
    for (int32_t state : {0, 2, 6, 14, 30, 21, 22, 19}) PostCharacterEvent(Event(kP + uint32_t(state), state, kSide, kS));
    for (int pass = 0; pass < 100 && g_MsnChar[kS].aiEventCount > 0; ++pass) {
        TeamAt(kSide)->action = 0;
        AIRoleStep(kS, kSide, 2);
        EXPECT_NE(TeamAt(kSide)->action, aiorder::kFireGun);
    }
    EXPECT_EQ(chosen, 0);
}

}  // namespace
}  // namespace aitest
