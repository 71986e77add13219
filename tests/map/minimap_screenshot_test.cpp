// Pictures of the minimap with its view frame, and of the cell inspector
// over it. Under a display server (e.g. xvfb-run, with KEZ_SHOT_DIR set and
// KEZ_HEADLESS unset) each is written as a PNG; without one the minimap is
// still drawn and checked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/dataroot.h"
#include "core/files.h"
#include "display/display.h"
#include "display/ports.h"
#include "map/cell_dialog.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/map.h"
#include "map/minimap.h"
#include "map/tiles.h"
#include "map/view.h"
#include "platform/dialog.h"
#include "platform/platform.h"
#include "records/game_tables.h"
#include "records/soldier.h"
#include "support/png_check.h"
#include "support/test_support.h"
#include "support/sample_palette.h"

namespace {

constexpr int kShotW = 640, kShotH = 480;

// Each test starts and ends with a full reset, since the map, view and soldier records it fills
// are globals. The tests then call BuildField, Draw and Shoot in that order: Draw reads the
// globals BuildField sets, and Shoot reads the window that Draw has copied the screen to.
class MinimapScreenShot : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetAll();
        g_GameFlowBlock.gameMode = 2;   // a custom mission's block, as the loaders take it
        ASSERT_EQ(DisplayOpenForTests(kShotW, kShotH), 1);
        plat::ProcessInit(0, nullptr);
        g_StartDirectory = plat::ProgramFolder();
        const char* dir = std::getenv("KEZ_SHOT_DIR");
        // An unset variable gives a null pointer, so it is tested before it can become a string.
        // An empty shotDir_ is the one sign used later that no picture is wanted.
        shotDir_ = dir && *dir && !plat::IsHeadless() ? dir : "";
        if (!shotDir_.empty()) plat::ShowWindow(g_MainWindow, true);
        testsupport::LoadSamplePalette();
        LoadMinimapColours();
    }
    void TearDown() override { testsupport::ResetAll(); }

    // A 40 x 30 field: ground, a wire fence, a vehicle, four soldiers of
    // each side, a burning patch and a blacked-out building.
    void BuildField() {
        // Left, right, top, bottom, with right and bottom exclusive: columns 45 to 84 and rows 35
        // to 64.
        g_MapBounds = {45, 85, 35, 65};
        g_TileDefinitions[0][1].type = 0;
        g_TileDefinitions[0][2].type = 35;
        g_TileDefinitions[0][3].type = 37;
        for (auto& level : g_MapCells)
            for (auto& row : level)
                for (MapCell& c : row) c.layer = 0xFF;
        for (int y = 35; y < 65; ++y)
            for (int x = 45; x < 85; ++x) {
                // Tile 2 fills column 60 from row 41 down, tile 3 the 3 x 3 block from (70, 50),
                // and tile 1 the rest.
                const int tile = x == 60 && y > 40 ? 2 : (x >= 70 && x < 73 && y >= 50 && y < 53) ? 3 : 1;
                g_MapCells[0][y][x].slot[0] = uint16_t(kSlotPresent | (tile << kSlotIndexShift));
            }
        // Must follow the loop that sets every layer to 0xFF, or the patch would be overwritten.
        for (int y = 38; y < 44; ++y)
            for (int x = 48; x < 56; ++x) g_MapCells[0][y][x].layer = 0;
        for (int y = 58; y < 62; ++y)
            for (int x = 76; x < 80; ++x) g_MapCells[0][y][x].flags |= 2u << CELL_BURN_SMOKE_SHIFT;
        for (int16_t n = 0; n < 8; ++n) {
            // The first four stand at x 50, 52, 54, 56 on row 55, the others at x 74, 76, 78, 80
            // on row 45.
            const int16_t x = int16_t(n < 4 ? 50 + 2 * n : 66 + 2 * n), y = int16_t(n < 4 ? 55 : 45);
            g_MsnChar[n].nationBit = n < 4 ? 1 : 2;
            PlaceCharacterAtCell(n, x, y, 0);
            g_MapCells[0][y][x].flags |= CELL_OCCUPIED;
        }
        g_ViewState.view.originX = -300;
        g_ViewState.view.originY = 2900;
        g_ViewState.view.width = 640;
        g_ViewState.view.height = 480;
        DisplayOptions = 0x3FFF;
    }
    // Clears to colour 0 first, so squares the minimap leaves undrawn read as 0, and draws the
    // frame after the cells so that it lies on top of them.
    void Draw() {
        PortClear(&ScreenPort, 0);
        SetMinimapScale(2);
        SetMinimapOrigin(20, 20);
        DrawMinimapAll(&ScreenPort);
        DrawMinimapViewFrame(&ScreenPort, nullptr, 0, 0);
        PortCopyRect(&ScreenPort, &DisplayPort, &ScreenRect, &ScreenRect);
    }
    // Rows are stepped by pitch, which may be larger than the visible width.
    uint8_t At(int x, int y) const { return ScreenPort.pixels[size_t(y) * ScreenPort.pitch + size_t(x)]; }
    // A failed ASSERT here leaves only this function; the calling test runs on but is marked
    // failed.
    void Shoot(const std::string& name, bool withDialogs) {
        if (shotDir_.empty()) return;
        std::vector<uint8_t> rgb;
        int w = 0, h = 0;
        ASSERT_TRUE(withDialogs ? plat::CaptureWindow(&rgb, &w, &h) : plat::ReadWindowRGB(&rgb, &w, &h));
        const std::string path = shotDir_ + "/" + name + ".png";
        ASSERT_TRUE(testsupport::WriteCheckedShot(path, rgb, w, h));
        std::printf("screen shot %s: %d x %d\n", path.c_str(), w, h);
    }
    std::string shotDir_;
};

TEST_F(MinimapScreenShot, SampleFieldAtScale2WithItsViewFrame) {
    BuildField();
    Draw();
    // Top left pixel of a cell's 2 x 2 square, matching Draw's scale and origin: cell (46, 36) is
    // read at (112, 92).
    const auto square = [&](int x, int y) { return At(20 + 2 * x, 20 + 2 * y); };
    EXPECT_EQ(g_MinimapColours[0][0], square(46, 36));
    // Without this, a colour table left at zero would pass the comparison above on a blank screen.
    EXPECT_NE(0, square(46, 36));
    EXPECT_EQ(g_MinimapColours[35][0], square(60, 50));
    EXPECT_EQ(250, square(50, 55));
    EXPECT_EQ(249, square(74, 45));
    EXPECT_EQ(0, square(50, 40));
    EXPECT_EQ(0, square(10, 10));   // outside the playable part
    int frame = 0;
    for (int y = 0; y < kShotH; ++y)
        for (int x = 0; x < kShotW; ++x)
            if (At(x, y) == 255) {
                ++frame;
                // The playable part in pixels: column 45 starts at 20 + 2 * 45 = 110 and column 85
                // would start at 190; rows 35 and 65 give 90 and 150.
                EXPECT_TRUE(x >= 20 + 90 && x < 20 + 170 && y >= 20 + 70 && y < 20 + 130) << x << "," << y;
            }
    // The loop above also passes when no pixel is 255, so this proves that a frame was drawn.
    EXPECT_GT(frame, 40);
    Shoot("minimap_scale2", false);
    // Skips only after the checks have run, so they count even without a display.
    if (shotDir_.empty()) GTEST_SKIP() << "set KEZ_SHOT_DIR and run with a display to write the picture";
}

TEST_F(MinimapScreenShot, CellInspectorOverTheMap) {
    if (shotDir_.empty()) GTEST_SKIP() << "set KEZ_SHOT_DIR and run with a display to write the picture";
    if (!plat::DialogsInteractive()) GTEST_SKIP() << "no renderer under this video driver";
    BuildField();
    Draw();
    plat::FlushPresent();
    g_ViewState.cursor.x = 60;
    g_ViewState.cursor.y = 50;
    g_ViewState.cursor.level = 0;
    g_TileAttributes[1].stopMove = 0x7;      // a wall along the cell's top edge
    // The cursor's cell (60, 50) holds tile 2, so this definition leads from that cell to the
    // attribute set above.
    g_TileDefinitions[0][2].attribute = 1;
    CellInspectorRefresh(&g_CellInspector);
    ASSERT_TRUE(plat::IsModelessOpen(kCellInspectorWindow));
    // Takes at most one waiting message a round and never blocks, so an empty queue cannot hang
    // the test.
    for (int i = 0; i < 6; ++i) {
        plat::Msg m;
        if (plat::PeekMessage(&m, 0, 0, 0, true)) plat::DispatchMessage(m);
        plat::FlushPresent();
    }
    int x = 0, y = 0;
    EXPECT_TRUE(plat::DialogItemCentre("Set", &x, &y));
    EXPECT_TRUE(plat::DialogItemCentre("Bit2", &x, &y));
    Shoot("cell_dialog", true);
}

}  // namespace
