// Vehicle guns: the muzzle, the shell's trace and what it meets.
#include "combat/mounted.h"

#include "combat/firing.h"

#include <string>

#include "combat/anim_slots.h"
#include "combat/blast.h"
#include "combat/combat.h"
#include "combat/grenade.h"
#include "combat/hit_areas.h"
#include "combat/hit_table.h"
#include "combat/sight.h"
#include "combat/traces.h"
#include "core/chance.h"
#include "core/chance_shown.h"
#include "core/texts.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/edit.h"
#include "map/vehicles.h"
#include "map/view.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/admin.h"
#include "rules/map_rules.h"
#include "rules/upward.h"

namespace {

constexpr int16_t kTextNoVehicleSlot = 215;

// One row per kind, starting at kind 1, and one column per class, the fifth serving every class
// outside 0..3. A shell's explosion reads kinds 1 and 2 as its two blast strengths and kind 7 as
// tile damage.
constexpr int16_t kObjectValues[8][5] = {
    {60, 75, 80, 100, 75},     {250, 300, 400, 700, 300}, {2, 4, 4, 6, 4},      {5, 6, 6, 10, 6},
    {9, 9, 9, 9, 9},           {12, 14, 14, 15, 14},      {6, 6, 6, 6, 6},      {12, 13, 15, 13, 13},
};

// Sub-cell steps from the vehicle to its muzzle, indexed by facing 0..7. Facing 3 points towards
// greater x and facing 5 towards greater y. A cell is three sub-cells wide, so four steps always
// leave the vehicle's own cell.
constexpr int16_t kMuzzleOffset[8][2] = {{-4, -4}, {0, -4}, {4, -4}, {4, 0}, {4, 4}, {0, 4}, {-4, 4}, {-4, 0}};

bool Allied(const MsnChar& u, const MsnChar* shooter) {
    return shooter && (u.alliedMask & shooter->nationBit) != 0;
}

void BringLevelIntoView(int16_t x, int16_t y, int16_t level) {
    // The view is only ever raised: an event on level 1 does not pull a view at level 3 down.
    if (level > GetViewLevel()) SetViewLevel(level);
    Target_RedrawCell(x, y, level);
}

void QueueEffect(int16_t kind, int16_t direction, int16_t x, int16_t y, int16_t level) {
    int16_t x1 = x, y1 = y, z1 = level, x2 = x, y2 = y, z2 = level;
    int32_t sx = 0, sy = 0;
    GetEffectCellBox(kind, x, y, level, &x1, &y1, &z1, &x2, &y2, &z2, &sx, &sy);
    AnimQueueAdd(kFirstEffectSlot, 23, kind, 0, direction, 0, 1, sx, sy, x1, y1, z1, x2, y2, z2);
}

void ShellExplodes(const HitRecord& r, int16_t vehicleClass) {
    const int16_t dr = Target_GetObjectValue(vehicleClass, 7);
    const int16_t s1 = Target_GetObjectValue(vehicleClass, 1), s2 = Target_GetObjectValue(vehicleClass, 2);
    // The radius comes from the second strength alone, and both damage passes below share it.
    const int16_t radius = Target_HalvingSteps(s2);
    Target_CollectBlastShell(radius, r.x, r.y, r.level);
    QueueEffect(52, 1, r.x, r.y, r.level);
    BringLevelIntoView(r.x, r.y, r.level);
    Target_DamageBlastArea(radius, 1, s1, r.x, r.y, r.level, dr, 1);
    Target_DamageBlastArea(radius, 4, s2, r.x, r.y, r.level, dr, 1);
}

void ShellStrikes(int16_t u, int16_t shooter, bool friendly) {
    MsnChar* c = MsnCharAt(u);
    if (!c) return;
    const MsnChar* s = MsnCharAt(shooter);
    // Medics are protected whatever their side. With no shooter record nobody counts as allied,
    // and neither points nor misconduct are recorded.
    const bool alliedOrMedic = c->medic != 0 || Allied(*c, s);
    if (s) {
        // Misconduct needs both a protected victim and a protected soldier in the cell aimed at.
        // An ally caught by a shell aimed at an enemy or at empty ground brings neither misconduct
        // nor points.
        if (friendly && alliedOrMedic)
            ADMIN_MisconductForHit(shooter, u, 100);
        else if (!alliedOrMedic)
            ADMIN_PointsForDisabling(shooter, u, 100);
    }
    // One shell can reach the same soldier more than once; the flag keeps him from being animated
    // and killed again.
    if (KilledInAttack[u]) return;
    // His cell is read before the reaction and the death, so the canister is cleared where the
    // shell met him.
    const int16_t x = c->cell[0], y = c->cell[1], l = c->cell[2];
    c->damage = 99;
    AnimateHitReaction(u, c->facing, 1);
    KillSoldier(u);
    KilledInAttack[u] = 1;
    // Off only while the shell's remaining effects play: Target_ShootTurret sets it again at its
    // end for everyone flagged as killed.
    SetCellCanister(x, y, l, 0);
}

}  // namespace

int16_t Target_GetObjectValue(int16_t vehicleClass, int16_t kind) {
    if (kind < 1 || kind > 8) return -1;
    // Kind 2 for class 3 gives 700, while class 9 falls to the last column and gives 300.
    const int16_t column = vehicleClass >= 0 && vehicleClass <= 3 ? vehicleClass : int16_t(4);
    return kObjectValues[kind - 1][column];
}

int16_t Target_GetMuzzlePoint(int16_t v, int16_t* x, int16_t* y, int16_t* level) {
    if (v < 0 || v >= kVehicleSlots) return 0;
    int16_t cx = 0, cy = 0, cl = 0;
    GetVehicleCell(v, &cx, &cy, &cl);
    const int16_t facing = GetVehicleFacing(v);
    // A facing outside 0..7 gets no offset, leaving the point inside the vehicle's own cell. In
    // cell (10, 20) on level 1 with facing 3, the point is x 36, y 62, level 5, which is two cells
    // ahead.
    const int16_t dx = facing >= 0 && facing < 8 ? kMuzzleOffset[facing][0] : int16_t(0);
    const int16_t dy = facing >= 0 && facing < 8 ? kMuzzleOffset[facing][1] : int16_t(0);
    *x = int16_t(cx * 3 + 2 + dx);
    *y = int16_t(cy * 3 + 2 + dy);
    *level = int16_t(cl * 3 + 2);
    return 1;
}

int16_t Target_ShootTurret(int16_t v, int16_t x, int16_t y, int16_t z) {
    RandomSetTag("Target_ShootTurret");
    Target_ClearHitFlags();
    // A vehicle or target cell from a peer or a save that does not exist.
    if (v < 0 || v >= kVehicleSlots || !CellAt(x, y, z)) return 0;
    int16_t cx = 0, cy = 0, cl = 0;
    GetVehicleCell(v, &cx, &cy, &cl);
    int16_t facing = GetVehicleFacing(v);
    const int16_t vehicleClass = GetVehicleQuadrant(v);
    const TeamRecord* team = TeamAt(CurrentSide);
    const int16_t shooter = team ? team->soldier : int16_t(-1);
    const MsnChar* s = MsnCharAt(shooter);
    // Whoever stands in the target cell is looked up before the shot, because the shell may kill
    // him. The friendly test below judges this aim, not the soldiers actually hit.
    const MsnChar* t = MsnCharAt(FindCharacterAtCell(x, y, z));
    HitTableClear();
    int16_t mx = 0, my = 0, ml = 0;
    Target_GetMuzzlePoint(v, &mx, &my, &ml);
    // Called for the draw alone; removing it could shift the rolls that follow.
    Random(1);
    // The aim is the middle sub-cell of the target on all three axes: cell 10 covers 30..32, so
    // 31.
    const int16_t ax = int16_t(x * 3 + 1), ay = int16_t(y * 3 + 1), az = int16_t(z * 3 + 1);
    if (FindFreeVehicleSlot() == -1) {
        std::string text;
        GetTextString(kTextNoVehicleSlot, &text);
        RulesShowGameDialog(text.c_str(), 0, 1);
        return 0;
    }
    // A shell in either count is enough to fire; both must be empty to refuse.
    if (GetVehicleAmmo(v) <= 0 && GetVehicleLoaded(v) <= 0) return 0;
    const bool friendly = t && (t->medic != 0 || Allied(*t, s));
    BringLevelIntoView(cx, cy, cl);
    // The gun turns only when the target lies outside its present facing. The local facing is
    // updated too, since the trace and the flash use it.
    if (!Target_IsFacing(facing, Point3{cx, cy, cl}, Point3{x, y, z})) {
        facing = DirectionTo(cx, cy, cl, x, y, z);
        TurnVehicleForFire(v, facing);
    }
    // The trace fills the hit table cleared above, but nothing is damaged yet: the flash plays
    // first, then the records are worked through in order.
    SB_ShootMissile(mx, my, ml, facing, ax, ay, az, kTurretShellPower, kTurretShellRange);
    const int32_t n = HitTableCount();

    // The muzzle flash two cells ahead; none off the map.
    int16_t fx = cx, fy = cy;
    if (facing >= 0 && facing < 8) {
        StepInDirection(facing, &fx, &fy);
        StepInDirection(facing, &fx, &fy);
    }
    AnimQueue[0] = -1;
    const int16_t key = TurretAnimKey(v);
    if (CellAt(fx, fy, cl)) QueueEffect(key, AnimDirectionKey(facing), fx, fy, cl);
    PlayUiSound(int16_t(96 + RandomRangeShown(4)));
    RunAnimQueue(0);
    BlitView();

    for (int32_t i = 0; i < n; ++i) {
        // Works on its own copy of the record, so the handlers cannot change it midway. Kinds 0..3
        // double as the tile slot to destroy, and a kind matching no branch is passed over.
        const HitRecord r = HitTableGet(i);
        if (r.kind >= 0 && r.kind <= 3)
            DestroyTileStack(r.x, r.y, r.level, r.kind, Target_GetObjectValue(vehicleClass, 7));
        else if (r.kind == kHitExplosion)
            ShellExplodes(r, vehicleClass);
        else if (r.kind == kHitSoldier)
            ShellStrikes(r.soldier, shooter, friendly);
    }
    PlayItemSound(3, 2, 4);
    PlayPendingTileSound();
    RunAnimQueue(0);
    // Runs after the last animations, putting a canister on the cell of each soldier this attack
    // killed.
    for (int16_t i = 0; i < 40; ++i) {
        const MsnChar* k = KilledInAttack[i] ? MsnCharAt(i) : nullptr;
        if (k) SetCellCanister(k->cell[0], k->cell[1], k->cell[2], 1);
    }
    return 1;
}
