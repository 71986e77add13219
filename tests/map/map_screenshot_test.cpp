// The sample map as the player sees it: the view at divisors 1 and 4 at
// 640 x 480 and 1024 x 768, with the cursor on the ground just behind the
// house's west wall. Under a display server (xvfb-run, KEZ_SHOT_DIR set,
// KEZ_HEADLESS unset) each view is written as a PNG; without one the views
// are still drawn and their cursor checked.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cell_hooks.h"
#include "core/core.h"
#include "core/dataroot.h"
#include "core/files.h"
#include "display/display.h"
#include "display/ports.h"
#include "map/edit.h"
#include "map/map.h"
#include "map/object_sets.h"
#include "map/renderer.h"
#include "map/undo.h"
#include "map/view.h"
#include "map_fixture.h"
#include "mkdata/sample_map.h"
#include "platform/dialog.h"
#include "platform/platform.h"
#include "sprite/save_list.h"
#include "sprite/sprite.h"
#include "support/png_check.h"
#include "support/test_support.h"
#include "support/sample_palette.h"

namespace {

using namespace maptest;

class MapScreenShot : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        InitSpriteTables();
        plat::ProcessInit(0, nullptr);
        g_StartDirectory = plat::ProgramFolder();
        const char* dir = std::getenv("KEZ_SHOT_DIR");
        shotDir_ = dir && *dir && !plat::IsHeadless() ? dir : "";
        InstallCellHooks(false);
    }
    void TearDown() override {
        MapTest::TearDown();
    }
    void Shoot(const std::string& name) {
        PortCopyRect(&ScreenPort, &DisplayPort, &ScreenRect, &ScreenRect);
        if (shotDir_.empty()) return;
        std::vector<uint8_t> rgb;
        int w = 0, h = 0;
        ASSERT_TRUE(plat::ReadWindowRGB(&rgb, &w, &h));
        const std::string path = shotDir_ + "/" + name + ".png";
        ASSERT_TRUE(testsupport::WriteCheckedShot(path, rgb, w, h));
        std::printf("screen shot %s: %d x %d\n", path.c_str(), w, h);
    }
    // The sample map at 1024 x 768, divisor 1, centred on (60, 47).
    void OpenSampleMap() {
        ASSERT_EQ(DisplayOpenForTests(1024, 768), 1);
        if (!shotDir_.empty()) plat::ShowWindow(g_MainWindow, true);
        testsupport::LoadSamplePalette();
        SetViewRect(0, 0, 1024, 768);
        InitSpriteTables();
        plat::ClearMessageBoxLog();
        ReadInMissionFlcs("Msn01");
        ASSERT_TRUE(plat::MessageBoxLog().empty());
        ASSERT_EQ(LoadOcclusionList(), 1);
        mkdata::BuildSampleMap();
        ClearUndoRing();
        SetZoomScale(1);
        CentreViewOnCell(60, 47, 0);
        g_ViewState.cursor.x = -1;
    }
    void DrawAndShoot(const std::string& name) {
        FlipView();
        SetDirtyRect(0, 0, 1024, 768);
        RedrawView();
        Shoot(name);
        PresentFrame();
        FlipView();
    }
    static void Brush(int16_t tool, int16_t set, int16_t index) {
        g_EditTool = tool;
        g_ViewState.cursor.brushSet = uint8_t(set);
        g_ViewState.cursor.brushIndex = index;
        g_ViewState.cursor.brushSetFlag = 1;
    }
    std::string shotDir_;
};

// Edits as a map maker makes them: a wall placed, the three-cell hedge
// dropped, a second wall placed and taken back with one undo; then the
// house's west wall shot through, leaving its broken form.
TEST_F(MapScreenShot, EditsWithOneStepUndoneAndATileDestroyed) {
    OpenSampleMap();
    Brush(1, 1, 0);  // a plain wall on the x-min edge
    ASSERT_EQ(DropAnObject(55, 47, 0), 1);
    EndUndoStep();
    Brush(3, 3, 5);  // the hedge: 5 -> 6 -> 7 eastwards
    ASSERT_EQ(DropAnObject(52, 47, 0), 1);
    EndUndoStep();
    Brush(1, 1, 3);  // a window, undone below
    ASSERT_EQ(DropAnObject(55, 48, 0), 1);
    EndUndoStep();
    Undo();
    EXPECT_EQ(CellSlotAt(55, 47, 0, 1), mkdata::samplemap::Tile(1, 0));
    EXPECT_FALSE(SlotPresent(CellSlotAt(55, 48, 0, 1)));
    for (int16_t i = 0; i < 3; ++i)
        EXPECT_EQ(CellSlotAt(52 + i, 47, 0, 3), mkdata::samplemap::Tile(3, int16_t(5 + i))) << i;
    DrawAndShoot("edit_after_undo");

    // A wall of the house's front breaks into its damaged form.
    ASSERT_EQ(CellSlotAt(60, 47, 0, 2), mkdata::samplemap::Tile(2, 0));
    EXPECT_GE(DestroyTileStack(60, 47, 0, 2, 1), 1);
    EXPECT_TRUE(SlotPresent(CellSlotAt(60, 47, 0, 2)));
    EXPECT_NE(CellSlotAt(60, 47, 0, 2), mkdata::samplemap::Tile(2, 0));
    DrawAndShoot("edit_wall_destroyed");
    if (shotDir_.empty()) GTEST_SKIP() << "set KEZ_SHOT_DIR and run with a display to write the pictures";
}

TEST_F(MapScreenShot, TheSampleMapWithTheCursorAtDivisorsOneAndFour) {
    const struct {
        int w, h;
        int16_t zoom;
    } views[] = {{640, 480, 1}, {640, 480, 4}, {1024, 768, 1}, {1024, 768, 4}};
    for (const auto& v : views) {
        SCOPED_TRACE(::testing::Message() << v.w << "x" << v.h << " zoom " << v.zoom);
        StartAgain();
        ASSERT_EQ(DisplayOpenForTests(v.w, v.h), 1);
        if (!shotDir_.empty()) plat::ShowWindow(g_MainWindow, true);
        testsupport::LoadSamplePalette();
        SetViewRect(0, 0, int16_t(v.w), int16_t(v.h));
        InitSpriteTables();
        plat::ClearMessageBoxLog();
        ReadInMissionFlcs("Msn01");
        ASSERT_TRUE(plat::MessageBoxLog().empty());
        ASSERT_EQ(LoadOcclusionList(), 1);
        mkdata::BuildSampleMap();
        SetZoomScale(v.zoom);
        CentreViewOnCell(60, 47, 0);
        CursorBlock& c = g_ViewState.cursor;
        c.x = 57, c.y = 44, c.level = 0, c.shape = 1;
        FlipView();
        SetDirtyRect(0, 0, int16_t(v.w), int16_t(v.h));
        RedrawView();
        RedrawCursor(0);
        EXPECT_GT(ScaledSaveCount, 2);
        Shoot("map_" + std::to_string(v.w) + "x" + std::to_string(v.h) + "_zoom" + std::to_string(v.zoom));
        PresentFrame();
        FlipView();
    }
    if (shotDir_.empty()) GTEST_SKIP() << "set KEZ_SHOT_DIR and run with a display to write the pictures";
}

}  // namespace
