// Line of sight and the view cone on the visibility grid. Points are
// sub-cells; directions 0 N .. 7 NW as the soldiers' facings.
#pragma once
#include <cstdint>

// Sector tests of the target relative to the eye (any unit); 0 for a
// direction outside 0..7.
int16_t InQuadrant(int32_t ex, int32_t ey, int16_t dir, int32_t tx, int32_t ty);
int16_t InHalfPlane(int32_t ex, int32_t ey, int16_t dir, int32_t tx, int32_t ty);
int16_t OutsideRearQuadrant(int32_t ex, int32_t ey, int16_t dir, int32_t tx, int32_t ty);

// 0 when the target is not seen, else 1 + what obscures the line (1 clear ..
// 15 dim): smoke of every cell a step passes, the VISIBILITY of tiles met.
int16_t CheckLineOfSight(int16_t ex, int16_t ey, int16_t ez, int16_t facing, int16_t tx, int16_t ty, int16_t tz);
// CheckLineOfSight of the lines to the sub-levels base, base + 1, ... of
// the column (tx, ty), count of them, tried in that order: the first that
// is not 0, else 0.
int16_t CheckColumnOfSight(int16_t ex, int16_t ey, int16_t ez, int16_t facing, int16_t tx, int16_t ty, int16_t base,
                           int16_t count);
// How much one stopping sub-cell obscures, 0..15 (15 for a stop no tile of
// its cell explains).
int16_t VisObscurity(int16_t x, int16_t y, int16_t z);
// Marks the cells a line passes for the current layer filter, up to and
// including the cell where it is blocked.
void VisMarkSightLine(int16_t ex, int16_t ey, int16_t ez, int16_t facing, int16_t tx, int16_t ty, int16_t tz);
// Reveals what a viewer in the cell sees in the facing's 90-degree cone, for
// the nation of the side whose turn it is.
void VisMarkViewCone(int16_t x, int16_t y, int16_t level, int16_t facing, int16_t range);
// The cones of the facing and both sides.
void VisMarkViewAround(int16_t x, int16_t y, int16_t level, int16_t facing, int16_t range);
