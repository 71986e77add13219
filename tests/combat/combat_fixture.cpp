/*
 * Builds the small maps that the combat tests run on. InstallTileKit fills the attribute and
 * definition tables, PutTile and Ground then refer to those tiles by number, and RebuildGrids
 * derives the grids from the finished cells, so it has to follow changes to the map. CombatTest
 * runs the table setup before each test and leaves the map itself to the test.
 */
#include "combat_fixture.h"

#include "combat/combat.h"
#include "records/team.h"
#include "map/block_index.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/queries.h"
#include "map/tiles.h"
#include "map/view.h"
#include "random_script.h"
#include "records/soldier.h"

namespace combattest {

namespace {
// Fills attribute n and the definition of tile n in set 1 together, so both share one number. The
// three values are packed into one word without masking, so each must fit its own bit field.
void Attr(int16_t n, uint16_t flags, int move, int prot, int vis, uint32_t stopMove, uint32_t stopSight,
          uint8_t type = 33) {
    TileAttribute& a = g_TileAttributes[n];
    a.flags = flags;
    a.values = uint16_t(move | (prot << TA_PROTECTION_SHIFT) | (vis << TA_VISIBILITY_SHIFT));
    a.stopMove = stopMove;
    a.stopSight = stopSight;
    TileDefinition& d = g_TileDefinitions[1][n];
    d.attribute = n;
    d.damageLink1 = d.damageLink2 = d.specialLink = -1;
    d.macroNext = -1;
    d.type = type;
    d.soundType = 0;
}
}  // namespace

void InstallTileKit() {
    Attr(kFlat, 0, 1, 15, 15, kBottom8, kBottom8);
    for (int16_t g = 1; g <= 8; ++g) Attr(int16_t(kSlopeN + g - 1), uint16_t(g << TA_GRADIENT_SHIFT), 1, 15, 15, kBottom8, kBottom8);
    Attr(kWallLeft, 0, 0, 10, 15, kLeftFace, kLeftFace);
    Attr(kWallRight, 0, 0, 10, 15, kRightFace, kRightFace);
    Attr(kDoorLeft, 0, 0, 10, 15, kLeftFace, kLeftFace, 32);
    Attr(kDoorRight, 0, 0, 10, 15, kRightFace, kRightFace, 32);
    // The glass is the middle layer: it stops movement, not sight.
    Attr(kWindowRight, TA_WINDOW, 0, 6, 15, kRightFace, kRightFace & ~(0x7u << 9));
    Attr(kWire, 0, 0, 1, 0, 0x7u | (0x7u << 9), 0, 35);
    // Leaves movement free and stops sight in the centre of the middle and top layers; bit 4, the
    // bottom one, is taken out.
    Attr(kSmokeObject, 0, 0, 0, 5, 0, kCentreColumn & ~(1u << 4));
    Attr(kNotEnterable, TA_NOTENTERABLE, 1, 15, 15, kBottom8, kBottom8);
    Attr(kFullFloor, 0, 1, 15, 15, 0x1FFu, 0x1FFu);
    Attr(kOpaqueCentre, 0, 0, 12, 15, kCentreColumn, kCentreColumn);
    // The tables changed under the map, as when a mission's are loaded.
    StepCellsChanged();
}

void PutTile(int16_t x, int16_t y, int16_t level, int16_t slot, int16_t tile) {
    MapCell* c = CellAt(x, y, level);
    if (!c) return;
    // The low 1 selects tile set 1, where the kit lives.
    StoreCellSlot(c, slot, uint16_t(kSlotPresent | 1 | (uint16_t(tile) << kSlotIndexShift)));
    if (slot == 1 || slot == 2) StoreCellFlags(c, CELL_SIDE_WALL, c->flags | CELL_SIDE_WALL);
}

// Both corners are included, so 0 to 30 lays 31 cells each way.
void Ground(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t level) {
    for (int16_t y = y0; y <= y1; ++y)
        for (int16_t x = x0; x <= x1; ++x) PutTile(x, y, level, 0, kFlat);
}

void RebuildGrids() {
    SB_RebuildGrid();
    VisRebuildGrid();
}

// Writes the position to the map and to the record, which must agree. Fields not set here keep
// their old values, so reset a reused soldier first.
void PlaceSoldier(int16_t n, int16_t x, int16_t y, int16_t level, int16_t posture, int16_t facing, int16_t team) {
    PlaceCharacterAtCell(n, x, y, level);
    MsnChar* c = MsnCharAt(n);
    c->posture = posture;
    c->facing = facing;
    c->team = team;
    c->damage = 0;
    c->removed = 0;
    c->cell[0] = x;
    c->cell[1] = y;
    c->cell[2] = level;
}

void CombatTest::SetUp() {
    testsupport::FreshTest::SetUp();
    CreateHitTable();
    HitTableClear();
    HitTableSetExtra(0);
    SetLayerFilter(0);
    testsupport::SeedRandom(1);
    InstallTileKit();
}

void CombatTest::TearDown() {
    testsupport::FreshTest::TearDown();
}

}  // namespace combattest
