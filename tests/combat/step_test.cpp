// The step and height tests.
#include <gtest/gtest.h>

#include "combat/step_tests.h"
#include "combat_fixture.h"
#include "map/cells.h"
#include "map/upward.h"
#include "map/tiles.h"

using namespace combattest;

namespace {

class StepTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        Ground(0, 0, 40, 40, 0);
    }
    // The step's result: -1 refused, else the destination packed as
    // x * 10000 + y * 10 + level.
    int32_t Step(int16_t x, int16_t y, int16_t l, int16_t dir, int16_t height) {
        int16_t nx = -7, ny = -7, nl = -7;
        if (!SB_CanStep(x, y, l, dir, height, &nx, &ny, &nl, 0)) {
            EXPECT_EQ(nx, -7);   // outputs untouched on refusal
            return -1;
        }
        return nx * 10000 + ny * 10 + nl;
    }
};

TEST_F(StepTest, OpenGroundAllowsEveryDirection) {
    RebuildGrids();
    for (int16_t d = 0; d < 8; ++d)
        for (int16_t h : {1, 2, 4})
            EXPECT_EQ(Step(10, 10, 0, d, h), (10 + kDirDX[d]) * 10000 + (10 + kDirDY[d]) * 10) << d;
    // No ground to stand on, a nonsense direction or height: refused.
    EXPECT_EQ(Step(50, 50, 0, 3, 4), -1);
    EXPECT_EQ(Step(10, 10, 0, 8, 4), -1);
    EXPECT_EQ(Step(10, 10, 0, -1, 4), -1);
    EXPECT_EQ(Step(10, 10, 0, 3, 9), -1);
    EXPECT_EQ(Step(10, 10, 7, 3, 4), -1);
    // Off the playable area.
    g_MapBounds = MapBounds{0, 0, 11, 41};
    EXPECT_EQ(Step(10, 10, 0, 3, 4), -1);
}

TEST_F(StepTest, WallsDoorsAndDiagonals) {
    struct Case {
        const char* name;
        int16_t slot, tile;   // placed on the cell (10, 10)
        int16_t fromX, fromY, dir;
        bool passes;
    } cases[] = {
        // Own walls: the right wall lies on the NE edge, the left on the NW edge.
        {"right wall stops NE", 2, kWallRight, 10, 10, 1, false},
        {"left wall stops NW", 1, kWallLeft, 10, 10, 7, false},
        {"right wall leaves SE", 2, kWallRight, 10, 10, 3, true},
        {"closed door is a doorway NE", 2, kDoorRight, 10, 10, 1, true},
        {"closed door is a doorway NW", 1, kDoorLeft, 10, 10, 7, true},
        // Destination walls: SE passes the destination's left wall, SW its right.
        {"left wall stops SE into it", 1, kWallLeft, 9, 10, 3, false},
        {"right wall stops SW into it", 2, kWallRight, 10, 9, 5, false},
        {"door lets SE into it", 1, kDoorLeft, 9, 10, 3, true},
        {"door lets SW into it", 2, kDoorRight, 10, 9, 5, true},
        // A diagonal tests only its two edge columns: the corner column of the
        // right wall (i = 0, j = 0) is the N one.
        {"right wall's corner stops N", 2, kWallRight, 10, 10, 0, false},
        {"right wall's corner leaves W", 2, kWallRight, 10, 10, 6, true},
        // Wire stops the bottom and middle layers on the NE edge.
        {"wire stops NE", 2, kWire, 10, 10, 1, false},
        {"not enterable", 3, kNotEnterable, 9, 10, 3, false},
    };
    for (const Case& c : cases) {
        StartAgain();
        PutTile(10, 10, 0, c.slot, c.tile);
        RebuildGrids();
        EXPECT_EQ(Step(c.fromX, c.fromY, 0, c.dir, 4) != -1, c.passes) << c.name;
    }
}

TEST_F(StepTest, ALockedDoorStopsOnlyOnceHisSideHasMetIt) {
    // Nobody's side has met this locked door yet: it is a doorway like any.
    PutTile(10, 10, 0, 2, kDoorRight);
    CellAt(10, 10, 0)->flags |= CELL_LOCKED_DOOR;
    RebuildGrids();
    EXPECT_EQ(Step(10, 10, 0, 1, 4), 10 * 10000 + 9 * 10);
}

TEST_F(StepTest, ADoorwayStillNeedsAFreeCentre) {
    PutTile(10, 10, 0, 2, kDoorRight);
    PutTile(10, 9, 0, 3, kOpaqueCentre);
    RebuildGrids();
    EXPECT_EQ(Step(10, 10, 0, 1, 1), -1);
}

TEST_F(StepTest, SearchMarkAndBodiesBlockTheDestination) {
    RebuildGrids();
    CellAt(11, 10, 0)->flags |= CELL_PATH_VISITED;
    EXPECT_EQ(Step(10, 10, 0, 3, 4), -1);
    CellAt(11, 10, 0)->flags &= ~CELL_PATH_VISITED;
    // A standing body in the destination's centre column.
    for (int16_t z = 1; z <= 4; ++z) SB_SetStopBit(34, 31, z, 1);
    EXPECT_EQ(Step(10, 10, 0, 3, 1), -1);
    EXPECT_EQ(Step(10, 10, 0, 4, 1), 110 * 1000 + 110);
}

TEST_F(StepTest, SlopesClimbAndStepDown) {
    // Class 1 (slope N): profile S is 2 (a climb), SE 1 (half a level).
    PutTile(10, 10, 0, 0, kSlopeN);
    Ground(11, 11, 11, 11, 1);
    RebuildGrids();
    EXPECT_EQ(Step(10, 10, 0, 4, 4), 11 * 10000 + 11 * 10 + 1);   // climbs to level 1
    // The same climb from level 5 would end on level 6: refused.
    PutTile(10, 10, 5, 0, kSlopeN);
    Ground(11, 11, 11, 11, 6);
    RebuildGrids();
    EXPECT_EQ(Step(10, 10, 5, 4, 4), -1);
    // Half a level on: only onto a slope meeting it at the same height.
    EXPECT_EQ(Step(10, 10, 0, 3, 4), -1);             // flat (profile 0) at (11, 10)
    PutTile(11, 10, 0, 0, int16_t(kSlopeN + 6));      // class 7: its NW profile is 0
    RebuildGrids();
    EXPECT_EQ(Step(10, 10, 0, 3, 4), -1);
    PutTile(11, 10, 0, 0, kSlopeN);                   // class 1: NW profile is 0 as well
    RebuildGrids();
    EXPECT_EQ(Step(10, 10, 0, 3, 4), -1);
    PutTile(11, 10, 0, 0, int16_t(kSlopeN + 2));      // class 3: NW profile 1
    RebuildGrids();
    EXPECT_EQ(Step(10, 10, 0, 3, 4), 11 * 10000 + 10 * 10);
}

TEST_F(StepTest, SteppingOffALedgeLandsOnlyOnASlopeBelow) {
    Ground(20, 20, 20, 20, 1);   // the ledge; (21, 20) has no ground on level 1
    CellAt(21, 20, 0)->slot[0] = 0;
    RebuildGrids();
    EXPECT_EQ(Step(20, 20, 1, 3, 4), -1);   // nothing below
    PutTile(21, 20, 0, 0, kFlat);
    RebuildGrids();
    EXPECT_EQ(Step(20, 20, 1, 3, 4), -1);   // flat below: no
    PutTile(21, 20, 0, 0, int16_t(kSlopeN + 2));   // class 3: its W-facing profile (dir 7) is 1
    RebuildGrids();
    EXPECT_EQ(Step(20, 20, 1, 3, 4), 21 * 10000 + 20 * 10);
    PutTile(21, 20, 0, 0, int16_t(kSlopeN + 1));   // class 2: dir 7 profile is 1 too
    RebuildGrids();
    EXPECT_EQ(Step(20, 20, 1, 3, 4), 21 * 10000 + 20 * 10);
    PutTile(21, 20, 0, 0, int16_t(kSlopeN + 4));   // class 5: dir 7 profile is 1
    RebuildGrids();
    EXPECT_EQ(Step(20, 20, 1, 3, 4), 21 * 10000 + 20 * 10);
    PutTile(21, 20, 0, 0, int16_t(kSlopeN + 3));   // class 4: dir 7 profile is 2
    RebuildGrids();
    EXPECT_EQ(Step(20, 20, 1, 3, 4), 21 * 10000 + 20 * 10);
    PutTile(21, 20, 0, 0, int16_t(kSlopeN + 6));   // class 7: dir 7 profile is 0
    RebuildGrids();
    EXPECT_EQ(Step(20, 20, 1, 3, 4), 21 * 10000 + 20 * 10);
}

TEST_F(StepTest, ProfileRowsAndClassesWithoutARow) {
    EXPECT_EQ(StepProfile(0, 4), 0);
    EXPECT_EQ(StepProfile(1, 2), -1);
    EXPECT_EQ(StepProfile(12, 1), 2);
    EXPECT_EQ(StepProfile(13, 0), -1);
    EXPECT_EQ(StepProfile(-1, 0), -1);
    EXPECT_EQ(StepProfile(0, 8), -1);
    // An inverted NW slope is class 13: no step from it.
    TileAttribute& a = g_TileAttributes[30];
    a = g_TileAttributes[kFlat];
    a.flags = uint16_t(TA_INVERTED | (8u << TA_GRADIENT_SHIFT));
    g_TileDefinitions[1][30] = g_TileDefinitions[1][kFlat];
    g_TileDefinitions[1][30].attribute = 30;
    PutTile(10, 10, 0, 0, 30);
    RebuildGrids();
    for (int16_t d = 0; d < 8; ++d) EXPECT_EQ(Step(10, 10, 0, d, 4), -1) << d;
}

TEST_F(StepTest, HeadRoom) {
    PutTile(5, 5, 1, 0, kFullFloor);   // its centre sits on the standing head
    PutTile(6, 5, 1, 0, kFlat);        // no centre: room to stand
    RebuildGrids();
    struct Case {
        int16_t x;
        uint8_t from, to;
        int16_t expected;
    } cases[] = {
        {5, 1, 4, 0}, {5, 1, 2, 1}, {5, 2, 3, 0}, {5, 4, 4, 1}, {5, 4, 1, 1}, {6, 1, 4, 1}, {6, 0, 4, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SB_CheckHeight(c.x, 5, 0, c.from, c.to), c.expected) << c.x << " " << int(c.from) << "->" << int(c.to);
    // A full column still lets the body lower.
    for (int16_t z = 0; z < 21; ++z) SB_SetStopBit(3 * 9 + 1, 3 * 9 + 1, z, 1);
    EXPECT_EQ(SB_CheckHeight(9, 9, 0, 4, 1), 1);
    EXPECT_EQ(SB_CheckHeight(9, 9, 6, 1, 4), 0);
}

}  // namespace
