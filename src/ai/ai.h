// The computer opponent: per-soldier state queues, the side member lists,
// the turn driver that asks a computer side for one order at a time, the
// influence map the computer's path searches pay, and the state machine
// step with the states every role shares.
#pragma once
#include <cstdint>

#include "combat/path.h"
#include "records/soldier.h"
#include "records/team.h"

// ---- Orders the computer opponent writes into a side's record --------------
namespace aiorder {
constexpr int16_t kStand = 1;
constexpr int16_t kKneel = 2;
constexpr int16_t kProne = 3;
constexpr int16_t kEndTurn = 8;
constexpr int16_t kGrenade = 13;
constexpr int16_t kLoad = 14;
constexpr int16_t kUnjam = 16;
constexpr int16_t kFirstAid = 17;
constexpr int16_t kLook = 18;
constexpr int16_t kDoor = 19;
constexpr int16_t kMachine = 28;
constexpr int16_t kSurrender = 30;
constexpr int16_t kLoadTank = 34;
constexpr int16_t kTurn = 37;
constexpr int16_t kFireGun = 61;
constexpr int16_t kFireTank = 62;
constexpr int16_t kHandToHand = 63;
}  // namespace aiorder

constexpr int32_t kAIStates = 35;      // state ids 0..34
constexpr int32_t kAIRoles = 8;        // roles 0..7
constexpr uint32_t kAIEventLimit = 19; // a post appends only below this count

// ---- State queues ---------------------------------------------------------------
// 0 appended, 2 the queue was full (the event replaced the lowest entry or
// was dropped), 4 a soldier of 40 or more (as unsigned).
int32_t PostCharacterEvent(AIEvent event);
// Copies the entry of highest priority (the lowest-numbered of equals). Mode
// 0 only looks, mode 1 also removes it. 0 done, 1 queue empty, 4 bad soldier,
// 6 any other mode.
int32_t TakeCharacterEvent(AIEvent* out, int32_t soldier, int32_t mode);
void AIClearEvents(int32_t soldier);
// 0 when at least one entry of that state went, 3 when none was queued.
int32_t AIRemoveEventsOfKind(int32_t state, int32_t soldier);
int32_t AIHasEventOfKind(int32_t state, int32_t soldier);
// State 30 above the soldier's top entry (priority 2 on an empty queue).
void AIPostWakeEvent(int32_t soldier);
// An event for the soldier of the side, every parameter 0.
AIEvent MakeAIEvent(uint32_t priority, int32_t state, int32_t side, int32_t soldier);

// ---- Member lists and the turn driver --------------------------------------------
void AIInitMission();
// One order of a computer side: returns once the side's pending order is set.
void RunAITurn(int32_t side);
void AIBuildSideMembers(int32_t side);
void AIAddSideMember(int32_t side, int32_t soldier);
void AIRemoveSideMember(int32_t side, int32_t soldier);
int32_t AIPickNextMember(int32_t side);
void AISetMemberActive(int32_t side, int32_t soldier, int32_t flag);
void AISetMemberPriority(int32_t side, int32_t soldier, int32_t priority);
void AIReactivateMembers(int32_t side);
void AIAlertSideMembers(int32_t side);
void AIResetSoldierGoal(int32_t soldier);
void AIForgetTarget(int32_t soldier);
// The enemies the side's members see, in order of first sighting; entries
// beyond the count hold -1.
void AICollectVisibleEnemies(int32_t side);
extern int32_t AIVisibleEnemies[kMissionSlots];
extern int32_t AIVisibleEnemyCount;

// ---- Influence map ---------------------------------------------------------------
// AIInfluenceMap and its sizes are the path search's (combat/path.h), which
// reads it; the computer opponent builds it.
extern int32_t AIInfluenceWeights[8];
void AIInitInfluenceWeights();
void AIBuildInfluenceMap();
// The cell's value; 0 for a cell outside 130 x 100 x 7.
int32_t AIGetInfluence(int32_t x, int32_t y, int32_t level);
// What a computer soldier's path search adds for entering the cell: the
// value's low 16 bits, signed.
int16_t AIGetInfluenceCost(int32_t x, int32_t y, int32_t level);

// ---- The state machine step ---------------------------------------------------
using AIStateHandler = void (*)(AIEvent event);
// The eight role machines; each runs the one step below with its role.
void AIRole0Machine(int32_t soldier, int32_t side);
void AIRole1Machine(int32_t soldier, int32_t side);
void AIRole2Machine(int32_t soldier, int32_t side);
void AIRole3Machine(int32_t soldier, int32_t side);
void AIRole4Machine(int32_t soldier, int32_t side);
void AIRole5Machine(int32_t soldier, int32_t side);
void AIRole6Machine(int32_t soldier, int32_t side);
void AIRole7Machine(int32_t soldier, int32_t side);
// The shared states only; no role selects it.
void AIRoleCommonMachine(int32_t soldier, int32_t side);
void AIRoleStep(int32_t soldier, int32_t side, int32_t role);
// The handler the role runs for the state: a test override, else the shared
// handler where the role takes it, else the role's own (null: dropped).
AIStateHandler AIHandlerFor(int32_t role, int32_t state);
// Test seam: a non-null entry takes the place of the role's handler.
extern AIStateHandler AIHandlerOverrides[kAIRoles][kAIStates];
// The role's own handler of a state that is not shared (null: dropped).
AIStateHandler AIRoleStateHandler(int32_t role, int32_t state);

// Shared handlers.
void AIState_Unjam(AIEvent event);           // 3
void AIState_Reload(AIEvent event);          // 4
void AIState_OutOfAmmo(AIEvent event);       // 5
void AIState_EndSideTurn(AIEvent event);     // 9
void AIState_ChangeStance(AIEvent event);    // 12
void AIState_ChooseTarget(AIEvent event);    // 15
void AIState_Attack(AIEvent event);          // 16
void AIState_Surrender(AIEvent event);       // 17
void AIState_FirstAid(AIEvent event);        // 24
void AIState_CommonWander(AIEvent event);    // 25
void AIState_SetupMachineGun(AIEvent event); // 26
void AIState2_MachineGunnerSetupHeavyMachGun(AIEvent event);   // 26 of role 3
void AIState_Turn(AIEvent event);            // 27
void AIState_Look(AIEvent event);            // 28
void AIState_GrenadeSearch(AIEvent event);   // 31
void AIState_ThrowGrenade(AIEvent event);    // 32
void AIState_ReadyWeapon(AIEvent event);     // 33
void AIState_Door(AIEvent event);            // 34

// ---- Counters for tests and benchmarks ---------------------------------------
struct AIStats {
    int64_t orders = 0;           // orders written by RunAITurn
    int64_t passes = 0;           // state machine passes
    int64_t searches = 0;         // path searches of the searches
    int64_t traces = 0;
    int64_t sightTests = 0;
    int64_t influenceBuilds = 0;
    int64_t watchdogStops = 0;    // soldiers stopped for orders that changed nothing
    int64_t passCapStops = 0;     // calls ended by the pass cap
    int64_t networkRefusals = 0;  // side turns passed because the game is a network game
};
extern AIStats g_AIStats;
// Passes one RunAITurn call may take before it ends the side's turn.
constexpr int32_t kAIPassCap = 10000;
// Consecutive orders that change nothing before the soldier is stopped.
constexpr int32_t kAINoProgressLimit = 3;

// Program-start state: visible enemies, influence map and weights, counters,
// the watchdog and the handler overrides.
void AIResetForTests();
