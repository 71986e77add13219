// The builder with three palettes and the mini map over the sample map, as
// a map maker sees it. Under a display server (xvfb-run, KEZ_SHOT_DIR set,
// KEZ_HEADLESS unset) the window is written as PNG files after clicks made
// with the mouse in the Tiles, Characters and Objects windows and on the
// mini map, then in the Tanks and Turrets windows; otherwise the test skips.
#include <gtest/gtest.h>

#include <cstdlib>

#include "builder/minimap.h"
#include "builder/palette_frames.h"
#include "builder/palettes.h"
#include "builder_fixture.h"
#include "map/map.h"
#include "map/switches.h"
#include "mkdata/sample_map.h"
#include "support/png_check.h"

namespace {

using buildertest::BuilderTest;

void Pump(int n) { buildertest::PumpAndPresent(n); }
bool Shoot(const std::string& path) { return buildertest::ShootPng(path); }

void Click(int x, int y, bool ctrl = false) {
    if (ctrl) plat::InjectKey(plat::VK_CONTROL, 0x1D, true);
    Pump(2);
    plat::InjectMouseMove(x, y);
    Pump(4);
    plat::InjectMouseButton(1, true, x, y, 1);
    Pump(3);
    plat::InjectMouseButton(1, false, x, y, 1);
    Pump(3);
    if (ctrl) plat::InjectKey(plat::VK_CONTROL, 0x1D, false);
    Pump(2);
}

void MoveWindow(int16_t w, int x, int y) {
    PaletteWindowState& s = MutablePaletteWindow(w);
    s.x = x;
    s.y = y;
    s.placeRequest = true;
}

TEST_F(BuilderTest, PalettesAndMiniMapScreenShot) {
    const char* dir = std::getenv("KEZ_SHOT_DIR");
    if (!dir || !*dir || plat::IsHeadless()) GTEST_SKIP() << "set KEZ_SHOT_DIR and run with a display";
    const std::string out = dir;
    plat::ShowWindow(g_MainWindow, true);
    Start();
    // The sample map over the sets with tanks.
    SetMapName("Msn02");
    ReadInMissionFlcs("Msn02");
    mkdata::BuildSampleMap();
    CentreViewOnCell(65, 50, 0);
    RefreshView();

    for (uint16_t id : {40327, 40328, 40453, 40028}) BuilderMenuCommand(id);
    // Side by side where the map maker would drag them.
    const int top = kMenuBarHeight;
    MoveWindow(kCharactersWindow, 150, top);
    MoveWindow(kMiniMapWindow, 310, top);
    Pump(10);

    // Tiles: a plain click on the third row, a Ctrl+click on the fifth.
    const int client = top + 19;
    Click(60, client + 2 * 64 + 30);
    Click(60, client + 4 * 64 + 30, true);
    int16_t tool = -1, set = -1, index = -1;
    GetBrushState(nullptr, &tool, &set, &index);
    EXPECT_EQ(tool, 0);
    EXPECT_EQ(index, 4) << "a Ctrl+click in Tiles still makes the brush";
    EXPECT_EQ(g_BrushVariantLists[0].count, 2);

    // Characters: the second row.
    Click(150 + 60, client + 112 + 50);
    EXPECT_EQ(g_CharacterSelection, 1);
    // Objects: the objects set (two steps right on its bar), then the tree.
    const PaletteWindowState& objects = PaletteWindow(kObjectsWindow);
    const int ox = objects.x;
    for (int i = 0; i < 2; ++i) Click(ox + 128 - 5, objects.y + 19 + 341 + 7);
    EXPECT_EQ(objects.h, 2);
    Click(ox + 60, objects.y + 19 + 112 + 50);
    GetBrushState(nullptr, &tool, &set, &index);
    EXPECT_EQ(tool, 3);
    EXPECT_EQ(index, 1);

    // The mini map: a click near its top left corner moves the view there
    // and its frame with it; the view shows it at its next copy to the
    // window (the pointer back on the map).
    Click(310 + 12, client + 10);
    int16_t cx = 0, cy = 0;
    MiniMapCellAt(12, 10, &cx, &cy);
    int16_t vx = 0, vy = 0;
    GetViewCentreCell(&vx, &vy);
    EXPECT_NEAR(vx, cx, 1);
    EXPECT_NEAR(vy, cy, 1);
    EXPECT_LT(vx, 55);
    BlitView();
    Pump(10);
    ASSERT_TRUE(Shoot(out + "/builder_palettes.png"));

    // The vehicles: Tiles and Characters closed, Tanks and Turrets opened
    // in their place, a tank and a turret chosen.
    BuilderMenuCommand(40327);
    BuilderMenuCommand(40453);
    BuilderMenuCommand(40451);
    BuilderMenuCommand(40452);
    MoveWindow(kTanksWindow, 150, top);
    Pump(10);
    Click(150 + 60, client + 60);
    Click(60, client + 112 + 50);
    EXPECT_EQ(g_TurretSelection, 1);
    GetBrushState(nullptr, &tool, &set, &index);
    EXPECT_EQ(tool, 22);
    EXPECT_EQ(g_BrushVariantLists[2].count, 1);
    Pump(10);
    ASSERT_TRUE(Shoot(out + "/builder_vehicle_palettes.png"));
}

}  // namespace
