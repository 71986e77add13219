// The rules' hook table.
#include "rules/rules_hooks.h"

#include "menu/game_dialog.h"

RulesHookTable RulesHooks;

int16_t RulesGameMode() { return RulesHooks.GameMode ? RulesHooks.GameMode() : 0; }

int16_t RulesShowGameDialog(const char* text, int16_t type, int16_t tactical) {
    return RulesHooks.ShowGameDialog ? RulesHooks.ShowGameDialog(text, type, tactical) : ShowGameDialog(text, type, tactical);
}
