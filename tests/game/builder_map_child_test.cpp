// The game's side of the builder round trip: run in a child process by the
// builder's test (KEZ_BUILDER_MAP names the map it saved), it loads the map
// with the game's loader, sets the mission up and plays ten full turns in
// which every side ends its turn. Skipped when run on its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/gameflow.h"
#include "game/mission.h"
#include "mission_fixture.h"
#include "map/characters.h"
#include "records/team.h"
#include "rules/equipment.h"
#include "rules/mapfiles.h"
#include "rules/mission_start.h"

namespace {

using missiontest::MissionTest;

int g_rounds = 0;

void EndTurn(int32_t side) {
    if (TeamRecord* t = TeamAt(int16_t(side))) t->action = ACTION_ENDTURN;
}

TEST_F(MissionTest, BuilderMapChildPlaysTenTurns) {
    const char* map = std::getenv("KEZ_BUILDER_MAP");
    // The mission fixture points the data root at the sample; the builder's
    // copy comes in a variable of its own.
    const char* root = std::getenv("KEZ_BUILDER_ROOT");
    if (!map || !root) GTEST_SKIP() << "started by the builder's round-trip test";
    ASSERT_EQ(ReadInEquipDefs((std::string(root) + "/Data/equip.def").c_str()), 1);
    g_GameMode = kModeCustom;   // a custom mission: the soldiers are the map's own
    ResetAllMsnChars();   // as the game's map reset leaves the slots
    ASSERT_EQ(LoadMAP(map), 1);
    SetupMission();
    int sides = 0;
    for (int16_t s = 0; s < kSides; ++s) sides += g_TeamTable[s].inPlay ? 1 : 0;
    std::string soldiers;
    for (int16_t n = 0; n < kMissionSlots; ++n)
        if (IsPlacementSlotUsed(n))
            soldiers += std::to_string(n) + ": team " + std::to_string(g_MsnChar[n].team) + " nation bit " +
                        std::to_string(g_MsnChar[n].nationBit) + " roster " + std::to_string(g_MsnChar[n].rosterLink) +
                        "\n";
    EXPECT_GE(sides, 2) << soldiers;
    g_rounds = 10;
    g_StepDoubles.RunAITurn = [](int32_t side) { EndTurn(side); };
    g_StepDoubles.TacticalInputLoop = []() -> int16_t {
        EndTurn(CurrentSide);
        return 0;
    };
    g_StepDoubles.CheckMissionEnd = []() -> int16_t { return --g_rounds > 0 ? 0 : 1; };
    MissionTurnLoop();
    EXPECT_EQ(g_GameTurnCounter, 10);
    std::printf("builder map played: %d turns, %d sides\n", int(g_GameTurnCounter), sides);
}

}  // namespace
