// Tests of the map engine start from an empty model (every cell zero, every
// placement, vehicle and token free, cleared definitions), fresh soldier and
// item records, a seeded chance draw, and the rules' answers to the map
// engine with the occupants the test gives.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "fixture.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/upward.h"
#include "map/queries.h"
#include "map/tiles.h"
#include "map/tokens.h"
#include "map/vehicles.h"
#include "random_script.h"
#include "records/items.h"
#include "records/soldier.h"

namespace maptest {

// What the occupant recorder answers per cell (x, y, level).
std::map<std::tuple<int, int, int>, uint32_t>& OccupantMasks();

// The rules' entries of the map's table, the occupants from OccupantMasks.
void InstallRecorders();

// A tile: definition (set, index) pointing at attribute a.
inline uint16_t Tile(int set, int index) { return uint16_t(kSlotPresent | (index << kSlotIndexShift) | set); }
inline void Define(int set, int index, int attribute, uint8_t type = 0, uint8_t flags = 0) {
    TileDefinition& d = g_TileDefinitions[set][index];
    d.attribute = int16_t(attribute);
    d.type = type;
    d.flags = flags;
}
inline TileAttribute& Attr(int a) { return g_TileAttributes[a]; }
inline void Put(int x, int y, int l, int slot, uint16_t tile) { g_MapCells[l][y][x].slot[slot] = tile; }

class MapTest : public testsupport::FreshTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace maptest
