// Shot and throw traces through the blocking grid. Each clears the
// shot-impact table and appends what it meets (hit_table.h). Points are
// sub-cell coordinates.
#pragma once
#include <cstdint>

#include "combat/stop_bits.h"

// The cost of one stopping sub-cell, with its records appended.
int16_t SubCellImpact(int16_t x, int16_t y, int16_t z);

// Gun trace with a penetration budget. The fourth argument is not read.
// A zero-length trace ends at once with the max-range record at A's cell.
void SB_ShootGun(int16_t ax, int16_t ay, int16_t az, int16_t ignored, int16_t bx, int16_t by, int16_t bz,
                 int16_t budget, int16_t steps);
// As SB_ShootGun, writing each traced point into `points` (3 values per point,
// at most `capacity` points); returns the number written; 0 for a zero-length line.
int16_t SB_ShootGunEx(int16_t ax, int16_t ay, int16_t az, int16_t ignored, int16_t bx, int16_t by, int16_t bz,
                      int16_t budget, int16_t steps, int16_t* points, int16_t capacity);
void SB_ShootMissile(int16_t ax, int16_t ay, int16_t az, int16_t ignored, int16_t bx, int16_t by, int16_t bz,
                     int16_t power, int16_t steps);
int16_t SB_ShootMissileEx(int16_t ax, int16_t ay, int16_t az, int16_t ignored, int16_t bx, int16_t by, int16_t bz,
                          int16_t power, int16_t steps, int16_t* points, int16_t capacity);
// A missile falling down the sub-cell column (x, y) from the top sub-level.
void SB_DropMissile(int16_t x, int16_t y, int16_t ignored, int16_t power);
// One straight leg of a throw; 1 when it reached B within the budget. The
// point where it ended goes to `out`.
int16_t ThrowSegment(SubPoint a, int16_t budget, SubPoint b, SubPoint* out);
// Searches an arc from A to B whose apex is at most `rise` above A and ends
// with an explosion record at B, or at the failed point nearest B.
void SB_ThrowGrenade(int16_t ax, int16_t ay, int16_t az, int16_t ignored, int16_t budget, int16_t rise, int16_t bx,
                     int16_t by, int16_t bz);

// Flame helpers over the points of SB_ShootMissileEx (cells as x, y, level).
int16_t FlameSegmentCount(int16_t count);
int16_t FlameSegmentCells(const int16_t* points, int16_t count, int16_t k, int16_t* cell1, int16_t* cell2);
int16_t FlameSegmentTotal(int16_t count);
int16_t FlameSegmentCellsByMode(const int16_t* points, int16_t count, int16_t k, int16_t* cell1, int16_t* cell2);

// Before a trace every living soldier's cell gets the occupied mark (those
// already marked remembered); after it the marks are put back.
void Target_MarkCharsToRedraw();
void Target_RedrawMarkedChars();
