#include "game/wiring.h"

#include "combat/anim_slots.h"
#include "combat/combat_hooks.h"
#include "combat/exchange_hook.h"
#include "combat/prim_common.h"
#include "core/hooks.h"
#include "game/man2man.h"
#include "map/map_hooks.h"
#include "menu/game_dialog.h"
#include "net/net.h"
#include "rules/rules_hooks.h"
#include "sound/hooks.h"
#include "startup/options.h"

KEZ_HOOK_LIST_COVERS(CoreHookTable, KEZ_CORE_HOOKS);
KEZ_HOOK_LIST_COVERS(SoundHookTable, KEZ_SOUND_HOOKS);
KEZ_HOOK_LIST_COVERS(OptionsHookTable, KEZ_OPTIONS_HOOKS);
KEZ_HOOK_LIST_COVERS(GameDialogHookTable, KEZ_GAME_DIALOG_HOOKS);
KEZ_HOOK_LIST_COVERS(MapHookTable, KEZ_MAP_HOOKS);
KEZ_HOOK_LIST_COVERS(RulesHookTable, KEZ_RULES_HOOKS);
KEZ_HOOK_LIST_COVERS(AnimViewHookTable, KEZ_ANIM_VIEW_HOOKS);
static_assert(sizeof(CombatHookTable) + sizeof(PrimHookTable) + sizeof(ExchangeHookTable) ==
                  (0 KEZ_COMBAT_HOOKS(KEZ_HOOK_COUNT)) * sizeof(void*),
              "a combat hook table has an entry without a mark");
KEZ_HOOK_LIST_COVERS(NetGameHooks, KEZ_NET_HOOKS);

std::vector<HookEntryState> GameHookEntries() {
    std::vector<HookEntryState> out;
    KEZ_CORE_HOOKS(KEZ_HOOK_ENTRY)
    KEZ_SOUND_HOOKS(KEZ_HOOK_ENTRY)
    KEZ_OPTIONS_HOOKS(KEZ_HOOK_ENTRY)
    KEZ_GAME_DIALOG_HOOKS(KEZ_HOOK_ENTRY)
    KEZ_MAP_HOOKS(KEZ_HOOK_ENTRY)
    KEZ_RULES_HOOKS(KEZ_HOOK_ENTRY)
    KEZ_ANIM_VIEW_HOOKS(KEZ_HOOK_ENTRY)
    KEZ_COMBAT_HOOKS(KEZ_HOOK_ENTRY)
    KEZ_NET_HOOKS(KEZ_HOOK_ENTRY)
    return out;
}

std::vector<std::string> MissingGameHooks() { return MissingHooks(GameHookEntries(), hookmarks::kGame); }

void CheckGameHooks() { StopOnMissingHooks(MissingGameHooks); }
