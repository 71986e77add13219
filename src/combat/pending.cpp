// Stand-ins for soldier actions and combat until they are built.
#include "combat/combat.h"
#include "combat/sight.h"
#include "combat/stop_bits.h"
#include "map/cells.h"
#include "map/queries.h"
#include "records/team.h"
#include "map/characters.h"
#include "map/map.h"
#include "records/soldier.h"
#include "rules/rules.h"

int16_t Target_ReadInDmgAreas() { return 1; }
// Until the soldier rules exist a killed soldier only has death's damage.
void KillSoldier(int16_t soldier) {
    if (MsnChar* c = MsnCharAt(soldier)) c->damage = 100;
}

// Reactions and mines: nobody reacts, nothing lies in the mover's way.
int32_t DetectReaction(int16_t) { return -1; }
int32_t CheckReactionCell() { return -1; }
int32_t CheckReactionArea() { return -1; }

