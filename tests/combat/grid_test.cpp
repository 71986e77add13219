// The sub-cell grids: layout, filling from the map, bounds.
#include <gtest/gtest.h>

#include <random>
#include <utility>

#include "combat/combat.h"
#include "combat/trace_line.h"
#include "combat_fixture.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/upward.h"
#include "map/tiles.h"
#include "rules/install.h"
#include "support/installs.h"

using namespace combattest;

namespace {

class GridTest : public CombatTest {};

// The cells whose summary (BusyCells) disagrees with their columns, read
// one sub-level at a time: level l is busy when a stop lies in sub-levels
// 3 l + 1 .. 3 l + 6 of any of the cell's nine columns.
int BusyCellsWrong(const StopBits& grid) {
    int wrong = 0;
    for (int cy = 0; cy < kMapHeight; ++cy)
        for (int cx = 0; cx < kMapWidth; ++cx) {
            uint32_t busy = 0;
            for (int l = 0; l < kMapLevels; ++l)
                for (int z = 3 * l + 1; z <= 3 * l + 6; ++z)
                    for (int k = 0; k < 9; ++k)
                        if (grid.TestStopBit(int16_t(3 * cx + k % 3), int16_t(3 * cy + k / 3), int16_t(z)))
                            busy |= 1u << l;
            wrong += grid.BusyCells()[cy * kMapWidth + cx] != busy;
        }
    return wrong;
}

// Every writer keeps the summary of its cell: a single stop in each column
// of a cell and on each sub-level, set and cleared by bit and by block, at
// the grid's corners.
TEST_F(GridTest, BusySummaryFollowsEverySingleStop) {
    const struct {
        int16_t x, y;
    } cells[] = {{0, 0}, {129, 99}, {64, 50}};
    for (const auto& c : cells)
        for (int k = 0; k < 9; ++k)
            for (int16_t z = 0; z < kSubZ; ++z) {
                const int16_t sx = int16_t(3 * c.x + k % 3), sy = int16_t(3 * c.y + k / 3);
                uint32_t levels = 0;
                for (int l = 0; l < kMapLevels; ++l)
                    if (z >= 3 * l + 1 && z <= 3 * l + 6) levels |= 1u << l;
                const uint8_t* busy = BlockingGrid->BusyCells() + c.y * kMapWidth + c.x;
                BlockingGrid->SetStopBit(sx, sy, z);
                ASSERT_EQ(*busy, levels) << c.x << "," << c.y << " column " << k << " z " << z;
                BlockingGrid->ClearStopBit(sx, sy, z);
                ASSERT_EQ(*busy, 0) << c.x << "," << c.y << " column " << k << " z " << z;
                BlockingGrid->SetStopBlock(c.x, c.y, int16_t(z / 3), 1u << (9 * (z % 3) + k));
                ASSERT_EQ(*busy, levels) << c.x << "," << c.y << " block, column " << k << " z " << z;
                BlockingGrid->SetStopBlock(c.x, c.y, int16_t(z / 3), 0);
                ASSERT_EQ(*busy, 0) << c.x << "," << c.y << " block, column " << k << " z " << z;
            }
}

TEST_F(GridTest, BlockRoundTripKeepsOnly27BitsAtEveryCorner) {
    struct Case {
        int16_t x, y, level;
        uint32_t block;
    } cases[] = {
        {0, 0, 0, 0xFFFFFFFFu}, {129, 99, 6, 0x05A5A5A5u}, {129, 0, 3, 1u << 26}, {0, 99, 6, 1u}, {64, 50, 2, 0},
    };
    for (const Case& c : cases) {
        BlockingGrid->SetStopBlock(c.x, c.y, c.level, c.block);
        EXPECT_EQ(BlockingGrid->GetStopBlock(c.x, c.y, c.level), c.block & kSubCellBlockMask) << c.x << "," << c.y;
        // Each block bit names exactly one sub-cell.
        for (int b = 0; b < 27; ++b)
            EXPECT_EQ(BlockingGrid->TestBlockBit(c.x, c.y, c.level, 1u << b), (c.block >> b) & 1u);
    }
    // Not a single block bit: nothing.
    BlockingGrid->SetStopBlock(5, 5, 0, kSubCellBlockMask);
    EXPECT_EQ(BlockingGrid->TestBlockBit(5, 5, 0, 3u), 0);
    EXPECT_EQ(BlockingGrid->TestBlockBit(5, 5, 0, 1u << 27), 0);
    EXPECT_EQ(BlockingGrid->TestBlockBit(5, 5, 0, 0), 0);
}

// A block written over bits already set changes its own 27 sub-cells and
// nothing else, on every level and at the grid's edges, as 27 single writes
// would.
TEST_F(GridTest, BlockWriteChangesOnlyItsOwnSubCells) {
    static StopBits oracle;
    std::mt19937 rng(4711);
    const int16_t cells[][2] = {{0, 0}, {129, 99}, {64, 50}, {130, 5}, {-1, 7}};
    for (int round = 0; round < 60; ++round) {
        const int16_t x = cells[round % 5][0], y = cells[round % 5][1];
        const int16_t level = int16_t(int(rng() % 9) - 1);
        for (int i = 0; i < 200; ++i)
            BlockingGrid->SetStopBit(int16_t(3 * x - 3 + int(rng() % 9)), int16_t(3 * y - 3 + int(rng() % 9)),
                                     int16_t(rng() % 21));
        oracle = *BlockingGrid;
        const uint32_t block = rng();
        BlockingGrid->SetStopBlock(x, y, level, block);
        for (int k = 0, bit = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i, ++bit) {
                    const int16_t sx = int16_t(3 * x + i), sy = int16_t(3 * y + j), sz = int16_t(3 * level + k);
                    if (block & (1u << bit))
                        oracle.SetStopBit(sx, sy, sz);
                    else
                        oracle.ClearStopBit(sx, sy, sz);
                }
        for (int sx = 3 * x - 3; sx < 3 * x + 6; ++sx)
            for (int sy = 3 * y - 3; sy < 3 * y + 6; ++sy)
                ASSERT_EQ(BlockingGrid->Column(sx, sy), oracle.Column(sx, sy)) << round << " " << sx << "," << sy;
    }
}

TEST_F(GridTest, OutsideTheGridNothingStopsAndNothingIsWritten) {
    const int16_t outside[][3] = {{-1, 0, 0}, {390, 0, 0}, {0, -1, 0}, {0, 300, 0}, {0, 0, -1}, {0, 0, 21}, {0, 0, 32},
                                  {-32768, 32767, 5}};
    for (auto& p : outside) {
        BlockingGrid->SetStopBit(p[0], p[1], p[2]);
        EXPECT_EQ(BlockingGrid->TestStopBit(p[0], p[1], p[2]), 0);
        EXPECT_EQ(VisTestStopBit(p[0], p[1], p[2]), 0);
        SB_SetStopBit(p[0], p[1], p[2], 1);
    }
    BlockingGrid->SetStopBit(389, 299, 20);
    EXPECT_EQ(BlockingGrid->TestStopBit(389, 299, 20), 1);
    // Cells off the map: a block of nothing, and writes go nowhere.
    EXPECT_EQ(SB_GetStopBlock(130, 0, 0), 0u);
    EXPECT_EQ(VisGetStopBlock(0, 0, 7), 0u);
    SB_RefreshCell(-1, -1, 0);
    VisRefreshCell(200, 5, 9);
}

TEST_F(GridTest, RebuildFillsOnlyThePlayableArea) {
    Ground(0, 0, 129, 99, 0);
    g_MapBounds = MapBounds{10, 20, 30, 40};
    RebuildGrids();
    for (int16_t x = 0; x < 130; x += 3)
        for (int16_t y = 0; y < 100; y += 3) {
            const bool inside = x >= 10 && x < 20 && y >= 30 && y < 40;
            EXPECT_EQ(SB_GetStopBlock(x, y, 0), inside ? kBottom8 : 0u) << x << "," << y;
            EXPECT_EQ(VisGetStopBlock(x, y, 0), inside ? kBottom8 : 0u) << x << "," << y;
        }
}

TEST_F(GridTest, CornerClosesOnlyWhenBothWallsMeetThere) {
    // The left wall of the cell at x + 1 has a W column, the right wall of
    // the cell at y + 1 an E column: together they close the S corner.
    PutTile(11, 10, 0, 1, kWallLeft);
    PutTile(10, 11, 0, 2, kWallRight);
    PutTile(21, 10, 0, 1, kWallLeft);   // one wall alone
    RebuildGrids();
    constexpr uint32_t kCorner = (1u << 8) | (1u << 17) | (1u << 26);
    EXPECT_EQ(SB_GetStopBlock(10, 10, 0), kCorner);
    EXPECT_EQ(VisGetStopBlock(10, 10, 0), kCorner);
    EXPECT_EQ(SB_GetStopBlock(20, 10, 0), 0u);
}

TEST_F(GridTest, FloorAboveBecomesTheTopLayerWithoutItsCentre) {
    PutTile(5, 5, 1, 0, kFullFloor);
    PutTile(5, 5, 6, 0, kFullFloor);
    RebuildGrids();
    EXPECT_EQ(SB_GetStopBlock(5, 5, 0), (0x1FFu & ~(1u << 4)) << 18);
    EXPECT_EQ(SB_GetStopBlock(5, 5, 1), 0x1FFu);
    // Level 6 has nothing above it.
    EXPECT_EQ(SB_GetStopBlock(5, 5, 6), 0x1FFu);
    EXPECT_EQ(SB_GetStopBlock(5, 5, 5), (0x1FFu & ~(1u << 4)) << 18);
}

TEST_F(GridTest, StandingBodySpansTwoLevelsInTheBlockingGridOnly) {
    Ground(0, 0, 20, 20, 0);
    PlaceSoldier(3, 7, 8, 0, 4, 3);
    SetCellOccupied(7, 8, 0, 1);
    testsupport::InstallOwn<RulesOnMap>(g_MapRulesSeat);
    RebuildGrids();
    EXPECT_EQ(SB_GetStopBlock(7, 8, 0), kBottom8 | (1u << 13) | (1u << 22));
    EXPECT_EQ(SB_GetStopBlock(7, 8, 1), (1u << 4) | (1u << 13));
    EXPECT_EQ(VisGetStopBlock(7, 8, 0), kBottom8);
    EXPECT_EQ(VisGetStopBlock(7, 8, 1), 0u);
}

TEST_F(GridTest, ClearedBitComesBackOnRefresh) {
    Ground(0, 0, 10, 10, 0);
    RebuildGrids();
    SB_SetStopBit(3 * 4, 3 * 4, 0, 0);
    EXPECT_EQ(BlockingGrid->TestStopBit(12, 12, 0), 0);
    SB_RefreshCell(4, 4, 0);
    EXPECT_EQ(BlockingGrid->TestStopBit(12, 12, 0), 1);
    SB_SetStopBit(13, 13, 1, 1);
    EXPECT_EQ(SB_GetStopBlock(4, 4, 0), kBottom8 | (1u << 13));
}

// The refresh of a cell and the one above in one pass writes what the two
// refreshes write one after the other: tiles, bodies and the corners and
// floors the neighbours add, on every level and at the grid's edges, over
// columns full of stale bits. It reads the tiles' masks kept beside the
// map: between two batches the tiles change through the map's setters, and
// in some rounds the tile tables change under them.
TEST_F(GridTest, CellAndAboveRefreshMatchesTwoRefreshes) {
    static StopBits expected;
    std::mt19937 rng(977);
    const int16_t tiles[] = {kFlat, kSlopeN, kWallLeft, kWallRight, kDoorLeft, kFullFloor, kOpaqueCentre, kWire};
    for (int round = 0; round < 40; ++round) {
        StartAgain();
        testsupport::InstallOwn<RulesOnMap>(g_MapRulesSeat);
        const int16_t x0 = round % 4 == 0 ? 0 : int16_t(1 + rng() % 120);
        const int16_t y0 = round % 4 == 1 ? int16_t(96) : int16_t(1 + rng() % 90);
        for (int i = 0; i < 60; ++i) {
            const int16_t x = int16_t(x0 + rng() % 4), y = int16_t(y0 + rng() % 4), l = int16_t(rng() % 7);
            PutTile(x, y, l, int16_t(rng() % 4), tiles[rng() % 8]);
            if (rng() % 4 == 0) SetCellOccupied(x, y, l, 1);
        }
        for (int16_t n = 0; n < 4; ++n) {
            PlaceSoldier(n, int16_t(x0 + n % 3), int16_t(y0 + n / 2), int16_t(rng() % 7), int16_t(1 + rng() % 4), 3);
            SetCellOccupied(int16_t(x0 + n % 3), int16_t(y0 + n / 2), g_MsnChar[n].cell[2], 1);
        }
        for (int sx = 3 * x0 - 3; sx < 3 * x0 + 15; ++sx)
            for (int sy = 3 * y0 - 3; sy < 3 * y0 + 15; ++sy)
                for (int sz = 0; sz < kSubZ; ++sz)
                    if (rng() % 3 == 0) BlockingGrid->SetStopBit(int16_t(sx), int16_t(sy), int16_t(sz));
        expected = *BlockingGrid;
        for (int batch = 0; batch < 2; ++batch) {
            if (batch == 1) {
                // Tiles put down, replaced and taken away where the
                // refreshes reach, with neither grid built again.
                for (int i = 0; i < 30; ++i) {
                    const int16_t x = int16_t(x0 + rng() % 5 - 1), y = int16_t(y0 + rng() % 5 - 1);
                    const int16_t l = int16_t(rng() % 7), slot = int16_t(rng() % 4);
                    if (rng() % 3 == 0) {
                        if (MapCell* c = CellAt(x, y, l)) StoreCellSlot(c, slot, 0);
                    } else {
                        PutTile(x, y, l, slot, tiles[rng() % 8]);
                    }
                }
                if (round % 3 == 2) {
                    // Walls that stop the other face, and floors that turn into walls.
                    std::swap(g_TileAttributes[kWallLeft].stopMove, g_TileAttributes[kWallRight].stopMove);
                    g_TileAttributes[kFullFloor].stopMove = kLeftFace;
                    StepCellsChanged();
                }
            }
            for (int k = 0; k < 12; ++k) {
                const int16_t x = int16_t(x0 + rng() % 5 - 1), y = int16_t(y0 + rng() % 5 - 1);
                const int16_t l = int16_t(round % 8 == 7 ? 6 : rng() % 7);
                expected.RefreshCell(x, y, l);
                if (l < 6) expected.RefreshCell(x, y, int16_t(l + 1));
                SB_RefreshCellAndAbove(x, y, l);
            }
            int differ = 0;
            for (int sx = 0; sx < kSubX; ++sx)
                for (int sy = 0; sy < kSubY; ++sy) differ += BlockingGrid->Column(sx, sy) != expected.Column(sx, sy);
            ASSERT_EQ(differ, 0) << round << " batch " << batch;
            ASSERT_EQ(BusyCellsWrong(*BlockingGrid), 0) << round << " batch " << batch;
        }
        // And a rebuild over the stale bits sums up what it wrote.
        if (round % 8 == 3) {
            SB_RebuildGrid();
            ASSERT_EQ(BusyCellsWrong(*BlockingGrid), 0) << round;
        }
    }
}

TEST_F(GridTest, BoundsLeaveTheLastSubColumnOutside) {
    EXPECT_TRUE(InsideTraceBounds(SubPoint{389, 299, 20}));
    SetStopGridBounds(0, 129, 0, 99);
    EXPECT_FALSE(InsideTraceBounds(SubPoint{389, 10, 1}));
    EXPECT_TRUE(InsideTraceBounds(SubPoint{388, 10, 1}));
    EXPECT_FALSE(InsideTraceBounds(SubPoint{10, 299, 1}));
    EXPECT_FALSE(InsideTraceBounds(SubPoint{10, 10, 21}));
    SetStopGridBounds(10, 20, 5, 6);
    EXPECT_EQ(TraceBounds.xMin, 30);
    EXPECT_EQ(TraceBounds.xLimit, 62);
    EXPECT_EQ(TraceBounds.yMin, 15);
    EXPECT_EQ(TraceBounds.yLimit, 20);
}

TEST_F(GridTest, WithoutGridsTheWrappersAnswerNothing) {
    BlockingGrid->SetStopBit(3, 3, 3);
    StopBitsDestroy();
    DestroyVisibility();
    DestroyHitTable();
    EXPECT_EQ(BlockingGrid, nullptr);
    EXPECT_EQ(VisibilityGrid, nullptr);
    EXPECT_EQ(SB_GetStopBlock(1, 1, 1), 0u);
    EXPECT_EQ(VisTestStopBit(3, 3, 3), 0);
    SB_RebuildGrid();
    VisRebuildGrid();
    SB_SetStopBit(3, 3, 3, 1);
    HitTableAdd(1, 1, 1, 0, -1, 1);
    EXPECT_EQ(HitTableCount(), 0);
    EXPECT_EQ(StopBitsCreate(), 1);
    EXPECT_EQ(CreateVisibility(), 1);
    EXPECT_EQ(CreateHitTable(), 1);
    EXPECT_EQ(BlockingGrid->TestStopBit(3, 3, 3), 1);   // the same storage again
}

}  // namespace
