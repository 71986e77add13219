// The minimap: sizes, the colour of each column, the colour file, the view
// box and the recorded frame.
#include <cstdio>
#include <fstream>
#include <vector>

#include "display/ports.h"
#include "map/map.h"
#include "map/minimap.h"
#include "map/view.h"
#include "map_fixture.h"
#include "records/game_tables.h"
#include "records/team.h"

namespace {

using maptest::Define;
using maptest::Put;
using maptest::Tile;

constexpr int kSize = 64;

class MinimapTest : public maptest::MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        g_GameFlowBlock.gameMode = 2;   // a custom mission's block, as the loaders take it
        pixels.assign(kSize * kSize, 7);
        port.id = kGeneralPortId;
        port.width = port.pitch = kSize;
        port.height = port.rows = kSize;
        port.bounds = {0, 0, kSize, kSize};
        port.pixels = pixels.data();
        for (auto& level : g_MapCells)
            for (auto& row : level)
                for (MapCell& c : row) c.layer = 0xFF;
    }
    uint8_t At(int x, int y) const { return pixels[size_t(y) * kSize + x]; }
    int Count(uint8_t colour) const {
        int n = 0;
        for (uint8_t p : pixels) n += p == colour;
        return n;
    }
    std::vector<uint8_t> pixels;
    Port port;
};

TEST_F(MinimapTest, SizesFollowThePlayableBoundsAndTheRectangleTheOrigin) {
    g_MapBounds = {10, 120, 5, 95};
    SetMinimapScale(1);
    SetMinimapOrigin(0, 0);
    EXPECT_EQ(110, GetMinimapWidth());
    EXPECT_EQ(90, GetMinimapHeight());
    const Rect16 r = GetMinimapRect();
    EXPECT_EQ(0, r.left);
    EXPECT_EQ(120, r.right);
    EXPECT_EQ(95, r.bottom);
    SetMinimapScale(2);
    SetMinimapOrigin(0, 480);
    const Rect16 p = GetMinimapPlayable();
    EXPECT_EQ(20, p.left);
    EXPECT_EQ(490, p.top);
    EXPECT_EQ(240, p.right);
    EXPECT_EQ(670, p.bottom);
}

TEST_F(MinimapTest, EachColumnTakesTheColourOfItsHighestShownLevel) {
    g_MapBounds = {2, 6, 1, 4};   // columns x 2..5, rows y 1..3
    Define(0, 1, 1, 0);
    Define(0, 2, 1, 33);
    g_MinimapColours[0][0] = 120;
    g_MinimapColours[33][2] = 42;
    for (int y = 1; y < 4; ++y)
        for (int x = 2; x < 6; ++x) Put(x, y, 0, 0, Tile(0, 1));
    Put(4, 1, 2, 0, Tile(0, 2));                    // a class-33 floor on level 2
    Put(5, 1, 0, 0, Tile(0, 1));
    g_MapCells[0][1][5].flags |= 2u << CELL_BURN_SMOKE_SHIFT;   // burning
    g_MapCells[0][3][5].layer = 0;                  // hidden
    g_MsnChar[0].nationBit = 2;                     // a German on level 2 over ground
    g_CharacterPlacements[0].type = kPlacementOnMap;
    g_CharacterPlacements[0].cell = PackCellIndex(3, 2, 2);
    g_MapCells[2][2][3].flags |= CELL_OCCUPIED;
    g_ViewState.view.topLevel = 6;
    DisplayOptions = 0x3FFF;
    SetMinimapScale(2);
    SetMinimapOrigin(3, 4);
    DrawMinimapAll(&port);
    const auto square = [&](int x, int y) { return At(3 + 2 * x, 4 + 2 * y); };
    EXPECT_EQ(120, square(2, 1));   // only ground: the ground's level-0 colour
    EXPECT_EQ(42, square(4, 1));    // level 2's floor hides the ground
    EXPECT_EQ(249, square(3, 2));   // the character hides the ground below
    EXPECT_EQ(0, square(5, 3));     // hidden and covered
    const uint8_t fire = square(5, 1);
    EXPECT_TRUE(fire >= 142 && fire <= 144);
    EXPECT_EQ(0, square(0, 0));     // inside the rectangle, outside the playable part
    EXPECT_EQ(7, At(3 + 2 * 6, 4)); // beyond the rectangle nothing is touched
    EXPECT_EQ(7, At(2, 4));
    // Both pixels of a square and the square below.
    EXPECT_EQ(120, At(3 + 4 + 1, 4 + 2 + 1));
    // The covering off: the hidden cell shows its ground.
    DisplayOptions = 0;
    DrawMinimapColumn(&port, 5, 3);
    EXPECT_EQ(120, square(5, 3));
    // Top level 1: level 2's floor is left out.
    g_ViewState.view.topLevel = 1;
    DrawMinimapColumn(&port, 4, 1);
    EXPECT_EQ(120, square(4, 1));
    // Another side viewed: the minimap is not drawn.
    CurrentSide = 1;
    std::fill(pixels.begin(), pixels.end(), 7);
    DrawMinimap(&port);
    EXPECT_EQ(kSize * kSize, Count(7));
}

TEST_F(MinimapTest, ColourFileSkipsBadEntriesAndKeepsWhatWasReadBeforeABreak) {
    {
        std::ofstream f("good.col");
        f << "# class, colours at levels 0..6\n4\n0 120 121 122 123 124 125 126\n300 1 1 1 1 1 1 1\n"
             "5 9 9 9\n33 40 41 42 43 44 45 46\n";
    }
    EXPECT_EQ(1, ReadMinimapColours("good.col"));
    EXPECT_EQ(126, g_MinimapColours[0][6]);
    EXPECT_EQ(40, g_MinimapColours[33][0]);
    EXPECT_EQ(0, g_MinimapColours[5][0]);
    {
        std::ofstream f("short.col");
        f << "3\n7 1 2 3 4 5 6 7\n";
    }
    EXPECT_EQ(0, ReadMinimapColours("short.col"));
    EXPECT_EQ(7, g_MinimapColours[7][6]);
    EXPECT_EQ(0, ReadMinimapColours("missing.col"));
}

TEST_F(MinimapTest, ViewBoxStaysInsideThePlayablePart) {
    g_MapBounds = {20, 110, 10, 90};
    SetMinimapScale(1);
    SetMinimapOrigin(0, 0);
    const Rect16 p = GetMinimapPlayable();
    const int32_t origins[][2] = {{0, -64}, {-5000, -5000}, {9000, 9000}, {2000, 1500}};
    for (const auto& o : origins) {
        g_ViewState.view.originX = o[0];
        g_ViewState.view.originY = o[1];
        Rect16 box;
        ComputeMinimapViewBox(&box);
        EXPECT_TRUE(box.left >= p.left && box.right <= p.right && box.left <= box.right) << o[0];
        EXPECT_TRUE(box.top >= p.top && box.bottom <= p.bottom && box.top <= box.bottom) << o[0];
    }
}

TEST_F(MinimapTest, RefreshErasesTheOldFrameBeforeDrawingTheNew) {
    g_MapBounds = {0, 30, 0, 30};
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) Put(x, y, 0, 0, Tile(0, 1));
    g_MinimapColours[0][0] = 120;
    SetMinimapScale(2);
    SetMinimapOrigin(0, 0);
    SetMinimapPort(&port);
    g_ViewState.view.originX = 0;
    g_ViewState.view.originY = 600;
    g_ViewState.view.width = 256;
    g_ViewState.view.height = 192;
    RefreshMinimap(1);
    const int first = Count(255);
    EXPECT_GT(first, 0);
    // Only inside the playable part.
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (At(x, y) == 255) {
                EXPECT_TRUE(x < 60 && y < 60);
            }
    g_ViewState.view.originX = 256;
    RefreshMinimap(0);
    std::vector<uint8_t> refreshed = pixels;
    // The same picture drawn from scratch with the frame at its new place.
    RefreshMinimap(1);
    EXPECT_EQ(refreshed, pixels);
}

}  // namespace
