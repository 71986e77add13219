// The computer opponent's searches: the target choice, the grenade and
// wander searches (shared states 15, 31 and 25, declared in ai/ai.h), and
// the cover, posture, enemy-choice, firing-position and wounded-comrade
// searches behind the role states 19, 20 and 22, which the role handlers
// call with their role.
//
// Every search reaches combat (path search, traces, line-of-fire ratings,
// sight of points) through AICombatCalls, counted in g_AIStats; a target,
// partner or cell that is no longer valid is skipped, never indexed.
#pragma once
#include <cstdint>

#include "ai/ai.h"
#include "combat/firing.h"   // Point3

// ---- What the searches ask of combat -------------------------------------------
struct AICombatCalls {
    // Line-of-fire rating of a shot at the target's cell, 0 or more.
    int16_t (*canFireAtChar)(int16_t shooter, int16_t target);
    // The traces fill the shot-impact table as real shots do.
    void (*shootGun)(int16_t ax, int16_t ay, int16_t az, int16_t direction, int16_t bx, int16_t by, int16_t bz,
                     int16_t pent, int16_t range);
    void (*shootMissile)(int16_t ax, int16_t ay, int16_t az, int16_t direction, int16_t bx, int16_t by, int16_t bz,
                         int16_t kind, int16_t reach);
    void (*throwGrenade)(int16_t ax, int16_t ay, int16_t az, int16_t direction, int16_t budget, int16_t rise,
                         int16_t bx, int16_t by, int16_t bz);
    // Path length from the soldier's cell (above 0), or -1; the path is left
    // in the path display's pool.
    int16_t (*findPath)(int16_t soldier, int16_t x, int16_t y, int16_t level);
    int16_t (*canSeePoint)(int16_t viewer, int16_t x, int16_t y, int16_t z);
};
// The table the searches use; test seam (AIResetForTests puts the real
// combat calls back).
extern AICombatCalls g_AICalls;
void AIUseRealCombatCalls();

// Counted calls through g_AICalls.
int16_t AIFindPath(int16_t soldier, int16_t x, int16_t y, int16_t level);
int16_t AICanSeePoint(int16_t viewer, int16_t x, int16_t y, int16_t z);
void AITraceGun(Point3 a, int16_t direction, Point3 b, int16_t pent, int16_t range);
void AITraceMissile(Point3 a, int16_t direction, Point3 b, int16_t kind, int16_t reach);
void AITraceThrow(Point3 a, int16_t direction, int16_t budget, int16_t rise, Point3 b);

// ---- Shared geometry ------------------------------------------------------------
// The playable rectangle, clamped to the cell array: x0 <= x < x1,
// y0 <= y < y1 (empty when x1 <= x0 or y1 <= y0).
struct AISearchRect {
    int32_t x0, x1, y0, y1;
};
AISearchRect AISearchArea();
// Inside the playable rectangle and on one of the 7 levels.
bool AICellOnMap(int32_t x, int32_t y, int32_t level);
// Base sub-level of a cell: level x 3 + 1, plus 1 on a raised ground tile.
int16_t AICellBase(int16_t x, int16_t y, int16_t level);
// A soldier's point in sub-cells: (x 3 + 1, y 3 + 1, base - 1 + posture value
// 4, 2 or 1) for the cell (x, y, level in z).
Point3 AISoldierPoint(Point3 cell, int16_t posture);

// ---- Cover, posture, enemy choice, firing position, wounded comrade -----------
// State 20: the cover search of roles 0, 5, 7 (advance), 4 (medic) and 2
// (hide), the posture in place of role 6; other roles do nothing.
void AIState_TakeCover(AIEvent event, int32_t role);
// The cover search itself: 1 with the cell and posture (4, 2, 1), else 0.
int32_t AIFindCover(int32_t soldier, int32_t* x, int32_t* y, int32_t* level, int32_t* posture);
// Whether a cell's reachability, once asked, serves its three heights (on
// by default; off searches again per height, as the plain search does).
void AICoverReusesReach(bool on);
// The posture hidden at the soldier's own cell: 4, 2, 1, or 0 when seen at
// every height.
int32_t AIHiddenPostureInPlace(int32_t soldier);

// State 22: nearest reachable enemy (roles 3, 5), farthest seen (role 7).
void AIState_ChooseEnemy(AIEvent event, int32_t role);
// -1 when none.
int32_t AINearestReachableEnemy(int32_t soldier);
int32_t AIFarthestSeenEnemy(int32_t soldier);

// State 19: firing position on the path to the enemy in parameter 0 (roles
// 3, 5, 7), the nearest wounded comrade (role 4).
void AIState_Pursue(AIEvent event, int32_t role);
// The first path cell from which the soldier could hit the target: 1 with
// the cell and the facing toward the target, else 0. The soldier is left
// exactly as he was.
int32_t AIFindFiringPosition(int32_t soldier, int32_t target, int32_t role, int32_t* x, int32_t* y, int32_t* level,
                             int32_t* facing);
// The wounded comrade to go to (-1 none) and the cell before him.
int32_t AIFindWoundedComrade(int32_t soldier, int32_t* x, int32_t* y, int32_t* level);

// ---- The searches by role, behind states 19, 20 and 22 ----------------------------
// Each takes the handled entry and runs the search of the role
// (cover_pursuit.cpp).
void AISearch_CoverAdvance(AIEvent event);     // 20 of roles 0, 5, 7
void AISearch_CoverMedic(AIEvent event);       // 20 of role 4
void AISearch_CoverHide(AIEvent event);        // 20 of role 2
void AISearch_PostureInPlace(AIEvent event);   // 20 of role 6
void AISearch_NearestEnemy(AIEvent event);     // 22 of roles 3, 5
void AISearch_FarthestEnemy(AIEvent event);    // 22 of role 7
// 19 of roles 3, 5 (role 3 or 5) and 7 (role 7).
void AISearch_FiringPosition(AIEvent event, int32_t role);
void AISearch_WoundedComrade(AIEvent event);   // 19 of role 4
