// Where a body fits: one step into a neighbouring cell, and head-room to
// raise the body, both on the blocking grid.
#pragma once
#include <cstdint>

#include "combat/stop_bits.h"
#include "map/cells.h"
#include "map/queries.h"

// Cell deltas of the eight directions (0 N .. 7 NW, clockwise on screen).
inline constexpr int8_t kDirDX[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
inline constexpr int8_t kDirDY[8] = {-1, -1, -1, 0, 1, 1, 1, 0};

// 1 and the destination cell when a body of `height` sub-levels can step from
// (x, y, level) in direction dir; else 0 with the outputs unchanged. A
// direction outside 0..7 or a height outside 0..4 is refused.
int16_t SB_CanStep(int16_t x, int16_t y, int16_t level, int16_t dir, int16_t height, int16_t* nx, int16_t* ny,
                   int16_t* nl, int16_t soldier);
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

// ---- The step test itself, inline: a path search makes it for every cell
// it reaches.
inline uint32_t SB_Column(int32_t sx, int32_t sy) { return BlockingGrid ? BlockingGrid->Column(sx, sy) : 0; }
// A shift that stays inside the 32-bit column (the mask is at most 4 bits
// wide and the base at most 3 x 6 + 4).
inline uint32_t SB_Shifted(uint32_t mask, int32_t by) { return by >= 0 && by < 32 ? mask << by : 0; }
// What the step test asks of the cells, by default of the map itself: a
// search that keeps its marks, or what it has learnt of the tiles,
// elsewhere passes its own answers.
// EnterClass answers for the cell a step leads into, which is inside the
// playable area (InPlayable) on a level below the top: kStepRefused when it
// bars entry, else its ground class (BaseClass).
constexpr int16_t kStepRefused = -2;
struct SB_MapCells {
    bool Marked(int16_t x, int16_t y, int16_t l) const { return (CellFlagsAt(x, y, l) & CELL_PATH_VISITED) != 0; }
    bool NotEnterable(int16_t x, int16_t y, int16_t l) const { return CellHasNotEnterableTile(x, y, l) != 0; }
    int16_t BaseClass(int16_t x, int16_t y, int16_t l) const { return GetCellBaseClass(x, y, l); }
    int16_t EnterClass(int16_t x, int16_t y, int16_t l) const {
        return NotEnterable(x, y, l) ? kStepRefused : BaseClass(x, y, l);
    }
    bool InPlayable(int32_t x, int32_t y) const { return InPlayableArea(x, y); }
    uint32_t Column(int32_t sx, int32_t sy) const { return SB_Column(sx, sy); }
};
// A locked door the soldier's side has met stops him unless he has the key.
bool SB_LockedAgainst(int16_t x, int16_t y, int16_t l, int16_t soldier);

// The doors a step passes through instead of the stops on the edge: out of
// (x, y, level) toward 1 or 7, a door in the side wall of the cell's own
// level on flat ground, else of the level above; into (nx, ny, nl) from 3
// or 5, a door in that cell's side wall (asked only of a cell with one).
// 1 through a door, 0 no door, -1 a door locked against the soldier.
inline int16_t SB_DoorOut(int16_t c, int16_t x, int16_t y, int16_t level, int16_t dir, int16_t soldier) {
    int16_t r = -1;
    if (c == 0 && IsCellSideWall(x, y, level))
        r = level;
    else if (c > 0 && level < 6 && IsCellSideWall(x, y, int16_t(level + 1)))
        r = int16_t(level + 1);
    if (r < 0 || GetCellSlotClass(x, y, r, dir == 1 ? 2 : 1) != kClassDoor) return 0;
    return SB_LockedAgainst(x, y, r, soldier) ? -1 : 1;
}
inline int16_t SB_DoorIn(int16_t nx, int16_t ny, int16_t nl, int16_t dir, int16_t soldier) {
    if (GetCellSlotClass(nx, ny, nl, dir == 3 ? 1 : 2) != kClassDoor) return 0;
    return SB_LockedAgainst(nx, ny, nl, soldier) ? -1 : 1;
}

// The rest of SB_CanStepFrom, for a caller that has made SB_StepNotMarked
// itself with a direction in 0..7 and a level on the map (0..6); `cells` answers
// for the cells stepped into (off a ledge, the step lands only on an
// unmarked cell). On success outClass, when given, receives the ground class
// of the cell stepped into, which a search expands next.
template <class Cells = SB_MapCells>
[[gnu::always_inline]] inline int16_t SB_CanStepUnmarked(int16_t c, int16_t x, int16_t y, int16_t level, int16_t dir,
                                                         int16_t height, int16_t* outX, int16_t* outY, int16_t* outL,
                                                         int16_t soldier, int16_t* outClass = nullptr,
                                                         const Cells& cells = {}) {
    if (height < 0 || height > 4) return 0;
    const int32_t dx = kDirDX[dir], dy = kDirDY[dir];
    const uint32_t m = (1u << height) - 1;
    const int32_t nx = x + dx, ny = y + dy;
    const int16_t p = StepProfile(c, dir);
    // The level stepped onto, one up on a rising edge. Every test of the step
    // only refuses it, so the cheap ones come first: past this one the cell
    // entered is inside the playable area on a level below the top.
    int32_t nl = p == 2 ? level + 1 : level;
    if (!cells.InPlayable(nx, ny) || nl >= 6) return 0;
    const int16_t c2 = cells.EnterClass(nx, ny, nl);
    if (c2 == kStepRefused) return 0;

    bool doorway = false;
    if (dir == 1 || dir == 7) {
        const int16_t door = SB_DoorOut(c, x, y, level, dir, soldier);
        if (door < 0) return 0;
        doorway = door > 0;
    }
    // The body's mask on the edge is needed below even past a doorway. The
    // level is on the map and the profile at most 2, so no shift leaves the
    // 32-bit column.
    uint32_t w = m << (p + 3 * level + 1);
    if (!doorway && (w & cells.Column(3 * x + 1 + dx, 3 * y + 1 + dy))) return 0;
    doorway = false;
    if (p == 2) w <<= 1;

    const int16_t back = int16_t((dir + 4) & 7);
    if (p == 1 && StepProfile(c2, back) != 1) return 0;

    if ((dir == 3 || dir == 5) && IsCellSideWall(nx, ny, nl)) {
        const int16_t door = SB_DoorIn(nx, ny, nl, dir, soldier);
        if (door < 0) return 0;
        doorway = door > 0;
    }
    if (!doorway && (w & cells.Column(3 * nx + 1 - dx, 3 * ny + 1 - dy))) return 0;

    int16_t landed = c2;
    if (c2 == -1) {
        // Off a ledge: only onto a slope one level down that meets the step.
        nl = nl - 1;
        if (nl < 0 || cells.Marked(nx, ny, nl) || cells.NotEnterable(nx, ny, nl)) return 0;
        landed = cells.BaseClass(nx, ny, nl);
        if (landed <= 0 || StepProfile(landed, back) < 0) return 0;
    }
    const int32_t b = 3 * nl + 1 + (c2 > 0 ? 1 : 0);
    if ((m << b) & cells.Column(3 * nx + 1, 3 * ny + 1)) return 0;
    if (outX) *outX = int16_t(nx);
    if (outY) *outY = int16_t(ny);
    if (outL) *outL = int16_t(nl);
    if (outClass) *outClass = landed;
    return 1;
}


// The same test for a caller that already holds the ground class of
// (x, y, level) (GetCellBaseClass), as a search that tries every direction.
inline int16_t SB_CanStepFrom(int16_t c, int16_t x, int16_t y, int16_t level, int16_t dir, int16_t height, int16_t* outX,
                       int16_t* outY, int16_t* outL, int16_t soldier) {
    if (dir < 0 || dir > 7 || height < 0 || height > 4 || level < 0 || level >= kMapLevels) return 0;
    if (!SB_StepNotMarked(c, x, y, level, dir)) return 0;
    return SB_CanStepUnmarked(c, x, y, level, dir, height, outX, outY, outL, soldier);
}
