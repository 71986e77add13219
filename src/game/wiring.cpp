#include "game/wiring.h"

#include "ai/install.h"
#include "combat/install.h"
#include "game/control_panel.h"
#include "game/gameflow.h"
#include "net/install.h"
#include "rules/install.h"
#include "startup/options.h"

namespace {
GameShell g_gameShell;
GameTacticalView g_gameTacticalView;
TacticalGameFlow g_tacticalGameFlow;
GameMapProgram g_gameMapProgram;
GameMapMission g_gameMapMission;
GameDialogHost g_gameDialogHost;
GameExchangeScreen g_gameExchangeScreen;

RulesOnMap g_rulesOnMap;
CombatOnMap g_combatOnMap;
CombatForRules g_combatForRules;
AIOpponent g_aiOpponent;
SessionNetLink g_sessionNetLink;
RulesDaylight g_rulesDaylight;
RulesSoldierItems g_rulesSoldierItems;
}  // namespace

void InstallTurnRules() {
    // The blocking cells take the soldiers standing in them; a changed cell
    // is refreshed in both combat grids; game data and combat tell the
    // computer opponent what happened to its soldiers and keep its member
    // lists; the sight matrix and the grids are combat's.
    g_MapRulesSeat.Use(&g_rulesOnMap);
    g_MapCombatSeat.Use(&g_combatOnMap);
    g_RulesCombatSeat.Use(&g_combatForRules);
    g_ComputerOpponentSeat.Use(&g_aiOpponent);
}

void InstallGameInterfaces() {
    g_ShellSeat.Use(&g_gameShell);
    InstallTurnRules();
    // The view and control panel, and the exchange screen over them, that
    // the rules, combat and the network reach.
    g_TacticalViewSeat.Use(&g_gameTacticalView);
    g_ExchangeScreenSeat.Use(&g_gameExchangeScreen);
    g_GameFlowSeat.Use(&g_tacticalGameFlow);
    g_MapProgramSeat.Use(&g_gameMapProgram);
    g_MapMissionSeat.Use(&g_gameMapMission);
    // The dialog lists what lies on the selected soldier's cell and what he
    // carries as the rules see it.
    g_DialogHostSeat.Use(&g_gameDialogHost);
    g_SoldierItemsSeat.Use(&g_rulesSoldierItems);
    // Mission start passes the seed and the mission state over the network,
    // and a network game's steps their results.
    g_NetLinkSeat.Use(&g_sessionNetLink);
    // The options' day/night switch reaches the mission's colours.
    g_DaylightSeat.Use(&g_rulesDaylight);
    ResetStormSteps();
}
