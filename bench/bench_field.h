// The open field the map, path, blast and computer-opponent benchmarks play
// on: an emptied map and soldier table, one level covered with plain ground,
// and the blocking grid rebuilt from it.
#pragma once
#include <cstdint>

#include "combat/stop_bits.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/upward.h"
#include "map/tiles.h"
#include "records/soldier.h"

namespace bench {

// No cells, no blocking bits, no soldiers and nobody placed.
inline void ClearMapAndSoldiers() {
    ResetMapModelForTests();
    ResetStopBitsForTests();
    ResetSoldierRecordsForTests();
    ClearCharacterPlacements();
}

// Tile 1 made ground that fully protects and is fully seen through, with
// extraFlags added to its attribute, and laid on every cell of the level.
inline void LayGround(int level, uint16_t extraFlags = 0) {
    const uint32_t bottom = 0x1EF;
    g_TileAttributes[1] = TileAttribute{
        0, uint16_t(1 | (15 << TA_PROTECTION_SHIFT) | (15 << TA_VISIBILITY_SHIFT) | extraFlags), bottom, bottom};
    g_TileDefinitions[0][1].attribute = 1;
    g_TileDefinitions[0][1].type = 33;
    for (int y = 0; y < kMapHeight; ++y)
        for (int x = 0; x < kMapWidth; ++x)
            g_MapCells[level][y][x].slot[0] = uint16_t(kSlotPresent | (1 << kSlotIndexShift));
}

// The blocking grid rebuilt from the cells alone: the occupant query gives
// its neutral answer (nobody there), whatever a benchmark before installed.
inline void RebuildBlocking() {
    g_MapRulesSeat.Reset();
    SB_RebuildGrid();
}

}  // namespace bench
