// Patrol step and follow: a patroller paces to and fro across his home
// cell at right angles to his home facing; a follower attaches himself to
// a leader of role 5 or 7 and borrows the leader's action points per turn.
#include "ai/ai.h"
#include "ai/roles.h"
#include "combat/firing.h"
#include "combat/path_display.h"
#include "combat/sight.h"
#include "combat/step_tests.h"
#include "records/team.h"
#include "rules/predicates.h"
#include "rules/stats.h"

namespace {

bool SoldierIndex(int32_t n) { return n >= 0 && n < kMissionSlots; }

bool CellOnMap(int32_t x, int32_t y, int32_t l) { return x >= 0 && x < 130 && y >= 0 && y < 100 && l >= 0 && l < 7; }

Point3 CellOf(const MsnChar& c) { return Point3{c.cell[0], c.cell[1], c.cell[2]}; }

bool Reachable(int32_t soldier, const MsnChar& target) {
    ++g_AIStats.searches;
    return FindPathForCharacter(int16_t(soldier), target.cell[0], target.cell[1], target.cell[2]) > 0;
}

// Side A (true) or B of the patrol line for home facing f, given the
// direction d from the patroller to his home cell.
bool PatrolSideA(int32_t f, int32_t d) {
    switch (f) {
    case 0: case 3: return d >= 4 && d <= 7;
    case 1: return d == 0;
    case 4: return d >= 0 && d <= 3;
    case 5: return d >= 1 && d <= 4;
    case 7: return d == 4 || d == 5;
    default: return true;   // 2 and 6: always side A
    }
}

// The far point's offset from home for side A; side B is its mirror.
void PatrolOffset(int32_t f, int32_t* dx, int32_t* dy) {
    static const int8_t kA[8][2] = {{-5, 5}, {-5, 0}, {-5, -5}, {0, -5}, {5, -5}, {5, 0}, {5, 5}, {0, 5}};
    *dx = kA[f][0];
    *dy = kA[f][1];
}

// A follower's per-turn points become `perTurn`; the points he has used
// this turn stay used.
void LendPoints(MsnChar* c, int32_t perTurn) {
    const int32_t used = int32_t(c->baseAP) - c->ap;
    c->baseAP = int16_t(perTurn);
    const int32_t left = perTurn - used;
    SetTurnPoints(*c, int16_t(left < 0 ? 0 : left));
}

}  // namespace

void AIState_PatrolStep(AIEvent e) {
    const int16_t soldier = int16_t(e.soldier);
    const MsnChar* c = MsnCharAt(soldier);
    if (!c || !IsSoldierAlive(soldier)) return;
    const int32_t hx = c->aiHome[0], hy = c->aiHome[1], hl = c->aiHome[2];
    const int32_t f = c->aiHomeFacing;
    // A home cell or facing that names nothing (a damaged record) gives no
    // patrol line: he is done for the turn.
    if (!CellOnMap(hx, hy, hl) || f < 0 || f > 7) {
        e.state = kAIDone;
        PostCharacterEvent(e);
        return;
    }
    const int32_t d = DirectionTo(c->cell[0], c->cell[1], c->cell[2], int16_t(hx), int16_t(hy), int16_t(hl));
    int32_t dx = 0, dy = 0;
    PatrolOffset(f, &dx, &dy);
    if (!PatrolSideA(f, d)) dx = -dx, dy = -dy;
    const int16_t fx = int16_t(hx + dx), fy = int16_t(hy + dy);
    int16_t px = int16_t(hx), py = int16_t(hy), pl = int16_t(hl);
    for (int step = 0; step < 5; ++step) {
        const int16_t dir = DirectionTo(px, py, pl, fx, fy, pl);
        int16_t nx = px, ny = py, nl = pl;
        if (!SB_CanStep(px, py, pl, dir, 4, &nx, &ny, &nl, soldier)) break;
        px = nx, py = ny, pl = nl;
    }
    if (px == c->cell[0] && py == c->cell[1] && pl == c->cell[2]) {
        e.state = kAIDone;
        PostCharacterEvent(e);
        return;
    }
    MsnChar* m = MsnCharAt(soldier);
    m->aiGoal[0] = px;
    m->aiGoal[1] = py;
    m->aiGoal[2] = pl;
    e.state = kAIMoveToGoal;
    e.priority += 1;
    e.params[1] = px;
    e.params[2] = py;
    e.params[3] = pl;
    e.side = c->team;
    PostCharacterEvent(e);
}

void AIState_Follow(AIEvent e) {
    const int32_t soldier = e.soldier;
    MsnChar* c = MsnCharAt(soldier);
    if (!c) return;
    int32_t leader = c->aiTarget;
    if (!SoldierIndex(leader) || !IsSoldierAlive(int16_t(leader)) || !Reachable(soldier, g_MsnChar[leader])) {
        leader = -1;
        const TeamRecord* t = TeamAt(c->team);
        const int32_t count = t ? (t->memberCount < 0 ? 0 : t->memberCount > kSideMembers ? kSideMembers : t->memberCount) : 0;
        for (int32_t i = 0; i < count; ++i) {
            const int32_t m = t->members[i].soldier;
            if (!SoldierIndex(m) || m == soldier || !IsSoldierAlive(int16_t(m))) continue;
            const MsnChar& mc = g_MsnChar[m];
            if (Distance3D(CellOf(*c), CellOf(mc)) > 25) continue;
            if ((mc.aiType == 5 || mc.aiType == 7) && Reachable(soldier, mc)) leader = m;
        }
    }
    if (leader < 0) {
        c->aiTarget = -1;
        LendPoints(c, GetSoldierSkillBand(int16_t(soldier)));
        e.state = kAIWander;
        PostCharacterEvent(e);
        return;
    }
    const MsnChar& l = g_MsnChar[leader];
    e.state = kAIMoveToGoal;
    for (int i = 0; i < 3; ++i) e.params[1 + i] = l.cell[i];
    PostCharacterEvent(e);
    c->aiTarget = leader;
    for (int i = 0; i < 3; ++i) c->aiGoal[i] = l.cell[i];
    LendPoints(c, l.baseAP);
    c->moveMode = 2;
}
