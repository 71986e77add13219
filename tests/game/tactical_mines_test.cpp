// Mines in the game: a found mine's label reads whole under the map cursor,
// and a harder difficulty arms more of the map's mines.
#include "core/chance.h"
#include "tactical_wiring_fixture.h"

namespace tacticalmines {

using namespace wiredtest;
using Mines = WiredScreen;

// A found mine's label under the map cursor, the pointer moved over the map
// in the tactical input loop: onto the mine's cell, where the cursor's box
// stands over the label, then onto a cell clear of it. The label reads whole
// on the screen both times, as a whole redraw of the view shows it.
ScreenPoint g_onTheMine, g_awayFromTheMine;

std::vector<uint8_t> g_shownOnTheMine, g_shownAway;

void ShownFrame(std::vector<uint8_t>* into) {
    plat::FlushPresent();
    *into = plat::PresentedFrame();
}

void PointOnTheMineThenAway(int pass) {
    if (pass == 2) plat::InjectMouseMove(g_onTheMine.x, g_onTheMine.y);
    if (pass == 12) {
        ShownFrame(&g_shownOnTheMine);
        plat::InjectMouseMove(g_awayFromTheMine.x, g_awayFromTheMine.y);
    }
    if (pass == 22) {
        ShownFrame(&g_shownAway);
        plat::InjectText("q");
    }
}

TEST_F(Mines, AFoundMinesLabelReadsWholeUnderTheMapCursor) {
    constexpr int16_t kX = 54, kY = 45;
    DisableEdgeScroll();
    g_CursorFollowMode = 0;
    for (const int16_t zoom : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom);
        SetZoomScale(zoom);
        CentreViewOnCell(52, 43, 0);
        // The label's pixels: where a whole redraw differs with the mine found.
        const auto wholeView = [](int16_t found) {
            SetCellMineFound(kX, kY, 0, found);
            SetDirtyRect(0, 0, 640, 480);
            TacticalRefreshView(1);
            plat::FlushPresent();
            return plat::PresentedFrame();
        };
        const std::vector<uint8_t> bare = wholeView(0), whole = wholeView(1);
        ASSERT_EQ(bare.size(), whole.size());
        std::vector<size_t> label;
        for (size_t i = 0; i < whole.size(); ++i)
            if (whole[i] != bare[i]) label.push_back(i);
        ASSERT_FALSE(label.empty()) << "the mine's token is in the view";
        int x = 0, y = 0;
        ASSERT_TRUE(tacticaltest::CellPoint(kX, kY, &x, &y));
        g_onTheMine = ScreenPoint{x, y};
        ASSERT_TRUE(tacticaltest::CellPoint(kX - 3, kY, &x, &y));
        g_awayFromTheMine = ScreenPoint{x, y};
        g_shownOnTheMine.clear();
        g_shownAway.clear();
        player.fallbackAfter = INT_MAX;
        player.passes = 0;
        player.watch = PointOnTheMineThenAway;
        while (g_shownAway.empty() && player.passes < 200) TacticalFrame();
        player.watch = nullptr;
        g_TacticalInput.typed = 0;
        ASSERT_EQ(g_shownOnTheMine.size(), whole.size());
        ASSERT_EQ(g_shownAway.size(), whole.size());
        EXPECT_NE(g_shownOnTheMine, whole) << "the cursor stood on the mine's cell";
        int spoilt[2] = {};
        for (const size_t i : label) {
            spoilt[0] += g_shownOnTheMine[i] != whole[i];
            spoilt[1] += g_shownAway[i] != whole[i];
        }
        EXPECT_EQ(spoilt[0], 0) << "label pixels covered by the cursor standing on its cell";
        EXPECT_EQ(spoilt[1], 0) << "label pixels left spoilt once the cursor moved on";
    }
    SetCellMineFound(kX, kY, 0, 0);
    SetZoomScale(1);
}

// At mission start a harder difficulty leaves more of the map's mines armed:
// with the same draws, every mine the easiest level keeps stays at the
// hardest, and more besides.
TEST_F(Mines, AHarderDifficultyArmsMoreMines) {
    SetMineArmingChance(0);
    const auto armed = [](int16_t difficulty) {
        g_DifficultyLevel = difficulty;
        for (int32_t y = g_MapBounds.y_min; y < g_MapBounds.y_max; ++y)
            for (int32_t x = g_MapBounds.x_min; x < g_MapBounds.x_max; ++x) CellAt(x, y, 0)->flags |= CELL_MINE;
        SeedGameRandom(4711);
        SetActiveMinesByChance();
        std::vector<bool> out;
        for (int32_t y = g_MapBounds.y_min; y < g_MapBounds.y_max; ++y)
            for (int32_t x = g_MapBounds.x_min; x < g_MapBounds.x_max; ++x)
                out.push_back((CellAt(x, y, 0)->flags & CELL_MINE) != 0);
        return out;
    };
    const std::vector<bool> easy = armed(1), hard = armed(4);
    int easyCount = 0, hardCount = 0;
    for (size_t i = 0; i < easy.size(); ++i) {
        easyCount += easy[i];
        hardCount += hard[i];
        if (easy[i]) {
            EXPECT_TRUE(hard[i]) << "mine " << i;
        }
    }
    EXPECT_GT(hardCount, easyCount);
}

}  // namespace tacticalmines
