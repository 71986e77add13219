// A click on a soldier of the side selects him, through the tactical screen
// as the game wires it: on his cell, and on his figure where it rises over
// the empty ground behind him. The ground beside the figure is still ground:
// a click there is a walk.
#include "tactical_wiring_fixture.h"

namespace tacticalselect {

using namespace wiredtest;
using SelectOnScreen = WiredScreen;

constexpr int16_t kOther = 4;

// The pointer at (x, y), a press and a release, taken by the frame of the
// tactical input loop; once the click has made the other soldier the
// selected one (or only a hang reaches the last pass) a typed key ends the
// frame. A click that orders something ends it by itself.
int g_at[2];
bool g_typed = false;
void ClickThenKeyOnceSelected(int pass) {
    if (pass == 2) plat::InjectMouseMove(g_at[0], g_at[1]);
    if (pass == 4) plat::InjectMouseButton(1, true, g_at[0], g_at[1], 1);
    if (pass == 6) plat::InjectMouseButton(1, false, g_at[0], g_at[1], 1);
    if (!g_typed && pass > 6 && (g_TeamTable[0].soldier == kOther || pass == 3000)) {
        g_typed = true;
        plat::InjectText("q");
    }
}

int16_t ActionOfAClickAt(screentest::Player& player, int x, int y) {
    g_at[0] = x, g_at[1] = y;
    g_typed = false;
    g_TeamTable[0].soldier = 3;
    g_TeamTable[0].action = 0;
    g_TacticalInput.typed = 0;
    g_TacticalKeyCode = 0;
    player.passes = 0;
    player.fallbackAfter = INT_MAX;
    player.watch = ClickThenKeyOnceSelected;
    TacticalFrame();
    player.watch = nullptr;
    g_TacticalInput.typed = 0;
    g_TacticalKeyCode = 0;
    return g_TeamTable[0].action;
}

TEST_F(SelectOnScreen, AClickOnASoldiersCellOrFigureSelectsHimAndTheGroundBesideIsAWalk) {
    OpenEquipmentAndAnimations();
    AnimEngineSetDrawEnabled(0);
    SB_RebuildGrid();
    VisRebuildGrid();
    MsnChar& selected = StandSoldierAt(52, 43, 3);
    selected.team = 0;
    selected.mayAct = 1;
    ResetMsnChar(kOther);
    constexpr int16_t kX = 54, kY = 45;
    MsnChar& other = StandSoldierAt(kX, kY, 3, kOther);
    other.team = 0;
    other.mayAct = 1;
    ASSERT_EQ(IsSoldierSelectable(kOther, 0, 0), 1);

    // His figure: the pixels the view shows with him there and not without.
    const auto picture = [] {
        SetDirtyRect(0, 0, 640, 480);
        TacticalRefreshView(1);
        return plat::PresentedFrame();
    };
    SetCellOccupied(kX, kY, 0, 0);
    const std::vector<uint8_t> without = picture();
    SetCellOccupied(kX, kY, 0, 1);
    const std::vector<uint8_t> with = picture();
    ASSERT_EQ(with.size(), without.size());
    // A pixel of the figure over another cell, an empty one; and a pixel of
    // that cell beside the figure.
    const auto cellAt = [](int x, int y, int16_t* cx, int16_t* cy) {
        const ViewBlock& v = g_ViewState.view;
        ViewToCell(x - v.left + v.originX, y - v.top + v.originY, cx, cy, 0);
    };
    int figure[2] = {-1, -1};
    int16_t behind[2] = {-1, -1};
    for (int y = 0; y < 480 && figure[0] < 0; ++y)
        for (int x = 0; x < 640 && figure[0] < 0; ++x) {
            const size_t at = size_t(y) * 640 + size_t(x);
            int16_t cx = -1, cy = -1;
            cellAt(x, y, &cx, &cy);
            if (with[at] == without[at] || (cx == kX && cy == kY) || FindCharacterAtCell(cx, cy, 0) >= 0) continue;
            figure[0] = x, figure[1] = y;
            behind[0] = cx, behind[1] = cy;
        }
    ASSERT_GE(figure[0], 0) << "no part of his figure stands over another cell";
    int beside[2] = {-1, -1};
    for (int y = 0; y < 480 && beside[0] < 0; ++y)
        for (int x = 0; x < 640 && beside[0] < 0; ++x) {
            int16_t cx = -1, cy = -1;
            cellAt(x, y, &cx, &cy);
            // Clear of the figure by a few pixels either way.
            bool clear = cx == behind[0] && cy == behind[1];
            for (int d = -3; d <= 3 && clear; ++d)
                for (int e = -3; e <= 3 && clear; ++e) {
                    const int xx = x + d, yy = y + e;
                    clear = xx >= 0 && xx < 640 && yy >= 0 && yy < 480 &&
                            with[size_t(yy) * 640 + size_t(xx)] == without[size_t(yy) * 640 + size_t(xx)];
                }
            if (clear) beside[0] = x, beside[1] = y;
        }
    ASSERT_GE(beside[0], 0) << "the cell behind him is all figure";

    int cell[2] = {0, 0};
    ASSERT_TRUE(tacticaltest::CellPoint(kX, kY, &cell[0], &cell[1]));
    const struct {
        const char* name;
        const int* point;
    } clicks[] = {{"his cell", cell}, {"his figure over the ground behind him", figure}};
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ActionOfAClickAt(player, c.point[0], c.point[1]), 0);
        EXPECT_EQ(g_TeamTable[0].soldier, kOther);
        EXPECT_EQ(g_TeamTable[0].targetSoldier, kOther);
        EXPECT_EQ(g_TeamTable[0].targetX, kX);
        EXPECT_EQ(g_TeamTable[0].targetY, kY);
        EXPECT_EQ(selected.ap, 40) << "the soldier selected before walked";
    }
    EXPECT_EQ(ActionOfAClickAt(player, beside[0], beside[1]), ACTION_MOVE);
    EXPECT_EQ(g_TeamTable[0].soldier, 3);
    EXPECT_EQ(g_TeamTable[0].targetSoldier, -1);
    EXPECT_EQ(g_TeamTable[0].targetX, behind[0]);
    EXPECT_EQ(g_TeamTable[0].targetY, behind[1]);
}

}  // namespace tacticalselect
