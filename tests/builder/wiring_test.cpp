// The builder's own wiring: after start-up's, its RunGame's and its frame's,
// the builder's implementations are installed, and what the map engine asks
// through them is done: deletes with the Item and Canister tools
// reach the items, an opened map's firearms get their fire modes, a tank's
// new crew its facing, the cell inspector a soldier's body, and a laid mine
// its marker.
#include <gtest/gtest.h>

#include "builder/builder.h"
#include "builder/wiring.h"
#include "builder_fixture.h"
#include "core/shell.h"
#include "dlg_script.h"
#include "map/cell_dialog.h"
#include "map/characters.h"
#include "map/switches.h"
#include "map/vehicles.h"
#include "menu/game_dialog.h"
#include "records/soldier.h"
#include "rules/equipment.h"
#include "rules/item_rules.h"
#include "rules/upward.h"
#include "startup/startup.h"
#include "support/test_support.h"

using namespace buildertest;

namespace {

void Post(uint16_t id) {
    plat::PostMessage(plat::kMainWindow, plat::WM_COMMAND, id, 0);
    for (int i = 0; i < 4; ++i) CorePumpMessage();
}

class BuilderWiring : public BuilderTest {
protected:
    void SetUp() override {
        BuilderTest::SetUp();
        InstallCoreInterfaces();
        Start();
        InstallBuilderInterfaces();
    }
};

// Start-up, RunGame and the frame leave the builder's own shell, map
// program, editor, map combat and game flow, the rules' answers and the
// graphics' and sound's in the seats; the builder keeps no combat of the
// rules, no mission on the map and no dialog of the game.
TEST_F(BuilderWiring, StartUpInstallsTheBuildersImplementations) {
    EXPECT_NE(dynamic_cast<BuilderShell*>(&Shell()), nullptr);
    EXPECT_NE(dynamic_cast<BuilderMapProgram*>(&MapProgram()), nullptr);
    EXPECT_NE(dynamic_cast<BuilderMapEditor*>(&MapEditor()), nullptr);
    EXPECT_NE(dynamic_cast<BuilderMapCombat*>(&MapCombat()), nullptr);
    EXPECT_NE(dynamic_cast<BuilderGameFlow*>(&GameFlow()), nullptr);
    const struct {
        const char* name;
        bool headless, wanted;
    } seats[] = {
        {"ProgramExit", g_ProgramExitSeat.IsHeadless(), false},
        {"WindowScreen", g_WindowScreenSeat.IsHeadless(), false},
        {"SoundDevice", g_SoundDeviceSeat.IsHeadless(), false},
        {"MapRules", g_MapRulesSeat.IsHeadless(), false},
        {"MapMission", g_MapMissionSeat.IsHeadless(), true},
        {"RulesCombat", g_RulesCombatSeat.IsHeadless(), true},
        {"GameFlow", g_GameFlowSeat.IsHeadless(), false},
        {"DialogHost", g_DialogHostSeat.IsHeadless(), true},
    };
    for (const auto& s : seats) EXPECT_EQ(s.headless, s.wanted) << s.name;
}

// Delete with the Item tool takes one item of the brush's kind off the
// cursor cell; with the Canister tool every item lying there.
TEST_F(BuilderWiring, DeleteWithTheItemAndCanisterToolsTakesTheItems) {
    plat::SetDialogScript({{true, testsupport::SampleRoot() + "/Custom_G/Sample.MAP"}});
    Post(40142);
    const int16_t x = 50, y = 40, level = 0;
    g_ViewState.cursor.x = x, g_ViewState.cursor.y = y, g_ViewState.cursor.level = level;
    g_ViewState.cursor.anchorSet = 0;
    const auto lying = [&] {
        SetCurrentCell(x, y, level);
        return CountCanisterItems();
    };
    ASSERT_EQ(lying(), 0);
    ASSERT_GE(DropItemIntoCanister(kCatFirearms, 0, x, y, level), 0);
    ASSERT_GE(DropItemIntoCanister(kCatFirearms, 0, x, y, level), 0);
    ASSERT_GE(DropItemIntoCanister(kCatEquipment, 1, x, y, level), 0);
    ASSERT_EQ(lying(), 3);

    SetEditMode(9);
    SetBrushTileSet(kCatFirearms);
    SetBrushTileIndex(0);
    Post(40150);
    EXPECT_EQ(lying(), 2);

    SetEditMode(18);
    Post(40150);
    EXPECT_EQ(lying(), 0);
    EXPECT_EQ(IsCellCanister(x, y, level), 0);
}

// A firearm lying on a map opened with File > Open takes the fire mode of
// its definition, whatever mode the file held.
TEST_F(BuilderWiring, AnOpenedMapsFirearmsTakeTheirDefinitionsFireModes) {
    plat::SetDialogScript({{true, testsupport::SampleRoot() + "/Custom_G/Sample.MAP"}});
    Post(40142);
    int16_t def = -1;
    for (int16_t m = 0; m < GetMasterCount() && def < 0; ++m) {
        int16_t category = -1, index = -1;
        GetMasterListEntry(m, &category, &index);
        if (category == kCatFirearms && GetFirearmTOF(index) > 0) def = index;
    }
    ASSERT_GE(def, 0) << "a firearm whose mode is not the first";
    const int16_t x = 50, y = 40, level = 0;
    const int16_t item = DropItemIntoCanister(kCatFirearms, def, x, y, level);
    ASSERT_GE(item, 0);
    ItemAt(item)->fireMode = 0;
    testsupport::TempDir dir;
    const std::string path = dir.path() + "/Modes.MAP";
    plat::SetDialogScript({{true, path}});
    Post(40145);
    ASSERT_TRUE(plat::FileExists(path));
    plat::SetDialogScript({{true, path}});
    Post(40142);
    int found = 0;
    for (int16_t i = 0; i < kItemInstances; ++i) {
        const ItemInstance* it = ItemAt(i);
        if (it->locKind == kItemFree || it->category != kCatFirearms) continue;
        ++found;
        EXPECT_EQ(it->fireMode, GetFirearmTOF(it->def)) << "item " << i << ", definition " << it->def;
    }
    EXPECT_GT(found, 0);
}

// A tank's crew made in its settings dialog faces the way the tank does.
TEST_F(BuilderWiring, ATanksNewCrewFacesTheWayTheTankDoes) {
    Vehicle& v = g_Vehicles[3];
    v.inUse = 0;
    v.cells[kVehicleCentre].cell = PackCellIndex(20, 20, 0);
    v.facing = 5;
    g_ViewState.cursor.x = 20, g_ViewState.cursor.y = 20, g_ViewState.cursor.level = 0;
    SetBuilderDialogScript(112, {dlgs::Text(1211, "2"), dlgs::Click(1114)});
    RunTankSettingsDialog();
    ASSERT_EQ(GetVehicleCrewCount(3), 2);
    for (int i = 0; i < 2; ++i) {
        const int16_t soldier = v.crew[i];
        ASSERT_GE(soldier, 0);
        EXPECT_EQ(GetSoldierFacing(soldier), 5) << "crew member " << i;
    }
}

// The cell inspector's sub-cell mask of a cell where a soldier is placed
// shows his body in the centre of the cell's middle layer: the mask the
// blocking grid would be built from, the builder's combat having no grids
// (with "Visible Bits Instead" ticked too).
TEST_F(BuilderWiring, TheCellInspectorShowsASoldiersBodyInTheMask) {
    plat::SetDialogScript({{true, testsupport::SampleRoot() + "/Custom_G/Sample.MAP"}});
    Post(40142);
    const int16_t x = 50, y = 40;
    g_ViewState.cursor.x = x, g_ViewState.cursor.y = y, g_ViewState.cursor.level = 0;
    g_ViewState.cursor.anchorSet = 0;
    const auto body = [] {
        CellInspectorRefresh(&g_CellInspector);
        return std::vector<bool>{g_CellInspector.check[kInspMaskBox[4]], g_CellInspector.check[kInspMaskBox[13]],
                                 g_CellInspector.check[kInspMaskBox[22]]};
    };
    // The ground takes the bottom layer; the two above are free.
    ASSERT_EQ(body(), (std::vector<bool>{true, false, false}));
    SetEditMode(5);
    SetBrushState(0, 5, 0, 16);
    ApplyToolToSelection();
    ASSERT_GE(FindCharacterAtCell(x, y, 0), 0);
    EXPECT_TRUE(body()[1]) << "the soldier's body in the middle layer";
    g_CellInspector.check[kInspVisibleBits] = true;
    EXPECT_EQ(body(), (std::vector<bool>{true, true, false}));
}

// A land mine laid with the mine tool is marked on its cell in the view
// (the builder's own markers: the game marks only mines it has found).
TEST_F(BuilderWiring, ALaidLandMineIsMarkedInTheView) {
    plat::SetDialogScript({{true, testsupport::SampleRoot() + "/Custom_G/Sample.MAP"}});
    Post(40142);
    const int16_t x = 47, y = 37;   // open ground in the village's north-west
    CentreViewOnCell(x, y, 0);
    g_ViewState.cursor.x = x, g_ViewState.cursor.y = y, g_ViewState.cursor.level = 0;
    g_ViewState.cursor.anchorSet = 0;
    const auto view = [] {
        RefreshView();
        const Port* p = MapPort();
        return std::vector<uint8_t>(p->pixels, p->pixels + size_t(p->pitch) * size_t(p->rows));
    };
    const std::vector<uint8_t> before = view();
    SetEditMode(11);
    ApplyToolToSelection();
    ASSERT_NE(CellFlagsAt(x, y, 0) & CELL_MINE, 0u);
    EXPECT_NE(view(), before);
}

}  // namespace
