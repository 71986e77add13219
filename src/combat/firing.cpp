// Firing a hand-held weapon: the geometry the combat routines share, the hit
// chance, the deflection of a missed bullet and the view following a hit.
#include "combat/firing.h"

#include <algorithm>
#include <cmath>

#include "rules/tactical_screen.h"
#include "combat/sight.h"
#include "combat/sight_lines.h"
#include "core/chance.h"
#include "display/ports.h"
#include "map/cells.h"
#include "map/queries.h"
#include "map/view.h"
#include "records/game_state.h"
#include "records/items.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/equipment.h"
#include "rules/upward.h"
#include "rules/stats.h"

namespace {

// Facing 0 is (-1,-1) and the numbers go round the circle, so even facings are diagonals, odd ones
// run along an axis, and adding 4 modulo 8 turns a facing round.
constexpr int16_t kDirX[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
constexpr int16_t kDirY[8] = {-1, -1, -1, 0, 1, 1, 1, 0};

// The deflection's degree-to-radian constant as the rules give it (it is
// not quite pi / 180, and peers must agree on every spread).
constexpr double kDegree = 0.017453292519444445;

// The deflection angle in half degrees: 1 degree for the best shooters,
// 23 for a soldier with no rating and a weapon of no accuracy, wider still
// for a negative rating or accuracy, up to the last half degree below a
// right angle (whose tangent would turn the spread negative).
constexpr int32_t kMinDeflectionHalves = 2, kMaxDeflectionHalves = 179;

// tan of the deflection angle for 1.0, 1.5, ... 89.5 degrees, built once
// from the same constant so every machine reads the same table.
const double* TanTable() {
    // Indexed by half degrees less 2, which gives 178 entries: index 0 is 1.0 degree, index 177 is
    // 89.5.
    static double table[kMaxDeflectionHalves - kMinDeflectionHalves + 1];
    static bool built = false;
    if (!built) {
        for (int i = 0; i <= kMaxDeflectionHalves - kMinDeflectionHalves; ++i)
            table[i] = std::tan((1.0 + 0.5 * i) * kDegree);
        built = true;
    }
    return table;
}

// Ground of a class above 0 lifts everything on it by one sub-cell level. Fire point, aim point
// and body top must all add it, or their heights no longer compare.
int16_t Raised(int16_t x, int16_t y, int16_t level) { return GetCellBaseClass(x, y, level) > 0 ? 1 : 0; }

int16_t ClampToInt16(double v) {
    // NaN compares unequal to itself and would pass through the clamp into an undefined
    // conversion, so it becomes 0 first.
    if (!(v == v)) return 0;
    return int16_t(std::clamp(v, -32768.0, 32767.0));
}

bool SeenByViewingSide(int16_t s) {
    const TeamRecord* view = TeamAt(ViewingSide);
    // The range test comes before the shift, since the mask has 64 bits and a wider or negative
    // shift is undefined.
    return view && s >= 0 && s < 64 && ((view->seenMask >> s) & 1u);
}

}  // namespace

// Works in whatever unit both points share: sub-cell points for the spread of a miss, cells for
// the neighbour test. An exact half rounds down.
int16_t Distance3D(Point3 a, Point3 b) {
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y, dz = double(b.z) - a.z;
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double whole = std::floor(d);
    return ClampToInt16(d - whole > 0.5 ? whole + 1 : whole);
}

double AngleBetween(Point3 a, Point3 b) {
    const double la = std::sqrt(double(a.x) * a.x + double(a.y) * a.y + double(a.z) * a.z);
    const double lb = std::sqrt(double(b.x) * b.x + double(b.y) * b.y + double(b.z) * b.z);
    // A zero vector has no angle; the caller tells -1 apart from every real result, which lies in
    // 0..pi.
    if (la == 0.0 || lb == 0.0) return -1.0;
    const int16_t dot = static_cast<int16_t>(int32_t(a.x) * b.x + int32_t(a.y) * b.y + int32_t(a.z) * b.z);
    // Rounding can push the cosine slightly past 1, where acos would give NaN.
    return std::acos(std::clamp(double(dot) / (la * lb), -1.0, 1.0));
}

int16_t Target_IsFacing(int16_t facing, Point3 from, Point3 to) {
    const Point3 diff{int16_t(to.x - from.x), int16_t(to.y - from.y), int16_t(to.z - from.z)};
    if (diff.x == 0 && diff.y == 0 && diff.z == 0) return 1;
    if (facing < 0 || facing > 7) return 0;
    const Point3 unit{kDirX[facing], kDirY[facing], 0};
    const double a = AngleBetween(unit, diff);
    // The limit is 22.5 degrees to either side, one eighth of the circle in all. Facing 5 with an
    // offset of (1,3,0) is 18.4 degrees off and counts; (1,2,0) is 26.6 and does not. The facing
    // is level, so a steep target can fail as well.
    return a >= 0.0 && a <= 0.392699 ? 1 : 0;
}

int16_t Target_WeaponSightFactor(int16_t s, int16_t sight) {
    const double rating = GetSoldierWeaponRating(s);
    // Sight 0 leaves the full rating and 15 leaves none: a rating of 30 at sight 3 gives 24.
    // Beyond 15 the factor turns negative and lowers the chance.
    return ClampToInt16(std::trunc((15.0 - sight) / 15.0 * rating));
}

int16_t Target_WeaponAccuracy(int16_t s, int16_t mode) {
    const MsnChar* c = MsnCharAt(s);
    if (!c || GetItemCategory(c->heldItem) != kCatFirearms) return 0;
    const int16_t acc = GetFirearmACC(GetItemDefIndex(c->heldItem));
    // Mode 1 has the weapon's full accuracy, every other mode a fifth of it, cut to a whole
    // number: 12 becomes 2.
    return mode == 1 ? acc : ClampToInt16(std::trunc(acc * 0.2));
}

Point3 SoldierFirePoint(int16_t s) {
    const MsnChar* c = MsnCharAt(s);
    if (!c) return Point3{0, 0, 0};
    const int16_t x = c->cell[0], y = c->cell[1], l = c->cell[2];
    // The posture value is the height of the muzzle above the cell's floor. Cell (4,5,1) with
    // posture 2 on flat ground gives (13, 16, 5).
    return Point3{int16_t(x * 3 + 1), int16_t(y * 3 + 1), int16_t(l * 3 + c->posture + Raised(x, y, l))};
}

Point3 CellAimPoint(int16_t x, int16_t y, int16_t level) {
    return Point3{int16_t(x * 3 + 1), int16_t(y * 3 + 1), int16_t(level * 3 + 1 + Raised(x, y, level))};
}

int16_t Target_GetHitChance(int16_t s, Point3 point) {
    const MsnChar* c = MsnCharAt(s);
    return c ? HitChanceFacing(s, point, c->facing) : int16_t(0);
}

// The facing is passed in, so a chance can be worked out for a direction the soldier has not
// turned to, without touching his record.
int16_t HitChanceFacing(int16_t s, Point3 point, int16_t facing) {
    const MsnChar* c = MsnCharAt(s);
    if (!c) return 0;
    const double dx = double(point.x / 3) - c->cell[0], dy = double(point.y / 3) - c->cell[1];
    const double dz = double(point.z / 3) - c->cell[2];
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Without a held item only a neighbour can be hit, and then surely: any distance from 1 up to
    // but not including 2 gives 100, which takes in all diagonals.
    if (!ItemAt(c->heldItem)) return std::trunc(d) == 1.0 ? 100 : 0;
    const Point3 fire = SoldierFirePoint(s);
    const int16_t sight = CheckLineOfSight(fire.x, fire.y, fire.z, facing, point.x, point.y, point.z);
    const int16_t a = Target_WeaponSightFactor(s, sight);
    const int16_t b = Target_WeaponAccuracy(s, GetItemFireMode(c->heldItem));
    const int16_t bonus = c->posture == kPostureProne ? 25 : c->posture == kPostureKneeling ? 15 : 0;
    // At distance 10 with sight factor 10, accuracy 5 and a kneeling man this is 65 - 15 + 20 + 15
    // + 15 = 100.
    int32_t chance = ClampToInt16(std::trunc(65.0 - 1.5 * d + (2.0 * a + 3.0 * b) + bonus));
    const int8_t moved = static_cast<int8_t>(c->turnMoveMode);
    if (moved == 0 || moved == 1) chance -= 15;
    else if (moved == 2) chance -= 25;
    if (c->aimShot) chance += 3;
    // The chance never drops below 0 but may rise above 100, so a caller that shows it as a
    // percentage has to limit it.
    return int16_t(std::clamp<int32_t>(chance, 0, 32767));
}

void Target_AdjustBitsForMissedShot(int16_t s, Point3 m, Point3* t) {
    RandomSetTag("Target_AdjustBitsForMissedShot");
    // Measured in sub-cell points, three to a cell, which is the unit of the spread as well.
    const int16_t dist = Distance3D(m, *t);
    const int16_t dir = DirectionTo(m.x, m.y, m.z, t->x, t->y, t->z);
    const int16_t sight = CheckLineOfSight(m.x, m.y, m.z, dir, t->x, t->y, t->z);
    const int16_t a = Target_WeaponSightFactor(s, sight);
    // Accuracy is taken as in mode 1 whatever mode the weapon fires in, so burst fire lowers the
    // hit chance but not the width of a miss.
    const int16_t b = Target_WeaponAccuracy(s, 1);
    // The angle, 23 - (a / 2 + b) degrees, is a multiple of half a degree.
    const int32_t halves =
        std::clamp<int32_t>(46 - (int32_t(a) + 2 * int32_t(b)), kMinDeflectionHalves, kMaxDeflectionHalves);
    // Sight factor 20 and accuracy 5 give 46 - 30 = 16 halves, or 8 degrees; at a distance of 60
    // points the spread is 0.14 * 60, cut to 8.
    const double spreadD = std::trunc(TanTable()[halves - kMinDeflectionHalves] * dist);
    const int32_t spread = int32_t(std::clamp(spreadD, 0.0, 32767.0));
    int32_t ox = Random(spread) + 1;
    if (Random(2) != 0) ox = -ox;
    int32_t oy = Random(spread) + 1;
    if (Random(2) != 0) oy = -oy;
    // The result is dropped, but the call stays in the sequence of draws that peers have to share.
    Random(1);
    int32_t x = t->x, y = t->y;
    // The point moves across the line of fire: along x for a shot down the y axis, along y for one
    // down the x axis, on both axes for a diagonal. The height is left alone.
    switch (dir) {
    case 0: case 4: x += ox; y -= oy; break;
    case 1: case 5: x += ox; break;
    case 2: case 6: x += ox; y += oy; break;
    default: y += oy; break;
    }
    // On a diagonal both offsets are drawn freely, so a wide angle can carry
    // the point back past the firer: a missed bullet strays to his side at
    // most, never behind him. Such a point is mirrored through the firer.
    const int32_t ax = int32_t(t->x) - m.x, ay = int32_t(t->y) - m.y;
    const auto behind = [&](int32_t px, int32_t py) {
        // A negative dot product of the new line and the aimed one means the point lies behind the
        // firer. The products are taken in 64 bits so they cannot overflow.
        return int64_t(px - m.x) * ax + int64_t(py - m.y) * ay < 0;
    };
    if (behind(x, y)) {
        // With the firer at 100, a point at 90 is moved to 110.
        x = 2 * int32_t(m.x) - x;
        y = 2 * int32_t(m.y) - y;
    }
    const int32_t xEnd = g_MapBounds.x_max * 3, yEnd = g_MapBounds.y_max * 3;
    const auto clamp = [](int32_t& v, int32_t end) {
        if (v < 0) v = 0;
        // A point past the edge goes to the first point of the last cell: with 40 cells the end is
        // 120, so 125 becomes 117, which is cell 39.
        if (v >= end) v = end - 3;
    };
    clamp(x, xEnd);
    clamp(y, yEnd);
    // At a map edge the clamp can still turn it back: it then flies at its
    // aim point after all.
    if (behind(x, y)) return;
    t->x = int16_t(x);
    t->y = int16_t(y);
}

void Target_RedrawCell(int16_t x, int16_t y, int16_t level) {
    // When the view moved, one tick is waited; otherwise the view is redrawn without a copy to the
    // screen.
    if (TacticalView().EnsureCellVisible(x, y, level)) {
        WaitTicks(1);
    } else {
        TacticalView().RefreshView(0);
    }
}

void Target_NotifyHitView(int16_t s) {
    const MsnChar* c = MsnCharAt(s);
    // A soldier the viewing side has not seen must not move the view, as that would give his place
    // away.
    if (!c || !SeenByViewingSide(s)) return;
    const int16_t x = c->cell[0], y = c->cell[1], l = c->cell[2];
    SetCellOccupied(x, y, l, 1);
    const int16_t before = GetViewLevel();
    // The shown level is only ever raised to the soldier, never lowered to him.
    if (l > before) SetViewLevelToCharacter(s);
    if (TacticalView().EnsureCellVisible(x, y, l)) {
        // A view that moved needs just a tick; a view that changed level without moving is redrawn
        // and copied to the screen.
        WaitTicks(1);
    } else if (GetViewLevel() != before) {
        if (SeenByViewingSide(s)) SetCellOccupied(x, y, l, 1);
        TacticalView().RefreshView(1);
    }
}

// ---- One fire order -----------------------------------------------------------------
#include "combat/ammo.h"
#include "combat/anim_slots.h"
#include "combat/combat.h"
#include "combat/hit_areas.h"
#include "combat/hit_table.h"
#include "combat/prim_common.h"
#include "combat/stance.h"
#include "combat/traces.h"
#include "core/core.h"
#include "map/characters.h"
#include "map/edit.h"
#include "platform/platform.h"
#include "rules/admin.h"
#include "rules/event_sounds.h"
#include "rules/predicates.h"

namespace {

constexpr int16_t kTextNoZone = 269;
constexpr int16_t kMaxImpactEffects = 20;

// The next moment a shot sound may start; kept from one attack to the next.
uint32_t g_NextShotTime = 0;

bool IsFlame(int16_t def) { return def == 35 || def == 36; }

// Points for a hit on an enemy, misconduct for one on a friend.
void BookHit(int16_t shooter, int16_t target, int16_t value, int16_t friendly) {
    const MsnChar* s = MsnCharAt(shooter);
    const MsnChar* t = MsnCharAt(target);
    if (!s || !t) return;
    // The friendly flag describes the man aimed at, not the one struck. A friend hit by a stray
    // shot aimed at an enemy therefore books nothing, while an enemy struck in passing still earns
    // points.
    const bool allied = (t->alliedMask & s->nationBit) != 0;
    const bool medic = t->medic != 0;
    if (friendly && (medic || allied))
        ADMIN_MisconductForHit(shooter, target, value);
    else if (!medic && !allied)
        ADMIN_PointsForDisabling(shooter, target, value);
}

void RefreshPanel() {
    TacticalView().InterfaceMenuRefresh(1);
}

// Waits on the 32-bit clock until the moment, compared by difference so a
// wrap never turns it into a wait of weeks.
void WaitUntil(uint32_t moment) {
    while (int32_t(CoreGetTime() - moment) < 0) {
        CoreEmptyStep();
        plat::SleepMs(1);
        // A fake clock never moves by itself: the millisecond slept passes.
        if (plat::FakeClockInUse()) plat::AdvanceFakeTime(1);
    }
}

void ClearFlags() {
    // Both flag arrays have one entry per soldier, 40 in all, and hold for one attack.
    for (int i = 0; i < 40; ++i) KilledInAttack[i] = HitReactionDone[i] = 0;
}

int16_t BodyTop(const MsnChar& v) {
    // The same height as the z of SoldierFirePoint. Hit zones are counted downwards from it,
    // starting at 1.
    return int16_t(v.cell[2] * 3 + v.posture + Raised(v.cell[0], v.cell[1], v.cell[2]));
}

// The men the attack wounded are left in the last frame of their hit
// reaction: each goes back to the idle pose of his posture, drawn where the
// map holds him when the viewing side sees him.
void RestTheWounded() {
    for (int16_t v = 0; v < 40; ++v) {
        const MsnChar* w = MsnCharAt(v);
        // Soldiers killed in this attack are passed over, so they keep their fallen pose.
        if (!w || !HitReactionDone[v] || KilledInAttack[v] || !IsSoldierAlive(v)) continue;
        if (SeenByViewingSide(v)) SetCellOccupied(w->cell[0], w->cell[1], w->cell[2], 1);
        ReturnToRestPose(v);
    }
}

void KillInAttack(int16_t shooter, int16_t v, int16_t back, int16_t shots) {
    MsnChar* c = MsnCharAt(v);
    // The record reads 99 while the reaction plays; KillSoldier follows only after it, and the
    // canister is cleared last.
    c->damage = 99;
    const TeamRecord* side = TeamAt(CurrentSide);
    MarkShotSeen(side ? side->soldier : shooter, v);
    AnimateHitReaction(v, back, shots);
    KillSoldier(v);
    SetCellCanister(c->cell[0], c->cell[1], c->cell[2], 0);
    KilledInAttack[v] = 1;
    // The same value marks a wounded man whose reaction was played, so later shots of the burst
    // leave this one alone.
    HitReactionDone[v] = 8;
}

}  // namespace

void ResetFiringForTests() { g_NextShotTime = 0; }
KEZ_REGISTER_TEST_RESET(g_firingResetRegistered, Combat, &ResetFiringForTests);

// Returns 0 when the order cannot be carried out, with no ammunition used, and 1 once the attack
// has been played. Bullets are handled in this routine; flame and class-6 weapons pass the shared
// checks and are then handed on to their own.
int16_t Target_ShootWeapon(int16_t s, int16_t x, int16_t y, int16_t z) {
    RandomSetTag("Target_ShootWeapon");
    ClearFlags();
    MsnChar* c = MsnCharAt(s);
    if (!c) return 0;
    const int16_t item = c->heldItem;
    if (!ItemAt(item) || GetItemCategory(item) == kCatMelee) return 0;
    if (GetItemCategory(item) != kCatFirearms) return 0;
    const int16_t def = GetItemDefIndex(item);
    if (!EquipDefAt(kCatFirearms, def)) return 0;
    const int16_t wc = GetFirearmWC(def);
    const int16_t ammo = GetWeaponAmmo(s);
    // A weapon of class 5 fires only while its soldier has the busy flag. For a computer side the
    // refusal also posts the event that asks for the set-up.
    if (GetSoldierWeaponClass(s) == 5 && !c->busy) {
        if (ComputerSide(CurrentSide)) RulesPostAIEvent(kAIPriorityWeapon, kAISetUpMachineGun, CurrentSide, s, 0);
        return 0;
    }
    if (ammo <= 0) {
        if (ComputerSide(CurrentSide)) RulesPostAIEvent(kAIPriorityWeapon, kAIReload, CurrentSide, s, 0);
        return 0;
    }
    const int16_t target = FindCharacterAtCell(x, y, z);
    MsnChar* t = MsnCharAt(target);
    // Decided once from the man in the aimed cell, then applied to everyone the shots strike. An
    // empty cell counts as not friendly.
    const int16_t friendly = t && (t->medic || !AreEnemies(s, target)) ? 1 : 0;
    Target_NotifyHitView(s);
    if (t) {
        // A flame weapon is aimed standing, a class-6 weapon kneeling.
        const int16_t eye = IsFlame(def) ? int16_t(kPostureStanding) : wc == 6 ? int16_t(kPostureKneeling) : kOwnPosture;
        const int16_t zone = Target_GetTargetBit(s, target, eye);
        // No zone of the target can be reached, so the order ends with a text before anything is
        // spent.
        if (zone == 0) {
            PrimShowText(kTextNoZone);
            RefreshPanel();
            return 0;
        }
    }
    const Point3 here{c->cell[0], c->cell[1], c->cell[2]};
    const Point3 there{x, y, z};
    // The turn compares x and y only, with both levels given as 0, because a facing has no height.
    if (!Target_IsFacing(c->facing, here, there)) TurnCharacterFree(s, DirectionTo(here.x, here.y, 0, x, y, 0));
    // These two return before the ammunition is taken below, since each takes its own.
    if (IsFlame(def)) return Target_FireFlame(s, x, y, z);
    if (wc == 6) return Target_FireClass6(s, x, y, z);
    if (t && ComputerSide(t->team)) RulesPostAIEvent(kAIPriorityReaction, kAIUnderFire, t->team, target, s);

    const int16_t shots = GetNumShotsFired(s);
    const int16_t pent = GetFirearmPENT(def);
    // The whole burst is paid for at once, before the first shot is traced.
    SetWeaponAmmo(s, int16_t(ammo - shots));
    if (!c->busy) AnimateUnholster(s);
    for (int16_t i = 0; i < shots; ++i) {
        WaitUntil(g_NextShotTime);
        AnimateAim(s);
        PlayItemSound(def, 1, 1);
        // At least 100 ms lie between two shot sounds, more with a slower animation pace. The
        // moment outlives the attack, so a quick second order waits for it too.
        g_NextShotTime = CoreGetTime() + uint32_t(std::max<int32_t>(g_AnimPacing, 100));
    }
    AnimQueue[0] = -1;
    AnimQueueAddSoldier(s, 0);
    int16_t cellHits = 0;
    bool seenFlag = false;
    const int16_t facing = c->facing;
    for (int16_t shot = 0; shot < shots; ++shot) {
        HitTableClear();
        // Every shot starts again from the centre of the cell, so the deflection of one miss does
        // not carry over to the next.
        Point3 aim = CellAimPoint(x, y, z);
        if (t) {
            const int16_t zone = Target_GetTargetBit(s, target);
            // Zone 1 is the top of the body. On flat ground at level 1 the aim is 4; posture 2 and
            // zone 1 make it 5, which is what BodyTop gives for that man.
            if (zone != 0) aim.z = int16_t(aim.z + t->posture - zone);
        }
        const Point3 fire = SoldierFirePoint(s);
        const int16_t chance = Target_GetHitChance(s, aim);
        const int32_t roll = Random(100);
        // A roll equal to the chance still hits. A miss is traced all the same and can strike
        // whatever lies on its new line.
        if (roll > chance) Target_AdjustBitsForMissedShot(s, fire, &aim);
        SB_ShootGun(fire.x, fire.y, fire.z, facing, aim.x, aim.y, aim.z, pent, GetFirearmRange(def));
        // One bullet's force is shared by all it passes through, in the order of the records: with
        // 10 at the start and a first record costing 4, the next man is hit with 6.
        int32_t remaining = pent;
        const int32_t count = HitTableCount();
        for (int32_t r = 0; r < count; ++r) {
            const HitRecord rec = HitTableGet(r);
            if (rec.kind == kHitSoldier) {
                MsnChar* v = MsnCharAt(rec.soldier);
                if (!v) continue;
                const int16_t vs = rec.soldier;
                if (v->cell[2] > GetViewLevel()) {
                    SetViewLevel(v->cell[2]);
                    RememberViewLevel();
                    Target_RedrawCell(v->cell[0], v->cell[1], v->cell[2]);
                }
                // Points from the victim back to the shooter, with levels ignored.
                const int16_t back = DirectionTo(v->cell[0], v->cell[1], 0, c->cell[0], c->cell[1], 0);
                const int16_t zone = int16_t(BodyTop(*v) - rec.level + 1);
                const Point3 vc{v->cell[0], v->cell[1], v->cell[2]};
                // A neighbour dies outright, without a hit area. The rounded distance takes in
                // flat diagonals at 1.41 but not a neighbour one step off on all three axes, at
                // 1.73.
                if (Distance3D(here, vc) == 1) {
                    BookHit(s, vs, 100, friendly);
                    if (!KilledInAttack[vs]) KillInAttack(s, vs, back, shots);
                    remaining -= rec.damage;
                    continue;
                }
                // The area lookup counts from 0 at the top of the body, the zone from 1.
                const int16_t area = Target_GetTargetArea(v->posture, int16_t(zone - 1));
                Target_ApplyHit(s, vs, area, int16_t(std::clamp<int32_t>(remaining, -32768, 32767)), friendly);
                v->bandaged = 0;
                v->treated = 0;
                remaining -= rec.damage;
                // A man killed by an earlier shot still absorbs force and gathers damage, but
                // plays nothing more.
                if (KilledInAttack[vs]) continue;
                // Once the view has moved to a victim it stays there for the rest of the attack;
                // the impacts on tiles check the same flag before they move it.
                if (!seenFlag && SeenByViewingSide(vs) &&
                    TacticalView().EnsureCellVisible(v->cell[0], v->cell[1], v->cell[2]))
                    seenFlag = true;
                if (v->damage >= 100) {
                    KillInAttack(s, vs, back, shots);
                } else if (v->damage >= 80 || HitReactionDone[vs] < 8) {
                    AnimateHitReaction(vs, back, shots);
                    HitReactionDone[vs] = 8;
                }
            } else if (rec.kind >= 0 && rec.kind <= 3) {
                ++cellHits;
                DestroyTileStack(rec.x, rec.y, rec.level, rec.kind, GetFirearmDR(def));
                PlayPendingTileSound();
                remaining -= rec.damage;
                // The count runs over all shots, so effects use slots 41 to 59. Later impacts
                // still damage their tiles but show nothing.
                if (rec.level <= GetViewLevel() && cellHits < kMaxImpactEffects) {
                    int32_t sx = 0, sy = 0;
                    CellToScreenUnzoomed(rec.x, rec.y, rec.level, &sx, &sy);
                    // The effect is shifted onto the part that was hit: up for raised ground, left
                    // or right for kinds 1 and 2, up for kind 3.
                    if (Raised(rec.x, rec.y, rec.level)) sy -= 24;
                    if (rec.kind == 1) sx -= 32;
                    if (rec.kind == 2) sx += 32;
                    if (rec.kind == 3) sy -= 16;
                    if (CurrentSide == ViewingSide && !seenFlag && !IsCellNearViewCentre(rec.x, rec.y, rec.level))
                        TacticalView().EnsureCellVisible(rec.x, rec.y, rec.level);
                    AnimQueueAdd(int16_t(40 + cellHits), 23, 71, 0, 0, 0, 1, sx, sy, rec.x, rec.y, rec.level, rec.x,
                                 rec.y, rec.level);
                    PlayUiSound(707);
                    RunAnimQueue(1);
                    RunAnimQueue(1);
                }
            }
        }
    }
    PlayPendingTileSound();
    RunAnimQueue(0);
    RestTheWounded();
    bool anyFlag = false;
    for (int16_t v = 0; v < 40; ++v) {
        // The canister was written as 0 at each death and becomes 1 only now, after the queue has
        // run.
        if (KilledInAttack[v]) {
            if (const MsnChar* d = MsnCharAt(v)) SetCellCanister(d->cell[0], d->cell[1], d->cell[2], 1);
        }
        if (KilledInAttack[v] || HitReactionDone[v]) anyFlag = true;
    }
    if (anyFlag && SeenByViewingSide(s)) {
        RedrawTeamSighting(0);
        TacticalView().RefreshView(1);
        WaitTicks(24);
        SetCellOccupied(c->cell[0], c->cell[1], c->cell[2], 0);
    }
    Target_NotifyHitView(s);
    // A soldier with the busy flag keeps his pose; the others fire and go back to rest.
    if (!c->busy) {
        AnimateFire(s);
        ReturnToRestPose(s);
    }
    if (g_PanelState == 2) RefreshPanel();
    return 1;
}

// ---- Flame ---------------------------------------------------------------------------
#include "map/mine_roll.h"
#include "rules/map_rules.h"

namespace {

constexpr int16_t kFlamePoints = 31;   // 30 steps and the one beyond

// A flammable tile hit by the flame sets its cell burning.
void TerrainIfFlagged(int16_t x, int16_t y, int16_t level, int16_t slot) { IgniteCellSlot(x, y, level, slot); }

// Points 15, 16 and 17 all give cell 5, and 18 gives 6.
int16_t PointToCell(int16_t c) { return int16_t(std::trunc((c - 1) / 3.0 + 0.5)); }

}  // namespace

int16_t Target_FireFlame(int16_t s, int16_t x, int16_t y, int16_t z) {
    MsnChar* c = MsnCharAt(s);
    if (!c || GetItemCategory(c->heldItem) != kCatFirearms) return 0;
    const int16_t def = GetItemDefIndex(c->heldItem);
    const int16_t facing = c->facing;
    for (int i = 0; i < 40; ++i) KilledInAttack[i] = 0;
    SetWeaponAmmo(s, int16_t(GetWeaponAmmo(s) - 1));
    const int16_t cx = c->cell[0], cy = c->cell[1], cl = c->cell[2];
    // The stream leaves three points above the middle of the cell whatever the posture, unlike the
    // fire point of other weapons.
    const Point3 fire{int16_t(cx * 3 + 1), int16_t(cy * 3 + 1), int16_t(cl * 3 + 4 + Raised(cx, cy, cl))};
    const Point3 aim = CellAimPoint(x, y, z);
    const MsnChar* t = MsnCharAt(FindCharacterAtCell(x, y, z));
    const int16_t friendly = t && (t->medic || (t->alliedMask & c->nationBit)) ? 1 : 0;
    Target_NotifyHitView(s);
    AnimateUnholster(s);
    AnimQueue[0] = -1;
    AnimQueueAddSoldier(s, 0);
    RedrawCharAnimArea(s, 0);
    SetCharAnim(s, 14, 4, facing, 1, 5);
    int16_t points[3 * (kFlamePoints + 1)];
    // The count is limited to the 32 points the buffer holds, because the last point is read
    // through it below.
    const int16_t n = std::clamp<int16_t>(
        SB_ShootMissileEx(fire.x, fire.y, fire.z, facing, aim.x, aim.y, aim.z, 2, 30, points, kFlamePoints + 1), 0,
        kFlamePoints + 1);
    // The effect slots 42.. run to 69 at most.
    const int16_t segments = std::clamp<int16_t>(FlameSegmentCount(n), 0, 27);
    if (n > 0) {
        int16_t dx = 0, dy = 0;
        StepInDirection(facing, &dx, &dy);
        const int16_t sx0 = int16_t(cx + dx), sy0 = int16_t(cy + dy);
        const int16_t* last = points + 3 * (n - 1);
        const int16_t ex = PointToCell(last[0]), ey = PointToCell(last[1]), el = PointToCell(last[2]);
        int32_t ax = 0, ay = 0, bx = 0, by = 0;
        CellToScreenUnzoomed(cx, cy, cl, &ax, &ay);
        if (Raised(cx, cy, cl)) ay -= 24;
        CellToScreenUnzoomed(ex, ey, el, &bx, &by);
        if (Raised(ex, ey, el)) by -= 24;
        // One cell step on the map is 32 pixels across and 16 down, combined from both axes; it
        // moves the start of the stream to the cell in front of the soldier.
        ax += 32 * (dx - dy);
        ay += 16 * (dx + dy);
        AnimQueueAdd(41, 23, 63, 0, int16_t((facing + 1) & 7), 0, 1, ax, ay, sx0, sy0, cl, sx0, sy0, cl);
        PlayItemSound(def, 1, 1);
        if (n >= 2) {
            for (int16_t k = 1; k <= segments; ++k) {
                int32_t qx = 0, qy = 0;
                // Both ends are left out of the division: three segments lie at 0.25, 0.5 and 0.75
                // of the way.
                GetParametricTween(ax, ay, bx, by, float(k / (segments + 1.0)), &qx, &qy);
                int16_t c1[3] = {0, 0, 0}, c2[3] = {0, 0, 0};
                FlameSegmentCells(points, n, k, c1, c2);
                AnimQueueAdd(int16_t(41 + k), 23, 61, 0, 0, 2, 1, qx, qy, c1[0], c1[1], c1[2], c2[0], c2[1], c2[2]);
                RunAnimQueue(1);
                const bool follow = FollowMoves();
                // The view keeps the head of the stream in sight.
                if (follow) TacticalView().EnsurePointVisible(qx, qy);
            }
            AnimQueueAdd(int16_t(segments + 42), 23, 56, 0, 0, 0, 1, bx, by, ex, ey, el, int16_t(ex + 1),
                         int16_t(ey + 1), el);
            TerrainIfFlagged(ex, ey, el, 0);
        }
    }
    // The hits are worked through only after the stream has been drawn, though the trace recorded
    // them before.
    const int32_t count = HitTableCount();
    for (int32_t r = 0; r < count; ++r) {
        const HitRecord rec = HitTableGet(r);
        if (rec.kind == kHitSoldier) {
            MsnChar* v = MsnCharAt(rec.soldier);
            if (!v || rec.soldier >= 40) continue;
            BookHit(s, rec.soldier, 100, friendly);
            // Flame kills every soldier it touches, with no roll or hit area. He is only flagged
            // in this loop; KillSoldier runs for all of them once the queue is done.
            v->damage = 100;
            SetCellOccupied(v->cell[0], v->cell[1], v->cell[2], 0);
            AnimQueueAddSoldier(rec.soldier, 0);
            RedrawCharAnimArea(rec.soldier, 0);
            SetCharAnim(rec.soldier, 41, 0, v->facing, GetSoldierPostureIndex(rec.soldier), 1);
            if (AnimSlot* slot = AnimSlotAt(rec.soldier)) slot->vOffset = 0;
            RunAnimQueue(1);
            PrimVoice(rec.soldier, kVoiceDeath);
            if (!KilledInAttack[rec.soldier]) {
                KilledInAttack[rec.soldier] = 1;
                TacticalView().RefreshView(1);
            }
        } else if (rec.kind >= 0 && rec.kind <= 3) {
            DestroyTileStack(rec.x, rec.y, rec.level, rec.kind, GetFirearmDR(def));
            TerrainIfFlagged(rec.x, rec.y, rec.level, rec.kind);
            PlayPendingTileSound();
        }
    }
    RunAnimQueue(0);
    for (int16_t v = 0; v < 40; ++v)
        if (KilledInAttack[v]) KillSoldier(v);
    Target_NotifyHitView(s);
    AnimateFire(s);
    ReturnToRestPose(s);
    return 1;
}

// ---- Class-6 missiles ------------------------------------------------------------------
#include "combat/blast.h"
#include "combat/grenade.h"
#include "rules/predicates.h"

namespace {

constexpr int16_t kMissileRange = 130;

void QueueExplosionEffect(int16_t kind, const HitRecord& r) {
    int16_t x1 = r.x, y1 = r.y, z1 = r.level, x2 = r.x, y2 = r.y, z2 = r.level;
    int32_t sx = 0, sy = 0;
    // The box starts as the struck cell alone, and the call may change its corners as well as the
    // screen position.
    GetEffectCellBox(kind, r.x, r.y, r.level, &x1, &y1, &z1, &x2, &y2, &z2, &sx, &sy);
    AnimQueueAdd(int16_t(kFirstEffectSlot), 23, kind, 0, 0, 0, 1, sx, sy, x1, y1, z1, x2, y2, z2);
}

void RefreshVisibility() {
    UpdateTeamVisibility(0);
    UpdateLocalTeamVisibility();
}

}  // namespace

int16_t Target_FireClass6(int16_t s, int16_t x, int16_t y, int16_t z) {
    MsnChar* c = MsnCharAt(s);
    if (!c || GetItemCategory(c->heldItem) != kCatFirearms) return 0;
    const int16_t def = GetItemDefIndex(c->heldItem);
    if (!EquipDefAt(kCatFirearms, def)) return 0;
    const int16_t dr = GetFirearmDR(def);
    // Only definition 32 has the effect 56; all others of the class use 60.
    const int16_t effect = def == 32 ? 56 : 60;
    const int16_t target = FindCharacterAtCell(x, y, z);
    const MsnChar* t = MsnCharAt(target);
    Point3 aim = CellAimPoint(x, y, z);
    if (t) {
        // Aimed kneeling.
        const int16_t zone = Target_GetTargetBit(s, target, kPostureKneeling);
        if (zone == 0) {
            PrimShowText(kTextNoZone);
            RefreshPanel();
            return 0;
        }
        aim.z = int16_t(aim.z + t->posture - zone);
    }
    // The flags are cleared only after the zone check, so a refused order leaves them as they
    // were.
    ClearFlags();
    const int16_t shots = GetNumShotsFired(s);
    SetWeaponAmmo(s, int16_t(GetWeaponAmmo(s) - shots));
    const Point3 fire = SoldierFirePoint(s);
    const int16_t facing = c->facing;
    const int16_t pent = GetFirearmPENT(def);
    AnimateUnholster(s);
    for (int16_t i = 0; i < shots; ++i) {
        AnimateAim(s);
        PlayItemSound(def, 1, 1);
    }
    if (SeenByViewingSide(s)) {
        SetCellOccupied(c->cell[0], c->cell[1], c->cell[2], 1);
        UpdateAnimSlotRect(s);
        RedrawAnimSlotArea(s, 0);
    }
    BlitView();
    AnimQueue[0] = -1;

    // Each missile's blast may reveal or hide soldiers for a moment; what the
    // viewing side had seen is put back once every missile has landed.
    TeamRecord* viewer = TeamAt(ViewingSide);
    const uint64_t seenBefore = viewer ? viewer->seenMask : 0;
    for (int16_t shot = 0; shot < shots; ++shot) {
        HitTableClear();
        SB_ShootMissile(fire.x, fire.y, fire.z, facing, aim.x, aim.y, aim.z, pent, kMissileRange);
        const int32_t count = HitTableCount();
        for (int32_t r = 0; r < count; ++r) {
            const HitRecord rec = HitTableGet(r);
            if (rec.kind >= 0 && rec.kind <= 3) DestroyTileStack(rec.x, rec.y, rec.level, rec.kind, dr);
        }
        RunAnimQueue(0);
        // ClearFlags ran before the loop, so flags set at this point come from the blasts of the
        // missile before. Their canisters are set, then the flags start empty for the next blasts.
        for (int16_t v = 0; v < 40; ++v)
            if (KilledInAttack[v])
                if (const MsnChar* d = MsnCharAt(v)) SetCellCanister(d->cell[0], d->cell[1], d->cell[2], 1);
        ClearFlags();
        // A missile that met nothing causes no blast.
        if (count == 0) continue;
        // The last record is where the flight ended; the blast is centred on it.
        const HitRecord last = HitTableGet(count - 1);
        if (last.kind == kHitExplosion) {
            if (SeenByViewingSide(s)) SetCellOccupied(c->cell[0], c->cell[1], c->cell[2], 1);
            if (last.level > GetViewLevel()) SetViewLevel(last.level);
            Target_RedrawCell(last.x, last.y, last.level);
            QueueExplosionEffect(effect, last);
        }
        const bool tile = last.kind >= 0 && last.kind <= 3;
        if (!tile && last.kind != kHitExplosion && last.kind != kHitSoldier) {
            PlayItemSound(3, 2, 4);
            continue;
        }
        const int16_t ammoDef = GetFirearmAmmoDef(def);
        const int16_t inner = GetAmmoRadiusInner(ammoDef), outer = GetAmmoRadiusOuter(ammoDef);
        // An inner value of 40 gives radius 3, and both blasts below use that one shell.
        const int16_t radius = Target_HalvingSteps(inner);
        // A soldier's record holds the sub-cell point the missile struck.
        const bool sub = last.kind == kHitSoldier;
        const int16_t bx = sub ? int16_t(last.x / 3) : last.x, by = sub ? int16_t(last.y / 3) : last.y;
        const int16_t bl = sub ? int16_t(last.level / 3) : last.level;
        Target_CollectBlastShell(radius, bx, by, bl);
        // The first blast wounds by rolls with the outer value, the second brings ground wave and
        // pressure with the inner one. Both leave the reactions to PlayBlastReactions after the
        // last missile.
        Target_DamageBlastArea2(radius, 1, outer, bx, by, bl, dr, 1);
        Target_DamageBlastArea2(radius, 4, inner, bx, by, bl, dr, 1);
    }
    if (viewer) viewer->seenMask = seenBefore;
    PlayBlastReactions(3);
    for (int16_t v = 0; v < 40; ++v)
        if (KilledInAttack[v]) KillSoldier(v);
    RefreshVisibility();
    TacticalView().RefreshView(0);
    BlitView();
    AnimateFire(s);
    ReturnToRestPose(s);
    RefreshVisibility();
    RefreshPanel();
    return 1;
}

// ---- Strafing from the air --------------------------------------------------------------
#include "combat/wounds.h"
#include "rules/turns.h"

int16_t Target_ApplySupportHit(int16_t v, int16_t area, int16_t strength, int16_t perUnit) {
    MsnChar* t = MsnCharAt(v);
    if (!t) return 0;
    // Area 6 is the held item: its state is set to 2 and the soldier takes no damage.
    if (area == 6) {
        if (ItemAt(t->heldItem)) SetItemState(t->heldItem, 2);
        return 0;
    }
    const int16_t oldLevel = GetDamageLevel(v);
    // Force 6 at 5 per unit makes 30 before the factor of the area; the product is cut to a whole
    // number only at the end.
    float value = float(int32_t(strength) * int32_t(perUnit));
    value *= HitAreaFactor(area);
    t->hitAreas = int16_t(t->hitAreas | HitAreaMaskBit(area));
    const int16_t points = ClampToInt16(std::trunc(double(value)));
    AddCharacterDamage(v, points);
    const int16_t newLevel = GetDamageLevel(v);
    if (newLevel != oldLevel) AddWoundPenalty(v, newLevel);
    // Comes last, after the new damage and any penalty are in the record.
    RecomputeActionPoints(v);
    return points;
}

void Target_StrafeLine(Point3 from, Point3 to, int16_t passes, int16_t budget, int16_t direction, int16_t perUnit,
                       int16_t slot) {
    // Adding 4 modulo 8 reverses the direction, so direction 6 gives 2; victims react towards
    // where the fire came from.
    const int16_t back = int16_t((direction + 4) & 7);
    bool groundEffect = false;
    for (int16_t pass = 0; pass < passes; ++pass) {
        // Every pass traces the same line with its full budget again, over the terrain the passes
        // before have left.
        HitTableClear();
        int16_t points[3 * 26];
        SB_ShootGunEx(from.x, from.y, from.z, direction, to.x, to.y, to.z, budget, 25, points, 26);
        int32_t remaining = budget;
        const int32_t count = HitTableCount();
        for (int32_t r = 0; r < count; ++r) {
            const HitRecord rec = HitTableGet(r);
            if (rec.kind == kHitSoldier) {
                MsnChar* v = MsnCharAt(rec.soldier);
                // The flag arrays end at 40, so a higher index must not reach them.
                if (!v || rec.soldier >= 40) continue;
                const int16_t vs = rec.soldier;
                const int16_t zone = int16_t(BodyTop(*v) - rec.level + 1);
                const int16_t area = Target_GetTargetArea(v->posture, int16_t(zone - 1));
                Target_ApplySupportHit(vs, area, int16_t(std::clamp<int32_t>(remaining, -32768, 32767)), perUnit);
                v->bandaged = 0;
                v->treated = 0;
                remaining -= rec.damage;
                if (KilledInAttack[vs]) continue;
                // The flags are not cleared in this routine, so several lines of one attack share
                // them and a soldier reacts once.
                if (HitReactionDone[vs] != 1) {
                    const int16_t damage = v->damage;
                    v->damage = 99;
                    AnimateHitReaction(vs, back, 1);
                    // The booked damage has to be back before the test against 99 below, which
                    // decides whether he dies.
                    v->damage = damage;
                    HitReactionDone[vs] = 1;
                }
                if (v->damage > 99) {
                    KillSoldier(vs);
                    SetCellCanister(v->cell[0], v->cell[1], v->cell[2], 0);
                    KilledInAttack[vs] = 1;
                }
            } else if (rec.kind >= 0 && rec.kind <= 3) {
                DestroyTileStack(rec.x, rec.y, rec.level, rec.kind, 2);
                PlayPendingTileSound();
                remaining -= rec.damage;
                // One ground effect is queued per call, at the first ground tile hit, since all
                // would use the same slot.
                if (rec.kind == 0 && !groundEffect) {
                    groundEffect = true;
                    int32_t sx = 0, sy = 0;
                    CellToScreenRaised(rec.x, rec.y, rec.level, &sx, &sy);
                    AnimQueueAdd(slot, 23, 65, 0, 0, 0, 1, sx, sy, rec.x, rec.y, rec.level, rec.x, rec.y, rec.level);
                }
            }
        }
    }
}
