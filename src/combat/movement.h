// Movement: the current side's soldier walks a searched path to the side's
// target cell, step by step, each step paid for, with the sight worker
// recomputing sight and the reaction checks during the step animation.
#pragma once
#include <cstdint>

struct PathNode;

// Moves the current side's soldier to the side's target cell: 1 when the
// move was made (possibly stopped early by a reaction, a newly seen soldier,
// a mine, fire, a token area or a mouse button), -1 when it was refused or
// no path exists.
int16_t prim_MoveCharacter();
// Carries the soldier into the neighbouring cell with the step animation and
// the sight update: 1 when the player pressed a mouse button during the step
// of a human side's soldier, else 0.
int16_t prim_StepCharacter(int16_t s, int16_t x, int16_t y, int16_t level);
// 0 while his machine gun is set up; else 1, a soldier holding a weapon of
// animation class 4 or 5 walking.
int16_t CanStartMove(int16_t s);
// Raises the soldier's highest move mode of the turn to his move mode.
void NoteMoveMode(int16_t s);
// The step's cost from the cell he stands in: the ground's MOVECOST times 3
// crawling, 2 walking, 1 running.
int16_t MoveStepCost(int16_t s);
// The vertical speed of a step in pixels per frame, from the ground classes
// and levels of the previous and the new cell; halved walking (action 1),
// quartered crawling (action 3).
double StepVerticalSpeed(int16_t prevClass, int16_t prevLevel, int16_t newClass, int16_t newLevel, int16_t action);
// The wall slot a step in an odd direction passes (the cell that holds it,
// its level raised beside a sloped own cell): 1, or 0 when there is none.
int16_t StepWallSlot(int16_t x, int16_t y, int16_t level, int16_t dir, int16_t* wx, int16_t* wy, int16_t* wl,
                     int16_t* slot);
// The last move's path (the pool the move searched).
const PathNode* LastMovePath();

// ---- Neighbours built elsewhere ---------------------------------------------------
// Opens or closes the door the soldier faces (built with the doors and
// items): 1 done, 0 or -1 refused.
int16_t prim_UseDoor(int16_t s);
// Objective soldiers join the player after a move (built by the per-turn
// map rules).
void CheckObjectTriggersOnMove();
