// The role machines' own states. Each role is a table over the state ids;
// the shared states are the step's, the searches are told elsewhere, and
// what is here is how a role plans, answers and finishes its turn.
#include "ai/roles.h"

#include <initializer_list>

#include "ai/ai.h"
#include "ai/searches.h"
#include "combat/firing.h"
#include "records/action_code.h"
#include "records/team.h"
#include "rules/mission_slots.h"
#include "rules/predicates.h"

const char* const kAIRoleNames[8] = {"Follower", "Patroller", "Hider", "Machine gunner",
                                     "Medic",    "Assault",   "Guard", "Hunter"};

namespace {

// A copy of the handled entry with another state and priority.
void Post(AIEvent e, int32_t state, uint32_t priority) {
    e.state = state;
    e.priority = priority;
    PostCharacterEvent(e);
}

void PostWith4(AIEvent e, int32_t state, uint32_t priority, int32_t param4) {
    e.params[4] = param4;
    Post(e, state, priority);
}

bool Alive(const AIEvent& e) { return IsSoldierAlive(int16_t(e.soldier)) != 0; }
bool Unarmed(const MsnChar& c) { return c.heldItem == -1; }
bool SoldierIndex(int32_t n) { return n >= 0 && n < kMissionSlots; }

bool CellOnMap(const int32_t* cell) {
    return cell[0] >= 0 && cell[0] < 130 && cell[1] >= 0 && cell[1] < 100 && cell[2] >= 0 && cell[2] < 7;
}

bool AtCell(const MsnChar& c, const int32_t* cell) {
    return c.cell[0] == cell[0] && c.cell[1] == cell[1] && c.cell[2] == cell[2];
}

// The partner as a soldier who can still be followed, treated or chased;
// a dead, removed or out-of-range partner counts as none.
int32_t LivePartner(const MsnChar& c) {
    return SoldierIndex(c.aiTarget) && IsSoldierPresent(int16_t(c.aiTarget)) ? c.aiTarget : -1;
}

Point3 CellPoint(const int16_t* cell) { return Point3{cell[0], cell[1], cell[2]}; }

// ---- Simple entries of the table --------------------------------------------------

// a at p and b at p + 1 (b runs first). In states 2 and 6 the second post
// needs the soldier alive; `bothAlive` makes the first need it too.
void Pair(const AIEvent& e, int32_t a, int32_t b, bool secondAlive, bool bothAlive) {
    const bool alive = Alive(e);
    if (bothAlive && !alive) return;
    Post(e, a, e.priority);
    if (!secondAlive || alive) Post(e, b, e.priority + 1);
}

template <int32_t S>
void Single(AIEvent e) { Post(e, S, e.priority); }

template <int32_t A, int32_t B>
void PairUnderFireAlive(AIEvent e) { Pair(e, A, B, true, true); }   // 18+20 of roles 4 and 6

template <int32_t A, int32_t B>
void PairReact(AIEvent e) { Pair(e, A, B, true, false); }          // 9+x of state 6

template <int32_t A, int32_t B>
void PairPlain(AIEvent e) { Pair(e, A, B, false, false); }         // a+b of state 14

void UnderFireAssault(AIEvent e) {   // 15a
    if (Alive(e)) Post(e, 15, e.priority);
}

void Nothing(AIEvent) {}

// Done: empty queue, off the list for this turn.
void Done(AIEvent e) {
    AIClearEvents(e.soldier);
    AISetMemberActive(e.side, e.soldier, 0);
}

void EnemySightedGunner(AIEvent e) {   // E3
    const MsnChar* c = MsnCharAt(e.soldier);
    if (c) Post(e, c->busy != 0 ? 15 : 26, e.priority);
}

// ---- Re-plan ------------------------------------------------------------------------

template <int32_t Role>
void Replan(AIEvent e) {
    // The states of each role's plan, -1 ending a row.
    static const int32_t kPlanStates[8][9] = {
        {29, 15, 28, 33, -1},     {15, 11, 28, 18, 33, -1},     {20, 28, -1},  {26, 25, 19, 22, 12, 28, 15, 33, -1},
        {11, 28, 33, -1},         {15, 33, 11, 28, -1},         {18, 12, 28, 27, 15, 33, -1}, {15, 11, 28, 33, -1}};
    for (const int32_t* s = kPlanStates[Role]; *s >= 0; ++s) AIRemoveEventsOfKind(*s, e.soldier);
    Post(e, 0, e.priority);
}

// ---- Plans of the turn -----------------------------------------------------------------
// Entries in posting order; a soldier without an item in hand gets "ready
// weapon" after the first entry, which moves every later one up by one.

// Posts the states at p, p + 1, ... with 33 inserted after the first when
// unarmed; returns the priority after the last.
uint32_t PostPlan(const AIEvent& e, std::initializer_list<int32_t> states, bool unarmed) {
    uint32_t p = e.priority;
    bool first = true;
    for (int32_t s : states) {
        Post(e, s, p++);
        if (first && unarmed) Post(e, 33, p++);
        first = false;
    }
    return p;
}

void Plan0(AIEvent e) {
    const MsnChar* c = MsnCharAt(e.soldier);
    if (c && Alive(e)) PostPlan(e, {29, 15, 28}, Unarmed(*c));
}

void Plan1(AIEvent e) {
    const MsnChar* c = MsnCharAt(e.soldier);
    if (!c) return;
    if (Alive(e)) PostPlan(e, {15, 28, 11, 15, 28}, Unarmed(*c));
    Post(e, 18, 2);
}

void Plan2(AIEvent e) { PostPlan(e, {20, 28}, false); }

void Plan3(AIEvent e) {
    const MsnChar* c = MsnCharAt(e.soldier);
    if (!c || !Alive(e)) return;
    const uint32_t q = PostPlan(e, {15, 28}, Unarmed(*c)) - 1;   // the priority of the look
    const bool stayed = c->aiTurns >= c->aiValue;
    if (c->busy != 0) {
        if (!stayed) return;   // he stays and fires
        // Take the gun down, stand up, then choose whom to close on.
        Post(e, 22, q + 1);
        PostWith4(e, 12, q + 2, 4);
        PostWith4(e, 26, q + 3, 4);
    } else {
        Post(e, stayed ? 26 : 22, q);
    }
}

void Plan4(AIEvent e) {
    const MsnChar* c = MsnCharAt(e.soldier);
    if (c) PostPlan(e, {19, 28}, Unarmed(*c));
}

void Plan5(AIEvent e) {
    const MsnChar* c = MsnCharAt(e.soldier);
    if (!c) return;
    if (Alive(e)) {
        PostPlan(e, {15, 31, 28, 11, 15, 31, 28}, Unarmed(*c));
    } else if (GetCharVehicle(int16_t(e.soldier)) >= 0 && IsSoldierPresent(int16_t(e.soldier))) {
        Post(e, 15, e.priority);   // riding: only the vehicle's gun
    }
}

void Plan6(AIEvent e) {
    const MsnChar* c = MsnCharAt(e.soldier);
    if (!c) return;
    uint32_t q = PostPlan(e, {15, 28}, Unarmed(*c)) - 1;
    if (c->facing != c->aiHomeFacing) PostWith4(e, 27, ++q, c->aiHomeFacing);
    if (c->posture != c->aiHomePosture) PostWith4(e, 12, q + 1, c->aiHomePosture);
    Post(e, 18, 2);
}

void Plan7(AIEvent e) {
    const MsnChar* c = MsnCharAt(e.soldier);
    if (c && Alive(e)) PostPlan(e, {15, 28, 11, 15, 28}, Unarmed(*c));
}

// ---- Move to goal ------------------------------------------------------------------------

void MoveOrder(const AIEvent& e, const int32_t* cell) {
    TeamRecord* t = TeamAt(e.side);
    if (!t) return;
    t->soldier = int16_t(e.soldier);
    t->action = ACTION_MOVE;
    t->targetX = int16_t(cell[0]);
    t->targetY = int16_t(cell[1]);
    t->targetZ = int16_t(cell[2]);
}

// The common step: a move order when the goal is set and elsewhere.
bool MoveToGoal(const AIEvent& e, const MsnChar& c) {
    if (!CellOnMap(c.aiGoal) || AtCell(c, c.aiGoal)) return false;
    MoveOrder(e, c.aiGoal);
    return true;
}

template <int32_t Role>
void MoveRole(AIEvent e) {
    MsnChar* c = MsnCharAt(e.soldier);
    if (!c || !Alive(e) || MoveToGoal(e, *c)) return;
    switch (Role) {
    case 0: {
        const int32_t partner = LivePartner(*c);
        int32_t dest[3] = {c->aiGoal[0], c->aiGoal[1], c->aiGoal[2]};
        if (partner >= 0)
            for (int i = 0; i < 3; ++i) dest[i] = g_MsnChar[partner].cell[i];
        if (CellOnMap(dest) && !AtCell(*c, dest)) MoveOrder(e, dest);
        break;
    }
    case 1: Post(e, 13, e.priority); break;
    case 3: Post(e, 22, e.priority); break;
    case 4: {
        const int32_t partner = LivePartner(*c);
        if (CellOnMap(c->aiGoal) && partner >= 0) {
            if (Distance3D(CellPoint(c->cell), CellPoint(g_MsnChar[partner].cell)) <= 1) {
                PostWith4(e, 24, e.priority, partner);
            } else {
                Post(e, 25, e.priority);
            }
            c->aiTarget = -1;
        } else {
            Post(e, 25, e.priority);
        }
        break;
    }
    case 5:
        c->aiTarget = -1;
        Post(e, 22, e.priority);
        break;
    default: break;   // role 2: nothing more
    }
}

// ---- Path blocked --------------------------------------------------------------------------

void BlockedFollower(AIEvent e) {   // B0
    MsnChar* c = MsnCharAt(e.soldier);
    if (!c || !Alive(e)) return;
    c->aiTarget = -1;
    Post(e, 29, e.priority);
}

void BlockedMedic(AIEvent e) {   // B4
    const MsnChar* c = MsnCharAt(e.soldier);
    if (!c) return;
    const int32_t partner = LivePartner(*c);
    if (partner < 0) return;
    e.params[0] = partner;
    Post(e, 19, e.priority);
}

void BlockedPursuer(AIEvent e) {   // B5
    MsnChar* c = MsnCharAt(e.soldier);
    if (!c) return;
    c->aiGoal[0] = c->aiGoal[1] = c->aiGoal[2] = -1;
    c->aiTarget = -1;
    Post(e, 22, e.priority);
}

// ---- Searches by variant -----------------------------------------------------------------------

void FiringPosition35(AIEvent e) {
    const MsnChar* c = MsnCharAt(e.soldier);
    AISearch_FiringPosition(e, c && c->aiType == 3 ? 3 : 5);
}
void FiringPosition7(AIEvent e) { AISearch_FiringPosition(e, 7); }

// ---- The tables ------------------------------------------------------------------------------------

using H = AIStateHandler;

// By state: the handler of each role (null: dropped). Shared states are
// answered by the step and do not appear here.
struct RoleRow {
    int32_t state;
    H roles[8];
};

const RoleRow kRoleTable[] = {
    {0, {Plan0, Plan1, Plan2, Plan3, Plan4, Plan5, Plan6, Plan7}},
    {1, {Replan<0>, Replan<1>, Replan<2>, Replan<3>, Replan<4>, Replan<5>, Replan<6>, Replan<7>}},
    {2, {Single<20>, Single<15>, Single<20>, Single<15>, PairUnderFireAlive<18, 20>, UnderFireAssault,
         PairUnderFireAlive<18, 20>, Single<15>}},
    {6, {PairReact<9, 15>, PairReact<9, 15>, PairReact<9, 20>, PairReact<9, 15>, Single<9>, PairReact<9, 15>,
         PairReact<9, 15>, PairReact<9, 15>}},
    {11, {MoveRole<0>, MoveRole<1>, MoveRole<2>, AIState_MoveToGoal, MoveRole<4>, MoveRole<5>, Nothing, MoveRole<5>}},
    {13, {nullptr, AIState_PatrolStep, nullptr, nullptr, Nothing, nullptr, nullptr, nullptr}},
    {14, {PairPlain<11, 15>, PairPlain<11, 15>, Single<20>, EnemySightedGunner, Single<11>, PairPlain<11, 15>,
          Single<15>, PairPlain<22, 15>}},
    {18, {Done, Done, Done, Done, Done, Done, Done, Done}},
    {19, {nullptr, nullptr, nullptr, FiringPosition35, AISearch_WoundedComrade, FiringPosition35, nullptr,
          FiringPosition7}},
    {20, {AISearch_CoverAdvance, nullptr, AISearch_CoverHide, nullptr, AISearch_CoverMedic, AISearch_CoverAdvance,
          AISearch_PostureInPlace, AISearch_CoverAdvance}},
    {21, {BlockedFollower, nullptr, nullptr, nullptr, BlockedMedic, BlockedPursuer, nullptr, BlockedPursuer}},
    {22, {nullptr, nullptr, nullptr, AISearch_NearestEnemy, nullptr, AISearch_NearestEnemy, nullptr,
          AISearch_FarthestEnemy}},
    {23, {nullptr, nullptr, nullptr, nullptr, Nothing, nullptr, nullptr, nullptr}},
    {29, {AIState_Follow, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {30, {Single<1>, Single<1>, Single<1>, Single<1>, Single<1>, Single<1>, Single<1>, Single<1>}},
};

}  // namespace

void AIState_MoveToGoal(AIEvent e) { MoveRole<3>(e); }

AIStateHandler AIRoleStateHandler(int32_t role, int32_t state) {
    if (role < 0 || role >= kAIRoles) return nullptr;
    for (const RoleRow& row : kRoleTable)
        if (row.state == state) return row.roles[role];
    return nullptr;
}
