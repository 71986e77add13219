// A full map for the file benchmarks: ground on level 0, objects scattered
// on every level, the rest of the model and the game tables as a reset
// leaves them (a state the loaders accept).
#pragma once
#include <cstdint>

#include "map/cells.h"
#include "map/tiles.h"
#include "records/game_tables.h"

void ResetMapModelForTests();

namespace bench {

inline void FillMap() {
    ResetMapModelForTests();
    ResetGameTablesForTests();
    SetMapName("Bench");
    for (int l = 0; l < kMapLevels; ++l)
        for (int y = 0; y < kMapHeight; ++y)
            for (int x = 0; x < kMapWidth; ++x) {
                MapCell& c = g_MapCells[l][y][x];
                c.layer = 0xFF;
                c.flags = kCellFlagsReset;
                if (l == 0) c.slot[0] = uint16_t(kSlotPresent | (((x * 7 + y) % 10 + 1) << kSlotIndexShift));
                if ((x * 31 + y * 17 + l) % 23 == 0) c.slot[3] = uint16_t(kSlotPresent | (5 << kSlotIndexShift) | 3);
            }
}

}  // namespace bench
