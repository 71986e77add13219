// One soldier's view cone on the sample map, drawn by the map renderer:
// cells his nation has not seen are covered, so the picture shows the marks
// stopping at the house's walls. Under a display server (xvfb-run,
// KEZ_SHOT_DIR set) the view is written as a PNG; headless the 8-bit view
// is still drawn and the marks checked.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "combat_fixture.h"
#include "core/core.h"
#include "core/dataroot.h"
#include "core/files.h"
#include "display/display.h"
#include "display/ports.h"
#include "map/block_index.h"
#include "map/cells.h"
#include "map/map.h"
#include "map/object_sets.h"
#include "map/renderer.h"
#include "map/tiles.h"
#include "map/view.h"
#include "mkdata/sample_map.h"
#include "platform/platform.h"
#include "sprite/sprite.h"
#include "support/png_check.h"
#include "support/sample_palette.h"

using namespace combattest;

namespace {

class ViewConeMapScreenShot : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        plat::ProcessInit(0, nullptr);
        g_StartDirectory = plat::ProgramFolder();
        const char* dir = std::getenv("KEZ_SHOT_DIR");
        shotDir_ = dir && *dir && !plat::IsHeadless() ? dir : "";
    }
    void TearDown() override {
        CombatTest::TearDown();
    }
    std::string shotDir_;
};

TEST_F(ViewConeMapScreenShot, TheConeStopsAtTheHouseWalls) {
    ASSERT_EQ(DisplayOpenForTests(1024, 768), 1);
    if (!shotDir_.empty()) plat::ShowWindow(g_MainWindow, true);
    testsupport::LoadSamplePalette();
    SetViewRect(0, 0, 1024, 768);
    InitSpriteTables();
    LoadMasterDefs();
    plat::ClearMessageBoxLog();
    ReadInMissionFlcs("Msn01");
    ASSERT_TRUE(plat::MessageBoxLog().empty());
    ASSERT_EQ(LoadOcclusionList(), 1);
    mkdata::BuildSampleMap();
    // Nothing seen yet by nation 0, then one soldier west of the house looks
    // east at its wall and door.
    for (int l = 0; l < kMapLevels; ++l)
        for (int y = 0; y < kMapHeight; ++y)
            for (int x = 0; x < kMapWidth; ++x) g_MapCells[l][y][x].layer &= uint8_t(~1u);
    RebuildGrids();
    ResetBlockIndex();
    SetLayerFilter(0);
    PlaceSoldier(0, 52, 43, 0, 4, 2);
    VisMarkViewAround(52, 43, 0, 2, 16);
    // In the open he sees; behind the closed house wall he does not.
    EXPECT_EQ(CellAt(56, 43, 0)->layer & 1, 1);
    EXPECT_EQ(CellAt(60, 44, 0)->layer & 1, 0);
    SetZoomScale(1);
    CentreViewOnCell(58, 44, 0);
    g_ViewState.cursor.x = -1;
    FlipView();
    SetDirtyRect(0, 0, 1024, 768);
    RedrawView();
    PortCopyRect(&ScreenPort, &DisplayPort, &ScreenRect, &ScreenRect);
    if (shotDir_.empty()) GTEST_SKIP() << "set KEZ_SHOT_DIR and run with a display to write the picture";
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    ASSERT_TRUE(plat::ReadWindowRGB(&rgb, &w, &h));
    const std::string path = shotDir_ + "/combat_view_cone_map.png";
    ASSERT_TRUE(testsupport::WriteCheckedShot(path, rgb, w, h));
    std::printf("screen shot %s: %d x %d\n", path.c_str(), w, h);
}

}  // namespace
