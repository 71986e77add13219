#include "rules/rules_hooks.h"

RulesHookTable RulesHooks;
