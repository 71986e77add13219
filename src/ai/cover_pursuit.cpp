// The role searches behind states 19, 20 and 22: cover from the enemies the
// side sees, the posture to take in place, the enemy to go after, the firing
// position on the way to him, and the wounded comrade a medic goes to.
#include <algorithm>
#include <cassert>

#include "ai/searches.h"
#include "combat/hit_table.h"
#include "combat/path_display.h"
#include "combat/sight.h"
#include "combat/stop_bits.h"
#include "map/cells.h"
#include "records/items.h"
#include "records/team.h"
#include "rules/equipment.h"
#include "rules/predicates.h"

namespace {

// Lowest rating from AICalls.canFireAtChar at which a path cell still counts as a firing position:
// 34 is passed over, 35 is kept.
constexpr int16_t kMinRating = 35;

Point3 CellOf(const MsnChar& c) { return Point3{c.cell[0], c.cell[1], c.cell[2]}; }

bool OnMap(const MsnChar& c) { return AICellOnMap(c.cell[0], c.cell[1], c.cell[2]); }

// A soldier a search may still aim at: present, on the map.
const MsnChar* Valid(int32_t n) {
    const MsnChar* c = MsnCharAt(n);
    return c && IsSoldierPresent(int16_t(n)) && OnMap(*c) ? c : nullptr;
}

// Priorities below the handled one stop at 0 rather than wrap to the top.
uint32_t Below(uint32_t p, uint32_t k) { return p > k ? p - k : 0; }

// Works on a copy, so the side, the soldier and the parameters of the handled event carry over to
// the next state and the caller can go on posting from the same event.
void Post(const AIEvent& e, int32_t state, uint32_t priority) {
    AIEvent next = e;
    next.state = state;
    next.priority = priority;
    PostCharacterEvent(next);
}

// The goal cell travels in params 1 to 3; params 0 and 4 keep whatever the handled event held.
void PostMove(const AIEvent& e, uint32_t priority, int32_t x, int32_t y, int32_t l) {
    AIEvent next = e;
    next.state = kAIMoveToGoal;
    next.priority = priority;
    next.params[1] = x;
    next.params[2] = y;
    next.params[3] = l;
    PostCharacterEvent(next);
}

// The posture goes in params[4] as 4, 2 or 1, the values CoverAt and AIHiddenPostureInPlace
// return.
void PostStance(const AIEvent& e, uint32_t priority, int32_t posture) {
    AIEvent next = e;
    next.state = kAIChangeStance;
    next.priority = priority;
    next.params[4] = posture;
    PostCharacterEvent(next);
}

// A partner of -2 leaves aiTarget untouched, while -1 is stored like any other value and clears
// the target. Taking cover passes -2 so that the soldier keeps his enemy.
void SetGoal(MsnChar* c, int32_t x, int32_t y, int32_t l, int32_t partner) {
    c->aiGoal[0] = x;
    c->aiGoal[1] = y;
    c->aiGoal[2] = l;
    if (partner != -2) c->aiTarget = partner;
    c->moveMode = 2;
}

// No enemy of the visible-enemy list sees the point.
bool Hidden(int32_t x, int32_t y, int32_t h) {
    // With an empty list the loop never runs and the point counts as hidden, so a soldier whose
    // side sees no enemy finds cover standing in his own cell.
    for (int32_t i = 0; i < AIVisibleEnemyCount && i < kMissionSlots; ++i) {
        const int32_t e = AIVisibleEnemies[i];
        if (!MsnCharAt(e)) continue;
        // x and y are cells and are turned into the middle one of three sub-cells (cell 10 gives
        // 31); h is already a sub-cell height and passes through unchanged.
        if (AICanSeePoint(int16_t(e), int16_t(x * 3 + 1), int16_t(y * 3 + 1), int16_t(h))) return false;
    }
    return true;
}

// When false, CoverAt runs a new path search for each hidden height until one succeeds, instead of
// keeping the first answer for the cell. AICoverReusesReach switches it.
bool g_coverReusesReach = true;

// The posture hidden at the cell (4, 2, 1) for which the cell is the
// soldier's own or reachable; 0 for none. The cell's reachability is asked
// once for its three heights: nothing changes between the questions.
int32_t CoverAt(int16_t s, const MsnChar& c, int32_t x, int32_t y, int32_t l) {
    const bool own = x == c.cell[0] && y == c.cell[1] && l == c.cell[2];
    const int32_t base = AICellBase(int16_t(x), int16_t(y), int16_t(l));
    // Tallest first, so the soldier stays as upright as the cover allows: a cell hidden at base +
    // 1 but exposed at base + 3 yields kneeling.
    const int32_t heights[3][2] = {{base + 3, kPostureStanding}, {base + 1, kPostureKneeling}, {base, kPostureProne}};
    int32_t reach = own ? 1 : -1;   // -1 not asked yet
    for (const auto& h : heights) {
        if (!Hidden(x, y, h[0])) continue;
        // Reached only once a height has proved hidden, so a fully exposed cell costs no path
        // search. His own cell never needs one.
        if (reach < 0 || !g_coverReusesReach) reach = own || AIFindPath(s, int16_t(x), int16_t(y), int16_t(l)) > 0;
        if (reach) return h[1];
    }
    return 0;
}

// The cells of the path the last search left, from the first step to the end.
int32_t CopyPath(Point3* out, int32_t capacity, int32_t* postures) {
    // Node 0 serves only as the head of the chain: its link names the first step. The pool holds
    // just the latest search, so this must run before the next AIFindPath.
    const PathNode* pool = PathDisplayPool();
    int32_t n = 0;
    int32_t at = pool[0].link;
    // A link of 0 or less ends the path. The guard bounds the walk by the pool size even if the
    // links formed a loop, and capacity protects the caller's arrays.
    for (int32_t guard = 0; at > 0 && at < kPathPoolNodes && n < capacity && guard < kPathPoolNodes; ++guard) {
        const PathNode& node = pool[at];
        out[n] = Point3{node.x, node.y, node.level};
        postures[n] = PathNodeHeight(node);
        ++n;
        at = node.link;
    }
    return n;
}

// Puts the soldier on a cell for a rating and back exactly as he was: his
// cell, posture and facing, his body in the blocking grid and the occupied
// bits of both cells.
class TrialPlacement {
public:
    // The order matters. Both cells are saved while the grid is still unchanged, then the body is
    // taken off while the record names the old cell, and only then is the record moved and the
    // body set again. SetSoldierBodyCells receives just the soldier's number, so it depends on the
    // record being right at each call.
    TrialPlacement(int16_t s, Point3 at, int16_t posture, int16_t facing) : s_(s), c_(*MsnCharAt(s)) {
        assert(SightBusy.load() == 0);   // the sight worker reads the blocking grid
        std::copy(c_.cell, c_.cell + 3, cell_);
        posture_ = c_.posture;
        facing_ = c_.facing;
        Save(0, CellOf(c_));
        Save(1, at);
        SetSoldierBodyCells(s_, 0);
        c_.cell[0] = at.x;
        c_.cell[1] = at.y;
        c_.cell[2] = at.z;
        c_.posture = posture;
        c_.facing = facing;
        SetSoldierBodyCells(s_, 1);
    }
    // Undoes the constructor in reverse: the trial body goes while the record still names the
    // trial cell, then the record is put back. His body at the old cell returns through the saved
    // bits, not through another SetSoldierBodyCells call.
    ~TrialPlacement() {
        SetSoldierBodyCells(s_, 0);
        std::copy(cell_, cell_ + 3, c_.cell);
        c_.posture = posture_;
        c_.facing = facing_;
        // Both snapshots predate the move, so when the trial cell is his own they are identical
        // and restoring the cell twice does no harm.
        for (int k = 1; k >= 0; --k) Restore(k);
    }
    // A copy would run the restoring destructor a second time, possibly after the soldier had
    // really moved.
    TrialPlacement(const TrialPlacement&) = delete;
    TrialPlacement& operator=(const TrialPlacement&) = delete;

private:
    void Save(int k, Point3 p) {
        at_[k] = p;
        occupied_[k] = IsCellOccupied(p.x, p.y, p.z);
        // One bit per sub-cell height of the cell's middle column. Without a grid 0 is stored, and
        // Restore then leaves after the occupied flag.
        column_[k] = BlockingGrid ? BlockingGrid->Column(p.x * 3 + 1, p.y * 3 + 1) : 0;
    }
    void Restore(int k) {
        const Point3 p = at_[k];
        SetCellOccupied(p.x, p.y, p.z, occupied_[k]);
        if (!BlockingGrid) return;
        // Writes the whole column, clearing as well as setting: a saved value of binary 101 sets
        // heights 0 and 2 and clears the others.
        for (int16_t z = 0; z < kSubZ; ++z) {
            if ((column_[k] >> z) & 1u) BlockingGrid->SetStopBit(int16_t(p.x * 3 + 1), int16_t(p.y * 3 + 1), z);
            else BlockingGrid->ClearStopBit(int16_t(p.x * 3 + 1), int16_t(p.y * 3 + 1), z);
        }
    }
    int16_t s_;
    MsnChar& c_;
    int16_t cell_[3];
    int16_t posture_, facing_;
    Point3 at_[2];
    int16_t occupied_[2];
    uint32_t column_[2];
};

// The trace from the path cell at the target names him.
bool TraceFromNamesTarget(const MsnChar& c, Point3 n, int16_t facing, int16_t target, const MsnChar& t) {
    if (GetItemCategory(c.heldItem) != kCatFirearms) return false;
    const int16_t def = GetItemDefIndex(c.heldItem);
    if (!EquipDefAt(kCatFirearms, def)) return false;
    // Emptied first so that the loop below reads the hits of this trace and not those of an
    // earlier one.
    HitTableClear();
    AITraceGun(AISoldierPoint(n, c.posture), facing, AISoldierPoint(CellOf(t), t.posture), GetFirearmPENT(def),
               GetFirearmRange(def));
    // A hit on the target anywhere in the table is enough; it need not be the first or the last
    // entry.
    for (int32_t k = 0; k < HitTableCount(); ++k)
        if (HitTableGet(k).soldier == target) return true;
    return false;
}

}  // namespace

// ---- Cover and posture -------------------------------------------------------------

void AICoverReusesReach(bool on) { g_coverReusesReach = on; }

// Returns 1 with the first cell that hides him and that he can reach, or 0 with the outputs
// untouched. The order is his own level before the one below, and on each level the nearer rings
// before the wider ones.
int32_t AIFindCover(int32_t soldier, int32_t* x, int32_t* y, int32_t* level, int32_t* posture) {
    const int16_t s = int16_t(soldier);
    const MsnChar* c = MsnCharAt(s);
    if (!c || !IsSoldierAlive(s) || !OnMap(*c)) return 0;
    const int32_t sx = c->cell[0], sy = c->cell[1], sl = c->cell[2];
    // His own level, then one down, kept within 0 to 6: from level 3 it tries 3 and 2, from level
    // 0 only 0.
    for (int32_t l = std::min(sl, 6); l >= std::max(sl - 1, 0); --l)
        for (int32_t r = 0; r <= 3; ++r)
            for (int32_t j = 0; j < std::max(2 * r, 1); ++j) {
                // One cell from each side of the square ring at distance r, each side walked by j
                // from its own corner so that no corner repeats. For r = 2, j runs 0 to 3 and
                // gives 16 cells, the full edge of a 5 x 5 square. For r = 0 all four are the
                // centre cell.
                const int32_t cells[4][2] = {
                    {sx - r + j, sy - r}, {sx + r, sy - r + j}, {sx + r - j, sy + r}, {sx - r, sy + r - j}};
                for (const auto& cell : cells) {
                    if (!AICellOnMap(cell[0], cell[1], l)) continue;
                    const int32_t p = CoverAt(s, *c, cell[0], cell[1], l);
                    if (p == 0) continue;
                    *x = cell[0];
                    *y = cell[1];
                    *level = l;
                    *posture = p;
                    return 1;
                }
            }
    return 0;
}

// Tests the same three heights as CoverAt, tallest first, but for the soldier's own cell and so
// without a path search. Returns 4, 2 or 1, or 0 when he is exposed at all three.
int32_t AIHiddenPostureInPlace(int32_t soldier) {
    const MsnChar* c = MsnCharAt(soldier);
    if (!c || !IsSoldierAlive(int16_t(soldier)) || !OnMap(*c)) return 0;
    const int32_t base = AICellBase(c->cell[0], c->cell[1], c->cell[2]);
    if (Hidden(c->cell[0], c->cell[1], base + 3)) return 4;
    if (Hidden(c->cell[0], c->cell[1], base + 1)) return 2;
    if (Hidden(c->cell[0], c->cell[1], base)) return 1;
    return 0;
}

void AIState_TakeCover(AIEvent e, int32_t role) {
    MsnChar* c = MsnCharAt(e.soldier);
    if (!c) return;
    const uint32_t p = e.priority;
    // This role never leaves its cell: it changes posture if one hides it and otherwise posts
    // nothing.
    if (role == 6) {
        if (const int32_t posture = AIHiddenPostureInPlace(e.soldier)) PostStance(e, p, posture);
        return;
    }
    if (role != 0 && role != 2 && role != 4 && role != 5 && role != 7) return;
    if (!IsSoldierAlive(int16_t(e.soldier))) return;
    int32_t x = 0, y = 0, l = 0, posture = 0;
    if (!AIFindCover(e.soldier, &x, &y, &l, &posture)) {
        // Without cover this role goes prone where it is, at p + 1 and so ahead of the closing
        // state at p - 1. The other roles post nothing.
        if (role == 2) {
            PostStance(e, p + 1, kPostureProne);
            Post(e, kAIDone, Below(p, 1));
        }
        return;
    }
    SetGoal(c, x, y, l, -2);
    PostMove(e, p, x, y, l);
    // Falling priorities put the steps in order, since the queue hands out the highest first. With
    // p = 10, role 2 moves at 10, takes the posture at 9 and finishes at 8; role 4 takes the
    // posture at 9, the remaining roles at 8.
    if (role == 2) {
        PostStance(e, Below(p, 1), posture);
        Post(e, kAIDone, Below(p, 2));
    } else {
        PostStance(e, Below(p, role == 4 ? 1 : 2), posture);
    }
}

// ---- Enemy choice ----------------------------------------------------------------

int32_t AINearestReachableEnemy(int32_t soldier) {
    const int16_t s = int16_t(soldier);
    const MsnChar* c = MsnCharAt(s);
    if (!c || !OnMap(*c)) return -1;
    struct Candidate {
        int16_t distance, soldier;
    };
    Candidate list[kMissionSlots];
    int32_t n = 0;
    for (int16_t i = 0; i < kMissionSlots; ++i) {
        const MsnChar* e = Valid(i);
        // Being known as an enemy is enough here; unlike AIFarthestSeenEnemy, no line of sight is
        // asked for.
        if (i == s || !e || !IsSeenAsEnemy(i, s)) continue;
        list[n++] = Candidate{Distance3D(CellOf(*c), CellOf(*e)), i};
    }
    // Sorted by straight distance, not path length. The stable sort leaves equal distances in slot
    // order, so the lower soldier number is tried first.
    std::stable_sort(list, list + n, [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    // Path searches start with the nearest and stop at the first success, so those farther away
    // are not searched.
    for (int32_t k = 0; k < n; ++k) {
        const MsnChar& e = g_MsnChar[list[k].soldier];
        if (AIFindPath(s, e.cell[0], e.cell[1], e.cell[2]) > 0) return list[k].soldier;
    }
    return -1;
}

// Needs current sight of the enemy in SightMatrix but no path to him; AIFindFiringPosition looks
// for the path later. Returns -1 when he sees none.
int32_t AIFarthestSeenEnemy(int32_t soldier) {
    const int16_t s = int16_t(soldier);
    const MsnChar* c = MsnCharAt(s);
    if (!c || !OnMap(*c)) return -1;
    int32_t best = -1, bestDistance = -1;
    for (int16_t i = 0; i < kMissionSlots; ++i) {
        const MsnChar* e = Valid(i);
        if (i == s || !e || SightMatrix[s][i] == 0 || !IsSeenAsEnemy(i, s)) continue;
        const int32_t d = Distance3D(CellOf(*c), CellOf(*e));
        // Because equality also replaces the best, the highest-numbered of equally distant enemies
        // wins. Starting from -1 lets a distance of 0 count.
        if (d >= bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

// Hands the chosen enemy to AIState_Pursue in params[0], at the priority of the handled event.
// Without an enemy he wanders instead.
void AIState_ChooseEnemy(AIEvent e, int32_t role) {
    int32_t enemy;
    if (role == 3 || role == 5) enemy = AINearestReachableEnemy(e.soldier);
    else if (role == 7) enemy = AIFarthestSeenEnemy(e.soldier);
    else return;
    if (enemy < 0) {
        Post(e, kAIWander, e.priority);
        return;
    }
    AIEvent next = e;
    next.state = kAIPursue;
    next.params[0] = enemy;
    PostCharacterEvent(next);
}

// ---- Firing position and wounded comrade ----------------------------------------------

int32_t AIFindFiringPosition(int32_t soldier, int32_t target, int32_t role, int32_t* x, int32_t* y, int32_t* level,
                             int32_t* facing) {
    (void)role;   // every role without an item in hand takes the first rated cell
    // No sight test of each path cell first (roles 3 and 5): the rating and the trace from the cell decide it.
    const int16_t s = int16_t(soldier), ti = int16_t(target);
    const MsnChar* c = MsnCharAt(s);
    const MsnChar* t = Valid(target);
    if (!c || !t || s == ti || !IsSoldierAlive(s) || !OnMap(*c)) return 0;
    // The path must lead all the way to the target's cell; the cells along it are then the
    // candidates for firing.
    if (AIFindPath(s, t->cell[0], t->cell[1], t->cell[2]) <= 0) return 0;
    Point3 path[kPathPoolNodes];
    int32_t postures[kPathPoolNodes];
    const int32_t length = CopyPath(path, kPathPoolNodes, postures);
    const bool takeAtOnce = c->heldItem == -1;   // nothing to trace: as roles 3 and 5 do, for every role
    for (int32_t k = 0; k < length; ++k) {
        const Point3 n = path[k];
        const int16_t dir = DirectionTo(n.x, n.y, n.z, t->cell[0], t->cell[1], t->cell[2]);
        const int32_t h = postures[k];
        // A path node height other than 4, 2 or 1 is no posture, so the cell is rated standing.
        const int16_t posture =
            int16_t(h == kPostureStanding || h == kPostureKneeling || h == kPostureProne ? h : kPostureStanding);
        int32_t rating;
        {
            // The inner block ends the trial as soon as the rating is taken, so the trace below
            // runs with the soldier back in his real cell.
            TrialPlacement trial(s, n, posture, dir);
            rating = AICalls.canFireAtChar(s, ti);
        }
        if (rating < kMinRating) continue;
        if (!takeAtOnce && !TraceFromNamesTarget(*c, n, dir, ti, *t)) continue;
        *x = n.x;
        *y = n.y;
        *level = n.z;
        *facing = dir;
        // Cells are tried in walking order, so this is the first usable one on his way and spares
        // him the rest of the approach.
        return 1;
    }
    return 0;
}

// Picks the nearest reachable side member with damage above 4 and no bandage, and returns his
// number or -1. The outputs name the cell just before his on the path, since that is where the
// helper has to stop.
int32_t AIFindWoundedComrade(int32_t soldier, int32_t* x, int32_t* y, int32_t* level) {
    const int16_t s = int16_t(soldier);
    const MsnChar* c = MsnCharAt(s);
    const TeamRecord* side = c ? TeamAt(c->team) : nullptr;
    if (!c || !side || !OnMap(*c)) return -1;
    // Keeps the loop inside the members array whatever count the record holds.
    const int32_t count = std::clamp<int32_t>(side->memberCount, 0, kSideMembers);
    int32_t best = -1, bestDistance = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int16_t m = int16_t(side->members[i].soldier);
        const MsnChar* mc = Valid(m);
        if (m == s || !mc || mc->damage <= 4 || mc->bandaged != 0) continue;
        if (AIFindPath(s, mc->cell[0], mc->cell[1], mc->cell[2]) <= 0) continue;
        const int32_t d = Distance3D(CellOf(*c), CellOf(*mc));
        // The strict comparison keeps the member listed first when distances are equal.
        if (best < 0 || d < bestDistance) {
            best = m;
            bestDistance = d;
        }
    }
    if (best < 0) return -1;
    const MsnChar& m = g_MsnChar[best];
    // Searched again because the pool now holds the path to the last member tried, who need not be
    // the chosen one.
    if (AIFindPath(s, m.cell[0], m.cell[1], m.cell[2]) <= 0) return -1;
    Point3 path[kPathPoolNodes];
    int32_t postures[kPathPoolNodes];
    const int32_t length = CopyPath(path, kPathPoolNodes, postures);
    // Starts as the helper's own cell, so if the first step is already the comrade's cell he stays
    // where he is. For a path A, B, comrade the result is B.
    Point3 before = CellOf(*c);
    for (int32_t k = 0; k < length; ++k) {
        if (path[k].x == m.cell[0] && path[k].y == m.cell[1] && path[k].z == m.cell[2]) break;
        before = path[k];
    }
    *x = before.x;
    *y = before.y;
    *level = before.z;
    return best;
}

void AIState_Pursue(AIEvent e, int32_t role) {
    MsnChar* c = MsnCharAt(e.soldier);
    if (!c || !IsSoldierAlive(int16_t(e.soldier))) return;
    const uint32_t p = e.priority;
    if (role == 4) {
        // Cleared before the search so that no old target survives when nobody is found; SetGoal
        // then stores the comrade's number here.
        c->aiTarget = -1;
        int32_t x = 0, y = 0, l = 0;
        const int32_t m = AIFindWoundedComrade(e.soldier, &x, &y, &l);
        if (m < 0) {
            Post(e, kAIWander, p);
            return;
        }
        PostMove(e, p, x, y, l);
        SetGoal(c, x, y, l, m);
        return;
    }
    if (role != 3 && role != 5 && role != 7) return;
    const int32_t target = e.params[0];
    int32_t x = 0, y = 0, l = 0, facing = 0;
    if (!AIFindFiringPosition(e.soldier, target, role, &x, &y, &l, &facing)) {
        c->aiTarget = -1;
        Post(e, kAIWander, p);
        return;
    }
    // This role is sent to the cell even if it already stands there or next to the target; the
    // check for staying put below applies to roles 3 and 5.
    if (role == 7) {
        PostMove(e, p, x, y, l);
        SetGoal(c, x, y, l, target);
        return;
    }
    // Safe to index directly: AIFindFiringPosition succeeds only for a target that Valid accepted.
    const MsnChar& t = g_MsnChar[target];
    const bool there = c->cell[0] == x && c->cell[1] == y && c->cell[2] == l;
    if (there || Distance3D(CellOf(*c), CellOf(t)) == 1) {
        // He stays: he turns from where he stands toward the target.
        Post(e, kAIDoor, p);
        AIEvent turn = e;
        turn.state = kAITurn;
        // One above the door event, so the turn is taken from the queue first.
        turn.priority = p + 1;
        turn.params[4] = DirectionTo(c->cell[0], c->cell[1], c->cell[2], t.cell[0], t.cell[1], t.cell[2]);
        PostCharacterEvent(turn);
        return;
    }
    PostMove(e, p + 1, x, y, l);
    SetGoal(c, x, y, l, target);
}

// ---- The entries the role tables name ---------------------------------------------------

namespace {
// -1 for a missing soldier matches no role in AIState_TakeCover or AIState_ChooseEnemy, so both
// then do nothing.
int32_t RoleOf(const AIEvent& e) {
    const MsnChar* c = MsnCharAt(int16_t(e.soldier));
    return c ? c->aiType : -1;
}
}  // namespace

// Entries shared by several roles look the role up in the soldier's record; the others pass a
// fixed number, which selects the branch whatever aiType says.
void AISearch_CoverAdvance(AIEvent e) { AIState_TakeCover(e, RoleOf(e)); }
void AISearch_CoverMedic(AIEvent e) { AIState_TakeCover(e, 4); }
void AISearch_CoverHide(AIEvent e) { AIState_TakeCover(e, 2); }
void AISearch_PostureInPlace(AIEvent e) { AIState_TakeCover(e, 6); }
void AISearch_NearestEnemy(AIEvent e) { AIState_ChooseEnemy(e, RoleOf(e)); }
void AISearch_FarthestEnemy(AIEvent e) { AIState_ChooseEnemy(e, 7); }
void AISearch_FiringPosition(AIEvent e, int32_t role) { AIState_Pursue(e, role); }
void AISearch_WoundedComrade(AIEvent e) { AIState_Pursue(e, 4); }
