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
bool IsSoldierIndex(int32_t n) { return n >= 0 && n < kMissionSlots; }

bool CellOnMap(const int32_t* cell) {
    return cell[0] >= 0 && cell[0] < 130 && cell[1] >= 0 && cell[1] < 100 && cell[2] >= 0 && cell[2] < 7;
}

bool AtCell(const MsnChar& c, const int32_t* cell) {
    return c.cell[0] == cell[0] && c.cell[1] == cell[1] && c.cell[2] == cell[2];
}

// The partner as a soldier who can still be followed, treated or chased;
// a dead, removed or out-of-range partner counts as none.
int32_t LivePartner(const MsnChar& c) {
    return IsSoldierIndex(c.aiTarget) && IsSoldierPresent(int16_t(c.aiTarget)) ? c.aiTarget : -1;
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
    if (Alive(e)) Post(e, kAIChooseTarget, e.priority);
}

void Nothing(AIEvent) {}

// Done: empty queue, off the list for this turn.
void Done(AIEvent e) {
    AIClearEvents(e.soldier);
    AISetMemberActive(e.side, e.soldier, 0);
}

void EnemySightedGunner(AIEvent e) {   // E3
    const MsnChar* c = MsnCharAt(e.soldier);
    if (c) Post(e, c->busy != 0 ? kAIChooseTarget : kAISetUpMachineGun, e.priority);
}

// ---- Re-plan ------------------------------------------------------------------------

template <int32_t Role>
void Replan(AIEvent e) {
    // The states of each role's plan, -1 ending a row.
    static const int32_t kPlanStates[8][9] = {
        {kAIFollow, kAIChooseTarget, kAILook, kAIReadyWeapon, -1},   // role 0
        {kAIChooseTarget, kAIMoveToGoal, kAILook, kAIDone, kAIReadyWeapon, -1},   // role 1
        {kAITakeCover, kAILook, -1},   // role 2
        {kAISetUpMachineGun, kAIWander, kAIPursue, kAIChooseEnemy, kAIChangeStance, kAILook, kAIChooseTarget,
         kAIReadyWeapon, -1},   // role 3
        {kAIMoveToGoal, kAILook, kAIReadyWeapon, -1},   // role 4
        {kAIChooseTarget, kAIReadyWeapon, kAIMoveToGoal, kAILook, -1},   // role 5
        {kAIDone, kAIChangeStance, kAILook, kAITurn, kAIChooseTarget, kAIReadyWeapon, -1},   // role 6
        {kAIChooseTarget, kAIMoveToGoal, kAILook, kAIReadyWeapon, -1},   // role 7
    };
    for (const int32_t* s = kPlanStates[Role]; *s >= 0; ++s) AIRemoveEventsOfKind(*s, e.soldier);
    Post(e, kAIPlanTurn, e.priority);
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
        if (first && unarmed) Post(e, kAIReadyWeapon, p++);
        first = false;
    }
    return p;
}

void Plan0(AIEvent e) {
    const MsnChar* c = MsnCharAt(e.soldier);
    if (c && Alive(e)) PostPlan(e, {kAIFollow, kAIChooseTarget, kAILook}, Unarmed(*c));
}

void Plan1(AIEvent e) {
    const MsnChar* c = MsnCharAt(e.soldier);
    if (!c) return;
    if (Alive(e)) PostPlan(e, {kAIChooseTarget, kAILook, kAIMoveToGoal, kAIChooseTarget, kAILook}, Unarmed(*c));
    Post(e, kAIDone, kAIPriorityPlan);
}

void Plan2(AIEvent e) { PostPlan(e, {kAITakeCover, kAILook}, false); }

void Plan3(AIEvent e) {
    const MsnChar* c = MsnCharAt(e.soldier);
    if (!c || !Alive(e)) return;
    const uint32_t q = PostPlan(e, {kAIChooseTarget, kAILook}, Unarmed(*c)) - 1;   // the priority of the look
    const bool stayed = c->aiTurns >= c->aiValue;
    if (c->busy != 0) {
        if (!stayed) return;   // he stays and fires
        // Take the gun down, stand up, then choose whom to close on.
        Post(e, kAIChooseEnemy, q + 1);
        PostWith4(e, kAIChangeStance, q + 2, kPostureStanding);
        PostWith4(e, kAISetUpMachineGun, q + 3, 4);
    } else {
        Post(e, stayed ? kAISetUpMachineGun : kAIChooseEnemy, q);
    }
}

void Plan4(AIEvent e) {
    const MsnChar* c = MsnCharAt(e.soldier);
    if (c) PostPlan(e, {kAIPursue, kAILook}, Unarmed(*c));
}

void Plan5(AIEvent e) {
    const MsnChar* c = MsnCharAt(e.soldier);
    if (!c) return;
    if (Alive(e)) {
        PostPlan(e, {kAIChooseTarget, kAIGrenadeSearch, kAILook, kAIMoveToGoal, kAIChooseTarget, kAIGrenadeSearch, kAILook}, Unarmed(*c));
    } else if (GetCharVehicle(int16_t(e.soldier)) >= 0 && IsSoldierPresent(int16_t(e.soldier))) {
        Post(e, kAIChooseTarget, e.priority);   // riding: only the vehicle's gun
    }
}

void Plan6(AIEvent e) {
    const MsnChar* c = MsnCharAt(e.soldier);
    if (!c) return;
    uint32_t q = PostPlan(e, {kAIChooseTarget, kAILook}, Unarmed(*c)) - 1;
    if (c->facing != c->aiHomeFacing) PostWith4(e, kAITurn, ++q, c->aiHomeFacing);
    if (c->posture != c->aiHomePosture) PostWith4(e, kAIChangeStance, q + 1, c->aiHomePosture);
    Post(e, kAIDone, kAIPriorityPlan);
}

void Plan7(AIEvent e) {
    const MsnChar* c = MsnCharAt(e.soldier);
    if (c && Alive(e)) PostPlan(e, {kAIChooseTarget, kAILook, kAIMoveToGoal, kAIChooseTarget, kAILook}, Unarmed(*c));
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
    case 1: Post(e, kAIPatrolStep, e.priority); break;
    case 3: Post(e, kAIChooseEnemy, e.priority); break;
    case 4: {
        const int32_t partner = LivePartner(*c);
        if (CellOnMap(c->aiGoal) && partner >= 0) {
            if (Distance3D(CellPoint(c->cell), CellPoint(g_MsnChar[partner].cell)) <= 1) {
                PostWith4(e, kAIFirstAid, e.priority, partner);
            } else {
                Post(e, kAIWander, e.priority);
            }
            c->aiTarget = -1;
        } else {
            Post(e, kAIWander, e.priority);
        }
        break;
    }
    case 5:
        c->aiTarget = -1;
        Post(e, kAIChooseEnemy, e.priority);
        break;
    default: break;   // role 2: nothing more
    }
}

// ---- Path blocked --------------------------------------------------------------------------

void BlockedFollower(AIEvent e) {   // B0
    MsnChar* c = MsnCharAt(e.soldier);
    if (!c || !Alive(e)) return;
    c->aiTarget = -1;
    Post(e, kAIFollow, e.priority);
}

void BlockedMedic(AIEvent e) {   // B4
    const MsnChar* c = MsnCharAt(e.soldier);
    if (!c) return;
    const int32_t partner = LivePartner(*c);
    if (partner < 0) return;
    e.params[0] = partner;
    Post(e, kAIPursue, e.priority);
}

void BlockedPursuer(AIEvent e) {   // B5
    MsnChar* c = MsnCharAt(e.soldier);
    if (!c) return;
    c->aiGoal[0] = c->aiGoal[1] = c->aiGoal[2] = -1;
    c->aiTarget = -1;
    Post(e, kAIChooseEnemy, e.priority);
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
    {kAIPlanTurn, {Plan0, Plan1, Plan2, Plan3, Plan4, Plan5, Plan6, Plan7}},
    {kAIReplan, {Replan<0>, Replan<1>, Replan<2>, Replan<3>, Replan<4>, Replan<5>, Replan<6>, Replan<7>}},
    {kAIUnderFire,
     {Single<kAITakeCover>, Single<kAIChooseTarget>, Single<kAITakeCover>, Single<kAIChooseTarget>,
      PairUnderFireAlive<kAIDone, kAITakeCover>, UnderFireAssault, PairUnderFireAlive<kAIDone, kAITakeCover>,
      Single<kAIChooseTarget>}},
    {kAIReact,
     {PairReact<kAIEndSideTurn, kAIChooseTarget>, PairReact<kAIEndSideTurn, kAIChooseTarget>,
      PairReact<kAIEndSideTurn, kAITakeCover>, PairReact<kAIEndSideTurn, kAIChooseTarget>, Single<kAIEndSideTurn>,
      PairReact<kAIEndSideTurn, kAIChooseTarget>, PairReact<kAIEndSideTurn, kAIChooseTarget>,
      PairReact<kAIEndSideTurn, kAIChooseTarget>}},
    {kAIMoveToGoal,
     {MoveRole<0>, MoveRole<1>, MoveRole<2>, AIState_MoveToGoal, MoveRole<4>, MoveRole<5>, Nothing, MoveRole<5>}},
    {kAIPatrolStep, {nullptr, AIState_PatrolStep, nullptr, nullptr, Nothing, nullptr, nullptr, nullptr}},
    {kAIEnemySighted,
     {PairPlain<kAIMoveToGoal, kAIChooseTarget>, PairPlain<kAIMoveToGoal, kAIChooseTarget>, Single<kAITakeCover>,
      EnemySightedGunner, Single<kAIMoveToGoal>, PairPlain<kAIMoveToGoal, kAIChooseTarget>, Single<kAIChooseTarget>,
      PairPlain<kAIChooseEnemy, kAIChooseTarget>}},
    {kAIDone, {Done, Done, Done, Done, Done, Done, Done, Done}},
    {kAIPursue,
     {nullptr, nullptr, nullptr, FiringPosition35, AISearch_WoundedComrade, FiringPosition35, nullptr,
      FiringPosition7}},
    {kAITakeCover,
     {AISearch_CoverAdvance, nullptr, AISearch_CoverHide, nullptr, AISearch_CoverMedic, AISearch_CoverAdvance,
      AISearch_PostureInPlace, AISearch_CoverAdvance}},
    {kAIPathBlocked,
     {BlockedFollower, nullptr, nullptr, nullptr, BlockedMedic, BlockedPursuer, nullptr, BlockedPursuer}},
    {kAIChooseEnemy,
     {nullptr, nullptr, nullptr, AISearch_NearestEnemy, nullptr, AISearch_NearestEnemy, nullptr,
      AISearch_FarthestEnemy}},
    {kAINoEffect, {nullptr, nullptr, nullptr, nullptr, Nothing, nullptr, nullptr, nullptr}},
    {kAIFollow, {AIState_Follow, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {kAIResume,
     {Single<kAIReplan>, Single<kAIReplan>, Single<kAIReplan>, Single<kAIReplan>, Single<kAIReplan>, Single<kAIReplan>,
      Single<kAIReplan>, Single<kAIReplan>}},
};

}  // namespace

void AIState_MoveToGoal(AIEvent e) { MoveRole<3>(e); }

AIStateHandler AIRoleStateHandler(int32_t role, int32_t state) {
    if (role < 0 || role >= kAIRoles) return nullptr;
    for (const RoleRow& row : kRoleTable)
        if (row.state == state) return row.roles[role];
    return nullptr;
}
