// The mission's full-turn count as the real turn loop keeps it: set to 0
// by the mission set-up, one more at the end of every full turn, read by
// the reinforcements that come on a turn and by the turn limit; and the
// set-up's own steps that reach the turn loop and the vehicles.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ai_soak_fixture.h"
#include "combat/anim_slots.h"
#include "game/mission.h"
#include "game/wiring.h"
#include "step_doubles.h"
#include "map/characters.h"
#include "map/map.h"
#include "map/vehicles.h"
#include "records/game_tables.h"
#include "records/items.h"
#include "records/packed_cell.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/mission.h"
#include "rules/mission_start.h"
#include "rules/rules.h"
#include "rules/turns.h"
#include "rules/upward.h"
#include "support/dialog_log.h"
#include "support/installs.h"

namespace aisoak {
namespace {

struct Turn {
    int32_t count;   // the full turns completed when the mission end is asked
    int used;        // slots on the map
    bool operator==(const Turn&) const = default;
};

inline std::vector<Turn> g_turns;

int UsedSlots() {
    int n = 0;
    for (int16_t s = 0; s < kMissionSlots; ++s) n += IsPlacementSlotUsed(s) == 1;
    return n;
}

class TurnCount : public AIWorld {
protected:
    void SetUp() override {
        AIWorld::SetUp();
        g_turns.clear();
    }
    void TearDown() override {
        g_turns.clear();
        AIWorld::TearDown();
    }
};

// Nobody acts: every side ends its turn at once, so only the turn count
// brings anybody or ends anything.
TEST_F(TurnCount, CampaignReinforcementsComeOnTheirTurnAndTheLimitEndsTheMission) {
    g_GameTurnCounter = 12;   // what a mission before left behind
    ASSERT_TRUE(StartAIMission("Msn_G/Cassino.MAP", 1));
    ASSERT_EQ(MissionTurnCount, 0);
    ASSERT_EQ(GetTurnLimit(), 30);
    // The squad's side is the player's: the victory check counts only his
    // soldiers on a human side as still in the field.
    g_TeamTable[0].control = kControlHuman;
    g_StepDoubles.RunAITurn = [](int32_t side) { g_TeamTable[side].action = ACTION_ENDTURN; };
    g_StepDoubles.TacticalInputLoop = []() -> int16_t {
        g_TeamTable[CurrentSide].action = ACTION_ENDTURN;
        return 0;
    };
    g_StepDoubles.CheckMissionEnd = []() -> int16_t {
        g_turns.push_back({MissionTurnCount, UsedSlots()});
        // Well past the limit: a count that never moves is reported, not waited out.
        if (g_turns.size() >= 40) return 1;
        return CheckMissionEnd();
    };
    testsupport::RecordRulesDialogs(1);
    const int before = UsedSlots();
    const int16_t result = MissionTurnLoop();

    // Lost on the limit: the player nation's bit + 256, after the thirtieth
    // full turn and not one before.
    EXPECT_EQ(result, NationToBit(GetPlayerNation()) + 256);
    ASSERT_EQ(g_turns.size(), 30u);
    for (size_t k = 0; k < g_turns.size(); ++k) EXPECT_EQ(g_turns[k].count, int32_t(k + 1));
    EXPECT_EQ(g_GameTurnCounter, 30);
    // The neutral entry is due from the sixth full turn: the reinforcements
    // run before the count goes up, so he stands on his point when the
    // seventh ends. The German entry is due from the eighth.
    std::vector<int> used;
    for (const Turn& t : g_turns) used.push_back(t.used - before);
    EXPECT_EQ(std::vector<int>(used.begin(), used.begin() + 10), (std::vector<int>{0, 0, 0, 0, 0, 0, 1, 1, 2, 2}));
    EXPECT_EQ(used.back(), 2);
    if (PlayerNationPresent()) {
        EXPECT_EQ(testsupport::ShownDialogs().size(), 1u);
    }
}

// The game's flow as the turn loop reaches it: the set-up loads the vehicles' guns and
// clears a suspended mission's resume flag, and a reaction turn's
// announcement reads the full-turn count.
TEST_F(TurnCount, SetupLoadsVehicleGunsAndStartsTheTurnLoopAfresh) {
    ASSERT_TRUE(StartAIMission("Msn_G/Cassino.MAP", 1));
    testsupport::InstallOwn<TacticalGameFlow>(g_GameFlowSeat);   // the game's own flow
    testsupport::RecordRulesDialogs(1);
    for (int16_t v = 0; v < kVehicleSlots; ++v) {
        SetVehicleAmmo(v, int16_t(v == 0 ? 3 : 0));
        SetVehicleLoaded(v, 0);
    }
    SetMissionResumeFlag();
    SetupMission();
    EXPECT_EQ(GetVehicleAmmo(0), 2);
    EXPECT_EQ(GetVehicleLoaded(0), 1);
    EXPECT_EQ(g_MissionResumeFlag, 0);

    // The first side turn renews the action points it would have kept.
    int16_t soldier = -1;
    for (int16_t s = 0; s < kMissionSlots && soldier < 0; ++s)
        if (IsPlacementSlotUsed(s) == 1 && g_MsnChar[s].team >= 0 && g_TeamTable[g_MsnChar[s].team].inPlay) soldier = s;
    ASSERT_GE(soldier, 0);
    g_MsnChar[soldier].ap = 0;
    CurrentSide = g_MsnChar[soldier].team;
    BeginSideTurn();
    EXPECT_GT(g_MsnChar[soldier].ap, 0);

    // The full-turn count is the one the records keep (and save).
    g_GameTurnCounter = 5;
    EXPECT_EQ(g_TurnState.turn, 5);
}

// A turn suspended by a save (or the game menu, or loaded from a save)
// resumes as it stood: the soldier the player had selected, the enemies the
// side had noticed, its action points, and the start of its turn (a charge
// whose fuse has run out, support that is due) not played again. A turn
// begun afresh renews all of them.
TEST_F(TurnCount, ASuspendedTurnResumesAsItStood) {
    ASSERT_TRUE(StartAIMission("Msn_G/Cassino.MAP", 1));
    g_TeamTable[0].control = kControlHuman;
    CurrentSide = 0;
    TeamRecord& t = g_TeamTable[0];
    const int16_t first = FirstActiveTeamMember(0);
    int16_t other = -1;
    for (int16_t s = int16_t(first + 1); s < kMissionSlots && other < 0; ++s)
        if (IsActiveTeamMember(s, 0)) other = s;
    ASSERT_GE(first, 0);
    ASSERT_GE(other, 0);
    // A charge laid on the ground beside the first soldier.
    int16_t charge = -1;
    for (int16_t i = 0; i < kItemInstances && charge < 0; ++i)
        if (g_ItemTable[i].locKind == -1) charge = i;
    ASSERT_GE(charge, 0);
    g_ItemTable[charge].locKind = kItemOnCell;
    g_ItemTable[charge].location = PackCellIndex(g_MsnChar[first].cell[0], g_MsnChar[first].cell[1], g_MsnChar[first].cell[2]);
    g_ItemTable[charge].category = kCatExplosives;

    BeginSideTurn();
    EXPECT_EQ(t.soldier, first);
    // The player picks another soldier, who spends points; the side noticed
    // an enemy now out of its sight.
    t.soldier = other;
    g_MsnChar[other].ap = 3;
    int16_t unseen = 0;
    while (unseen < kMissionSlots && ((t.seenMask >> unseen) & 1u)) ++unseen;
    ASSERT_LT(unseen, kMissionSlots);
    t.noticedMask = t.seenMask | (1ULL << unseen);
    const uint64_t noticed = t.noticedMask;
    // Armed, its fuse run out during the turn.
    g_ItemTable[charge].state = 1;
    g_ItemTable[charge].rounds = 0;

    // Saved: the loop leaves with the turn suspended, then resumes it.
    g_StepDoubles.TacticalInputLoop = []() -> int16_t {
        g_TeamTable[CurrentSide].action = ACTION_SAVEGAME;
        return 0;
    };
    SetMissionResumeFlag();
    EXPECT_EQ(MissionTurnLoop(), ACTION_SAVEGAME);
    EXPECT_EQ(t.soldier, other);
    EXPECT_EQ(t.noticedMask, noticed);
    EXPECT_EQ(g_MsnChar[other].ap, 3);
    EXPECT_EQ(g_ItemTable[charge].state, 1);

    // Suspended again by that save; the side's next turn begins afresh.
    EXPECT_EQ(g_MissionResumeFlag, 1);
    ClearMissionResumeFlag();
    BeginSideTurn();
    EXPECT_EQ(t.soldier, first);
    EXPECT_EQ(t.noticedMask, t.seenMask);
    EXPECT_GT(g_MsnChar[other].ap, 3);
}

}  // namespace
}  // namespace aisoak
