// An assignment file with macro rings from any bytes, then its tiles placed
// with DropAnObject near the middle and the edges of the map, removed,
// undone, redone and destroyed: every walk ends inside the cell array, and
// a refused placement leaves the map as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/chance.h"
#include "fuzz_support.h"
#include "map/cells.h"
#include "map/edit.h"
#include "map/engine_reset.h"
#include "map/upward.h"
#include "map/tiles.h"
#include "map/undo.h"
#include "map/view.h"
#include "platform/platform.h"

namespace {
std::vector<MapCell> g_fresh;
// The file fills set 5 alone: that set goes back to its cleared state
// before each input, the others were cleared once (clearing all 128 sets an
// input cost more than the placements).
constexpr int kSet = 5;
TileDefinition g_clearedSet[kTilesPerSet];

// Grids to reload, so the rings are walked as the game walks them.
class WalkedGrids final : public HeadlessMapCombat {
public:
    bool KeepsGrids() override { return true; }
};
WalkedGrids g_walkedGrids;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::EnterWorkFolder("macro");
    CrtSrand(1);
    ResetEngine();
    g_MapCombatSeat.Use(&g_walkedGrids);
    ClearTileDefinitions();
    std::memcpy(g_clearedSet, g_TileDefinitions[kSet], sizeof g_clearedSet);
    g_fresh.resize(kMapCellCount);
    std::memcpy(g_fresh.data(), &g_MapCells[0][0][0], sizeof(MapCell) * g_fresh.size());
    fuzzsupport::QuietOutput();
    return 0;
}

namespace {

void Run(const uint8_t* data, size_t size) {
    static fuzzsupport::PatchedFile file("set.asn");
    file.Write(data, size);
    std::memcpy(g_TileDefinitions[kSet], g_clearedSet, sizeof g_clearedSet);
    ReadInDefAssignments("set.asn", g_TileDefinitions[kSet]);
    std::memcpy(&g_MapCells[0][0][0], g_fresh.data(), sizeof(MapCell) * g_fresh.size());
    ClearUndoRing();
    static const int16_t kPlaces[][3] = {{65, 50, 0}, {0, 0, 0}, {129, 99, 6}, {1, 98, 3}, {128, 1, 1}};
    // The tiles the file names first (its first byte picks where to start).
    const int16_t first = size ? data[0] : 0;
    // The map as it stood before the placement: the fresh map until a
    // placement is taken, then a copy made only when another placement
    // follows one that was taken (a megabyte copy for every placement cost
    // more than the placements).
    static std::vector<MapCell> copy(kMapCellCount);
    const MapCell* before = g_fresh.data();
    for (int16_t k = 0; k < 8; ++k) {
        const int16_t index = int16_t((first + k * 37) & 0xFF);
        const int16_t* p = kPlaces[k % 5];
        g_EditTool = int16_t(k & 3);
        g_ViewState.cursor.brushSet = kSet;
        g_ViewState.cursor.brushIndex = index;
        g_ViewState.cursor.brushSetFlag = 1;
        if (!before) {
            std::memcpy(copy.data(), &g_MapCells[0][0][0], sizeof(MapCell) * copy.size());
            before = copy.data();
        }
        const int16_t undoBefore = UndoEntryCount();
        if (DropAnObject(p[0], p[1], p[2]) < 0) {
            if (std::memcmp(before, &g_MapCells[0][0][0], sizeof(MapCell) * copy.size()) != 0) std::abort();
            if (UndoEntryCount() != undoBefore) std::abort();
        } else {
            before = nullptr;
        }
        int16_t x = p[0], y = p[1], l = p[2], linkedIndex, linkedSet;
        GetMacroLinkedTile(&x, &y, &l, g_EditTool, &linkedIndex, &linkedSet);
        if (!CellAt(x, y, l)) std::abort();
    }
    EndUndoStep();
    Undo();
    Redo();
    for (int16_t k = 0; k < 5; ++k) DestroyTileStack(kPlaces[k][0], kPlaces[k][1], kPlaces[k][2], int16_t(k & 3), 6);
    RemoveObjectAt(65, 50, 0, 3);
    SaveMacroToStack(65, 50, 0, 0, 1);
    fuzzsupport::EndInput();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Run(data, size);
    if (fuzzsupport::RunTwice()) {
        static std::vector<MapCell> first(kMapCellCount);
        static TileDefinition firstSet[kTilesPerSet];
        std::memcpy(first.data(), &g_MapCells[0][0][0], sizeof(MapCell) * first.size());
        std::memcpy(firstSet, g_TileDefinitions[kSet], sizeof firstSet);
        const int16_t undo = UndoEntryCount();
        Run(data, size);
        if (std::memcmp(first.data(), &g_MapCells[0][0][0], sizeof(MapCell) * first.size()) != 0 ||
            std::memcmp(firstSet, g_TileDefinitions[kSet], sizeof firstSet) != 0 || UndoEntryCount() != undo)
            std::abort();
    }
    return 0;
}
