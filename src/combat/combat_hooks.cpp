/*
 * Seats the headless tactical view from the start, so early calls get neutral answers.
 */
#include "combat/combat_hooks.h"

#include "platform/platform.h"

namespace {
HeadlessTacticalView g_headlessTacticalView;
}  // namespace

ImplSeat<ITacticalView> g_TacticalViewSeat{g_headlessTacticalView};

KEZ_REGISTER_TEST_RESET(g_combatHooksResetRegistered, Combat, [] { g_TacticalViewSeat.Reset(); });
