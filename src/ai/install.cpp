/*
 * Forwards the opponent interface to the free functions of the same names; without the leading ::
 * each method would call itself.
 */
#include "ai/install.h"

#include "ai/ai.h"

int32_t AIOpponent::PostCharacterEvent(AIEvent event) { return ::PostCharacterEvent(event); }
// Only 0 counts as taken: an empty queue (1), bad soldier (4) or bad mode (6) gives false and
// leaves *out unwritten.
bool AIOpponent::TakeCharacterEvent(AIEvent* out, int32_t soldier, int32_t mode) {
    return ::TakeCharacterEvent(out, soldier, mode) == 0;
}
void AIOpponent::AIAddSideMember(int32_t side, int32_t soldier) { ::AIAddSideMember(side, soldier); }
void AIOpponent::AIBuildSideMembers(int32_t side) { ::AIBuildSideMembers(side); }
void AIOpponent::AIRemoveSideMember(int32_t side, int32_t soldier) { ::AIRemoveSideMember(side, soldier); }
void AIOpponent::AIForgetTarget(int16_t slot) { ::AIForgetTarget(slot); }
