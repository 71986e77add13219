// Tile destruction: layers against power and resistance, windows, tiles
// that go away, rubble, cycles of windows, macros, vehicles; and doors
// swapping with their partner tile.
#include "edit_fixture.h"
#include "map/vehicles.h"
#include "support/recorders.h"

using namespace maptest;

namespace {

class Destruction : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        // Attribute per behaviour: resistance 2, 3, 5, 7; a window; GOAWAY.
        for (int dr : {0, 2, 3, 5, 7}) Attr(10 + dr).values = uint16_t(dr << TA_DR_SHIFT);
        Attr(30).flags = TA_WINDOW;
        Attr(30).values = uint16_t(15 << TA_DR_SHIFT);
        Attr(31).flags = TA_GOAWAY;
        Attr(31).values = uint16_t(15 << TA_DR_SHIFT);
        Tile(1, 12, 2);    // DR 2 -> 2
        Tile(2, 13, 3);    // DR 3 -> 3
        Tile(3, 15, -1);   // DR 5, no link, no GOAWAY: rubble
        Tile(4, 10, -1);   // DR 0, rubble
        Tile(10, 30, 11);  // window -> window 11 -> back to 10
        Tile(11, 30, 10);
        Tile(20, 31, -1);  // goes away
        Tile(21, 31, 2);   // goes away, but has a damaged form
        Tile(30, 17, -1);  // DR 7: cannot be destroyed
        Tile(31, 17, 30);  // DR 7 with a damaged form
        Tile(40, 10, 40);  // its own damaged form
        Tile(50, 12, 2);   // a door: 50 <-> 51
        g_TileDefinitions[kDamageSet][50].specialLink = 51;
        Tile(51, 12, 2);
        g_TileDefinitions[kDamageSet][51].specialLink = 50;
    }
    static void Tile(int16_t index, int16_t attribute, int16_t damaged) {
        Define(kDamageSet, index, attribute);
        g_TileDefinitions[kDamageSet][index].damageLink1 = damaged;
    }
    static uint16_t At(int16_t slot) { return g_MapCells[1][10][10].slot[slot]; }
};

TEST_F(Destruction, StackTable) {
    const struct {
        int16_t tile, power, count;
        int16_t left;   // the tile left in the slot, -1 empty
        bool glass;
    } cases[] = {
        {1, 6, 2, 3, false},    // DR 2 then DR 3, then DR 5 beats the remaining 4
        {1, 2, 1, 2, false},    // DR 3 against power 1
        {1, 4, 2, 3, false},
        {1, 0, 0, 1, false},    // power 0: only DR 0 and windows
        {4, 0, 0, -1, false},   // becomes rubble (no sets loaded: nothing placed), not counted
        {3, 6, 0, -1, false},
        {1, 99, 2, 3, false},   // power above 6 counts as 6
        {1, -5, 0, 1, false},
        {10, 0, kMaxDestroyedLayers, 11, true},   // a cycle of windows ends
        {20, 0, 0, 20, false},  // GOAWAY does not beat DR 15
        {20, 6, 0, 20, false},
        {21, 6, 0, 21, false},
        {40, 6, 1, 40, false},  // replaced by itself: one layer
        {30, 6, 0, 30, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "tile " << c.tile << " power " << c.power);
        g_PendingGlassSound = 0;
        g_ViewRefreshRequest = 0;
        Put(10, 10, 1, 3, maptest::Tile(kDamageSet, c.tile));
        EXPECT_EQ(DestroyTileStack(10, 10, 1, 3, c.power), c.count);
        if (c.left < 0) {
            EXPECT_FALSE(SlotPresent(At(3)));
        } else {
            EXPECT_EQ(At(3), maptest::Tile(kDamageSet, c.left));
        }
        EXPECT_EQ(g_PendingGlassSound, c.glass ? 1 : 0);
        EXPECT_EQ(g_ViewRefreshRequest, c.count > 0 ? 1 : 0);   // a destroyed layer asks for a view refresh
    }
    EXPECT_EQ(DestroyTileStack(10, 10, 1, 2, 6), 0);     // an empty slot
    EXPECT_EQ(DestroyTileStack(10, 10, 1, 7, 6), 0);     // no such slot
    EXPECT_EQ(DestroyTileStack(200, 10, 1, 3, 6), 0);    // no such cell
}

TEST_F(Destruction, GoAwayTilesVanishAndCount) {
    Attr(31).values = 0;   // now breakable
    Put(10, 10, 1, 3, maptest::Tile(kDamageSet, 20));
    EXPECT_EQ(DestroyTileStack(10, 10, 1, 3, 6), 1);
    EXPECT_FALSE(SlotPresent(At(3)));
    Put(10, 10, 1, 3, maptest::Tile(kDamageSet, 21));
    EXPECT_EQ(DestroyTileStack(10, 10, 1, 3, 0), 1);
    EXPECT_EQ(At(3), maptest::Tile(kDamageSet, 2));
}

TEST_F(Destruction, CanDestroy) {
    const struct {
        int16_t tile, can;
    } cases[] = {{1, 1}, {3, 1}, {10, 1}, {20, 1}, {30, 0}, {31, 1}};
    for (const auto& c : cases) {
        Put(10, 10, 1, 1, maptest::Tile(kDamageSet, c.tile));
        EXPECT_EQ(CanDestroyTileAtSlot(10, 10, 1, 1), c.can) << c.tile;
    }
    EXPECT_EQ(CanDestroyTileAtSlot(10, 10, 1, 2), 0);
}

// One cell of a macro destroyed: the whole ring goes, the damaged form goes
// into the hit cell; tool and brush are the caller's again afterwards.
TEST_F(Destruction, MacroIsDestroyedWhole) {
    g_TileDefinitions[kMacroSet][11].damageLink1 = 5;
    SetBrush(2, kMacroSet, 10);
    ASSERT_EQ(DropAnObject(10, 10, 1), 1);
    SetBrush(19, 7, 99);
    EXPECT_EQ(DestroyTileAtSlot(11, 10, 1, 2), 1);
    EXPECT_EQ(g_MapCells[1][10][11].slot[2], maptest::Tile(kMacroSet, 5));
    EXPECT_FALSE(SlotPresent(g_MapCells[1][10][10].slot[2]));
    EXPECT_FALSE(SlotPresent(g_MapCells[1][11][11].slot[2]));
    EXPECT_EQ(g_EditTool, 19);
    EXPECT_EQ(g_ViewState.cursor.brushSet, 7);
    EXPECT_EQ(g_ViewState.cursor.brushIndex, 99);
}

TEST_F(Destruction, VehicleTileTakesItsVehicle) {
    Define(kDamageSet, 60, 10, kClassVehicle);
    SetBrush(22, 0, 41);
    ASSERT_EQ(PlaceVehicleAt(20, 20, 0), 1);
    g_Vehicles[0].crew[0] = 3;
    g_Vehicles[0].crewCount = 1;
    testsupport::RecordMapCombatCalls({"KillObjectCrew", "AnimateBlastCells"});
    Put(21, 21, 0, 3, maptest::Tile(kDamageSet, 60));
    g_TileDefinitions[kDamageSet][60].damageLink1 = 4;
    testsupport::Calls().clear();
    EXPECT_EQ(DestroyTileAtSlot(21, 21, 0, 3), 1);
    EXPECT_EQ(testsupport::JoinedCalls(), "KillObjectCrew:1,0,AnimateBlastCells:20,20,0");
    EXPECT_EQ(g_Vehicles[0].inUse, 1);
    EXPECT_EQ(g_Vehicles[0].crew[0], -1);
    EXPECT_EQ(CellFlagsAt(19, 19, 0) & CELL_VEHICLE, 0u);
}

TEST_F(Destruction, DoorsSwapWithTheirPartner) {
    Put(10, 10, 1, 1, maptest::Tile(kDamageSet, 50));
    EXPECT_EQ(ReplaceTileWithSpecial(10, 10, 1, 1), 1);
    EXPECT_EQ(At(1), maptest::Tile(kDamageSet, 51));
    EXPECT_EQ(ReplaceTileWithSpecial(10, 10, 1, 1), 1);
    EXPECT_EQ(At(1), maptest::Tile(kDamageSet, 50));
    Put(10, 10, 1, 1, maptest::Tile(kDamageSet, 1));
    EXPECT_EQ(ReplaceTileWithSpecial(10, 10, 1, 1), -1);
    EXPECT_EQ(At(1), maptest::Tile(kDamageSet, 1));
    // A link outside the set names nothing.
    g_TileDefinitions[kDamageSet][1].specialLink = 300;
    g_TileDefinitions[kDamageSet][1].damageLink1 = 300;
    EXPECT_EQ(ReplaceTileWithSpecial(10, 10, 1, 1), -1);
    EXPECT_EQ(CanDestroyTileAtSlot(10, 10, 1, 1), 1);   // still DR 2
}

}  // namespace
