// Stand-ins for soldier actions and combat until they are built.
#include "combat/combat.h"
#include "map/characters.h"
#include "map/map.h"
#include "records/soldier.h"
#include "rules/rules.h"

int32_t g_AnimPacing = 0;

int16_t Target_ReadInDmgAreas() { return 1; }
void CreateCharAnims() {}
// Until the soldier rules exist a killed soldier only has death's damage.
void KillSoldier(int16_t soldier) {
    if (MsnChar* c = MsnCharAt(soldier)) c->damage = 100;
}
void ClearSoldierByteFlags() {}

// Reactions and mines: nobody reacts, nothing lies in the mover's way.
int32_t DetectReaction(int16_t) { return -1; }
int32_t CheckReactionCell() { return -1; }
int32_t CheckReactionArea() { return -1; }

// The soldier predicates, as the rules define them, until they land there.
int16_t IsSoldierAlive(int16_t n) {
    const MsnChar* c = MsnCharAt(n);
    return c && GetCharacterPlacementType(n) == kPlacementOnMap && c->damage < 100 && c->removed == 0 ? 1 : 0;
}
int16_t IsSoldierPresent(int16_t n) {
    const MsnChar* c = MsnCharAt(n);
    return c && IsPlacementSlotUsed(n) && c->damage < 100 && c->removed == 0 ? 1 : 0;
}
// No side has met a locked door, and nobody carries anything.
int16_t IsCellInTeamArea(int16_t, int16_t, int16_t, int16_t) { return 0; }
void ComputeTeamSighting() {}
void ComputeLocalTeamSeenMask() {}
// The minimap: nothing drawn yet.
void DrawMinimapCell(int16_t, int16_t) {}
