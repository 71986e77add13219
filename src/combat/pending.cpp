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

// The common action-point rules of the primitives, until they are built
// with the other common rules.
#include "combat/stance.h"
#include "sound/voices.h"
int16_t ActionPointsExhausted(int16_t s, int16_t voice) {
    const MsnChar* c = MsnCharAt(s);
    if (!c) return 1;
    if (c->ap >= 1) return 0;
    if (voice) PlayVoice(s, 12);
    return 1;
}
int16_t PointSaveRefuses(int16_t s, int16_t cost) {
    const MsnChar* c = MsnCharAt(s);
    if (!c) return 1;
    if (!c->pointSave || int32_t(c->ap) - cost >= 1) return 0;
    ShowLocalText(139);
    return 1;
}

// Doors until they are built with the items: the door the soldier faces is
// swapped for its partner tile (open for closed), 4 points.
#include "combat/movement.h"
#include "map/edit.h"
int16_t prim_UseDoor(int16_t s) {
    MsnChar* c = MsnCharAt(s);
    if (!c) return -1;
    int16_t x, y, l, slot;
    if (!StepWallSlot(c->cell[0], c->cell[1], c->cell[2], c->facing, &x, &y, &l, &slot)) return -1;
    if (ActionPointsExhausted(s, 0) || PointSaveRefuses(s, 4)) return -1;
    if (ReplaceTileWithSpecial(x, y, l, slot) < 0) return -1;
    c->ap = int16_t(c->ap - 4);
    SB_RefreshCell(x, y, l);
    VisRefreshCell(x, y, l);
    return 1;
}
// The per-turn map rules' trigger after a move and the item sounds, until
// they are built.
#include "combat/mines.h"
void CheckObjectTriggersOnMove() {}
int16_t PlayItemSound(int16_t, int16_t, int16_t) { return 1; }

