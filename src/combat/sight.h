// Who sees whom: the sight matrix, soldier and cell sight, and the sight
// worker that recomputes them during a step's animation.
#pragma once
#include <atomic>
#include <cstdint>

#include "rules/upward.h"   // SightMatrix, which the rules read

struct WorkerThread;

// The 8-way direction from one cell to another (levels ignored); 0 for the
// same x and y.
int16_t DirectionTo(int16_t ax, int16_t ay, int16_t al, int16_t bx, int16_t by, int16_t bl);

int16_t CanSeeSoldier(int16_t viewer, int16_t target);
int16_t InFacingArc(int16_t viewer, int16_t x, int16_t y, int16_t level);
// The viewer's eye is taken at his own posture, or at eyePosture when one is
// given (the shooter of a weapon aimed from another posture); his record is
// never changed for it.
constexpr int16_t kOwnPosture = -1;
int16_t GetVisibleBodyTop(int16_t viewer, int16_t target, int16_t* n, int16_t eyePosture = kOwnPosture);
int16_t GetVisibleBodyMask(int16_t viewer, int16_t target, int16_t* mask);
void RefreshSightMatrix();
void RefreshSightRow(int16_t viewer);
void RefreshSightColumn(int16_t target);
int16_t CanSeeCell(int16_t viewer, int16_t x, int16_t y, int16_t level);
int16_t CanSeePoint(int16_t viewer, int16_t sx, int16_t sy, int16_t sz);

// ---- The sight worker ----------------------------------------------------------
// What a pass leaves for the step: the reacting soldier (-1 none), and 1 / -1
// for a hidden mine in the mover's cell and for a token area.
extern int32_t ReactingSoldier;
extern int32_t MineCellResult;
extern int32_t TokenAreaResult;
// 1 while the worker computes a handed-over pass; cleared (release) as the
// worker's last write of the pass.
extern std::atomic<int32_t> SightBusy;
// Turns of the main thread's wait loop (a debug value; wraps).
extern uint32_t SightWaitSpins;
// The soldier whose step the pass follows.
extern int16_t g_SightMover;

// One pass: matrix, the mover's view cone (unless the hand-off marked it
// already), the reaction checks and the side's sighting.
void SightPass();
// Hands a step's sight work over. With handOver the pass runs on the worker
// (or, when the resume fails or the synchronous mode is on, directly with
// its draws counted as the worker's); the mover's cone is marked here on the
// calling thread first. Without, the pass runs directly at once.
void SightHandOffBegin(int16_t mover, bool handOver);
// Waits until the pass has ended.
void SightHandOffEnd();
// The test oracle: handed-over passes run on the calling thread.
void SightSetSynchronous(bool on);
void ResetSightForTests();
