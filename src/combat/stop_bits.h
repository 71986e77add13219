// The two sub-cell grids: every map cell split into 3 x 3 x 3 sub-cells, each
// stopping or free. The blocking grid holds what stops movement, bullets and
// throws (the tiles' STOPMOVE masks and soldiers' bodies), the visibility
// grid what stops sight (the STOPSIGHT masks). Both live for the whole run
// in static storage; the pointers name them between creation and shutdown.
//
// Every accessor answers "no stop" outside the grid and ignores writes there,
// so traces running off the map, throws arcing above the top level and eyes
// on the top level never read or write outside it.
#pragma once
#include <cstdint>

constexpr int kSubX = 390;
constexpr int kSubY = 300;
constexpr int kSubZ = 21;
constexpr uint32_t kSubCellBlockMask = (1u << 27) - 1;
// Map cells the grid covers: three columns of sub-cells each way to a cell.
constexpr int kGridCellsX = kSubX / 3;
constexpr int kGridCellsY = kSubY / 3;
// The sub-levels a body on a level can meet: from just above its floor up
// to the top of the tallest body on the highest edge it can step over.
inline constexpr uint32_t BodyRoomMask(int level) { return 63u << (3 * level + 1); }

// A sub-cell point.
struct SubPoint {
    int16_t x = 0, y = 0, z = 0;
    bool operator==(const SubPoint&) const = default;
};

class StopBits {
public:
    // constexpr: the two static grids are ready before start-up code runs,
    // with nothing to clear.
    constexpr explicit StopBits(int16_t selector = 0) : selector_(selector) {}

    // Bit z of column (x, y); 0 outside 0..389 x 0..299 x 0..20.
    int16_t TestStopBit(int16_t sx, int16_t sy, int16_t sz) const {
        if (!Inside(sx, sy, sz)) return 0;
        return int16_t((columns_[sx * kSubY + sy] >> sz) & 1u);
    }
    void SetStopBit(int16_t sx, int16_t sy, int16_t sz) {
        if (!Inside(sx, sy, sz)) return;
        columns_[sx * kSubY + sy] |= 1u << sz;
        RefreshBusy(sx / 3, sy / 3);
    }
    void ClearStopBit(int16_t sx, int16_t sy, int16_t sz) {
        if (!Inside(sx, sy, sz)) return;
        columns_[sx * kSubY + sy] &= ~(1u << sz);
        RefreshBusy(sx / 3, sy / 3);
    }
    // The whole column (0 outside the grid): the step and height tests test
    // several sub-levels at once.
    uint32_t Column(int32_t sx, int32_t sy) const {
        if (uint32_t(sx) >= uint32_t(kSubX) || uint32_t(sy) >= uint32_t(kSubY)) return 0;
        return columns_[sx * kSubY + sy];
    }
    // Where a column inside the grid is kept: the column at (sx + a, sy + b)
    // is a x kSubY + b further on, for a caller that reads a cell's
    // neighbourhood.
    const uint32_t* ColumnData(int32_t sx, int32_t sy) const { return &columns_[sx * kSubY + sy]; }
    // A summary of the columns for a search that steps from cell to cell:
    // one byte a map cell, row by row (element y x kGridCellsX + x), bit l
    // set when any of the cell's nine columns stops something in the room
    // of a body on level l (BodyRoomMask). Where both cells of a step have
    // the bit clear, no column of theirs refuses it. Every write to the
    // columns keeps it in step. Only the blocking grid keeps one: nothing
    // steps through the visibility grid, whose summary stays clear.
    const uint8_t* BusyCells() const { return busy_; }

    // The nine columns of map cell (x, y), all their sub-levels, and its
    // summary byte: what a refresh of the cell writes, copied out and put
    // back whole. A cell outside the grid has none (all zero; nothing put).
    struct CellColumns {
        uint32_t columns[9] = {};
        uint8_t busy = 0;
        bool operator==(const CellColumns&) const = default;
    };
    CellColumns GetCellColumns(int16_t x, int16_t y) const;
    void PutCellColumns(int16_t x, int16_t y, const CellColumns& c);

    uint32_t GetStopBlock(int16_t x, int16_t y, int16_t level) const;
    void SetStopBlock(int16_t x, int16_t y, int16_t level, uint32_t block);
    // `bit` must have exactly one of the 27 block bits set; anything else gives 0.
    int16_t TestBlockBit(int16_t x, int16_t y, int16_t level, uint32_t bit) const;
    void Rebuild();
    void RefreshCell(int16_t x, int16_t y, int16_t level);
    // RefreshCell of the cell and then of the cell above it (level below 6),
    // in one pass over the nine columns they share.
    void RefreshCellAndAbove(int16_t x, int16_t y, int16_t level);
    void SetDebugRequest(int32_t value) { debugRequest_ = value; }
    int32_t GetDebugRequest() const { return debugRequest_; }
    int16_t Selector() const { return selector_; }
    void Clear();

    static bool Inside(int32_t sx, int32_t sy, int32_t sz) {
        return uint32_t(sx) < uint32_t(kSubX) && uint32_t(sy) < uint32_t(kSubY) && uint32_t(sz) < uint32_t(kSubZ);
    }

private:
    // The summary of cell (cx, cy) inside the grid, from its columns.
    void RefreshBusy(int32_t cx, int32_t cy);
    void RefreshAllBusy();
    // SetStopBlock's columns alone: true when the cell is inside the grid.
    bool WriteBlock(int16_t x, int16_t y, int16_t level, uint32_t block);

    uint32_t columns_[kSubX * kSubY] = {};
    uint8_t busy_[kGridCellsX * kGridCellsY] = {};
    int16_t selector_ = 0;
    int32_t debugRequest_ = 0;
};

// The visibility grid: a grid of mask selector 1 (its sight methods are the
// free functions of sight_lines.h).
class Vis : public StopBits {
public:
    constexpr Vis() : StopBits(1) {}
};

extern StopBits* BlockingGrid;
extern Vis* VisibilityGrid;

// Bounds of traced points shared by both grids: inside when
// xMin <= x < xLimit and yMin <= y < yLimit.
struct TraceBoundsRecord {
    int16_t xMin = 0, xLimit = kSubX, yMin = 0, yLimit = kSubY;
};
extern TraceBoundsRecord TraceBounds;

void SetStopGridBounds(int16_t x0, int16_t x1, int16_t y0, int16_t y1);

// Flat wrappers on the blocking grid. Without a grid they answer "no stop"
// and change nothing.
void SB_RebuildGrid();
void SB_RefreshCell(int16_t x, int16_t y, int16_t level);
void SB_RefreshCellAndAbove(int16_t x, int16_t y, int16_t level);
void SB_SetStopBit(int16_t sx, int16_t sy, int16_t sz, int16_t on);
uint32_t SB_GetStopBlock(int16_t x, int16_t y, int16_t level);
void SB_SetDebugRequest(int32_t value);
int32_t SB_GetDebugRequest();
// And on the visibility grid.
void VisRebuildGrid();
void VisRefreshCell(int16_t x, int16_t y, int16_t level);
int16_t VisTestStopBit(int16_t sx, int16_t sy, int16_t sz);
uint32_t VisGetStopBlock(int16_t x, int16_t y, int16_t level);
void VisSetDebugRequest(int32_t value);
int32_t VisGetDebugRequest();

// Tests: both grids created and cleared, bounds back to the whole grid.
void ResetStopBitsForTests();
