// The sight matrix, soldier and cell sight, and the sight worker's hand-off.
#include "combat/sight.h"

#include <cmath>
#include <cstdlib>

#include "combat/combat.h"
#include "combat/sight_lines.h"
#include "combat/stop_bits.h"
#include "core/chance.h"
#include "core/worker.h"
#include "map/characters.h"
#include "map/queries.h"
#include "map/vehicles.h"
#include "platform/platform.h"
#include "records/soldier.h"
#include "rules/rules.h"

int32_t ReactingSoldier = -1;
int32_t MineCellResult = -1;
int32_t TokenAreaResult = -1;
std::atomic<int32_t> SightBusy{0};
uint32_t SightWaitSpins = 0;
int16_t g_SightMover = -1;

namespace {

bool g_synchronous = false;
// Set by the hand-off when it marked the mover's cone itself; read by the
// pass (published to the worker by its resume).
bool g_coneMarked = false;

// Only the body heights 0..4 exist; anything else from a file is cut.
int16_t BodyHeight(int16_t posture) {
    return posture < 0 ? 0 : posture > kPostureStanding ? int16_t(kPostureStanding) : posture;
}

int16_t Posture(int16_t n) {
    const MsnChar* c = MsnCharAt(n);
    return c ? BodyHeight(c->posture) : int16_t(0);
}
int16_t Facing(int16_t n) {
    const MsnChar* c = MsnCharAt(n);
    return c ? c->facing : -1;
}

bool SoldierCell(int16_t n, int16_t* x, int16_t* y, int16_t* l) {
    if (!GetRegCharCell(n, x, y, l)) return false;
    // A vehicle without a cell unpacks as a negative x: no cell.
    return *x >= 0 && *y >= 0 && *l >= 0;
}

struct Eye {
    bool ok = false;
    bool inVehicle = false;
    int16_t x = 0, y = 0, z = 0;
};

// The viewer's eye, at his own posture or at the one given.
Eye ViewerEye(int16_t v, int16_t posture = kOwnPosture) {
    Eye e;
    int16_t x, y, l;
    const int16_t type = GetCharacterPlacementType(v);
    if (type != kPlacementOnMap && type != kPlacementInVehicle) return e;
    if (!SoldierCell(v, &x, &y, &l)) return e;
    e.ok = true;
    e.x = int16_t(3 * x + 1);
    e.y = int16_t(3 * y + 1);
    if (type == kPlacementInVehicle) {
        e.inVehicle = true;
        e.z = int16_t(3 * l + 1);
    } else {
        const int16_t height = posture == kOwnPosture ? Posture(v) : BodyHeight(posture);
        e.z = int16_t(3 * l + height + (GetCellBaseClass(x, y, l) > 0 ? 1 : 0));
    }
    return e;
}

// The target's body column as the eye sees it: its lowest sub-level (one
// higher on a raised cell, unless seen from a vehicle).
struct Body {
    int16_t x, y, base;
};
Body BodyOf(const Eye& e, int16_t tx, int16_t ty, int16_t tl, bool raised) {
    const int16_t raise = (!e.inVehicle && raised) ? 1 : 0;
    return Body{int16_t(3 * tx + 1), int16_t(3 * ty + 1), int16_t(3 * tl + 1 + raise)};
}
Body BodyOf(const Eye& e, int16_t tx, int16_t ty, int16_t tl) {
    return BodyOf(e, tx, ty, tl, GetCellBaseClass(tx, ty, tl) > 0);
}
// Whether every body line from the eye is longer than a sight line reaches
// (CheckLineOfSight's first test, with the height difference left out).
bool BeyondSight(const Eye& e, const Body& b) {
    const int64_t dx = b.x - e.x, dy = b.y - e.y;
    return dx * dx + dy * dy > 8281;
}
// The body sub-level i seen from the eye: 0 unseen, else clarity.
int16_t BodyLine(const Eye& e, int16_t facing, const Body& b, int16_t i) {
    return CheckLineOfSight(e.x, e.y, e.z, facing, b.x, b.y, int16_t(b.base + i));
}

void MarkMoverCone(int16_t s) {
    int16_t x, y, l;
    if (!MsnCharAt(s) || !SoldierCell(s, &x, &y, &l)) return;
    VisMarkViewCone(x, y, l, Facing(s), 16);
}

bool DebugRequested() {
    return (BlockingGrid && BlockingGrid->GetDebugRequest()) || (VisibilityGrid && VisibilityGrid->GetDebugRequest());
}

}  // namespace

int16_t DirectionTo(int16_t ax, int16_t ay, int16_t, int16_t bx, int16_t by, int16_t) {
    const int32_t dx = bx - ax, dy = by - ay;
    if (dx == 0 && dy == 0) return 0;
    if (dx == 0) return dy > 0 ? 5 : 1;
    if (dy == 0) return dx < 0 ? 7 : 3;
    // The angle from the quadrant's first axis decides: near it, near the
    // next axis, or the diagonal between.
    int16_t first, next, diagonal;
    int32_t along, across;
    if (dx < 0 && dy < 0) {
        first = 7, next = 1, diagonal = 0, along = -dx, across = -dy;
    } else if (dx > 0 && dy < 0) {
        first = 1, next = 3, diagonal = 2, along = -dy, across = dx;
    } else if (dx > 0 && dy > 0) {
        first = 3, next = 5, diagonal = 4, along = dx, across = dy;
    } else {
        first = 5, next = 7, diagonal = 6, along = dy, across = -dx;
    }
    // The angle atan(across / along) against 0.392699 and 1.178097 radians,
    // compared through their tangents: monotone, and no integer ratio of
    // map distances comes near enough to either to round differently.
    static const double kNearFirst = std::tan(0.392699), kNearNext = std::tan(1.178097);
    if (double(across) < double(along) * kNearFirst) return first;
    if (double(across) > double(along) * kNearNext) return next;
    return diagonal;
}

namespace {

// Whether a cell is within 90 degrees of a facing seen from (vx, vy, vl).
bool InArcOf(int16_t f, int16_t vx, int16_t vy, int16_t vl, int16_t x, int16_t y, int16_t level) {
    const int16_t d = DirectionTo(vx, vy, vl, x, y, level);
    const int16_t off = int16_t((d - f + 8) & 7);
    return off <= 2 || off >= 6;
}

// What one soldier's sight of the others needs of the viewer, read once.
struct Viewer {
    bool present = false;    // on the records and present
    int16_t facing = -1;
    bool arc = false;        // a facing and a registered cell: the arc applies
    int16_t x = 0, y = 0, l = 0;
    Eye eye;
};
Viewer ViewerOf(int16_t v) {
    Viewer r;
    if (!MsnCharAt(v) || !IsSoldierPresent(v)) return r;
    r.present = true;
    r.facing = Facing(v);
    r.arc = r.facing >= 0 && r.facing <= 7 && GetRegCharCell(v, &r.x, &r.y, &r.l);
    r.eye = ViewerEye(v);
    return r;
}

// And of the target.
struct Target {
    bool ok = false;    // on the records, alive and on a cell
    bool raised = false;    // on a raised cell
    int16_t x = 0, y = 0, l = 0, posture = 0;
};
Target TargetOf(int16_t t) {
    Target r;
    if (!MsnCharAt(t) || !IsSoldierAlive(t) || !SoldierCell(t, &r.x, &r.y, &r.l)) return r;
    r.ok = true;
    r.raised = GetCellBaseClass(r.x, r.y, r.l) > 0;
    r.posture = Posture(t);
    return r;
}

// The cheap reasons not to see come first: every line too long, then
// outside the arc; only then are lines walked.
int16_t SeeSoldier(const Viewer& v, const Target& t, bool self) {
    if (!v.present || !t.ok || !v.eye.ok) return 0;
    const Body b = BodyOf(v.eye, t.x, t.y, t.l, t.raised);
    if (BeyondSight(v.eye, b)) return 0;
    if (!self && v.arc && !InArcOf(v.facing, v.x, v.y, v.l, t.x, t.y, t.l)) return 0;
    // The body's sub-levels from the lowest: the first line seen.
    return CheckColumnOfSight(v.eye.x, v.eye.y, v.eye.z, v.facing, b.x, b.y, b.base, t.posture);
}

}  // namespace

int16_t InFacingArc(int16_t viewer, int16_t x, int16_t y, int16_t level) {
    const int16_t f = Facing(viewer);
    if (f < 0 || f > 7) return 1;
    int16_t vx, vy, vl;
    if (!GetRegCharCell(viewer, &vx, &vy, &vl)) return 1;
    return InArcOf(f, vx, vy, vl, x, y, level) ? 1 : 0;
}

int16_t CanSeeSoldier(int16_t v, int16_t t) { return SeeSoldier(ViewerOf(v), TargetOf(t), v == t); }

int16_t GetVisibleBodyTop(int16_t v, int16_t t, int16_t* n, int16_t eyePosture) {
    int16_t tx, ty, tl;
    const Eye e = ViewerEye(v, eyePosture);
    if (!e.ok || !MsnCharAt(t) || !SoldierCell(t, &tx, &ty, &tl)) return 0;
    const int16_t posture = Posture(t);
    const Body b = BodyOf(e, tx, ty, tl);
    for (int16_t i = int16_t(posture - 1); i >= 0; --i)
        if (BodyLine(e, Facing(v), b, i)) {
            if (n) *n = int16_t(posture - i);
            return 1;
        }
    return 0;
}

int16_t GetVisibleBodyMask(int16_t v, int16_t t, int16_t* mask) {
    int16_t m = 0;
    int16_t tx, ty, tl;
    const Eye e = ViewerEye(v);
    const int16_t posture = Posture(t);
    if (e.ok && MsnCharAt(t) && SoldierCell(t, &tx, &ty, &tl)) {
        const Body b = BodyOf(e, tx, ty, tl);
        for (int16_t i = 0; i < posture; ++i)
            if (BodyLine(e, Facing(v), b, i)) m = int16_t(m | (1 << (i + 1)));
    }
    if (mask) *mask = m;
    return MsnCharAt(t) ? MsnCharAt(t)->posture : 0;
}

void RefreshSightMatrix() {
    // Each soldier's records are read once, as viewer and as target.
    Viewer viewers[40];
    Target targets[40];
    for (int16_t n = 0; n < 40; ++n) viewers[n] = ViewerOf(n), targets[n] = TargetOf(n);
    for (int16_t v = 0; v < 40; ++v)
        for (int16_t t = 0; t < 40; ++t) {
            const int16_t r = SeeSoldier(viewers[v], targets[t], v == t);
            if (SightMatrix[v][t] != r) SightMatrix[v][t] = r;
        }
}
void RefreshSightRow(int16_t v) {
    if (v < 0 || v >= 40) return;
    const Viewer viewer = ViewerOf(v);
    for (int16_t t = 0; t < 40; ++t) SightMatrix[v][t] = SeeSoldier(viewer, TargetOf(t), v == t);
}
void RefreshSightColumn(int16_t t) {
    if (t < 0 || t >= 40) return;
    const Target target = TargetOf(t);
    for (int16_t v = 0; v < 40; ++v) SightMatrix[v][t] = SeeSoldier(ViewerOf(v), target, v == t);
}

int16_t CanSeeCell(int16_t v, int16_t x, int16_t y, int16_t level) {
    int16_t vx, vy, vl;
    const bool own = GetRegCharCell(v, &vx, &vy, &vl) && vx == x && vy == y && vl == level;
    if (!own && !InFacingArc(v, x, y, level)) return 0;
    const Eye e = ViewerEye(v);
    if (!e.ok) return 0;
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                if (const int16_t r = CheckLineOfSight(e.x, e.y, e.z, Facing(v), int16_t(3 * x + i),
                                                       int16_t(3 * y + j), int16_t(3 * level + k)))
                    return r;
    return 0;
}

int16_t CanSeePoint(int16_t v, int16_t sx, int16_t sy, int16_t sz) {
    const Eye e = ViewerEye(v);
    if (!e.ok) return 0;
    return CheckLineOfSight(e.x, e.y, e.z, Facing(v), sx, sy, sz);
}

// ---- The pass and its hand-off --------------------------------------------------------
void SightPass() {
    const int16_t s = g_SightMover;
    // The matrix is refreshed by DetectReaction, first thing: the cone's
    // marks change nothing a sight line reads, so refreshing it here too
    // only did the pass's largest part twice for the same result.
    if (!g_coneMarked) MarkMoverCone(s);
    ReactingSoldier = DetectReaction(s);
    MineCellResult = CheckReactionCell();
    TokenAreaResult = CheckReactionArea();
    ComputeTeamSighting();
    ComputeLocalTeamSeenMask();
}

void SightWorker(WorkerThread* record) {
    for (;;) {
        SightPass();
        // Run directly: one pass, no suspension.
        if (SightBusy.load(std::memory_order_acquire) == 0) return;
        SightBusy.store(0, std::memory_order_release);
        if (record) WorkerSignal(record);
        // The next resume (counted, so never lost) starts the next pass;
        // a refusal means the worker is being ended.
        if (!record || !WorkerSuspend(record)) return;
    }
}

void SightHandOffBegin(int16_t mover, bool handOver) {
    g_SightMover = mover;
    // A debug request shows boxes, which only the main thread may do.
    const bool thread = handOver && !g_synchronous && !DebugRequested();
    if (!handOver) {
        g_coneMarked = false;
        SightBusy.store(0, std::memory_order_release);
        SightPass();
        return;
    }
    // The cone draws into the map's marks and the layer filter, which the
    // main thread's drawing reads: it is marked here, before the resume.
    MarkMoverCone(mover);
    g_coneMarked = true;
    if (thread) {
        RandomSetHandOver(1);
        SightBusy.store(1, std::memory_order_release);
        if (WorkerResume(&g_SightWorker)) return;
        SightBusy.store(0, std::memory_order_release);
    }
    // Run here, its draws still counted as the hand-over's.
    RandomSetHandOver(2);
    SightPass();
    RandomSetHandOver(0);
    g_coneMarked = false;
}

void SightHandOffEnd() {
    while (SightBusy.load(std::memory_order_acquire) != 0) {
        ++SightWaitSpins;
        if (g_SightWorker.semaphore) WorkerWait(&g_SightWorker);
    }
    RandomSetHandOver(0);
    g_coneMarked = false;
}

void SightSetSynchronous(bool on) { g_synchronous = on; }

void ResetSightForTests() {
    for (auto& row : SightMatrix)
        for (int16_t& v : row) v = 0;
    ReactingSoldier = MineCellResult = TokenAreaResult = -1;
    SightBusy.store(0);
    SightWaitSpins = 0;
    g_SightMover = -1;
    g_synchronous = false;
    g_coneMarked = false;
}

KEZ_REGISTER_TEST_RESET(g_sightResetRegistered, Combat, &ResetSightForTests);
