// The tactical screen on the sample map: the soldier 3 of side 0 selected in
// the middle of the view, the texts, the popup and panel sprites loaded.
#pragma once
#include <utility>

#include "core/core.h"
#include "core/dataroot.h"
#include "core/texts.h"
#include "combat/stop_bits.h"
#include "game/mission.h"
#include "game/wiring.h"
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
#include "rules/mission.h"
#include "rules/rules.h"
#include "screens_fixture.h"
#include "support/installs.h"

namespace tacticaltest {

// A path shown for the selected soldier to the first of a few cells around
// him that the search reaches: 1 when one was shown.
inline int16_t ShowAPathNearby() {
    int16_t shown = 0;
    for (auto [x, y] : {std::pair<int16_t, int16_t>{56, 46}, {55, 43}, {52, 47}, {48, 43}, {49, 40}}) {
        g_TeamTable[0].targetX = x;
        g_TeamTable[0].targetY = y;
        g_TeamTable[0].targetZ = 0;
        shown = ShowPathToTarget(0);
        if (shown == 1) break;
    }
    return shown;
}

// A screen point the cursor picks as the cell (level 0) in the view as it
// stands: the middle of the points that pick it; false when none does.
inline bool CellPoint(int16_t x, int16_t y, int* px, int* py) {
    long sx = 0, sy = 0, n = 0;
    for (int vy = 0; vy < g_ViewState.view.height; vy += 2)
        for (int vx = 0; vx < g_ViewState.view.width; vx += 2) {
            int16_t cx = -1, cy = -1;
            ViewToCell(vx + g_ViewState.view.originX, vy + g_ViewState.view.originY, &cx, &cy, 0);
            if (cx == x && cy == y) sx += vx, sy += vy, ++n;
        }
    if (n == 0) return false;
    *px = int(sx / n) + g_ViewState.view.left;
    *py = int(sy / n) + g_ViewState.view.top;
    return true;
}

// The popup run with the player's clicks: opened with the pointer at
// (200, 100), where its main menu stands, a sub-menu right beside it (the
// sample plates are 120 wide, the entries 112 x 18 every 20 pixels, 4 in
// from the plate's corner); a click on the main menu's opener, then on the
// entry; a click beside the menus closes it when the entry is not offered.
// The order chosen, as the side's pending action.
inline int16_t ChooseFromPopup(screentest::Player& player, int opener, int entry) {
    constexpr int x = 200, y = 100;
    CoreInput.mouseX = x;
    CoreInput.mouseY = y;
    player.clicks = {{x + 4 + 56, y + 4 + 20 * (opener - 1) + 9}, {x + 120 + 4 + 56, y + 4 + 20 * (entry - 1) + 9}};
    player.fallback = {600, 460};
    player.fallbackAfter = 12;
    player.passes = 0;
    g_TeamTable[0].action = 0;
    OpenPopupMenu();
    return g_TeamTable[0].action;
}

class TacticalScreen : public screentest::ScreenTest {
protected:
    void SetUp() override {
        screentest::ScreenTest::SetUp();
        // The map drawn as the game draws it (its soldiers, its cursor), as
        // RunGame installs it.
        testsupport::InstallOwn<GameMapProgram>(g_MapProgramSeat);
        // The popup's help texts come from the table, as in the game.
        ASSERT_EQ(LoadTextList(testsupport::SampleRoot() + "/Data/KEZ.TXT"), 1);
        const std::string menus = testsupport::SampleRoot() + "/Menu/";
        ASSERT_EQ(LoadPopMenuSprites((menus + "popmenu.obj").c_str()), 1);
        ASSERT_EQ(LoadInterfaceSprites((menus + "intrface.obj").c_str()), 1);
        LoadMasterDefs();
        ReadInMissionFlcs("Msn01");
        ASSERT_EQ(LoadOcclusionList(), 1);
        mkdata::BuildSampleMap();
        ResetBlockIndex();
        const int16_t w = int16_t(displayWidth_), h = int16_t(displayHeight_);
        SetViewRect(0, 0, w, h);
        g_TeamTable[0].inPlay = 1;
        g_TeamTable[0].control = kControlHuman;
        PlaceCharacterAtCell(3, 52, 43, 0);
        g_MsnChar[3].team = 0;
        g_MsnChar[3].posture = kPostureStanding;
        g_TeamTable[0].soldier = 3;
        CurrentSide = ViewingSide = 0;
        SetZoomScale(1);
        // No scroll handler left by an earlier test moves the view after centring.
        DisableEdgeScroll();
        CentreViewOnCell(52, 43, 0);
        FlipView();
        SetDirtyRect(0, 0, w, h);
        RedrawView();
        PortCopyRect(&ScreenPort, &DisplayPort, &ScreenRect, &ScreenRect);
    }
    void TearDown() override {
        MenuUnload();
        FreeGlobalSprites();
        screentest::ScreenTest::TearDown();
    }
};

}  // namespace tacticaltest
