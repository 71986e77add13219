/*
 * Builds a flat test map by writing tile attributes, tile definitions and cell slots straight into
 * the map's global tables. OpenField defines both tile kinds, fills the rectangle, sets the bounds
 * and rebuilds the grids. BlockCell uses those definitions and rebuilds nothing, so OpenField has
 * to come before it and RebuildFieldGrids after it.
 */
#include "ai_field.h"

#include "combat/path.h"
#include "combat/stop_bits.h"
#include "map/cells.h"
#include "map/tiles.h"

namespace aitest {
namespace {

constexpr int16_t kFlat = 1, kBlocked = 2;
constexpr uint32_t kBottom8 = 0x1EFu;

void Attr(int16_t n, uint16_t flags, int move, uint32_t stopMove, uint32_t stopSight) {
    TileAttribute& a = g_TileAttributes[n];
    a.flags = flags;
    a.values = uint16_t(move | (15 << TA_PROTECTION_SHIFT) | (15 << TA_VISIBILITY_SHIFT));
    a.stopMove = stopMove;
    a.stopSight = stopSight;
    TileDefinition& d = g_TileDefinitions[1][n];
    d.attribute = n;
    d.damageLink1 = d.damageLink2 = d.specialLink = -1;
    d.macroNext = -1;
    d.type = 33;
    d.soundType = 0;
}

// A position for which CellAt gives no cell is skipped silently.
void Put(int16_t x, int16_t y, int16_t tile) {
    MapCell* c = CellAt(x, y, 0);
    if (c) c->slot[0] = uint16_t(kSlotPresent | 1 | (uint16_t(tile) << kSlotIndexShift));
}

}  // namespace

void RebuildFieldGrids() {
    SB_RebuildGrid();
    VisRebuildGrid();
}

void OpenField(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
    Attr(kFlat, 0, 1, kBottom8, kBottom8);
    Attr(kBlocked, TA_NOTENTERABLE, 1, kBottom8, kBottom8);
    for (int16_t y = y0; y <= y1; ++y)
        for (int16_t x = x0; x <= x1; ++x) Put(x, y, kFlat);
    // The upper bounds are stored one past the last cell: x1 = 39 gives 40.
    g_MapBounds = MapBounds{x0, int16_t(x1 + 1), y0, int16_t(y1 + 1)};
    RebuildFieldGrids();
}

void BlockCell(int16_t x, int16_t y) { Put(x, y, kBlocked); }

}  // namespace aitest
