// Stand-ins for the computer opponent's searches and role handlers until
// they are built: each posts nothing and writes no order, so the soldier's
// queue runs empty, he is deactivated and his side's turn ends.
#include "ai/ai.h"
#include "rules/rules.h"

// Roles' own handlers (plan, re-plan, under fire, react, move to goal,
// patrol, enemy sighted, done, pursue, cover, path blocked, enemy choice,
// follow, resume): dropped.
AIStateHandler AIRoleStateHandler(int32_t, int32_t) { return nullptr; }

