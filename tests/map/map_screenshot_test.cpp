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
#include "map/map.h"
#include "map/object_sets.h"
#include "map/renderer.h"
#include "map/view.h"
#include "map_fixture.h"
#include "mkdata/sample_map.h"
#include "platform/dialog.h"
#include "platform/platform.h"
#include "sprite/save_list.h"
#include "sprite/sprite.h"
#include "support/png_check.h"
#include "support/test_support.h"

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
        SpriteFilesResetForTests();
        DisplayResetForTests();
        MapTest::TearDown();
    }
    void LoadSamplePalette() {
        std::string path = "Tarrow.pal";
        ASSERT_EQ(MakeDataPath(&path, 27), 1);
        std::vector<uint8_t> bytes(8 + 768);
        int32_t handle = kCoreFileNone, count = int32_t(bytes.size());
        ASSERT_EQ(CoreFileOpen(path, &handle, kFileRead), 1);
        ASSERT_EQ(CoreFileRead(handle, bytes.data(), &count), 1);
        CoreFileClose(handle);
        for (int i = 0; i < 256; ++i)
            GamePalette[i] = PalEntry{bytes[size_t(8 + 3 * i)], bytes[size_t(9 + 3 * i)], bytes[size_t(10 + 3 * i)], 1};
        FillGodPalette(GamePalette);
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
    std::string shotDir_;
};

TEST_F(MapScreenShot, TheSampleMapWithTheCursorAtDivisorsOneAndFour) {
    const struct {
        int w, h;
        int16_t zoom;
    } views[] = {{640, 480, 1}, {640, 480, 4}, {1024, 768, 1}, {1024, 768, 4}};
    for (const auto& v : views) {
        SCOPED_TRACE(::testing::Message() << v.w << "x" << v.h << " zoom " << v.zoom);
        DisplayResetForTests();
        ASSERT_EQ(DisplayOpenForTests(v.w, v.h), 1);
        if (!shotDir_.empty()) plat::ShowWindow(g_MainWindow, true);
        LoadSamplePalette();
        SetViewRect(0, 0, int16_t(v.w), int16_t(v.h));
        SpriteFilesResetForTests();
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
