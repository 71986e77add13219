// Where the map engine finds the layers above it.
#include "map/upward.h"

#include "platform/platform.h"

// Defines the seats through which map code calls the layers above it. Each is built with a
// headless object of its own that holds no state.
int16_t g_ViewRefreshRequest = 0;

namespace {
HeadlessMapRules g_headlessMapRules;
HeadlessMapCombat g_headlessMapCombat;
HeadlessMapProgram g_headlessMapProgram;
HeadlessMapEditor g_headlessMapEditor;
HeadlessMapMission g_headlessMapMission;

// Clears the refresh request too, so one raised in a test cannot carry over into the next.
void ResetMapSeatsForTests() {
    g_MapRulesSeat.Reset();
    g_MapCombatSeat.Reset();
    g_MapProgramSeat.Reset();
    g_MapEditorSeat.Reset();
    g_MapMissionSeat.Reset();
    g_ViewRefreshRequest = 0;
}
}  // namespace

ImplSeat<IMapRules> g_MapRulesSeat{g_headlessMapRules};
ImplSeat<IMapCombat> g_MapCombatSeat{g_headlessMapCombat};
ImplSeat<IMapProgram> g_MapProgramSeat{g_headlessMapProgram};
ImplSeat<IMapEditor> g_MapEditorSeat{g_headlessMapEditor};
ImplSeat<IMapMission> g_MapMissionSeat{g_headlessMapMission};

KEZ_REGISTER_TEST_RESET(g_mapUpwardResetRegistered, Map, &ResetMapSeatsForTests);
