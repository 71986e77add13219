// Reactions to a mover: the soldier who interrupts him, and the two cell
// checks the sight worker makes after each step (a hidden mine under him,
// an information token's area around him), and the start of the
// interrupting soldier's turn.
#pragma once
#include <cstdint>

// Run by the sight worker for the current side's soldier. The soldier who
// reacts to the mover: the lowest eligible one, while every later candidate
// still draws his number; -1 none (also during a reaction turn and for a
// captured mover).
int32_t DetectReaction(int16_t mover);
// 1 when an undiscovered mine lies in the current side's soldier's cell, -1
// otherwise.
int32_t CheckReactionCell();
// 1 when the current side's soldier (of the player's nation) stands inside
// an information token's area, -1 otherwise.
int32_t CheckReactionArea();
// The reactor's interrupt turn: he alone may act, his side becomes the
// current side with its reaction flag set. Nothing for a reactor of -1.
void prim_StartReaction(int16_t mover, int16_t reactor);
// The mover's distance to a reactor in whole cells (levels ignored).
int32_t ReactionDistance(int16_t ax, int16_t ay, int16_t bx, int16_t by);
// The box a reaction pass asked for (the pass may run on the worker, which
// shows no box): shown once on the main thread.
void ReportPendingReactionError();
void ResetReactionsForTests();
