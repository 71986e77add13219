#include "ai/install.h"

#include "ai/ai.h"
#include "rules/rules_hooks.h"

void InstallAiInto(RulesHookTable& rules) {
    rules.PostCharacterEvent = PostCharacterEvent;
    rules.TakeCharacterEvent = TakeCharacterEvent;
    rules.AIAddSideMember = AIAddSideMember;
    rules.AIBuildSideMembers = AIBuildSideMembers;
    rules.AIRemoveSideMember = AIRemoveSideMember;
    rules.AIForgetTarget = [](int16_t slot) { AIForgetTarget(slot); };
}
