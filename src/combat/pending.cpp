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

void Target_NotifyHitView(int16_t s) { RecordStandIn("Target_NotifyHitView:" + Args({s})); }
int16_t Target_HandToHand(int16_t s, int16_t t) {
    RecordStandIn("Target_HandToHand:" + Args({s, t}));
    return CombatStandIns.handToHand;
}


// Built with firing weapons; until then the facing test compares the
// eight-way direction and the cell redraw only refreshes the view.
#include "combat/grenade.h"
#include "rules/rules_hooks.h"
int16_t Target_IsFacing(int16_t facing, int16_t ax, int16_t ay, int16_t al, int16_t bx, int16_t by, int16_t bl) {
    if (ax == bx && ay == by && al == bl) return 1;
    return DirectionTo(ax, ay, al, bx, by, bl) == facing ? 1 : 0;
}
void Target_RedrawCell(int16_t x, int16_t y, int16_t level) {
    RecordStandIn("Target_RedrawCell:" + Args({x, y, level}));
    if (RulesHooks.TacticalRefreshView) RulesHooks.TacticalRefreshView(0);
}

// Built with the vehicles; until then the vehicle simply takes the facing.
#include "combat/mounted.h"
#include "map/vehicles.h"
void TurnVehicleForFire(int16_t vehicle, int16_t facing) {
    RecordStandIn("TurnVehicleForFire:" + Args({vehicle, facing}));
    SetVehicleFacing(vehicle, facing);
}
