// The side member lists and the turn driver: one order of a computer side
// per call, chosen by walking the side's members by priority and running
// the acting soldier's role machine until a machine has written an order.
#include <cstring>

#include "ai/ai.h"
#include "ai/searches.h"
#include "combat/sight.h"
#include "core/log.h"
#include "platform/platform.h"
#include "records/game_state.h"
#include "rules/rules.h"
#include "rules/upward.h"

int32_t g_AIVisibleEnemies[kMissionSlots];
int32_t g_AIVisibleEnemyCount = 0;
AIStats g_AIStats;

namespace {


bool IndexOk(int32_t n) { return uint32_t(n) < uint32_t(kMissionSlots); }

TeamRecord* Side(int32_t side) { return uint32_t(side) < uint32_t(kSides) ? &g_TeamTable[side] : nullptr; }

// A count from a record that slipped past the checks stays inside the table.
int32_t MemberCount(const TeamRecord& t) {
    if (t.memberCount < 0) return 0;
    return t.memberCount > kSideMembers ? kSideMembers : t.memberCount;
}

int32_t PriorityOf(int32_t soldier) { return g_MsnChar[soldier].aiType == 0 ? 5 : 6; }

void Append(TeamRecord* t, int32_t soldier) {
    int32_t n = MemberCount(*t);
    if (n >= kSideMembers) return;
    t->members[n] = SideMember{PriorityOf(soldier), soldier, 1};
    t->memberCount = n + 1;
}

void ClearVisibleEnemies() {
    for (int32_t& e : g_AIVisibleEnemies) e = -1;
    g_AIVisibleEnemyCount = 0;
}

// ---- The no-progress watchdog ----------------------------------------------------
// What an order of the soldier must change to count as progress.
struct Snapshot {
    int32_t soldier = -1;
    int16_t ap = 0, damage = 0, posture = 0, facing = 0, heldItem = 0, busy = 0;
    int16_t cell[3] = {0, 0, 0};
};

Snapshot s_lastOrder[kSides];
int32_t s_noProgress[kMissionSlots];

Snapshot Take(int32_t soldier) {
    const MsnChar& c = g_MsnChar[soldier];
    Snapshot s;
    s.soldier = soldier;
    s.ap = c.ap;
    s.damage = c.damage;
    s.posture = c.posture;
    s.facing = c.facing;
    s.heldItem = c.heldItem;
    s.busy = c.busy;
    std::memcpy(s.cell, c.cell, sizeof s.cell);
    return s;
}

bool Same(const Snapshot& a, const Snapshot& b) {
    return a.ap == b.ap && a.damage == b.damage && a.posture == b.posture && a.facing == b.facing &&
           a.heldItem == b.heldItem && a.busy == b.busy && std::memcmp(a.cell, b.cell, sizeof a.cell) == 0;
}

void ForgetProgress(int32_t side) {
    s_lastOrder[side] = Snapshot{};
    for (int32_t i = 0; i < kMissionSlots; ++i)
        if (g_MsnChar[i].team == side) s_noProgress[i] = 0;
}

// A soldier who cannot act: off the list for this turn with an empty queue;
// in a reaction turn (the list is not consulted) his side's reaction ends.
void StopSoldier(int32_t side, int32_t soldier) {
    AIClearEvents(soldier);
    if (Side(side)->reactionTurn != 0) {
        PostCharacterEvent(MakeAIEvent(kAIPriorityLast, kAIEndSideTurn, side, soldier));
    } else {
        AISetMemberActive(side, soldier, 0);
    }
}

// Compares the soldier of the previous order with what that order left.
void CheckProgress(int32_t side) {
    Snapshot& last = s_lastOrder[side];
    if (!IndexOk(last.soldier)) return;
    int32_t soldier = last.soldier;
    if (Same(last, Take(soldier))) {
        if (++s_noProgress[soldier] >= kAINoProgressLimit) {
            s_noProgress[soldier] = 0;
            ++g_AIStats.watchdogStops;
            StopSoldier(side, soldier);
        }
    } else {
        s_noProgress[soldier] = 0;
    }
    last = Snapshot{};
}

void RunMachine(int32_t role, int32_t soldier, int32_t side) {
    static void (*const kMachines[kAIRoles])(int32_t, int32_t) = {AIRole0Machine, AIRole1Machine, AIRole2Machine,
                                                                   AIRole3Machine, AIRole4Machine, AIRole5Machine,
                                                                   AIRole6Machine, AIRole7Machine};
    kMachines[role](soldier, side);
}

}  // namespace

void AIResetForTests() {
    ClearVisibleEnemies();
    std::memset(g_AIInfluenceMap, 0, sizeof g_AIInfluenceMap);
    for (int32_t& w : g_AIInfluenceWeights) w = 0;
    g_AIStats = AIStats{};
    for (Snapshot& s : s_lastOrder) s = Snapshot{};
    for (int32_t& n : s_noProgress) n = 0;
    for (auto& role : g_AIHandlerOverrides)
        for (AIStateHandler& h : role) h = nullptr;
    AIUseRealCombatCalls();
    AICoverReusesReach(true);
}

void AIInitMission() {
    ClearVisibleEnemies();
    for (int32_t soldier = 0; soldier < kMissionSlots; ++soldier) {
        MsnChar& c = g_MsnChar[soldier];
        c.aiTurns = 0;
        c.aiValue = 0;
        const TeamRecord* t = Side(c.team);
        if (t && t->control == kControlComputer) AIResetSoldierGoal(soldier);
        AIClearEvents(soldier);
        s_noProgress[soldier] = 0;
    }
    for (Snapshot& s : s_lastOrder) s = Snapshot{};
    AIInitInfluenceWeights();
}

void AICollectVisibleEnemies(int32_t side) {
    ClearVisibleEnemies();
    const TeamRecord* t = Side(side);
    if (!t) return;
    for (int32_t i = 0; i < MemberCount(*t); ++i) {
        int32_t viewer = t->members[i].soldier;
        if (!IndexOk(viewer)) continue;
        for (int32_t j = 0; j < kMissionSlots; ++j) {
            if (SightMatrix[viewer][j] == 0 || !IsSeenAsEnemy(int16_t(j), int16_t(viewer))) continue;
            bool listed = false;
            for (int32_t k = 0; k < g_AIVisibleEnemyCount; ++k) listed = listed || g_AIVisibleEnemies[k] == j;
            if (!listed) g_AIVisibleEnemies[g_AIVisibleEnemyCount++] = j;
        }
    }
}

void RunAITurn(int32_t side) {
    TeamRecord* t = Side(side);
    if (!t) return;
    if (g_GameMode == kModeNetwork) {
        // Every machine of a network game replays the same draws of the
        // shared generator, and the computer's choices (the wander draws,
        // the machine gun's set-up) would be drawn on one machine only:
        // the others would fall out of step. The network start takes every
        // soldier of the map off, so no computer side should be in play;
        // one that is all the same passes, drawing nothing.
        if (g_AIStats.networkRefusals++ == 0) LOG_ERR("RunAITurn: a computer side in a network game passes its turn");
        t->action = aiorder::kEndTurn;
        return;
    }
    AICollectVisibleEnemies(side);
    AIBuildInfluenceMap();
    CheckProgress(side);
    t->action = 0;
    int32_t passes = 0;
    int32_t soldier = -1;
    while (t->action == 0) {
        if (passes++ >= kAIPassCap) {
            // A handler that keeps posting without ever writing an order
            // would spin here for ever: the side's turn ends instead.
            ++g_AIStats.passCapStops;
            AIState_EndSideTurn(MakeAIEvent(kAIPriorityDirect, kAIEndSideTurn, side, IndexOk(soldier) ? soldier : 0));
            break;
        }
        ++g_AIStats.passes;
        if (t->reactionTurn != 0) {
            soldier = t->soldier;
        } else {
            soldier = AIPickNextMember(side);
            if (soldier >= 0) t->soldier = int16_t(soldier);
        }
        if (!IndexOk(soldier)) {
            t->action = aiorder::kEndTurn;
            AIReactivateMembers(side);
            break;
        }
        int32_t role = g_MsnChar[soldier].aiType;
        if (role < 0 || role >= kAIRoles) {
            // Without a machine he cannot act; the rest of his side still can.
            if (t->reactionTurn != 0) {
                AIClearEvents(soldier);
                AIState_EndSideTurn(MakeAIEvent(kAIPriorityDirect, kAIEndSideTurn, side, soldier));
            } else {
                StopSoldier(side, soldier);
            }
            continue;
        }
        RunMachine(role, soldier, side);
    }
    if (t->action == aiorder::kEndTurn) {
        ForgetProgress(side);
    } else if (IndexOk(t->soldier)) {
        s_lastOrder[side] = Take(t->soldier);
    }
    ++g_AIStats.orders;
}

int32_t AIPickNextMember(int32_t side) {
    const TeamRecord* t = Side(side);
    if (!t) return -1;
    int32_t count = MemberCount(*t);
    int32_t first = 0;
    while (first < count && t->members[first].active == 0) ++first;
    if (first == count) return -1;
    int32_t best = first;
    for (int32_t i = first; i < count; ++i)
        if (t->members[i].active != 0 && t->members[i].priority >= t->members[best].priority) best = i;
    return t->members[best].soldier;
}

void AIBuildSideMembers(int32_t side) {
    TeamRecord* t = Side(side);
    if (!t) return;
    t->memberCount = 0;
    for (int32_t soldier = 0; soldier < kMissionSlots; ++soldier)
        if (g_MsnChar[soldier].team == side) Append(t, soldier);
}

void AIAddSideMember(int32_t side, int32_t soldier) {
    TeamRecord* t = Side(side);
    if (!t || !IndexOk(soldier)) return;
    for (int32_t i = 0; i < MemberCount(*t); ++i)
        if (t->members[i].soldier == soldier) return;
    AIResetSoldierGoal(soldier);
    AIClearEvents(soldier);
    Append(t, soldier);
}

void AIRemoveSideMember(int32_t side, int32_t soldier) {
    TeamRecord* t = Side(side);
    if (!t || !IndexOk(soldier)) return;
    int32_t count = MemberCount(*t);
    for (int32_t i = 0; i < count; ++i) {
        if (t->members[i].soldier != soldier) continue;
        t->members[i] = t->members[count - 1];
        t->memberCount = count - 1;
        return;
    }
}

void AISetMemberActive(int32_t side, int32_t soldier, int32_t flag) {
    TeamRecord* t = Side(side);
    if (!t) return;
    for (int32_t i = 0; i < MemberCount(*t); ++i)
        if (t->members[i].soldier == soldier) t->members[i].active = flag;
}

void AISetMemberPriority(int32_t side, int32_t soldier, int32_t priority) {
    TeamRecord* t = Side(side);
    if (!t) return;
    for (int32_t i = 0; i < MemberCount(*t); ++i)
        if (t->members[i].soldier == soldier) t->members[i].priority = priority;
}

void AIReactivateMembers(int32_t side) {
    TeamRecord* t = Side(side);
    if (!t) return;
    for (int32_t i = 0; i < MemberCount(*t); ++i) t->members[i].active = 1;
}

void AIAlertSideMembers(int32_t side) {
    const TeamRecord* t = Side(side);
    if (!t) return;
    for (int32_t i = 0; i < MemberCount(*t); ++i) PostCharacterEvent(MakeAIEvent(kAIPriorityPlan, kAIPlanTurn, side, t->members[i].soldier));
}

void AIResetSoldierGoal(int32_t soldier) {
    if (!IndexOk(soldier)) return;
    MsnChar& c = g_MsnChar[soldier];
    c.aiGoalState = 0;
    for (int i = 0; i < 3; ++i) c.aiGoal[i] = c.aiHome[i] = c.cell[i];
    c.aiHomeFacing = c.facing;
    c.aiHomePosture = c.posture;
    c.aiRange = 15;
    c.aiTarget = -1;
}

void AIForgetTarget(int32_t soldier) {
    if (!IndexOk(soldier)) return;
    const TeamRecord* t = Side(g_MsnChar[soldier].team);
    if (!t) return;
    for (int32_t i = 0; i < MemberCount(*t); ++i) {
        int32_t m = t->members[i].soldier;
        if (IndexOk(m) && g_MsnChar[m].aiTarget == soldier) g_MsnChar[m].aiTarget = -1;
    }
}

KEZ_REGISTER_TEST_RESET(g_aiResetRegistered, AI, &AIResetForTests);
