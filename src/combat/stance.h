// Stance, facing and look: the orders that change a soldier's posture and
// facing, and the helpers the other actions use (a stance change without
// cost, a drop to prone, the transition animation, a turn without checks
// before an attack, the placement's facing code, the sight refresh after a
// turn step). Soldier arguments are mission slots; one outside 0..39 is
// refused (-1) or changes nothing.
#pragma once
#include <cstdint>

// ---- The common action-point rules of an order: combat/prim_common.h --------------

// ---- Stance ---------------------------------------------------------------------------
// Kneel (2), stand (4) or lie prone (1): refused (-1) without head-room, for
// the stance he has, without points (voice 12) or with point saving short
// (text 139); else the cost (4 between prone and standing, else 2) is paid
// and the change played: 1.
int16_t prim_ChangeStance(int16_t s, int16_t stance);
// The change without cost or checks: body cells, view cone, transition
// animation, sight. A dead soldier gets a warning box and stays as he was.
void ForceStanceChange(int16_t s, int16_t stance);
// Drops the soldier prone at once: his body leaves the blocking grid, the
// previous posture is kept, the posture becomes 1 and the body is entered
// again unless he is dead. No animation, cost or sight update.
void prim_DropProne(int16_t s);
// Plays the transition between two different postures of 4, 2 and 1; the
// slot's animation object.
int32_t prim_PlayStanceTransition(int16_t s, int16_t from, int16_t to);
// The action keys of a transition (second 0: none); 0 for a pair without one.
int16_t StanceTransitionActions(int16_t from, int16_t to, int16_t* first, int16_t* second);
// The cost of a stance change: 4 between prone and standing, else 2.
int16_t StanceChangeCost(int16_t from, int16_t to);

// ---- Facing ---------------------------------------------------------------------------
// The 45-degree steps of a turn and its sense (1 clockwise, -1 anticlockwise,
// 0 none); a half turn goes clockwise.
int16_t TurnSteps(int16_t from, int16_t to, int16_t* sense);
// Turns step by step with points (1 a step), point saving and the view cone
// of each step: 1 (also when nothing is to do), -1 refused.
int16_t prim_TurnCharacter(int16_t s, int16_t direction);
// The turn before an attack: no checks, the points paid all the same.
int16_t TurnCharacterFree(int16_t s, int16_t direction);
// The placement's facing code: the part above the direction kept, the
// direction (facing + 4) mod 8; a direction outside 0..7 changes nothing.
void SyncPlacementFacing(int16_t s, int16_t direction);
// The facing code's direction part for a facing.
inline int16_t PlacementFacingOf(int16_t facing) { return int16_t((facing + 4) & 7); }
// Sight after a turn step, the soldier drawn by the map while it is computed.
void RefreshCharSight(int16_t s);
// Looks around: 5 points; what he would see turned 45 degrees either way is
// added to his row of the sight matrix (never removed): -1 refused, else 1.
int16_t prim_Look(int16_t s);
// The cone's level for a soldier: one higher when standing, never above 6.
int16_t ViewConeLevel(int16_t level, int16_t posture);
