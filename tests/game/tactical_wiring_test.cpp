// The game's wiring as start-up and RunGame leave it: no lower library left
// with its headless implementation.
#include "tactical_wiring_fixture.h"

namespace tacticalwiring {

using namespace wiredtest;
using GameWiring = WiredScreen;

// Start-up and RunGame leave no lower library with its headless
// implementation: each reaches the game's own or the implementing
// library's; only the map's editor is the builder's and stays empty.
TEST_F(GameWiring, StartUpAndRunGameInstallEveryImplementation) {
    const MovieOptionSource movies = g_MovieOptions;
    SetProgramInfo(ProgramInfo{});
    InstallCoreInterfaces();
    g_MovieOptions = movies;
    const struct {
        const char* name;
        bool headless;
    } seats[] = {
        {"ProgramExit", g_ProgramExitSeat.IsHeadless()},
        {"Shell", g_ShellSeat.IsHeadless()},
        {"WindowScreen", g_WindowScreenSeat.IsHeadless()},
        {"SoundDevice", g_SoundDeviceSeat.IsHeadless()},
        {"Daylight", g_DaylightSeat.IsHeadless()},
        {"SoldierItems", g_SoldierItemsSeat.IsHeadless()},
        {"DialogHost", g_DialogHostSeat.IsHeadless()},
        {"MapRules", g_MapRulesSeat.IsHeadless()},
        {"MapCombat", g_MapCombatSeat.IsHeadless()},
        {"MapProgram", g_MapProgramSeat.IsHeadless()},
        {"MapMission", g_MapMissionSeat.IsHeadless()},
        {"RulesCombat", g_RulesCombatSeat.IsHeadless()},
        {"ComputerOpponent", g_ComputerOpponentSeat.IsHeadless()},
        {"NetLink", g_NetLinkSeat.IsHeadless()},
        {"GameFlow", g_GameFlowSeat.IsHeadless()},
        {"TacticalView", g_TacticalViewSeat.IsHeadless()},
        {"ExchangeScreen", g_ExchangeScreenSeat.IsHeadless()},
    };
    for (const auto& s : seats) EXPECT_FALSE(s.headless) << s.name;
    EXPECT_TRUE(g_MapEditorSeat.IsHeadless());
    // The connection screen's default is the real one.
    EXPECT_NE(dynamic_cast<MenuConnectionScreen*>(&ConnectionScreen()), nullptr);
}

}  // namespace tacticalwiring
