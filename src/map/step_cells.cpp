// The step answers and the tiles' stop masks kept beside the map (cells.h):
// built from the cells and the tile tables, one cell at a time as a cell
// changes, all at once after a wider change.
#include <algorithm>

#include "map/cells.h"
#include "map/queries.h"
#include "map/tiles.h"

namespace {

uint16_t g_StepCells[kMapCellCount];
uint32_t g_CellTileMoveMasks[kMapCellCount];
// Nothing is built before the first search asks.
bool g_StepCellsStale = true;

uint16_t StepAnswer(const MapCell& c) {
    uint16_t answer = 0;
    if (c.flags & CELL_SIDE_WALL) answer |= kStepSideWall;
    const uint32_t smoke = (c.flags & CELL_BURN_SMOKE) >> CELL_BURN_SMOKE_SHIFT;
    if (smoke - 1 < 4) answer |= kStepBurning;
    // A cell holding a search's mark is refused as one that bars entry.
    if (c.flags & CELL_PATH_VISITED) return answer;
    for (uint16_t s : c.slot)
        if (SlotPresent(s) && (SlotAttribute(s).flags & TA_NOTENTERABLE)) return answer;
    if (!SlotPresent(c.slot[0])) return uint16_t(answer | 1);
    // Every class above 12 has no step profile: one code stands for them all.
    const TileAttribute& ground = SlotAttribute(c.slot[0]);
    const int32_t cls = std::min<int32_t>(AttributeBaseClass(ground), 13);
    return uint16_t(answer | (cls + 2) | (AttributeValue(ground, TA_MOVECOST_SHIFT) << kStepCostShift));
}

// Both tables from every cell, after a change too wide to follow cell by cell.
void BuildIfStale() {
    if (g_StepCellsStale) [[unlikely]] {
        const MapCell* c = &g_MapCells[0][0][0];
        for (int32_t i = 0; i < kMapCellCount; ++i) {
            g_StepCells[i] = StepAnswer(c[i]);
            g_CellTileMoveMasks[i] = TileStopMask(c[i], kStopMove);
        }
        g_StepCellsStale = false;
    }
}

}  // namespace

void StepCellChanged(const MapCell* c) {
    const MapCell* first = &g_MapCells[0][0][0];
    if (c < first || c >= first + kMapCellCount) return;
    g_StepCells[c - first] = StepAnswer(*c);
    g_CellTileMoveMasks[c - first] = TileStopMask(*c, kStopMove);
}

void StepCellsChanged() { g_StepCellsStale = true; }

const uint16_t* StepCells() {
    BuildIfStale();
    return g_StepCells;
}

const uint32_t* CellTileMoveMasks() {
    BuildIfStale();
    return g_CellTileMoveMasks;
}
