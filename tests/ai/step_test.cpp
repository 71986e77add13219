/*
 * Drives the AI role machines one pass at a time: a test posts events to a soldier's queue, runs
 * his machine and checks the order written to the side's team record and the states still queued.
 * Both the record and the queue outlive a pass, so tests that run several passes reset the order
 * or clear the queue where the next check depends on it. A second fixture adds an equipment file
 * to test which carried weapon ends up in the hand.
 */
#include <string>
#include <vector>

#include "ai_fixture.h"
#include "map/characters.h"
#include "random_script.h"
#include "records/items.h"
#include "rules/equipment.h"
#include "rules/mesh.h"
#include "rules/item_rules.h"
#include "platform/platform.h"
#include "test_support.h"

namespace aitest {
namespace {

class AIStep : public AITest {
protected:
    // Soldiers are placed before the member list is built, and later tests count on kS being
    // members[0] and kOther members[1].
    void SetUp() override {
        AITest::SetUp();
        ComputerSide(kSide);
        PlaceSoldier(kS, kSide, 5);
        PlaceSoldier(kOther, kSide, 1);
        AIBuildSideMembers(kSide);
        TeamAt(kSide)->soldier = kS;
    }
    static constexpr int16_t kSide = 4;
    static constexpr int16_t kS = 6;
    static constexpr int16_t kOther = 11;
};

// Lists the states in queue order, so comparisons check the order of the entries as well as their
// presence.
std::vector<int32_t> QueuedStates(int16_t soldier) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < g_MsnChar[soldier].aiEventCount; ++i) out.push_back(g_MsnChar[soldier].aiEvents[i].state);
    return out;
}

// One step of a queued state for the soldier, with what it writes.
TEST_F(AIStep, SharedStatesWriteTheirOrders) {
    // A code of 0 means that the step must leave the team's order unwritten.
    struct Case {
        const char* what;
        int32_t state;
        int32_t params[5];
        int16_t code;
        std::vector<int32_t> posted;   // states left in the queue
    };
    // Parameter 0 is the soldier attacked and 1 to 3 are the target cell. Parameter 4 depends on
    // the state: stance, direction, patient or explosive definition. The grenade row {0, 7, 8, 2,
    // 1} thus means cell (7, 8) on level 2 with explosive 1.
    const Case cases[] = {
        {"unjam", kAIUnjam, {}, aiorder::kUnjam, {}},
        {"reload on foot", kAIReload, {}, aiorder::kLoad, {}},
        {"out of ammunition", kAIOutOfAmmo, {}, 0, {kAIReadyWeapon}},
        {"prone", kAIChangeStance, {0, 0, 0, 0, kPostureProne}, aiorder::kProne, {}},
        {"kneel", kAIChangeStance, {0, 0, 0, 0, kPostureKneeling}, aiorder::kKneel, {}},
        {"stand", kAIChangeStance, {0, 0, 0, 0, kPostureStanding}, aiorder::kStand, {}},
        {"stance 3 commands nothing", kAIChangeStance, {0, 0, 0, 0, 3}, 0, {}},
        {"attack with nothing in hand", kAIAttack, {9, 1, 2, 3, 0}, aiorder::kHandToHand, {kAIChooseTarget}},
        {"surrender", kAISurrender, {}, aiorder::kSurrender, {}},
        {"first aid", kAIFirstAid, {0, 0, 0, 0, 9}, aiorder::kFirstAid, {}},
        {"machine gun", kAISetUpMachineGun, {}, aiorder::kMachine, {}},
        {"turn", kAITurn, {0, 0, 0, 0, 6}, aiorder::kTurn, {}},
        {"look", kAILook, {}, aiorder::kLook, {}},
        {"grenade", kAIThrowGrenade, {0, 7, 8, 2, 1}, aiorder::kGrenade, {}},
        {"door", kAIDoor, {}, aiorder::kDoor, {}},
        // Orders the other machines would refuse are never written.
        {"turn to direction 8", kAITurn, {0, 0, 0, 0, 8}, 0, {}},
        {"attack on soldier 40", kAIAttack, {40, 1, 2, 3, 0}, 0, {}},
        {"first aid to soldier -2", kAIFirstAid, {0, 0, 0, 0, -2}, 0, {}},
        {"grenade of definition 100", kAIThrowGrenade, {0, 7, 8, 2, 100}, 0, {}},
        {"no handler", 7, {}, 0, {}},
        {"id above 34", 35, {}, 0, {}},
        {"another side's entry", -1, {}, 0, {}},
    };
    // Each row starts with an empty queue and a reset action, soldier and direction, so that
    // values left by the row before cannot satisfy its checks.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AIClearEvents(kS);
        TeamRecord* t = TeamAt(kSide);
        t->action = 0;
        t->soldier = -1;
        t->direction = 0;
        // State -1 is only a marker in the table: it becomes a state 28 entry that names side 5
        // while the machine runs for side 4, and the step must drop it without an order.
        AIEvent e = Event(40, c.state < 0 ? 28 : c.state, c.state < 0 ? kSide + 1 : kSide, kS);
        for (int i = 0; i < 5; ++i) e.params[i] = c.params[i];
        // A target choice is queued beforehand at a lower priority. The row expects only
        // kAIReadyWeapon afterwards, so running out of ammunition must also remove what was
        // waiting.
        if (c.state == kAIOutOfAmmo) PostCharacterEvent(Event(10, kAIChooseTarget, kSide, kS));
        PostCharacterEvent(e);
        AIRole5Machine(kS, kSide);
        EXPECT_EQ(t->action, c.code);
        EXPECT_EQ(QueuedStates(kS), c.posted);
        // The field checks are skipped for code 0 because refused rows write no order. Their
        // literals repeat the parameters of the one accepted row of each state, so a new accepted
        // row with other values needs them changed.
        if (c.state == kAIChangeStance && c.code != 0) {
            EXPECT_EQ(t->soldier, kS);
        }
        if (c.state == kAITurn && c.code != 0) {
            EXPECT_EQ(t->direction, 6);
        }
        if (c.state == kAIFirstAid && c.code != 0) {
            EXPECT_EQ(t->targetSoldier, 9);
        }
        if (c.state == kAIThrowGrenade && c.code != 0) {
            EXPECT_EQ(t->targetX, 7);
            EXPECT_EQ(t->targetY, 8);
            EXPECT_EQ(t->targetZ, 2);
            EXPECT_EQ(t->explosive, 1);
        }
        if (c.state == kAIAttack && c.code != 0) {
            EXPECT_EQ(t->targetSoldier, 9);
            EXPECT_EQ(t->targetX, 1);
            EXPECT_EQ(t->targetZ, 3);
            EXPECT_EQ(g_MsnChar[kS].aiEvents[0].priority, 40u) << "target choice again at the same priority";
        }
    }
}

// The table test attacks with an empty hand and gets hand-to-hand; here the held item makes the
// same state fire. It stays in hand after he enters the vehicle, so the second order shows that
// placement outweighs the weapon.
TEST_F(AIStep, AttackDependsOnWhereTheSoldierIs) {
    TeamRecord* t = TeamAt(kSide);
    g_MsnChar[kS].heldItem = 3;
    PostCharacterEvent(Event(40, kAIAttack, kSide, kS));
    AIRole5Machine(kS, kSide);
    EXPECT_EQ(t->action, aiorder::kFireGun);
    // Inside a vehicle he fires its gun.
    AIClearEvents(kS);
    t->action = 0;
    SetCharacterPlacementType(kS, kPlacementInVehicle);
    PostCharacterEvent(Event(40, kAIAttack, kSide, kS));
    AIRole5Machine(kS, kSide);
    EXPECT_EQ(t->action, aiorder::kFireTank);
    // Dead and off the map: nothing written, nothing posted.
    AIClearEvents(kS);
    t->action = 0;
    SetCharacterPlacementType(kS, kPlacementDead);
    // The look at priority 1 is there to be left over: the attack at 40 outranks it and is taken
    // first, so finding 28 alone shows that no new target choice was queued.
    PostCharacterEvent(Event(40, kAIAttack, kSide, kS));
    PostCharacterEvent(Event(1, kAILook, kSide, kS));
    g_MsnChar[kS].damage = 50;
    AIRole5Machine(kS, kSide);
    EXPECT_EQ(t->action, 0);
    EXPECT_EQ(QueuedStates(kS), (std::vector<int32_t>{28}));
}

// Covers three situations in sequence on the same records: the member flags and the reaction flag
// set in one part carry over into the next.
TEST_F(AIStep, SoldierWhoCannotActStopsOrEndsTheReaction) {
    TeamRecord* t = TeamAt(kSide);
    // Outside a reaction turn: deactivated, queue emptied.
    g_MsnChar[kS].ap = 4;
    PostCharacterEvent(Event(40, kAILook, kSide, kS));
    AIRole5Machine(kS, kSide);
    EXPECT_EQ(t->action, 0);
    EXPECT_EQ(g_MsnChar[kS].aiEventCount, 0);
    EXPECT_EQ(t->members[0].soldier, kS);
    EXPECT_EQ(t->members[0].active, 0);
    EXPECT_EQ(t->members[1].active, 1);

    // In one: state 9 at 200 runs in the same pass ...
    t->reactionTurn = 1;
    // kS is still inactive from the first part. With kOther switched off too and given an entry of
    // his own, ending the reaction has two flags to restore and another member's queue to empty.
    AISetMemberActive(kSide, kOther, 0);
    PostCharacterEvent(Event(40, kAILook, kSide, kS));
    PostCharacterEvent(Event(3, kAIMoveToGoal, kSide, kOther));
    AIRole5Machine(kS, kSide);
    EXPECT_EQ(t->action, aiorder::kEndTurn);
    EXPECT_EQ(t->members[0].active, 1);
    EXPECT_EQ(t->members[1].active, 1);
    EXPECT_EQ(g_MsnChar[kOther].aiEventCount, 0) << "every member's queue emptied";

    // ... unless a higher entry is queued.
    t->action = 0;
    g_MsnChar[kS].damage = 80;
    g_MsnChar[kS].ap = 20;
    // kAIPriorityWeapon ranks above 200, so the look is taken first and state 9 stays behind in
    // the queue.
    PostCharacterEvent(Event(kAIPriorityWeapon, kAILook, kSide, kS));
    AIRole5Machine(kS, kSide);
    EXPECT_EQ(t->action, aiorder::kLook);
    EXPECT_EQ(QueuedStates(kS), (std::vector<int32_t>{9}));
}

// The first pass finds nothing to run and only queues state 9 at priority 1, the lowest used here;
// the order to end the turn comes when the second pass takes that entry.
TEST_F(AIStep, EmptyQueueInAReactionEndsItOnTheNextPass) {
    TeamRecord* t = TeamAt(kSide);
    t->reactionTurn = 1;
    AIRole5Machine(kS, kSide);
    EXPECT_EQ(t->action, 0);
    ASSERT_EQ(QueuedStates(kS), (std::vector<int32_t>{9}));
    EXPECT_EQ(g_MsnChar[kS].aiEvents[0].priority, 1u);
    AIRole5Machine(kS, kSide);
    EXPECT_EQ(t->action, aiorder::kEndTurn);
}

TEST_F(AIStep, RolesDropTheSharedStatesTheyDoNotTake) {
    struct Case {
        int32_t state;
        std::vector<int32_t> dropping;
    };
    // Each state is paired with the roles that have no handler for it. The loop below compares
    // both ways, so a handler that is missing fails just like one that should not exist: state 27
    // must be null for role 3 and set for every other role.
    const Case cases[] = {{27, {3}}, {25, {1, 6}}, {24, {0, 2, 3}}, {7, {0, 1, 2, 3, 4, 5, 6, 7}}};
    for (const Case& c : cases) {
        for (int32_t role = 0; role < kAIRoles; ++role) {
            bool drops = false;
            for (int32_t r : c.dropping) drops = drops || r == role;
            EXPECT_EQ(AIHandlerFor(role, c.state) == nullptr, drops) << "state " << c.state << " role " << role;
        }
    }
    // The dormant common machine takes only its twelve shared states.
    EXPECT_EQ(AIHandlerFor(-1, 27), nullptr);
    EXPECT_EQ(AIHandlerFor(-1, 24), nullptr);
    EXPECT_NE(AIHandlerFor(-1, 25), nullptr);
    // Role 3 sets the gun up with its own handler; a turn is dropped.
    TeamRecord* t = TeamAt(kSide);
    g_MsnChar[kS].aiType = 3;
    g_MsnChar[kS].aiTurns = 5;
    PostCharacterEvent(Event(40, kAITurn, kSide, kS));
    AIRole3Machine(kS, kSide);
    EXPECT_EQ(t->action, 0);
    // The setup must draw exactly one random number, scripted here as 1. aiTurns was set to 5
    // beforehand so that its reset to 0 shows, and the tag in the call log tells which handler
    // made the draw.
    testsupport::ScriptRandom({1});
    PostCharacterEvent(Event(40, kAISetUpMachineGun, kSide, kS));
    AIRole3Machine(kS, kSide);
    EXPECT_EQ(t->action, aiorder::kMachine);
    EXPECT_EQ(g_MsnChar[kS].aiValue, 3);
    EXPECT_EQ(g_MsnChar[kS].aiTurns, 0);
    EXPECT_EQ(testsupport::RandomDrawCount(), 1);
    EXPECT_NE(testsupport::JoinedCalls().find("RandomSetTag:AIState2_MachineGunnerSetupHeavyMachGun"), std::string::npos);
}

// Definitions are numbered within their section: RifleA is firearm 0, RifleB 1 and Pistol 2. The
// rifles share priority 3 to force a tie, and the kit has the highest priority, 9, without being a
// weapon.
class AIReadyWeapon : public AIStep {
protected:
    void SetUp() override {
        AIStep::SetUp();
        testsupport::WriteFile(dir.path() + "/equip.def",
                               "FIREARMS\nNAME=RifleA\nW=1 H=1 PRI=3\nNAME=RifleB\nW=1 H=1 PRI=3\n"
                               "NAME=Pistol\nW=1 H=1 PRI=1\n"
                               "MELEE\nNAME=Knife\nW=1 H=1 PRI=5\n"
                               "EQUIPMENT\nNAME=Kit\nW=1 H=1 PRI=9\nEND\n");
        ASSERT_EQ(ReadInEquipDefs((dir.path() + "/equip.def").c_str()), 1);
        plat::ClearMessageBoxLog();
    }
    void TearDown() override {
        AIStep::TearDown();
    }
    // The new item is read back as the last one carried. Its rounds are set explicitly, since
    // whether it is loaded decides if it can be chosen.
    int16_t Give(int16_t category, int16_t def, int16_t rounds) {
        EXPECT_EQ(GiveItemToChar(kS, category, def, 2), 1);
        int16_t item = GetNthCarriedItem(kS, CountCarriedItems(kS));
        SetItemRounds(item, rounds);
        return item;
    }
    // Readying a weapon changes the hand directly and must write no order, so the result is read
    // from heldItem. The action is not reset here: it has to be 0 before the call.
    int16_t Ready() {
        PostCharacterEvent(Event(40, kAIReadyWeapon, kSide, kS));
        AIRole5Machine(kS, kSide);
        EXPECT_EQ(TeamAt(kSide)->action, 0);
        return g_MsnChar[kS].heldItem;
    }
};

// The kit's 9 is ignored and the pistol's 1 loses to the rifles' 3; of the two rifles the one
// given later wins. Emptying it hands the choice to the other, until the knife's 5 beats both.
TEST_F(AIReadyWeapon, LastLoadedWeaponOfTheBestPriorityIsTaken) {
    Give(kCatEquipment, 0, 1);
    Give(kCatFirearms, 2, 5);
    int16_t a = Give(kCatFirearms, 0, 5);
    int16_t b = Give(kCatFirearms, 1, 5);
    EXPECT_EQ(Ready(), b);
    SetItemRounds(b, 0);
    EXPECT_EQ(Ready(), a);
    int16_t knife = Give(kCatMelee, 0, 1);
    EXPECT_EQ(Ready(), knife);
}

// The hand and busy start with other values so that clearing them is visible; the unloaded rifle
// and the kit, even with 3 rounds, must both be passed over.
TEST_F(AIReadyWeapon, NothingUsableEmptiesTheHandAndTheGunPost) {
    Give(kCatFirearms, 0, 0);
    Give(kCatEquipment, 0, 3);
    g_MsnChar[kS].heldItem = 4;
    g_MsnChar[kS].busy = 1;
    EXPECT_EQ(Ready(), -1);
    EXPECT_EQ(g_MsnChar[kS].busy, 0);
}

}  // namespace
}  // namespace aitest
