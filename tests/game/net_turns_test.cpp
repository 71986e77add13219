// The turn loop of a network game on one machine, the game's own wiring
// installed and the other players' packets already in the in-queue in the
// order a slow link hands them over: whose turn box shows, and where a
// random check is compared.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/chance.h"
#include "game/gameflow.h"
#include "mission_fixture.h"
#include "net/net.h"
#include "net/qnlm.h"
#include "platform/platform.h"
#include "records/team.h"
#include "rules/upward.h"
#include "records/game_tables.h"
#include "rules/turns.h"

namespace missiontest {
namespace {

constexpr int32_t kPlayerId = 40;   // slot n's player is kPlayerId + n

// The orders this machine gives in its own turns, oldest first; the turn
// ends when none is left.
std::vector<int16_t> g_ownOrders;
int g_roundsLeft = 0;
// What the look order draws: the draws a peer's order costs every machine.
int g_lookDraws = 0;

class NetTurns : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        InstallGameInterfaces();
        RecordPrimitives();
        g_GameMode = kModeNetwork;
        g_ownOrders.clear();
        g_roundsLeft = 1;
        g_lookDraws = 0;
        g_StepDoubles.TacticalInputLoop = []() -> int16_t {
            TeamRecord& t = g_TeamTable[CurrentSide];
            t.action = ACTION_ENDTURN;
            if (!g_ownOrders.empty()) {
                t.action = g_ownOrders.front();
                g_ownOrders.erase(g_ownOrders.begin());
            }
            return 0;
        };
        g_StepDoubles.Look = [](int16_t s) -> int16_t {
            Note(Call("Look", s));
            for (int i = 0; i < g_lookDraws; ++i) Random(100);
            return 1;
        };
        g_StepDoubles.CheckMissionEnd = []() -> int16_t { return --g_roundsLeft > 0 ? 0 : 1; };
        plat::ClearMessageBoxLog();
        // The other players end each game turn with the tables and the
        // players this machine has: their table checks, and their word that
        // they found them alike, come once it waits for them.
        g_checkedTurn = g_TurnState.turn;
        g_TestPumpPass = [] {
            if (g_TurnState.turn == g_checkedTurn) return;
            g_checkedTurn = g_TurnState.turn;
            const NetTableDigest d = NetDigestTables(RandomMainDrawCount());
            int32_t live = 1 << g_NetOwnSlot;
            for (int32_t s = 0; s < kNetSlots; ++s) live |= NetSlotLive(s) ? 1 << s : 0;
            for (int32_t s = 0; s < kNetSlots; ++s)
                if (s != g_NetOwnSlot && NetSlotLive(s)) {
                    From(s, NetMakeTableCheck(s, 9, NET_CHECK_TURN, g_checkedTurn, d, live));
                    From(s, NetMakeTableCheck(s, 10, NET_CHECK_TURN_ALIKE, g_checkedTurn, {}));
                }
        };
    }
    void TearDown() override {
        g_TestPumpPass = nullptr;
        NetClose();
        MissionTest::TearDown();
    }
    static inline int32_t g_checkedTurn = 0;
    // Players in the slots, this machine in `own`, all in the mission.
    static void Seat(int32_t own, int32_t players) {
        for (int32_t s = 0; s < players; ++s) {
            NetPlayerSlot& p = g_NetPlayerSlot[s];
            p.state = kSlotOccupied;
            p.playerId = kPlayerId + s;
            std::snprintf(p.name, sizeof p.name, "P%d", int(s));
        }
        g_NetOwnSlot = own;
        g_NetGameState.netGame = g_NetGameState.netMission = 1;
        NetSetMissionPhase(kNetPhasePlay);
    }
    // A packet from a slot's player, as the link delivers it.
    static void From(int32_t slot, const std::vector<uint8_t>& p) {
        ASSERT_EQ(QNLMPostReceived(p.data(), int32_t(p.size()), kPlayerId + slot, kPlayerId), 0);
    }
    static void Barrier(int32_t slot) { From(slot, NetMakeGeneric(NET_GEN_BARRIER, slot, 1)); }
    // The side's order as its player sends it: its record with the code.
    static void Order(int32_t side, int16_t code, int16_t number = 0) {
        TeamRecord t = g_TeamTable[side];
        t.action = code;
        t.number = number;
        t.soldier = FindActiveTeamMember(int16_t(side));
        uint8_t record[kTeamRecordSize];
        EncodeTeamRecord(t, record);
        From(side, NetMakeAction(side, 2, side, record));
    }
    static int Boxes() {
        int n = 0;
        for (const std::string& c : g_calls) n += c.rfind("ShowGameDialog(0,", 0) == 0 ? 1 : 0;
        return n;
    }
};

// A side whose soldiers are all gone leaves play as its turn begins; its
// player is not shown his turn's box over a game that runs on without him.
struct BoxRow {
    const char* what;
    bool soldierLeft;
    int boxes;
};
class TurnBox : public NetTurns, public ::testing::WithParamInterface<BoxRow> {};

TEST_P(TurnBox, OnlyASideWithSomebodyLeftIsToldItsTurn) {
    const BoxRow& row = GetParam();
    Side(0, 1);
    Side(1, 1);
    PlaceSoldier(0, 0, 10, 10);
    PlaceSoldier(8, 1, 30, 30);
    if (!row.soldierLeft) g_MsnChar[8].removed = 1;
    Seat(1, 2);
    // The host's barrier answer and its turn's end; this machine's own
    // turn, when it has one, ends at once.
    Barrier(0);
    Order(0, ACTION_ENDTURN);
    EXPECT_EQ(MissionTurnLoop(), NationToBit(0));
    EXPECT_EQ(Boxes(), row.boxes);
    EXPECT_EQ(g_TeamTable[1].inPlay, row.soldierLeft ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(NetTurns, TurnBox,
                         ::testing::Values(BoxRow{"ASoldierLeft", true, 1}, BoxRow{"NobodyLeft", false, 0}),
                         [](const ::testing::TestParamInfo<BoxRow>& i) { return std::string(i.param.what); });

// Three players; this machine is the host. Side 2's player runs an order
// ahead: it has carried out side 1's look and the end of its turn, and sent
// the random check of its due support request, which reaches this machine
// before side 1's look does. The check is compared where this machine has
// drawn what the sender had drawn: after the wait for the support order.
// One that differs refuses its sender here, with no box.
struct CheckRow {
    const char* what;
    int extraDraws;   // drawn on this machine alone
    bool refused;
};
class RandomCheck : public NetTurns, public ::testing::WithParamInterface<CheckRow> {};

TEST_P(RandomCheck, IsComparedWhereItsSenderStood) {
    const CheckRow& row = GetParam();
    g_lookDraws = 3;
    for (int16_t side = 0; side < 3; ++side) {
        Side(side, 1);
        PlaceSoldier(int16_t(8 * side), side, int16_t(10 + 10 * side), 10);
    }
    SetSupportRequest(5, SupportRequest{1, 41, 20, 20, 0, 0, 2});
    Seat(0, 3);
    for (int i = 0; i < row.extraDraws; ++i) Random(100);
    const int32_t sent = RandomMainDrawCount() - row.extraDraws + g_lookDraws;
    Barrier(1);
    Barrier(2);
    From(2, NetMakeRandomCheck(sent, 3));
    Order(1, ACTION_LOOK);
    Order(1, ACTION_ENDTURN);
    Order(2, ACTION_INITIATE_ARTILLERY_1, 5);
    Order(2, ACTION_ENDTURN);
    EXPECT_EQ(MissionTurnLoop(), NationToBit(0));
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "InitiateSupport(2)"), g_calls.end());
    // The game's other notes (a bare test map logs plenty) are not the check's.
    for (const auto& box : plat::MessageBoxLog()) {
        EXPECT_NE(box.caption, "*ERROR*") << box.text;
        EXPECT_NE(box.caption, "Network Message!") << box.text;
    }
    EXPECT_EQ(NetSlotRefused(2), row.refused);
    EXPECT_NE(NetSlotLive(2), row.refused);
    EXPECT_TRUE(NetSlotLive(1));
}

INSTANTIATE_TEST_SUITE_P(NetTurns, RandomCheck,
                         ::testing::Values(CheckRow{"InStep", 0, false}, CheckRow{"OneDrawApart", 1, true}),
                         [](const ::testing::TestParamInfo<CheckRow>& i) { return std::string(i.param.what); });

// Two players; this machine is the host. The guest sends the end of his
// first turn and leaves, and this machine hears of the leave just before
// the game turn's end, where another machine may hear of it only later. The
// game turn ends alike everywhere: he played it, so the game goes on; the
// next game turn's wait for his order finds him gone, and that game turn's
// end makes the host, the one player left, the winner.
TEST_F(NetTurns, ALeaveDecidesTheGameWhereHisTurnFindsHimGone) {
    Side(0, 1);
    Side(1, 1);
    PlaceSoldier(0, 0, 10, 10);
    PlaceSoldier(8, 1, 30, 30);
    Seat(0, 2);
    g_roundsLeft = 3;
    Barrier(1);
    Order(1, ACTION_ENDTURN);
    static std::vector<int16_t> ends;
    ends.clear();
    g_StepDoubles.CheckMissionEnd = []() -> int16_t {
        if (ends.empty()) NetMarkSlotDropped(1);
        ends.push_back(CheckMissionEnd());
        return ends.back() != 0 || --g_roundsLeft <= 0 ? 1 : 0;
    };
    testsupport::RecordRulesDialogs(1);
    EXPECT_EQ(MissionTurnLoop(), NationToBit(0));
    EXPECT_EQ(ends, (std::vector<int16_t>{0, 1}));
    EXPECT_EQ(testsupport::ShownDialogs().size(), 1u);
}

}  // namespace
}  // namespace missiontest
