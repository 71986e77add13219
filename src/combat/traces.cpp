// Shot and throw traces through the blocking grid.
#include "combat/traces.h"

#include <cstdio>
#include <cstdlib>

#include "combat/hit_table.h"
#include "combat/trace_line.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/queries.h"
#include "platform/platform.h"
#include "rules/rules.h"

namespace {

// One bit per mission slot, set when the soldier's cell was already occupied before the trace.
// There is a single mask, so marked traces must not nest: an inner one would overwrite the outer
// one's memory and then zero it.
uint64_t g_redrawMask = 0;

// The slots in the order their tiles are charged.
constexpr int16_t kSlotOrder[4] = {1, 2, 3, 0};

// Without a grid nothing stops, and a trace runs on until its steps or the map end.
bool Stops(const SubPoint& p) { return BlockingGrid && BlockingGrid->TestStopBit(p.x, p.y, p.z); }

SubPoint CellOf(const SubPoint& p) { return SubPoint{SubToCell(p.x), SubToCell(p.y), SubToCell(p.z)}; }

// The explosion cell a throw reports, kept on the map whatever the arc did.
SubPoint ClampCell(SubPoint c) {
    auto clamp = [](int16_t v, int16_t hi) { return v < 0 ? int16_t(0) : v > hi ? hi : v; };
    return SubPoint{clamp(c.x, kMapWidth - 1), clamp(c.y, kMapHeight - 1), clamp(c.z, kMapLevels - 1)};
}

void Closing(const SubPoint& cell, int16_t kind) { HitTableAddClosing(cell.x, cell.y, cell.z, kind); }

void Debug(const char* text, const char* caption) {
    if (BlockingGrid && BlockingGrid->GetDebugRequest()) plat::MessageBox(text, caption, 0);
}

void DebugLine(const char* what, const char* caption, int16_t ax, int16_t ay, int16_t az, int16_t bx, int16_t by,
               int16_t bz) {
    if (!BlockingGrid || !BlockingGrid->GetDebugRequest()) return;
    char text[256];
    std::snprintf(text, sizeof text, "%s From: %d,%d,%d To: %d,%d,%d", what, ax, ay, az, bx, by, bz);
    plat::MessageBox(text, caption, 0);
}

// Keeps the soldiers' marks set for the length of one trace.
struct MarkedChars {
    // Tying the marks to an object's lifetime puts them back on each return path, including the
    // early returns in Missile and SB_ThrowGrenade.
    MarkedChars() { Target_MarkCharsToRedraw(); }
    ~MarkedChars() { Target_RedrawMarkedChars(); }
};

void Record(int16_t* points, int16_t capacity, int16_t* written, const SubPoint& p) {
    // A full buffer drops further points but does not end the trace, so the count returned is of
    // points stored. The buffer must hold 3 * capacity values.
    if (!points || *written >= capacity) return;
    points[3 * *written] = p.x;
    points[3 * *written + 1] = p.y;
    points[3 * *written + 2] = p.z;
    ++*written;
}

int16_t Gun(int16_t ax, int16_t ay, int16_t az, int16_t bx, int16_t by, int16_t bz, int16_t budget, int16_t steps,
            int16_t* points, int16_t capacity, bool ex) {
    MarkedChars marks;
    HitTableClear();
    TraceLine line(ax, ay, az, bx, by, bz);
    int16_t written = 0;
    SubPoint cur = line.Point(), prev = cur;
    if (line.n == 0) {
        // Nowhere to go: the plain trace ends at its start, at full range.
        if (!ex && InsideTraceBounds(cur)) Closing(CellOf(cur), kHitMaxRange);
        DebugLine("Shoot Gun (Stop Bits)", "Gun Shot", ax, ay, az, bx, by, bz);
        return 0;
    }
    int32_t sum = 0;
    bool all = true;
    // The walk is bounded by steps, not by line.n, so it can stop short of B or fly on past it. B
    // gives only the direction and the size of a step.
    for (int32_t i = 0; i < steps; ++i) {
        // Both limits are tested before a step, so the sub-cell that uses up the budget is still
        // charged and recorded. With a budget of 20 and impacts of 8, the sums are 8, 16 and 24,
        // and the walk ends after the third.
        if (!InsideTraceBounds(cur) || sum >= budget) {
            all = false;
            break;
        }
        prev = cur;
        line.Step();
        cur = line.Point();
        if (ex) Record(points, capacity, &written, cur);
        if (Stops(cur)) sum += SubCellImpact(cur.x, cur.y, cur.z);
    }
    // A trace cut short by budget or bounds gets no closing record here. The last step may have
    // left the map, and then the position before it, which passed the bounds test, is used.
    if (all) Closing(CellOf(InsideTraceBounds(cur) ? cur : prev), kHitMaxRange);
    DebugLine("Shoot Gun (Stop Bits)", "Gun Shot", ax, ay, az, bx, by, bz);
    return written;
}

int16_t Missile(int16_t ax, int16_t ay, int16_t az, int16_t bx, int16_t by, int16_t bz, int16_t power, int16_t steps,
                int16_t* points, int16_t capacity, bool ex) {
    MarkedChars marks;
    DebugLine("Shoot Missle (Stop Bits)", "Shoot Missle", ax, ay, az, bx, by, bz);
    HitTableClear();
    TraceLine line(ax, ay, az, bx, by, bz);
    const SubPoint b{bx, by, bz};
    int16_t written = 0;
    SubPoint cur = line.Point(), prev = cur;
    if (line.n == 0) {
        if (InsideTraceBounds(cur)) Closing(CellOf(cur), kHitMaxRange);
        return 0;
    }
    const int32_t p0 = power;
    int32_t p = p0;
    bool all = true;
    for (int32_t i = 0; i < steps; ++i) {
        if (!InsideTraceBounds(cur) || p <= 0) {
            all = false;
            break;
        }
        prev = cur;
        line.Step();
        cur = line.Point();
        if (ex) Record(points, capacity, &written, cur);
        // Only the Ex form goes off on reaching B; the plain form flies through it until power,
        // steps or map run out.
        if (ex && cur == b) {
            // The trace ends here whatever power remains; the call matters for the impact records
            // it appends before the closing one.
            if (Stops(cur)) p -= SubCellImpact(cur.x, cur.y, cur.z);
            Closing(CellOf(b), kHitExplosion);
            return written;
        }
        if (!Stops(cur)) continue;
        p -= SubCellImpact(cur.x, cur.y, cur.z);
        // The dead stop must be tested before the half-power test, which it would also satisfy.
        // With power 100, a total loss of 100 or more explodes in front of the obstacle, 50 to 99
        // one sub-cell beyond, and less than 50 lets the missile fly on. Losses add up over the
        // whole flight.
        if (p <= 0) {
            // Stopped dead: it goes off in front of the obstacle.
            Closing(CellOf(prev), kHitExplosion);
            return written;
        }
        if (p <= p0 / 2) {
            // Badly slowed: it goes off one sub-cell beyond.
            prev = cur;
            // This extra step is neither charged for impact nor written to the points.
            line.Step();
            cur = line.Point();
            Closing(CellOf(InsideTraceBounds(cur) ? cur : prev), kHitExplosion);
            return written;
        }
    }
    if (all) Closing(CellOf(InsideTraceBounds(cur) ? cur : prev), kHitMaxRange);
    return written;
}

// The largest coordinate difference, the same measure TraceLine uses for its number of steps.
int32_t Distance(const SubPoint& a, const SubPoint& b) {
    int32_t d = std::abs(a.x - b.x);
    if (std::abs(a.y - b.y) > d) d = std::abs(a.y - b.y);
    if (std::abs(a.z - b.z) > d) d = std::abs(a.z - b.z);
    return d;
}

}  // namespace

int16_t SubCellImpact(int16_t x, int16_t y, int16_t z) {
    // ThrowSegment does no bounds test of its own, so points off the grid have to be turned away
    // here before any cell lookup.
    if (!StopBits::Inside(x, y, z)) return 0;
    const SubPoint p{x, y, z};
    const uint32_t bit = SubCellBit(p);
    const int16_t cx = SubToCell(x), cy = SubToCell(y), cz = SubToCell(z);
    const int16_t selector = BlockingGrid ? BlockingGrid->Selector() : 0;
    int32_t cost = 0;
    for (int16_t slot : kSlotOrder) {
        const TileAttribute* a = GetCellSlotAttribute(cx, cy, cz, slot);
        if (!a) continue;
        // The mask must match the one the grid is set to, or a sub-cell could stop a shot without
        // a tile to charge for it.
        const uint32_t mask = selector == 0 ? a->stopMove : a->stopSight;
        const int16_t protection = AttributeValue(*a, TA_PROTECTION_SHIFT);
        if (!(mask & bit) || protection <= 0) continue;
        // The record carries the full protection even where the glass rule below charges just 1.
        // That rule cannot apply when the sight mask is selected, because the bit then has to be
        // set in stopSight to get this far.
        HitTableAdd(cx, cy, cz, slot, -1, protection);
        // The glass of a window (where its sight mask is open) costs a bullet 1.
        const bool glass = (slot == 1 || slot == 2) && (a->flags & TA_WINDOW) && !(a->stopSight & bit);
        cost += glass ? 1 : protection;
    }
    // A soldier marked in the cell below is considered too. This test depends on the marks set by
    // MarkedChars: an unmarked soldier is not looked up and costs nothing.
    if (IsCellOccupied(cx, cy, cz) || IsCellOccupied(cx, cy, int16_t(cz - 1))) {
        int16_t soldier = -1;
        const uint32_t body = GetCellOccupantFlags(cx, cy, cz, &soldier);
        if (body & bit) {
            // Soldier hits are recorded with sub-cell coordinates, while the tile records above
            // hold cell coordinates.
            HitTableAdd(x, y, z, kHitSoldier, soldier, 8);
            cost += 8;
        }
    }
    // Bits 0, 9 and 16 to 26. By SubCellBit's numbering, 18 to 26 are the whole top layer of the
    // cell, and 16 is 1 + 3 * 2 + 9 * 1, in the middle layer. A stop on one of these that no tile
    // or soldier accounts for costs 10; on other bits it costs nothing.
    constexpr uint32_t kUnexplained = (1u << 0) | (1u << 9) | (((1u << 27) - 1) & ~((1u << 16) - 1));
    if (cost == 0 && (bit & kUnexplained)) {
        HitTableAdd(cx, cy, cz, kHitUnexplained, -1, 10);
        cost += 10;
    }
    return int16_t(cost);
}

void SB_ShootGun(int16_t ax, int16_t ay, int16_t az, int16_t, int16_t bx, int16_t by, int16_t bz, int16_t budget,
                 int16_t steps) {
    Gun(ax, ay, az, bx, by, bz, budget, steps, nullptr, 0, false);
}
int16_t SB_ShootGunEx(int16_t ax, int16_t ay, int16_t az, int16_t, int16_t bx, int16_t by, int16_t bz,
                      int16_t budget, int16_t steps, int16_t* points, int16_t capacity) {
    return Gun(ax, ay, az, bx, by, bz, budget, steps, points, capacity, true);
}
void SB_ShootMissile(int16_t ax, int16_t ay, int16_t az, int16_t, int16_t bx, int16_t by, int16_t bz, int16_t power,
                     int16_t steps) {
    Missile(ax, ay, az, bx, by, bz, power, steps, nullptr, 0, false);
}
int16_t SB_ShootMissileEx(int16_t ax, int16_t ay, int16_t az, int16_t, int16_t bx, int16_t by, int16_t bz,
                          int16_t power, int16_t steps, int16_t* points, int16_t capacity) {
    return Missile(ax, ay, az, bx, by, bz, power, steps, points, capacity, true);
}
void SB_DropMissile(int16_t x, int16_t y, int16_t, int16_t power) {
    // The line has kSubZ - 1 steps and gets kSubZ. The last one moves the height from 0.5 to -0.5,
    // which truncates to 0, so a missile that nothing stops ends inside the bounds and closes at
    // ground level.
    Missile(x, y, kSubZ - 1, x, y, 0, power, kSubZ, nullptr, 0, false);
}

int16_t ThrowSegment(SubPoint a, int16_t budget, SubPoint b, SubPoint* out) {
    TraceLine line(a.x, a.y, a.z, b.x, b.y, b.z);
    SubPoint cur = line.Point(), prev = cur;
    // A leg without length counts as reached, whatever the budget.
    if (line.n == 0) {
        if (out) *out = cur;
        return 1;
    }
    int32_t sum = 0;
    for (int32_t i = 0; i < line.n && sum < budget; ++i) {
        prev = cur;
        line.Step();
        cur = line.Point();
        // Above the top sub-level nothing stops (the grid answers so).
        if (Stops(cur)) sum += SubCellImpact(cur.x, cur.y, cur.z);
    }
    // A failed leg reports the sub-cell before the one that used up the budget, so the grenade
    // comes to rest in front of the obstacle.
    if (sum >= budget) cur = prev;
    if (out) *out = cur;
    return sum < budget ? 1 : 0;
}

void SB_ThrowGrenade(int16_t ax, int16_t ay, int16_t az, int16_t, int16_t budget, int16_t rise, int16_t bx,
                     int16_t by, int16_t bz) {
    MarkedChars marks;
    const SubPoint a{ax, ay, az}, b{bx, by, bz};
    // The apex lies one sub-cell past the halved sum, except on an axis without movement, where it
    // stays in line. Between 10 and 20 it is 16 in either direction.
    const int16_t mx = bx == ax ? ax : int16_t((ax + bx) / 2 + 1);
    const int16_t my = by == ay ? ay : int16_t((ay + by) / 2 + 1);
    // The lowest apex is halfway in height between A and B, the highest is rise above A. For az =
    // 4, bz = 10 and rise = 8 the heights 7 to 12 are tried. For az = 0, bz = 12 and rise = 4 the
    // range 6 to 4 is empty.
    const int32_t low = az + (bz - az) / 2, high = az + rise;
    SubPoint best{32000, 32000, 32000};
    int32_t bestZ = 0;
    bool tried = false;
    // Low arcs come first and the first clear one wins. The table is cleared for each try, so
    // impacts of rejected arcs do not remain.
    for (int32_t h = low; h <= high; ++h) {
        tried = true;
        HitTableClear();
        const SubPoint apex{mx, my, int16_t(h)};
        SubPoint p;
        // Each leg gets the full budget; what the first leg spent is not taken from the second. If
        // the first leg fails, the second is not walked and p stays where the first ended.
        if (ThrowSegment(a, budget, apex, &p) && ThrowSegment(apex, budget, b, &p)) {
            Closing(ClampCell(CellOf(b)), kHitExplosion);
            Debug("Found a Throw Path ", "Grenade Thrown");
            return;
        }
        // The far-off starting value of best lets the first failure in. The strict comparison
        // keeps the lower arc when two end equally near to B.
        if (Distance(p, b) < Distance(best, b)) {
            best = p;
            bestZ = h;
        }
    }
    // No arc clears: re-run the best one for its impacts. With an empty apex
    // range no arc was tried; the highest permitted arc stands in, and the
    // grenade lands where it ends.
    HitTableClear();
    const SubPoint apex{mx, my, int16_t(tried ? bestZ : high)};
    SubPoint p;
    bool reached = ThrowSegment(a, budget, apex, &p) && ThrowSegment(apex, budget, b, &p);
    // After a search, best already holds the end point of the arc being repeated, so the result of
    // this run is used only when no arc was tried.
    if (!tried) best = reached ? b : p;
    Closing(ClampCell(CellOf(best)), kHitExplosion);
    Debug("NO Throw Path Found", "Grenade Thrown");
}

// ---- Flame helpers --------------------------------------------------------------------
namespace {
void FlameCell(const int16_t* pt, bool rounded, int16_t* cell) {
    for (int c = 0; c < 3; ++c) {
        // The two forms differ near a cell's upper end. A coordinate of 9 gives 8 / 3 = 2 when
        // truncated, but 2.67 + 0.5, cut to 3, when rounded.
        int32_t v = rounded ? int32_t(float(pt[c] - 1) / 3.0f + 0.5f) : (pt[c] - 1) / 3;
        const int32_t hi = c == 0 ? g_MapBounds.x_max - 1 : c == 1 ? g_MapBounds.y_max - 1 : kMapLevels - 1;
        if (v > hi) v = hi;
        if (v < 0) v = 0;
        cell[c] = int16_t(v);
    }
}
}  // namespace

int16_t FlameSegmentCount(int16_t count) { return count >= 2 ? int16_t(count - 3) : 0; }

int16_t FlameSegmentCells(const int16_t* points, int16_t count, int16_t k, int16_t* cell1, int16_t* cell2) {
    // Both points must be among those written.
    if (!points || !cell1 || !cell2 || count < 2 || k < 0 || k + 2 >= count) return -1;
    // The near point is truncated and the point two further on is rounded, so the pair tends to
    // span the flame's path in the direction of growing coordinates.
    FlameCell(points + 3 * k, false, cell1);
    FlameCell(points + 3 * (k + 2), true, cell2);
    return 1;
}

int16_t FlameSegmentTotal(int16_t count) {
    if (count < 2) return 0;
    // Counts the segments of FlameSegmentCellsByMode that stay clear of the last point; v is that
    // function's index less 2. For 10 points m is 7: the first loop counts v = 0, 3, 6 and the
    // second v = 1, 4, which makes 5.
    const int32_t m = count - 3;
    int32_t total = 0;
    for (int32_t v = 0; v < m; v += 3) ++total;
    for (int32_t v = 1; v + 1 < m; v += 3) ++total;
    return int16_t(total);
}

int16_t FlameSegmentCellsByMode(const int16_t* points, int16_t count, int16_t k, int16_t* cell1, int16_t* cell2) {
    if (!points || !cell1 || !cell2 || count < 2 || k < 1 || k > count) return -1;
    // k starts at 1. Odd k takes a single point, 2, 5, 8 and so on, for both cells, truncated for
    // one and rounded for the other. Even k takes the two points between, 3 and 4, then 6 and 7.
    // Points 0 and 1 are not used.
    const int32_t index = (k & 1) ? 2 + 3 * ((k + 1) / 2 - 1) : 3 + 3 * (k / 2 - 1);
    const int32_t next = (k & 1) ? index : index + 1;
    if (next >= count) return -1;
    FlameCell(points + 3 * index, false, cell1);
    FlameCell(points + 3 * next, true, cell2);
    return 1;
}

// ---- Soldier marks around a trace ------------------------------------------------------
void Target_MarkCharsToRedraw() {
    g_redrawMask = 0;
    for (int16_t n = 0; n < kMissionSlots; ++n) {
        if (!IsSoldierAlive(n)) continue;
        int16_t x, y, l;
        if (!GetRegCharCell(n, &x, &y, &l)) continue;
        // The old mark has to be read before the next line sets it, or each cell would seem to
        // have been occupied already.
        if (IsCellOccupied(x, y, l)) g_redrawMask |= uint64_t(1) << n;
        SetCellOccupied(x, y, l, 1);
    }
}

void Target_RedrawMarkedChars() {
    // Cells are looked up afresh, not remembered, so no soldier may move or die between marking
    // and this call; otherwise a mark would be left behind or written to another cell.
    for (int16_t n = 0; n < kMissionSlots; ++n) {
        if (!IsSoldierAlive(n)) continue;
        int16_t x, y, l;
        if (!GetRegCharCell(n, &x, &y, &l)) continue;
        SetCellOccupied(x, y, l, (g_redrawMask >> n) & 1 ? 1 : 0);
    }
    g_redrawMask = 0;
}
