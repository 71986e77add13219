// Stand-ins for the computer opponent's searches and role handlers until
// they are built: each posts nothing and writes no order, so the soldier's
// queue runs empty, he is deactivated and his side's turn ends.
#include "ai/ai.h"
#include "rules/rules.h"

// Roles' own handlers (plan, re-plan, under fire, react, move to goal,
// patrol, enemy sighted, done, pursue, cover, path blocked, enemy choice,
// follow, resume): dropped.
AIStateHandler AIRoleStateHandler(int32_t, int32_t) { return nullptr; }

void AIState_ChooseTarget(AIEvent) {}
void AIState_CommonWander(AIEvent) {}
void AIState_GrenadeSearch(AIEvent) {}

// Until the side rules land: soldiers of different sides take each other for
// enemies. Weak, so the rules' own version takes its place as soon as it
// exists.
__attribute__((weak)) int16_t IsSeenAsEnemy(int16_t target, int16_t observer) {
    const MsnChar* t = MsnCharAt(target);
    const MsnChar* o = MsnCharAt(observer);
    return t && o && t->team != o->team ? 1 : 0;
}
