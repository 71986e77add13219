// Stand-ins for soldier actions and combat until they are built.
#include "combat/anim_slots.h"
#include "combat/combat.h"
#include "combat/pending_calls.h"
#include "combat/stance.h"
#include "combat/wounds.h"
#include "combat/sight.h"
#include "combat/stop_bits.h"
#include "map/cells.h"
#include "map/queries.h"
#include "records/team.h"
#include "map/characters.h"
#include "map/map.h"
#include "records/soldier.h"
#include "rules/rules.h"

#include <initializer_list>
#include <string>

// Doors until they are built with the items: the door the soldier faces is
// swapped for its partner tile (open for closed), 4 points.
#include "combat/movement.h"
#include "combat/prim_common.h"
#include "map/edit.h"
int16_t prim_UseDoor(int16_t s) {
    MsnChar* c = MsnCharAt(s);
    if (!c) return -1;
    int16_t x, y, l, slot;
    if (!StepWallSlot(c->cell[0], c->cell[1], c->cell[2], c->facing, &x, &y, &l, &slot)) return -1;
    if (PrimExhausted(s, 0) || PrimPointSaveRefuses(s, 4, 1)) return -1;
    if (ReplaceTileWithSpecial(x, y, l, slot) < 0) return -1;
    c->ap = int16_t(c->ap - 4);
    SB_RefreshCell(x, y, l);
    VisRefreshCell(x, y, l);
    return 1;
}



// ---- Stand-ins of routines still to be built ------------------------------------
CombatStandInTable CombatStandIns;

namespace {
void RecordStandIn(const std::string& call) {
    if (CombatStandIns.record) CombatStandIns.record(call);
}
std::string Args(std::initializer_list<int32_t> values) {
    std::string s;
    for (int32_t v : values) s += (s.empty() ? "" : ",") + std::to_string(v);
    return s;
}
}  // namespace


int16_t Target_GetBlastRadius(int16_t def) {
    RecordStandIn("Target_GetBlastRadius:" + Args({def}));
    return CombatStandIns.blastRadius;
}
int16_t Target_CollectBlastShell(int16_t radius, int16_t x, int16_t y, int16_t level) {
    RecordStandIn("Target_CollectBlastShell:" + Args({radius, x, y, level}));
    return radius < 0 ? 0 : 1;
}
void Target_DamageBlastArea(int16_t radius, int16_t kind, int16_t strength, int16_t x, int16_t y, int16_t level,
                            int16_t dr, int16_t allLevels) {
    RecordStandIn("Target_DamageBlastArea:" + Args({radius, kind, strength, x, y, level, dr, allLevels}));
}
void Target_SpreadSmoke(int16_t x, int16_t y, int16_t level) {
    RecordStandIn("Target_SpreadSmoke:" + Args({x, y, level}));
}

// Fire orders until the shooting engine and the mounted guns are built.
#include "combat/firing.h"
#include "combat/weapons.h"
int16_t Target_FireClass6(int16_t s, int16_t x, int16_t y, int16_t z) {
    RecordStandIn("Target_FireClass6:" + Args({s, x, y, z}));
    return 1;
}
int16_t Target_ShootTurret(int16_t v, int16_t x, int16_t y, int16_t z) {
    RecordStandIn("Target_ShootTurret:" + Args({v, x, y, z}));
    return CombatStandIns.shootTurret;
}
#include "combat/attack_choice.h"
int16_t Target_EstimateTurretChance(int16_t v, int16_t s, int16_t x, int16_t y, int16_t z) {
    RecordStandIn("Target_EstimateTurretChance:" + Args({v, s, x, y, z}));
    return 0;
}
