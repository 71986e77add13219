#include "combat/combat_hooks.h"
#include "platform/platform.h"

CombatHookTable CombatHooks;

KEZ_REGISTER_TEST_RESET(g_combatHooksResetRegistered, Combat, [] { CombatHooks = CombatHookTable{}; });
