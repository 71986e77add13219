// Stand-ins for the computer opponent's searches until they are built:
// each posts nothing and writes no order, so the soldier's queue runs
// empty, he is deactivated and his side's turn ends.
#include "ai/ai.h"
#include "ai/pending.h"
#include "rules/rules.h"

// Built by the cover, pursuit and enemy-choice searches.
void AISearch_CoverAdvance(AIEvent) {}
void AISearch_CoverMedic(AIEvent) {}
void AISearch_CoverHide(AIEvent) {}
void AISearch_PostureInPlace(AIEvent) {}
void AISearch_NearestEnemy(AIEvent) {}
void AISearch_FarthestEnemy(AIEvent) {}
void AISearch_FiringPosition(AIEvent, int32_t) {}
void AISearch_WoundedComrade(AIEvent) {}
