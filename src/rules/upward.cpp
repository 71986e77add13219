// Where the rules find the layers above them (the tactical screen too), and
// the sight matrix.
#include "rules/upward.h"

#include <cstring>

#include "platform/platform.h"
#include "records/game_state.h"
#include "records/team.h"
#include "rules/tactical_screen.h"

// Holds the seats through which rules code calls combat, the computer opponent, the network, the
// game flow and the screens, and the sight matrix it reads. Every seat starts on a headless
// implementation, so calls work before another one is installed. The wrapper functions go through
// those seats or the matrix.
int16_t SightMatrix[40][40];

namespace {
HeadlessRulesCombat g_headlessRulesCombat;
HeadlessComputerOpponent g_headlessComputerOpponent;
HeadlessNetLink g_headlessNetLink;
HeadlessGameFlow g_headlessGameFlow;
HeadlessTacticalView g_headlessTacticalView;
HeadlessExchangeScreen g_headlessExchangeScreen;

// Returns the seats to their defaults and blanks sight, so that nothing one test installed reaches
// the next.
void ResetRulesSeatsForTests() {
    g_RulesCombatSeat.Reset();
    g_ComputerOpponentSeat.Reset();
    g_NetLinkSeat.Reset();
    g_GameFlowSeat.Reset();
    g_TacticalViewSeat.Reset();
    g_ExchangeScreenSeat.Reset();
    std::memset(SightMatrix, 0, sizeof SightMatrix);
}
}  // namespace

ImplSeat<IRulesCombat> g_RulesCombatSeat{g_headlessRulesCombat};
ImplSeat<IComputerOpponent> g_ComputerOpponentSeat{g_headlessComputerOpponent};
ImplSeat<INetLink> g_NetLinkSeat{g_headlessNetLink};
ImplSeat<IGameFlow> g_GameFlowSeat{g_headlessGameFlow};
ImplSeat<ITacticalView> g_TacticalViewSeat{g_headlessTacticalView};
ImplSeat<IExchangeScreen> g_ExchangeScreenSeat{g_headlessExchangeScreen};

int16_t RulesSight(int16_t viewer, int16_t target) {
    if (viewer < 0 || viewer >= kMissionSlots || target < 0 || target >= kMissionSlots) return 0;
    return SightMatrix[viewer][target];
}

int16_t RulesShowGameDialog(const char* text, int16_t type, int16_t tactical) {
    return GameFlow().ShowGameDialog(text, type, tactical);
}

void RulesPostAIEvent(uint32_t priority, int32_t state, int16_t side, int32_t soldier, int32_t param) {
    // The braces zero the whole event, so the parameters after the first reach the queue as 0.
    AIEvent e{};
    e.priority = priority;
    e.state = state;
    e.side = side;
    e.soldier = soldier;
    e.params[0] = param;
    ComputerOpponent().PostCharacterEvent(e);
}

int16_t RulesShowLocalMessage(const char* text, int16_t type, int16_t tactical) {
    const TeamRecord* t = TeamAt(CurrentSide);
    // The record is tested before its control is read, since TeamAt gives null for a side without
    // a record.
    if (CurrentSide != ViewingSide || !t || t->control != kControlHuman) return 0;
    return RulesShowGameDialog(text, type, tactical);
}

KEZ_REGISTER_TEST_RESET(g_rulesUpwardResetRegistered, Rules, &ResetRulesSeatsForTests);
