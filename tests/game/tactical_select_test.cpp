// A click on a soldier of the side selects him, through the tactical screen
// as the game wires it: on his cell, and on his figure where it rises over
// the empty ground behind him. The ground beside the figure is still ground:
// a click there is a walk.
#include "tactical_wiring_fixture.h"

namespace tacticalselect {

using namespace wiredtest;

constexpr int16_t kOther = 4, kX = 54, kY = 45;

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

// The side's pending order after such a click, soldier 3 selected before it.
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

// The view's picture as a whole redraw presents it.
std::vector<uint8_t> Picture() {
    SetDirtyRect(0, 0, 640, 480);
    TacticalRefreshView(1);
    return plat::PresentedFrame();
}

void CellAtPoint(int x, int y, int16_t* cx, int16_t* cy) {
    const ViewBlock& v = g_ViewState.view;
    ViewToCell(x - v.left + v.originX, y - v.top + v.originY, cx, cy, 0);
}

class SelectOnScreen : public WiredScreen {
protected:
    // A point of his figure over another cell, an empty one (the topmost
    // such pixel), and a point of that cell a few pixels clear of the
    // figure; the figure is what the view shows with him there and not
    // without.
    void FindPoints() {
        SetCellOccupied(kX, kY, 0, 0);
        const std::vector<uint8_t> without = Picture();
        SetCellOccupied(kX, kY, 0, 1);
        const std::vector<uint8_t> with = Picture();
        ASSERT_EQ(with.size(), without.size());
        const auto figureAt = [&](int x, int y) {
            return x >= 0 && x < 640 && y >= 0 && y < 480 && with[size_t(y) * 640 + size_t(x)] != without[size_t(y) * 640 + size_t(x)];
        };
        figure_[0] = beside_[0] = -1;
        for (int y = 0; y < 480 && figure_[0] < 0; ++y)
            for (int x = 0; x < 640 && figure_[0] < 0; ++x) {
                int16_t cx = -1, cy = -1;
                CellAtPoint(x, y, &cx, &cy);
                if (!figureAt(x, y) || (cx == kX && cy == kY) || FindCharacterAtCell(cx, cy, 0) >= 0) continue;
                figure_[0] = x, figure_[1] = y;
                behind_[0] = cx, behind_[1] = cy;
            }
        ASSERT_GE(figure_[0], 0) << "no part of his figure stands over another cell";
        for (int y = 0; y < 480 && beside_[0] < 0; ++y)
            for (int x = 0; x < 640 && beside_[0] < 0; ++x) {
                int16_t cx = -1, cy = -1;
                CellAtPoint(x, y, &cx, &cy);
                bool clear = cx == behind_[0] && cy == behind_[1];
                for (int d = -3; d <= 3 && clear; ++d)
                    for (int e = -3; e <= 3 && clear; ++e) clear = !figureAt(x + d, y + e);
                if (clear) beside_[0] = x, beside_[1] = y;
            }
        ASSERT_GE(beside_[0], 0) << "the cell behind him is all figure";
        ASSERT_TRUE(tacticaltest::CellPoint(kX, kY, &cell_[0], &cell_[1]));
    }
    int figure_[2] = {}, beside_[2] = {}, cell_[2] = {};
    int16_t behind_[2] = {};
};

TEST_F(SelectOnScreen, AClickOnASoldiersCellOrFigureSelectsHimAndTheGroundBesideIsAWalk) {
    OpenEquipmentAndAnimations();
    AnimEngineSetDrawEnabled(0);
    SB_RebuildGrid();
    VisRebuildGrid();
    MsnChar& selected = StandSoldierAt(52, 43, 3);
    selected.team = 0;
    selected.mayAct = 1;
    ResetMsnChar(kOther);
    MsnChar& other = StandSoldierAt(kX, kY, 3, kOther);
    other.team = 0;
    other.mayAct = 1;
    ASSERT_EQ(IsSoldierSelectable(kOther, 0, 0), 1);
    // Full size, and at half size, where the frames are drawn reduced.
    for (const int16_t zoom : {int16_t(1), int16_t(2)}) {
        SCOPED_TRACE("zoom " + std::to_string(zoom));
        SetZoomScale(zoom);
        CentreViewOnCell(53, 44, 0);
        ASSERT_NO_FATAL_FAILURE(FindPoints());
        const struct {
            const char* name;
            const int* point;
        } clicks[] = {{"his cell", cell_}, {"his figure over the ground behind him", figure_}};
        for (const auto& c : clicks) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(ActionOfAClickAt(player, c.point[0], c.point[1]), 0);
            EXPECT_EQ(g_TeamTable[0].soldier, kOther);
            EXPECT_EQ(g_TeamTable[0].targetSoldier, kOther);
            EXPECT_EQ(g_TeamTable[0].targetX, kX);
            EXPECT_EQ(g_TeamTable[0].targetY, kY);
            EXPECT_EQ(selected.ap, 40) << "the soldier selected before walked";
        }
        EXPECT_EQ(ActionOfAClickAt(player, beside_[0], beside_[1]), ACTION_MOVE);
        EXPECT_EQ(g_TeamTable[0].soldier, 3);
        EXPECT_EQ(g_TeamTable[0].targetSoldier, -1);
        EXPECT_EQ(g_TeamTable[0].targetX, behind_[0]);
        EXPECT_EQ(g_TeamTable[0].targetY, behind_[1]);
    }
}

}  // namespace tacticalselect
