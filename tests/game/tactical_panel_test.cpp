// The control panel over the tactical view, as combat, the map engine and
// the player's hand reach it: it covers its own rectangle while shown, view
// refreshes, soldiers' frames and the map cursor under it leave it whole,
// it slides out and in at a side's turn over the map in its place, a double
// click on a button acts once, and a damaged panel menu file is refused.
#include "tactical_wiring_fixture.h"

namespace tacticalpanel {

using namespace wiredtest;
using TacticalPanel = WiredScreen;

TEST_F(TacticalPanel, ThePanelCoversItsRectangleOnlyWhileItIsShown) {
    // The panel covers its own rectangle only while it is shown; the state
    // combat reads is the panel's.
    ShowPanel();
    const Rect16 r = g_PanelClipRect;
    EXPECT_EQ(g_PanelState, 2);
    EXPECT_EQ(TacticalView().PanelCovers(r.left, r.top), 1);
    EXPECT_EQ(TacticalView().PanelCovers(r.left - 1, r.top), 0);
    EXPECT_EQ(TacticalView().PanelCovers(r.right - 1, r.bottom - 1), 1);
    HideInterfacePanel(0);
    EXPECT_EQ(g_PanelState, 1);
    EXPECT_EQ(TacticalView().PanelCovers(r.left, r.top), 0);
}

// Combat's view refresh and a refresh the map asked for are the tactical
// screen's: the view is drawn again and the panel stays on top of it.
TEST_F(TacticalPanel, ViewRefreshesFromCombatAndTheMapKeepThePanel) {
    ShowPanel();
    const std::vector<uint8_t> panel = PanelPixels(ScreenPort);
    // Something stale in the view, left of the panel.
    const Rect16 stale{20, 20, 120, 120};
    PortFillRect(&ScreenPort, &stale, 7);

    SetDirtyRect(0, 0, 640, 480);
    TacticalView().RefreshView(1);
    EXPECT_EQ(PanelPixels(ScreenPort), panel);
    EXPECT_EQ(PresentedPanel(), panel);
    int stalePixels = 0;
    for (int y = stale.top; y < stale.bottom; ++y)
        for (int x = stale.left; x < stale.right; ++x) stalePixels += PortGetPixel(&ScreenPort, x, y) == 7;
    EXPECT_LT(stalePixels, 100 * 100 / 2);

    // A pending request the map raised (a cell in view newly marked) is
    // carried out by the next queue run, the same way.
    PortFillRect(&ScreenPort, &stale, 7);
    g_ViewRefreshRequest = 0;
    SetLayerFilter(2);
    g_MapCells[0][43][52].layer = 0;
    MarkCellLayer(52, 43, 0);
    EXPECT_EQ(g_ViewRefreshRequest, 1);
    AnimQueue[0] = -1;
    SetDirtyRect(0, 0, 640, 480);
    RunAnimQueue(0);
    EXPECT_EQ(g_ViewRefreshRequest, 0);
    EXPECT_EQ(PanelPixels(ScreenPort), panel);
    stalePixels = 0;
    for (int y = stale.top; y < stale.bottom; ++y)
        for (int x = stale.left; x < stale.right; ++x) stalePixels += PortGetPixel(&ScreenPort, x, y) == 7;
    EXPECT_LT(stalePixels, 100 * 100 / 2);
}

// A soldier standing half under the panel: his frame and the cells redrawn
// around it are shown, and the panel is left as it was, on the screen port
// and on the screen.
TEST_F(TacticalPanel, ASoldiersFrameUnderThePanelLeavesThePanelIntact) {
    const std::string root = testsupport::SampleRoot();
    g_StartDirectory = root.substr(0, root.size() - 7);
    ASSERT_EQ(AnimEngineCreate("KezAnim"), 1);
    ASSERT_EQ(AnimEngineOpenSprites("KezAnim"), 1);
    AnimEngineSetDrawEnabled(0);
    AnimEngineSetPause(0);
    CreateCharAnims();
    ShowPanel();
    const Rect16 panelRect = g_PanelClipRect;

    // He stands in the middle of the view; the view is moved so that his
    // frame crosses the panel's left edge.
    MsnChar& c = g_MsnChar[3];
    ClearCharacterPlacements();
    PlaceCharacterAtCell(3, 52, 43, 0);
    c.cell[0] = c.prevCell[0] = 52;
    c.cell[1] = c.prevCell[1] = 43;
    c.cell[2] = c.prevCell[2] = 0;
    c.facing = 3;
    c.posture = kPostureStanding;
    c.heldItem = -1;
    c.spriteType = 0;
    SetCharacterClassCode(3, int16_t((3 + 4) & 7));
    ModifyCharAnim(3);
    // The animation draws him, not the map.
    SetCellOccupied(52, 43, 0, 0);
    SlotFramePlace f{};
    ASSERT_TRUE(ReadSlotFramePlace(3, 0, &f));
    g_ViewState.view.originX += f.vx + f.w / 2 - panelRect.left;
    ASSERT_TRUE(ReadSlotFramePlace(3, 0, &f));
    ASSERT_LT(f.vx, panelRect.left);
    ASSERT_GT(f.vx + f.w, panelRect.left + 2);
    ASSERT_GE(f.vy, panelRect.top);
    ASSERT_LE(f.vy + f.h, panelRect.bottom);
    g_TeamTable[0].seenMask = 1ull << 3;
    // The view and panel as they are before he is drawn.
    SetDirtyRect(0, 0, 640, 480);
    TacticalRefreshView(1);
    const std::vector<uint8_t> panel = PanelPixels(ScreenPort);
    const std::vector<uint8_t> before = plat::PresentedFrame();

    ShowCharAnimEnd(3);
    EXPECT_EQ(PanelPixels(ScreenPort), panel);
    EXPECT_EQ(PresentedPanel(), panel);
    // His frame is on the screen left of the panel.
    const std::vector<uint8_t> after = plat::PresentedFrame();
    int changed = 0;
    for (int y = std::max<int>(0, f.vy); y < std::min<int>(480, f.vy + f.h); ++y)
        for (int x = std::max<int>(0, f.vx); x < panelRect.left; ++x)
            changed += after[size_t(y) * 640 + size_t(x)] != before[size_t(y) * 640 + size_t(x)];
    EXPECT_GT(changed, 0);
}

// The player's hand for the personnel record opened from the panel: a
// click on the panel's Record button; once the record is up (its menus
// replace the panel's), a click on its Close button, which lies in the zone
// along the screen's bottom edge.
struct RecordVisit {
    int at = -1;   // the pass the record was first seen up
    int x = 0, y = 0;
} g_recordVisit;

void OpenTheRecordAndCloseIt(int pass) {
    constexpr int16_t kPanelMenu = 2, kRecordButton = 50, kRecordTabs = 20, kRecordClose = 89;
    RecordVisit& r = g_recordVisit;
    if (pass == 0) {
        int x = 0, y = 0;
        ItemMiddle(kPanelMenu, kRecordButton, &x, &y);
        plat::InjectMouseMove(x, y);
        plat::InjectMouseButton(1, true, x, y, 1);
        plat::InjectMouseButton(1, false, x, y, 1);
    }
    if (r.at < 0 && g_panelName != g_MenuTable[1].name) {
        r.at = pass;
        ItemMiddle(kRecordTabs, kRecordClose, &r.x, &r.y);
    }
    if (r.at < 0) return;
    if (pass == r.at + 2) plat::InjectMouseMove(r.x, r.y);
    if (pass == r.at + 4) plat::InjectMouseButton(1, true, r.x, r.y, 1);
    if (pass == r.at + 6) plat::InjectMouseButton(1, false, r.x, r.y, 1);
    if (pass == r.at + 30) plat::InjectText("q");
}

void RestOnTheCloseButton(int pass) {
    if (pass == 30) plat::InjectText("q");
}

void PointAtTheMapsMiddle(int pass) {
    if (pass == 0) plat::InjectMouseMove(200, 200);
    if (pass == 10) plat::InjectText("q");
}

// The record closed by its button near the screen's bottom: the view stays
// where the player left it while the pointer rests there, as after an order
// from the popup's lowest rows.
TEST_F(TacticalPanel, ClosingTheRecordNearTheBottomEdgeLeavesTheViewWhereItWas) {
    MsnChar& c = g_MsnChar[3];
    c.team = 0;
    c.mayAct = 1;
    c.ap = 40;
    c.damage = 0;
    g_TeamTable[0].soldier = 3;
    g_TeamTable[0].action = 0;
    ShowPanelOverTheCentredView();
    g_panelName = g_MenuTable[1].name;
    g_recordVisit = RecordVisit{};
    player.fallbackAfter = INT_MAX;
    RunFrame(player, PointAtTheMapsMiddle);
    const ViewBlock& v = g_ViewState.view;
    const int32_t originX = v.originX, originY = v.originY;
    RunFrame(player, OpenTheRecordAndCloseIt);
    ASSERT_GE(g_recordVisit.at, 0) << "the record came up";
    ASSERT_EQ(g_MenuTable[1].name, g_panelName) << "the record closed and the panel is back";
    ASSERT_GT(g_recordVisit.y, v.top + v.height - 32) << "the Close button lies in the bottom edge zone";
    ASSERT_TRUE(ViewOriginCanMove(0, 8)) << "the view could scroll down";
    EXPECT_EQ(v.originX, originX);
    EXPECT_EQ(v.originY, originY) << "the view ran off as the record closed";

    RunFrame(player, RestOnTheCloseButton);
    EXPECT_EQ(v.originX, originX);
    EXPECT_EQ(v.originY, originY) << "the view ran off after the record closed";
    EndThePanelRun(player);
}

ScreenPoint g_nearPanel, g_clearOfPanel;

std::vector<uint8_t> g_panelBefore;

int g_panelSpoilt[2] = {-1, -1};   // panel pixels that differ, on screen and presented, at each stop

// The clip rectangle starts 7 pixels left of the panel's frame: ground
// shows there, which the map may redraw.
int SpoiltPanelPixels() {
    plat::FlushPresent();
    const std::vector<uint8_t> port = PanelPixels(ScreenPort), shown = PresentedPanel();
    const size_t w = size_t(g_PanelClipRect.right - g_PanelClipRect.left);
    int n = 0;
    for (size_t i = 0; i < g_panelBefore.size(); ++i)
        if (i % w >= 7) n += (port[i] != g_panelBefore[i]) + (shown[i] != g_panelBefore[i]);
    return n;
}

void WatchPanelUnderCursor(int pass) {
    if (pass == 2) plat::InjectMouseMove(g_nearPanel.x, g_nearPanel.y);
    if (pass == 12) {
        g_panelSpoilt[0] = SpoiltPanelPixels();
        plat::InjectMouseMove(g_clearOfPanel.x, g_clearOfPanel.y);
    }
    if (pass == 22) {
        g_panelSpoilt[1] = SpoiltPanelPixels();
        plat::InjectText("q");
    }
}

TEST_F(TacticalPanel, TheMapCursorAtThePanelsEdgeLeavesThePanelWhole) {
    ShowPanel();
    DisableEdgeScroll();
    g_CursorFollowMode = 0;
    const Rect16 p = g_PanelClipRect;
    // A point whose cell has its middle left of the panel and its box in it.
    const ViewBlock& v = g_ViewState.view;
    const int y = (p.top + p.bottom) / 2;
    bool found = false;
    for (int x = p.left - 64; x < p.left && !found; ++x) {
        int16_t cx = -1, cy = -1;
        ViewToCell(x - v.left + v.originX, y - v.top + v.originY, &cx, &cy, 0);
        int32_t sx = 0, sy = 0;
        CellToView(cx, cy, 0, &sx, &sy);
        if (sx + 64 < p.left && sx + 128 > p.left + 8) {
            g_nearPanel = ScreenPoint{x, y};
            found = true;
        }
    }
    ASSERT_TRUE(found);
    g_clearOfPanel = ScreenPoint{g_nearPanel.x - 240, y};
    SetDirtyRect(0, 0, 640, 480);
    TacticalRefreshView(1);
    plat::FlushPresent();
    g_panelBefore = PanelPixels(ScreenPort);
    ASSERT_EQ(PresentedPanel(), g_panelBefore);
    g_panelSpoilt[0] = g_panelSpoilt[1] = -1;
    player.fallbackAfter = INT_MAX;
    player.passes = 0;
    player.watch = WatchPanelUnderCursor;
    while (g_panelSpoilt[1] < 0 && player.passes < 200) TacticalFrame();
    player.watch = nullptr;
    g_TacticalInput.typed = 0;
    EXPECT_EQ(g_panelSpoilt[0], 0) << "the cursor's box over the panel";
    EXPECT_EQ(g_panelSpoilt[1], 0) << "the ground put back where the cursor stood";
}

// In a network game the panel stays in while the turn passes and is loaded
// again for the next side's turn. A scroll of the view then brings out the
// map that lay under the panel, not a copy of the panel itself.
TEST_F(TacticalPanel, TheViewScrolledAfterTheNextSidesPanelShowsTheMapUnderIt) {
    g_GameMode = kModeNetwork;
    g_NetOwnSlot = 0;
    ShowPanel();
    InterfaceMenuRefresh(0);
    ASSERT_EQ(g_PanelState, 2);
    const Rect16 p = g_PanelClipRect;
    struct Case {
        const char* label;
        int16_t dx, dy;
    };
    const Case cases[] = {{"right", 64, 0}, {"right and down", 64, 32}};
    for (const Case& k : cases) {
        TacticalScrollView(k.dx, k.dy);
        // The columns just left of the panel, which lay under it before.
        auto strip = [&] {
            std::vector<uint8_t> out;
            for (int y = p.top; y < p.bottom - k.dy; ++y)
                for (int x = p.left - k.dx; x < p.left; ++x)
                    out.push_back(ScreenPort.pixels[size_t(y) * size_t(ScreenPort.pitch) + size_t(x)]);
            return out;
        };
        const std::vector<uint8_t> shown = strip();
        SetDirtyRect(0, 0, int16_t(displayWidth_), int16_t(displayHeight_));
        RedrawView();
        EXPECT_EQ(shown, strip()) << k.label;
        RedrawInterfacePanel();
    }
}

// The space bar pressed twice through the tactical input loop: the panel
// slides out, then in again; a pad key's order ends the loop. Gives the
// panel's state and its place as presented after the first press.
struct SpaceTwice {
    int16_t stateAfterFirst = -1;
    std::vector<uint8_t> shownAfterFirst;
};

SpaceTwice PressSpaceTwice(screentest::Player& player) {
    static SpaceTwice seen;
    seen = SpaceTwice{};
    player.fallbackAfter = INT_MAX;
    player.passes = 0;
    player.watch = [](int pass) {
        if (pass == 2) PressKey(plat::VK_SPACE, 0x39, " ");
        if (pass == 6) {
            seen.stateAfterFirst = g_PanelState;
            seen.shownAfterFirst = PresentedPanel();
            PressKey(plat::VK_SPACE, 0x39, " ");
        }
        if (pass == 10) PressKey(plat::VK_NUMPAD0 + 8, 72, nullptr);
        if (pass == 5000) {   // only a hang reaches this
            ADD_FAILURE() << "the pad key ended no input loop";
            PressKey(plat::VK_NUMPAD0 + 8, 72, nullptr);
        }
    };
    TacticalInputLoop();
    player.watch = nullptr;
    return seen;
}

// In a network game the panel stays in while the turn passes. When the next
// side's turn begins it is drawn again over a view centred on that side's
// soldier (and loaded again after the turn's box): the space bar then slides
// it out, and the place it leaves shows the map, not the picture of the
// panel or of the view before, and slides it in again.
TEST_F(TacticalPanel, ThePanelHiddenAtTheNextSidesTurnLeavesTheMapInItsPlace) {
    OpenEquipmentAndAnimations();
    g_GameMode = kModeNetwork;
    g_NetOwnSlot = 0;
    struct Case {
        const char* label;
        bool turnBegins, reload;
    };
    const Case cases[] = {{"loaded again", false, true},
                          {"turn begun beside a soldier far off", true, false},
                          {"turn begun, loaded again", true, true}};
    for (const Case& k : cases) {
        ShowPanel();
        if (k.turnBegins) {
            // The pointer's box drawn on the map, then the side's turn.
            StandSoldierAt(40, 30, 2);
            g_TeamTable[0].soldier = 3;
            plat::InjectMouseMove(100, 200);
            CorePumpMessage();
            UpdateMapCursor();
            CurrentSide = ViewingSide = 0;
            BeginSideTurn();
        }
        if (k.reload) InterfaceMenuRefresh(0);
        ASSERT_EQ(g_PanelState, 2) << k.label;
        const SpaceTwice seen = PressSpaceTwice(player);
        EXPECT_EQ(seen.stateAfterFirst, 1) << k.label;
        EXPECT_EQ(g_PanelState, 2) << k.label;
        // The map where the panel was, drawn afresh.
        SetDirtyRect(0, 0, int16_t(displayWidth_), int16_t(displayHeight_));
        RedrawView();
        EXPECT_TRUE(seen.shownAfterFirst == PanelPixels(ScreenPort)) << k.label << ": the panel's place does not show the map";
    }
}

// A panel button double clicked as the window sends it: a press and a
// release, then a press marked as the double click and its release, the
// second pair coming after the first click did its work. The button acts
// once: the Mode button switches the fire over once (a second switch would
// put it back). A quick click on a neighbouring button, which the window
// also marks as a double click, is that button's own click.
TEST_F(TacticalPanel, ADoubleClickOnAPanelButtonActsOnce) {
    OpenEquipmentAndAnimations();
    constexpr int16_t kSelfLoader = 20;   // a rifle with two kinds of fire
    MsnChar& c = g_MsnChar[3];
    c.ap = 40;
    c.mayAct = 1;
    for (auto& loc : c.mesh)
        for (auto& col : loc)
            for (int16_t& cell : col) cell = -1;
    ASSERT_EQ(GiveItemToChar(3, kCatFirearms, kSelfLoader, 0), 1);
    c.heldItem = GetNthCarriedItem(3, 1);
    ASSERT_GE(c.heldItem, 0);
    g_ItemTable[c.heldItem].rounds = 8;
    g_ItemTable[c.heldItem].fireMode = GetFirearmTOF(kSelfLoader);
    const auto burst = [] {
        int16_t low = 0, high = 0;
        GetNumBulletsRange(3, &low, &high);
        return high > 1;
    };
    ShowPanel();
    ASSERT_TRUE(burst());

    // The hand, pass by pass from the start of the input loop: presses and
    // releases at points, each with the window's click count; a pad key
    // long after the last ends an input that gave no order.
    struct Press {
        int at, x, y;
        bool down;
        int clicks;
    };
    static std::vector<Press> hand;
    static int start = 0;
    const auto run = [this](std::vector<Press> presses) {
        hand = std::move(presses);
        start = player.passes;
        player.fallbackAfter = INT_MAX;
        player.watch = [](int pass) {
            const int step = pass - start;
            for (const Press& p : hand) {
                if (step == p.at - 1) plat::InjectMouseMove(p.x, p.y);
                if (step == p.at) plat::InjectMouseButton(1, p.down, p.x, p.y, p.clicks);
            }
            if (step == 60) PressKey(plat::VK_NUMPAD0 + 8, 72, nullptr);
            ASSERT_LT(step, 5000) << "no order";
        };
        g_TeamTable[0].action = 0;
        TacticalInputLoop();
        player.watch = nullptr;
        return g_TeamTable[0].action;
    };

    int mode[2] = {};
    ASSERT_TRUE(testsupport::MenuItemCentre(2, 47, &mode[0], &mode[1]));
    ASSERT_EQ(run({{4, mode[0], mode[1], true, 1}, {6, mode[0], mode[1], false, 1}}), ACTION_TOGGLE_TOF);
    ExecuteAction();
    EXPECT_FALSE(burst());
    EXPECT_NE(run({{4, mode[0], mode[1], true, 2}, {6, mode[0], mode[1], false, 2}}), ACTION_TOGGLE_TOF)
        << "the second click of the double click switched the fire back";
    EXPECT_FALSE(burst());
    // The next click of its own does switch it.
    ASSERT_EQ(run({{4, mode[0], mode[1], true, 1}, {6, mode[0], mode[1], false, 1}}), ACTION_TOGGLE_TOF);
    ExecuteAction();
    EXPECT_TRUE(burst());

    // Level 1, then at once level 2 next to it.
    int one[2] = {}, two[2] = {};
    ASSERT_TRUE(testsupport::MenuItemCentre(2, 11, &one[0], &one[1]));
    ASSERT_TRUE(testsupport::MenuItemCentre(2, 12, &two[0], &two[1]));
    run({{4, one[0], one[1], true, 1}, {6, one[0], one[1], false, 1}, {10, two[0], two[1], true, 2},
         {12, two[0], two[1], false, 2}});
    EXPECT_EQ(g_ViewState.view.topLevel, 2);
}

}  // namespace tacticalpanel

namespace {
using PanelFileDeathTest = tacticaltest::TacticalScreen;

// No mission goes on without its control panel: an IntrFace.mnu that does
// not load, or loads without the panel's menus, ends the program with the
// fatal code and a box that names the file and why.
TEST_F(PanelFileDeathTest, ADamagedPanelMenuFileIsRefused) {
    const std::string root = dir.path() + "/tarrow";
    std::filesystem::copy(testsupport::SampleRoot(), root, std::filesystem::copy_options::recursive);
    g_StartDirectory = dir.path();
    const std::string file = root + "/Menu/IntrFace.mnu";
    const std::string whole = testsupport::ReadFile(file);
    std::string flipped = whole;
    flipped[0] = char(flipped[0] ^ 0x5A);
    size_t cut = 0;   // after the sheet and the font lines, before any menu
    for (int lines = 0; lines < 8 && cut != std::string::npos; ++lines) cut = whole.find('\n', cut) + 1;
    const std::string header = whole.substr(0, cut);
    const std::pair<std::string, const char*> cases[] = {
        {std::string(whole.size(), '\0'), "/Menu/IntrFace.mnu: not text"},
        {flipped, "/Menu/IntrFace.mnu: not text"},
        {header, "/Menu/IntrFace.mnu: the file ends without its line \"~\""},
        {header + "~\n", "/Menu/IntrFace.mnu: damaged: the control panel's menus are missing"},
    };
    for (const auto& [bytes, why] : cases) {
        SCOPED_TRACE(why);
        testsupport::WriteFile(file, bytes);
        EXPECT_EXIT(InterfaceMenuRefresh(1), ::testing::ExitedWithCode(kExitFatal), why);
    }
}
}  // namespace
