#include "combat/combat_hooks.h"

CombatHookTable CombatHooks;
