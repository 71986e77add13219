// The builder as a map maker sees it. Under a display server (xvfb-run,
// KEZ_SHOT_DIR set, KEZ_HEADLESS unset) the window is written as PNG files:
// the start-up view with its menu bar and status bar, the File menu open,
// the Map Size dialog, the set chooser, the new map and the progress window,
// and a selection being dragged over the sample map. Otherwise the test skips.
#include <gtest/gtest.h>

#include <cstdlib>

#include "builder/menu_model.h"
#include "builder/outline.h"
#include "builder_fixture.h"
#include "support/png_check.h"

namespace {

using buildertest::BuilderTest;

void Pump(int n) { buildertest::PumpAndPresent(n); }
bool Shoot(const std::string& path) { return buildertest::ShootPng(path); }

TEST_F(BuilderTest, ScreenShots) {
    const char* dir = std::getenv("KEZ_SHOT_DIR");
    if (!dir || !*dir || plat::IsHeadless()) GTEST_SKIP() << "set KEZ_SHOT_DIR and run with a display";
    const std::string out = dir;
    plat::ShowWindow(g_MainWindow, true);
    Start();
    Pump(10);
    ASSERT_TRUE(Shoot(out + "/builder_startup.png"));

    // The File menu opened with the mouse, "New..." highlighted.
    plat::InjectMouseMove(20, 8);
    plat::InjectMouseButton(1, true, 20, 8, 1);
    plat::InjectMouseButton(1, false, 20, 8, 1);
    Pump(10);
    plat::InjectMouseMove(40, 30);
    Pump(10);
    ASSERT_TRUE(Shoot(out + "/builder_file_menu.png"));
    plat::InjectKey(plat::VK_ESCAPE, 0x01, true);
    plat::InjectKey(plat::VK_ESCAPE, 0x01, false);
    Pump(10);

    // New: Map Size with "Other", then the chooser with a set chosen.
    SetBuilderDialogScript(194, {{DlgAction::Click, 1264, 0, {}},
                                 {DlgAction::SetText, 1163, 0, "60"},
                                 {DlgAction::SetText, 1161, 0, "40"},
                                 {DlgAction::Select, 9999, 0, {}},   // a frame to settle
                                 {DlgAction::Shot, 0, 0, out + "/builder_map_size.png"},
                                 {DlgAction::Click, 1241, 0, {}}});
    SetBuilderDialogScript(175, {{DlgAction::SelectText, 1227, 0, "Msn02"},
                                 {DlgAction::Select, 9999, 0, {}},
                                 {DlgAction::Shot, 0, 0, out + "/builder_set_chooser.png"},
                                 {DlgAction::Click, 1114, 0, {}}});
    BuilderMenuCommand(40141);
    Pump(10);
    ASSERT_TRUE(Shoot(out + "/builder_new_map.png"));

    // The progress window as the set loader leaves it part way.
    ProgressOpen(0, 1000, "");
    ProgressAdvance(410);
    Pump(3);
    ASSERT_TRUE(Shoot(out + "/builder_progress.png"));
    ProgressClose();
}

// The sample map opened; the File menu open with "Open..." highlighted and
// its help in the status bar; the map popup over a soldier's cell.
TEST_F(BuilderTest, CommandScreenShots) {
    const char* dir = std::getenv("KEZ_SHOT_DIR");
    if (!dir || !*dir || plat::IsHeadless()) GTEST_SKIP() << "set KEZ_SHOT_DIR and run with a display";
    const std::string out = dir;
    plat::ShowWindow(g_MainWindow, true);
    Start();
    plat::SetDialogScript({{true, testsupport::SampleRoot() + "/Custom_G/Sample.MAP"}});
    BuilderMenuCommand(40142);
    CentreViewOnCell(64, 52, 0);
    RefreshView();
    Pump(10);

    plat::InjectMouseMove(20, 8);
    plat::InjectMouseButton(1, true, 20, 8, 1);
    plat::InjectMouseButton(1, false, 20, 8, 1);
    Pump(10);
    plat::InjectMouseMove(40, 50);
    Pump(10);
    ASSERT_TRUE(Shoot(out + "/builder_file_menu_help.png"));
    EXPECT_TRUE(GetStatusBar().simple) << "the highlighted entry's help";
    plat::InjectKey(plat::VK_ESCAPE, 0x01, true);
    plat::InjectKey(plat::VK_ESCAPE, 0x01, false);
    Pump(10);

    // The cursor on the soldier at 64, 52; the mouse over him.
    g_ViewState.cursor.x = 64, g_ViewState.cursor.y = 52, g_ViewState.cursor.level = 0;
    int32_t vx = 0, vy = 0;
    CellToView(64, 52, 0, &vx, &vy);
    CoreInput.mouseX = int16_t(vx);
    CoreInput.mouseY = int16_t(vy);
    RefreshView();
    Pump(3);
    // The pointer then moves onto the popup's "Delete" row.
    plat::InjectMouseMove(vx + 30, vy + kMenuBarHeight + 30);
    SetMapPopupScript({{0, out + "/builder_map_popup.png"}});
    MapPopupMenu();
    EXPECT_FALSE(IsMapPopupItemGrayed(40355)) << "the soldier can be deleted";
}

// A rectangle being dragged over the sample map: the outline from the
// anchor cell to the cursor cell, with the button still held.
TEST_F(BuilderTest, SelectionDragScreenShot) {
    const char* dir = std::getenv("KEZ_SHOT_DIR");
    if (!dir || !*dir || plat::IsHeadless()) GTEST_SKIP() << "set KEZ_SHOT_DIR and run with a display";
    const std::string out = dir;
    plat::ShowWindow(g_MainWindow, true);
    Start();
    plat::SetDialogScript({{true, testsupport::SampleRoot() + "/Custom_G/Sample.MAP"}});
    BuilderMenuCommand(40142);
    CentreViewOnCell(64, 52, 0);
    RefreshView();
    Pump(5);
    auto steps = [] {
        for (int i = 0; i < 8; ++i) BuilderMouseStepOnce();
    };
    plat::InjectMouseMove(330, 260);
    steps();
    plat::InjectMouseButton(1, true, 330, 260, 1);
    steps();
    plat::InjectMouseMove(560, 430);
    steps();
    ASSERT_EQ(g_ViewState.cursor.anchorSet, 1);
    ASSERT_GT(SelectionOutlinePixels(), 0) << "the outline is drawn while dragging";
    Pump(3);
    ASSERT_TRUE(Shoot(out + "/builder_selection_drag.png"));
    plat::InjectMouseButton(1, false, 560, 430, 1);
    steps();
}

}  // namespace
