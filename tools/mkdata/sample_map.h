// A test map, built in memory through the map model's accessors over the
// sample sets of "Sets/Msn01.set" (tile sets 0 ground, 1 left walls, 2 right
// walls, 3 objects; then cgendam, can, token, people and turret). Tests,
// benchmarks and screen shots draw it and play on it; the caller loads the
// sets first (ReadInMissionFlcs("Msn01")). The sample data root's maps are
// made otherwise, as the builder makes them (missions.cpp): this one also
// holds what only a mission in play leaves on a map.
//
// Playable bounds 45..84 x 35..64 around the start cursor (65, 50): grass,
// a road and a pond, a slope, a two-storey house with an upper floor, a
// blacked-out shed, crates and trees, a wire fence, a tank, two placed soldiers and a cell
// marked as occupied without one, and the markers the game draws (exit,
// found mine, a body, fire, a reinforcement point). Every wall and object
// keeps inside its cell's column, so partial redraws stay seamless.
#pragma once
#include <cstdint>
#include <cstring>

#include "map/cells.h"
#include "map/characters.h"
#include "map/tiles.h"
#include "map/tokens.h"
#include "map/vehicles.h"
#include "records/packed_cell.h"

namespace mkdata {

namespace samplemap {
constexpr int16_t kGround = 0, kLeftWall = 1, kRightWall = 2, kObjects = 3;
// Images of the ground set.
constexpr int16_t kRoad = 11, kWater = 12, kSlopeFirst = 13, kPlanks = 21;
// Images of the wall sets and the objects.
constexpr int16_t kWall = 0, kClosedDoor = 1, kOpenDoor = 2, kWindow = 3, kEdgeWire = 6, kEdgeWireCut = 7;
constexpr int16_t kCrate = 0, kTree = 1;

inline uint16_t Tile(int16_t set, int16_t index) {
    return uint16_t(kSlotPresent | (uint16_t(index) << kSlotIndexShift) | uint16_t(set));
}
inline void Put(int x, int y, int l, int slot, uint16_t tile) { g_MapCells[l][y][x].slot[slot] = tile; }

// Walls around the rectangle x0..x1, y0..y1 on a level: the left walls on
// the x-min edges (x0 and x1 + 1), the right walls on the y-min edges.
inline void Walls(int x0, int y0, int x1, int y1, int l, int16_t door) {
    for (int y = y0; y <= y1; ++y) {
        Put(x0, y, l, 1, Tile(kLeftWall, y == y0 + 1 ? door : y == y1 ? kWindow : kWall));
        Put(x1 + 1, y, l, 1, Tile(kLeftWall, y == y0 + 1 ? kWindow : kWall));
    }
    for (int x = x0; x <= x1; ++x) {
        Put(x, y0, l, 2, Tile(kRightWall, x == x1 ? kWindow : kWall));
        Put(x, y1 + 1, l, 2, Tile(kRightWall, x == x0 + 1 ? door : kWall));
    }
}
}  // namespace samplemap

// The map's ground, walls and objects alone: what a picture of the area
// from above shows. Writes only the cells and the playable bounds.
inline void BuildSampleGround() {
    using namespace samplemap;
    std::memset(g_MapCells, 0, sizeof(g_MapCells));
    g_MapBounds = MapBounds{45, 85, 35, 65};
    for (int l = 0; l < kMapLevels; ++l)
        for (int y = 0; y < kMapHeight; ++y)
            for (int x = 0; x < kMapWidth; ++x) {
                MapCell& c = g_MapCells[l][y][x];
                c.flags = kCellFlagsReset;
                c.layer = 0xFF;
                if (l == 0) c.slot[0] = Tile(kGround, int16_t(1 + (x * 7 + y * 13 + (x * y) % 5) % 10));
            }
    // A road along y = 50 and a pond.
    for (int x = 45; x < 85; ++x) Put(x, 50, 0, 0, Tile(kGround, kRoad));
    for (int y = 56; y < 61; ++y)
        for (int x = 48; x < 53; ++x) Put(x, y, 0, 0, Tile(kGround, kWater));
    // A slope rising east, and its neighbours.
    for (int i = 0; i < 8; ++i) Put(54 + i, 61, 0, 0, Tile(kGround, int16_t(kSlopeFirst + i)));
    // A two-storey house at 58..62 x 42..46: walls on both levels, an upper
    // floor over the inside, a closed door below and an open one above.
    Walls(58, 42, 62, 46, 0, kClosedDoor);
    Walls(58, 42, 62, 46, 1, kOpenDoor);
    for (int y = 42; y <= 46; ++y)
        for (int x = 58; x <= 62; ++x) Put(x, y, 1, 0, Tile(kGround, kPlanks));
    Put(60, 44, 1, 3, Tile(kObjects, kCrate));
    // A blacked-out shed at 70..72 x 53..55: its inside starts hidden.
    Walls(70, 53, 72, 55, 0, kClosedDoor);
    for (int y = 53; y <= 55; ++y)
        for (int x = 70; x <= 72; ++x) g_MapCells[0][y][x].layer = 0;
    // Crates and trees.
    const int things[][3] = {{52, 44, kCrate}, {53, 44, kCrate}, {66, 40, kTree}, {68, 41, kTree}, {48, 38, kTree},
                             {76, 58, kTree}, {56, 53, kCrate}};
    for (const auto& t : things) Put(t[0], t[1], 0, 3, Tile(kObjects, int16_t(t[2])));
    // A wire fence along the y-min edges of (80, 47) and (81, 47), in their
    // right-wall slots: a soldier on either side, facing it, can cut it.
    for (int x = 80; x <= 81; ++x) Put(x, 47, 0, 2, Tile(kRightWall, kEdgeWire));
}

inline void BuildSampleMap() {
    using namespace samplemap;
    BuildSampleGround();
    // Markers: the mission exit, a found mine, a body, fire, a reinforcement point.
    g_MapCells[0][36][80].flags |= CELL_MSN_EXIT;
    g_MapCells[0][52][62].flags |= CELL_MINE_FOUND;
    MapCell& body = g_MapCells[0][48][67];
    body.flags = (body.flags & ~CELL_CODE) | CELL_CANISTER | (uint32_t(1 * 16 + 2) << CELL_CODE_SHIFT);
    g_MapCells[0][57][74].flags |= uint32_t(2) << CELL_BURN_SMOKE_SHIFT;
    g_MapCells[0][39][55].flags |= CELL_REINFORCE;
    ClearReinforcementPoints();
    g_ReinforcementPoints[0].cell = PackCellIndex(55, 39, 0);
    g_ReinforcementPoints[0].side = 8;
    // A tank of kind 0 facing 0 around (76, 44): footprint images 41..49.
    ClearVehicles();
    Vehicle& v = g_Vehicles[0];
    v.inUse = 0;
    v.facing = 0;
    for (int i = 0; i < 9; ++i) {
        const int16_t x = int16_t(75 + i % 3), y = int16_t(43 + i / 3);
        v.cells[i].cell = PackCellIndex(x, y, 0);
        v.cells[i].sprite = int16_t(41 + i);
        g_MapCells[0][y][x].flags |= CELL_VEHICLE;
    }
    // Two soldiers, one of each side, and an occupied cell with nobody placed.
    ClearCharacterPlacements();
    const int soldiers[][3] = {{64, 52, 3}, {57, 48, 8 * 9 + 6}};
    for (int n = 0; n < 2; ++n) {
        PlaceCharacterAtCell(int16_t(n), int16_t(soldiers[n][0]), int16_t(soldiers[n][1]), 0);
        SetCharacterClassCode(int16_t(n), int16_t(soldiers[n][2]));
        g_MapCells[0][soldiers[n][1]][soldiers[n][0]].flags |= CELL_OCCUPIED;
    }
    g_MapCells[0][47][68].flags |= CELL_OCCUPIED;
    RecomputeOcclusion();
}

}  // namespace mkdata
