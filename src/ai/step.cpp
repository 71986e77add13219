// The role machine step and the states every role shares. A handler either
// writes one order into the side's record (RunAITurn then returns it) or
// posts follow-up states relative to its own priority.
#include <initializer_list>

#include "ai/ai.h"
#include "core/chance.h"
#include "map/characters.h"
#include "records/items.h"
#include "rules/mesh.h"
#include "rules/mission_slots.h"
#include "rules/rules.h"

// Advances a soldier's role machine by one event: the step takes an entry from his queue, looks up
// the handler for its state and lets it act. The lookup tries the override table first, then the
// shared states, then the role's own states. Handlers receive the event by value and continue a
// chain by posting a changed copy, which waits in the queue for a later pass. Orders leave through
// the side's TeamRecord, where the action code says what to do and the other fields say to whom or
// where.
AIStateHandler g_AIHandlerOverrides[kAIRoles][kAIStates];

namespace {

constexpr int32_t kCommonRole = -1;

TeamRecord* SideOf(const AIEvent& e) { return TeamAt(e.side); }

// A copy of the handled event with another state and priority.
void PostAt(AIEvent e, int32_t state, uint32_t priority) {
    // Side, soldier and parameters travel on unchanged, so a follow-up state still knows the
    // target of the event it came from.
    e.state = state;
    e.priority = priority;
    PostCharacterEvent(e);
}

void Order(const AIEvent& e, int16_t code, bool selectSoldier) {
    TeamRecord* t = SideOf(e);
    if (!t) return;
    // Without selectSoldier the record keeps whichever soldier it already names.
    if (selectSoldier) t->soldier = int16_t(e.soldier);
    t->action = code;
}

// Target cell from parameters 1, 2 and 3 of the event.
void TargetCell(TeamRecord* t, const AIEvent& e) {
    t->targetX = int16_t(e.params[1]);
    t->targetY = int16_t(e.params[2]);
    t->targetZ = int16_t(e.params[3]);
}

// What the side record may carry to the other machines: an order naming
// anything else would be refused there, so it is never written.
bool SoldierOrNone(int32_t v) { return v >= -1 && v < kMissionSlots; }

bool RoleIn(int32_t role, std::initializer_list<int32_t> roles) {
    for (int32_t r : roles)
        if (r == role) return true;
    return false;
}

// The shared handler the role takes for the state; null when the state is
// not a shared one for that role.
AIStateHandler SharedHandler(int32_t role, int32_t state) {
    // These states are open to every role and to the common machine, except wander, which is
    // limited by role.
    switch (state) {
    case kAIUnjam: return AIState_Unjam;
    case kAIReload: return AIState_Reload;
    case kAIOutOfAmmo: return AIState_OutOfAmmo;
    case kAIEndSideTurn: return AIState_EndSideTurn;
    case kAIChangeStance: return AIState_ChangeStance;
    case kAIChooseTarget: return AIState_ChooseTarget;
    case kAIAttack: return AIState_Attack;
    case kAISurrender: return AIState_Surrender;
    // Roles 1 and 6 get null here, and AIHandlerFor returns that null without trying their own
    // states.
    case kAIWander: return role == kCommonRole || RoleIn(role, {0, 2, 3, 4, 5, 7}) ? AIState_CommonWander : nullptr;
    case kAILook: return AIState_Look;
    case kAIReadyWeapon: return AIState_ReadyWeapon;
    case kAIDoor: return AIState_Door;
    default: break;
    }
    // The common machine stops here. Its role of -1 would otherwise pass tests such as role != 3
    // below and pick up handlers meant for real roles.
    if (role == kCommonRole) return nullptr;
    switch (state) {
    case kAIFirstAid: return RoleIn(role, {1, 4, 5, 6, 7}) ? AIState_FirstAid : nullptr;
    case kAISetUpMachineGun:
        // Role 3 sets its own counters first and then gives the same order as the others.
        return role == 3 ? AIState2_MachineGunnerSetupHeavyMachGun : AIState_SetupMachineGun;
    case kAITurn: return role != 3 ? AIState_Turn : nullptr;
    case kAIGrenadeSearch: return AIState_GrenadeSearch;
    case kAIThrowGrenade: return AIState_ThrowGrenade;
    default: return nullptr;
    }
}

// Keep this list in step with SharedHandler: a state missing here goes to the role's own lookup,
// and its shared handler is never reached.
bool IsSharedState(int32_t state) {
    switch (state) {
    case kAIUnjam: case kAIReload: case kAIOutOfAmmo: case kAIEndSideTurn: case kAIChangeStance:
    case kAIChooseTarget: case kAIAttack: case kAISurrender: case kAIFirstAid: case kAIWander:
    case kAISetUpMachineGun: case kAITurn: case kAILook: case kAIGrenadeSearch: case kAIThrowGrenade:
    case kAIReadyWeapon: case kAIDoor:
        return true;
    default:
        return false;
    }
}

}  // namespace

AIStateHandler AIHandlerFor(int32_t role, int32_t state) {
    if (state < 0 || state >= kAIStates) return nullptr;
    // The range test on role comes first because the common machine's -1 must not index the table.
    // An override wins even over a shared state.
    if (role >= 0 && role < kAIRoles && g_AIHandlerOverrides[role][state]) return g_AIHandlerOverrides[role][state];
    // A null from SharedHandler is final, so a shared state closed to this role does nothing.
    if (IsSharedState(state)) return SharedHandler(role, state);
    if (role < 0 || role >= kAIRoles) return nullptr;
    return AIRoleStateHandler(role, state);   // no role has a row for 7, 8 or 10
}

void AIRoleStep(int32_t soldier, int32_t side, int32_t role) {
    MsnChar* c = MsnCharAt(soldier);
    TeamRecord* t = TeamAt(side);
    if (!c || !t) return;
    bool reaction = t->reactionTurn != 0;
    // Too few action points or damage of 80 or more ends his part: 4 points stop him, 5 do not.
    if (c->ap < 5 || c->damage >= 80) {
        if (!reaction) {
            AISetMemberActive(side, soldier, 0);
            AIClearEvents(soldier);
            return;
        }
        // In a reaction turn the end is queued instead of carried out at once, and the step goes
        // on to take an event below.
        PostCharacterEvent(MakeAIEvent(kAIPriorityBlocked, kAIEndSideTurn, side, soldier));
    }
    AIEvent e{};
    // A nonzero result means no event was delivered, so e must not be used.
    if (TakeCharacterEvent(&e, soldier, 1) != 0) {
        if (reaction) {
            // The step returns right after this, so the end of the turn is handled on a later
            // pass.
            PostCharacterEvent(MakeAIEvent(kAIPriorityLast, kAIEndSideTurn, side, soldier));
        } else {
            AISetMemberActive(side, soldier, 0);
            AIClearEvents(soldier);
        }
        return;
    }
    // Handlers write into the event's side and act on its soldier: an entry
    // naming another side or soldier (a damaged record) is only consumed.
    if (e.side != side || e.soldier != soldier) return;
    // The event has already left the queue, so a state without a handler is simply used up.
    if (AIStateHandler h = AIHandlerFor(role, e.state)) h(e);
}

void AIRole0Machine(int32_t soldier, int32_t side) { AIRoleStep(soldier, side, 0); }
void AIRole1Machine(int32_t soldier, int32_t side) { AIRoleStep(soldier, side, 1); }
void AIRole2Machine(int32_t soldier, int32_t side) { AIRoleStep(soldier, side, 2); }
void AIRole3Machine(int32_t soldier, int32_t side) { AIRoleStep(soldier, side, 3); }
void AIRole4Machine(int32_t soldier, int32_t side) { AIRoleStep(soldier, side, 4); }
void AIRole5Machine(int32_t soldier, int32_t side) { AIRoleStep(soldier, side, 5); }
void AIRole6Machine(int32_t soldier, int32_t side) { AIRoleStep(soldier, side, 6); }
void AIRole7Machine(int32_t soldier, int32_t side) { AIRoleStep(soldier, side, 7); }
void AIRoleCommonMachine(int32_t soldier, int32_t side) { AIRoleStep(soldier, side, kCommonRole); }

// ---- Shared handlers ------------------------------------------------------------

void AIState_Unjam(AIEvent e) { Order(e, aiorder::kUnjam, true); }

void AIState_Reload(AIEvent e) {
    // A vehicle index below 0 means he is on foot and loads his own weapon; a crew member gets the
    // tank order.
    Order(e, GetCharVehicle(int16_t(e.soldier)) < 0 ? aiorder::kLoad : aiorder::kLoadTank, true);
}

void AIState_OutOfAmmo(AIEvent e) {
    // Pending target choices go first, so that none left in the queue sends him to attack before
    // he has looked for another weapon.
    AIRemoveEventsOfKind(kAIChooseTarget, e.soldier);
    PostAt(e, kAIReadyWeapon, e.priority);
}

void AIState_EndSideTurn(AIEvent e) {
    TeamRecord* t = SideOf(e);
    if (!t) return;
    AIReactivateMembers(e.side);
    // The count is clamped before it bounds the loop: -3 becomes 0, and a count above kSideMembers
    // cannot read past the member array.
    int32_t count = t->memberCount < 0 ? 0 : (t->memberCount > kSideMembers ? kSideMembers : t->memberCount);
    // The queues of the whole side are emptied, not just that of the soldier whose event ended the
    // turn.
    for (int32_t i = 0; i < count; ++i) AIClearEvents(t->members[i].soldier);
    t->action = aiorder::kEndTurn;
}

void AIState_ChangeStance(AIEvent e) {
    if (!IsSoldierAlive(int16_t(e.soldier))) return;
    TeamRecord* t = SideOf(e);
    if (!t) return;
    t->soldier = int16_t(e.soldier);
    switch (e.params[4]) {
    case kPostureProne: t->action = aiorder::kProne; break;
    case kPostureKneeling: t->action = aiorder::kKneel; break;
    case kPostureStanding: t->action = aiorder::kStand; break;
    default: break;   // no order: the next pass goes on with the queue
    }
}

void AIState_Attack(AIEvent e) {
    TeamRecord* t = SideOf(e);
    const MsnChar* c = MsnCharAt(e.soldier);
    if (!t || !c) return;
    int16_t code = 0;
    if (IsSoldierAlive(int16_t(e.soldier))) {
        // An empty hand means hand-to-hand. A soldier who is neither alive on foot nor placed in a
        // vehicle keeps code 0.
        code = c->heldItem != -1 ? aiorder::kFireGun : aiorder::kHandToHand;
    } else if (GetCharacterPlacementType(int16_t(e.soldier)) == kPlacementInVehicle) {
        code = aiorder::kFireTank;
    }
    // Both checks come before the first write, so a refused attack leaves the record untouched and
    // posts no new target choice.
    if (code == 0 || !SoldierOrNone(e.params[0])) return;
    t->action = code;
    TargetCell(t, e);
    t->targetSoldier = int16_t(e.params[0]);
    // After each shot the next pass chooses a target again.
    PostAt(e, kAIChooseTarget, e.priority);
}

void AIState_Surrender(AIEvent e) { Order(e, aiorder::kSurrender, false); }

void AIState_FirstAid(AIEvent e) {
    TeamRecord* t = SideOf(e);
    // Parameter 4 names the patient and is checked before the record changes; -1 passes as no
    // soldier.
    if (!t || !SoldierOrNone(e.params[4])) return;
    t->targetSoldier = int16_t(e.params[4]);
    Order(e, aiorder::kFirstAid, true);
}

void AIState_SetupMachineGun(AIEvent e) { Order(e, aiorder::kMachine, true); }

void AIState2_MachineGunnerSetupHeavyMachGun(AIEvent e) {
    MsnChar* c = MsnCharAt(e.soldier);
    // A missing soldier leaves before the draw, so he uses up no random number and no order is
    // given.
    if (!c) return;
    RandomSetTag("AIState2_MachineGunnerSetupHeavyMachGun");
    c->aiValue = Random(2) + 2;
    c->aiTurns = 0;
    AIState_SetupMachineGun(e);
}

void AIState_Turn(AIEvent e) {
    TeamRecord* t = SideOf(e);
    // Facings run from 0 to 7; an 8 or a -1 gives no order and leaves the old direction in place.
    if (!t || e.params[4] < 0 || e.params[4] > 7) return;
    t->direction = int16_t(e.params[4]);
    Order(e, aiorder::kTurn, true);
}

void AIState_Look(AIEvent e) { Order(e, aiorder::kLook, true); }

void AIState_ThrowGrenade(AIEvent e) {
    TeamRecord* t = SideOf(e);
    // Parameter 4 becomes the explosive field and may be -1 to 99. Anything else is refused before
    // the target cell is written.
    if (!t || e.params[4] < -1 || e.params[4] > 99) return;
    TargetCell(t, e);
    t->explosive = int16_t(e.params[4]);
    Order(e, aiorder::kGrenade, true);
}

void AIState_ReadyWeapon(AIEvent e) {
    int16_t soldier = int16_t(e.soldier);
    MsnChar* c = MsnCharAt(soldier);
    if (!c || !IsSoldierAlive(soldier)) return;
    int16_t best = -1;
    int16_t bestPriority = 0;
    // Carried items are numbered from 1, so the loop includes the count itself.
    for (int16_t n = 1; n <= CountCarriedItems(soldier); ++n) {
        int16_t item = GetNthCarriedItem(soldier, n);
        int16_t category = GetItemCategory(item);
        if (category != 1 && category != 3) continue;
        // Only a count of exactly 0 rules an item out.
        if (GetItemRounds(item) == 0) continue;
        int16_t priority = GetItemPriority(category, GetItemDefIndex(item));
        // Equal priorities replace the earlier choice: with 4, 6 and 6 the third item wins.
        // Starting from 0 also means a negative priority is never chosen.
        if (priority < bestPriority) continue;
        best = item;
        bestPriority = priority;
    }
    // This replaces whatever he held, and with no loaded item of either category it leaves his
    // hand empty at -1. No order is written, so the queue continues on the next pass.
    c->heldItem = best;
    if (best == -1) c->busy = 0;
}

void AIState_Door(AIEvent e) { Order(e, aiorder::kDoor, false); }
