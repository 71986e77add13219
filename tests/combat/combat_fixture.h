// Small maps built by code for the combat tests: a tile kit in tile set 1
// (tile i uses attribute i), cells filled through the map's accessors, the
// grids rebuilt from them, soldiers placed directly.
#pragma once
#include <cstdint>

#include "combat/hit_table.h"
#include "combat/sight.h"
#include "combat/sight_lines.h"
#include "combat/stop_bits.h"
#include "fixture.h"

namespace combattest {

// Sub-cell masks.
constexpr uint32_t kBottom8 = 0x1EFu;                              // bottom layer without its centre
constexpr uint32_t kLeftFace = 0x49u | (0x49u << 9) | (0x49u << 18);  // the NW edge, all layers
constexpr uint32_t kRightFace = 0x7u | (0x7u << 9) | (0x7u << 18);    // the NE edge, all layers
constexpr uint32_t kCentreColumn = (1u << 4) | (1u << 13) | (1u << 22);

enum Tile : int16_t {
    kFlat = 1,
    kSlopeN = 2,       // 2..9: slopes N..NW (classes 1..8)
    kWallLeft = 14,
    kWallRight = 15,
    kDoorLeft = 16,    // closed doors: doorway class
    kDoorRight = 17,
    kWindowRight = 20,
    kWire = 21,
    kSmokeObject = 22,
    kNotEnterable = 23,
    kFullFloor = 24,   // a floor with its centre (nothing stands under it)
    kOpaqueCentre = 25,
};

class CombatTest : public testsupport::FreshTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

void InstallTileKit();
void PutTile(int16_t x, int16_t y, int16_t level, int16_t slot, int16_t tile);
// Flat ground over the rectangle on the level.
void Ground(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t level);
void RebuildGrids();
// A soldier on the map with posture and facing, alive and present.
void PlaceSoldier(int16_t n, int16_t x, int16_t y, int16_t level, int16_t posture, int16_t facing, int16_t team = 0);

}  // namespace combattest
