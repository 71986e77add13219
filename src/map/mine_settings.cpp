/*
 * Holds the two mine percentages that apply to the whole map and gives thin access to the mine
 * bits of single cells, a tile's icon flag and a spare cursor flag. The percentages start at 100
 * and are written through one clamping helper, so they stay within 0..100. The test filter lives
 * in a single buffer owned here, which a reload or the test reset gives back first.
 */
#include "map/mine_settings.h"

#include <string>

#include "core/dataroot.h"
#include "core/log.h"
#include "map/cells.h"
#include "map/filters.h"
#include "map/tiles.h"
#include "map/view.h"
#include "sprite/effect_tables.h"
#include "platform/platform.h"

namespace {
int16_t g_ArmingChance = 100;
int16_t g_DetonationChance = 100;
uint8_t* g_TestFilter = nullptr;
constexpr int32_t kTestFilterBytes = 655360;

// Shared by both setters. The -1 means that the value was changed, not that nothing was stored:
// 130 stores 100 and returns -1.
int16_t StoreChance(int16_t* slot, int16_t n) {
    if (n < 0) {
        *slot = 0;
        return -1;
    }
    if (n > 100) {
        *slot = 100;
        return -1;
    }
    *slot = n;
    return 1;
}
}  // namespace

int16_t GetMineArmingChance() { return g_ArmingChance; }
int16_t GetMineDetonationChance() { return g_DetonationChance; }
int16_t SetMineArmingChance(int16_t n) { return StoreChance(&g_ArmingChance, n); }
int16_t SetMineDetonationChance(int16_t n) { return StoreChance(&g_DetonationChance, n); }

int16_t IsCellMine(int16_t x, int16_t y, int16_t l) { return CellBit(x, y, l, CELL_MINE); }
int16_t IsCellMineFound(int16_t x, int16_t y, int16_t l) { return CellBit(x, y, l, CELL_MINE_FOUND); }
int16_t SetCellMineFound(int16_t x, int16_t y, int16_t l, int16_t value) {
    return SetCellBit(x, y, l, CELL_MINE_FOUND, value);
}
int16_t MarkCellMine(int16_t x, int16_t y, int16_t l) {
    SetCellBit(x, y, l, CELL_MINE, 1);
    return 1;
}
// Leaves CELL_MINE_FOUND as it was, unlike the mission-start roll, which clears both bits. The
// answer is 1 whatever SetCellBit reports.
int16_t UnmarkCellMine(int16_t x, int16_t y, int16_t l) {
    SetCellBit(x, y, l, CELL_MINE, 0);
    return 1;
}

int16_t IsTileIcon(int16_t set, int16_t index) {
    // The range test must come before the table lookup, which has no check of its own.
    if (set < 0 || set >= kTileSets || index < 0 || index >= kTilesPerSet) return 0;
    return (DefinitionAttribute(g_TileDefinitions[set][index]).flags & TA_ICON) ? 1 : 0;
}

void SetSpareViewFlag() { g_ViewState.cursor.spareFlag = 1; }
void ClearSpareViewFlag() { g_ViewState.cursor.spareFlag = 0; }
void InvertSpareViewFlag() { g_ViewState.cursor.spareFlag = g_ViewState.cursor.spareFlag ? 0 : 1; }

void LoadTestFilter() {
    FreeFilterBuffer();
    g_TestFilter = static_cast<uint8_t*>(CORE_ALLOC_PTR(GMEM_FIXED, kTestFilterBytes));
    if (!g_TestFilter) return;
    const DataFile data("Test.flt", 14);
    FilterHeader header{};
    int32_t size = kTestFilterBytes;
    // A filter that is not there or does not read leaves the blend table as it was.
    if (data.found() && GetFilterLevel(data.path().c_str(), -1, "TESTING", &header, g_TestFilter, &size, 5))
        SetBlendTable(g_TestFilter);
}

void FreeFilterBuffer() {
    if (!g_TestFilter) return;
    CORE_FREE_PTR(g_TestFilter);
    // The null makes a second call do nothing, so the reset may run repeatedly.
    g_TestFilter = nullptr;
}

void ResetMineSettingsForTests() {
    g_ArmingChance = 100;
    g_DetonationChance = 100;
    FreeFilterBuffer();
}
KEZ_REGISTER_TEST_RESET(g_mineSettingsResetRegistered, Map, &ResetMineSettingsForTests);
