// Cell queries: tile classes, sub-cell masks, walkability, placing, token
// counts and fire.
#include <random>

#include "map_fixture.h"

using namespace maptest;

namespace {

// Sub-cell bit sx + 3 * sy + 9 * sz stands for one point of a 3 x 3 x 3 grid, so the nine low bits
// are the plane sz = 0.
constexpr uint32_t kBottomLayer = 0x1FF;

class Queries : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        // 1 flat floor, 2 slope N, 3 ceiling (a floor seen from below),
        // 4 not enterable, 5 inverted slope, 6 a full block, 7 wall, 8 door,
        // 9 wire, 10 transparent floor.
        Attr(1).stopMove = kBottomLayer;
        Attr(1).stopSight = kSubFloor;
        Attr(2).flags = 1 << TA_GRADIENT_SHIFT;
        Attr(2).stopMove = kBottomLayer | kSubCentre;
        Attr(3).stopMove = kSubFloor;
        Attr(4).flags = TA_NOTENTERABLE;
        Attr(5).flags = TA_INVERTED | (5 << TA_GRADIENT_SHIFT);
        Attr(5).stopMove = kSubCentre;
        Attr(6).stopMove = kSubCellAll;
        // 0x49 is bits 0, 3 and 6, the points with sx = 0 for sy = 0, 1 and 2. The shifts by 9 and
        // 18 repeat them on the two planes above.
        Attr(7).stopMove = 0x49 | (0x49 << 9) | (0x49 << 18);   // the x-min edge
        Attr(7).values = uint16_t((12 << TA_PROTECTION_SHIFT) | (9 << TA_VISIBILITY_SHIFT));
        Attr(10).flags = TA_TRANSPARENT;
        Attr(10).stopMove = kSubFloor;
        // Tile n of set 0 carries attribute n, so Tile(0, 6) in the tests below places the full
        // block.
        for (int a = 1; a <= 10; ++a) Define(0, a, a);
        // Wall and door share attribute 7, so any difference the queries report between them comes
        // from the class. The wire takes attribute 0 and is the one tile of the three marked
        // flammable.
        Define(1, 0, 7, kClassWall);
        Define(1, 1, 7, kClassDoor);
        Define(1, 2, 0, kClassWire, TD_FLAMMABLE);
        g_TileDefinitions[1][2].soundType = 4;
    }
};

TEST_F(Queries, TileClassesAndAttributesOfPresentSlotsOnly) {
    Put(5, 5, 0, 1, Tile(1, 0));
    Put(5, 5, 0, 2, Tile(1, 1));
    Put(5, 5, 0, 3, Tile(1, 2));
    // The word still names the wall, but without its present bit the slot must read like the empty
    // one: class and sound -1, the yes/no queries 0, the attribute null.
    Put(6, 5, 0, 1, uint16_t(Tile(1, 0) & ~kSlotPresent));
    struct Case {
        // A door counts as a wall too, while the wire does not. Sound 255 is what a present tile
        // gives when no sound type was set for it, as distinct from -1 for no tile.
        int16_t x, slot, cls, wall, door, wire, sound, flammable;
    } cases[] = {
        {5, 1, 33, 1, 0, 0, 255, 0}, {5, 2, 32, 1, 1, 0, 255, 0}, {5, 3, 35, 0, 0, 1, 4, 1},
        {6, 1, -1, 0, 0, 0, -1, 0},  {5, 0, -1, 0, 0, 0, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " slot " << c.slot);
        EXPECT_EQ(GetCellSlotClass(c.x, 5, 0, c.slot), c.cls);
        EXPECT_EQ(IsSlotWall(c.x, 5, 0, c.slot), c.wall);
        EXPECT_EQ(IsSlotDoor(c.x, 5, 0, c.slot), c.door);
        EXPECT_EQ(IsSlotWire(c.x, 5, 0, c.slot), c.wire);
        EXPECT_EQ(GetCellSlotSound(c.x, 5, 0, c.slot), c.sound);
        EXPECT_EQ(IsCellSlotFlammable(c.x, 5, 0, c.slot), c.flammable);
    }
    EXPECT_EQ(GetSlotProtection(5, 5, 0, 1), 12);
    EXPECT_EQ(GetSlotVisibility(5, 5, 0, 1), 9);
    EXPECT_EQ(GetSlotStopMove(5, 5, 0, 1), Attr(7).stopMove);
    EXPECT_EQ(GetCellSlotAttribute(6, 5, 0, 1), nullptr);
    // Off the map the mask is 0, so a caller sees nothing blocking there and has to test the
    // bounds itself if that matters.
    EXPECT_EQ(GetSlotStopMove(-1, 5, 0, 1), 0u);
    EXPECT_EQ(GetCellSlotClass(5, 5, 0, 4), -1);
    // An attribute index outside the table (filled by hand) reads as none.
    g_TileDefinitions[1][0].attribute = 5000;
    EXPECT_EQ(GetSlotStopMove(5, 5, 0, 1), 0u);
}

TEST_F(Queries, BaseClassAndTopTile) {
    Put(1, 1, 0, 0, Tile(0, 1));
    Put(1, 1, 3, 0, Tile(0, 5));
    Put(2, 1, 0, 0, Tile(0, 2));
    EXPECT_EQ(GetCellBaseClass(1, 1, 0), 0);
    // Gradient 5 reads as class 11 because the attribute is inverted, whereas the upright slope of
    // gradient 1 reads as class 1. Flat ground is 0, and a missing ground tile is -1.
    EXPECT_EQ(GetCellBaseClass(1, 1, 3), 11);
    EXPECT_EQ(GetCellBaseClass(2, 1, 0), 1);
    EXPECT_EQ(GetCellBaseClass(1, 1, 1), -1);
    EXPECT_EQ(GetTopTileLevel(1, 1), 3);
    EXPECT_EQ(GetTopTileLevel(3, 1), -1);
    EXPECT_EQ(GetTopTileLevel(-3, 1), -1);
    // Transparency reads the ground slot's tile without its present bit.
    Put(4, 1, 0, 0, uint16_t(Tile(0, 10) & ~kSlotPresent));
    EXPECT_EQ(IsGroundTransparent(4, 1, 0), 1);
    EXPECT_EQ(IsGroundTransparent(1, 1, 0), 0);
    // The last argument picks the test: 0 accepts flat ground and refuses class 11, and 1 accepts
    // class 11 but refuses the straight slope of class 1. The answers are 1 and -1, so the result
    // can't be used directly as a truth value.
    EXPECT_EQ(CheckGroundSlope(2, 1, 0, 1), -1);
    EXPECT_EQ(CheckGroundSlope(1, 1, 3, 1), 1);    // class 11: not straight
    EXPECT_EQ(CheckGroundSlope(1, 1, 3, 0), -1);
    EXPECT_EQ(CheckGroundSlope(1, 1, 0, 0), 1);
}

TEST_F(Queries, StopMaskAddsTheOccupant) {
    Put(3, 3, 1, 0, Tile(0, 3));
    OccupantMasks()[{3, 3, 1}] = kSubCentre | kSubTop;
    EXPECT_EQ(GetCellStopMask(3, 3, 1, kStopMove), kSubFloor | kSubCentre | kSubTop);
    // The occupant set above blocks movement but adds nothing to the sight mask.
    EXPECT_EQ(GetCellStopMask(3, 3, 1, kStopSight), 0u);
    EXPECT_EQ(GetCellStopMask(3, 3, 7, kStopMove), 0u);
}

TEST_F(Queries, SubPointsConsultTheCellsThatHoldThem) {
    Put(0, 0, 0, 0, Tile(0, 6));
    EXPECT_EQ(IsSubPointBlocked(0, 0, 0, kStopMove), 1);
    // (2, 1, 1) lies in cells (0, 0, 0) and (1, 0, 0).
    EXPECT_EQ(IsSubPointBlocked(2, 1, 1, kStopMove), 1);
    // The array is indexed level, y, x, the reverse of the x, y, level order the queries take.
    g_MapCells[0][0][0].slot[0] = 0;
    Put(1, 0, 0, 0, Tile(0, 7));   // column 0 of cell 1 is column 2 of cell 0
    EXPECT_EQ(IsSubPointBlocked(2, 1, 1, kStopMove), 1);
    // An odd coordinate lies inside a single cell, while an even one lies on a face shared by two.
    // (1, 1, 1) therefore belongs to cell (0, 0, 0) alone, which is now empty.
    EXPECT_EQ(IsSubPointBlocked(1, 1, 1, kStopMove), 0);
    EXPECT_EQ(IsSubPointBlocked(-1, 0, 0, kStopMove), 0);
    // The shift by 2 turns sx = 0 into sx = 2: bits 0, 3 and 6 of the wall in cell 1 become bits
    // 2, 5 and 8 of cell 0.
    EXPECT_EQ(GetCellSubMask(0, 0, 0, kStopMove), Attr(7).stopMove << 2);
}

TEST_F(Queries, NeighbourBitsTakeTheLayerAboveWithoutItsFloorAndTheCorner) {
    Put(5, 5, 1, 0, Tile(0, 1));   // a full bottom layer above (5, 5, 0)
    // The bottom plane of the cell above is the top plane of this one, so its bits 0 to 8 move to
    // 18 to 26. Its kSubFloor bit is dropped first, which leaves kSubTop clear here.
    EXPECT_EQ(GetNeighbourStopBits(5, 5, 0, kStopMove), (kBottomLayer & ~kSubFloor) << 18);
    EXPECT_FALSE(GetNeighbourStopBits(5, 5, 0, kStopMove) & kSubTop);
    g_MapCells[1][5][5].slot[0] = 0;
    // Corner column (2, 2, z): x neighbour's column (0, 2, z) and y
    // neighbour's column (2, 0, z), both blocked.
    Attr(8).stopMove = (1u << 6) | (1u << 15);   // (0, 2, 0), (0, 2, 1)
    Attr(9).stopMove = (1u << 2) | (1u << 20);   // (2, 0, 0), (2, 0, 2)
    Define(0, 8, 8);
    Define(0, 9, 9);
    Put(6, 5, 0, 3, Tile(0, 8));
    Put(5, 6, 0, 3, Tile(0, 9));
    // A corner point counts when both neighbours block it. They agree at z = 0 alone, since z = 1
    // is blocked from the x side only and z = 2 from the y side only, which leaves point (2, 2,
    // 0), bit 2 + 3 * 2 = 8.
    EXPECT_EQ(GetNeighbourStopBits(5, 5, 0, kStopMove), 1u << 8);
    // Cell (5, 5, 0) holds no tiles itself, so its whole block mask is what the neighbours give.
    EXPECT_EQ(GetCellBlockMask(5, 5, 0, kStopMove), 1u << 8);
}

struct WalkCase {
    const char* name;
    int groundHere;    // attribute of the ground tile here (0 none)
    int groundAbove;   // ... on the level above
    int centreHere;    // attribute of a centre object here (0 none)
    int groundAbove2;  // ... two levels up
    uint32_t occupant; // occupant mask of the cell
    int walkable, placeable;
};

TEST_F(Queries, Walkability) {
    // Walking and placing part ways on the not enterable tiles, which refuse a walker but allow
    // placing, whether in the cell or just above it. Both slopes block kSubCentre through their
    // own ground tile and still pass, whereas a block or an occupant at the centre does not.
    const WalkCase cases[] = {
        {"flat floor", 1, 0, 0, 0, 0, 1, 1},
        {"floor under a ceiling", 1, 3, 0, 0, 0, 0, 0},
        {"floor under a full upper floor", 1, 1, 0, 0, 0, 0, 0},
        {"floor with an upper floor two levels up", 1, 0, 0, 1, 0, 1, 1},
        {"no ground", 0, 0, 0, 0, 0, 0, 0},
        {"slope", 2, 0, 0, 0, 0, 1, 1},
        {"slope under a ceiling", 2, 3, 0, 0, 0, 0, 0},
        {"slope under a block above", 2, 6, 0, 0, 0, 0, 0},
        {"not enterable object", 1, 0, 4, 0, 0, 0, 1},
        {"not enterable above", 1, 4, 0, 0, 0, 0, 1},
        {"block in the cell", 1, 0, 6, 0, 0, 0, 0},
        {"soldier standing", 1, 0, 0, 0, kSubCentre | kSubTop, 0, 0},
        {"inverted slope", 5, 0, 0, 0, 0, 1, 1},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartAgain();
        // Occupant masks are cleared apart from the map, so that the soldier of one case can't
        // block the next.
        OccupantMasks().clear();
        // Level 2 leaves room for the tiles one and two levels up.
        const int16_t x = 40, y = 30, l = 2;
        if (c.groundHere) Put(x, y, l, 0, Tile(0, c.groundHere));
        if (c.groundAbove) Put(x, y, l + 1, 0, Tile(0, c.groundAbove));
        if (c.centreHere) Put(x, y, l, 3, Tile(0, c.centreHere));
        if (c.groundAbove2) Put(x, y, l + 2, 0, Tile(0, c.groundAbove2));
        if (c.occupant) OccupantMasks()[{x, y, l}] = c.occupant;
        EXPECT_EQ(IsCellWalkable(x, y, l), c.walkable);
        EXPECT_EQ(CanPlaceOnCell(x, y, l), c.placeable);
    }
}

TEST_F(Queries, TopLevelLooksAtNothingAbove) {
    Put(0, 0, 6, 0, Tile(0, 1));
    // The level above is consulted for lower cells, so the top level has to answer without it. A
    // bad coordinate gives 0 here, not the -1 of the class queries.
    EXPECT_EQ(IsCellWalkable(0, 0, 6), 1);
    EXPECT_EQ(IsCellWalkable(0, 0, 7), 0);
    EXPECT_EQ(IsCellWalkable(-1, 0, 0), 0);
    EXPECT_EQ(CanPlaceOnCell(130, 0, 0), 0);
}

// The fast sub-mask and centre column against the literal point-by-point
// definition, on random maps.
TEST_F(Queries, SubMaskMatchesThePointByPointDefinition) {
    // The fixed seed makes every run test the same maps. Plain remainders are used on the raw
    // numbers, as the standard distributions may differ between libraries.
    std::mt19937 rng(7);
    // The same random attributes on every map.
    std::vector<std::pair<uint32_t, uint32_t>> masks;   // stopMove, stopSight
    for (int a = 11; a < 40; ++a) masks.push_back({rng() & kSubCellAll, rng() & kSubCellAll});
    for (int trial = 0; trial < 3; ++trial) {
        StartAgain();
        OccupantMasks().clear();
        // StartAgain comes first in each trial, so the attributes are written again after it from
        // the list drawn once above.
        for (int a = 11; a < 40; ++a) {
            Attr(a).stopMove = masks[size_t(a - 11)].first;
            Attr(a).stopSight = masks[size_t(a - 11)].second;
            Define(2, a, a);
        }
        // A small block in a corner of the array and one in its middle.
        const int16_t origins[2][3] = {{0, 0, 0}, {60, 50, 2}};
        for (const auto& o : origins)
            for (int l = 0; l < 5; ++l)
                for (int y = 0; y < 5; ++y)
                    for (int x = 0; x < 5; ++x) {
                        const int16_t cx = int16_t(o[0] + x), cy = int16_t(o[1] + y), cl = int16_t(o[2] + l);
                        if (cl >= kMapLevels) continue;
                        for (int s = 0; s < 4; ++s)
                            if (rng() % 3 == 0) Put(cx, cy, cl, s, Tile(2, 11 + int(rng() % 29)));
                        if (rng() % 7 == 0) OccupantMasks()[{cx, cy, cl}] = rng() & kSubCellAll;
                    }
        for (const auto& o : origins)
            for (int l = -1; l < 6; ++l)
                for (int y = -1; y < 6; ++y)
                    for (int x = -1; x < 6; ++x) {
                        const int16_t cx = int16_t(o[0] + x), cy = int16_t(o[1] + y), cl = int16_t(o[2] + l);
                        for (int16_t which : {kStopMove, kStopSight}) {
                            uint32_t literal = 0;
                            for (int sz = 0; sz < 3; ++sz)
                                for (int sy = 0; sy < 3; ++sy)
                                    for (int sx = 0; sx < 3; ++sx)
                                        if (IsSubPointBlocked(2 * cx + sx, 2 * cy + sy, 2 * cl + sz, which))
                                            literal |= 1u << (sx + 3 * sy + 9 * sz);
                            ASSERT_EQ(GetCellSubMask(cx, cy, cl, which), literal) << cx << "," << cy << "," << cl;
                            ASSERT_EQ(GetCellCentreColumn(cx, cy, cl, which), literal & (kSubFloor | kSubCentre | kSubTop));
                        }
                    }
    }
}

TEST_F(Queries, TileHitsCharacterBelowByHeight) {
    Attr(11).stopMove = kSubTop;
    Attr(12).stopMove = kSubFloor;
    Define(0, 11, 11);
    Define(0, 12, 12);
    // The slope matters for a character on level 0: standing on it, they are reached by a floor
    // tile placed at level 2.
    Put(9, 9, 0, 0, Tile(0, 2));   // slope two levels below (9, 9, 2)
    struct Case {
        // The top of a tile counts against someone in the same cell, and its floor against someone
        // on the level below.
        int16_t occupiedLevel, tile, hits;
    } cases[] = {
        {-1, 6, 0},   // nobody there
        {2, 4, 1},    // not enterable
        {2, 6, 1},    // centre
        {2, 11, 1},   // top, standing in the cell
        {1, 11, 0},
        {1, 12, 1},   // floor over the head of one below
        {0, 12, 1},   // two below on a slope
        {0, 11, 0},
    };
    for (const Case& c : cases) {
        // Each level is set or cleared on every pass, so no occupant carries over, and -1 clears
        // them all.
        for (int16_t l = 0; l < 3; ++l) SetCellOccupied(9, 9, l, l == c.occupiedLevel);
        EXPECT_EQ(TileHitsCharacter(9, 9, 2, 0, c.tile), c.hits) << c.occupiedLevel << " " << c.tile;
    }
    // Someone now stands in the cell, so the zeros that follow come from the set and tile numbers
    // being out of range.
    SetCellOccupied(9, 9, 2, 1);
    EXPECT_EQ(TileHitsCharacter(9, 9, 2, 300, 0), 0);
    EXPECT_EQ(TileHitsCharacter(9, 9, 2, 0, 256), 0);
}

TEST_F(Queries, TokenCounts) {
    struct Case {
        uint32_t flags;
        bool character;
        // With nothing to count, the placed count is 0 but the other two are -1. A canister is a
        // token though not a placed one, a character adds to the contents alone, and start player
        // 3 adds one token, not three. The occupied and vehicle flags add nothing by themselves.
        int16_t placed, tokens, contents;
    } cases[] = {
        {0, false, 0, -1, -1},
        {CELL_CANISTER, false, 0, 1, 1},
        {CELL_MINE | CELL_MSN_EXIT, false, 1, 2, 2},
        {CELL_REINFORCE | CELL_INFO_TOK | (3u << CELL_START_PLAYER_SHIFT) | CELL_MEDICAL, false, 4, 4, 4},
        {0, true, 0, -1, 1},
        {CELL_OCCUPIED | CELL_VEHICLE, false, 0, -1, -1},
    };
    for (const Case& c : cases) {
        StartAgain();
        g_MapCells[1][2][3].flags = c.flags;
        if (c.character) PlaceCharacterAtCell(0, 3, 2, 1);
        EXPECT_EQ(CountPlacedTokens(3, 2, 1), c.placed);
        EXPECT_EQ(CountCellTokens(3, 2, 1), c.tokens);
        EXPECT_EQ(CountCellContents(3, 2, 1), c.contents);
    }
    EXPECT_LT(CountCellContents(-3, 2, 1), 0);
}

TEST_F(Queries, BurningStateByContents) {
    struct Case {
        int ground, other;
        // Another filled slot gives state 2 on flat and sloping ground alike. With the ground tile
        // alone, flat ground gives 3 and a slope gives 4, the same as an empty cell.
        int16_t state;
    } cases[] = {{0, 0, 4}, {1, 0, 3}, {2, 0, 4}, {1, 1, 2}, {2, 1, 2}};
    for (const Case& c : cases) {
        StartAgain();
        if (c.ground) Put(4, 4, 0, 0, Tile(0, c.ground));
        if (c.other) Put(4, 4, 0, 1, Tile(1, 0));
        SetCellBurning(4, 4, 0);
        EXPECT_EQ(GetCellSmoke(4, 4, 0), c.state);
    }
    StartAgain();
    Put(4, 4, 0, 3, Tile(1, 2));
    Put(4, 4, 0, 1, Tile(1, 0));
    // The wall is not flammable, so lighting its slot fails and must leave the smoke state at 0,
    // even though the wire in the same cell could burn.
    EXPECT_EQ(IgniteCellSlot(4, 4, 0, 1), 0);
    EXPECT_EQ(GetCellSmoke(4, 4, 0), 0);
    EXPECT_EQ(IgniteCellSlot(4, 4, 0, 3), 1);
    EXPECT_EQ(GetCellSmoke(4, 4, 0), 4);
}

}  // namespace
