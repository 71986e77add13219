// The popup of orders a right click on the map opens: every right click
// opens it, an order from it (its bottom rows too) leaves the view where it
// was and no copy of the panel on the map, a mission already won is ended
// from it, and the turn it ends is judged by the victory check, whose
// messages the console switches on.
#include "platform/dialog.h"
#include "support/dialog_user.h"
#include "tactical_wiring_fixture.h"

namespace tacticalpopup {

using namespace wiredtest;
using OrdersPopup = WiredScreen;

// The same at the largest display mode.
class OrdersPopupAtTheLargestMode : public WiredScreen {
protected:
    OrdersPopupAtTheLargestMode() {
        displayWidth_ = 1024;
        displayHeight_ = 768;
    }
};

bool g_popupSeen = false;

void OrderKneelThroughThePopup(int pass) {
    if (pass == 0) plat::InjectMouseMove(200, 100);
    if (pass == 2) plat::InjectMouseButton(3, true, 200, 100, 1);
    if (pass == 4) plat::InjectMouseButton(3, false, 200, 100, 1);
    const bool popupUp = g_panelName != g_MenuTable[1].name;
    if (popupUp && !g_popupSeen) {
        g_popupSeen = true;
        // The popup opens at the pointer, its items 20 pixels apart.
        screentest::g_player->fallback = {200 + 60, 100 + 4 + 20 + 9};
        // From the next press on (the player presses on every fourth pass).
        screentest::g_player->fallbackAfter = (pass / 4 + 1) * 4;
    }
    if (!popupUp && g_popupSeen && pass % 4 == 3) screentest::g_player->fallbackAfter = INT_MAX;
}

// An order given through the popup, then the view scrolled the way the
// camera follows a walking soldier: the map moves, and no copy of the
// panel comes along with it onto the map.
TEST_F(OrdersPopupAtTheLargestMode, AScrollAfterAnOrderFromThePopupLeavesNoCopyOfThePanelOnTheMap) {
    // He has the points to kneel.
    g_MsnChar[3].ap = 40;
    InterfaceMenuRefresh(1);
    ASSERT_EQ(g_PanelState, 2);
    SetDirtyRect(0, 0, 1024, 768);
    TacticalRefreshView(1);
    ASSERT_EQ(g_PanelClipRect.right, 1024);
    g_panelName = g_MenuTable[1].name;
    g_popupSeen = false;
    player.fallbackAfter = INT_MAX;
    player.watch = OrderKneelThroughThePopup;
    TacticalFrame();
    ASSERT_TRUE(g_popupSeen);
    ASSERT_EQ(g_TeamTable[0].action, ACTION_KNEEL);
    ExecuteAction();
    ASSERT_EQ(g_PanelState, 2);
    player.watch = nullptr;

    const Rect16 p = g_PanelClipRect;
    const std::vector<uint8_t> before = plat::PresentedFrame();
    constexpr int dx = 48, dy = 24;
    TacticalView().ScrollView(dx, dy);
    const std::vector<uint8_t> after = plat::PresentedFrame();
    ASSERT_EQ(after.size(), size_t(1024) * 768);
    // The strip left of the panel where a carried copy of the panel's left
    // edge would land.
    size_t same = 0, count = 0;
    for (int y = p.top - dy; y < p.bottom - dy; ++y)
        for (int x = p.left - dx; x < p.left; ++x) {
            ++count;
            same += after[size_t(y) * 1024 + size_t(x)] == before[size_t(y + dy) * 1024 + size_t(x + dx)];
        }
    ASSERT_GT(count, 0u);
    EXPECT_LT(same * 10, count * 9) << same << " of " << count << " pixels left of the panel repeat the panel";
    // The panel itself stays where it was.
    size_t kept = 0, panel = 0;
    for (int y = p.top; y < p.bottom; ++y)
        for (int x = p.left; x < p.right; ++x) {
            ++panel;
            kept += after[size_t(y) * 1024 + size_t(x)] == before[size_t(y) * 1024 + size_t(x)];
        }
    EXPECT_GT(kept * 10, panel * 9);
    Shoot("panel_after_order_and_scroll.png");
}

// The player's hand on the victory check's play-on question: once the
// question is up, its "go on" button (the dialog's item 15).
bool g_questionSeen = false;

void AnswerGoOn(int pass) {
    if (g_questionSeen || std::string(g_MenuTable[1].name) != "Message") return;
    g_questionSeen = true;
    int x = 0, y = 0;
    if (!testsupport::MenuItemCentre(2, 15, &x, &y)) return;
    screentest::g_player->fallback = {x, y};
    screentest::g_player->fallbackAfter = (pass / 4 + 1) * 4;
}

// Nothing else to win: no condition, no turn limit, no object; the player's
// nation has soldier 3 on the map, fit and with his points.
void NothingLeftToWin() {
    g_MissionRecord.turnLimit = 0;
    g_MissionRecord.exitCondition = 0;
    g_MissionRecord.killAllCondition = 0;
    for (int16_t t = 0; t < kInfoTokens; ++t) SetInfoTokenLocation(t, 0, -1);
    MsnChar& c = g_MsnChar[3];
    c.nationBit = NationToBit(GetPlayerNation());
    c.damage = 0;
    c.ap = 40;
    c.mayAct = 1;
}

// A mission won with the squad still on the map asks whether to go on;
// a player who goes on can end it from the popup whenever he likes (or
// he would be held on the map until the turn limit turns the won mission
// into a lost one).
TEST_F(OrdersPopup, AWonMissionPlayedOnIsEndedFromThePopup) {
    NothingLeftToWin();
    PlayerNationPresent() = 1;
    ShowPanel();

    g_questionSeen = false;
    player.passes = 0;
    player.clicks.clear();
    player.fallbackAfter = INT_MAX;
    player.watch = AnswerGoOn;
    ASSERT_EQ(CheckMissionEnd(), 0) << "the mission goes on";
    ASSERT_TRUE(g_questionSeen) << "the play-on question was asked";
    player.watch = nullptr;

    // A right click's popup at (200, 100): its tenth row, "End mission".
    constexpr int x = 200, y = 100;
    CoreInput.mouseX = x;
    CoreInput.mouseY = y;
    player.clicks = {{x + 4 + 56, y + 4 + 20 * 9 + 9}};
    player.fallback = {600, 460};
    player.fallbackAfter = 12;
    player.passes = 0;
    g_TeamTable[0].action = 0;
    OpenPopupMenu();
    EXPECT_EQ(g_TeamTable[0].action, ACTION_ENDGAME);
}

// The designer's hand at the console: the key p twice, each time the
// dialog it opens answered by the stand-in user (the unlock word, then
// VMSGSON), then the turn ended from the popup (its main menu's row 11).
struct ConsoleHand {
    const testsupport::DialogUser* user = nullptr;
    int stage = 0;
    int popupAt = -1;   // the pass the popup was first seen up
    int x = 0, y = 0;
} g_console;

void TypeWordsThenEndTheTurn(int pass) {
    ConsoleHand& h = g_console;
    if (plat::DialogOpen()) return;
    if (h.stage == 0 && pass >= 2) {
        PressKey('P', 0x19, "p");
        h.stage = 1;
    } else if (h.stage == 1 && h.user->DialogsMet() == 1) {
        PressKey('P', 0x19, "p");
        h.stage = 2;
    } else if (h.stage == 2 && h.user->DialogsMet() == 2 && h.user->Done()) {
        plat::InjectMouseMove(200, 100);
        plat::InjectMouseButton(3, true, 200, 100, 1);
        plat::InjectMouseButton(3, false, 200, 100, 1);
        h.stage = 3;
    } else if (h.stage == 3 && h.popupAt < 0 && g_panelName != g_MenuTable[1].name) {
        h.popupAt = pass;
        int16_t x = 0, y = 0;
        MenuGetAttr(2, 0, kMenuAttrX, &x);
        MenuGetAttr(2, 0, kMenuAttrY, &y);
        h.x = x + 4 + 56;
        h.y = y + 4 + 20 * 10 + 9;
    } else if (h.stage == 3 && h.popupAt >= 0) {
        if (pass == h.popupAt + 2) plat::InjectMouseMove(h.x, h.y);
        if (pass == h.popupAt + 4) plat::InjectMouseButton(1, true, h.x, h.y, 1);
        if (pass == h.popupAt + 6) plat::InjectMouseButton(1, false, h.x, h.y, 1);
    }
    // Only a hang reaches this: the turn ends on a pad key's order instead.
    if (pass == 5000) {
        ADD_FAILURE() << "the turn was not ended from the popup (stage " << h.stage << ")";
        PressKey(plat::VK_NUMPAD0 + 8, 72, nullptr);
    }
}

// A designer whose mission ends at once learns why: VMSGSON typed at the
// console (after the unlock word) makes the victory check at the end of the
// full turn show its report boxes; without the word it shows none. The
// words go through the cheat-code dialog as keys, the turn is ended from
// the popup, and the real turn loop runs the check.
TEST_F(OrdersPopup, VictoryMessagesTurnedOnAtTheConsoleReportTheCheck) {
    // No side of the player's is named present, so the check ends the
    // mission won.
    NothingLeftToWin();
    OpenEquipmentAndAnimations();
    const std::string met = TextLine(136);
    for (const char* word : {"vmsgsoff", "vmsgson"}) {
        SCOPED_TRACE(word);
        g_PlayOnAfterVictory = 0;
        g_TeamTable[0].soldier = 3;
        g_TeamTable[0].action = 0;
        CurrentSide = 0;
        ShowPanel();
        g_panelName = g_MenuTable[1].name;
        plat::SetDialogsInteractiveForTests(true);
        testsupport::DialogUser user;
        // Each word into its own dialog, once that one is up.
        int n = 0;
        for (const std::string& typed : {std::string("opensesamefriend"), std::string(word)})
            user.Then(
                [&user, k = ++n, frames = 0]() mutable {
                    // Its edit control has the keys from its second frame on.
                    return user.DialogsMet() == k && ++frames > 2 && testsupport::Visible("edit");
                },
                [typed] {
                plat::InjectText(typed);
                testsupport::Press(plat::VK_RETURN);
            });
        user.Install();
        g_console = ConsoleHand{&user};
        player.passes = 0;
        player.clicks.clear();
        player.fallbackAfter = INT_MAX;
        player.watch = TypeWordsThenEndTheTurn;
        plat::ClearMessageBoxLog();
        const int16_t result = MissionTurnLoop();
        player.watch = nullptr;
        plat::SetAfterEachDialogFrame(nullptr);
        plat::SetDialogsInteractiveForTests(false);
        EXPECT_EQ(result, NationToBit(GetPlayerNation())) << "won at the first check";
        EXPECT_EQ(g_console.stage, 3);
        EXPECT_EQ(g_ConsoleLocked, 0);
        int reports = 0;
        for (const auto& box : plat::MessageBoxLog()) reports += box.caption == met;
        EXPECT_EQ(reports, std::string(word) == "vmsgson" ? 1 : 0) << "the box that every requirement is met";
        // The turn limit's report comes with it, on every check.
        int limit = 0;
        for (const auto& box : plat::MessageBoxLog()) limit += box.caption == TextLine(118);
        EXPECT_EQ(limit, reports);
    }
    StopEventLog();
}

// The player's hand for an order from the popup's lowest rows: a right
// click on the map well above the bottom edge (the popup, too tall to open
// there, is pushed up against the screen's bottom), then, once the popup is
// up, a left click on the chosen row of its main menu.
struct BottomRowChoice {
    int16_t item = 0;
    int at = -1;   // the pass the popup was first seen up
    int x = 0, y = 0;
} g_bottomRow;

void ChooseFromThePopupsBottomRow(int pass) {
    if (pass == 0) plat::InjectMouseMove(200, 250);
    if (pass == 2) plat::InjectMouseButton(3, true, 200, 250, 1);
    if (pass == 4) plat::InjectMouseButton(3, false, 200, 250, 1);
    BottomRowChoice& b = g_bottomRow;
    if (b.at < 0 && g_panelName != g_MenuTable[1].name) {
        b.at = pass;
        // The entries, 18 high, stand 20 pixels apart, 4 in from the plate's
        // corner: the click goes near the row's foot.
        int16_t x = 0, y = 0;
        MenuGetAttr(2, 0, kMenuAttrX, &x);
        MenuGetAttr(2, 0, kMenuAttrY, &y);
        b.x = x + 4 + 56;
        b.y = y + 4 + 20 * (b.item - 1) + 15;
    }
    if (b.at < 0) return;
    if (pass == b.at + 2) plat::InjectMouseMove(b.x, b.y);
    if (pass == b.at + 4) plat::InjectMouseButton(1, true, b.x, b.y, 1);
    if (pass == b.at + 6) plat::InjectMouseButton(1, false, b.x, b.y, 1);
}

// The input loop's passes after the order: the pointer resting where it
// chose; then moved to the middle of the map and back onto the row.
void RestOnTheRow(int pass) {
    if (pass == 30) plat::InjectText("q");
}

void OffToTheLeftEdge(int pass) {
    if (pass == 2) plat::InjectMouseMove(2, 240);
    if (pass == 30) plat::InjectText("q");
}

void LeaveTheZoneAndComeBack(int pass) {
    if (pass == 2) plat::InjectMouseMove(200, 150);
    if (pass == 12) plat::InjectMouseMove(g_bottomRow.x, g_bottomRow.y);
    if (pass == 40) plat::InjectText("q");
}

// An order chosen from the popup's lowest rows, which lie in the zone along
// the screen's bottom edge: the view stays where the order was given while
// the pointer rests there; another edge scrolls at once, and the bottom edge
// again once the pointer has left its zone and come back.
TEST_F(OrdersPopup, AnOrderFromThePopupsBottomRowsLeavesTheViewWhereItWas) {
    const struct {
        const char* name;
        int16_t item;
        int16_t order;
    } rows[] = {
        {"inspect", 14, ACTION_INSPECT},
        {"next soldier", 15, ACTION_CENTERSCRN},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Two soldiers of the side with points, one to pass the turn on to.
        for (int16_t n : {int16_t(3), int16_t(4)}) {
            MsnChar& c = g_MsnChar[n];
            c.team = 0;
            c.mayAct = 1;
            c.acted = 0;
            c.ap = 40;
            c.damage = 0;
            c.posture = kPostureStanding;
        }
        PlaceCharacterAtCell(4, 55, 45, 0);
        g_TeamTable[0].soldier = 3;
        g_TeamTable[0].action = 0;
        ShowPanelOverTheCentredView();
        g_panelName = g_MenuTable[1].name;
        g_bottomRow = BottomRowChoice{};
        g_bottomRow.item = r.item;
        player.fallbackAfter = INT_MAX;
        RunFrame(player, ChooseFromThePopupsBottomRow);
        ASSERT_GE(g_bottomRow.at, 0) << "the popup came up";
        ASSERT_EQ(g_TeamTable[0].action, r.order);
        const ViewBlock& v = g_ViewState.view;
        ASSERT_GT(g_bottomRow.y, v.top + v.height - 32) << "the row lies in the bottom edge zone";
        ASSERT_TRUE(ViewOriginCanMove(0, 8) && ViewOriginCanMove(-8, 0)) << "the view could scroll down and left";

        // The loop goes on after the order with the pointer on the row.
        const int32_t originX = v.originX, originY = v.originY;
        RunFrame(player, RestOnTheRow);
        EXPECT_EQ(v.originX, originX);
        EXPECT_EQ(v.originY, originY) << "the view ran off after the order";

        // Another edge scrolls at once.
        RunFrame(player, OffToTheLeftEdge);
        EXPECT_LT(v.originX, originX) << "the left edge does not scroll";

        // Away from the edges and back onto the row: the bottom edge
        // scrolls as ever.
        const int32_t leftY = v.originY;
        RunFrame(player, LeaveTheZoneAndComeBack);
        EXPECT_GT(v.originY, leftY) << "the bottom edge no longer scrolls";
        EndThePanelRun(player);
    }
}

// The player's hand for right clicks on the map, each a press and a release
// on the next pass; `clicks` is what the window system counts for the press
// (2 for one that came soon after another right press). Whenever the popup
// of orders is up it is counted and closed with Escape; a pad key ends the
// input loop once the script is done.
struct RightClickScript {
    struct Act {
        int pass;
        enum { kRight, kLeft, kKey } what;
        int clicks;    // a button's count, or a key's virtual key
        const char* typed;
    };
    std::vector<Act> acts;
    int end = 0;
    int opened = 0;
    bool up = false;
} g_rightClicks;

constexpr int kRightX = 200, kRightY = 100;   // on the map, left of the panel

bool OrdersMenuLoaded() {
    for (int16_t n = 0; n <= MenuLastIndex(); ++n)
        if (std::string(g_MenuTable[n].name) == "Orders") return true;
    return false;
}

void PlayRightClicks(int pass) {
    RightClickScript& s = g_rightClicks;
    if (pass == 0) plat::InjectMouseMove(kRightX, kRightY);
    for (const RightClickScript::Act& a : s.acts) {
        if (a.what == RightClickScript::Act::kKey) {
            if (pass == a.pass) PressKey(a.clicks, 0, a.typed);
            continue;
        }
        const int button = a.what == RightClickScript::Act::kRight ? 3 : 1;
        if (pass == a.pass) plat::InjectMouseButton(button, true, kRightX, kRightY, a.clicks);
        if (pass == a.pass + 1) plat::InjectMouseButton(button, false, kRightX, kRightY, 1);
    }
    const bool up = OrdersMenuLoaded();
    if (up && !s.up) {
        ++s.opened;
        PressKey(plat::VK_ESCAPE, 1, nullptr);
    }
    s.up = up;
    if (pass == s.end || pass == 5000) PressKey(plat::VK_NUMPAD0 + 8, 72, nullptr);
}

// A right click on the map opens the popup of orders however soon it comes
// after another right press: after one in the overview map (which only a
// left click closes), and after one that opened the popup before the space
// bar hid the panel.
TEST_F(OrdersPopup, EveryRightClickOnTheMapOpensThePopup) {
    using Act = RightClickScript::Act;
    const struct {
        const char* name;
        std::vector<Act> acts;
        int end, opened;
        int16_t panelState;
    } rows[] = {
        {"overview map closed with a click",
         {{2, Act::kKey, 'M', "m"}, {12, Act::kRight, 1, nullptr}, {14, Act::kLeft, 1, nullptr},
          {16, Act::kRight, 2, nullptr}},
         40, 1, 2},
        {"panel hidden with the space bar",
         {{2, Act::kRight, 1, nullptr}, {12, Act::kKey, plat::VK_SPACE, " "}, {20, Act::kRight, 2, nullptr}},
         60, 2, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        g_MsnChar[3].ap = 40;
        g_TeamTable[0].soldier = 3;
        g_TeamTable[0].action = 0;
        ShowPanel();
        g_TacticalInput.typed = 0;
        g_TacticalKeyCode = 0;
        g_rightClicks = RightClickScript{r.acts, r.end};
        player.passes = 0;
        player.fallbackAfter = INT_MAX;
        player.watch = PlayRightClicks;
        TacticalInputLoop();
        player.watch = nullptr;
        EXPECT_EQ(g_TeamTable[0].action, ACTION_TURN) << "the loop ended on the pad key";
        EXPECT_EQ(g_PanelState, r.panelState);
        EXPECT_EQ(g_rightClicks.opened, r.opened) << "right clicks on the map that opened the popup";
        g_TeamTable[0].action = 0;
        HideInterfacePanel(0);
    }
}

}  // namespace tacticalpopup
