/*
 * Exercises the computer player's side handling: its member lists, the byte form of its records,
 * mission start and the turn driver. The cases share global state, namely the side records behind
 * TeamAt, the soldiers in g_MsnChar, the handler table and the counters in g_AIStats. A turn case
 * places soldiers, builds the side's member list, has AIAlertSideMembers queue an event for them
 * and then calls RunAITurn. That order matters, since the driver picks from the list and runs what
 * is queued. Each call leaves one order, or the end of the turn, in the side record, where the
 * case reads it.
 */
#include <cstring>
#include <vector>

#include "ai_fixture.h"
#include "core/chance.h"
#include "random_script.h"
#include "records/bytes.h"
#include "records/game_state.h"
#include "records/refusal.h"
#include "records/soldier_codec.h"
#include "rules/upward.h"

namespace aitest {
namespace {

class AIDriver : public AITest {};

constexpr int16_t kSide = 2;

// Writes the list straight into the side record, past AIAddSideMember, so no soldier's queue or
// goal is reset. An entry reads priority, soldier, active: {6, 12, 1} is soldier 12 at priority 6,
// still active.
void Members(std::initializer_list<SideMember> list) {
    TeamRecord* t = TeamAt(kSide);
    t->memberCount = 0;
    for (const SideMember& m : list) t->members[t->memberCount++] = m;
}

// Returns the soldier numbers in list order and stops at memberCount, so a comparison checks
// positions as well as membership.
std::vector<int32_t> MemberSoldiers(int16_t side = kSide) {
    std::vector<int32_t> out;
    const TeamRecord* t = TeamAt(side);
    for (int32_t i = 0; i < t->memberCount; ++i) out.push_back(t->members[i].soldier);
    return out;
}

TEST_F(AIDriver, PickNextMemberByPriorityThenLaterInList) {
    struct Case {
        const char* what;
        std::vector<SideMember> list;
        int32_t picked;
    };
    // The highest priority among active entries wins, and a tie goes to the later one. With {5, 3,
    // 1}, {6, 8, 0}, {5, 9, 1} the 6 is inactive, so the two 5s compete and soldier 9 is picked
    // over soldier 3.
    const Case cases[] = {
        {"no members", {}, -1},
        {"nobody active", {{6, 3, 0}, {5, 4, 0}}, -1},
        {"two of priority 6: the later one", {{6, 3, 1}, {6, 8, 1}}, 8},
        {"priority 6 before 5 wherever it stands", {{5, 3, 1}, {6, 8, 1}, {5, 9, 1}}, 8},
        {"role 0 only when the others are done", {{5, 3, 1}, {6, 8, 0}, {5, 9, 1}}, 9},
        {"inactive entries are passed over", {{6, 3, 1}, {6, 8, 0}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TeamRecord* t = TeamAt(kSide);
        // The record is reused from case to case, so the count is what hides old entries: the last
        // case has two, and soldier 9 from the case before still lies in the third place.
        t->memberCount = int32_t(c.list.size());
        for (size_t i = 0; i < c.list.size(); ++i) t->members[i] = c.list[i];
        EXPECT_EQ(AIPickNextMember(kSide), c.picked);
    }
    // A side number outside the table answers -1, the same as a side with nobody left to pick.
    EXPECT_EQ(AIPickNextMember(40), -1);
    EXPECT_EQ(AIPickNextMember(-1), -1);
}

TEST_F(AIDriver, MemberListsAddRemoveAndBuild) {
    // Soldier 4 has role 0 and so gets priority 5, while role 5 gives the other two priority 6.
    // Soldier 5 stands between them by number but belongs to side 3, so the build must leave him
    // out.
    for (int16_t n : {1, 4, 6}) PlaceSoldier(n, kSide, n == 4 ? 0 : 5);
    PlaceSoldier(5, 3, 5);
    AIBuildSideMembers(kSide);
    ASSERT_EQ(MemberSoldiers(), (std::vector<int32_t>{1, 4, 6}));
    EXPECT_EQ(TeamAt(kSide)->members[1].priority, 5);
    EXPECT_EQ(TeamAt(kSide)->members[0].priority, 6);
    EXPECT_EQ(TeamAt(kSide)->members[2].active, 1);

    // A soldier already listed: list, queue and AI block untouched.
    PostCharacterEvent(Event(9, kAIMoveToGoal, kSide, 4));
    // The 7 is a marker: resetting the goal block would overwrite it, so finding it again shows
    // that the second add stopped before the reset.
    g_MsnChar[4].aiTarget = 7;
    AIAddSideMember(kSide, 4);
    EXPECT_EQ(MemberSoldiers(), (std::vector<int32_t>{1, 4, 6}));
    EXPECT_EQ(g_MsnChar[4].aiEventCount, 1);
    EXPECT_EQ(g_MsnChar[4].aiTarget, 7);
    // Bad numbers on either side change nothing.
    AIAddSideMember(40, 4);
    AIAddSideMember(kSide, 40);
    AIAddSideMember(kSide, -1);
    AIRemoveSideMember(kSide, 40);
    AIRemoveSideMember(-3, 1);
    EXPECT_EQ(MemberSoldiers(), (std::vector<int32_t>{1, 4, 6}));

    // A newcomer's queue and goal are reset before he joins.
    PlaceSoldier(9, kSide, 3, 20, 30, 2);
    // Queued before he joins, so a count of 0 afterwards can only come from the add. His home
    // becomes the cell he was placed on, x 20, y 30, level 2, hence 30 in aiHome[1].
    PostCharacterEvent(Event(9, kAIMoveToGoal, kSide, 9));
    AIAddSideMember(kSide, 9);
    EXPECT_EQ(MemberSoldiers(), (std::vector<int32_t>{1, 4, 6, 9}));
    EXPECT_EQ(g_MsnChar[9].aiEventCount, 0);
    EXPECT_EQ(g_MsnChar[9].aiHome[1], 30);

    // Removal moves the last entry into the hole.
    AIRemoveSideMember(kSide, 1);
    // Soldier 9 leaves the fourth place for the first, so list order is not kept. As ties go to
    // the later entry, a removal can change who moves first among equal priorities.
    EXPECT_EQ(MemberSoldiers(), (std::vector<int32_t>{9, 4, 6}));
    // Soldier 33 is a valid number but not on the list, so nothing may move.
    AIRemoveSideMember(kSide, 33);
    EXPECT_EQ(MemberSoldiers(), (std::vector<int32_t>{9, 4, 6}));
    Members({{6, 4, 1}});
    AIRemoveSideMember(kSide, 5);
    EXPECT_EQ(MemberSoldiers(), (std::vector<int32_t>{4}));
    // The only entry is also the last one, so there is nothing to move into the hole and just the
    // count drops to 0.
    AIRemoveSideMember(kSide, 4);
    EXPECT_TRUE(MemberSoldiers().empty());
}

TEST_F(AIDriver, MemberBytesSitAtTheRecordOffsets) {
    Members({{6, 12, 1}, {5, 39, 0}});
    std::vector<uint8_t> image(kTeamRecordBytes);
    EncodeTeamRecord(*TeamAt(kSide), image.data());
    // The count sits at byte 32 and entries follow from 36, 12 bytes each: entry i has its
    // priority at 36 + 12i, its soldier at 40 + 12i and its active flag at 44 + 12i. The second
    // entry therefore starts at 48.
    EXPECT_EQ(recbytes::GetS32(image.data() + 32), 2);
    EXPECT_EQ(recbytes::GetS32(image.data() + 36), 6);
    EXPECT_EQ(recbytes::GetS32(image.data() + 40), 12);
    EXPECT_EQ(recbytes::GetS32(image.data() + 44), 1);
    EXPECT_EQ(recbytes::GetS32(image.data() + 48), 5);
    EXPECT_EQ(recbytes::GetS32(image.data() + 52), 39);
    EXPECT_EQ(recbytes::GetS32(image.data() + 56), 0);
}

// A side record from a peer or a save naming members that do not exist is
// refused whole; a soldier record with a queue naming a side beyond the
// table or a goal off the map likewise.
TEST_F(AIDriver, HostileAIBytesAreRefusedWhole) {
    ComputerSide(kSide);
    Members({{6, 12, 1}});
    const TeamRecord before = *TeamAt(kSide);
    struct TeamCase {
        const char* what;
        int32_t count, soldier;
    };
    for (const TeamCase& c : {TeamCase{"count 41", 41, 12}, TeamCase{"member soldier 40", 1, 40},
                              TeamCase{"member soldier -1", 1, -1}, TeamCase{"count -1", -1, 12}}) {
        SCOPED_TRACE(c.what);
        // Each case starts from the valid record and spoils one value, so the refusal can be put
        // down to that value alone.
        TeamRecord hostile = before;
        hostile.memberCount = c.count;
        hostile.members[0].soldier = c.soldier;
        std::vector<uint8_t> payload(kActionPayloadBytes, 0);
        // The payload carries the side number first and the record from byte 8 on.
        recbytes::PutS32(payload.data(), kSide);
        EncodeTeamRecord(hostile, payload.data() + 8);
        EXPECT_EQ(ApplyActionPayload(payload.data(), int32_t(payload.size())), 0);
        // Compares the whole record, so a decoder that copied some fields before refusing would be
        // caught too.
        EXPECT_EQ(std::memcmp(TeamAt(kSide), &before, sizeof before), 0);
    }

    // The block holds every slot, so each one needs a soldier on the map with a goal on the map.
    // One bad slot would have the whole block refused for the wrong reason.
    for (int16_t n = 0; n < kMissionSlots; ++n) PlaceSoldier(n, kSide, 5, n, n, 0);
    for (int16_t n = 0; n < kMissionSlots; ++n) AIResetSoldierGoal(n);
    PostCharacterEvent(Event(3, kAIMoveToGoal, kSide, 17));
    std::vector<uint8_t> block(kSoldierBlockBytes);
    EncodeSoldierBlock(block.data());
    // The unspoiled block must be accepted first, otherwise the refusals below would prove
    // nothing.
    ASSERT_EQ(DecodeSoldierBlock(block.data()), 1) << RecordRefusal();
    const MsnChar keep = g_MsnChar[17];
    struct SoldierCase {
        const char* what;
        int offset, value, bytes;
    };
    // Offsets count from the start of one soldier's record: the queue count at 968, then events of
    // 36 bytes from 972. A count of 21 would run to 972 + 21 * 36 = 1728, over the goal fields
    // that start at 1696.
    const SoldierCase cases[] = {
        {"queue count 21", 968, 21, 4},        {"queue count -1", 968, -1, 4},
        {"event side 40", 972 + 8, 40, 2},     {"event side -1", 972 + 8, -1, 2},
        {"event soldier 40", 972 + 12, 40, 4}, {"goal x 130", 1696, 130, 4},
        {"goal level 7", 1704, 7, 4},          {"home y -2", 1712, -2, 4},
        {"partner 40", 1732, 40, 4},
    };
    for (const SoldierCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bad = block;
        // Soldier 17 is the one with a queued event, so his first entry is within the count and
        // its side and soldier are checked.
        uint8_t* at = bad.data() + 17 * kMsnCharBytes + c.offset;
        // The side is a two-byte field; a four-byte write would spill into the bytes after it and
        // spoil more than the case names.
        if (c.bytes == 2) recbytes::PutS16(at, int16_t(c.value));
        else recbytes::PutS32(at, c.value);
        // Set in the live record after the block was encoded, so a decoder that applied soldier 17
        // before refusing would overwrite the 99.
        g_MsnChar[17].ap = 99;
        EXPECT_EQ(DecodeSoldierBlock(bad.data()), 0);
        EXPECT_EQ(g_MsnChar[17].ap, 99) << "nothing applied";
        g_MsnChar[17] = keep;
    }
    // An entry past the count may hold anything: only valid entries are read.
    std::vector<uint8_t> stale = block;
    // Soldier 17 has one event, so the entry at 972 + 36 is the first past the count. Its side of
    // 1234 would be refused if it were read.
    recbytes::PutS16(stale.data() + 17 * kMsnCharBytes + 972 + 36 + 8, 1234);
    EXPECT_EQ(DecodeSoldierBlock(stale.data()), 1) << RecordRefusal();
}

TEST_F(AIDriver, InitMissionResetsComputerSoldiersAndEveryQueue) {
    ComputerSide(kSide);
    TeamAt(3)->control = kControlHuman;
    PlaceSoldier(1, kSide, 5, 12, 13, 1);
    PlaceSoldier(2, 3, 5, 22, 23, 2);
    for (int16_t n : {1, 2}) {
        PostCharacterEvent(Event(9, kAIMoveToGoal, n == 1 ? kSide : 3, n));
        g_MsnChar[n].aiTurns = 4;
        g_MsnChar[n].aiValue = 3;
        g_MsnChar[n].aiTarget = 8;
        // 77 differs from both soldiers' x, 12 and 22, so it shows whether the goal was rewritten.
        g_MsnChar[n].aiGoal[0] = 77;
    }
    g_AIVisibleEnemyCount = 3;
    AIInitMission();
    EXPECT_EQ(g_AIVisibleEnemyCount, 0);
    EXPECT_EQ(g_AIInfluenceWeights[0], 5);
    EXPECT_EQ(g_AIInfluenceWeights[4], 4);
    EXPECT_EQ(g_AIInfluenceWeights[5], 0);
    // Queues and turn counters are cleared for both control kinds; only the goal block below
    // depends on who controls the side.
    for (int16_t n : {1, 2}) {
        EXPECT_EQ(g_MsnChar[n].aiEventCount, 0);
        EXPECT_EQ(g_MsnChar[n].aiTurns, 0);
        EXPECT_EQ(g_MsnChar[n].aiValue, 0);
    }
    // The computer's soldier: goal and home where he stands.
    const MsnChar& c = g_MsnChar[1];
    EXPECT_EQ(c.aiGoal[0], 12);
    EXPECT_EQ(c.aiHome[2], 1);
    EXPECT_EQ(c.aiHomeFacing, 2);
    EXPECT_EQ(c.aiHomePosture, 4);
    EXPECT_EQ(c.aiTarget, -1);
    EXPECT_EQ(c.aiGoalState, 0);
    EXPECT_EQ(c.aiRange, 15);
    // The human's keeps his block.
    EXPECT_EQ(g_MsnChar[2].aiGoal[0], 77);
    EXPECT_EQ(g_MsnChar[2].aiTarget, 8);
}

TEST_F(AIDriver, ForgetTargetClearsOnlyTheDeadSoldiersOwnSide) {
    ComputerSide(kSide);
    for (int16_t n : {1, 2, 3}) PlaceSoldier(n, kSide, 0);
    PlaceSoldier(4, 5, 0);
    AIBuildSideMembers(kSide);
    g_MsnChar[1].aiTarget = 3;
    g_MsnChar[2].aiTarget = 1;
    // Soldier 4 of side 5 aims at the same soldier 3 but keeps his target, because the clearing
    // stays within soldier 3's side.
    g_MsnChar[4].aiTarget = 3;
    AIForgetTarget(3);
    EXPECT_EQ(g_MsnChar[1].aiTarget, -1);
    EXPECT_EQ(g_MsnChar[2].aiTarget, 1);
    EXPECT_EQ(g_MsnChar[4].aiTarget, 3);
    AIForgetTarget(40);
}

// ---- The turn driver ---------------------------------------------------------------

void WriteLook(AIEvent e) {
    TeamAt(e.side)->action = aiorder::kLook;
    PostCharacterEvent(e);   // and keeps the state for the next order
}

// Reposts without writing an order, so the queue never empties and the driver gets nothing to
// return.
void PostSelfForEver(AIEvent e) { PostCharacterEvent(e); }

// Orders that are never carried out change nothing: the plans run until the
// watchdog or the plans' own ends stop every member, and the turn ends.
TEST_F(AIDriver, TurnEndsByItselfWhenNoOrderIsCarriedOut) {
    ComputerSide(kSide);
    for (int16_t n : {0, 3, 7, 8}) PlaceSoldier(n, kSide, int16_t(n % 8));
    PlaceSoldier(9, 4, 5);
    AIBuildSideMembers(kSide);
    // Must come before the alert, as it empties every queue and would wipe the events the alert
    // posts.
    AIInitMission();
    AIAlertSideMembers(kSide);
    for (int16_t n : {0, 3, 7, 8}) {
        ASSERT_EQ(g_MsnChar[n].aiEventCount, 1);
        EXPECT_EQ(g_MsnChar[n].aiEvents[0].priority, 2u);
        EXPECT_EQ(g_MsnChar[n].aiEvents[0].state, 0);
    }
    int orders = 0;
    // Each call returns one order, which the loop drops without carrying it out. The limit of 100
    // turns a driver that never ends into a failed check instead of a hang.
    for (; orders < 100; ++orders) {
        RunAITurn(kSide);
        if (TeamAt(kSide)->action == aiorder::kEndTurn) break;
    }
    EXPECT_EQ(TeamAt(kSide)->action, aiorder::kEndTurn);
    // At most three orders that change nothing per member.
    EXPECT_LE(orders, 4 * kAINoProgressLimit);
    // Ending the turn makes all members active again, ready for the next one, while their queues
    // stay empty.
    for (int32_t i = 0; i < TeamAt(kSide)->memberCount; ++i) EXPECT_EQ(TeamAt(kSide)->members[i].active, 1);
    for (int16_t n : {0, 3, 7, 8}) EXPECT_EQ(g_MsnChar[n].aiEventCount, 0);
    EXPECT_EQ(g_AIStats.passCapStops, 0);
    // A side with no members ends at once.
    ComputerSide(6);
    RunAITurn(6);
    EXPECT_EQ(TeamAt(6)->action, aiorder::kEndTurn);
    RunAITurn(40);
}

TEST_F(AIDriver, OrderIsReturnedWithItsSoldierSelected) {
    ComputerSide(kSide);
    PlaceSoldier(3, kSide, 0);
    PlaceSoldier(5, kSide, 5);
    AIBuildSideMembers(kSide);
    // The table is indexed by role, then state; the alert posts state 0. Both roles write the same
    // order, so only the selected soldier tells who was driven.
    g_AIHandlerOverrides[5][0] = WriteLook;
    g_AIHandlerOverrides[0][0] = WriteLook;
    AIAlertSideMembers(kSide);
    RunAITurn(kSide);
    EXPECT_EQ(TeamAt(kSide)->action, aiorder::kLook);
    EXPECT_EQ(TeamAt(kSide)->soldier, 5) << "role 5 (priority 6) before the follower";
    EXPECT_EQ(g_AIStats.influenceBuilds, 1);

    // A reaction turn drives only the selected soldier, active or not.
    TeamAt(kSide)->reactionTurn = 1;
    TeamAt(kSide)->soldier = 3;
    AISetMemberActive(kSide, 3, 0);
    RunAITurn(kSide);
    EXPECT_EQ(TeamAt(kSide)->soldier, 3);
    EXPECT_EQ(TeamAt(kSide)->action, aiorder::kLook);
}

// An order that changes nothing, three times over: the soldier stops for the
// turn and the others go on; an order that changes something never trips it.
TEST_F(AIDriver, WatchdogStopsASoldierWhoseOrdersChangeNothing) {
    ComputerSide(kSide);
    PlaceSoldier(3, kSide, 5);
    AIBuildSideMembers(kSide);
    g_AIHandlerOverrides[5][0] = WriteLook;
    AIAlertSideMembers(kSide);
    for (int i = 0; i < 3; ++i) {
        RunAITurn(kSide);
        ASSERT_EQ(TeamAt(kSide)->action, aiorder::kLook) << "order " << i;
    }
    // Three fruitless orders have gone out. The fourth call stops the soldier, empties his queue
    // and, with no other member to drive, ends the turn.
    RunAITurn(kSide);
    EXPECT_EQ(TeamAt(kSide)->action, aiorder::kEndTurn);
    EXPECT_EQ(g_AIStats.watchdogStops, 1);
    EXPECT_EQ(g_MsnChar[3].aiEventCount, 0);

    // Next turn, each order spends action points: no stop until they run out.
    AIAlertSideMembers(kSide);
    int orders = 0;
    for (;; ++orders) {
        RunAITurn(kSide);
        if (TeamAt(kSide)->action != aiorder::kLook) break;
        // Spending a point between calls is the change that keeps the watchdog quiet. Sixteen
        // orders take him from 20 to 4, and the seventeenth call ends the turn with the stop count
        // still at 1.
        g_MsnChar[3].ap = int16_t(g_MsnChar[3].ap - 1);
    }
    EXPECT_EQ(TeamAt(kSide)->action, aiorder::kEndTurn);
    EXPECT_EQ(orders, 16) << "20 AP down to 4";
    EXPECT_EQ(g_AIStats.watchdogStops, 1);
}

TEST_F(AIDriver, PassCapEndsAHandlerThatNeverWritesAnOrder) {
    ComputerSide(kSide);
    PlaceSoldier(3, kSide, 5);
    PlaceSoldier(4, kSide, 5);
    AIBuildSideMembers(kSide);
    g_AIHandlerOverrides[5][0] = PostSelfForEver;
    AIAlertSideMembers(kSide);
    RunAITurn(kSide);
    EXPECT_EQ(TeamAt(kSide)->action, aiorder::kEndTurn);
    // One stop ends the turn for the whole side: two soldiers run the endless handler, yet the cap
    // is counted once.
    EXPECT_EQ(g_AIStats.passCapStops, 1);
    EXPECT_EQ(g_AIStats.passes, kAIPassCap);
    EXPECT_EQ(g_MsnChar[3].aiEventCount, 0);
    for (int32_t i = 0; i < TeamAt(kSide)->memberCount; ++i) EXPECT_EQ(TeamAt(kSide)->members[i].active, 1);
}

// A role outside 0..7 stops that soldier only; in a reaction turn his
// reaction ends.
TEST_F(AIDriver, UnknownRoleStopsOnlyThatSoldier) {
    ComputerSide(kSide);
    PlaceSoldier(3, kSide, 5);
    // Roles 9 and -1 lie on either side of the valid range.
    PlaceSoldier(8, kSide, 9);
    PlaceSoldier(9, kSide, -1);
    AIBuildSideMembers(kSide);
    g_AIHandlerOverrides[5][0] = WriteLook;
    AIAlertSideMembers(kSide);
    RunAITurn(kSide);
    EXPECT_EQ(TeamAt(kSide)->action, aiorder::kLook);
    EXPECT_EQ(TeamAt(kSide)->soldier, 3);
    const TeamRecord* t = TeamAt(kSide);
    // Both are already inactive after a single call that returned soldier 3's order, so the driver
    // went on past them within that call.
    for (int32_t i = 0; i < t->memberCount; ++i) {
        if (t->members[i].soldier == 3) continue;
        EXPECT_EQ(t->members[i].active, 0) << t->members[i].soldier;
        EXPECT_EQ(g_MsnChar[t->members[i].soldier].aiEventCount, 0);
    }
    TeamAt(kSide)->reactionTurn = 1;
    TeamAt(kSide)->soldier = 8;
    RunAITurn(kSide);
    EXPECT_EQ(TeamAt(kSide)->action, aiorder::kEndTurn);
}

// A computer side in a network game draws nothing from the shared
// generator, which every machine must replay alike: it passes its turn.
void DrawThenLook(AIEvent e) {
    Random(8);
    WriteLook(e);
}

TEST_F(AIDriver, AComputerSideInANetworkGamePassesWithoutDrawing) {
    const struct {
        int16_t mode;
        int16_t action;
        int32_t draws;
        int64_t refusals;
    } cases[] = {{2, aiorder::kLook, 1, 0}, {1, aiorder::kLook, 1, 0}, {7, aiorder::kEndTurn, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        StartAgain();
        g_GameMode = c.mode;
        ComputerSide(kSide);
        PlaceSoldier(3, kSide, 5);
        AIBuildSideMembers(kSide);
        g_AIHandlerOverrides[5][0] = DrawThenLook;
        AIAlertSideMembers(kSide);
        // Taken after the alert, so the later comparison shows that the refused turn left the
        // queue as long as it found it.
        const int32_t queued = g_MsnChar[3].aiEventCount;
        testsupport::SeedRandom(1);
        RunAITurn(kSide);
        EXPECT_EQ(TeamAt(kSide)->action, c.action);
        EXPECT_EQ(testsupport::RandomDrawCount(), c.draws);
        EXPECT_EQ(g_AIStats.networkRefusals, c.refusals);
        if (c.refusals) {
            EXPECT_EQ(g_MsnChar[3].aiEventCount, queued) << "his plan is kept, untouched";
        }
    }
}

}  // namespace
}  // namespace aitest
