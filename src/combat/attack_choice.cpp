// Hit estimates, the attack choice and the hand-to-hand test.
#include "combat/attack_choice.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "combat/ammo.h"
#include "combat/firing.h"
#include "combat/hit_areas.h"
#include "combat/hit_table.h"
#include "combat/mounted.h"
#include "combat/prim_common.h"
#include "combat/sight.h"
#include "combat/step_tests.h"
#include "combat/traces.h"
#include "core/chance.h"
#include "core/texts.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/vehicles.h"
#include "records/action_code.h"
#include "records/items.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/equipment.h"
#include "rules/event_sounds.h"
#include "rules/predicates.h"
#include "rules/upward.h"

namespace {

constexpr int16_t kTextGunEmpty = 167;
constexpr int16_t kTextShootMedic = 207;
constexpr int16_t kTextShootFriend = 208;
constexpr int16_t kTextNoCloseFight = 212;
constexpr int16_t kTextJammed = 258;

// The estimates trace into a table of their own, so a caption drawn during
// an attack never replaces the records the attack is reading.
struct OwnHitTable {
    ShotImpactTable table{};
    ShotImpactTable* saved;
    OwnHitTable() : saved(g_HitTable) { g_HitTable = &table; }
    ~OwnHitTable() { g_HitTable = saved; }
};

bool HumanSide(int16_t side) {
    const TeamRecord* t = TeamAt(side);
    return t && t->control != kControlComputer;
}

bool IsFlameDef(int16_t def) { return def == 35 || def == 36; }

bool RecordNames(int16_t soldier) {
    for (int32_t i = 0; i < HitTableCount(); ++i) {
        const HitRecord& r = HitTableGet(i);
        if (r.kind == kHitSoldier && r.soldier == soldier) return true;
    }
    return false;
}

int16_t Question(int16_t text) {
    std::string t;
    GetTextString(text, &t);
    return RulesShowLocalMessage(t.c_str(), 1, 1);
}

double CellDistance(const MsnChar& a, const MsnChar& b) {
    const double dx = double(b.cell[0]) - a.cell[0], dy = double(b.cell[1]) - a.cell[1];
    const double dz = double(b.cell[2]) - a.cell[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Hand-to-hand is a fight with a melee weapon or with nothing in the hand;
// a soldier holding anything else (a grenade, a medical kit) does not brawl
// with it. An item number that names no item of the five categories (none,
// or a freed instance) is an empty hand.
bool MeleeOrEmptyHand(const MsnChar& c) {
    const int16_t category = GetItemCategory(c.heldItem);
    return category == kCatMelee || category < kCatFirearms || category > kCatEquipment;
}

// The zones the shooter may hit, listed while he faces the target; his
// facing is back as it was before anything else runs.
int16_t ZonesFacing(MsnChar* c, int16_t s, int16_t target, int16_t dir, int16_t zones[4]) {
    const int16_t facing = c->facing;
    c->facing = dir;
    const int16_t n = Target_ListTargetBits(s, target, zones);
    c->facing = facing;
    return std::clamp<int16_t>(n, 0, 4);
}

}  // namespace

namespace {

// The chance that a burst from the shooter's held firearm hits the soldier
// on (x, y, z): each zone of the target the shooter may hit gets a chance
// from shoot(def, fire point, direction, aim point, target) (0..100), their
// mean is one round's chance, and the estimate is the mean over the burst
// sizes the weapon may fire of hitting with at least one round. With a melee
// weapon or an empty hand: 99 beside the target, else -1; with any other
// item that is no firearm: 0 (it has no rounds to fire).
template <class Shoot>
int16_t EstimateBurstChance(int16_t s, int16_t x, int16_t y, int16_t z, const Shoot& shoot) {
    MsnChar* c = MsnCharAt(s);
    const int16_t target = FindCharacterAtCell(x, y, z);
    const MsnChar* t = MsnCharAt(target);
    if (!c || !t) return -1;
    if (MeleeOrEmptyHand(*c)) return std::trunc(CellDistance(*c, *t)) == 1.0 ? 99 : -1;
    if (GetItemCategory(c->heldItem) != kCatFirearms) return 0;
    const int16_t def = GetItemDefIndex(c->heldItem);
    if (!EquipDefAt(kCatFirearms, def)) return -1;
    if (GetItemRounds(c->heldItem) == 0) return 0;
    int16_t lo = 0, hi = 0;
    GetNumBulletsRange(s, &lo, &hi);
    if (lo == 0 && hi == 0) return 0;
    const int16_t dir = DirectionTo(c->cell[0], c->cell[1], 0, t->cell[0], t->cell[1], 0);
    int16_t zones[4] = {0, 0, 0, 0};
    const int16_t count = ZonesFacing(c, s, target, dir, zones);
    if (count == 0) return -1;
    OwnHitTable own;
    const Point3 base = CellAimPoint(x, y, z);
    Point3 point = base;
    const Point3 fire = SoldierFirePoint(s);
    float sum = 0.0f;
    for (int16_t i = 0; i < count; ++i) {
        if (zones[i] != 0) point.z = int16_t(base.z + t->posture - zones[i]);
        sum += float(shoot(def, fire, dir, point, target)) * (1.0f / float(count));
    }
    // A chance of 100 or more always hits, so the estimate stops there.
    const float p = std::clamp(sum * 0.01f, 0.0f, 1.0f);
    if (hi < lo) return 0;
    float total = 0.0f;
    for (int16_t k = lo; k <= hi; ++k) {
        float miss = 1.0f;
        for (int16_t j = 0; j < k; ++j) miss *= 1.0f - p;
        total += 1.0f - miss;
    }
    return int16_t(std::clamp(std::trunc(100.0f * total / float(hi - lo + 1)), 0.0f, 100.0f));
}

}  // namespace

int16_t Target_EstimateGunChance(int16_t s, int16_t x, int16_t y, int16_t z) {
    return EstimateBurstChance(s, x, y, z, [s](int16_t def, Point3 fire, int16_t dir, Point3 point, int16_t target) {
        int16_t chance = HitChanceFacing(s, point, dir);
        HitTableClear();
        SB_ShootGun(fire.x, fire.y, fire.z, dir, point.x, point.y, point.z, GetFirearmPENT(def), GetFirearmRange(def));
        if (!RecordNames(target)) chance = 0;
        return chance;
    });
}

int16_t Target_EstimateFlameChance(int16_t s, int16_t x, int16_t y, int16_t z) {
    const MsnChar* c = MsnCharAt(s);
    const int16_t target = FindCharacterAtCell(x, y, z);
    if (!c || target < 0) return -1;
    if (!ItemAt(c->heldItem)) return 0;
    if (GetItemRounds(c->heldItem) == 0) return 0;
    const int16_t dir = DirectionTo(c->cell[0], c->cell[1], 0, x, y, 0);
    Point3 fire = SoldierFirePoint(s);
    fire.z = int16_t(fire.z - c->posture + 4);
    const Point3 aim = CellAimPoint(x, y, z);
    OwnHitTable own;
    HitTableClear();
    int16_t points[3 * 32];
    SB_ShootMissileEx(fire.x, fire.y, fire.z, dir, aim.x, aim.y, aim.z, 2, 30, points, 32);
    return RecordNames(target) ? 100 : 0;
}

int16_t Target_EstimateClass6Chance(int16_t s, int16_t x, int16_t y, int16_t z) {
    return EstimateBurstChance(s, x, y, z, [](int16_t def, Point3 fire, int16_t dir, Point3 point, int16_t target) {
        HitTableClear();
        SB_ShootMissile(fire.x, fire.y, fire.z, dir, point.x, point.y, point.z, GetFirearmPENT(def),
                        GetFirearmRange(def));
        return int16_t(RecordNames(target) ? 99 : 0);
    });
}

int16_t Target_EstimateTurretChance(int16_t v, int16_t s, int16_t x, int16_t y, int16_t z) {
    (void)s;
    if (v < 0 || v >= kVehicleSlots || !CellAt(x, y, z)) return 0;
    if (GetVehicleAmmo(v) <= 0 && GetVehicleLoaded(v) <= 0) return 0;
    int16_t mx = 0, my = 0, ml = 0;
    Target_GetMuzzlePoint(v, &mx, &my, &ml);
    int16_t cx = 0, cy = 0, cl = 0;
    GetVehicleCell(v, &cx, &cy, &cl);
    // The gun would turn towards the cell; the estimate only traces as if.
    int16_t facing = GetVehicleFacing(v);
    if (!Target_IsFacing(facing, Point3{cx, cy, cl}, Point3{x, y, z})) facing = DirectionTo(cx, cy, cl, x, y, z);
    const int16_t target = FindCharacterAtCell(x, y, z);
    const Point3 aim = CellAimPoint(x, y, z);
    OwnHitTable own;
    SB_ShootMissile(mx, my, ml, facing, aim.x, aim.y, aim.z, kTurretShellPower, kTurretShellRange);
    for (int32_t i = 0; i < HitTableCount(); ++i) {
        const HitRecord& r = HitTableGet(i);
        if (r.kind == kHitSoldier && target >= 0 && r.soldier == target) return 99;
        if ((r.kind >= 0 && r.kind <= 3) || r.kind == kHitExplosion) {
            const double dx = double(r.x) - x, dy = double(r.y) - y;
            const int32_t d = int32_t(std::trunc(std::sqrt(dx * dx + dy * dy)));
            return d <= 2 ? 75 : d <= 4 ? 25 : -1;
        }
    }
    return 0;
}

int16_t Target_CheckLineOfFire(int16_t s, int16_t x, int16_t y, int16_t z) {
    const MsnChar* c = MsnCharAt(s);
    if (!c) return -1;
    if (GetCharacterPlacementType(s) == 8) {
        if (HumanSide(c->team)) return -1;
        return Target_EstimateTurretChance(int16_t(GetCharacterCell(s)), s, x, y, z);
    }
    const bool firearm = GetItemCategory(c->heldItem) == kCatFirearms;
    const int16_t def = firearm ? GetItemDefIndex(c->heldItem) : int16_t(-1);
    if (firearm && IsFlameDef(def)) return Target_EstimateFlameChance(s, x, y, z);
    if (firearm && GetFirearmWC(def) == 6) return Target_EstimateClass6Chance(s, x, y, z);
    if (HumanSide(c->team) && IsHoldingFirearm26to30(s) && !c->busy) return -1;
    return Target_EstimateGunChance(s, x, y, z);
}

int16_t Target_CanFireAtChar(int16_t s, int16_t target) {
    const MsnChar* t = MsnCharAt(target);
    if (!t) return 0;
    return std::max<int16_t>(0, Target_CheckLineOfFire(s, t->cell[0], t->cell[1], t->cell[2]));
}

int16_t Target_ShootCharacter(int16_t s, int16_t target) {
    RandomSetTag("Target_ShootCharacter");
    const int32_t roll = Random(100);
    return Target_CanFireAtChar(s, target) >= roll + 1 ? 1 : 0;
}

int16_t Target_ChooseAttackAction() {
    const TeamRecord* side = TeamAt(CurrentSide);
    if (!side) return 0;
    const int16_t s = side->soldier;
    const MsnChar* c = MsnCharAt(s);
    if (!c) return 0;
    int16_t action;
    if (GetCharacterPlacementType(s) == 8) {
        if (GetVehicleLoaded(int16_t(GetCharacterCell(s))) <= 0) {
            PrimShowText(kTextGunEmpty);
            return 0;
        }
        action = ACTION_FIRE_TANK;
    } else {
        action = MeleeOrEmptyHand(*c) ? ACTION_HAND_TO_HAND : ACTION_FIRE_GUN;
    }
    const int16_t target = FindCharacterAtCell(side->targetX, side->targetY, side->targetZ);
    if (const MsnChar* t = MsnCharAt(target)) {
        int16_t answer = 0;
        if (t->medic) answer = Question(kTextShootMedic);
        else if (!AreEnemies(s, target)) answer = Question(kTextShootFriend);
        if (answer == -1) return 0;
    }
    if (action == ACTION_FIRE_GUN) {
        if (GetSoldierWeaponClass(s) == 5 && !c->busy) return 0;
        if (GetItemRounds(c->heldItem) == 0) {
            if (CurrentSide == ViewingSide) PlayUiSound(77);
            return 0;
        }
        if (GetItemState(c->heldItem) == 2) {
            PrimShowText(kTextJammed);
            return 0;
        }
    }
    return action;
}

int16_t Target_HandToHand(int16_t a, int16_t d) {
    const MsnChar* ac = MsnCharAt(a);
    const MsnChar* dc = MsnCharAt(d);
    if (!ac || !dc || a == d) return 0;
    if (ac->cell[2] != dc->cell[2]) {
        PrimShowText(kTextNoCloseFight);
        return 0;
    }
    SetSoldierBodyCells(d, 0);
    const int16_t dir = DirectionTo(ac->cell[0], ac->cell[1], 0, dc->cell[0], dc->cell[1], 0);
    int16_t nx = -1, ny = -1, nl = -1;
    const bool stepped = SB_CanStep(ac->cell[0], ac->cell[1], ac->cell[2], dir, 1, &nx, &ny, &nl, a) != 0;
    const bool blocked = !stepped || nx != dc->cell[0] || ny != dc->cell[1] || nl != dc->cell[2];
    SetSoldierBodyCells(d, 1);
    const Point3 pa{ac->cell[0], ac->cell[1], ac->cell[2]}, pd{dc->cell[0], dc->cell[1], dc->cell[2]};
    if (blocked || Distance3D(pa, pd) > 1) {
        PrimShowText(kTextNoCloseFight);
        return 0;
    }
    return dc->medic || !IsSeenAsEnemy(d, a) ? 2 : 1;
}
