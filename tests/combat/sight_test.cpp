// Line of sight, the view cone, soldier sight and the sight matrix.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "combat/combat.h"
#include "combat/sight_lines.h"
#include "combat_fixture.h"
#include "map/block_index.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/upward.h"
#include "map/vehicles.h"
#include "map/view.h"
#include "records/soldier.h"
#include "records/team.h"
#include "support/recorders.h"

using namespace combattest;

namespace {

class SightTest : public CombatTest {};

TEST_F(SightTest, DistanceLimitAndHalfPlane) {
    struct Case {
        int16_t facing, tx, ty, tz;
        int16_t expected;
    } cases[] = {
        {3, 101, 10, 1, 1},   // 91 x 91 = 8281: tested
        {3, 101, 11, 1, 0},   // 8282: never
        {3, 10, 90, 1, 1},    // on the half-plane's border (dx = 0)
        {3, 9, 90, 1, 0},
        {0, 20, 0, 1, 1},     // dx + dy = 0 for facing 0
        {1, 50, 10, 1, 1},    // dy = 0 for facing 1
        {5, 50, 9, 1, 0},
        {9, 20, 10, 1, 0},    // no such facing
        {-1, 20, 10, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckLineOfSight(10, 10, 1, c.facing, c.tx, c.ty, c.tz), c.expected)
            << c.facing << " " << c.tx << "," << c.ty;
}

TEST_F(SightTest, SmokeAndTilesObscure) {
    struct Case {
        const char* name;
        int16_t smoke[3];   // states of the cells (5, 3), (6, 3), (7, 3)
        int16_t object[3];  // the 5-visibility test object in their centres
        int16_t expected;
    } cases[] = {
        {"clear", {0, 0, 0}, {0, 0, 0}, 1},
        {"thin smoke counts per step", {5, 0, 0}, {0, 0, 0}, 7},
        {"three thick cells blind the line", {7, 7, 7}, {0, 0, 0}, 0},
        {"one visibility-5 sub-cell", {0, 0, 0}, {1, 0, 0}, 6},
        {"two add 10", {0, 0, 0}, {1, 1, 0}, 11},
        {"three reach 15", {0, 0, 0}, {1, 1, 1}, 0},
    };
    for (const Case& c : cases) {
        StartAgain();
        for (int i = 0; i < 3; ++i) {
            SetCellSmokeRaw(int16_t(5 + i), 3, 0, c.smoke[i]);
            if (c.object[i]) PutTile(int16_t(5 + i), 3, 0, 3, kSmokeObject);
        }
        RebuildGrids();
        EXPECT_EQ(CheckLineOfSight(10, 10, 1, 3, 31, 10, 1), c.expected) << c.name;
    }
    // Smoke alone over the line's end: 0 although nothing stops it.
    StartAgain();
    SetCellSmokeRaw(9, 3, 0, 7);
    SetCellSmokeRaw(10, 3, 0, 7);
    RebuildGrids();
    EXPECT_EQ(CheckLineOfSight(10, 10, 1, 3, 31, 10, 1), 0);
}

TEST_F(SightTest, ACornerNoTileExplainsIsOpaque) {
    PutTile(6, 3, 0, 1, kWallLeft);
    PutTile(5, 4, 0, 2, kWallRight);
    RebuildGrids();
    EXPECT_EQ(VisObscurity(17, 11, 1), 15);
    EXPECT_EQ(VisObscurity(18, 10, 1), 15);   // the wall's own sub-cell: its VISIBILITY
    EXPECT_EQ(VisObscurity(-1, 10, 1), 0);
    EXPECT_EQ(CheckLineOfSight(10, 4, 1, 4, 24, 18, 1), 0);
}

TEST_F(SightTest, DirectionsAndFacingArc) {
    const int16_t dirs[][3] = {{5, 0, 3}, {0, -5, 1}, {0, 5, 5}, {-5, 0, 7}, {5, 2, 3}, {5, 3, 4},
                               {2, 5, 5}, {-3, -3, 0}, {-5, -1, 7}, {1, -1, 2}, {-1, 1, 6}, {0, 0, 0}};
    for (auto& d : dirs) EXPECT_EQ(DirectionTo(10, 10, 0, int16_t(10 + d[0]), int16_t(10 + d[1]), 3), d[2]) << d[0] << "," << d[1];
    PlaceSoldier(0, 10, 10, 0, 4, 3);
    const int16_t arc[8] = {0, 1, 1, 1, 1, 1, 0, 0};
    const int16_t dx[8] = {-1, 0, 1, 1, 1, 0, -1, -1}, dy[8] = {-1, -1, -1, 0, 1, 1, 1, 0};
    for (int d = 0; d < 8; ++d) EXPECT_EQ(InFacingArc(0, int16_t(10 + 4 * dx[d]), int16_t(10 + 4 * dy[d]), 0), arc[d]) << d;
    MsnCharAt(0)->facing = -1;   // a facing off the compass sees all round
    EXPECT_EQ(InFacingArc(0, 6, 6, 0), 1);
}

TEST_F(SightTest, SoldiersSeeInFrontNotBehind) {
    PlaceSoldier(0, 20, 20, 0, 4, 3);   // facing east
    PlaceSoldier(1, 25, 20, 0, 4, 7);   // in front, facing him
    PlaceSoldier(2, 16, 20, 0, 1, 3);   // behind him, prone
    PlaceSoldier(3, 20, 25, 0, 4, 3);   // beside (south): within the arc
    RebuildGrids();
    RefreshSightMatrix();
    EXPECT_EQ(SightMatrix[0][0], 1);   // his own body, facing test skipped
    EXPECT_EQ(SightMatrix[0][1], 1);
    EXPECT_EQ(SightMatrix[0][2], 0);
    EXPECT_EQ(SightMatrix[0][3], 1);
    EXPECT_EQ(SightMatrix[1][0], 1);
    EXPECT_EQ(SightMatrix[2][0], 1);
    int16_t mask = 0;
    EXPECT_EQ(GetVisibleBodyMask(0, 1, &mask), 4);
    EXPECT_EQ(mask, 0x1E);
    EXPECT_EQ(GetVisibleBodyMask(1, 2, &mask), 1);   // prone: one sub-level
    EXPECT_EQ(mask, 0x2);
    // Dead or removed: nobody sees him; a removed viewer sees nothing.
    MsnCharAt(1)->damage = 100;
    MsnCharAt(3)->removed = 1;
    RefreshSightRow(0);
    EXPECT_EQ(SightMatrix[0][1], 0);
    RefreshSightColumn(0);
    EXPECT_EQ(SightMatrix[3][0], 0);
    EXPECT_EQ(SightMatrix[2][0], 1);
}

TEST_F(SightTest, LowestVisibleSubLevelAndBodyTop) {
    // A wall on level 0 between a prone viewer and a standing target lets
    // only the head over it.
    PlaceSoldier(0, 10, 20, 0, 1, 1);
    PlaceSoldier(1, 10, 14, 0, 4, 5);
    PutTile(10, 17, 0, 2, kWallRight);
    RebuildGrids();
    int16_t n = 0;
    EXPECT_EQ(GetVisibleBodyTop(0, 1, &n), 1);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(CanSeeSoldier(0, 1), CheckLineOfSight(31, 61, 1, 1, 31, 43, 4));
    // The same wall one level up hides all but the feet: its bottom layer
    // is also the top layer of the level below.
    StartAgain();
    PlaceSoldier(0, 10, 20, 0, 1, 1);
    PlaceSoldier(1, 10, 14, 0, 4, 5);
    PutTile(10, 17, 1, 2, kWallRight);
    RebuildGrids();
    EXPECT_EQ(GetVisibleBodyTop(0, 1, &n), 1);
    EXPECT_EQ(n, 4);
    int16_t mask = 0;
    GetVisibleBodyMask(0, 1, &mask);
    EXPECT_EQ(mask, 0x02);
    // Nothing seen at all.
    for (int16_t l = 0; l < 3; ++l) PutTile(10, 17, l, 2, kWallRight);
    RebuildGrids();
    n = 9;
    EXPECT_EQ(GetVisibleBodyTop(0, 1, &n), 0);
    EXPECT_EQ(n, 9);
    EXPECT_EQ(CanSeeSoldier(0, 1), 0);
}

// A yard walled two storeys high on three sides, as the squad starts in on
// the beach: a column of slopes runs along the outside of its north and
// south walls, its front wall has one opening and its rear stays open.
// Standing soldiers inside and standing Germans outside see each other
// only through the opening and the open rear, never through a wall,
// whichever way the line crosses it (square on, slantwise, beside the
// slopes' raised cells).
TEST_F(SightTest, TwoStoreyWallsBesideASlopeColumnHideTheYard) {
    // The yard: cells x 20..24, y 19..22; walls on the north edge of row 19
    // and of row 23 (x 21..24), on the west edge of column 25 (rows 19..22,
    // row 21 open); the slopes rise east in column 23 north and south of it.
    const auto layYard = [](bool walls) {
        Ground(0, 0, 60, 45, 0);
        for (int16_t y = 0; y <= 45; ++y)
            if (y < 19 || y > 22) PutTile(23, y, 0, 0, int16_t(kSlopeN + 2));
        if (!walls) return;
        for (int16_t l = 0; l < 2; ++l) {
            for (int16_t x = 21; x <= 24; ++x) {
                PutTile(x, 19, l, 2, kWallRight);
                PutTile(x, 23, l, 2, kWallRight);
            }
            for (int16_t y = 19; y <= 22; ++y)
                if (y != 21) PutTile(25, y, l, 1, kWallLeft);
        }
    };
    struct Case {
        const char* name;
        int16_t from[2], to[2];
        bool seenThroughWalls;   // with the walls up
    } cases[] = {
        {"north-east across the north wall by the slopes", {22, 20}, {38, 8}, false},
        {"north-east from the rear column's neighbour", {21, 20}, {37, 8}, false},
        {"east across the front wall", {22, 22}, {46, 18}, false},
        {"east-south-east across the front wall", {23, 20}, {46, 24}, false},
        {"south-east across the south wall by the slopes", {22, 22}, {36, 34}, false},
        {"north across the north wall", {24, 20}, {24, 6}, false},
        {"east through the front wall's opening", {22, 21}, {46, 21}, true},
        {"north out of the open rear", {20, 20}, {20, 6}, true},
    };
    for (const Case& c : cases) {
        for (const bool walls : {false, true}) {
            StartAgain();
            layYard(walls);
            PlaceSoldier(0, c.from[0], c.from[1], 0, 4, DirectionTo(c.from[0], c.from[1], 0, c.to[0], c.to[1], 0));
            PlaceSoldier(1, c.to[0], c.to[1], 0, 4, DirectionTo(c.to[0], c.to[1], 0, c.from[0], c.from[1], 0), 1);
            RebuildGrids();
            RefreshSightMatrix();
            const bool seen = !walls || c.seenThroughWalls;
            EXPECT_EQ(SightMatrix[0][1] != 0, seen) << c.name << (walls ? " (walls)" : " (open ground)");
            EXPECT_EQ(SightMatrix[1][0] != 0, seen) << c.name << (walls ? " (walls)" : " (open ground)");
        }
    }
}

TEST_F(SightTest, CellsAndPointsAndViewersWithoutAPlace) {
    PlaceSoldier(0, 20, 20, 0, 4, 3);
    RebuildGrids();
    EXPECT_EQ(CanSeeCell(0, 25, 20, 0), 1);
    EXPECT_EQ(CanSeeCell(0, 15, 20, 0), 0);   // behind
    EXPECT_EQ(CanSeeCell(0, 20, 20, 0), 1);   // his own cell, whatever the facing
    EXPECT_EQ(CanSeePoint(0, 80, 61, 2), 1);
    // In a vehicle whose centre cell is gone: sees nothing, and nothing is
    // read left of the map.
    g_Vehicles[0].inUse = 0;
    g_Vehicles[0].cells[kVehicleCentre].cell = -1;
    PlaceSoldier(1, 0, 0, 0, 4, 3);
    SetCharacterPlacementType(1, kPlacementInVehicle);
    SetCharacterCell(1, 0);
    EXPECT_EQ(CanSeeSoldier(1, 0), 0);
    EXPECT_EQ(CanSeeCell(1, 5, 0, 0), 0);
    EXPECT_EQ(CanSeePoint(1, 10, 1, 1), 0);
    // A vehicle with its cell: from the centre of that cell.
    g_Vehicles[0].cells[kVehicleCentre].cell = PackCellIndex(22, 20, 0);
    EXPECT_EQ(CanSeeSoldier(1, 0), 0);   // alive test: the crewman is the viewer
    EXPECT_NE(CanSeePoint(1, 80, 61, 1), 0);
    // Free placement: nothing.
    SetCharacterPlacementType(1, kPlacementFree);
    EXPECT_EQ(CanSeePoint(1, 80, 61, 1), 0);
    // Out-of-range soldier numbers.
    EXPECT_EQ(CanSeeSoldier(-1, 0), 0);
    EXPECT_EQ(CanSeeSoldier(0, 40), 0);
}

TEST_F(SightTest, AnEyeOnTheTopLevelReadsNothingAbove) {
    Ground(0, 0, 30, 30, 6);
    PlaceSoldier(0, 10, 10, 6, 4, 3);
    PlaceSoldier(1, 14, 10, 6, 4, 7);
    RebuildGrids();
    RefreshSightMatrix();
    EXPECT_GT(SightMatrix[0][1], 0);
    VisMarkViewAround(10, 10, 7, 3, 17);   // a cone from level 7 writes nothing off the map
}

TEST_F(SightTest, ViewAroundMarksThreeConesStoppedByWalls) {
    Ground(0, 0, 99, 99, 0);
    // Full-height walls east of the viewer, beyond his side cones.
    for (int16_t l = 0; l < 7; ++l)
        for (int16_t y = 40; y <= 60; ++y) PutTile(53, y, l, 1, kWallLeft);
    RebuildGrids();
    ResetBlockIndex();   // nothing seen yet: every direction has hidden ground
    int16_t nation = 2;
    // The side on turn is of nation 2: its first soldier says so.
    CurrentSide = 5;
    g_MsnChar[7].team = 5;
    g_MsnChar[7].nationBit = 4;
    SetLayerFilter(0);
    VisMarkViewAround(50, 50, 0, 7, 16);
    auto marked = [&](int16_t x, int16_t y, int16_t l) { return (CellAt(x, y, l)->layer >> nation) & 1; };
    EXPECT_EQ(GetLayerFilter(), 0);
    EXPECT_EQ(marked(45, 50, 0), 1);   // west
    EXPECT_EQ(marked(50, 45, 0), 1);   // north
    EXPECT_EQ(marked(50, 55, 0), 1);   // south
    EXPECT_EQ(marked(55, 50, 0), 0);   // east: not looked at
    EXPECT_EQ(CellAt(45, 50, 0)->layer & 1, 0);
    // Looking east: the wall's own cell is seen, what lies behind it is not.
    VisMarkViewCone(50, 50, 0, 3, 16);
    EXPECT_EQ(marked(52, 50, 0), 1);
    EXPECT_EQ(marked(53, 50, 0), 1);
    EXPECT_EQ(marked(55, 50, 0), 0);
    EXPECT_EQ(marked(60, 50, 2), 0);
    // No cone once the block index has nothing hidden that way.
    std::fill(std::begin(g_BlockHidden), std::end(g_BlockHidden), uint8_t(0));
    std::fill(std::begin(g_BlockPattern), std::end(g_BlockPattern), uint8_t(0));
    VisMarkViewCone(20, 20, 0, 3, 16);
    EXPECT_EQ(marked(24, 20, 0), 0);
    // A facing off the compass marks nothing.
    VisMarkViewAround(20, 20, 0, 9, 20);
    EXPECT_EQ(marked(24, 20, 0), 0);
}

TEST_F(SightTest, SectorTests) {
    struct Case {
        int16_t dir, dx, dy;
        int16_t quadrant, half, outsideRear;
    } cases[] = {
        {0, -1, -1, 1, 1, 1}, {0, 1, -1, 0, 1, 1}, {1, 1, -1, 1, 1, 1}, {1, 2, -1, 0, 1, 1},
        {3, 0, 5, 0, 1, 1},   {3, -1, 0, 0, 0, 0}, {4, 0, 0, 1, 1, 0},  {6, -1, 1, 1, 1, 1},
        {8, 1, 1, 0, 0, 0},   {-1, 1, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InQuadrant(10, 10, c.dir, 10 + c.dx, 10 + c.dy), c.quadrant) << c.dir << " " << c.dx << "," << c.dy;
        EXPECT_EQ(InHalfPlane(10, 10, c.dir, 10 + c.dx, 10 + c.dy), c.half) << c.dir << " " << c.dx << "," << c.dy;
        EXPECT_EQ(OutsideRearQuadrant(10, 10, c.dir, 10 + c.dx, 10 + c.dy), c.outsideRear) << c.dir;
    }
}


// A town of walls, smoke and objects with forty soldiers; the digests are of
// the results the sight code has always given here, so any change to the walk,
// its smoke and stop look-ups or the order of the soldier tests shows.
// Walls on two levels, smoke objects and smoke cells, forty soldiers.
void BuildBusyTown() {
    Ground(0, 0, 99, 79, 0);
    Ground(10, 10, 40, 30, 1);
    for (int16_t y = 0; y < 80; ++y)
        for (int16_t x = 0; x < 100; ++x) {
            if (x % 9 == 0 && y % 9 < 6) PutTile(x, y, 0, 1, kWallLeft);
            if (y % 11 == 0 && x % 11 < 7) PutTile(x, y, (x + y) % 3 == 0 ? 1 : 0, 2, kWallRight);
            if ((3 * x + 5 * y) % 23 == 0) PutTile(x, y, 0, 3, kSmokeObject);
            if ((x / 4 + y / 6) % 7 == 0) SetCellSmokeRaw(x, y, int16_t((x + y) % 2), int16_t(4 + (x + y) % 4));
        }
    for (int16_t n = 0; n < 40; ++n)
        PlaceSoldier(n, int16_t(5 + (n * 37) % 60), int16_t(5 + (n * 53) % 50), int16_t(n % 5 == 0 ? 1 : 0),
                     int16_t(n % 5), int16_t(n % 9 == 8 ? -1 : n % 8), int16_t(n % 3));
    MsnCharAt(6)->damage = 100;
    MsnCharAt(13)->removed = 1;
    RebuildGrids();
}

TEST_F(SightTest, ABusyTownGivesTheLinesAndMatrixItAlwaysGave) {
    BuildBusyTown();
    auto mix = [](uint32_t h, int32_t v) { return (h ^ uint32_t(v)) * 16777619u; };
    uint32_t lines = 2166136261u, seen = 0;
    uint32_t r = 12345;
    auto next = [&r](int span) { r = r * 1103515245u + 12345u; return int16_t(int((r >> 8) % uint32_t(span)) - 6); };
    for (int i = 0; i < 4000; ++i) {
        const int16_t ex = next(312), ey = next(252), ez = next(27), facing = int16_t(i % 10 - 1);
        const int16_t tx = int16_t(ex + next(140) - 64), ty = int16_t(ey + next(140) - 64), tz = next(27);
        const int16_t v = CheckLineOfSight(ex, ey, ez, facing, tx, ty, tz);
        lines = mix(lines, v);
        seen += v != 0;
    }
    RefreshSightMatrix();
    uint32_t matrix = 2166136261u, pairs = 0;
    for (int16_t v = 0; v < 40; ++v)
        for (int16_t t = 0; t < 40; ++t) {
            matrix = mix(matrix, SightMatrix[v][t]);
            pairs += SightMatrix[v][t] != 0;
            EXPECT_EQ(CanSeeSoldier(v, t), SightMatrix[v][t]) << v << " sees " << t;
        }
    // A row and a column give what the whole matrix gave.
    const auto before = std::to_array(SightMatrix[4]);
    RefreshSightRow(4);
    RefreshSightColumn(4);
    for (int16_t t = 0; t < 40; ++t) EXPECT_EQ(SightMatrix[4][t], before[size_t(t)]);
    EXPECT_EQ(seen, 925u) << "lines seen";
    EXPECT_EQ(lines, 1257007879u) << "lines digest";
    EXPECT_EQ(pairs, 78u) << "pairs seen";
    EXPECT_EQ(matrix, 1085135204u) << "matrix digest";
}

// A body's column walked at once gives what its lines give one by one, in
// every case: steep and flat lines, out of reach, behind, off the map.
TEST_F(SightTest, AColumnGivesWhatItsLinesGiveOneByOne) {
    BuildBusyTown();
    uint32_t r = 777;
    auto next = [&r](int span) { r = r * 1103515245u + 12345u; return int16_t(int((r >> 8) % uint32_t(span)) - 6); };
    int seen = 0, steep = 0;
    for (int i = 0; i < 6000; ++i) {
        const int16_t ex = next(312), ey = next(252), ez = next(27), facing = int16_t(i % 10 - 1);
        const int16_t spread = i % 3 == 0 ? 8 : 140;   // a third close by, where lines are steep
        const int16_t tx = int16_t(ex + next(spread) - spread / 2 + 6), ty = int16_t(ey + next(spread) - spread / 2 + 6);
        const int16_t base = next(27), count = int16_t(i % 6);
        int16_t one = 0;
        for (int16_t k = 0; k < count && !one; ++k) one = CheckLineOfSight(ex, ey, ez, facing, tx, ty, int16_t(base + k));
        ASSERT_EQ(CheckColumnOfSight(ex, ey, ez, facing, tx, ty, base, count), one)
            << ex << "," << ey << "," << ez << " facing " << facing << " to " << tx << "," << ty << " from " << base
            << " x" << count;
        seen += one != 0;
        steep += std::abs(base - ez) > std::max(std::abs(tx - ex), std::abs(ty - ey));
    }
    EXPECT_GT(seen, 500);
    EXPECT_GT(steep, 300);
}

// Lines from the grid's outermost sub-cells, on every side and at the lowest
// and highest sub-levels, to points in the grid and beyond it, through walls
// and smoke along the map's edges: a column whose path and heights stay in
// the grid is read without bounds tests, and must still give what its lines
// give one by one (a step read beyond an edge gives another column's stops,
// or worse).
TEST_F(SightTest, ColumnsOnTheGridsEdgesGiveWhatTheirLinesGive) {
    Ground(0, 0, kMapWidth - 1, kMapHeight - 1, 0);
    for (int16_t i = 0; i < kMapWidth; ++i)
        for (const int16_t y : {int16_t(0), int16_t(kMapHeight - 1)}) {
            if (i % 3 == 0) PutTile(i, y, int16_t(i % 2 * 6), 1, kWallLeft);
            if (i % 4 == 1) SetCellSmokeRaw(i, y, int16_t(i % 7), 7);
        }
    for (int16_t i = 0; i < kMapHeight; ++i)
        for (const int16_t x : {int16_t(0), int16_t(kMapWidth - 1)}) {
            if (i % 3 == 1) PutTile(x, i, int16_t(i % 2 * 6), 2, kWallRight);
            if (i % 4 == 2) SetCellSmokeRaw(x, i, int16_t(i % 7), 6);
        }
    RebuildGrids();
    // Points on or next to each edge of the grid, the corners among them.
    const int16_t xs[] = {0, 1, 2, 40, int16_t(kSubX - 3), int16_t(kSubX - 2), int16_t(kSubX - 1)};
    const int16_t ys[] = {0, 1, 2, 40, int16_t(kSubY - 3), int16_t(kSubY - 2), int16_t(kSubY - 1)};
    const int16_t offsets[][2] = {{0, 0}, {45, 0}, {0, 45}, {60, 60}, {-45, 0}, {0, -45}, {-60, 60}, {60, -60}, {-80, -30}};
    int seen = 0, columns = 0;
    for (const int16_t ex : xs)
        for (const int16_t ey : ys)
            for (const auto& o : offsets) {
                // Some targets lie beyond the grid: their paths leave it.
                const int16_t tx = int16_t(ex + o[0]), ty = int16_t(ey + o[1]);
                // Facing the target: the half plane lets every line through.
                const int16_t facing = tx >= ex ? 3 : 7;
                // Heights up to the grid's top and beyond it.
                for (const int16_t ez : {0, 4, 20, 22})
                    for (const int16_t base : {0, 17, 19}) {
                        const int16_t count = 4;
                        int16_t one = 0;
                        for (int16_t k = 0; k < count && !one; ++k)
                            one = CheckLineOfSight(ex, ey, ez, facing, tx, ty, int16_t(base + k));
                        ASSERT_EQ(CheckColumnOfSight(ex, ey, ez, facing, tx, ty, base, count), one)
                            << ex << "," << ey << "," << ez << " to " << tx << "," << ty << " from " << base;
                        seen += one != 0;
                        ++columns;
                    }
            }
    // Both answers are well represented.
    EXPECT_GT(seen, columns / 8);
    EXPECT_LT(seen, columns - columns / 8);
}

// Cones from eyes all over the busy town, on three levels, every facing and
// ranges from the usual 16 to beyond the longest shared walk, marked for one
// nation and with the reveal-all filter: the same cells marked, and as many
// marks made (each one asks for a view refresh), as the cone always gave.
TEST_F(SightTest, ConesOverABusyTownMarkWhatTheyAlwaysMarked) {
    BuildBusyTown();
    std::fill(std::begin(g_BlockPattern), std::end(g_BlockPattern), uint8_t(0xFF));
    CurrentSide = 9;   // nobody's side: the filter set here stays
    // A refresh carried out after every cone: each cone that marks a cell in
    // view asks for one.
    int32_t refreshes = 0;
    auto mix = [](uint32_t h, int32_t v) { return (h ^ uint32_t(v)) * 16777619u; };
    uint32_t marks = 2166136261u;
    int32_t marked = 0;
    for (const int16_t filter : {3, 8}) {
        for (auto& level : g_MapCells)
            for (auto& row : level)
                for (MapCell& c : row) c.layer = 0;
        SetLayerFilter(filter);
        for (int16_t i = 0; i < 48; ++i) {
            const int16_t range = i % 12 == 5 ? 32 : i % 4 == 1 ? 20 : 16;
            VisMarkViewCone(int16_t(1 + (i * 37) % 98), int16_t(1 + (i * 53) % 78), int16_t(i % 3), int16_t(i % 8), range);
            refreshes += g_ViewRefreshRequest;
            g_ViewRefreshRequest = 0;
        }
        EXPECT_EQ(GetLayerFilter(), filter);
        for (auto& level : g_MapCells)
            for (auto& row : level)
                for (MapCell& c : row) {
                    marks = mix(marks, c.layer);
                    marked += c.layer != 0;
                }
    }
    EXPECT_EQ(marked, 108658) << "cells marked";
    EXPECT_EQ(refreshes, 8) << "cones that marked cells in view";
    EXPECT_EQ(marks, 3336611434u) << "marks digest";
}

}  // namespace
