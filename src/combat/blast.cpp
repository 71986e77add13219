// Explosions and the damage of their blast.
#include "combat/blast.h"

#include <cmath>
#include <cstring>

#include "combat/anim_slots.h"
#include "combat/combat.h"
#include "combat/hit_areas.h"
#include "combat/hit_table.h"
#include "combat/sight.h"
#include "combat/traces.h"
#include "combat/wounds.h"
#include "core/chance.h"
#include "core/texts.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/edit.h"
#include "map/queries.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/admin.h"
#include "rules/equipment.h"
#include "rules/predicates.h"
#include "rules/turns.h"
#include "platform/platform.h"

// The damage and smoke routines read this list and never fill it, so a caller collects the shell
// around the same centre first, as Target_FireClass6 does before its two blasts.
BlastCellList g_BlastCells;
uint8_t BlastGrid[kBlastGridSide * kBlastGridSide * kBlastGridSide];
// A new blast overwrites only the entries of soldiers it kills on the centre cell or throws back;
// older entries stay, so an entry means something only together with the flags of the same attack.
BlastOutcomeRecord BlastOutcome[40];

namespace {

// Only the upper end is limited: a negative radius passes through, and Target_CollectBlastShell
// rejects it.
int16_t ClampRadius(int16_t r) { return r > kMaxBlastRadius ? kMaxBlastRadius : r; }

int32_t GridIndex(int32_t ox, int32_t oy, int32_t oz) {
    // The level runs fastest, then y, then x. Offsets (10, 10, 10), the centre at the largest
    // radius, give 4410 + 210 + 10 = 4630, the middle of the 9261 bytes.
    return kBlastGridSide * kBlastGridSide * ox + kBlastGridSide * oy + oz;
}
bool InGrid(int32_t ox, int32_t oy, int32_t oz) {
    return ox >= 0 && ox < kBlastGridSide && oy >= 0 && oy < kBlastGridSide && oz >= 0 && oz < kBlastGridSide;
}

// One explosion's shared facts.
struct Blast {
    int16_t r, kind, strength, x, y, z, dr;
    // The origin may lie off the map: a centre at level 0 with radius 3 gives oz = -3, while the
    // offsets counted from it still run 0..6.
    int16_t ox, oy, oz;   // grid origin: centre - radius
    int16_t attacker;
    bool deferred;        // reactions left to the caller
};

// The blast is credited to the current side's active soldier, or to -1 when the side has no
// record; Points and ShotSeen look the index up before they use it.
int16_t Attacker() {
    const TeamRecord* t = TeamAt(CurrentSide);
    return t ? t->soldier : int16_t(-1);
}

// A medic never counts as an enemy. With no attacker the bit is 0, so every other soldier does,
// but Points then books nothing.
bool IsEnemyOf(int16_t attacker, const MsnChar& v) {
    const MsnChar* a = MsnCharAt(attacker);
    const int16_t bit = a ? a->nationBit : int16_t(0);
    return v.medic == 0 && (v.alliedMask & bit) == 0;
}

void Points(int16_t attacker, int16_t v, int16_t damage) {
    if (MsnCharAt(attacker)) ADMIN_PointsForDisabling(attacker, v, damage);
}
void ShotSeen(int16_t attacker, int16_t v) {
    if (MsnCharAt(attacker)) MarkShotSeen(attacker, v);
}

// Tile damage at a cell dq (rounded) from the centre: dr up to one cell,
// then one less per cell.
int16_t TileDamageAt(const Blast& b, int16_t qx, int16_t qy, int16_t ql) {
    const int32_t dx = qx - b.x, dy = qy - b.y, dz = ql - b.z;
    // With dr 5, a cell two over on both axes is 2.83 away, rounds to 3 and takes 5 - 2 = 3. Far
    // cells stop at 0 and never go negative.
    const int32_t dq = int32_t(std::sqrt(double(dx * dx + dy * dy + dz * dz)) + 0.5);
    if (dq <= 1) return b.dr;
    const int32_t s = b.dr - (dq - 1);
    return int16_t(s < 0 ? 0 : s);
}

// Null means the cell lies outside the grid and the caller must skip it. With report set the error
// box is shown as well; without it the cell is passed over in silence.
uint8_t* GridByte(const Blast& b, int16_t qx, int16_t qy, int16_t ql, bool report) {
    const int16_t ox = int16_t(qx - b.ox), oy = int16_t(qy - b.oy), oz = int16_t(ql - b.oz);
    if (report ? !CheckDmgTileRange(ox, oy, oz) : !InGrid(ox, oy, oz)) return nullptr;
    return &BlastGrid[GridIndex(ox, oy, oz)];
}

void Kill(const Blast& b, int16_t v) {
    MsnChar* c = MsnCharAt(v);
    if (b.deferred) {
        KillSoldierByBlast(v);
    } else {
        // The cell is read before KillSoldier runs, so the canister is cleared where the man stood
        // whatever the call does to his record.
        const int16_t x = c->cell[0], y = c->cell[1], l = c->cell[2];
        KillSoldier(v);
        SetCellCanister(x, y, l, 0);
    }
    // Later rays of the same blast can meet this man again; the two flags keep them from killing
    // or throwing him a second time.
    KilledInAttack[v] = 1;
    HitReactionDone[v] = 1;
}

// The thrown-back reaction of a badly hurt soldier (recorded or played).
void ThrowBack(const Blast& b, int16_t v) {
    MsnChar* c = MsnCharAt(v);
    // Set before anything is played, so one attack gives a soldier one thrown-back reaction
    // however many rays reach him.
    HitReactionDone[v] = 1;
    const int16_t d = DirectionTo(c->cell[0], c->cell[1], c->cell[2], b.x, b.y, b.z);
    ShotSeen(b.attacker, v);
    if (b.deferred) {
        BlastOutcome[v] = {2, d};
    } else {
        // The damage reads 99 only while the knock-back plays. The true value must come back,
        // because the callers test it against 100 next: a man at 130 left at 99 would not be
        // killed.
        const int16_t kept = c->damage;
        c->damage = 99;
        BlastKnockBack(v, d);
        c->damage = kept;
    }
}

// Damage booked the blast's way: all six areas hit, care undone.
void Wound(int16_t v, int16_t points) {
    MsnChar* c = MsnCharAt(v);
    // The level is taken on both sides of the damage, so the penalty is added only when the wound
    // moves him to another level, and then once, for the level he ends in.
    const int16_t before = GetDamageLevel(v);
    AddCharacterDamage(v, points);
    const int16_t after = GetDamageLevel(v);
    if (after != before) AddWoundPenalty(v, after);
    c->treated = c->bandaged = 0;
    c->hitAreas = 63;
    c->treatedAreas = 0;
}

// Whoever stands on the centre cell dies without a roll, whatever the strength. This runs for
// every blast kind and before the rays, so they find him already flagged as killed.
void CentreStep(const Blast& b) {
    const int16_t w = FindCharacterAtCell(b.x, b.y, b.z);
    MsnChar* c = MsnCharAt(w);
    if (!c) return;
    // The points are booked at the full 100 and before his damage is overwritten.
    if (IsEnemyOf(b.attacker, *c)) Points(b.attacker, w, 100);
    c->damage = 99;
    ShotSeen(b.attacker, w);
    if (b.deferred) {
        BlastOutcome[w] = {1, 0};
        KillSoldierByBlast(w);
    } else {
        AnimateFall(w);
        KillSoldier(w);
    }
    SetCellCanister(b.x, b.y, b.z, 0);
    KilledInAttack[w] = 1;
    HitReactionDone[w] = 1;
}

void WoundRolls(const Blast& b) {
    const int32_t n = HitTableCount();
    for (int32_t i = 0; i < n; ++i) {
        const HitRecord& rec = HitTableGet(i);
        const int16_t v = rec.soldier;
        MsnChar* c = rec.kind == kHitSoldier ? MsnCharAt(v) : nullptr;
        if (!c) continue;
        const int16_t dist = BlastCellDistance(b.x, b.y, b.z, c->cell[0], c->cell[1], c->cell[2]);
        // The budget is the strength less 20 per cell of distance. Strength 100 at distance 2
        // gives 60: a roll of 35 wounds and leaves 25, then a roll of 40 exceeds that and ends the
        // series.
        int32_t budget = Target_BlastWoundBudget(1, b.strength, c->posture, dist);
        for (;;) {
            const int32_t roll = Random(100) + 1;
            if (roll > budget) break;
            budget -= roll;
            // Judged by the damage before this wound: a man already at 100 or more books 100, any
            // other 30.
            if (IsEnemyOf(b.attacker, *c)) Points(b.attacker, v, c->damage >= 100 ? int16_t(100) : int16_t(30));
            Wound(v, 30);
            // A dead man keeps using up the budget and collecting wounds, but is neither thrown
            // back nor killed again.
            if (KilledInAttack[v]) continue;
            // The throw must come before the kill, since Kill sets the same flag and would
            // suppress it.
            if (c->damage >= 80 && !HitReactionDone[v]) ThrowBack(b, v);
            if (c->damage >= 100) Kill(b, v);
        }
    }
}

void GroundWave(const Blast& b, const int16_t* t, int16_t dir) {
    constexpr int16_t kPoints = 64;
    int16_t points[kPoints * 3];
    // A cell is three points wide and its middle is cell * 3 + 1, so cell 5 is aimed from point 16
    // and 16 / 3 leads back to 5. The wave follows one ray along the ground to a shell cell on the
    // centre's level.
    const int16_t n = SB_ShootGunEx(int16_t(b.x * 3 + 1), int16_t(b.y * 3 + 1), int16_t(b.z * 3 + 1), dir, t[0], t[1],
                                    t[2], 1, int16_t(b.r * 3 - 1), points, kPoints);
    for (int16_t i = 0; i < n; ++i) {
        const int16_t qx = int16_t(points[i * 3] / 3), qy = int16_t(points[i * 3 + 1] / 3),
                      ql = int16_t(points[i * 3 + 2] / 3);
        uint8_t* g = GridByte(b, qx, qy, ql, true);
        // Neighbouring rays share cells near the centre; bit 0 tells that this cell's ground tile
        // has already been damaged by an earlier ray.
        if (!g || (*g & 1)) continue;
        // The cell is marked only when the call returned more than 0; otherwise a later ray may
        // try the same tile again.
        if (DestroyTileStack(qx, qy, ql, 0, TileDamageAt(b, qx, qy, ql)) > 0)
            Target_MarkBlastMacroTile(qx, qy, ql, 0, b.ox, b.oy, b.oz);
    }
}

void PressureStrike(const Blast& b, const int16_t* t, int16_t dir) {
    SB_ShootGun(int16_t(b.x * 3 + 1), int16_t(b.y * 3 + 1), int16_t(b.z * 3 + 1), dir, t[0], t[1], t[2], 1,
                int16_t(b.r * 3 + 2));
    if (HitTableCount() < 1) return;
    // Only the first thing the ray meets takes the pressure; whatever stands behind it is spared
    // by this ray.
    const HitRecord rec = HitTableGet(0);
    if (rec.kind == kHitSoldier) {
        const int16_t v = rec.soldier;
        MsnChar* c = MsnCharAt(v);
        if (!c) return;
        // Soldier records carry the sub-cell point the trace met.
        const int16_t qx = int16_t(rec.x / 3), qy = int16_t(rec.y / 3), ql = int16_t(rec.level / 3);
        // The ground under the struck man is damaged once per blast, then slot 3 of his cell is
        // marked too, so no later ray damages a kind-3 tile there.
        if (uint8_t* g = GridByte(b, qx, qy, ql, true)) {
            if (!(*g & 1)) {
                *g |= 1;
                DestroyTileStack(qx, qy, ql, 0, TileDamageAt(b, qx, qy, ql));
            }
            Target_MarkBlastMacroTile(qx, qy, ql, 3, b.ox, b.oy, b.oz);
        }
        const int16_t dist = BlastCellDistance(b.x, b.y, b.z, qx, qy, ql);
        // Strength 80 at distance 3 gives 80 / 8 = 10. A prone or kneeling man then has it set to
        // 0, yet the wound is still booked and he is still thrown back.
        int16_t dmg = Target_HalvedBlastDamage(b.strength, dist);
        Target_ShieldLowPosture(dmg, c->posture);
        if (IsEnemyOf(b.attacker, *c)) Points(b.attacker, v, c->damage >= 100 ? int16_t(100) : dmg);
        Wound(v, dmg);
        if (KilledInAttack[v]) return;
        if (!HitReactionDone[v]) ThrowBack(b, v);
        if (c->damage >= 100) Kill(b, v);
    } else if (rec.kind >= 0 && rec.kind <= 3) {
        uint8_t* g = GridByte(b, rec.x, rec.y, rec.level, false);
        // The record's kind is also the tile slot and the bit number, so each of the four slots of
        // a cell is tracked on its own.
        if (!g || (*g & (1 << rec.kind))) return;
        if (DestroyTileStack(rec.x, rec.y, rec.level, rec.kind, TileDamageAt(b, rec.x, rec.y, rec.level)) > 0)
            Target_MarkBlastMacroTile(rec.x, rec.y, rec.level, rec.kind, b.ox, b.oy, b.oz);
    }
}

void DamageBlast(bool deferred, const char* tag, int16_t radius, int16_t kind, int16_t strength, int16_t x,
                 int16_t y, int16_t z, int16_t dr, int16_t allLevels) {
    RandomSetTag(tag);
    // The grid holds for one call only: a second blast on the same centre starts with no tile
    // marked.
    Target_ClearBlastGrid();
    // A centre off the map (a bad cell from data or a peer) blasts nothing.
    if (!CellAt(x, y, z)) return;
    Blast b{};
    b.r = ClampRadius(radius);
    b.kind = kind;
    b.strength = strength;
    b.x = x;
    b.y = y;
    b.z = z;
    b.dr = dr;
    b.ox = int16_t(x - b.r);
    b.oy = int16_t(y - b.r);
    b.oz = int16_t(z - b.r);
    b.attacker = Attacker();
    b.deferred = deferred;
    HitTableClear();
    if (kind == 4) DestroyTileStack(x, y, z, 0, dr);
    CentreStep(b);
    // Kind 1 sends wounding rays and kind 4 the ground wave and pressure; any other kind ends with
    // the man on the centre cell.
    if (kind != 1 && kind != 4) return;
    for (int16_t i = 0; i < g_BlastCells.count; ++i) {
        const int16_t* e = g_BlastCells.cells[i];
        // With allLevels at 0, shell cells below the centre's level are left out.
        if (allLevels == 0 && e[2] < z) continue;
        const int16_t dir = DirectionTo(x, y, z, e[0], e[1], e[2]);
        const int16_t t[3] = {int16_t(e[0] * 3 + 1), int16_t(e[1] * 3 + 1), int16_t(e[2] * 3 + 1)};
        if (kind == 1) {
            SB_ShootGun(int16_t(x * 3 + 1), int16_t(y * 3 + 1), int16_t(z * 3 + 1), dir, t[0], t[1], t[2], 4,
                        int16_t(b.r * 3 + 1));
            WoundRolls(b);
        } else if (e[2] == z) {
            GroundWave(b, t, dir);
        } else {
            PressureStrike(b, t, dir);
        }
    }
}

}  // namespace

int16_t BlastCellDistance(int16_t ax, int16_t ay, int16_t al, int16_t bx, int16_t by, int16_t bl) {
    // Cells (0,0,0) and (1,1,0) are 1.41 apart and give 1; (1,1,1) is 1.73 away and gives 2.
    const double dx = double(bx) - ax, dy = double(by) - ay, dz = double(bl) - al;
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double whole = std::floor(d);
    return int16_t(d - whole > 0.5 ? whole + 1 : whole);
}

int16_t Target_HalvingSteps(int16_t value) {
    int16_t steps = 0;
    // For 40 the halves are 20, 10 and 5, then 2 stops the count, so the result is 3. Anything
    // below 10 gives 0.
    for (int32_t v = value / 2; v >= 5; v /= 2) ++steps;
    return steps;
}

int16_t Target_GetBlastRadius(int16_t def) {
    const int16_t type = GetExplosiveType(def);
    switch (type) {
    // Twenty per cell is also what the wound budget loses, so a strength equal to this value is
    // used up at the edge: 60 reaches 3 cells.
    case 1: return int16_t(GetExplosiveRadius(def, 0) / 20);
    case 2:
    case 3:
    case 4: return Target_HalvingSteps(GetExplosiveRadius(def, 1));
    // An unlisted type is itself returned as the radius.
    default: return type;
    }
}

int16_t Target_BlastWoundBudget(int16_t kind, int16_t strength, int16_t, int16_t distance) {
    if (kind != 1) return 0;
    const int32_t v = int32_t(strength) - 20 * int32_t(distance);
    return int16_t(v < -32768 ? -32768 : v);
}

int16_t Target_HalvedBlastDamage(int16_t strength, int16_t distance) {
    if (distance <= 0) return strength;
    // From 16 halvings on any 16-bit strength is 0, and stopping there keeps the shift below
    // within its legal width.
    if (distance >= 16) return 0;
    return int16_t(int32_t(strength) / (int32_t(1) << distance));
}

void Target_ShieldLowPosture(int16_t& damage, int16_t posture) {
    if (posture == kPostureProne || posture == kPostureKneeling) damage = 0;
}

int16_t Target_CollectBlastShell(int16_t radius, int16_t x, int16_t y, int16_t z) {
    g_BlastCells.count = 0;
    if (radius < 0) return 0;
    const int32_t r = ClampRadius(radius);
    const int32_t xLimit = g_MapBounds.x_max, yLimit = g_MapBounds.y_max;
    for (int32_t L = z + r; L >= z - r && L >= 0; --L) {
        for (int32_t Y = y + r; Y >= y - r && Y >= 0; --Y) {
            for (int32_t X = x + r; X >= x - r && X >= 0; --X) {
                const float sq = float((X - x) * (X - x) + (Y - y) * (Y - y) + (L - z) * (L - z));
                // A cell belongs to the shell when its distance less the radius rounds to 0. For
                // radius 3, offset (3,1,0) at 3.16 is kept and (3,2,0) at 3.61 is dropped.
                const float d = std::sqrt(sq) - float(r);
                const int32_t rounded = d < 0 ? int32_t(d - 0.5f) : int32_t(d + 0.5f);
                if (rounded != 0) continue;
                // The folds move the scan itself, as the shell always has.
                if (L >= 7) L = 6;
                // The loop counters are overwritten, not copies. At centre level 5 and radius 3
                // the scan starts at 8; the first shell cell sets it to 6, the rest of that pass
                // runs at 6, and the next pass is level 5.
                if (Y >= yLimit) Y = yLimit - 1;
                if (X >= xLimit) X = xLimit - 1;
                if (g_BlastCells.count >= kBlastCellCapacity) continue;
                int16_t* e = g_BlastCells.cells[g_BlastCells.count++];
                e[0] = int16_t(X);
                e[1] = int16_t(Y);
                e[2] = int16_t(L);
            }
        }
    }
    return 1;
}

void Target_ClearBlastGrid() { std::memset(BlastGrid, 0, sizeof BlastGrid); }

void Target_MarkBlastMacroTile(int16_t x, int16_t y, int16_t level, int16_t slot, int16_t originX, int16_t originY,
                               int16_t originLevel) {
    if (slot < 0 || slot > 3) return;
    // The start is kept because x, y and level are moved along the links in place; coming back to
    // it ends the ring.
    const int16_t sx = x, sy = y, sl = level;
    // A macro ring longer than the grid is wide cannot stay inside it; the
    // bound only guards against a broken link chain.
    for (int32_t guard = 0; guard < kBlastGridSide * kBlastGridSide * kBlastGridSide; ++guard) {
        const int32_t ox = x - originX, oy = y - originY, oz = level - originLevel;
        // A linked tile outside the grid ends the marking; the parts beyond it are not followed.
        if (!InGrid(ox, oy, oz)) return;
        BlastGrid[GridIndex(ox, oy, oz)] |= uint8_t(1u << slot);
        int16_t index = -1, set = -1;
        GetMacroLinkedTile(&x, &y, &level, slot, &index, &set);
        if (index == -1 && set == -1) return;
        if (x == sx && y == sy && level == sl) return;
    }
}

int16_t CheckDmgTileRange(int16_t ox, int16_t oy, int16_t oz) {
    if (InGrid(ox, oy, oz)) return 1;
    ShowErrorBox("Error", "CheckDmgTileRange");
    return 0;
}

void Target_DamageBlastArea(int16_t radius, int16_t kind, int16_t strength, int16_t x, int16_t y, int16_t level,
                            int16_t dr, int16_t allLevels) {
    DamageBlast(false, "Target_DamageBlastArea", radius, kind, strength, x, y, level, dr, allLevels);
}

void Target_DamageBlastArea2(int16_t radius, int16_t kind, int16_t strength, int16_t x, int16_t y, int16_t level,
                             int16_t dr, int16_t allLevels) {
    DamageBlast(true, "Target_DamageBlastArea2", radius, kind, strength, x, y, level, dr, allLevels);
}

void Target_SpreadSmoke(int16_t x, int16_t y, int16_t z) {
    Target_ClearBlastGrid();
    HitTableClear();
    const int16_t cx = int16_t(x * 3 + 1), cy = int16_t(y * 3 + 1), cz = int16_t(z * 3 + 1);
    constexpr int16_t kPoints = 16;
    int16_t points[kPoints * 3];
    for (int16_t i = 0; i < g_BlastCells.count; ++i) {
        const int16_t* e = g_BlastCells.cells[i];
        const int16_t dir = DirectionTo(x, y, z, e[0], e[1], e[2]);
        const int16_t raised = GetCellBaseClass(e[0], e[1], e[2]) > 0 ? 1 : 0;
        const int16_t n = SB_ShootGunEx(cx, cy, cz, dir, int16_t(e[0] * 3 + 1), int16_t(e[1] * 3 + 1),
                                        int16_t(e[2] * 3 + 1 + raised), 1, 8, points, kPoints);
        // The last point of the ray is left out, so no smoke is set from the point where the trace
        // ended.
        for (int16_t k = 0; k + 1 < n; ++k) {
            float f[3];
            int16_t q[3];
            bool whole = false;
            for (int c = 0; c < 3; ++c) {
                // A coordinate comes out whole at the middle of a cell: point 16 gives 5.0, point
                // 17 gives 5.33. One whole axis is enough for the point to count.
                f[c] = float(points[k * 3 + c] - 1) / 3.0f;
                q[c] = int16_t(f[c]);
                whole = whole || f[c] == std::trunc(f[c]);
            }
            // The added 0.9 limits the squared cell distance to 8: offset (2,2,0) gets smoke,
            // (3,0,0) with 9 does not.
            const float dx = float(q[0] - x), dy = float(q[1] - y), dz = float(q[2] - z);
            if (whole && std::sqrt(dx * dx + dy * dy + dz * dz + 0.9f) <= 3.0f && CellAt(q[0], q[1], q[2]))
                SetCellSmoke(q[0], q[1], q[2], 6);
        }
    }
}

void ResetBlastForTests() {
    g_BlastCells.count = 0;
    Target_ClearBlastGrid();
    for (BlastOutcomeRecord& o : BlastOutcome) o = {0, 0};
}
KEZ_REGISTER_TEST_RESET(g_blastResetRegistered, Combat, &ResetBlastForTests);
