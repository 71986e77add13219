// Editing against a baseline in the same run, the memcpy of one row of
// cells (130 cells): placing a three-cell macro ring with its undo and
// redo, and one tile destruction of a stack of three layers (aim: each
// under a tenth of a 60 Hz frame).
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench_support.h"
#include "core/chance.h"
#include "map/cells.h"
#include "map/edit.h"
#include "map/engine_reset.h"
#include "map/upward.h"
#include "map/tiles.h"
#include "map/undo.h"
#include "map/view.h"

namespace {

// Grids to reload, as the game keeps them; the reload itself costs nothing.
class ReloadedGrids final : public HeadlessMapCombat {
public:
    bool KeepsGrids() override { return true; }
};
ReloadedGrids g_reloadedGrids;

void Setup() {
    ResetMapModelForTests();
    CrtSrand(1);
    ResetEngine();
    // The game's grids are reloaded for every changed cell.
    g_MapCombatSeat.Use(&g_reloadedGrids);
    TileDefinition* set = g_TileDefinitions[2];
    set[10].macroNext = 11, set[10].macroOffset = PackCellIndex(1, 0, 0);
    set[11].macroNext = 12, set[11].macroOffset = PackCellIndex(0, 1, 0);
    set[12].macroNext = 10, set[12].macroOffset = PackCellIndex(-1, -1, 0);
    // Destruction: 1 -> 2 -> 3, each of resistance 1.
    g_TileAttributes[5].values = uint16_t(1 << TA_DR_SHIFT);
    for (int i = 1; i <= 3; ++i) {
        set[i].attribute = 5;
        set[i].damageLink1 = int16_t(i < 3 ? i + 1 : -1);
    }
    g_TileAttributes[6].flags = TA_GOAWAY;
    set[3].attribute = 6;
}

MapCell g_row[kMapWidth];

void CopyRow() { std::memcpy(g_row, g_MapCells[0][50], sizeof g_row); }

void BM_MacroPlaceUndoRedo(benchmark::State& state) {
    Setup();
    g_EditTool = 3;
    g_ViewState.cursor.brushSet = 2;
    g_ViewState.cursor.brushIndex = 10;
    g_ViewState.cursor.brushSetFlag = 1;
    bench::RunWithBaseline(
        state, sizeof g_row,
        [] {
            DropAnObject(60, 50, 0);
            EndUndoStep();
            Undo();
            Redo();
            Undo();   // leaves the slots empty for the next round
        },
        CopyRow);
}
BENCHMARK(BM_MacroPlaceUndoRedo);

void BM_DestroyTileStack(benchmark::State& state) {
    Setup();
    bench::RunWithBaseline(
        state, sizeof g_row,
        [] {
            g_MapCells[0][50][60].slot[3] = uint16_t(kSlotPresent | (1 << kSlotIndexShift) | 2);
            DestroyTileStack(60, 50, 0, 3, 6);
        },
        CopyRow);
}
BENCHMARK(BM_DestroyTileStack);

}  // namespace
