// A soldier who surrenders: the action-point flag leaves him, and the panel
// shows nobody once the last soldier of the side has given up.
#include "tactical_wiring_fixture.h"

namespace tacticalsurrender {

using namespace wiredtest;
using Surrender = WiredScreen;

// Pixels of the action-point flag's label colours in the presented picture.
int FlagLabelPixels() {
    plat::FlushPresent();
    const std::vector<uint8_t>& f = plat::PresentedFrame();
    return int(std::count_if(f.begin(), f.end(), [](uint8_t v) { return v == 246 || v == 249; }));
}

// A soldier gives himself up through the popup of orders. The flag with the
// action points floats on to the next soldier of the side; when he was the
// last one able to act, no flag is left over the prisoner, the side has
// nobody to order.
TEST_F(Surrender, TheActionPointFlagLeavesASoldierWhoSurrenders) {
    OpenEquipmentAndAnimations();
    AnimEngineSetDrawEnabled(0);
    ManFlag_Free(-1);
    ManFlag_InitAll();
    ASSERT_EQ(ManFlag_Set(0, kFlagNoSave, 0, 1), 1);
    ASSERT_EQ(ManFlag_Create("ManFlag.obj", "fn11numb", &ScreenPort, nullptr, 0, 0, 1), 1);
    for (const bool another : {true, false}) {
        SCOPED_TRACE(another ? "another soldier left" : "the last soldier");
        if (another) {
            MsnChar& o = StandSoldierAt(54, 45, 3, 4);
            o.team = 0;
            o.mayAct = 1;
            o.acted = 0;
        }
        MsnChar& c = StandSoldierAt(52, 43, 3);
        c.team = 0;
        c.mayAct = 1;
        c.captured = 0;
        c.ap = 60;
        g_TeamTable[0].soldier = 3;
        SetRedrawSprite(3);
        CentreViewOnCell(52, 43, 0);
        FlipView();
        SetDirtyRect(0, 0, 640, 480);
        TacticalRefreshView(1);
        ASSERT_GT(FlagLabelPixels(), 0) << "the flag shows over the selected soldier";

        // "Others", then "Surrender".
        ASSERT_EQ(tacticaltest::ChooseFromPopup(player, 9, 8), ACTION_SURRENDER);
        g_TeamTable[0].soldier = 3;
        ExecuteAction();
        ASSERT_EQ(c.captured, 1);
        SetDirtyRect(0, 0, 640, 480);
        TacticalRefreshView(1);
        if (another) {
            EXPECT_EQ(g_TeamTable[0].soldier, 4);
            EXPECT_GT(FlagLabelPixels(), 0) << "the flag goes to the next soldier";
        } else {
            EXPECT_EQ(g_TeamTable[0].soldier, -1);
            EXPECT_EQ(FlagLabelPixels(), 0) << "a flag is left over the prisoner";
        }
        // The next case has soldier 4 off the map.
        SetCellOccupied(54, 45, 0, 0);
        RemoveCharacterFromMap(4);
        ResetMsnChar(4);
    }
    SetRedrawSpriteFlag(0);
    ManFlag_Free(-1);
}

// The side's last soldier gives himself up through the popup: the panel
// shows nobody any more, as before the first selection, not the prisoner's
// face, health and name.
TEST_F(Surrender, ThePanelShowsNobodyAfterTheLastSoldierSurrenders) {
    const auto sprite = [](int16_t item) {
        int16_t v = -2;
        MenuGetAttr(2, item, kAttrSprite, &v);
        return v;
    };
    const auto text = [](int16_t item) {
        char t[40] = {};
        MenuGetItemText(2, item, t, sizeof t);
        return std::string(t);
    };
    OpenEquipmentAndAnimations();
    AnimEngineSetDrawEnabled(0);
    MsnChar& c = StandSoldierAt(52, 43, 3);
    c.team = 0;
    c.mayAct = 1;
    c.captured = 0;
    c.ap = 60;
    c.damage = 40;
    g_TeamTable[0].soldier = 3;
    ShowPanel();
    ASSERT_NE(sprite(26), -1) << "the selected soldier's face";
    ASSERT_EQ(sprite(27), PanelHealthSprite(40)) << "his health";
    ASSERT_NE(text(51), " ");

    // "Others", then "Surrender", and Enter to the question whether he
    // gives himself up.
    player.watch = [](int pass) {
        if (pass == 20) PressKey(plat::VK_RETURN, 28, "\r");
    };
    ASSERT_EQ(tacticaltest::ChooseFromPopup(player, 9, 8), ACTION_SURRENDER);
    player.watch = nullptr;
    ExecuteAction();
    ASSERT_EQ(c.captured, 1);
    ASSERT_EQ(g_TeamTable[0].soldier, -1);
    RedrawInterfacePanel();
    EXPECT_EQ(sprite(26), -1) << "the prisoner's face";
    EXPECT_EQ(sprite(27), PanelHealthSprite(0)) << "the prisoner's health";
    EXPECT_EQ(text(51), " ");
}

}  // namespace tacticalsurrender
