// The rules' hook table.
#include "rules/rules_hooks.h"

#include "menu/game_dialog.h"
#include "platform/platform.h"
#include "records/game_state.h"
#include "records/team.h"

// Holds the one hook table and the rules' calls through it for sight, dialogs and events, each
// reading the table anew so that a newly installed entry takes effect at once.
RulesHookTable RulesHooks;

int16_t RulesSight(int16_t viewer, int16_t target) {
    const int16_t* m = RulesHooks.sightMatrix;
    if (!m || viewer < 0 || viewer >= kMissionSlots || target < 0 || target >= kMissionSlots) return 0;
    // The matrix is flat: viewer 2 and target 5 read entry 2 * 40 + 5 = 85.
    return m[viewer * kMissionSlots + target];
}

int16_t RulesShowGameDialog(const char* text, int16_t type, int16_t tactical) {
    return RulesHooks.ShowGameDialog ? RulesHooks.ShowGameDialog(text, type, tactical) : ShowGameDialog(text, type, tactical);
}

void RulesPostAIEvent(uint32_t priority, int32_t state, int16_t side, int32_t soldier, int32_t param) {
    AIEvent e{};
    e.priority = priority;
    e.state = state;
    e.side = side;
    e.soldier = soldier;
    e.params[0] = param;
    // The table's starting entry drops the event, so this needs no null test.
    RulesHooks.PostCharacterEvent(e);
}

int16_t RulesShowLocalMessage(const char* text, int16_t type, int16_t tactical) {
    const TeamRecord* t = TeamAt(CurrentSide);
    if (CurrentSide != ViewingSide || !t || t->control != kControlHuman) return 0;
    return RulesShowGameDialog(text, type, tactical);
}

KEZ_REGISTER_TEST_RESET(g_rulesHooksResetRegistered, Rules, [] { RulesHooks = RulesHookTable{}; });
