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

// The sides, until the side records' owner defines them.
int16_t CurrentSide = 0;
int16_t ViewingSide = 0;

// One soldier's drawing mark for a side, as the sighting rules define it
// (without the area and minimap redraws).
int16_t RedrawSoldierVisibility(int16_t side, int16_t slot, int16_t) {
    if (!IsSoldierAlive(slot)) return -1;
    int16_t x = 0, y = 0, l = 0;
    GetRegCharCell(slot, &x, &y, &l);
    const bool wasSet = IsCellOccupied(x, y, l) != 0;
    if (wasSet) SetCellOccupied(x, y, l, 0);
    for (int16_t i = 0; i < kMissionSlots; ++i) {
        const MsnChar* c = MsnCharAt(i);
        if (!IsSoldierPresent(i) || c->team != side || SightMatrix[i][slot] <= 0) continue;
        if (!wasSet) SetCellOccupied(x, y, l, 1);
        return 1;
    }
    return 0;
}

// His body in the centre column from the cell's first sub-level (one higher
// on a raised cell), as many sub-levels as his posture.
void SetSoldierBodyCells(int16_t slot, int16_t on) {
    const MsnChar* c = MsnCharAt(slot);
    int16_t x = 0, y = 0, l = 0;
    if (!c || !GetRegCharCell(slot, &x, &y, &l)) return;
    const int16_t base = int16_t(3 * l + 1 + (GetCellBaseClass(x, y, l) > 0 ? 1 : 0));
    const int16_t height = c->posture >= 4 ? 4 : c->posture >= 2 ? 2 : 1;
    for (int16_t k = 0; k < height; ++k) SB_SetStopBit(int16_t(3 * x + 1), int16_t(3 * y + 1), int16_t(base + k), on);
}

int16_t GetSoldierPostureIndex(int16_t slot) {
    const MsnChar* c = MsnCharAt(slot);
    if (!c) return 0;
    return c->posture == 1 ? 3 : c->posture == 2 ? 2 : c->posture == 4 ? 1 : 0;
}
// Nobody's weapon class is known until the soldier rules land.
int16_t GetSoldierWeaponClass(int16_t) { return 0; }
