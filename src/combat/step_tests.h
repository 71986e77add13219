// Where a body fits: one step into a neighbouring cell, and head-room to
// raise the body, both on the blocking grid.
#pragma once
#include <cstdint>

#include "map/cells.h"

// Cell deltas of the eight directions (0 N .. 7 NW, clockwise on screen).
extern const int8_t kDirDX[8];
extern const int8_t kDirDY[8];

// 1 and the destination cell when a body of `height` sub-levels can step from
// (x, y, level) in direction dir; else 0 with the outputs unchanged. A
// direction outside 0..7 or a height outside 0..4 is refused.
int16_t SB_CanStep(int16_t x, int16_t y, int16_t level, int16_t dir, int16_t height, int16_t* nx, int16_t* ny,
                   int16_t* nl, int16_t soldier);
// The same test for a caller that already holds the ground class of
// (x, y, level) (GetCellBaseClass), as a search that tries every direction.
int16_t SB_CanStepFrom(int16_t groundClass, int16_t x, int16_t y, int16_t level, int16_t dir, int16_t height,
                       int16_t* nx, int16_t* ny, int16_t* nl, int16_t soldier);
// 1 when the body can grow from `from` to `to` sub-levels in the cell.
int16_t SB_CheckHeight(int16_t x, int16_t y, int16_t level, uint8_t from, uint8_t to);
// The step profile: how high the body rides on the cell's edge in direction
// dir for a ground class; -1 (refused) for a class without a row.
extern const int8_t kStepProfile[13][8];
inline int16_t StepProfile(int16_t groundClass, int16_t dir) {
    if (groundClass < 0 || groundClass > 12 || dir < 0 || dir > 7) return -1;
    return kStepProfile[groundClass][dir];
}
// The first refusals of the step test, the ones a search meets in most
// directions: false when the ground class c of (x, y, level) has no profile
// toward dir or the cell the step leads to (one level up on a rising edge)
// holds the search's mark. Every test of a step only refuses, so
// SB_CanStepFrom makes this one first and a search may make it alone to skip
// the rest.
inline bool SB_StepNotMarked(int16_t c, int16_t x, int16_t y, int16_t level, int16_t dir) {
    const int16_t p = StepProfile(c, dir);
    if (p < 0) return false;
    return !(CellFlagsAt(x + kDirDX[dir], y + kDirDY[dir], p == 2 ? level + 1 : level) & CELL_PATH_VISITED);
}
