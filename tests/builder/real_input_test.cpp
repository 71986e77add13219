// The builder driven as a designer drives it: mouse presses and releases at
// the places the dialogs and menus drew their controls, keys through the
// platform's event queue; results read from the map and the records.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "builder/builder.h"
#include "builder/frame.h"
#include "builder/map_dialogs.h"
#include "builder/menu_model.h"
#include "builder/outfit_window.h"
#include "builder/palettes.h"
#include "builder/wiring.h"
#include "core/shell.h"
#include "rules/item_rules.h"
#include "builder_fixture.h"
#include "core/arch.h"
#include "core/commands.h"
#include "core/dataroot.h"
#include "display/ports.h"
#include "mkdata/sample_map.h"
#include "map/cell_dialog.h"
#include "map/characters.h"
#include "map/map.h"
#include "map/mine_settings.h"
#include "map/switches.h"
#include "map/tokens.h"
#include "map/vehicles.h"
#include "menu/menu.h"
#include "platform/child_window.h"
#include "platform/window_overlay.h"
#include "rules/equipment.h"
#include "rules/map_rules.h"
#include "rules/mapfiles.h"
#include "rules/mission.h"
#include "rules/rules.h"
#include "support/child_process.h"
#include "support/dialog_user.h"
#include "support/gunzip.h"
#include "support/damaged_root.h"
#include "support/menu_points.h"
#include "support/read_only_folder.h"
#include "support/sample_root.h"
#include "support/test_support.h"

namespace {

using buildertest::BuilderTest;
using testsupport::DialogUser;

// One pass of the builder's mouse step and the picture presented, so the
// menu bar builds its frame and marks its entries.
void Steps(int n) {
    for (int i = 0; i < n; ++i) {
        BuilderMouseStepOnce();
        plat::FlushPresent();
    }
}

void ClickAt(int x, int y, int button = 1) {
    plat::InjectMouseMove(x, y);
    Steps(3);
    plat::InjectMouseButton(button, true, x, y, 1);
    Steps(3);
    plat::InjectMouseButton(button, false, x, y, 1);
    Steps(3);
}

// A control or menu entry of the last frame, clicked where it was drawn.
bool ClickItem(const std::string& name) {
    Steps(2);
    int x = 0, y = 0;
    if (!plat::DialogItemCentre(name, &x, &y)) return false;
    ClickAt(x, y);
    return true;
}

// A menu entry reached through its menus, one click each.
void ChooseMenu(std::initializer_list<const char*> path) {
    for (const char* step : path) ASSERT_TRUE(ClickItem(step)) << step << " is not on the screen";
}

void Keys(int vk, const char* typed = nullptr, bool ctrl = false, bool shift = false) {
    if (ctrl) plat::InjectKey(plat::VK_CONTROL, 0x1D, true);
    if (shift) plat::InjectKey(plat::VK_SHIFT, 0x2A, true);
    plat::InjectKey(vk, 0, true);
    if (typed) plat::InjectText(typed);
    plat::InjectKey(vk, 0, false);
    if (shift) plat::InjectKey(plat::VK_SHIFT, 0x2A, false);
    if (ctrl) plat::InjectKey(plat::VK_CONTROL, 0x1D, false);
}

// The key loop's passes for the input waiting: a pass runs once the pump
// has a key code or character for it, as the mouse step ends on one.
void KeyPasses(int messages = 30) {
    for (int i = 0; i < messages; ++i) {
        if (CoreInput.keyCode != 0 || CoreInput.lastChar != 0) BuilderKeyLoopStep();
        else CorePumpMessage();
    }
}

// The stand-in user's step: click a control once it is on the screen.
void ClickWhenShown(DialogUser* user, const std::string& name) {
    user->Then([name] { return testsupport::Visible(name); }, [name] { testsupport::Click(name); });
}

int CountCells(uint32_t flag) {
    int n = 0;
    for (int l = 0; l < kMapLevels; ++l)
        for (int y = 0; y < kMapHeight; ++y)
            for (int x = 0; x < kMapWidth; ++x) n += (g_MapCells[l][y][x].flags & flag) != 0;
    return n;
}

// Item instances lying on a cell.
int ItemsOnTheGround() {
    int n = 0;
    for (const ItemInstance& i : g_ItemTable) n += i.locKind == 0;
    return n;
}

// The items in the Weapons Locker, rounds not counted.
int LockerItems() {
    int n = 0;
    for (int16_t m = 0; m < GetMasterCount(); ++m) {
        int16_t c = -1, d = -1;
        GetMasterListEntry(m, &c, &d);
        if (c > 0 && c != kCatAmmo) n += PoolGetCount(0, c, d);
    }
    return n;
}

class RealInput : public BuilderTest {
protected:
    void SetUp() override {
        BuilderTest::SetUp();
        Start();
        InstallBuilderInterfaces();   // as the program's main routine does
        // A dialog the user could not finish is closed by the stand-in
        // user; the close must not end the test program.
        SetBuilderExitForTests([] { ADD_FAILURE() << "the builder was asked to exit"; });
        plat::SetDialogsInteractiveForTests(true);
        user_.Install();
        Steps(4);
    }
    void TearDown() override {
        plat::SetAfterEachDialogFrame(nullptr);
        plat::SetDialogsInteractiveForTests(false);
        BuilderTest::TearDown();
    }
    // Runs the key loop until the stand-in user has taken every step.
    void RunUser() {
        KeyPasses();
        EXPECT_TRUE(user_.Done()) << "the dialog did not offer every control the user clicked";
    }
    // File > New: the 40 % preset, the first set.
    void NewSmallMap() {
        for (const char* n : {"1261", "1241", "1227:0", "1114"}) ClickWhenShown(&user_, n);
        ChooseMenu({"menu:File", "cmd:40141"});
        ASSERT_TRUE(user_.Done());
    }
    // A German infantryman laid with the mouse; his slot.
    int16_t LayInfantryman(int x, int y) {
        int16_t cx = 0, cy = 0;
        CellUnder(x, y, &cx, &cy);
        ChooseMenu({"menu:Utilities", "menu:Utilities/Character", "cmd:40067"});
        ClickAt(x, y);
        return FindCharacterAtCell(cx, cy, 0);
    }
    // A new small map, and an American reinforcement token laid with the
    // mouse at 400, 330: its point.
    void LayAmericanReinforcementPoint(int16_t* p) {
        ASSERT_NO_FATAL_FAILURE(NewSmallMap());
        int16_t x = 0, y = 0;
        CellUnder(400, 330, &x, &y);
        ChooseMenu({"menu:Utilities", "menu:Utilities/Reinforcement Token", "cmd:40085"});
        ClickAt(400, 330);
        *p = FindReinforcementPointAtCell(x, y, 0);
        ASSERT_GE(*p, 0);
    }
    // File > Save As to the path, as the designer saves.
    void SaveAs(const std::string& path) {
        plat::SetDialogScript({{true, path}});
        ChooseMenu({"menu:File", "cmd:40145"});
        ASSERT_EQ(GetBuilderDocument().path, path);
    }
    // The cell under a screen position, as the mouse step makes it.
    void CellUnder(int x, int y, int16_t* cx, int16_t* cy) {
        plat::InjectMouseMove(x, y);
        Steps(3);
        *cx = g_ViewState.cursor.x;
        *cy = g_ViewState.cursor.y;
    }
    DialogUser user_;
};

// A drop-down list opens under a click and its entry is taken by a click:
// the Weapons Locker gets three of the chosen item.
TEST_F(RealInput, TheWeaponsLockerIsFilledThroughItsDropDownList) {
    PoolClearAll();
    ClickWhenShown(&user_, "1049");
    ClickWhenShown(&user_, "1049:2");
    for (int i = 0; i < 3; ++i) ClickWhenShown(&user_, "up1192");
    ClickWhenShown(&user_, "1117");
    ClickWhenShown(&user_, "1114");
    Keys('P', nullptr, true);
    RunUser();
    int kinds = 0, count = 0;
    for (int16_t m = 0; m < GetMasterCount(); ++m) {
        int16_t c = -1, d = -1;
        GetMasterListEntry(m, &c, &d);
        const int16_t q = c > 0 && c != kCatAmmo ? PoolGetCount(0, c, d) : 0;
        kinds += q > 0;
        count += q;
    }
    EXPECT_EQ(kinds, 1);
    EXPECT_EQ(count, 3);
}

// A second-level menu entry chosen with the mouse runs its command, and the
// click that chose it never reaches the map under the menu.
TEST_F(RealInput, SecondLevelMenuEntriesTakeTheClickAndTheMapDoesNot) {
    Keys('L', nullptr, true);   // the land-mine tool
    KeyPasses();
    ASSERT_EQ(GetEditMode(), 11);
    const bool shown = IsMenuItemChecked(40127);
    const uint16_t options = GetDisplayOptions();
    ChooseMenu({"menu:View", "menu:View/View", "cmd:40127"});
    EXPECT_NE(IsMenuItemChecked(40127), shown);
    EXPECT_NE(GetDisplayOptions(), options);
    EXPECT_EQ(CountCells(CELL_MINE), 0) << "the click went to the map";

    // Game Items > Rifles > M1 Garand, then a click on the sample map's
    // ground drops it.
    SetMapName("Msn02");
    ReadInMissionFlcs("Msn02");
    mkdata::BuildSampleMap();
    CentreViewOnCell(65, 50, 0);
    RefreshView();
    const int items = ItemsOnTheGround();
    ChooseMenu({"menu:Game Items", "menu:Game Items/Rifles", "cmd:40194"});
    int16_t tool = -1;
    GetBrushState(nullptr, &tool, nullptr, nullptr);
    EXPECT_EQ(tool, 9);
    ClickAt(500, 400);
    EXPECT_EQ(ItemsOnTheGround(), items + 1) << "the rifle lies on the ground";
    EXPECT_EQ(CountCells(CELL_MINE), 0);
}

// Deleting a turret through the map popup (right click, Delete > Turret)
// takes the vehicle and leaves soldier 0 where he stands.
TEST_F(RealInput, DeletingATurretSparesSoldierZero) {
    int16_t sx = 0, sy = 0, tx = 0, ty = 0;
    CellUnder(300, 300, &sx, &sy);
    CellUnder(600, 400, &tx, &ty);
    ResetMsnChar(0);
    ASSERT_EQ(PlaceCharacterAtCell(0, sx, sy, 0), 1);
    SetEditMode(22);
    SetBrushTileIndex(1);
    ASSERT_EQ(PlaceVehicleAt(tx, ty, 0), 1);
    ASSERT_GE(FindVehicleAtCell(tx, ty, 0), 0);
    plat::InjectMouseMove(600, 400);
    Steps(3);
    ClickWhenShown(&user_, "menu:popup/Delete");
    ClickWhenShown(&user_, "cmd:40356");
    ClickAt(600, 400, 3);
    for (int i = 0; i < 10 && !user_.Done(); ++i) Steps(2);
    EXPECT_TRUE(user_.Done());
    EXPECT_LT(FindVehicleAtCell(tx, ty, 0), 0) << "the turret is gone";
    EXPECT_EQ(FindCharacterAtCell(sx, sy, 0), 0) << "soldier 0 stays";
}

// Esc takes a dropped-down menu of the menu bar away, and so it does the map
// popup; while a menu is down the keys are the menu's, not the map's.
TEST_F(RealInput, EscTakesMenusAwayAndKeysWaitForTheMenuToClose) {
    const int16_t level = g_ViewState.cursor.level;
    ASSERT_TRUE(ClickItem("menu:File"));
    Steps(2);
    ASSERT_TRUE(testsupport::Visible("cmd:40141"));
    Keys('A', "a");   // with no menu down: the cursor one level up
    KeyPasses();
    EXPECT_EQ(g_ViewState.cursor.level, level) << "a key typed into the menu reached the map";
    EXPECT_TRUE(testsupport::Visible("cmd:40141"));
    Keys(plat::VK_ESCAPE);
    Steps(3);
    EXPECT_FALSE(testsupport::Visible("cmd:40141")) << "Esc left the File menu down";
    // A submenu goes with its menu.
    ChooseMenu({"menu:View", "menu:View/View"});
    Steps(2);
    ASSERT_TRUE(testsupport::Visible("cmd:40127"));
    Keys(plat::VK_ESCAPE);
    Steps(3);
    EXPECT_FALSE(testsupport::Visible("cmd:40127"));
    EXPECT_FALSE(testsupport::Visible("menu:View/View"));
    // The menus closed, the key is the map's again.
    Keys('A', "a");
    KeyPasses();
    EXPECT_EQ(g_ViewState.cursor.level, level + 1);

    // The map popup: Esc ends its loop at once and chooses nothing.
    SetEditMode(11);
    int frames = 0;
    bool pressed = false;
    plat::SetAfterEachDialogFrame([&](int n) {
        frames = n;
        if (!pressed && testsupport::Visible("menu:popup/Delete")) {
            testsupport::Press(plat::VK_ESCAPE);
            pressed = true;
        }
        if (n > 600) plat::InjectCloseRequest();   // the test ends even when Esc does nothing
    });
    ClickAt(500, 400, 3);
    Steps(3);
    plat::SetAfterEachDialogFrame(nullptr);
    EXPECT_TRUE(pressed) << "the map popup never showed";
    EXPECT_LT(frames, 100) << "the map popup stayed up after Esc";
    EXPECT_EQ(g_Builder.popupOpen, 0);
    EXPECT_EQ(GetEditMode(), 11);
    EXPECT_EQ(CountCells(CELL_MINE), 0);
}

// Esc on a dropped-down list of a dialog takes the list away and leaves the
// dialog open with what was set in it: the information token's condition is
// then chosen and stored.
TEST_F(RealInput, EscOnADialogsDropDownListKeepsTheDialog) {
    ChooseMenu({"menu:Utilities", "cmd:40016"});
    ClickAt(400, 480);
    KeyPasses();
    int16_t tx = 0, ty = 0;
    CellUnder(400, 480, &tx, &ty);
    const int16_t token = FindInfoTokenAtCell(tx, ty, 0);
    ASSERT_GE(token, 0);
    for (const char* n : {"menu:popup/Edit", "cmd:40367", "1009"}) ClickWhenShown(&user_, n);
    user_.Then([] { return testsupport::Visible("1009:4"); }, [] { testsupport::Press(plat::VK_ESCAPE); });
    user_.Then([] { return !testsupport::Visible("1009:4") && testsupport::Visible("1114"); }, [] {});
    for (const char* n : {"1009", "1009:4", "1114"}) ClickWhenShown(&user_, n);
    ClickAt(400, 480, 3);
    KeyPasses();
    EXPECT_TRUE(user_.Done()) << "Esc closed the dialog with its list";
    EXPECT_EQ(GetInfoTokenCondition(token), 4);
}

// The arrow keys and Enter pick from a dialog's drop-down and list boxes as
// the mouse does: the victory perspective chosen in its dropped-down list
// and then stepped with the list closed (until another control is clicked),
// and a set of the New map's chooser taken one row below the one clicked.
TEST_F(RealInput, DropDownAndListBoxesTakeTheArrowKeysAndEnter) {
    SetPlayerNation(0);
    auto press = [this](int vk) { user_.Then([] { return true; }, [vk] { testsupport::Press(vk); }); };
    ClickWhenShown(&user_, "1014");
    user_.Then([] { return testsupport::Visible("1014:4"); }, [] { testsupport::Press(plat::VK_DOWN); });
    press(plat::VK_DOWN);
    press(plat::VK_RETURN);
    user_.Then([] { return !testsupport::Visible("1014:4"); }, [] { testsupport::Press(plat::VK_UP); });
    // A click on another control takes the keys from the box.
    ClickWhenShown(&user_, "1104");
    press(plat::VK_DOWN);
    ClickWhenShown(&user_, "1114");
    Keys('E', nullptr, true);
    RunUser();
    EXPECT_EQ(GetPlayerNation(), 1) << "Down, Down, Enter, then Up: the second entry";

    DialogUser chooser;
    chooser.Install();
    ClickWhenShown(&chooser, "1241");     // Map Size: Done
    ClickWhenShown(&chooser, "1227:0");
    chooser.Then([] { return true; }, [] { testsupport::Press(plat::VK_DOWN); });
    ClickWhenShown(&chooser, "1114");
    Keys('N', nullptr, true);
    KeyPasses();
    EXPECT_TRUE(chooser.Done()) << "the set chooser did not take every step";
    ASSERT_GE(FoundSetFiles().size(), 2u);
    EXPECT_EQ(std::string(MapName()), FoundSetFiles()[1]);
}

// The status line follows the pointer through an open menu: an entry's
// help, and none on a submenu's own row, not the help of the entry before.
TEST_F(RealInput, TheStatusLineDropsAnEntrysHelpOnASubmenuRow) {
    ASSERT_TRUE(ClickItem("menu:Options"));
    int x = 0, y = 0;
    const std::pair<const char*, const char*> rows[] = {
        {"cmd:40470", "Zoom..."}, {"menu:Options/Video Modes", ""}, {"cmd:40437", "Causes cursor to hug terrain while scrolling"}};
    for (const auto& [row, help] : rows) {
        Steps(2);
        ASSERT_TRUE(plat::DialogItemCentre(row, &x, &y)) << row;
        plat::InjectMouseMove(x, y);
        Steps(4);
        EXPECT_TRUE(GetStatusBar().simple) << row;
        EXPECT_EQ(GetStatusBar().simpleText, help) << row;
    }
    Keys(plat::VK_ESCAPE);
    Steps(4);
}

// The map popup tells the status line what is under the pointer as the menu
// bar does: no help on a submenu's row, an entry's help on the entry (a
// greyed one's as well), and
// the seven parts again once Esc has taken the popup away.
TEST_F(RealInput, TheMapPopupShowsTheHelpOfTheEntryUnderThePointer) {
    auto hover = [](const char* row) {
        int x = 0, y = 0;
        if (plat::DialogItemCentre(row, &x, &y)) plat::InjectMouseMove(x, y);
    };
    std::string onSubmenu = "(not seen)";
    user_.Then([] { return testsupport::Visible("menu:popup/Delete"); }, [&] { hover("menu:popup/Delete"); });
    user_.Then([] { return testsupport::Visible("cmd:40349"); },
               [&] { onSubmenu = GetStatusBar().simpleText; hover("cmd:40349"); });
    // A greyed entry (no canister here) is highlighted and explained too.
    user_.Then([] { return GetStatusBar().simple && GetStatusBar().simpleText == "Tile"; },
               [&] { hover("cmd:40353"); });
    user_.Then([] { return GetStatusBar().simpleText == "Canister"; }, [] { testsupport::Press(plat::VK_ESCAPE); });
    ClickAt(500, 400, 3);
    Steps(3);
    EXPECT_TRUE(user_.Done()) << "the status line never showed the Delete Tile entry's help";
    EXPECT_EQ(onSubmenu, "");
    EXPECT_TRUE(IsMenuItemGrayed(40353));
    EXPECT_FALSE(GetStatusBar().simple) << "the popup's help stayed after it closed";
}

// F6 opens the Objects window; what it shows: its rectangle of the GENERAL
// port, in pixels drawn.
int ObjectsWindowPixelsOnF6() {
    Keys(plat::VK_F1 + 5);
    KeyPasses();
    Steps(3);
    int drawn = 0;
    for (int y = 0; y < 341; ++y)
        for (int x = 160; x < 288; ++x) drawn += GeneralPort.pixels[size_t(y) * size_t(GeneralPort.pitch) + size_t(x)] != 0;
    return drawn;
}

// A new map on the "Village streets and houses" set: the Objects window
// (F6) shows the set's walls and objects (the sets before its four tanks).
TEST_F(RealInput, TheVillageSetsObjectsWindowShowsItsWalls) {
    for (const char* n : {"1261", "1241", "1227:2", "1114"}) ClickWhenShown(&user_, n);
    ChooseMenu({"menu:File", "cmd:40141"});
    ASSERT_TRUE(user_.Done());
    ASSERT_STREQ(MapName(), "Msn03");
    EXPECT_GT(ObjectsWindowPixelsOnF6(), 1000) << "the Objects window is empty";
}

// The map the builder starts with is on the start-up set: F6 opens its
// Objects window with its walls and objects in it.
TEST_F(RealInput, TheStartUpSetsObjectsWindowShowsItsWalls) {
    ASSERT_STREQ(MapName(), "Msn01");
    EXPECT_GT(ObjectsWindowPixelsOnF6(), 1000) << "the Objects window is empty";
}

// Game Items > Pistols > Colt M1911A1 and a click on the map put a Colt
// M1911A1 on the ground, a pistol.
TEST_F(RealInput, ThePistolsMenuPlacesThePistolItNames) {
    mkdata::BuildSampleMap();
    CentreViewOnCell(65, 50, 0);
    RefreshView();
    std::vector<bool> before;
    for (const ItemInstance& i : g_ItemTable) before.push_back(i.locKind == 0);
    ChooseMenu({"menu:Game Items", "menu:Game Items/Pistols", "cmd:40174"});
    ClickAt(500, 400);
    const ItemInstance* placed = nullptr;
    for (size_t k = 0; k < before.size(); ++k)
        if (g_ItemTable[k].locKind == 0 && !before[k]) placed = &g_ItemTable[k];
    ASSERT_NE(placed, nullptr) << "nothing was placed";
    char name[64] = {};
    ASSERT_EQ(GetItemName(placed->category, placed->def, name, sizeof name), 1);
    EXPECT_STREQ(name, "Colt M1911A1");
    EXPECT_EQ(placed->category, kCatFirearms);
    EXPECT_EQ(GetFirearmWC(placed->def), 1) << "not of the pistol class";
}

// The cell inspector as a designer uses it: the cursor on a cell, "u", then
// clicks on its boxes and buttons. Each button's command goes through the
// builder's window procedure to the inspector.
TEST_F(RealInput, TheCellInspectorsButtonsWorkThroughTheBuildersWindow) {
    plat::SetDialogScript({{true, testsupport::SampleRoot() + "/Custom_G/Sample.MAP"}});
    ChooseMenu({"menu:File", "cmd:40142"});
    int16_t x = 0, y = 0;
    CellUnder(820, 560, &x, &y);
    ASSERT_EQ(IsCellMine(x, y, 0), 0);
    Keys('U', "u");
    KeyPasses();
    ASSERT_TRUE(plat::IsModelessOpen(kCellInspectorWindow));
    Steps(2);
    EXPECT_EQ(g_CellInspector.text[kInspX], std::to_string(x));
    EXPECT_EQ(g_CellInspector.text[kInspY], std::to_string(y));
    EXPECT_EQ(g_CellInspector.text[kInspZ], "0");

    // A ticked box changes nothing until "Set".
    ASSERT_TRUE(ClickItem("MineTok"));
    EXPECT_EQ(IsCellMine(x, y, 0), 0);
    ASSERT_TRUE(ClickItem("Set"));
    EXPECT_EQ(IsCellMine(x, y, 0), 1);
    // "Refresh" reads the cell again: a box cleared without "Set" comes back.
    ASSERT_TRUE(ClickItem("MineTok"));
    ASSERT_FALSE(g_CellInspector.check[kInspMine]);
    ASSERT_TRUE(ClickItem("Refresh"));
    EXPECT_TRUE(g_CellInspector.check[kInspMine]);
    EXPECT_EQ(IsCellMine(x, y, 0), 1);
    // Letters typed into Z: "Set" changes nothing.
    ASSERT_TRUE(ClickItem("MsnExitTok"));
    ASSERT_TRUE(ClickItem("Z"));
    plat::InjectText("q");
    Steps(3);
    ASSERT_EQ(g_CellInspector.text[kInspZ], "0q");
    ASSERT_TRUE(ClickItem("Set"));
    EXPECT_EQ(IsCellMsnExit(x, y, 0), 0);

    // "Go-Go!" centres the view on the cell typed into X and Y.
    const auto retype = [](const char* field, const char* text) {
        ASSERT_TRUE(ClickItem(field));
        Keys('A', nullptr, true);
        plat::InjectText(text);
        Steps(3);
    };
    retype("X", "70");
    retype("Y", "55");
    retype("Z", "0");
    const int32_t originX = g_ViewState.view.originX, originY = g_ViewState.view.originY;
    ASSERT_TRUE(ClickItem("Go-Go!"));
    EXPECT_TRUE(g_ViewState.view.originX != originX || g_ViewState.view.originY != originY);
    const int32_t goneX = g_ViewState.view.originX, goneY = g_ViewState.view.originY;
    CentreViewOnCell(70, 55, 0);
    EXPECT_EQ(g_ViewState.view.originX, goneX);
    EXPECT_EQ(g_ViewState.view.originY, goneY);

    // "Exit" hides the window, as does its close box; "u" shows it again.
    ASSERT_TRUE(ClickItem("Exit"));
    EXPECT_FALSE(plat::IsModelessOpen(kCellInspectorWindow));
    EXPECT_EQ(IsCellMine(x, y, 0), 1) << "Exit writes nothing";
    Keys('U', "u");
    KeyPasses();
    ASSERT_TRUE(plat::IsModelessOpen(kCellInspectorWindow));
    ASSERT_TRUE(ClickItem("DB:close"));
    EXPECT_FALSE(plat::IsModelessOpen(kCellInspectorWindow));
}

// "Set" shows the cell it wrote at once: the window holds the view as the
// inspector's redraw left it when the builder's window procedure has taken
// the button's command, before any pass of the builder's loop could copy it.
TEST_F(RealInput, TheCellInspectorsSetShowsTheCellAtOnce) {
    plat::SetDialogScript({{true, testsupport::SampleRoot() + "/Custom_G/Sample.MAP"}});
    ChooseMenu({"menu:File", "cmd:40142"});
    int16_t x = 0, y = 0;
    CellUnder(820, 560, &x, &y);
    ASSERT_TRUE(SlotPresent(g_MapCells[0][y][x].slot[0]));
    Keys('U', "u");
    KeyPasses();
    ASSERT_TRUE(ClickItem("0-Surface"));   // the ground taken off the cell
    int sx = 0, sy = 0;
    ASSERT_TRUE(plat::DialogItemCentre("Set", &sx, &sy));
    const CommandTaken before = LastCommandTaken();
    plat::InjectMouseMove(sx, sy);
    plat::InjectMouseButton(1, true, sx, sy, 1);
    plat::InjectMouseButton(1, false, sx, sy, 1);
    for (int i = 0; i < 30 && LastCommandTaken().serial == before.serial; ++i) {
        CorePumpMessage();
        plat::FlushPresent();
    }
    ASSERT_EQ(LastCommandTaken().id, kInspSet);
    ASSERT_FALSE(SlotPresent(g_MapCells[0][y][x].slot[0])) << "Set wrote the cell";
    // The view as drawn into the screen port against the window's picture.
    const ViewBlock& v = g_ViewState.view;
    const std::vector<uint8_t>& shown = plat::PresentedFrame();
    const size_t shownPitch = size_t(DisplayPort.width);
    ASSERT_GE(shown.size(), shownPitch * size_t(v.top + v.height));
    const uint8_t* drawn = PortLock(&ScreenPort);
    ASSERT_NE(drawn, nullptr);
    int differ = 0;
    for (int row = v.top; row < v.top + v.height; ++row)
        differ += std::memcmp(drawn + size_t(row) * size_t(ScreenPort.pitch) + v.left,
                              shown.data() + size_t(row) * shownPitch + v.left, size_t(v.width)) != 0;
    PortUnlock(&ScreenPort);
    EXPECT_EQ(differ, 0) << "rows of the view the window does not show as drawn";
}

// A long mission description typed into Mission Setup breaks into lines
// that fit its box, so all of it can be read, and it is kept as typed: the
// breaks are only shown.
TEST_F(RealInput, TheMissionDescriptionWrapsInItsBoxAndKeepsItsSpaces) {
    const std::string typed =
        "Take the village at the crossroads before dawn and hold the stone bridge over the river "
        "until the relief column arrives from the south. Keep the radio man alive and his set working.";
    // The text as the box shows it, read while the box has the keyboard.
    std::vector<std::string> lines;
    user_.Then([] { return testsupport::Visible("1108"); }, [&] {
        testsupport::Click("1108");
        plat::InjectText(typed.c_str());
    });
    int waited = 0;
    user_.Then([&] { return ++waited > 4; }, [&] {
        const ImGuiInputTextState& st = ImGui::GetCurrentContext()->InputTextState;
        std::string shown;
        for (int i = 0; i < st.CurLenW; ++i) shown += char(st.TextW[i]);
        lines.assign(1, "");
        for (char c : shown) {
            if (c == '\n') lines.emplace_back();
            else lines.back() += c;
        }
    });
    ClickWhenShown(&user_, "1114");
    Keys('B', nullptr, true);
    RunUser();
    // The box is 460 pixels wide: about sixty letters a line.
    EXPECT_GE(lines.size(), 3u) << "the description runs on in one line past the box's edge";
    for (const std::string& l : lines) EXPECT_LE(ImGui::CalcTextSize(l.c_str()).x, 460.0f) << l;
    EXPECT_EQ(g_MissionText.briefing, typed);
}

// An edit refuses what is typed past its limit, wherever its caret stands:
// the text already there stays whole instead of losing its end, and a
// field with room for part of the typing keeps that part (the mission
// title holds 63 characters).
TEST_F(RealInput, AnEditRefusesWhatIsTypedPastItsLimit) {
    struct Case {
        size_t before;      // characters in the title when the dialog opens
        std::string kept;   // of the typed "#@Z", what the title takes
    } cases[] = {{63, ""}, {61, "#@"}, {10, "#@Z"}};
    for (const Case& c : cases) {
        std::string title;
        for (size_t i = 0; i < c.before; ++i) title += char('a' + i % 26);
        g_MissionText.title = title;
        user_.Then([] { return testsupport::Visible("1010"); }, [] {
            testsupport::Click("1010");
            Keys('3', "#", false, true);
            Keys('2', "@", false, true);
            Keys('Z', "Z", false, true);
        });
        int waited = 0;
        user_.Then([&] { return ++waited > 4; }, [] { testsupport::Click("1114"); });
        Keys('B', nullptr, true);
        RunUser();
        const std::string now = g_MissionText.title;
        const size_t at = now.find(c.kept);
        ASSERT_NE(at, std::string::npos) << now;
        EXPECT_EQ(now.substr(0, at) + now.substr(at + c.kept.size()), title) << now;
        EXPECT_EQ(now.size(), c.before + c.kept.size()) << now;
    }
}

// The 12 o'clock hour is typed as the clock reads it: "12 PM" is noon, the
// brightest hour of the mission's day, "12 AM" midnight, the darkest.
TEST_F(RealInput, TwelvePmInMissionSetupIsNoon) {
    struct Case {
        const char* hour;
        const char* half;   // the AM or PM radio
        int16_t code;       // the mission's start hour, 1 to 24
        int16_t darkness;
    } cases[] = {{"12", "1058", 12, 0}, {"12", "1057", 24, 11}, {"1", "1058", 13, 0}, {"11", "1057", 11, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hour) + (std::string(c.half) == "1057" ? " AM" : " PM"));
        SetTimeOfDay(5, 1);
        user_.Then([] { return testsupport::Visible("1215"); }, [] { testsupport::Click("1215"); });
        user_.Then([] { return true; }, [&c] {
            Keys('A', nullptr, true);
            plat::InjectText(c.hour);
        });
        for (const char* n : {c.half, "1114"}) ClickWhenShown(&user_, n);
        Keys('B', nullptr, true);
        RunUser();
        int16_t hour = 0, firstHalf = 0;
        EXPECT_EQ(GetTimeOfDay(&hour, &firstHalf), c.code);
        EXPECT_EQ(DarknessForHour(c.code), c.darkness);
    }
}

// A key pressed with Alt held, as a designer presses a button's marked letter.
void AltKey(int vk) {
    plat::InjectKey(plat::VK_MENU, 0x38, true);
    plat::InjectKey(vk, 0, true);
    plat::InjectKey(vk, 0, false);
    plat::InjectKey(plat::VK_MENU, 0x38, false);
}

// A year typed into Mission Setup: its first digits lie below the range and
// are taken once the whole year is there; a finished year outside the range
// is held to the nearest end, whichever way the field is left.
TEST_F(RealInput, AYearTypedPastItsRangeIsHeldToTheNearestEnd) {
    struct Case {
        const char* typed;
        const char* leave;   // "click": Done clicked; "enter": Enter, then Done; "alt": Alt+D
        int16_t stored;
    } cases[] = {{"1943", "click", 1943}, {"1950", "click", 1945}, {"1930", "enter", 1940},
                 {"19999", "alt", 1945},  {"1944", "alt", 1944},   {"abc", "enter", 1942}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " left by " + c.leave);
        SetMissionYear(1942);
        user_.Then([] { return testsupport::Visible("1235"); }, [] { testsupport::Click("1235"); });
        user_.Then([] { return true; }, [&c] {
            Keys('A', nullptr, true);
            for (const char* p = c.typed; *p; ++p) {
                const char ch[2] = {*p, 0};
                Keys(std::toupper(static_cast<unsigned char>(*p)), ch);
            }
        });
        const std::string leave = c.leave;
        if (leave == "alt") {
            user_.Then([] { return true; }, [] { AltKey('D'); });
        } else {
            if (leave == "enter") user_.Then([] { return true; }, [] { testsupport::Press(plat::VK_RETURN); });
            ClickWhenShown(&user_, "1114");
        }
        Keys('B', nullptr, true);
        RunUser();
        EXPECT_EQ(GetMissionYear(), c.stored);
    }
}

// The Weapons Locker's quantity typed past its range and set with Alt+S:
// the locker gets the most the field holds, not the digits typed before the
// last one; Alt+D then closes the dialog.
TEST_F(RealInput, ALockerQuantityTypedPastItsRangeIsSetAsItsMost) {
    PoolClearAll();
    ClickWhenShown(&user_, "1049");
    ClickWhenShown(&user_, "1049:2");
    user_.Then([] { return testsupport::Visible("1191"); }, [] { testsupport::Click("1191"); });
    user_.Then([] { return true; }, [] {
        Keys('A', nullptr, true);
        Keys('1', "1");
        Keys('5', "5");
        Keys('0', "0");
    });
    user_.Then([] { return true; }, [] { AltKey('S'); });
    user_.Then([] { return true; }, [] { AltKey('D'); });
    Keys('P', nullptr, true);
    RunUser();
    EXPECT_EQ(LockerItems(), 100);
}

// File > New starts a map without the texts of the map open before it: its
// title, description and information-token messages would otherwise be
// saved with the new map and shown by its tokens in the game.
TEST_F(RealInput, ANewMapStartsWithoutTheLastMapsTexts) {
    g_MissionText.title = "Hill 42";
    g_MissionText.briefing = "Take the hill.";
    g_MissionText.tokenText[0] = "You reached the farm.";
    g_MissionText.tokenText[39] = "The bridge is down.";
    for (const char* n : {"1241", "1227:0", "1114"}) ClickWhenShown(&user_, n);
    ChooseMenu({"menu:File", "cmd:40141"});
    for (int i = 0; i < 10 && !user_.Done(); ++i) Steps(2);
    ASSERT_TRUE(user_.Done());
    EXPECT_EQ(g_MissionText.title, "");
    EXPECT_EQ(g_MissionText.briefing, " ");
    for (const std::string& t : g_MissionText.tokenText) EXPECT_EQ(t, "");
    const std::string written = FormatMissionText(1);
    for (const char* old : {"Hill 42", "Take the hill.", "You reached the farm.", "The bridge is down."})
        EXPECT_EQ(written.find(old), std::string::npos) << old;
}

// File > New lists the sets of the data root wherever the builder was
// started from; a click on one and OK make the map of that set.
TEST_F(RealInput, TheSetChooserListsTheDataRootsSetsFromAnyStartFolder) {
    // The data root beside the program, found on its drive as start-up
    // finds it; the builder started from a folder without one.
    testsupport::TempDir elsewhere;
    setenv("KEZ_CDROM", "", 1);
    std::vector<std::string> fixed = {testsupport::ProgramFolder()};
    plat::SetFixedDrivesForTests(&fixed);
    std::string root;
    ASSERT_EQ(FindDataRoot(&root, 0, ".pal", "Tarrow"), 1);
    PatchDataDriveLetter(31);
    const std::string was = plat::CurrentDirectory();
    ASSERT_EQ(chdir(elsewhere.path().c_str()), 0);
    g_StartDirectory = elsewhere.path();
    ClickWhenShown(&user_, "1241");     // Map Size: Done
    ClickWhenShown(&user_, "1227:1");   // the second set
    ClickWhenShown(&user_, "1114");
    ChooseMenu({"menu:File", "cmd:40141"});
    for (int i = 0; i < 10 && !user_.Done(); ++i) Steps(2);
    ASSERT_EQ(chdir(was.c_str()), 0);
    unsetenv("KEZ_CDROM");
    EXPECT_TRUE(user_.Done());
    ASSERT_GE(FoundSetFiles().size(), 2u);
    EXPECT_EQ(std::string(MapName()), FoundSetFiles()[1]);
}

// The window's creation message as the real window gives it: the opening of
// the test display drops the one it posted, and the program's own window
// has it waiting until start-up is over and the key loop pumps.
class RealInputFirstMessages : public RealInput {
protected:
    void OpenWindow() override {
        RealInput::OpenWindow();
        plat::PostMessage(plat::kMainWindow, plat::WM_CREATE, 0, 0);
    }
};

// The builder just started, the window's first messages taken and the mouse
// not yet moved: the status bar already names the zoom, the mode, the cursor
// cell and the map's size.
TEST_F(RealInputFirstMessages, TheStatusBarIsFilledBeforeTheMouseMoves) {
    const std::vector<std::string> started{"Zoom: 1/1", "Res: 1024x768", "Mode: Tile", "Hug: Off",
                                           "Level: 7",  "65,50,0",       "130x100x7"};
    Steps(4);
    const StatusBarState& s = GetStatusBar();
    EXPECT_FALSE(s.simple);
    EXPECT_EQ(std::vector<std::string>(s.parts, s.parts + kStatusParts), started);
}

// The builder in a 640 x 480 window: seven narrow status parts.
class RealInputSmallWindow : public RealInput {
protected:
    void OpenWindow() override { ASSERT_EQ(DisplayOpenForTests(640, 480, true), 1); }
};

// Where the drawn text of a status part ends, and where its part lets it be
// seen: the right edge of the glyphs the last frame laid in the part's clip
// rectangle, and that rectangle's right edge.
bool StatusPartTextEnd(int part, float* textRight, float* clipRight) {
    ImGuiWindow* w = ImGui::FindWindowByName("##statusbar");
    if (!w || !w->DrawList) return false;
    const StatusBarState& s = GetStatusBar();
    const float left = w->Pos.x + float(part > 0 ? s.rightEdges[part - 1] : 0);
    const float right = w->Pos.x + float(s.rightEdges[part]) - 3;
    const ImDrawList* dl = w->DrawList;
    for (const ImDrawCmd& cmd : dl->CmdBuffer) {
        // The part's rectangle within the window's own.
        if (cmd.ClipRect.x < left || cmd.ClipRect.x > left + 1 || cmd.ClipRect.z != right || cmd.ElemCount == 0)
            continue;
        *textRight = 0;
        for (unsigned i = 0; i < cmd.ElemCount; ++i)
            *textRight = std::max(*textRight, dl->VtxBuffer[int(dl->IdxBuffer[int(cmd.IdxOffset + i)])].pos.x);
        *clipRight = right;
        return true;
    }
    return false;
}

// At 640 x 480 the mode part shows the whole of "Mode: Land Mine", as it
// shows the other parts' texts: none runs past the edge of its part.
TEST_F(RealInputSmallWindow, TheStatusPartsShowTheirWholeTexts) {
    Keys('L', nullptr, true);   // Ctrl+L: the land-mine tool
    KeyPasses();
    plat::InjectMouseMove(300, 200);
    Steps(4);
    const StatusBarState& s = GetStatusBar();
    ASSERT_EQ(s.parts[1], "Res: 640x480");
    ASSERT_EQ(s.parts[2], "Mode: Land Mine");
    for (int part = 0; part < kStatusParts; ++part) {
        float end = 0, clip = 0;
        ASSERT_TRUE(StatusPartTextEnd(part, &end, &clip)) << "part " << part << " drew nothing";
        // Glyphs are cut at the edge: a text that runs on ends exactly there.
        EXPECT_LT(end, clip) << "\"" << s.parts[part] << "\" is cut at its part's edge";
    }
}

// Outfitting a soldier from Character Stats: the equipment screen opens with
// its load gauge drawn (the column in its fill colour below the capacity
// line), not only the gauge's empty frame until an item is first put down.
TEST_F(RealInput, OutfittingOpensWithTheLoadGaugeDrawn) {
    ChooseMenu({"menu:Utilities", "menu:Utilities/Character", "cmd:40059"});
    ClickAt(400, 330);
    int16_t cx = 0, cy = 0;
    CellUnder(400, 330, &cx, &cy);
    ASSERT_GE(FindCharacterAtCell(cx, cy, 0), 0);

    // While the screen runs (the pump's pass, as the screen's own loop has
    // no dialog frame): once it has shown a few frames, read the gauge's
    // column where the screen composed it, then press and release the
    // mouse on its leave button in the outfitting window.
    static int column, passes;
    static bool left;
    static void (*keepTime)();
    column = -1, passes = 0, left = false;
    keepTime = g_TestPumpPass;
    g_TestPumpPass = [] {
        keepTime();
        if (!EquipMenuCurrent().open || left || ++passes < 4) return;
        int16_t x = 0, y = 0;
        const uint8_t* pixels = PortLock(&ScreenPort);
        if (pixels && MenuGetAttr(16, 0, kMenuAttrX, &x) && MenuGetAttr(16, 0, kMenuAttrY, &y) &&
            x + 10 < ScreenPort.width && y + 120 < ScreenPort.height)
            column = pixels[size_t(y + 120) * size_t(ScreenPort.pitch) + size_t(x + 10)];
        PortUnlock(&ScreenPort);
        int bx = 0, by = 0;
        plat::ChildPlacement p;
        if (!testsupport::MenuItemCentre(4, 1, &bx, &by) || !plat::GetChildPlacement(OutfittingWindow(), &p)) return;
        bx += p.clientX, by += p.clientY;
        plat::InjectMouseMove(bx, by);
        plat::InjectMouseButton(1, true, bx, by, 1);
        plat::InjectMouseButton(1, false, bx, by, 1);
        left = true;
    };
    ClickWhenShown(&user_, "menu:popup/Edit");
    ClickWhenShown(&user_, "cmd:40368");
    ClickWhenShown(&user_, "1115");
    // Done once the screen has been left and the dialog is back.
    user_.Then([] { return left && !EquipMenuCurrent().open && testsupport::Visible("1114"); },
               [] { testsupport::Click("1114"); });
    ClickAt(400, 330, 3);
    RunUser();
    EXPECT_TRUE(left) << "the equipment screen did not run";
    constexpr int kGaugeColumnColour = 251;
    EXPECT_EQ(column, kGaugeColumnColour);
}

// Space hides the menu bar and brings it back; "+" (Shift and "=") asks
// where to save the screen shot and writes it there.
TEST_F(RealInput, SpaceAndPlusTypedOnTheKeyboard) {
    Keys(plat::VK_SPACE, " ");
    KeyPasses();
    EXPECT_EQ(g_Builder.menuHidden, 1);
    Keys(plat::VK_SPACE, " ");
    KeyPasses();
    EXPECT_EQ(g_Builder.menuHidden, 0);

    const std::string shot = dir.path() + "/plus.pcx";
    plat::SetDialogScript({{true, shot}});
    Keys(0xBB, "+", false, true);
    KeyPasses();
    EXPECT_TRUE(plat::FileExists(shot));
}

// Each file dialog lists the files of its own kind, whatever dialog came
// before it: Save As a map's, the "+" key's screen shot a picture's (among
// maps, one click would write the picture over a map).
TEST_F(RealInput, TheSaveDialogsOfferTheirOwnFileTypes) {
    auto types = [this](std::vector<std::string>* shown) {
        ClickWhenShown(&user_, "Type");
        user_.Then([] { return testsupport::Visible("type:All Files (*.*)"); }, [shown] {
            for (const char* t : {"Map Files (*.map)", "PCX Files (*.pcx)"})
                if (testsupport::Visible(std::string("type:") + t)) shown->push_back(t);
            testsupport::Press(plat::VK_ESCAPE);
        });
        ClickWhenShown(&user_, "Cancel");
    };
    const std::vector<std::string> map{"Map Files (*.map)"}, picture{"PCX Files (*.pcx)"};
    std::vector<std::string> saveAs, shot, saveAsAgain;
    types(&saveAs);
    ChooseMenu({"menu:File", "cmd:40145"});
    RunUser();
    EXPECT_EQ(saveAs, map) << "Save As before any other file dialog";
    ClickWhenShown(&user_, "Cancel");
    Keys('O', nullptr, true);   // Ctrl+O: Open, cancelled
    RunUser();
    types(&shot);
    Keys(0xBB, "+", false, true);
    RunUser();
    EXPECT_EQ(shot, picture) << "the screen shot after Open";
    types(&saveAsAgain);
    ChooseMenu({"menu:File", "cmd:40145"});
    RunUser();
    EXPECT_EQ(saveAsAgain, map) << "Save As after the screen shot";
}

// The file dialog's name field holds a name selected, and what is typed
// replaces it: the name chosen last, offered when the dialog opens again,
// and a name the dialog refused (no such file).
TEST_F(RealInput, ANameTypedIntoTheFileDialogReplacesTheOneShown) {
    const std::string folder = testsupport::SampleRoot() + "/Custom_G/";
    const struct {
        std::vector<std::string> typed;   // each followed by Enter
        const char* opened;
    } cases[] = {{{folder + "Sample.MAP"}, "Sample.MAP"}, {{"Vilage.MAP", "Village.MAP"}, "Village.MAP"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opened);
        for (const std::string& t : c.typed) {
            user_.Then([] { return testsupport::Visible("Name"); }, [t] { plat::InjectText(t.c_str()); });
            user_.Then([] { return true; }, [] { testsupport::Press(plat::VK_RETURN); });
        }
        Keys('O', nullptr, true);   // Ctrl+O
        RunUser();
        const BuilderDocument& doc = GetBuilderDocument();
        EXPECT_TRUE(doc.named);
        EXPECT_EQ(std::filesystem::path(doc.path).filename().string(), c.opened);
    }
}

// A file dialog opens where the last file was chosen: Save As after a map
// was opened from the custom maps shows that folder, not the folder the
// builder was started in.
TEST_F(RealInput, SaveAsStartsInTheFolderOfTheMapOpened) {
    const std::string folder = testsupport::SampleRoot() + "/Custom_G/";
    user_.Then([] { return testsupport::Visible("Name"); },
               [folder] { plat::InjectText((folder + "Village.MAP").c_str()); });
    user_.Then([] { return true; }, [] { testsupport::Press(plat::VK_RETURN); });
    Keys('O', nullptr, true);   // Ctrl+O
    RunUser();
    ASSERT_TRUE(GetBuilderDocument().named);
    bool mapsListed = false;
    user_.Then([] { return testsupport::Visible("Name"); }, [&] {
        mapsListed = testsupport::Visible("entry:Village.MAP") && testsupport::Visible("entry:Ambush.MAP");
        testsupport::Click("Cancel");
    });
    ChooseMenu({"menu:File", "cmd:40145"});
    RunUser();
    EXPECT_TRUE(mapsListed) << "Save As did not start among the custom maps";
}

// A designer's whole session: a new map; an American and a German soldier
// set up in Character Stats (side, rank, controller through the drop-down
// lists); a rifle on the ground; the Weapons Locker filled; an information
// token with its condition; a multiplayer start token. Saved, a new map made,
// the saved one opened again with everything there, and the game plays it.
TEST_F(RealInput, ADesignerMakesSavesReopensAndPlaysAMap) {
    auto user = [this](std::initializer_list<const char*> names) {
        for (const char* n : names) ClickWhenShown(&user_, n);
    };
    // File > New: the 40 % preset, the first set.
    user({"1261", "1241", "1227:0", "1114"});
    ChooseMenu({"menu:File", "cmd:40141"});
    ASSERT_TRUE(user_.Done());
    ASSERT_STREQ(MapName(), "Msn01");

    int16_t ax = 0, ay = 0, gx = 0, gy = 0, ix = 0, iy = 0, tx = 0, ty = 0, mx = 0, my = 0;
    CellUnder(400, 330, &ax, &ay);
    CellUnder(560, 330, &gx, &gy);
    CellUnder(480, 420, &ix, &iy);
    CellUnder(400, 480, &tx, &ty);
    CellUnder(600, 480, &mx, &my);
    for (int16_t x : {ax, gx, ix, tx, mx}) ASSERT_TRUE(x > g_MapBounds.x_min && x < g_MapBounds.x_max - 1) << x;

    // The soldiers, each placed from the Character menu and set up from the
    // map popup's Edit > Character/Other Start.
    ChooseMenu({"menu:Utilities", "menu:Utilities/Character", "cmd:40059"});
    ClickAt(400, 330);
    ChooseMenu({"menu:Utilities", "menu:Utilities/Character", "cmd:40067"});
    ClickAt(560, 330);
    const int16_t us = FindCharacterAtCell(ax, ay, 0), them = FindCharacterAtCell(gx, gy, 0);
    ASSERT_GE(us, 0);
    ASSERT_GE(them, 0);
    user({"menu:popup/Edit", "cmd:40368", "1045", "1045:0", "1014", "1014:1", "1114"});
    ClickAt(400, 330, 3);
    KeyPasses();
    user({"menu:popup/Edit", "cmd:40368", "1045", "1045:1", "1047", "1047:3", "1014", "1014:0", "1114"});
    ClickAt(560, 330, 3);
    KeyPasses();
    ASSERT_TRUE(user_.Done());

    // A rifle on the ground.
    ChooseMenu({"menu:Game Items", "menu:Game Items/Rifles", "cmd:40194"});
    ClickAt(480, 420);
    // The locker: three of its third entry.
    user({"1049", "1049:2", "up1192", "up1192", "up1192", "1117", "1114"});
    Keys('P', nullptr, true);
    KeyPasses();
    // An information token and its condition.
    ChooseMenu({"menu:Utilities", "cmd:40016"});
    ClickAt(400, 480);
    KeyPasses();
    user({"menu:popup/Edit", "cmd:40367", "1009", "1009:4", "1114"});
    ClickAt(400, 480, 3);
    KeyPasses();
    // A multiplayer start token.
    ChooseMenu({"menu:Utilities", "menu:Utilities/Multi-Player Start Tokens", "cmd:40489"});
    ClickAt(600, 480);
    ASSERT_TRUE(user_.Done());

    // File > Save As, then a new map, then File > Open of the saved one.
    const std::string path = dir.path() + "/Designed.MAP";
    plat::SetDialogScript({{true, path}});
    ChooseMenu({"menu:File", "cmd:40145"});
    KeyPasses();
    ASSERT_TRUE(plat::FileExists(path));
    user({"1261", "1241", "1227:0", "1114"});
    ChooseMenu({"menu:File", "cmd:40141"});
    KeyPasses();
    ASSERT_TRUE(user_.Done());
    ASSERT_LT(FindCharacterAtCell(gx, gy, 0), 0) << "the new map is empty";
    plat::SetDialogScript({{true, path}});
    ChooseMenu({"menu:File", "cmd:40142"});
    KeyPasses();

    EXPECT_EQ(FindCharacterAtCell(ax, ay, 0), us);
    EXPECT_EQ(FindCharacterAtCell(gx, gy, 0), them);
    EXPECT_EQ(GetCharNation(us), 0);
    EXPECT_EQ(GetCharPlayerControlled(us), 1);
    EXPECT_EQ(GetCharNation(them), 1);
    EXPECT_EQ(GetCharRank(them), 3);
    EXPECT_EQ(GetCharPlayerControlled(them), 0);
    SetCurrentCell(ix, iy, 0);
    EXPECT_EQ(CountCanisterItems(), 1) << "the rifle on the ground";
    EXPECT_EQ(LockerItems(), 3);
    const int16_t token = FindInfoTokenAtCell(tx, ty, 0);
    ASSERT_GE(token, 0);
    EXPECT_EQ(GetInfoTokenCondition(token), 4);
    bool start = false;
    for (const MapPoint& p : g_StartLists[0]) start = start || (p.used && p.cell == PackCellIndex(mx, my, 0));
    EXPECT_TRUE(start) << "the multiplayer start token";

    // The game plays the reopened map from its Custom_G folder.
    const std::string game = testsupport::ProgramFolder() + "/test_game";
    if (access(game.c_str(), X_OK) != 0) GTEST_SKIP() << "test_game is not built";
    const std::string root = dir.path() + "/root";
    std::error_code ec;
    std::filesystem::copy(testsupport::SampleRoot(), root, std::filesystem::copy_options::recursive, ec);
    ASSERT_FALSE(ec) << ec.message();
    std::filesystem::create_directories(root + "/Custom_G");
    const std::string custom = root + "/Custom_G/Designed.MAP";
    ASSERT_EQ(SaveMAP(custom.c_str()), 1);
    // A test of the game program in a child; its output, "" when it did not end.
    auto runGame = [&](const std::string& filter, const std::string& out, std::vector<std::string> env) {
        env.push_back("KEZ_LOCK_DIR=" + dir.path() + "/lock");
        std::vector<testsupport::ChildProcess> child = {testsupport::SpawnChild(game, filter, out, env, {}, true)};
        EXPECT_GT(child[0].pid, 0);
        const bool ended =
            testsupport::WaitForChildren(&child, std::chrono::steady_clock::now() + std::chrono::seconds(300));
        const std::string text = testsupport::ReadFile(out);
        EXPECT_TRUE(ended && child[0].status == 0) << filter << " ended with " << child[0].status << ":\n" << text;
        return ended ? text : std::string();
    };
    const std::string text = runGame("MissionTest.BuilderMapChildPlaysTenTurns", dir.path() + "/child.txt",
                                     {"KEZ_BUILDER_MAP=" + custom, "KEZ_BUILDER_ROOT=" + root, "KEZ_CDROM=" + root});
    EXPECT_NE(text.find("builder map played: 10 turns"), std::string::npos) << text;

    // Saved again with File > Save As as "Sample" into the custom folder of
    // a data root (over the sample map of that name), then chosen in the
    // game's custom chooser with clicks and played from its start.
    const std::string cd = dir.path() + "/cd";
    ASSERT_TRUE(testsupport::CopySampleRoot(cd));
    const std::string sample = cd + "/tarrow/Custom_G/Sample.MAP";
    plat::SetDialogScript({{true, sample}, {true, ""}});   // the name, then yes to replacing the file
    ChooseMenu({"menu:File", "cmd:40145"});
    KeyPasses();
    ASSERT_TRUE(plat::FileExists(sample));
    const std::string played = runGame("FrontEndScript.DesignedMapChosenAndPlayed", dir.path() + "/played.txt",
                                       {"KEZ_DESIGNED_MAP=Sample", "KEZ_DESIGNED_ROOT=" + cd});
    EXPECT_NE(played.find("[  PASSED  ] 1 test"), std::string::npos) << played;
}

// A character deleted through the map popup stays deleted: when he was the
// brush of Relocate Character or Other Start Location, the next click on the
// map with that tool still in hand puts no one back and marks no cell taken.
TEST_F(RealInput, ADeletedCharacterStaysOffTheMapUnderHisRelocationTools) {
    ASSERT_NO_FATAL_FAILURE(NewSmallMap());
    int16_t sx = 0, sy = 0, tx = 0, ty = 0;
    CellUnder(400, 330, &sx, &sy);
    CellUnder(560, 330, &tx, &ty);
    // The popup entry that makes him the brush, and the tool it selects.
    const struct {
        const char* entry;
        int16_t tool;
    } brushes[] = {{"cmd:40156", 6}, {"cmd:40158", 7}};
    for (const auto& b : brushes) {
        SCOPED_TRACE(b.entry);
        ChooseMenu({"menu:Utilities", "menu:Utilities/Character", "cmd:40067"});
        ClickAt(400, 330);
        const int16_t n = FindCharacterAtCell(sx, sy, 0);
        ASSERT_GE(n, 0);
        ClickWhenShown(&user_, b.entry);
        ClickAt(400, 330, 3);
        RunUser();
        int16_t tool = 0;
        GetBrushState(nullptr, &tool, nullptr, nullptr);
        ASSERT_EQ(tool, b.tool);
        ClickWhenShown(&user_, "menu:popup/Delete");
        ClickWhenShown(&user_, "cmd:40355");
        ClickAt(400, 330, 3);
        RunUser();
        ASSERT_EQ(IsPlacementSlotUsed(n), 0) << "the popup deleted him";
        GetBrushState(nullptr, &tool, nullptr, nullptr);
        ASSERT_EQ(tool, b.tool) << "the delete gives the tool back";

        ClickAt(560, 330);
        EXPECT_EQ(IsPlacementSlotUsed(n), 0) << "the deleted character came back";
        EXPECT_LT(FindCharacterAtCell(tx, ty, 0), 0);
        EXPECT_EQ(CountCells(CELL_OCCUPIED), 0) << "a cell is marked taken by no one";
        // The cell stays free for the next character laid there.
        ChooseMenu({"menu:Utilities", "menu:Utilities/Character", "cmd:40067"});
        ClickAt(560, 330);
        const int16_t m = FindCharacterAtCell(tx, ty, 0);
        EXPECT_GE(m, 0) << "no character could be laid on the cell";
        if (m >= 0) RemoveCharacterFromMap(m);
    }
}

// An information token bound to a character: deleting him takes the token
// back to its cell, so it names no empty slot and does not pass to the next
// character laid on the map.
TEST_F(RealInput, ATokenBoundToADeletedCharacterGoesBackToItsCell) {
    ASSERT_NO_FATAL_FAILURE(NewSmallMap());
    int16_t sx = 0, sy = 0;
    CellUnder(400, 330, &sx, &sy);
    const int16_t n = LayInfantryman(400, 330);
    ASSERT_GE(n, 0);
    ChooseMenu({"menu:Utilities", "cmd:40016"});
    ClickAt(400, 330);
    KeyPasses();
    const int16_t t = FindInfoTokenAtCell(sx, sy, 0);
    ASSERT_GE(t, 0);
    // Edit the token: bound to the character, condition 4.
    for (const char* step : {"menu:popup/Edit", "cmd:40367", "1060", "1009", "1009:4", "1114"})
        ClickWhenShown(&user_, step);
    ClickAt(400, 330, 3);
    RunUser();
    ASSERT_EQ(GetInfoTokenMode(t), kTokenModeCharacter);
    ASSERT_EQ(GetInfoTokenLocation(t), n);

    for (const char* step : {"menu:popup/Delete", "cmd:40355"}) ClickWhenShown(&user_, step);
    ClickAt(400, 330, 3);
    RunUser();
    ASSERT_EQ(IsPlacementSlotUsed(n), 0) << "the popup deleted him";
    EXPECT_EQ(FindInfoTokenAtCell(sx, sy, 0), t) << "the token itself stays";
    EXPECT_EQ(GetInfoTokenMode(t), kTokenModeCell);
    EXPECT_EQ(GetInfoTokenLocation(t), PackCellIndex(sx, sy, 0));
    EXPECT_EQ(GetInfoTokenCondition(t), 4) << "what the token asks stays";

    // The next character takes the freed slot, not the objective.
    const int16_t m = LayInfantryman(560, 330);
    ASSERT_GE(m, 0);
    EXPECT_FALSE(GetInfoTokenMode(t) == kTokenModeCharacter && GetInfoTokenLocation(t) == m)
        << "the new character inherited the deleted one's objective";
    RemoveCharacterFromMap(m);
}

// Shift+E and a click lay a German officer; the map popup's Edit >
// Character/Other Start shows his nationality and, in the Rank box, his
// rank's title from the German group of the rank list.
TEST_F(RealInput, TheGermanOfficersRankBoxShowsHisRank) {
    ASSERT_NO_FATAL_FAILURE(NewSmallMap());
    int16_t x = 0, y = 0;
    CellUnder(400, 330, &x, &y);
    Keys('E', nullptr, false, true);
    KeyPasses();
    ClickAt(400, 330);
    const int16_t n = FindCharacterAtCell(x, y, 0);
    ASSERT_GE(n, 0);
    EXPECT_EQ(GetCharNation(n), 1);
    EXPECT_EQ(GetCharRank(n), 9);
    std::string nation, rank;
    const auto shown = [](int32_t id) {
        const BuilderDialog* d = ShownBuilderDialog();
        if (!d) return std::string("(no dialog)");
        for (const DlgControl& c : d->controls)
            if (c.id == id) return c.sel >= 0 && size_t(c.sel) < c.items.size() ? c.items[size_t(c.sel)] : std::string();
        return std::string("(no box)");
    };
    for (const char* step : {"menu:popup/Edit", "cmd:40368"}) ClickWhenShown(&user_, step);
    user_.Then([] { return testsupport::Visible("1047"); }, [&] {
        nation = shown(1045);
        rank = shown(1047);
        testsupport::Click("1114");
    });
    ClickAt(400, 330, 3);
    RunUser();
    EXPECT_EQ(nation, "German");
    EXPECT_EQ(rank, "2nd Lieutenant");
    EXPECT_EQ(GetCharNation(n), 1);
    EXPECT_EQ(GetCharRank(n), 9) << "Done kept his rank";
}

// The same for a token bound to an item lying on the map: taking the item
// away (the popup's Delete > Canister, the Canister dialog's list, or the
// key that clears every item)
// takes the token back to its cell, and the next item laid, which takes the
// freed number, is nobody's objective.
TEST_F(RealInput, ATokenBoundToADeletedItemGoesBackToItsCell) {
    const struct {
        const char* how;
        std::vector<const char*> popup;   // none: the key
    } removals[] = {{"Delete > Canister", {"menu:popup/Delete", "cmd:40353"}},
                    {"the Canister dialog", {"menu:popup/Edit", "cmd:40366", "1172:0", "1114"}},
                    {"the clear-items key", {}}};
    for (const auto& r : removals) {
        SCOPED_TRACE(r.how);
        ASSERT_NO_FATAL_FAILURE(NewSmallMap());
        int16_t sx = 0, sy = 0;
        CellUnder(400, 330, &sx, &sy);
        ChooseMenu({"menu:Game Items", "menu:Game Items/Other", "cmd:40247"});
        ClickAt(400, 330);
        ASSERT_EQ(ItemsOnTheGround(), 1);
        ChooseMenu({"menu:Utilities", "cmd:40016"});
        ClickAt(400, 330);
        KeyPasses();
        const int16_t t = FindInfoTokenAtCell(sx, sy, 0);
        ASSERT_GE(t, 0);
        for (const char* step : {"menu:popup/Edit", "cmd:40367", "1062", "1114"}) ClickWhenShown(&user_, step);
        ClickAt(400, 330, 3);
        RunUser();
        ASSERT_EQ(GetInfoTokenMode(t), kTokenModeItem);
        const int32_t item = GetInfoTokenLocation(t);
        ASSERT_GE(item, 0);

        if (r.popup.empty()) {
            plat::SetMessageBoxScript({plat::IDYES});
            Keys('C', "c");
            KeyPasses();
        } else {
            for (const char* step : r.popup) ClickWhenShown(&user_, step);
            ClickAt(400, 330, 3);
            RunUser();
        }
        ASSERT_EQ(ItemsOnTheGround(), 0) << "the item is still there";
        EXPECT_EQ(FindInfoTokenAtCell(sx, sy, 0), t) << "the token itself stays";
        EXPECT_EQ(GetInfoTokenMode(t), kTokenModeCell);
        EXPECT_EQ(GetInfoTokenLocation(t), PackCellIndex(sx, sy, 0));

        ChooseMenu({"menu:Game Items", "menu:Game Items/Rifles", "cmd:40194"});
        ClickAt(560, 330);
        ASSERT_EQ(ItemsOnTheGround(), 1);
        EXPECT_FALSE(GetInfoTokenMode(t) == kTokenModeItem && g_ItemTable[item].locKind == 0)
            << "the rifle laid next became the deleted documents' objective";
    }
}

// A deleted information token takes its popup message with it: the next
// token laid takes the freed entry, and must not come with the old text.
TEST_F(RealInput, ADeletedTokensMessageDoesNotComeBackWithTheNextToken) {
    ASSERT_NO_FATAL_FAILURE(NewSmallMap());
    int16_t sx = 0, sy = 0, tx = 0, ty = 0;
    CellUnder(560, 330, &tx, &ty);
    CellUnder(400, 330, &sx, &sy);
    ChooseMenu({"menu:Utilities", "cmd:40016"});
    ClickAt(400, 330);
    KeyPasses();
    const int16_t t = FindInfoTokenAtCell(sx, sy, 0);
    ASSERT_GE(t, 0);
    for (const char* step : {"menu:popup/Edit", "cmd:40367", "1054"}) ClickWhenShown(&user_, step);
    user_.Then([] { return testsupport::Visible("1108"); }, [] {
        testsupport::Click("1108");
        plat::InjectText("Blow the bridge");
    });
    ClickWhenShown(&user_, "1114");
    // The token's own Done, once the message's dialog has gone.
    user_.Then([] { return !testsupport::Visible("1108") && testsupport::Visible("1114"); },
               [] { testsupport::Click("1114"); });
    ClickAt(400, 330, 3);
    RunUser();
    ASSERT_STREQ(GetMissionTokenText(t), "Blow the bridge");

    for (const char* step : {"menu:popup/Delete", "cmd:40354"}) ClickWhenShown(&user_, step);
    ClickAt(400, 330, 3);
    RunUser();
    ASSERT_LT(FindInfoTokenAtCell(sx, sy, 0), 0) << "the popup deleted the token";

    ClickAt(560, 330);
    KeyPasses();
    const int16_t u = FindInfoTokenAtCell(tx, ty, 0);
    ASSERT_GE(u, 0);
    EXPECT_STREQ(GetMissionTokenText(u), "") << "the new token came with the deleted one's message";
}

// A reinforcement that waits for a token which is then deleted waits for
// nothing: the next token laid takes the deleted one's number and must not
// bring it in. One that waits for another token, and one that comes on a
// turn of the same number, keep their triggers.
TEST_F(RealInput, AReinforcementDoesNotWaitForTheTokenLaidInPlaceOfADeletedOne) {
    ASSERT_NO_FATAL_FAILURE(NewSmallMap());
    const struct {
        int x, y;
    } tokenAt[] = {{400, 330}, {560, 330}}, newTokenAt = {480, 480};
    int16_t token[2] = {-1, -1};
    ChooseMenu({"menu:Utilities", "cmd:40016"});
    for (int k = 0; k < 2; ++k) {
        int16_t x = 0, y = 0;
        CellUnder(tokenAt[k].x, tokenAt[k].y, &x, &y);
        ClickAt(tokenAt[k].x, tokenAt[k].y);
        token[k] = FindInfoTokenAtCell(x, y, 0);
        ASSERT_GE(token[k], 0);
    }
    // A cleared trigger value is 0: a kept one must not look the same.
    ASSERT_GT(token[1], 0);
    // Entry conditions as the dialog lists them: 5 turn number, 6 token fulfilled.
    const struct {
        const char* command;
        int x, y;
        const char* condition;
        int16_t kind, value, kindAfter;
    } points[] = {{"cmd:40085", 400, 420, "1019:6", 6, token[0], 6},
                  {"cmd:40093", 560, 420, "1019:6", 6, token[1], -1},
                  {"cmd:40098", 240, 420, "1019:5", 5, token[1], 5}};
    int16_t point[3] = {-1, -1, -1};
    auto trigger = [](int16_t p, int16_t* kind, int16_t* value) {
        int16_t nation = 0, squad = 0, presence = 0, pc = 0, role = 0, amount = 0;
        ASSERT_EQ(GetReinforcement(p, &nation, &squad, &presence, &pc, &role, kind, value, &amount), p);
    };
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(points[k].command);
        int16_t x = 0, y = 0;
        CellUnder(points[k].x, points[k].y, &x, &y);
        ChooseMenu({"menu:Utilities", "menu:Utilities/Reinforcement Token", points[k].command});
        ClickAt(points[k].x, points[k].y);
        point[k] = FindReinforcementPointAtCell(x, y, 0);
        ASSERT_GE(point[k], 0);
        // The point's entry starts at 1: down to 0, then up to the value.
        for (const char* step : {"menu:popup/Edit", "cmd:40370", "1019", points[k].condition, "down1212"})
            ClickWhenShown(&user_, step);
        for (int16_t up = 0; up < points[k].value; ++up) ClickWhenShown(&user_, "up1212");
        ClickWhenShown(&user_, "1");
        ClickAt(points[k].x, points[k].y, 3);
        RunUser();
        int16_t kind = 0, value = 0;
        trigger(point[k], &kind, &value);
        ASSERT_EQ(kind, points[k].kind) << "the dialog set the trigger";
        ASSERT_EQ(value, points[k].value);
    }

    // The second token deleted through the popup, a new one laid elsewhere.
    for (const char* step : {"menu:popup/Delete", "cmd:40354"}) ClickWhenShown(&user_, step);
    ClickAt(tokenAt[1].x, tokenAt[1].y, 3);
    RunUser();
    int16_t nx = 0, ny = 0;
    CellUnder(newTokenAt.x, newTokenAt.y, &nx, &ny);
    ChooseMenu({"menu:Utilities", "cmd:40016"});
    ClickAt(newTokenAt.x, newTokenAt.y);
    ASSERT_EQ(FindInfoTokenAtCell(nx, ny, 0), token[1]) << "the new token takes the freed number";

    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(points[k].command);
        int16_t kind = 0, value = 0;
        trigger(point[k], &kind, &value);
        EXPECT_EQ(kind, points[k].kindAfter);
        if (kind == points[k].kind) {
            EXPECT_EQ(value, points[k].value);
        }
    }
}

// A reinforcement token laid on the map with the mouse: its point takes the
// token's side, and its entry the entry values of that side.
TEST_F(RealInput, AReinforcementTokenLaidWithTheMouseStartsItsEntryForItsSide) {
    ASSERT_NO_FATAL_FAILURE(NewSmallMap());
    const struct {
        const char* command;
        int x, y;
        int16_t side, nation;
    } tokens[] = {{"cmd:40085", 400, 330, 7, 1}, {"cmd:40093", 560, 330, 8, 2}, {"cmd:40098", 480, 420, 9, 4}};
    for (const auto& t : tokens) {
        SCOPED_TRACE(t.command);
        int16_t x = 0, y = 0;
        CellUnder(t.x, t.y, &x, &y);
        ChooseMenu({"menu:Utilities", "menu:Utilities/Reinforcement Token", t.command});
        ClickAt(t.x, t.y);
        const int16_t p = FindReinforcementPointAtCell(x, y, 0);
        ASSERT_GE(p, 0) << "no point at " << x << ", " << y;
        EXPECT_EQ(g_ReinforcementPoints[p].side, t.side);
        int16_t nation = 0, squad = 0, presence = 0, pc = 0, role = 0, kind = 0, value = 0, amount = 0;
        ASSERT_EQ(GetReinforcement(p, &nation, &squad, &presence, &pc, &role, &kind, &value, &amount), p);
        EXPECT_EQ(nation, t.nation);
        EXPECT_EQ(squad, 0);
        EXPECT_EQ(presence, 50);
        EXPECT_EQ(pc, 0);
        EXPECT_EQ(role, 5);
        EXPECT_EQ(kind, 4);
        EXPECT_EQ(value, 1);
        EXPECT_EQ(amount, 1);
    }
}

// Enter is a dialog's OK as Esc is its Cancel. In a reinforcement dialog,
// whose "&Done" is the OK button, Enter on a dropped-down list takes the
// highlighted entry and keeps the dialog; typed in an edit it stores the
// entry and closes the dialog.
TEST_F(RealInput, EnterIsTheOkOfAReinforcementDialog) {
    int16_t p = -1;
    ASSERT_NO_FATAL_FAILURE(LayAmericanReinforcementPoint(&p));
    for (const char* step : {"menu:popup/Edit", "cmd:40370", "1019"}) ClickWhenShown(&user_, step);
    // Entry conditions as the dialog lists them: 4 object reached (a new
    // point's), 5 turn number.
    user_.Then([] { return testsupport::Visible("1019:5"); }, [] { testsupport::Press(plat::VK_DOWN); });
    user_.Then([] { return true; }, [] { testsupport::Press(plat::VK_RETURN); });
    user_.Then([] { return !testsupport::Visible("1019:5") && testsupport::Visible("1215"); },
               [] { testsupport::Click("1215"); });
    user_.Then([] { return true; }, [] {
        Keys('A', nullptr, true);
        Keys('3', "3");
    });
    user_.Then([] { return true; }, [] { testsupport::Press(plat::VK_RETURN); });
    // The map's popup, opened on the point, leads to its dialog.
    ClickAt(400, 330, 3);
    RunUser();
    int16_t nation = 0, squad = 0, presence = 0, pc = 0, role = 0, kind = 0, value = 0, amount = 0;
    ASSERT_EQ(GetReinforcement(p, &nation, &squad, &presence, &pc, &role, &kind, &value, &amount), p);
    EXPECT_EQ(kind, 5) << "Enter on the list did not take its entry, or Enter in the edit stored nothing";
    EXPECT_EQ(amount, 3);
}

// Esc in a reinforcement dialog stores the entry as "&Done" does, even when
// it is pressed while the amount just typed is still being edited: the
// text field's own Esc (which puts back the text it had before) must not
// take the typed amount away first. The Information Token dialog's Esc, by
// contrast, stores nothing of what was chosen in it.
TEST_F(RealInput, EscInAReinforcementDialogStoresWhatWasTyped) {
    int16_t p = -1;
    ASSERT_NO_FATAL_FAILURE(LayAmericanReinforcementPoint(&p));
    int16_t nation = 0, squad = 0, presence = 0, pc = 0, role = 0, kind = 0, value = 0, amount = 0;
    ASSERT_EQ(GetReinforcement(p, &nation, &squad, &presence, &pc, &role, &kind, &value, &amount), p);
    SetReinforcement(p, nation, squad, presence, pc, role, kind, value, 2);
    // Once the amount typed and Esc pressed in the field; once Esc pressed
    // after the field was left for another control.
    struct Way {
        const char* name;
        const char* typed;
        bool leaveFirst;
    };
    for (const Way& way : {Way{"Esc while typing", "5", false}, Way{"Esc after leaving the field", "7", true}}) {
        SCOPED_TRACE(way.name);
        DialogUser user;
        user.Install();
        for (const char* step : {"menu:popup/Edit", "cmd:40370", "1215"}) ClickWhenShown(&user, step);
        const std::string typed = way.typed;
        user.Then([] { return true; }, [] { Keys('A', nullptr, true); });
        user.Then([] { return true; }, [typed] { Keys(typed[0], typed.c_str()); });
        if (way.leaveFirst) ClickWhenShown(&user, "1213");
        user.Then([] { return true; }, [] { testsupport::Press(plat::VK_ESCAPE); });
        ClickAt(400, 330, 3);
        KeyPasses();
        EXPECT_TRUE(user.Done()) << "the dialog did not offer every control the user clicked";
        ASSERT_EQ(GetReinforcement(p, &nation, &squad, &presence, &pc, &role, &kind, &value, &amount), p);
        EXPECT_EQ(amount, typed[0] - '0');
        EXPECT_FALSE(testsupport::Visible("1215")) << "Esc left the dialog open";
    }
    user_.Install();
}

// A new reinforcement point waits for an object (entry condition 4), which
// takes no turn or token number: its dialog shows the greyed Turn/Token as 0,
// the number "&Done" then stores, not the 1 the point was given.
TEST_F(RealInput, AReinforcementWithoutATurnOrTokenShowsTurnTokenZero) {
    ASSERT_NO_FATAL_FAILURE(NewSmallMap());
    int16_t x = 0, y = 0;
    CellUnder(400, 330, &x, &y);
    Keys('B', nullptr, false, true);   // Shift+B: an American reinforcement token
    KeyPasses();
    ClickAt(400, 330);
    const int16_t p = FindReinforcementPointAtCell(x, y, 0);
    ASSERT_GE(p, 0);
    std::string shown = "(not seen)";
    bool enabled = true;
    ClickWhenShown(&user_, "menu:popup/Edit");
    ClickWhenShown(&user_, "cmd:40370");
    user_.Then([] { return testsupport::Visible("1211"); }, [&] {
        BuilderDialog* d = ShownBuilderDialog();
        if (!d || !DlgItem(d, 1211)) return;
        shown = GetDlgItemText(d, 1211);
        enabled = DlgItem(d, 1211)->enabled;
        testsupport::Click("1");
    });
    ClickAt(400, 330, 3);
    RunUser();
    EXPECT_EQ(shown, "0");
    EXPECT_FALSE(enabled);
    int16_t nation = 0, squad = 0, presence = 0, pc = 0, role = 0, kind = 0, value = -1, amount = 0;
    ASSERT_EQ(GetReinforcement(p, &nation, &squad, &presence, &pc, &role, &kind, &value, &amount), p);
    EXPECT_EQ(kind, 4);
    EXPECT_EQ(value, 0);
}

// A map that does not load, opened through File > Open: one box, which
// names the file and says what the loader found; the current map stays.
TEST_F(RealInput, AMapThatDoesNotLoadGivesOneBoxNamingTheFile) {
    SetMapName("Msn02");
    ReadInMissionFlcs("Msn02");
    mkdata::BuildSampleMap();
    // Saved as the designer saves it: nothing is left to ask about at Open.
    const std::string good = dir.path() + "/Good.MAP";
    SaveAs(good);
    const std::string whole = testsupport::ReadFile(good);
    ASSERT_GT(whole.size(), 100u);
    // 400 bytes of the compressed body flipped, spread over it.
    std::string flipped = whole;
    for (size_t k = 0; k < 400; ++k) {
        const size_t at = 64 + k * ((flipped.size() - 128) / 400);
        flipped[at] = char(~flipped[at]);
    }
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"Truncated.MAP", whole.substr(0, whole.size() / 2)},
        {"Flipped.MAP", flipped},
        {"Garbage.MAP", "not a map at all"},
        {"Empty.MAP", ""},
        {"A_map_whose_name_is_far_longer_than_any_box_is_wide_so_that_the_box_must_break_it_into_lines_"
         "a_screen_holds_and_still_show_all_of_it_down_to_the_very_last_letter_of_its_name_Damaged.MAP",
         "not a map either"},
    };
    for (const auto& c : cases) {
        const std::string path = dir.path() + "/" + c.name;
        testsupport::WriteFile(path, c.bytes);
        plat::ClearMessageBoxLog();
        plat::SetDialogScript({{true, path}});
        ChooseMenu({"menu:File", "cmd:40142"});
        KeyPasses();
        ASSERT_EQ(plat::MessageBoxLog().size(), 1u) << c.name;
        const std::string& text = plat::MessageBoxLog()[0].text;
        EXPECT_EQ(text.rfind(TextLine(218), 0), 0u) << text;
        EXPECT_NE(text.find(path), std::string::npos) << text;
        EXPECT_GT(text.size(), TextLine(218).size() + path.size() + 2) << "and what the loader found: " << text;
        EXPECT_STREQ(MapName(), "Msn02") << c.name;
    }
}

// A map file damaged beyond what the loader's tables check, opened through
// File > Open: cut by 1 to 10 bytes (its check sum and length, then the end
// of its compressed data), lengthened by a byte or by a second member, its
// gzip magic damaged, or its map name (so its object set) damaged under a
// whole check sum. Each is refused with one box that names the file and
// says why in plain words; the map in the builder stays.
TEST_F(RealInput, ADamagedMapFileIsRefusedWithOneBoxSayingWhy) {
    SetMapName("Msn02");
    ReadInMissionFlcs("Msn02");
    mkdata::BuildSampleMap();
    const std::string good = dir.path() + "/Good.MAP";
    SaveAs(good);
    const std::string whole = testsupport::ReadFile(good), text = testsupport::ReadFile(dir.path() + "/Good.txt");
    // The map named "\262sn02" under a check sum of its own.
    std::string plain = testsupport::Gunzip(whole);
    ASSERT_GT(plain.size(), 11u);
    plain[10] = '\262';
    const std::string renamed = dir.path() + "/Renamed.gz";
    ArchStream* out = ArchOpen(renamed, "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(ArchWrite(plain.data(), int32_t(plain.size()), out), 1);
    ASSERT_EQ(ArchClose(out), 1);
    struct Case {
        std::string name;
        std::string bytes;
        std::string why;
    };
    std::vector<Case> cases = {
        {"Appended", whole + '\0', "more bytes follow its compressed data"},
        {"TwoMembers", whole + whole, "more bytes follow its compressed data"},
        {"Magic", std::string(1, char(~whole[0])) + whole.substr(1), "not a compressed map file"},
        {"Renamed", testsupport::ReadFile(renamed), "the object set it is drawn with cannot be found."},
    };
    for (size_t k = 1; k <= 10; ++k)
        cases.push_back({"Cut" + std::to_string(k), whole.substr(0, whole.size() - k), "it is cut short: its end is missing"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.path() + "/" + c.name + ".MAP";
        testsupport::WriteFile(path, c.bytes);
        testsupport::WriteFile(dir.path() + "/" + c.name + ".txt", text);
        plat::ClearMessageBoxLog();
        plat::SetDialogScript({{true, path}});
        ChooseMenu({"menu:File", "cmd:40142"});
        KeyPasses();
        ASSERT_EQ(plat::MessageBoxLog().size(), 1u);
        const std::string& said = plat::MessageBoxLog()[0].text;
        EXPECT_EQ(said.rfind(TextLine(218), 0), 0u) << said;
        EXPECT_NE(said.find(path + ": " + c.why), std::string::npos) << said;
        if (c.name == "Renamed") {
            EXPECT_NE(said.find("/Sets/\262sn02.set: No such file or directory."), std::string::npos) << said;
        }
        EXPECT_STREQ(MapName(), "Msn02");
        EXPECT_EQ(GetBuilderDocument().path, good) << "the document is still the map saved";
    }
}

// A name typed into File > Open that is no file to read (a named pipe, a
// link to a device): the box names it and says why, the program is not held
// by the pipe, and the current map stays.
TEST_F(RealInput, OpeningAPipeOrADeviceSaysWhyItDidNotOpen) {
    SetMapName("Msn02");
    ReadInMissionFlcs("Msn02");
    mkdata::BuildSampleMap();
    SaveAs(dir.path() + "/Built.MAP");
    const std::string pipe = dir.path() + "/Pipe.MAP";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    const std::string zero = dir.path() + "/Zero.MAP";
    ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
    const std::string urandom = dir.path() + "/Noise.MAP";
    ASSERT_EQ(symlink("/dev/urandom", urandom.c_str()), 0);
    for (const std::string& path : {pipe, zero, urandom}) {
        SCOPED_TRACE(path);
        plat::ClearMessageBoxLog();
        static std::string typed;
        typed = path;
        // The user reads the dialog first (the name field has the keyboard).
        user_.Then([] { return testsupport::Visible("Name"); }, [] {});
        user_.Then([] { return true; }, [] {
            plat::InjectText(typed);
            testsupport::Press(plat::VK_RETURN);
        });
        ChooseMenu({"menu:File", "cmd:40142"});
        RunUser();
        ASSERT_EQ(plat::MessageBoxLog().size(), 1u);
        const std::string& text = plat::MessageBoxLog()[0].text;
        EXPECT_NE(text.find(path), std::string::npos) << text;
        EXPECT_NE(text.find("not a regular file"), std::string::npos) << "the reason: " << text;
        EXPECT_STREQ(MapName(), "Msn02");
    }
}

// A screen shot ('+') to a name no file can take (longer than a file
// name may be, or a folder that turns out read-only): a box names the file
// and says why, and nothing is left beside it.
TEST_F(RealInput, AScreenShotThatCannotBeWrittenSaysWhy) {
    static std::string typed;
    typed = dir.path() + "/" + std::string(300, 'S') + ".pcx";
    plat::ClearMessageBoxLog();
    // The user reads the dialog first (the name field has the keyboard).
    user_.Then([] { return testsupport::Visible("Name"); }, [] {});
    user_.Then([] { return true; }, [] {
        plat::InjectText(typed);
        testsupport::Press(plat::VK_RETURN);
    });
    Keys(plat::VK_ADD, "+");
    RunUser();
    ASSERT_EQ(plat::MessageBoxLog().size(), 1u);
    const std::string& text = plat::MessageBoxLog()[0].text;
    EXPECT_NE(text.find(typed), std::string::npos) << text;
    EXPECT_NE(text.find("File name too long"), std::string::npos) << "the reason: " << text;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "nothing left behind";
}

// What the window shows, read back from the presented picture.
std::vector<uint8_t> Shown() {
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    EXPECT_TRUE(plat::CaptureWindow(&rgb, &w, &h));
    return rgb;
}

// Passes of the key loop with no input at all: the mouse stays where it was.
void StillPasses(int n = 6) {
    for (int i = 0; i < n; ++i) {
        BuilderMouseStepOnce();
        plat::FlushPresent();
    }
}

// The sample map, its centre in view, shown.
void SampleMapInView() {
    SetMapName("Msn02");
    ReadInMissionFlcs("Msn02");
    mkdata::BuildSampleMap();
    CentreViewOnCell(65, 50, 0);
    RefreshView();
    StillPasses();
}

// A zoom chosen in the Zoom window, Goto, an undo key and a painted cell are
// on the screen, with the status bar, at once: no mouse motion after the
// click or key that asked for them.
TEST_F(RealInput, CommandsAndKeysAreShownWithoutTheMouseMoving) {
    SampleMapInView();

    // Zoom (F3), then its "50%" radio clicked.
    Keys(plat::VK_F1 + 2);
    KeyPasses();
    ASSERT_TRUE(ZoomWindowOpen());
    StillPasses();
    std::vector<uint8_t> before = Shown();
    ASSERT_TRUE(ClickItem("1058"));
    StillPasses();
    EXPECT_EQ(GetZoomScale(), 2);
    EXPECT_TRUE(Shown() != before) << "the zoom waits for the mouse";
    EXPECT_EQ(GetStatusBar().parts[0], "Zoom: 1/2") << "the status bar waits for the mouse";
    ASSERT_TRUE(ClickItem("1057"));
    StillPasses();
    ASSERT_EQ(GetZoomScale(), 1);

    // Goto (Ctrl+J) soldier 0, placed far from the view's centre.
    ResetMsnChar(0);
    ASSERT_EQ(PlaceCharacterAtCell(0, int16_t(g_MapBounds.x_min + 3), int16_t(g_MapBounds.y_min + 3), 0), 1);
    RefreshView();
    StillPasses();
    before = Shown();
    user_.Then([] { return testsupport::Visible("1211"); }, [] {
        testsupport::Click("1211");
        plat::InjectText("0");
    });
    ClickWhenShown(&user_, "1256");
    Keys('J', nullptr, true);
    RunUser();
    StillPasses();
    EXPECT_TRUE(Shown() != before) << "Goto waits for the mouse";

    // A tile painted with a click, then "[" takes it back.
    CentreViewOnCell(65, 50, 0);
    RefreshView();
    int16_t cx = 0, cy = 0;
    CellUnder(500, 400, &cx, &cy);
    const uint16_t ground = g_MapCells[0][cy][cx].slot[0];
    SetEditMode(0);
    SetBrushTileSet(0);
    SetBrushTileIndex(ground == 3 ? 4 : 3);
    StillPasses();
    before = Shown();
    ClickAt(500, 400);
    StillPasses();
    ASSERT_NE(g_MapCells[0][cy][cx].slot[0], ground);
    EXPECT_TRUE(Shown() != before) << "the painted tile waits for the mouse";
    const std::vector<uint8_t> painted = Shown();
    Keys(0xDB, "[");
    KeyPasses();
    StillPasses();
    EXPECT_EQ(g_MapCells[0][cy][cx].slot[0], ground);
    EXPECT_TRUE(Shown() != painted) << "the undo waits for the mouse";
}

// Esc closes the palette window under the pointer, which has the keyboard,
// and unchecks its menu entry; with the pointer on the map it leaves the
// window open.
TEST_F(RealInput, EscClosesThePaletteUnderThePointer) {
    Keys(plat::VK_F1 + 4);   // F5: the Tiles window
    KeyPasses();
    StillPasses();
    ASSERT_TRUE(PaletteWindowExists(kTilesWindow));
    const PaletteWindowState& w = PaletteWindow(kTilesWindow);
    plat::InjectMouseMove(600, 400);   // the map
    StillPasses();
    Keys(plat::VK_ESCAPE);
    KeyPasses();
    StillPasses();
    ASSERT_TRUE(PaletteWindowExists(kTilesWindow)) << "Esc on the map closed the Tiles window";
    plat::InjectMouseMove(w.x + 60, w.y + 150);   // the Tiles window's tiles
    StillPasses();
    Keys(plat::VK_ESCAPE);
    KeyPasses();
    StillPasses();
    EXPECT_FALSE(PaletteWindowExists(kTilesWindow)) << "Esc did nothing";
    EXPECT_FALSE(IsMenuItemChecked(40327));
    EXPECT_EQ(OpenPaletteCount, 0);
}

// The "c" key takes every item away: the ones on the map as well as the
// soldiers' equipment. Its question says so before the map maker answers
// Yes and loses what lies on the ground.
TEST_F(RealInput, TheClearItemsQuestionSaysTheItemsOnTheMapGoToo) {
    SampleMapInView();
    ChooseMenu({"menu:Game Items", "menu:Game Items/Pistols", "cmd:40174"});
    ClickAt(500, 400);
    ASSERT_GT(ItemsOnTheGround(), 0);
    plat::ClearMessageBoxLog();
    plat::SetMessageBoxScript({plat::IDYES});
    Keys('C', "c");
    KeyPasses();
    EXPECT_EQ(ItemsOnTheGround(), 0);
    ASSERT_EQ(plat::MessageBoxLog().size(), 1u);
    const std::string& asked = plat::MessageBoxLog()[0].text;
    EXPECT_NE(asked.find("on the map"), std::string::npos) << asked;
}

// A tool or terrain hugging chosen by its key is named in the status bar at
// once, with the mouse still over the same cell: no view redraw comes to
// bring the status bar up to date.
TEST_F(RealInput, TheStatusBarNamesAToolChosenByKeyAtOnce) {
    SampleMapInView();
    plat::InjectMouseMove(500, 300);
    StillPasses();
    const StatusBarState& s = GetStatusBar();
    ASSERT_EQ(s.parts[2], "Mode: Tile");
    ASSERT_EQ(s.parts[3], "Hug: Off");
    const struct {
        int vk;
        bool ctrl, shift;
        int part;
        const char* shown;
    } cases[] = {
        {'E', false, true, 2, "Mode: Character"},   // Shift+E: a German officer
        {'L', true, false, 2, "Mode: Land Mine"},   // Ctrl+L
        {'F', true, false, 3, "Hug: ON"},           // Ctrl+F
        {'F', true, false, 3, "Hug: Off"},
    };
    for (const auto& c : cases) {
        Keys(c.vk, nullptr, c.ctrl, c.shift);
        KeyPasses();
        StillPasses();
        EXPECT_EQ(s.parts[c.part], c.shown);
    }
}

// A click in the Tiles window makes the tile tool the brush's, and the
// status bar says so before the mouse comes back to the map.
TEST_F(RealInput, TheStatusBarNamesThePaletteClicksTool) {
    SampleMapInView();
    Keys('L', nullptr, true);   // Ctrl+L: the land-mine tool
    KeyPasses();
    Keys(plat::VK_F1 + 4);      // F5: the Tiles window
    KeyPasses();
    StillPasses();
    ASSERT_EQ(GetEditMode(), 11);
    const PaletteWindowState& w = PaletteWindow(kTilesWindow);
    ClickAt(w.x + 60, w.y + 150);
    StillPasses();
    ASSERT_EQ(GetEditMode(), 0);
    EXPECT_EQ(GetStatusBar().parts[2], "Mode: Tile");
}

// "a" lifts the cursor past the top visible level chosen in the View menu:
// that level follows it, and the menu checks the level the status bar shows.
TEST_F(RealInput, TheViewMenuChecksTheLevelTheCursorKeysRaise) {
    SampleMapInView();
    plat::InjectMouseMove(500, 300);
    StillPasses();
    ChooseMenu({"menu:View", "menu:View/View", "cmd:40004"});
    StillPasses();
    const uint16_t entries[7] = {40004, 40005, 40006, 40007, 40008, 40009, 40418};
    const StatusBarState& s = GetStatusBar();
    auto checkedLevel = [&] {
        int level = 0, marks = 0;
        for (int l = 0; l < 7; ++l)
            if (IsMenuItemChecked(entries[l])) level = l + 1, ++marks;
        return marks == 1 ? level : -marks;
    };
    ASSERT_EQ(s.parts[4], "Level: 1");
    ASSERT_EQ(checkedLevel(), 1);
    // Up twice, down once (the top level stays), up once more.
    const struct {
        int vk;
        const char* typed;
        int level;
    } steps[] = {{'A', "a", 2}, {'A', "a", 3}, {'Z', "z", 3}, {'A', "a", 3}, {'A', "a", 4}};
    for (const auto& step : steps) {
        Keys(step.vk, step.typed);
        KeyPasses();
        StillPasses();
        EXPECT_EQ(s.parts[4], "Level: " + std::to_string(step.level)) << step.typed;
        EXPECT_EQ(checkedLevel(), step.level) << "after \"" << step.typed << "\"";
    }
}

// "g" brings the full-size view back while the Zoom window is open: the
// window then marks "100%", not the divisor clicked before.
TEST_F(RealInput, TheZoomWindowFollowsTheFullSizeKey) {
    SampleMapInView();
    Keys(plat::VK_F1 + 2);   // F3: the Zoom window
    KeyPasses();
    StillPasses();
    ASSERT_TRUE(ZoomWindowOpen());
    ASSERT_TRUE(ClickItem("1060"));
    StillPasses();
    ASSERT_EQ(GetZoomScale(), 10);
    ASSERT_TRUE(IsDlgButtonChecked(ZoomDialogForTests(), 1060));
    Keys('G', "g");
    KeyPasses();
    StillPasses();
    ASSERT_EQ(GetZoomScale(), 1);
    EXPECT_EQ(GetStatusBar().parts[0], "Zoom: 1/1");
    const struct {
        int32_t radio;
        bool checked;
    } radios[] = {{1057, true}, {1058, false}, {1059, false}, {1060, false}};
    for (const auto& r : radios) EXPECT_EQ(IsDlgButtonChecked(ZoomDialogForTests(), r.radio), r.checked) << r.radio;
}

// The "v" key and Options > Display Cursor Items (Ctrl+C) switch the same
// brush preview: whichever of them was used last, the entry is checked
// exactly while the brush is shown at the cursor.
TEST_F(RealInput, DisplayCursorItemsIsCheckedWhileTheBrushIsShown) {
    SampleMapInView();
    ASSERT_EQ(g_BrushPreview, 0);
    ASSERT_FALSE(IsMenuItemChecked(40419));
    const struct {
        int vk;
        const char* typed;
        bool ctrl;
        int16_t shown;
    } steps[] = {{'V', "v", false, 1}, {'C', nullptr, true, 0}, {'C', nullptr, true, 1},
                 {'V', "v", false, 0}, {'V', "v", false, 1}, {'C', nullptr, true, 0}};
    for (const auto& s : steps) {
        Keys(s.vk, s.typed, s.ctrl);
        KeyPasses();
        StillPasses();
        const char* name = s.ctrl ? "Ctrl+C" : "v";
        EXPECT_EQ(g_BrushPreview, s.shown) << name;
        EXPECT_EQ(IsMenuItemChecked(40419), s.shown != 0) << name;
    }
    // The entry chosen with the mouse hides the brush the key showed.
    Keys('V', "v");
    KeyPasses();
    ChooseMenu({"menu:Options", "cmd:40419"});
    StillPasses();
    EXPECT_EQ(g_BrushPreview, 0);
    EXPECT_FALSE(IsMenuItemChecked(40419));
}

// A tool chosen by the "l" key or picked from a cell through the map popup
// leaves no check on the Utilities entry of the tool chosen before.
TEST_F(RealInput, ThePlacementChecksFollowAToolChosenByKeyOrPopup) {
    SampleMapInView();
    Keys('L', nullptr, true);   // Ctrl+L: Land Mine
    KeyPasses();
    ASSERT_EQ(GetEditMode(), 11);
    ASSERT_TRUE(IsMenuItemChecked(40315));
    Keys('L', "l");
    KeyPasses();
    StillPasses();
    ASSERT_EQ(GetEditMode(), 23);
    EXPECT_FALSE(IsMenuItemChecked(40315));
    EXPECT_TRUE(IsMenuItemChecked(40472)) << "Locked Door Token names the tool the key chose";

    // Select > Tile on the popup of a grass cell.
    auto hover = [](const char* row) {
        int x = 0, y = 0;
        if (plat::DialogItemCentre(row, &x, &y)) plat::InjectMouseMove(x, y);
    };
    user_.Then([] { return testsupport::Visible("menu:popup/Select"); }, [&] { hover("menu:popup/Select"); });
    user_.Then([] { return testsupport::Visible("cmd:40420"); }, [] { testsupport::Click("cmd:40420"); });
    ClickAt(500, 400, 3);
    KeyPasses();
    StillPasses();
    EXPECT_TRUE(user_.Done()) << "the popup's Select > Tile was not offered";
    EXPECT_EQ(GetEditMode(), 0);
    for (uint16_t id : PlacementEntries()) EXPECT_FALSE(IsMenuItemChecked(id)) << id;
}

// Every other way to change the tool leaves no Utilities entry checked for
// the tool chosen before: the popup's Edit > Information Token (which takes
// the token tool, whose entry is then checked), its Relocate Character and
// Other Start Location, a click in the Characters or Turrets window, and a
// digit key that turns a tank.
TEST_F(RealInput, NoPlacementCheckOutlivesTheToolItNamed) {
    SampleMapInView();
    const int px = 460, py = 330;   // a grass cell of the sample map
    // An information token and a soldier on it, a tank beside them.
    Keys('I', nullptr, true);
    KeyPasses();
    ClickAt(px, py);
    ASSERT_GE(LayInfantryman(px, py), 0);
    int16_t tx = 0, ty = 0;
    CellUnder(px + 192, py + 96, &tx, &ty);
    Keys('Z', nullptr, false, true);   // Shift+Z: a turret laid on bare ground
    KeyPasses();
    ClickAt(px + 192, py + 96);
    ASSERT_GE(FindVehicleAtCell(tx, ty, 0), 0);

    auto popup = [this](std::vector<const char*> steps) {
        return [this, steps] {
            for (const char* step : steps) ClickWhenShown(&user_, step);
            ClickAt(px, py, 3);
            RunUser();
        };
    };
    auto palette = [](int16_t window, int key) {
        return [window, key] {
            Keys(key);
            KeyPasses();
            StillPasses();
            const PaletteWindowState& w = PaletteWindow(window);
            ClickAt(w.x + 60, w.y + 100);
            Keys(key);   // closed again
            KeyPasses();
        };
    };
    const struct {
        const char* what;
        std::function<void()> choose;
        int16_t tool;
        uint16_t checked;   // 0: none
    } cases[] = {
        {"Edit > Information Token", popup({"menu:popup/Edit", "cmd:40367", "1114"}), 10, 40016},
        {"Relocate Character", popup({"cmd:40156"}), 6, 0},
        {"Other Start Location", popup({"cmd:40158"}), 7, 0},
        {"the Characters window", palette(kCharactersWindow, plat::VK_F1 + 6), 5, 0},
        {"the Turrets window", palette(kTurretsWindow, plat::VK_F1 + 8), 22, 0},
        {"a digit on the tank", [&] {
             plat::InjectMouseMove(px + 192, py + 96);
             StillPasses();
             Keys('6', "6");
             KeyPasses();
         }, 22, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Keys('V', nullptr, true);   // Ctrl+V: Building Blackout
        KeyPasses();
        ASSERT_TRUE(IsMenuItemChecked(40435));
        c.choose();
        StillPasses();
        EXPECT_EQ(GetEditMode(), c.tool);
        for (uint16_t id : PlacementEntries()) EXPECT_EQ(IsMenuItemChecked(id), id == c.checked) << id;
    }
}

// The arrow keys scroll the view under the menu bar: after each, the window
// shows what a fresh drawing of the view at the new place shows, with no band
// of the old picture or of the rows under the menu bar left in it.
TEST_F(RealInput, ArrowKeysShowTheMapAsAFreshDrawingDoes) {
    SampleMapInView();
    plat::InjectMouseMove(500, 300);
    StillPasses();
    const struct {
        int vk;
        const char* name;
    } keys[] = {{plat::VK_UP, "up"},     {plat::VK_UP, "up"},      {plat::VK_LEFT, "left"},
                {plat::VK_DOWN, "down"}, {plat::VK_RIGHT, "right"}, {plat::VK_DOWN, "down"}};
    for (const auto& k : keys) {
        const int32_t x0 = g_ViewState.view.originX, y0 = g_ViewState.view.originY;
        Keys(k.vk);
        KeyPasses();
        StillPasses();
        ASSERT_NE(std::make_pair(x0, y0), std::make_pair(g_ViewState.view.originX, g_ViewState.view.originY))
            << k.name << " did not scroll";
        const std::vector<uint8_t> scrolled = Shown();
        RefreshView();
        StillPasses();
        const std::vector<uint8_t> fresh = Shown();
        size_t differ = 0;
        for (size_t i = 0; i < scrolled.size() && i < fresh.size(); ++i) differ += scrolled[i] != fresh[i];
        EXPECT_EQ(differ, 0u) << "after " << k.name;
    }
}

// A modal dialog leaves the windows beside it as they were drawn: the
// Tiles window and the status bar stay opaque under Mission Setup instead of
// letting the map show through them. Read from what each window gave the
// renderer in the dialog's frame: the strongest alpha of its vertices.
TEST_F(RealInput, WindowsBesideAModalDialogStayOpaque) {
    SampleMapInView();
    Keys(plat::VK_F1 + 4);   // F5: the Tiles window
    KeyPasses();
    StillPasses();
    auto strongest = [](const char* window) {
        const ImGuiWindow* w = ImGui::FindWindowByName(window);
        int alpha = -1;
        if (w && w->Active)
            for (const ImDrawVert& v : w->DrawList->VtxBuffer) alpha = std::max(alpha, int(v.col >> IM_COL32_A_SHIFT));
        return alpha;
    };
    ASSERT_EQ(strongest("###pal107"), 255);
    ASSERT_EQ(strongest("##statusbar"), 255);
    int tiles = -1, status = -1;
    user_.Then([] { return testsupport::Visible("1114"); }, [&] {
        tiles = strongest("###pal107");
        status = strongest("##statusbar");
        testsupport::Click("1114");
    });
    Keys('B', nullptr, true);
    RunUser();
    EXPECT_EQ(tiles, 255) << "the Tiles window is see-through under the dialog";
    EXPECT_EQ(status, 255) << "the status bar is see-through under the dialog";
}

// Under a display (KEZ_SHOT_DIR set, KEZ_HEADLESS unset): the view at 50 %
// chosen in the Zoom window (F3), shot after passes with no mouse motion.
TEST_F(RealInput, ScreenShotOfAZoomShownWithoutMouseMotion) {
    const char* dir = std::getenv("KEZ_SHOT_DIR");
    if (!dir || !*dir || plat::IsHeadless()) GTEST_SKIP() << "set KEZ_SHOT_DIR and run with a display";
    plat::ShowWindow(g_MainWindow, true);
    SampleMapInView();
    Keys(plat::VK_F1 + 2);
    KeyPasses();
    ASSERT_TRUE(ClickItem("1058"));
    StillPasses();
    ASSERT_EQ(GetZoomScale(), 2);
    EXPECT_TRUE(buildertest::ShootPng(std::string(dir) + "/builder_zoom_50_no_mouse_motion.png"));
}

// The Zoom window opens clear of the mini map (Ctrl+M), whatever the map.
TEST_F(RealInput, TheZoomWindowOpensClearOfTheMiniMap) {
    Keys('M', nullptr, true);
    KeyPasses();
    ASSERT_TRUE(PaletteWindowExists(kMiniMapWindow));
    Keys(plat::VK_F1 + 2);
    KeyPasses();
    StillPasses();
    const PaletteWindowState& map = PaletteWindow(kMiniMapWindow);
    int ow = 0, oh = 0;
    PaletteOuterSize(kMiniMapWindow, &ow, &oh);
    for (const char* item : {"1057", "1058", "1059", "1060", "1241"}) {
        int x = 0, y = 0;
        ASSERT_TRUE(plat::DialogItemCentre(item, &x, &y)) << item;
        const bool onMap = x >= map.x && x < map.x + ow && y >= map.y && y < map.y + oh;
        EXPECT_FALSE(onMap) << item << " at " << x << "," << y << " lies on the mini map";
        EXPECT_LT(y, 768 - kStatusBarHeight) << "above the status bar";
    }
    // Still answering where it is.
    ASSERT_TRUE(ClickItem("1059"));
    EXPECT_EQ(GetZoomScale(), 4);
}

// The map the builder starts with is grass: the mini map (Ctrl+M) shows it
// green through the palette the user sees, not in another ramp's colours.
TEST_F(RealInput, TheMiniMapShowsTheStartMapsGrassGreen) {
    Keys('M', nullptr, true);
    KeyPasses();
    ASSERT_TRUE(PaletteWindowExists(kMiniMapWindow));
    StillPasses();
    plat::RGB palette[256];
    plat::GetPalette(palette);
    const Rect16 r = PaletteGeneralRect(kMiniMapWindow);
    int green = 0, other = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const plat::RGB& c = palette[GeneralPort.pixels[size_t(y) * size_t(GeneralPort.pitch) + size_t(x)]];
            (c.g > c.r && c.g > c.b ? green : other) += 1;
        }
    // Only the view's frame is drawn in another colour.
    EXPECT_GT(green, 9 * other) << green << " green of " << green + other << " mini map pixels";
}

// A right click while a rectangle is dragged opens the map popup on the
// rectangle; both buttons come up over the popup. The entry chosen works on
// the whole rectangle, and once the popup is gone nothing is left armed:
// the mouse moving on over the map lays nothing, whatever tool is in hand
// and whatever the popup did.
TEST_F(RealInput, ARightClickDuringADragLeavesNoRectangleArmed) {
    // The drag: along one row of cells, from a bare cell to the fourth soldier.
    const int ax = 380, ay = 300, bx = ax + 4 * 64, by = ay + 4 * 32;
    const struct {
        const char* what;
        std::function<void()> tool;
        std::vector<const char*> popup;   // none: Esc
        bool deletes;
    } cases[] = {
        {"fog, Delete > Character", [] { Keys('W', nullptr, true); KeyPasses(); }, {"menu:popup/Delete", "cmd:40355"}, true},
        {"rifle, Delete > Character",
         [] { ChooseMenu({"menu:Game Items", "menu:Game Items/Rifles", "cmd:40194"}); },
         {"menu:popup/Delete", "cmd:40355"}, true},
        {"land mine, Undo", [] { Keys('L', nullptr, true); KeyPasses(); }, {"cmd:40147"}, false},
        {"fog, Relocate Character", [] { Keys('W', nullptr, true); KeyPasses(); }, {"cmd:40156"}, false},
        {"fog, Esc", [] { Keys('W', nullptr, true); KeyPasses(); }, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Four soldiers along the drag.
        int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        CellUnder(ax, ay, &x0, &y0);
        CellUnder(bx, by, &x1, &y1);
        std::vector<std::pair<int16_t, int32_t>> soldiers;   // slot, cell
        for (int k = 1; k <= 4; ++k) {
            const int sx = ax + k * 64, sy = ay + k * 32;
            int16_t cx = 0, cy = 0;
            CellUnder(sx, sy, &cx, &cy);
            ASSERT_TRUE(std::min(x0, x1) <= cx && cx <= std::max(x0, x1) && std::min(y0, y1) <= cy &&
                        cy <= std::max(y0, y1));
            const int16_t n = FindCharacterAtCell(cx, cy, 0) >= 0 ? FindCharacterAtCell(cx, cy, 0) : LayInfantryman(sx, sy);
            ASSERT_GE(n, 0);
            soldiers.push_back({n, PackCellIndex(cx, cy, 0)});
        }
        c.tool();
        const int items = ItemsOnTheGround(), fog = CountCells(CELL_BURN_SMOKE), mines = CountCells(CELL_MINE);

        // Press, drag, and the right button while the left is held.
        plat::InjectMouseMove(ax, ay);
        Steps(3);
        plat::InjectMouseButton(1, true, ax, ay, 1);
        Steps(3);
        for (int k = 1; k <= 4; ++k) {
            plat::InjectMouseMove(ax + k * 64, ay + k * 32);
            Steps(2);
        }
        user_.Then([] { return testsupport::Visible("menu:popup/Delete"); }, [&] {
            plat::InjectMouseButton(3, false, bx, by, 1);
            plat::InjectMouseButton(1, false, bx, by, 1);
        });
        for (const char* step : c.popup) ClickWhenShown(&user_, step);
        if (c.popup.empty())
            user_.Then([] { return testsupport::Visible("menu:popup/Delete"); }, [] { testsupport::Press(plat::VK_ESCAPE); });
        plat::InjectMouseButton(3, true, bx, by, 1);
        for (int i = 0; i < 10 && !user_.Done(); ++i) Steps(2);
        ASSERT_TRUE(user_.Done());
        Steps(3);
        // The mouse goes on over the map, buttons up.
        for (const auto& [mx, my] : {std::pair{300, 500}, std::pair{600, 250}, std::pair{450, 420}}) {
            plat::InjectMouseMove(mx, my);
            Steps(3);
        }
        EXPECT_EQ(g_ViewState.cursor.anchorSet, 0) << "the rectangle stayed armed";
        EXPECT_EQ(CountCells(CELL_BURN_SMOKE), fog) << "fog was laid";
        EXPECT_EQ(CountCells(CELL_MINE), mines) << "mines were laid";
        EXPECT_EQ(ItemsOnTheGround(), items) << "items were laid";
        int left = 0, inPlace = 0;
        for (const auto& [n, cell] : soldiers) {
            int16_t x = 0, y = 0, l = 0;
            UnpackCellIndex(cell, &x, &y, &l);
            left += IsPlacementSlotUsed(n) != 0;
            inPlace += FindCharacterAtCell(x, y, l) == n;
        }
        EXPECT_EQ(left, c.deletes ? 0 : 4);
        EXPECT_EQ(inPlace, c.deletes ? 0 : 4) << "a soldier was moved";
    }
}

// The turret tool clicked on any cell of a tank's body puts the turret on
// the body: its footprint is the body's nine cells, however far off the
// centre the click fell; on bare ground it stands where it is clicked.
TEST_F(RealInput, ATurretClickedOnATankBodySitsOnTheBody) {
    const int bx = 512, by = 380;   // the body's centre cell
    int16_t cx = 0, cy = 0;
    CellUnder(bx, by, &cx, &cy);
    Keys('G', nullptr, false, true);   // Shift+G: the M4 Sherman's body
    KeyPasses();
    ClickAt(bx, by);
    ASSERT_TRUE(SlotPresent(g_MapCells[0][cy][cx].slot[3])) << "no body was laid";
    // Screen steps of one cell along x and along y.
    const struct {
        int dx, dy;
    } offsets[] = {{0, 0}, {64, 32}, {-64, 32}, {0, -64}, {-64, -32}, {0, 64}};
    for (const auto& o : offsets) {
        SCOPED_TRACE(testing::Message() << "clicked " << o.dx << "," << o.dy << " from the centre");
        Keys('Z', nullptr, false, true);   // Shift+Z: the M4 Sherman's turret
        KeyPasses();
        int16_t tx = 0, ty = 0;
        CellUnder(bx + o.dx, by + o.dy, &tx, &ty);
        ASSERT_TRUE(std::abs(tx - cx) <= 1 && std::abs(ty - cy) <= 1) << "the click is off the body";
        ClickAt(bx + o.dx, by + o.dy);
        const int16_t v = FindVehicleAtCell(cx, cy, 0);
        ASSERT_GE(v, 0) << "no turret on the body";
        int16_t vx = -1, vy = -1, vl = -1;
        GetVehicleCell(v, &vx, &vy, &vl);
        EXPECT_EQ(vx, cx);
        EXPECT_EQ(vy, cy);
        int marked = 0, onBody = 0;
        for (int y = 0; y < kMapHeight; ++y)
            for (int x = 0; x < kMapWidth; ++x)
                if (g_MapCells[0][y][x].flags & CELL_VEHICLE) {
                    ++marked;
                    onBody += std::abs(x - cx) <= 1 && std::abs(y - cy) <= 1;
                }
        EXPECT_EQ(marked, 9);
        EXPECT_EQ(onBody, 9) << "the turret stands beside the body";
        RemoveVehicleAt(vx, vy, vl);
    }
    // Away from any body the turret is laid where it is clicked.
    int16_t gx = 0, gy = 0;
    CellUnder(bx - 256, by + 64, &gx, &gy);
    ClickAt(bx - 256, by + 64);
    int16_t vx = -1, vy = -1, vl = -1;
    const int16_t v = FindVehicleAtCell(gx, gy, 0);
    ASSERT_GE(v, 0);
    GetVehicleCell(v, &vx, &vy, &vl);
    EXPECT_EQ(vx, gx);
    EXPECT_EQ(vy, gy);
}

// Under a display (KEZ_SHOT_DIR set, KEZ_HEADLESS unset): the Weapons
// Locker's drop-down list open, then the locker filled, and a second-level
// menu entry under the mouse as it is chosen, written as PNG files.
TEST_F(RealInput, ScreenShotsOfTheDropDownTheLockerAndTheMenus) {
    const char* dir = std::getenv("KEZ_SHOT_DIR");
    if (!dir || !*dir || plat::IsHeadless()) GTEST_SKIP() << "set KEZ_SHOT_DIR and run with a display";
    const std::string out = dir;
    plat::ShowWindow(g_MainWindow, true);
    Steps(6);
    bool dropDown = false, filled = false;
    ClickWhenShown(&user_, "1049");
    user_.Then([] { return testsupport::Visible("1049:2"); },
               [&] { dropDown = buildertest::ShootPng(out + "/builder_dropdown_open.png"); testsupport::Click("1049:2"); });
    for (int i = 0; i < 3; ++i) ClickWhenShown(&user_, "up1192");
    ClickWhenShown(&user_, "1117");
    user_.Then([] { return testsupport::Visible("1184:0"); },
               [&] { filled = buildertest::ShootPng(out + "/builder_weapons_locker_filled.png"); testsupport::Click("1114"); });
    Keys('P', nullptr, true);
    KeyPasses();
    EXPECT_TRUE(user_.Done());
    EXPECT_TRUE(dropDown);
    EXPECT_TRUE(filled);

    ChooseMenu({"menu:View", "menu:View/View"});
    int x = 0, y = 0;
    ASSERT_TRUE(plat::DialogItemCentre("cmd:40127", &x, &y));
    plat::InjectMouseMove(x, y);
    Steps(4);
    EXPECT_TRUE(buildertest::ShootPng(out + "/builder_second_level_menu.png"));
    const bool shown = IsMenuItemChecked(40127);
    ASSERT_TRUE(ClickItem("cmd:40127"));
    EXPECT_NE(IsMenuItemChecked(40127), shown);
}

// ---- The designer's unsaved work --------------------------------------------------------------
// The builder in its window as on a desktop: its questions are boxes drawn
// in the window, answered with the mouse like its dialogs.
class OnADesktop : public RealInput {
protected:
    // The smallest display mode: every frame goes through the window's
    // renderer here, and the questions and dialogs fit it.
    void OpenWindow() override {
        setenv("KEZ_HEADLESS", "0", 1);
        ASSERT_EQ(DisplayOpenForTests(640, 480, true), 1);
        setenv("KEZ_HEADLESS", "1", 1);
    }
    void SetUp() override {
        RealInput::SetUp();
        if (!plat::WindowSystemActive() || testsupport::ShotRun()) GTEST_SKIP() << "no window under this video driver";
        env_.Set("KEZ_HEADLESS", "0");
        plat::ShowWindow(g_MainWindow, true);
        ASSERT_TRUE(plat::DialogsInteractive());
    }
    // The name typed into the file dialog that is the n-th dialog met (once
    // its name field has the keyboard, a frame after it shows), and OK.
    static void TypeName(testsupport::DialogUser* person, int n, const std::string& path) {
        person->Then([person, n] { return person->DialogsMet() == n && testsupport::Visible("Name"); }, [] {});
        person->Then([] { return true; }, [path] { plat::InjectText(path); });
        person->Then([] { return true; }, [] { testsupport::Click("OK"); });
    }
    // A file command whose dialog is given a typed path; the document is
    // then the file named.
    void TypedIntoTheDialog(const std::function<void()>& command, const std::string& typed,
                            const std::string& document) {
        testsupport::DialogUser person;
        TypeName(&person, 1, typed);
        person.Install();
        command();
        KeyPasses();
        user_.Install();
        ASSERT_TRUE(person.Done());
        ASSERT_EQ(GetBuilderDocument().path, document);
    }
    static void OpenByKey() { Keys('O', nullptr, true); }   // Ctrl+O
    testsupport::ScopedEnv env_;
};

// Each test opens the designer's copy of the sample map with File > Open first.
class UnsavedWork : public OnADesktop {
protected:
    void SetUp() override {
        OnADesktop::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        g_exits = 0;
        SetBuilderExitForTests([] { ++g_exits; });
        designed_ = dir.path() + "/Designed.MAP";
        std::filesystem::copy_file(testsupport::SampleRoot() + "/Custom_G/Sample.MAP", designed_);
        std::filesystem::copy_file(testsupport::SampleRoot() + "/Custom_G/Sample.txt", dir.path() + "/Designed.txt");
        testsupport::DialogUser person;
        person.Install();
        TypeName(&person, 1, designed_);
        ChooseMenu({"menu:File", "cmd:40142"});
        user_.Install();   // the routine after each frame must not outlive the person above
        ASSERT_TRUE(person.Done());
        ASSERT_EQ(GetBuilderDocument().path, designed_);
        ASSERT_FALSE(Asked()) << "the map the builder started with was not changed";
        CellUnder(500, 400, &mineX_, &mineY_);
        ASSERT_EQ(IsCellMine(mineX_, mineY_, 0), 0);
    }
    void TearDown() override {
        SetBuilderExitForTests(nullptr);
        OnADesktop::TearDown();
    }
    // Whether the save question was asked, as the builder's own Yes/No box.
    static bool Asked() {
        for (const plat::BoxRecord& b : plat::MessageBoxLog())
            if (b.text == TextLine(259) && (b.flags & 0x0F) == plat::MB_YESNO) return true;
        return false;
    }
    // A land mine laid with the mouse: Ctrl+L, a click on the map.
    void LayMine() {
        Keys('L', nullptr, true);
        KeyPasses();
        ClickAt(500, 400);
        ASSERT_EQ(IsCellMine(mineX_, mineY_, 0), 1);
    }
    // A title typed into Mission Setup (Ctrl+B) and kept with "&Done".
    void TypeTitle() {
        const std::string before = g_MissionText.title;
        user_.Install();
        user_.Then([] { return testsupport::Visible("1010"); }, [] {
            testsupport::Click("1010");
            plat::InjectText(" at dusk");
        });
        auto waited = std::make_shared<int>(0);
        user_.Then([waited] { return ++*waited > 4; }, [] { testsupport::Click("1114"); });
        Keys('B', nullptr, true);
        RunUser();
        ASSERT_NE(g_MissionText.title, before);
    }
    // File > New with Map Size's Done and the chooser's first set, from the
    // n-th dialog met on.
    static void NewMapFrom(testsupport::DialogUser* person, int n) {
        person->Then([person, n] { return person->DialogsMet() == n && testsupport::Visible("1241"); },
                     [] { testsupport::Click("1241"); });
        for (const char* c : {"1227:0", "1114"})
            person->Then([person, n, c] { return person->DialogsMet() == n + 1 && testsupport::Visible(c); },
                         [c] { testsupport::Click(c); });
    }
    static int g_exits;
    std::string designed_;
    int16_t mineX_ = 0, mineY_ = 0;
};
int UnsavedWork::g_exits = 0;

// An edit, then New, Open or Exit: the save question comes first. Its Yes
// with the Save As dialog cancelled goes back to the map with the edit and
// nothing else happens; No goes on without saving; Yes with a name saves
// there before the command goes on.
enum class Edit { Mine, Title };
enum class Answer { YesThenCancel, No, YesSavedAs };
struct QuestionCase {
    const char* name;
    Edit edit;
    const char* command;   // the File menu's entry
    Answer answer;
};
void PrintTo(const QuestionCase& c, std::ostream* os) { *os << c.name; }
const QuestionCase kQuestionCases[] = {
    {"MineThenNewYesCancel", Edit::Mine, "cmd:40141", Answer::YesThenCancel},
    {"TitleThenOpenYesCancel", Edit::Title, "cmd:40142", Answer::YesThenCancel},
    {"MineThenExitYesCancel", Edit::Mine, "cmd:40146", Answer::YesThenCancel},
    {"MineThenNewNo", Edit::Mine, "cmd:40141", Answer::No},
    {"TitleThenOpenYesSavedAs", Edit::Title, "cmd:40142", Answer::YesSavedAs},
};

class SaveQuestion : public UnsavedWork, public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(SaveQuestion, ComesBeforeAnEditedMapIsGivenUp) {
    const QuestionCase& c = GetParam();
    if (c.edit == Edit::Mine) ASSERT_NO_FATAL_FAILURE(LayMine());
    else ASSERT_NO_FATAL_FAILURE(TypeTitle());
    const std::string title = g_MissionText.title;
    const std::string name = MapName();
    const std::string savedAs = dir.path() + "/Kept.MAP";

    testsupport::DialogUser person;
    const char* answer = c.answer == Answer::No ? "box:No" : "box:Yes";
    person.Then([answer] { return testsupport::Visible(answer); }, [answer] { testsupport::Click(answer); });
    int dialogs = 2;   // the question, and the dialog its answer or the command brings
    switch (c.answer) {
    case Answer::YesThenCancel:
        person.Then([&person] { return person.DialogsMet() == 2 && testsupport::Visible("Cancel"); },
                    [] { testsupport::Click("Cancel"); });
        break;
    case Answer::No:
        NewMapFrom(&person, 2);
        dialogs = 3;
        break;
    case Answer::YesSavedAs:
        TypeName(&person, 2, savedAs);
        TypeName(&person, 3, designed_);
        dialogs = 3;
        break;
    }
    person.Install();
    plat::ClearMessageBoxLog();
    ChooseMenu({"menu:File", c.command});
    KeyPasses();
    EXPECT_TRUE(person.Done());
    ASSERT_EQ(plat::MessageBoxLog().size(), 1u);
    EXPECT_TRUE(Asked());
    EXPECT_EQ(person.DialogsMet(), dialogs) << "what came after the answer";
    EXPECT_EQ(g_exits, 0);

    switch (c.answer) {
    case Answer::YesThenCancel:
        EXPECT_EQ(IsCellMine(mineX_, mineY_, 0), c.edit == Edit::Mine ? 1 : 0) << "the edit is kept";
        EXPECT_EQ(g_MissionText.title, title);
        EXPECT_EQ(std::string(MapName()), name);
        EXPECT_EQ(GetBuilderDocument().path, designed_);
        EXPECT_FALSE(std::filesystem::exists(savedAs));
        break;
    case Answer::No:
        EXPECT_EQ(GetBuilderDocument().title, TextLine(261)) << "the new map";
        EXPECT_EQ(IsCellMine(mineX_, mineY_, 0), 0);
        break;
    case Answer::YesSavedAs:
        EXPECT_EQ(GetBuilderDocument().path, designed_) << "opened after the save";
        EXPECT_NE(g_MissionText.title, title);
        ASSERT_EQ(ReadMissionText(CompanionTextPath(savedAs).c_str()), 1) << "the edit was saved";
        EXPECT_EQ(g_MissionText.title, title);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, SaveQuestion, ::testing::ValuesIn(kQuestionCases),
                         [](const ::testing::TestParamInfo<QuestionCase>& i) { return std::string(i.param.name); });

// Nothing to lose: File > New asks nothing right after the map was opened,
// after the designer only looked around it (scrolled, raised the cursor,
// chose a tool, hid a layer), after an edit was saved with Ctrl+S, and
// after a tile laid was undone.
enum class Since { Nothing, LookingAround, EditSaved, EditUndone };
class NoSaveQuestion : public UnsavedWork, public ::testing::WithParamInterface<Since> {};

TEST_P(NoSaveQuestion, WhenTheMapIsAsOpenedOrSaved) {
    switch (GetParam()) {
    case Since::Nothing: break;
    case Since::LookingAround:
        Keys(plat::VK_DOWN);
        Keys('A', "a");
        KeyPasses();
        Keys('L', nullptr, true);
        KeyPasses();
        ChooseMenu({"menu:View", "menu:View/View", "cmd:40131"});
        break;
    case Since::EditSaved:
        ASSERT_NO_FATAL_FAILURE(LayMine());
        Keys('S', nullptr, true);
        KeyPasses();
        break;
    case Since::EditUndone: {
        // A tile from the Tiles window (F5) laid with the mouse: the tools
        // the undo ring records are the tile tools.
        const uint16_t ground = g_MapCells[0][mineY_][mineX_].slot[0];
        Keys(plat::VK_F1 + 4);
        KeyPasses();
        const PaletteWindowState& w = PaletteWindow(kTilesWindow);
        ClickAt(w.x + 60, w.y + 150);
        ClickAt(500, 400);
        ASSERT_NE(g_MapCells[0][mineY_][mineX_].slot[0], ground);
        Keys('Z', nullptr, true);
        KeyPasses();
        ASSERT_EQ(g_MapCells[0][mineY_][mineX_].slot[0], ground);
        break;
    }
    }
    plat::ClearMessageBoxLog();
    testsupport::DialogUser person;
    NewMapFrom(&person, 1);
    person.Install();
    ChooseMenu({"menu:File", "cmd:40141"});
    KeyPasses();
    EXPECT_TRUE(person.Done());
    EXPECT_FALSE(Asked());
    EXPECT_EQ(person.DialogsMet(), 2) << "Map Size and the set chooser, nothing before them";
    EXPECT_EQ(GetBuilderDocument().title, TextLine(261)) << "the new map";
}

std::string SinceName(const ::testing::TestParamInfo<Since>& i) {
    static const char* const kNames[] = {"RightAfterOpening", "AfterLookingAround", "AfterAnEditSaved",
                                         "AfterAnEditUndone"};
    return kNames[int(i.param)];
}
INSTANTIATE_TEST_SUITE_P(New, NoSaveQuestion,
                         ::testing::Values(Since::Nothing, Since::LookingAround, Since::EditSaved, Since::EditUndone),
                         SinceName);

// A map saved where nothing can be written (a read-only folder, a full
// disk): one box, of the map the designer chose (not of its mission text,
// which he never named), saying why it was not saved and, in one wording,
// that the files there before are kept, or that nothing was written where
// there was none. The files there before are whole and nothing is left
// beside them. Ctrl+S of a map opened from there, and Save As of a new name.
TEST_F(UnsavedWork, AFailedSaveNamesTheMapAndSaysWhatIsLeft) {
    const std::string folder = dir.path() + "/ro", cross = folder + "/Cross.MAP";
    std::filesystem::create_directory(folder);
    std::filesystem::copy_file(testsupport::SampleRoot() + "/Custom_G/Sample.MAP", cross);
    std::filesystem::copy_file(testsupport::SampleRoot() + "/Custom_G/Sample.txt", folder + "/Cross.txt");
    const auto listing = [](const std::string& in) {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(in)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    };
    // A full disk lets the mission text through and refuses the map.
    const int64_t textBytes = int64_t(testsupport::ReadFile(dir.path() + "/Designed.txt").size());
    const struct {
        const char* how;
        bool readOnly;
        std::string open;    // the map opened first
        std::string typed;   // Save As: the name typed; else Ctrl+S
        std::string named;   // the map the box names
        const char* left;
    } saves[] = {
        {"read-only, Ctrl+S", true, cross, "", cross, "The previous files are kept."},
        {"read-only, Save As", true, cross, folder + "/New.map", folder + "/New.MAP", "Nothing was written."},
        {"full disk, Ctrl+S", false, designed_, "", designed_, "The previous files are kept."},
        {"full disk, Save As", false, designed_, dir.path() + "/Fresh", dir.path() + "/Fresh.MAP",
         "Nothing was written."},
    };
    for (const auto& save : saves) {
        SCOPED_TRACE(save.how);
        const std::string in = save.readOnly ? folder : dir.path();
        ASSERT_NO_FATAL_FAILURE(TypedIntoTheDialog(OpenByKey, save.open, save.open));
        const std::string map = testsupport::ReadFile(save.open), text = testsupport::ReadFile(CompanionTextPath(save.open));
        const std::vector<std::string> before = listing(in);
        std::unique_ptr<testsupport::ReadOnlyFolder> readOnly;
        if (save.readOnly) {
            readOnly = std::make_unique<testsupport::ReadOnlyFolder>(folder);
            ASSERT_TRUE(readOnly->held()) << "the folder could not be made read-only";
        } else {
            plat::FailWritesAfter(textBytes + 256);
        }
        plat::ClearMessageBoxLog();
        testsupport::DialogUser person;
        const bool saveAs = !save.typed.empty();
        if (saveAs) TypeName(&person, 1, save.typed);
        const int box = saveAs ? 2 : 1;
        person.Then([&person, box] { return person.DialogsMet() == box && testsupport::Visible("box:OK"); },
                    [] { testsupport::Click("box:OK"); });
        person.Install();
        if (saveAs) {
            ChooseMenu({"menu:File", "cmd:40145"});
        } else {
            Keys('S', nullptr, true);
            KeyPasses();
        }
        plat::FailWritesAfter(-1);
        user_.Install();
        readOnly.reset();
        EXPECT_TRUE(person.Done());
        ASSERT_EQ(plat::MessageBoxLog().size(), 1u);
        EXPECT_EQ(plat::MessageBoxLog()[0].text, "Could not save " + save.named + ": " +
                                                     (save.readOnly ? "Permission denied" : "No space left on device") +
                                                     ". " + save.left);
        EXPECT_EQ(listing(in), before);
        EXPECT_TRUE(testsupport::ReadFile(save.open) == map);
        EXPECT_EQ(testsupport::ReadFile(CompanionTextPath(save.open)), text);
        EXPECT_EQ(GetBuilderDocument().path, save.open) << "the document is still the map opened";
    }
}

// The file dialog's name field as it shows it, once it has had the keyboard
// for a few frames (it takes it a frame after the dialog shows, and the name
// offered goes in then); false until then.
bool ReadNameField(int* activeFrames, std::string* shown) {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    if (!testsupport::Visible("Name") || g.ActiveId == 0 || g.InputTextState.ID != g.ActiveId) return false;
    if (++*activeFrames < 3) return false;
    shown->clear();
    for (int i = 0; i < g.InputTextState.CurLenW; ++i) *shown += char(g.InputTextState.TextW[i]);
    return true;
}

// Save As offers the map in the builder by its own name and folder. After a
// Save As of the map as alpha, the designer's map opened, a mine laid and
// File > New answered Yes: the dialog offers the designer's map, not alpha;
// two Enters ask about the whole path and write the designer's own files,
// and alpha stays as saved. Exit's Yes on the new, untitled map offers no
// name at all.
TEST_F(UnsavedWork, SaveAsOffersTheMapInTheBuilderNotTheLastFileSaved) {
    std::filesystem::create_directory(dir.path() + "/alpha");
    const std::string alpha = dir.path() + "/alpha/alpha.MAP";
    ASSERT_NO_FATAL_FAILURE(
        TypedIntoTheDialog([] { ChooseMenu({"menu:File", "cmd:40145"}); }, dir.path() + "/alpha/alpha.map", alpha));
    const std::string alphaMap = testsupport::ReadFile(alpha), alphaText = testsupport::ReadFile(CompanionTextPath(alpha));
    ASSERT_NO_FATAL_FAILURE(TypedIntoTheDialog(OpenByKey, designed_, designed_));
    ASSERT_NO_FATAL_FAILURE(LayMine());
    const std::string designedBefore = testsupport::ReadFile(designed_);

    // Ctrl+N, Yes: the dialog as it opens, then Enter and Enter.
    std::string offered = "(not read)";
    bool inItsFolder = false, askedAboutIt = false;
    int active = 0;
    testsupport::DialogUser person;
    person.Then([] { return testsupport::Visible("box:Yes"); }, [] { testsupport::Click("box:Yes"); });
    person.Then([&] { return person.DialogsMet() == 2 && ReadNameField(&active, &offered); }, [&] {
        inItsFolder = testsupport::Visible("entry:Designed.MAP");
        testsupport::Press(plat::VK_RETURN);
    });
    person.Then([&] { return testsupport::Visible("Yes"); }, [&] {
        askedAboutIt = testsupport::Visible("question:" + designed_);
        testsupport::Press(plat::VK_RETURN);
    });
    NewMapFrom(&person, 3);
    person.Install();
    Keys('N', nullptr, true);   // Ctrl+N
    KeyPasses();
    user_.Install();
    EXPECT_TRUE(person.Done());
    EXPECT_EQ(offered, "Designed.MAP");
    EXPECT_TRUE(inItsFolder) << "the dialog did not start in the designer's map's folder";
    EXPECT_TRUE(askedAboutIt) << "the replace question does not name the whole path";
    EXPECT_TRUE(testsupport::ReadFile(alpha) == alphaMap) << "alpha was written over";
    EXPECT_EQ(testsupport::ReadFile(CompanionTextPath(alpha)), alphaText);
    EXPECT_TRUE(testsupport::ReadFile(designed_) != designedBefore) << "the designer's map was not saved";
    EXPECT_EQ(GetBuilderDocument().title, TextLine(261)) << "the new map";

    // Exit, Yes, on the untitled new map: an empty name; Cancel keeps the
    // builder open.
    std::string offeredAtExit = "(not read)";
    active = 0;
    testsupport::DialogUser leaving;
    leaving.Then([] { return testsupport::Visible("box:Yes"); }, [] { testsupport::Click("box:Yes"); });
    leaving.Then([&] { return leaving.DialogsMet() == 2 && ReadNameField(&active, &offeredAtExit); },
                 [] { testsupport::Click("Cancel"); });
    leaving.Install();
    ChooseMenu({"menu:File", "cmd:40146"});
    KeyPasses();
    user_.Install();
    EXPECT_TRUE(leaving.Done());
    EXPECT_EQ(offeredAtExit, "");
    EXPECT_EQ(g_exits, 0);
    EXPECT_TRUE(testsupport::ReadFile(alpha) == alphaMap);
}


// ---- The replace question ------------------------------------------------------------------------
// The save dialog asks about the files the save writes: the map under its
// extension ".MAP" and its mission text beside it, whatever name is typed,
// on every way to the dialog. A name with a dot of its own keeps it.
enum class Reach { SaveAs, CtrlSOfANewMap, NewsQuestion, OpensQuestion, ExitsQuestion };
struct ReplaceCase {
    const char* name;
    Reach reach;
    std::vector<std::string> there;   // in the folder before (each holding its own notes)
    std::string typed;
    std::vector<std::string> asked;   // the files the question names; none: no question
    bool yes;                         // the answer to it
    std::string saved;                // the map written; none: nothing is
};
void PrintTo(const ReplaceCase& c, std::ostream* os) { *os << c.name; }
const ReplaceCase kReplaceCases[] = {
    {"SaveAsKeepBesideKeepMapNo", Reach::SaveAs, {"keep.MAP", "keep.txt"}, "keep", {"keep.MAP", "keep.txt"}, false, ""},
    {"SaveAsNotesTextYes", Reach::SaveAs, {"Bridge.txt"}, "Bridge.map", {"Bridge.txt"}, true, "Bridge.MAP"},
    {"CtrlSKeepBesideKeepMapYes", Reach::CtrlSOfANewMap, {"keep.MAP"}, "keep", {"keep.MAP"}, true, "keep.MAP"},
    {"NewsPlanV11BesidePlanV1", Reach::NewsQuestion, {"Plan v1.MAP", "Plan v1.txt"}, "Plan v1.1", {}, true,
     "Plan v1.1.MAP"},
    {"OpensNotesTextNo", Reach::OpensQuestion, {"Bridge.txt"}, "Bridge", {"Bridge.txt"}, false, ""},
    {"ExitsPlanV11BesidePlanV11Yes", Reach::ExitsQuestion, {"Plan v1.1.MAP", "Plan v1.1.txt"}, "Plan v1.1",
     {"Plan v1.1.MAP", "Plan v1.1.txt"}, true, "Plan v1.1.MAP"},
};

class ReplaceQuestion : public UnsavedWork, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(ReplaceQuestion, IsAboutTheFilesTheSaveWrites) {
    const ReplaceCase& c = GetParam();
    const std::string folder = dir.path() + "/work";
    std::filesystem::create_directory(folder);
    for (const std::string& f : c.there) testsupport::WriteFile(folder + "/" + f, "notes of " + f);
    testsupport::DialogUser person;
    int saveDialog = 1;   // which dialog met is the save dialog
    switch (c.reach) {
    case Reach::SaveAs:
    case Reach::CtrlSOfANewMap: break;
    case Reach::NewsQuestion:
    case Reach::OpensQuestion:
    case Reach::ExitsQuestion:
        // An edit, and the question before it is given up: Yes.
        ASSERT_NO_FATAL_FAILURE(LayMine());
        person.Then([] { return testsupport::Visible("box:Yes"); }, [] { testsupport::Click("box:Yes"); });
        saveDialog = 2;
        break;
    }
    if (c.reach == Reach::CtrlSOfANewMap) {
        testsupport::DialogUser maker;
        NewMapFrom(&maker, 1);
        maker.Install();
        Keys('N', nullptr, true);
        KeyPasses();
        user_.Install();
        ASSERT_TRUE(maker.Done());
        ASSERT_FALSE(GetBuilderDocument().named);
    }
    const std::string docBefore = GetBuilderDocument().path;
    TypeName(&person, saveDialog, folder + "/" + c.typed);
    // The question: which files it names, as they lie; then the answer.
    const std::vector<std::string> candidates = {"keep.MAP", "keep.txt", "Bridge.MAP", "Bridge.txt",
                                                 "Plan v1.MAP", "Plan v1.txt", "Plan v1.1.MAP", "Plan v1.1.txt"};
    std::vector<std::string> asked;
    if (!c.asked.empty()) {
        person.Then([] { return testsupport::Visible("Yes") && testsupport::Visible("No"); }, [&] {
            for (const std::string& f : candidates)
                if (testsupport::Visible("question:" + folder + "/" + f)) asked.push_back(f);
            testsupport::Click(c.yes ? "Yes" : "No");
        });
        // No: the dialog stays, its name to type over; the designer leaves it.
        if (!c.yes)
            person.Then([] { return !testsupport::Visible("Yes") && testsupport::Visible("Cancel"); },
                        [] { testsupport::Click("Cancel"); });
    }
    // What the command does after a save: New's map, Open's dialog (left).
    if (!c.saved.empty() && c.reach == Reach::NewsQuestion) NewMapFrom(&person, saveDialog + 1);
    if (!c.saved.empty() && c.reach == Reach::OpensQuestion)
        person.Then([&person, saveDialog] { return person.DialogsMet() == saveDialog + 1 && testsupport::Visible("Cancel"); },
                    [] { testsupport::Click("Cancel"); });
    person.Install();
    switch (c.reach) {
    case Reach::SaveAs: ChooseMenu({"menu:File", "cmd:40145"}); break;
    case Reach::CtrlSOfANewMap: Keys('S', nullptr, true); break;
    case Reach::NewsQuestion: Keys('N', nullptr, true); break;
    case Reach::OpensQuestion: Keys('O', nullptr, true); break;
    case Reach::ExitsQuestion: ChooseMenu({"menu:File", "cmd:40146"}); break;
    }
    KeyPasses();
    user_.Install();
    EXPECT_TRUE(person.Done());
    EXPECT_EQ(asked, c.asked) << "the files the question names";
    // What was there stays unless the save wrote over it; the save writes
    // the map and its text under the map's name, and nothing else.
    std::vector<std::string> written;
    if (!c.saved.empty()) written = {c.saved, c.saved.substr(0, c.saved.size() - 3) + "txt"};
    for (const std::string& f : c.there) {
        const bool over = std::find(written.begin(), written.end(), f) != written.end();
        EXPECT_EQ(testsupport::ReadFile(folder + "/" + f) == "notes of " + f, !over) << f;
    }
    std::vector<std::string> now;
    for (const auto& e : std::filesystem::directory_iterator(folder)) now.push_back(e.path().filename());
    std::vector<std::string> expected = c.there;
    for (const std::string& f : written)
        if (std::find(expected.begin(), expected.end(), f) == expected.end()) expected.push_back(f);
    std::sort(now.begin(), now.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(now, expected);
    if (!c.saved.empty()) {
        ASSERT_EQ(ReadMissionText((folder + "/" + written[1]).c_str()), 1);
        if (c.reach != Reach::NewsQuestion && c.reach != Reach::OpensQuestion) {
            EXPECT_EQ(GetBuilderDocument().path, folder + "/" + c.saved);
        }
    } else {
        EXPECT_EQ(GetBuilderDocument().path, docBefore) << "nothing saved, the document as it was";
    }
    EXPECT_EQ(g_exits, c.reach == Reach::ExitsQuestion && !c.saved.empty() ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(SaveDialog, ReplaceQuestion, ::testing::ValuesIn(kReplaceCases),
                         [](const ::testing::TestParamInfo<ReplaceCase>& i) { return std::string(i.param.name); });

// A map saved under a name of letters beyond ASCII, typed as a person types
// it: the window's title shows the name as the file is named (UTF-8, as the
// system spells names), once, not converted a second time.
TEST_F(UnsavedWork, TheTitleShowsANameOfLettersBeyondAsciiAsTyped) {
    const std::string map = dir.path() + "/Br\xC3\xBC" "cke Maas.MAP";
    testsupport::DialogUser person;
    // The keyboard's characters reach the program as 8-bit ones.
    TypeName(&person, 1, dir.path() + "/Br\xFC" "cke Maas");
    person.Install();
    ChooseMenu({"menu:File", "cmd:40145"});
    KeyPasses();
    user_.Install();
    ASSERT_TRUE(person.Done());
    EXPECT_TRUE(std::filesystem::is_regular_file(map));
    EXPECT_EQ(GetBuilderDocument().path, map);
    EXPECT_EQ(plat::WindowTitle(g_MainWindow), "Morvane -- Scenario Builder -- [" + map + "]");
}

// ---- A damaged object set ------------------------------------------------------------------------
// The builder started in a folder whose data root has the Tiger's object set
// (Obj/tiger.obj, in every map's sets) cut in half.
class DamagedObjectSet : public OnADesktop {
protected:
    void OpenWindow() override {
        ASSERT_TRUE(testsupport::MakeLinkedRoot(dir.path()));
        ASSERT_TRUE(testsupport::DamageFile(dir.path() + "/tarrow", "Obj/tiger.obj", testsupport::Damage::Half));
        g_StartDirectory = dir.path();
        OnADesktop::OpenWindow();
    }
    // The boxes so far that name the set.
    static int TigerBoxes() {
        int n = 0;
        for (const plat::BoxRecord& b : plat::MessageBoxLog()) n += b.text.find("tiger.obj") != std::string::npos;
        return n;
    }
};

// Said once a run: at start-up, and not again at each map opened or made,
// though every one of them loads the set again and refuses it.
TEST_F(DamagedObjectSet, IsSaidOnceARunNotAtEveryMapOpened) {
    ASSERT_EQ(TigerBoxes(), 1) << "start-up says why the set is refused";
    for (const char* map : {"Sample.MAP", "Village.MAP", "Sample.MAP"}) {
        SCOPED_TRACE(map);
        const std::string path = dir.path() + "/tarrow/Custom_G/" + map;
        ASSERT_NO_FATAL_FAILURE(TypedIntoTheDialog(OpenByKey, path, path));
        EXPECT_EQ(TigerBoxes(), 1);
    }
    for (const char* c : {"1241", "1227:0", "1114"}) ClickWhenShown(&user_, c);
    Keys('N', nullptr, true);   // Ctrl+N: Map Size, the set chooser
    KeyPasses();
    EXPECT_TRUE(user_.Done());
    EXPECT_EQ(GetBuilderDocument().title, TextLine(261)) << "the new map";
    EXPECT_EQ(TigerBoxes(), 1);
}

}  // namespace
