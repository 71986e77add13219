#include "builder/wiring.h"

#include "core/hooks.h"
#include "map/map_hooks.h"
#include "menu/game_dialog.h"
#include "rules/rules_hooks.h"
#include "sound/hooks.h"
#include "startup/options.h"

KEZ_HOOK_LIST_COVERS(CoreHookTable, KEZ_CORE_HOOKS);
KEZ_HOOK_LIST_COVERS(SoundHookTable, KEZ_SOUND_HOOKS);
KEZ_HOOK_LIST_COVERS(OptionsHookTable, KEZ_OPTIONS_HOOKS);
KEZ_HOOK_LIST_COVERS(GameDialogHookTable, KEZ_GAME_DIALOG_HOOKS);
KEZ_HOOK_LIST_COVERS(MapHookTable, KEZ_MAP_HOOKS);
KEZ_HOOK_LIST_COVERS(RulesHookTable, KEZ_RULES_HOOKS);

std::vector<HookEntryState> BuilderHookEntries() {
    std::vector<HookEntryState> out;
    KEZ_CORE_HOOKS(KEZ_HOOK_ENTRY)
    KEZ_SOUND_HOOKS(KEZ_HOOK_ENTRY)
    KEZ_OPTIONS_HOOKS(KEZ_HOOK_ENTRY)
    KEZ_GAME_DIALOG_HOOKS(KEZ_HOOK_ENTRY)
    KEZ_MAP_HOOKS(KEZ_HOOK_ENTRY)
    KEZ_RULES_HOOKS(KEZ_HOOK_ENTRY)
    return out;
}

std::vector<std::string> MissingBuilderHooks() { return MissingHooks(BuilderHookEntries(), hookmarks::kBuilder); }

void CheckBuilderHooks() { StopOnMissingHooks(MissingBuilderHooks); }
