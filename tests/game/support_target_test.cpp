// An air strike or a medic that arrives asks the player for its cell: only a
// cell clicked on the map names it. A click on the control panel meanwhile
// (a weapon swap, the fire mode, saving, the game menu) gives no order and
// leaves the strike waiting for its cell.
#include <string>
#include <vector>

#include "combat/primitives.h"
#include "item_player.h"
#include "records/action_code.h"
#include "rules/turns.h"
#include "step_doubles.h"
#include "tactical_fixture.h"

namespace {

using itemplayer::ClickOn;
using itemplayer::Look;
using itemplayer::Pause;
using itemplayer::StartActs;

constexpr int16_t kCellX = 50, kCellY = 45;
int g_cellPoint[2] = {0, 0};

void PointAtCell() { plat::InjectMouseMove(g_cellPoint[0], g_cellPoint[1]); }
void PressOnCell() { plat::InjectMouseButton(1, true, g_cellPoint[0], g_cellPoint[1], 1); }
void ReleaseOnCell() { plat::InjectMouseButton(1, false, g_cellPoint[0], g_cellPoint[1], 1); }

class SupportTarget : public tacticaltest::TacticalScreen {
protected:
    void SetUp() override {
        TacticalScreen::SetUp();
        g_MsnChar[3].ap = 40;
        // The arrival message is not the subject here: it is counted and
        // answered at once.
        RecordGameDialogs(1);
        ClearSupportQueue();
        player.watch = [](int pass) {
            itemplayer::ItemPass(pass);
            if (pass == 1500) ADD_FAILURE() << "the pick did not end";
        };
        player.fallbackAfter = 1 << 30;
    }
    void TearDown() override {
        ClearSupportQueue();
        ResetStepDoubles();
        TacticalScreen::TearDown();
    }
};

TEST_F(SupportTarget, APanelClickDuringThePickGivesNoOrderAndTheStrikeWaitsForItsCell) {
    InterfaceMenuRefresh(1);
    ASSERT_EQ(g_PanelState, 2);
    ASSERT_TRUE(tacticaltest::CellPoint(kCellX, kCellY, &g_cellPoint[0], &g_cellPoint[1]));
    int16_t px = 0, pw = 0;
    ASSERT_TRUE(MenuGetAttr(2, 0, kMenuAttrX, &px) && MenuGetAttr(2, 0, kMenuAttrWidth, &pw));
    ASSERT_LT(g_cellPoint[0], px) << "the cell lies beside the panel, not under it";

    // The panel's buttons that give the side an order: the weapon swap, the
    // fire mode, saving and the game menu.
    for (int16_t button : {21, 47, 2, 5}) {
        SCOPED_TRACE(button);
        SetSupportRequest(4, SupportRequest{1, ACTION_CALL_AIR_1, 30, 30, 0, 0, 0});
        TeamRecord& t = g_TeamTable[0];
        t.targetX = t.targetY = t.targetZ = -1;
        t.action = 0;
        player.passes = 0;
        StartActs({Pause(3), ClickOn(2, button), Pause(6), Look(PointAtCell), Pause(4), Look(PressOnCell), Pause(4),
                   Look(ReleaseOnCell), Pause(4)});
        PrepareDueSupport(4);
        EXPECT_EQ(t.action, ACTION_INITIATE_AIR_1);
        EXPECT_EQ(t.number, 4);
        EXPECT_EQ(t.targetX, kCellX) << "the strike goes to the cell the player clicked";
        EXPECT_EQ(t.targetY, kCellY);
        EXPECT_EQ(t.targetZ, 0);
        EXPECT_EQ(GetCursorShape(), 0);
        // The panel is still there for the next button.
        ASSERT_EQ(g_PanelState, 2);
    }
    EXPECT_EQ(testsupport::ShownDialogs().size(), 4u);
}

}  // namespace
