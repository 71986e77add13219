// The tactical screen on the sample map: the control panel slides in at the
// right edge, a right click opens the popup of orders and a click on
// "End turn" gives the order. Under a display server with KEZ_SHOT_DIR set
// the screen is written as PNGs: the panel in, and the popup open over it.
#include <cstdio>

#include "core/dataroot.h"
#include "game/mission.h"
#include "map/block_index.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/map.h"
#include "map/object_sets.h"
#include "map/occlusion.h"
#include "map/renderer.h"
#include "map/tiles.h"
#include "map/view.h"
#include "mkdata/sample_map.h"
#include "records/soldier.h"
#include "records/team.h"
#include "screens_fixture.h"

namespace {

using screentest::ScreenTest;

class TacticalScreenShot : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ResetMissionForTests();
        ResetTacticalForTests();
        ResetTeamRecordsForTests();
        ResetSoldierRecordsForTests();
        ClearCharacterPlacements();
        const std::string menus = testsupport::SampleRoot() + "/Menu/";
        ASSERT_EQ(LoadPopMenuSprites((menus + "popmenu.obj").c_str()), 1);
        ASSERT_EQ(LoadInterfaceSprites((menus + "intrface.obj").c_str()), 1);
        LoadMasterDefs();
        ReadInMissionFlcs("Msn01");
        ASSERT_EQ(LoadOcclusionList(), 1);
        mkdata::BuildSampleMap();
        ResetBlockIndex();
        SetViewRect(0, 0, 640, 480);
        g_TeamTable[0].inPlay = 1;
        g_TeamTable[0].control = 1;
        PlaceCharacterAtCell(3, 52, 43, 0);
        g_MsnChar[3].team = 0;
        g_MsnChar[3].posture = 4;
        g_TeamTable[0].soldier = 3;
        CurrentSide = ViewingSide = 0;
        SetZoomScale(1);
        CentreViewOnCell(52, 43, 0);
        FlipView();
        SetDirtyRect(0, 0, 640, 480);
        RedrawView();
        PortCopyRect(&ScreenPort, &DisplayPort, &ScreenRect, &ScreenRect);
    }
    void TearDown() override {
        MenuUnload();
        ResetTacticalForTests();
        ResetMissionForTests();
        FreeGlobalSprites();
        ResetMapModelForTests();
        ScreenTest::TearDown();
    }
};

TEST_F(TacticalScreenShot, ThePanelSlidesInAndThePopupGivesTheEndOfTheTurn) {
    InterfaceMenuRefresh(1);
    ASSERT_EQ(g_PanelState, 2);
    // The panel's clip rectangle reaches the right edge of the display.
    EXPECT_EQ(g_PanelClipRect.right, 640);
    EXPECT_GT(g_PanelClipRect.left, 400);
    // At rest the panel lies wholly on the screen.
    int16_t x = 0, width = 0;
    MenuGetAttr(2, 0, 12, &x);
    MenuGetAttr(2, 0, 14, &width);
    EXPECT_LE(x + width, 640);
    Shoot("tactical_panel.png");

    // The popup at the screen's centre: "End turn" is its item 11.
    static bool shot = false;
    shot = false;
    player.watch = [](int pass) {
        if (pass == 1 && !shot) {
            shot = true;
            Shoot("tactical_popup.png");
        }
    };
    CoreInput.mouseX = 200;
    CoreInput.mouseY = 100;
    player.clicks = {{200 + 60, 100 + 4 + 20 * 10 + 9}};
    player.passes = 0;
    const int16_t code = OpenPopupMenu();
    EXPECT_EQ(code, 1);
    EXPECT_EQ(g_TeamTable[0].action, ACTION_ENDTURN);
    EXPECT_EQ(g_PanelState, 2);   // the panel came back without sliding
}

TEST_F(TacticalScreenShot, AClickBesideThePopupClosesItWithoutAnOrder) {
    CoreInput.mouseX = 100;
    CoreInput.mouseY = 100;
    player.clicks = {{600, 20}};
    player.passes = 0;
    EXPECT_EQ(PopupMenuRun(), ACTION_EXIT_POPUP);
}

}  // namespace
