// Orders a player gives a soldier beside the sample map's wire fence,
// through the popup opened over the tactical screen: the popup offers the
// cut only to a soldier facing the fence with cutters, and the cut leaves
// the fence cut; wire that has no cut form is no wire to cut.
#include "anim/anim.h"
#include "combat/anim_slots.h"
#include "combat/items_doors.h"
#include "combat/combat.h"
#include "combat/popup_tests.h"
#include "combat/step_tests.h"
#include "combat/vehicles.h"
#include "map/queries.h"
#include "map/tiles.h"
#include "records/action_code.h"
#include "records/items.h"
#include "rules/equipment.h"
#include "rules/item_rules.h"
#include "rules/mesh.h"
#include "tactical_fixture.h"

namespace {

namespace sm = mkdata::samplemap;

class FieldActions : public tacticaltest::TacticalScreen {
protected:
    void SetUp() override {
        TacticalScreen::SetUp();
        ASSERT_EQ(ReadInEquipDefs((testsupport::SampleRoot() + "/Data/equip.def").c_str()), 1);
        // The cut is played as an animation.
        ASSERT_EQ(AnimEngineCreate("KezAnim"), 1);
        ASSERT_EQ(AnimEngineOpenSprites("KezAnim"), 1);
        AnimEngineSetPause(0);
    }
    void TearDown() override {
        AnimEngineDestroy();
        ResetEquipDefs();
        TacticalScreen::TearDown();
    }
    // Soldier 3 moved to the cell with the facing, standing, 40 points.
    static void Stand(int16_t x, int16_t y, int16_t facing) {
        ResetMsnChar(3);
        MsnChar& c = g_MsnChar[3];
        c.team = 0;
        c.posture = 4;
        c.ENC = 20;
        c.spriteType = 1;
        SetCellOccupied(52, 43, 0, 0);
        PlaceCharacterAtCell(3, x, y, 0);
        SetCellOccupied(x, y, 0, 1);
        c.cell[0] = c.prevCell[0] = x;
        c.cell[1] = c.prevCell[1] = y;
        c.cell[2] = c.prevCell[2] = 0;
        c.facing = facing;
        c.ap = 40;
        c.damage = 0;   // unhurt: a reset slot holds -1, no soldier
        CreateCharAnims();
    }
    // Under a display with KEZ_SHOT_DIR set: the view centred on the cell.
    static void ShowCell(int16_t x, int16_t y, const char* shot) {
        if (!Shooting()) return;
        CentreViewOnCell(x, y, 0);
        FlipView();
        SetDirtyRect(0, 0, int16_t(DisplayPort.width), int16_t(DisplayPort.height));
        RedrawView();
        PortCopyRect(&ScreenPort, &DisplayPort, &ScreenRect, &ScreenRect);
        Shoot(shot);
    }
    static bool CarryCutters() {
        const int16_t item = CreateCarriedItem(3, kCatEquipment, kEquipmentWireCutters);
        if (item < 0) return false;
        for (int16_t loc = 0; loc < kMeshLocations; ++loc)
            if (PlaceItemInMesh(3, item, loc) == 1) return true;
        return false;
    }
    int16_t Choose(int opener, int entry) { return tacticaltest::ChooseFromPopup(player, opener, entry); }
    // The popup run with the player's clicks: "Actions", then "Cut wire";
    int16_t ChooseCutWire() { return Choose(6, 8); }
    // The side's pending order run as the turn loop runs it.
    static void RunOrder(int16_t action) {
        g_TeamTable[0].soldier = 3;
        g_TeamTable[0].action = action;
        ExecuteAction();
    }
};

TEST_F(FieldActions, ASoldierFacingTheSampleFenceCutsItAndOnlyOnce) {
    // The fence stands in the right-wall slots of (80, 47) and (81, 47):
    // a soldier in front of it faces 5, one behind it faces 1.
    const struct {
        const char* name;
        int16_t x, y, facing, fenceX;
        bool cutters;
        bool offered;
    } cases[] = {
        {"in front, facing it", 80, 46, 5, 80, true, true},
        {"behind, facing it", 81, 47, 1, 81, true, true},
        {"in front, facing along it", 80, 46, 3, 80, true, false},
        {"in front, without cutters", 80, 46, 5, 80, false, false},
    };
    bool first = true;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case from the fixture's fresh screen.
        if (!first) TearDown(), SetUp();
        Stand(k.x, k.y, k.facing);
        if (k.cutters) {
            ASSERT_TRUE(CarryCutters());
        }
        ASSERT_EQ(IsSlotWire(k.fenceX, 47, 0, 2), 1);
        const uint16_t before = g_MapCells[0][47][k.fenceX].slot[2];
        const bool shots = first;
        if (shots) ShowCell(80, 47, "wire_fence.png");
        EXPECT_EQ(ChooseCutWire(), k.offered ? ACTION_CUTWIRE : ACTION_EXIT_POPUP);
        if (k.offered) {
            // The order runs the cut: 20 points, the fence's cut form in the
            // same slot, and it is no longer wire to cut.
            RunOrder(ACTION_CUTWIRE);
            EXPECT_EQ(g_MsnChar[3].ap, 20);
            EXPECT_EQ(g_MapCells[0][47][k.fenceX].slot[2],
                      sm::Tile(sm::kRightWall, sm::kEdgeWireCut));
            EXPECT_NE(g_MapCells[0][47][k.fenceX].slot[2], before);
            EXPECT_EQ(IsSlotWire(k.fenceX, 47, 0, 2), 0);
            if (shots) ShowCell(80, 47, "wire_cut.png");
            EXPECT_EQ(ChooseCutWire(), ACTION_EXIT_POPUP) << "cut wire is not offered again";
        } else {
            EXPECT_EQ(g_MapCells[0][47][k.fenceX].slot[2], before);
        }
        first = false;
    }
}

// Wire whose definition names no cut form (a set a map maker wrote so):
// cutting it would leave the fence standing. The popup does not offer the
// cut, and the order that comes all the same (another machine's, or one
// left pending) costs nothing and changes nothing.
TEST_F(FieldActions, WireWithoutACutFormIsNotOfferedAndCostsNothing) {
    g_TileDefinitions[sm::kRightWall][sm::kEdgeWire].specialLink = -1;
    Stand(80, 46, 5);
    ASSERT_TRUE(CarryCutters());
    ASSERT_EQ(IsSlotWire(80, 47, 0, 2), 1);
    const uint16_t before = g_MapCells[0][47][80].slot[2];
    EXPECT_EQ(ChooseCutWire(), ACTION_EXIT_POPUP);
    RunOrder(ACTION_CUTWIRE);
    EXPECT_EQ(g_MsnChar[3].ap, 40);
    EXPECT_EQ(g_MapCells[0][47][80].slot[2], before);
    EXPECT_EQ(IsSlotWire(80, 47, 0, 2), 1);
    // The cut form given back, the same soldier there is offered the cut
    // and the order cuts.
    g_TileDefinitions[sm::kRightWall][sm::kEdgeWire].specialLink = sm::kEdgeWireCut;
    EXPECT_EQ(ChooseCutWire(), ACTION_CUTWIRE);
    RunOrder(ACTION_CUTWIRE);
    EXPECT_EQ(g_MsnChar[3].ap, 20);
    EXPECT_EQ(IsSlotWire(80, 47, 0, 2), 0);
}

// The sample house's west wall stands in the left-wall slots of x = 58, its
// door at y = 43 and plain wall at y = 44: a soldier inside faces it with 7.
// A plain wall counts as a wall like a door, but has no other form: the door
// entry is not offered there, and the order costs nothing and changes
// nothing; at the door it is offered and opens it for 4 points.
TEST_F(FieldActions, OnlyADoorIsOfferedAsADoorAndAPlainWallCostsNothing) {
    const struct {
        const char* name;
        int16_t y;
        bool offered;
    } cases[] = {
        {"facing the plain wall", 44, false},
        {"facing the closed door", 43, true},
    };
    bool first = true;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        if (!first) TearDown(), SetUp();
        first = false;
        Stand(58, k.y, 7);
        ASSERT_EQ(IsSlotWall(58, k.y, 0, 1), 1);
        const uint16_t before = g_MapCells[0][k.y][58].slot[1];
        EXPECT_EQ(Choose(6, 7), k.offered ? ACTION_DOOR : ACTION_EXIT_POPUP);
        RunOrder(ACTION_DOOR);
        EXPECT_EQ(g_MsnChar[3].ap, k.offered ? 36 : 40);
        EXPECT_EQ(g_MapCells[0][k.y][58].slot[1],
                  k.offered ? sm::Tile(sm::kLeftWall, sm::kOpenDoor) : before);
    }
}

// The sample tank stands on the 3 x 3 cells around (76, 44), and a soldier
// boards it from a cell within one of its centre: its edge cells, which
// carry no hull tile, so he steps onto them from beside the tank.
TEST_F(FieldActions, ASoldierStepsOntoTheSampleTanksEdgeAndBoardsFromThere) {
    ASSERT_EQ(StopBitsCreate(), 1);
    SB_RebuildGrid();
    const struct {
        const char* name;
        int16_t x, y;
        bool offered;
    } cases[] = {
        {"on the west edge", 75, 44, true},
        {"on a corner", 77, 45, true},
        {"one cell beside the tank", 74, 44, false},
    };
    bool first = true;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        if (!first) {
            TearDown(), SetUp();
            ASSERT_EQ(StopBitsCreate(), 1);
            SB_RebuildGrid();
        }
        first = false;
        const int16_t v = FindVehicleAtCell(76, 44, 0);
        ASSERT_GE(v, 0);
        g_Vehicles[v].crewCount = 0;
        Stand(k.x, k.y, 3);
        if (k.offered) {
            // Every edge cell takes a soldier stepping in from outside.
            int16_t nx = -1, ny = -1, nl = -1;
            EXPECT_EQ(SB_CanStep(74, 44, 0, 3, 1, &nx, &ny, &nl, -1), 1);
            EXPECT_EQ(nx * 100 + ny, 75 * 100 + 44);
        }
        // The vehicle menu's second entry: enter.
        EXPECT_EQ(Choose(12, 2), k.offered ? ACTION_ENTER_TNK : ACTION_EXIT_POPUP);
        if (!k.offered) continue;
        EXPECT_EQ(prim_EnterTank(3, k.x, k.y, 0), 1);
        EXPECT_EQ(GetCharacterPlacementType(3), kPlacementInVehicle);
        EXPECT_EQ(GetVehicleCrewCount(v), 1);
        EXPECT_EQ(g_MsnChar[3].ap, 40 - 24);
    }
    StopBitsDestroy();
}

// A blast that kills a tank's German crew leaves them in it, dead (the
// crew list is kept). An American then boards it through the popup: the
// dead guard nothing, so he climbs in alive, beside them.
TEST_F(FieldActions, ASoldierBoardsATankWhoseEnemyCrewABlastKilled) {
    ASSERT_EQ(StopBitsCreate(), 1);
    SB_RebuildGrid();
    const int16_t v = FindVehicleAtCell(76, 44, 0);
    ASSERT_GE(v, 0);
    g_Vehicles[v].crewCount = 0;
    ResetMsnChar(10);
    MsnChar& german = g_MsnChar[10];
    german.team = 1;
    german.nationBit = german.alliedMask = 2;
    german.damage = 0;
    ASSERT_GE(AddCharacterToVehicle(10, v), 0);
    ASSERT_EQ(KillObjectCrew(4, v), 1);   // a crew killer's blast on the hull
    ASSERT_GE(german.damage, 100);
    ASSERT_EQ(GetVehicleCrewCount(v), 1);
    Stand(75, 44, 3);
    g_MsnChar[3].nationBit = g_MsnChar[3].alliedMask = 1;
    EXPECT_EQ(Choose(12, 2), ACTION_ENTER_TNK);
    RunOrder(ACTION_ENTER_TNK);
    EXPECT_LT(g_MsnChar[3].damage, 100) << "the dead crewman killed the soldier climbing in";
    EXPECT_EQ(GetCharacterPlacementType(3), kPlacementInVehicle);
    EXPECT_EQ(GetVehicleCrewCount(v), 2);
    StopBitsDestroy();
}

}  // namespace
