// Where a body fits: one step into a neighbouring cell, and head-room to
// raise the body, both on the blocking grid.
#pragma once
#include <cstdint>

// Cell deltas of the eight directions (0 N .. 7 NW, clockwise on screen).
extern const int8_t kDirDX[8];
extern const int8_t kDirDY[8];

// 1 and the destination cell when a body of `height` sub-levels can step from
// (x, y, level) in direction dir; else 0 with the outputs unchanged. A
// direction outside 0..7 or a height outside 0..4 is refused.
int16_t SB_CanStep(int16_t x, int16_t y, int16_t level, int16_t dir, int16_t height, int16_t* nx, int16_t* ny,
                   int16_t* nl, int16_t soldier);
// 1 when the body can grow from `from` to `to` sub-levels in the cell.
int16_t SB_CheckHeight(int16_t x, int16_t y, int16_t level, uint8_t from, uint8_t to);
// The step profile: how high the body rides on the cell's edge in direction
// dir for a ground class; -1 (refused) for a class without a row.
int16_t StepProfile(int16_t groundClass, int16_t dir);
