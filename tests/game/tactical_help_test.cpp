// The help boxes over the tactical view: resting the pointer on an entry of
// the popup of orders or on a control panel button shows its help in a box
// below the pointer, read back from the picture the display shows. And the
// panel's list of the enemies in sight and its minimap, which answer a click.
#include <algorithm>
#include <string>
#include <vector>

#include "display/ports.h"
#include "item_player.h"
#include "map/minimap.h"
#include "records/action_code.h"
#include "sprite/cursor.h"
#include "startup/options.h"
#include "tactical_fixture.h"

namespace {

using itemplayer::ClickAt;
using itemplayer::ClickOn;
using itemplayer::HoverOn;
using itemplayer::Look;
using itemplayer::Pause;
using itemplayer::StartActs;

// Pixels of the help box's colour in the presented picture, in the band
// below the point where a box under the pointer stands.
int TipPixels(int x, int y) {
    const std::vector<uint8_t>& shown = plat::PresentedFrame();
    const int w = DisplayPort.width, h = DisplayPort.height;
    if (shown.size() < size_t(w) * size_t(h) || g_MenuTable[0].tipBackColour < 0) return -1;
    int n = 0;
    for (int row = y; row < y + 48 && row < h; ++row)
        for (int col = std::max(0, x - 300); col < x + 320 && col < w; ++col)
            n += shown[size_t(row) * size_t(w) + size_t(col)] == g_MenuTable[0].tipBackColour;
    return n;
}

int g_before = -1, g_after = -1;
int16_t g_menu = 0, g_item = 0;
void LookBefore() {
    int x = 0, y = 0;
    g_before = itemplayer::Centre(g_menu, g_item, &x, &y) ? TipPixels(x, y) : -1;
}
void LookAfter() {
    int x = 0, y = 0;
    g_after = itemplayer::Centre(g_menu, g_item, &x, &y) ? TipPixels(x, y) : -1;
}

// The same band compared with the picture before the pointer came to rest:
// the pixels the help box turned to its colour. Below a panel field the
// panel itself may already show that colour (the spotted list's well).
std::vector<uint8_t> g_beforeFrame;
void KeepFrameBefore() {
    g_beforeFrame = plat::PresentedFrame();
    g_before = 0;
}
void LookTurnedToTip() {
    int x = 0, y = 0;
    const std::vector<uint8_t>& shown = plat::PresentedFrame();
    const int w = DisplayPort.width, h = DisplayPort.height;
    g_after = -1;
    if (!itemplayer::Centre(g_menu, g_item, &x, &y) || g_MenuTable[0].tipBackColour < 0 ||
        shown.size() < size_t(w) * size_t(h) || g_beforeFrame.size() != shown.size())
        return;
    g_after = 0;
    for (int row = y; row < y + 48 && row < h; ++row)
        for (int col = std::max(0, x - 300); col < x + 320 && col < w; ++col) {
            const size_t at = size_t(row) * size_t(w) + size_t(col);
            g_after += shown[at] != g_beforeFrame[at] && shown[at] == g_MenuTable[0].tipBackColour;
        }
}

// The tactical input loop with the script given, until the swap button's
// order ends its frame; a loop still going long after is a failure, not a hang.
void RunPanelUntilSwap(screentest::Player& player) {
    player.passes = 0;
    player.watch = [](int pass) {
        itemplayer::ItemPass(pass);
        if (pass == 1000) ADD_FAILURE() << "the frame did not end";
    };
    g_TeamTable[0].action = 0;
    TacticalInputLoop();
    EXPECT_EQ(g_TeamTable[0].action, ACTION_CHANGE_WEAPON);
}

class TacticalHelp : public tacticaltest::TacticalScreen {
protected:
    void SetUp() override {
        TacticalScreen::SetUp();
        g_before = g_after = -1;
        g_MsnChar[3].ap = 40;
        player.watch = itemplayer::ItemPass;
    }
};

// "End turn" explains itself; in an interrupt turn it says what the
// interrupt asks instead, a longer text in a wider box.
TEST_F(TacticalHelp, RestingOnEndTurnShowsItsHelpAndTheInterruptsInAnInterruptTurn) {
    int box[2] = {};
    for (int interrupt = 0; interrupt < 2; ++interrupt) {
        SCOPED_TRACE(interrupt ? "interrupt turn" : "own turn");
        g_TeamTable[0].reactionTurn = int16_t(interrupt);
        g_menu = 2, g_item = 11;
        CoreInput.mouseX = 200;
        CoreInput.mouseY = 100;
        static int s_interrupt = 0;
        s_interrupt = interrupt;
        StartActs({Pause(2), Look(LookBefore), HoverOn(2, 11), Pause(12), Look(LookAfter), Look([] {
                       Shoot(s_interrupt ? "popup_help_interrupt.png" : "popup_help.png");
                   }),
                   ClickOn(2, 11)});
        EXPECT_EQ(PopupMenuRun(), ACTION_ENDTURN);
        ASSERT_GE(g_before, 0) << "the script reached the popup";
        box[interrupt] = g_after - g_before;
        EXPECT_GT(box[interrupt], 200) << "a help box was drawn below the pointer";
    }
    EXPECT_GT(box[1], box[0] + 100) << "the interrupt's help is the longer text";
}

// Every entry of the orders menu carries a help text of its own.
TEST_F(TacticalHelp, EveryOrderShowsAHelpBox) {
    for (int16_t item : {1, 6, 8, 13}) {
        SCOPED_TRACE(item);
        g_menu = 2, g_item = item;
        CoreInput.mouseX = 200;
        CoreInput.mouseY = 100;
        StartActs({Pause(2), Look(LookBefore), HoverOn(2, item), Pause(12), Look(LookAfter), ClickOn(2, 11)});
        EXPECT_EQ(PopupMenuRun(), ACTION_ENDTURN);
        EXPECT_GT(g_after - g_before, 200);
    }
}

// Control panel buttons and fields show their help while the pointer rests
// on them in the tactical input loop.
TEST_F(TacticalHelp, RestingOnThePanelsButtonsAndFieldsShowsTheirHelp) {
    InterfaceMenuRefresh(0);
    ASSERT_EQ(g_PanelState, 2);
    const struct {
        const char* name;
        int16_t menu, item;
    } cases[] = {{"save button", 2, 2}, {"record button", 2, 50}, {"action points", 2, 29}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        g_menu = k.menu, g_item = k.item;
        g_before = g_after = -1;
        StartActs({Pause(2), Look(KeepFrameBefore), HoverOn(k.menu, k.item), Pause(12), Look(LookTurnedToTip),
                   Look([] { Shoot(g_item == 2 ? "panel_help.png" : g_item == 50 ? "panel_help_record.png" : "panel_help_ap.png"); }),
                   ClickOn(2, 21)});
        RunPanelUntilSwap(player);
        ASSERT_GE(g_before, 0) << "the script reached the panel";
        EXPECT_GT(g_after - g_before, 100) << "a help box was drawn below the pointer";
    }
}

// The help box of a button near the panel's right edge is pulled left to
// end inside the screen; the frames after keep it in place. Once the pointer
// leaves, not a pixel of any of its draws is left on the panel.
Rect16 g_box{};
void KeepBox() {
    MenuTooltipShown(&g_box);
    LookTurnedToTip();
}
void LeaveThePanel() { plat::InjectMouseMove(100, 100); }
int g_left = -1;   // pixels of the box's rectangle (and a margin) that differ from before it showed
void LookWhatIsLeft() {
    const std::vector<uint8_t>& shown = plat::PresentedFrame();
    const int w = DisplayPort.width, h = DisplayPort.height;
    g_left = -1;
    if (shown.size() != g_beforeFrame.size() || shown.size() < size_t(w) * size_t(h)) return;
    g_left = 0;
    for (int row = std::max(0, g_box.top - 4); row < std::min(h, g_box.bottom + 4); ++row)
        for (int col = std::max(0, g_box.left - 4); col < std::min(w, g_box.right + 4); ++col)
            g_left += shown[size_t(row) * size_t(w) + size_t(col)] != g_beforeFrame[size_t(row) * size_t(w) + size_t(col)];
}

TEST_F(TacticalHelp, AHelpBoxAtThePanelsRightEdgeLeavesNothingBehind) {
    InterfaceMenuRefresh(0);
    ASSERT_EQ(g_PanelState, 2);
    for (int16_t item : {int16_t(2), int16_t(5)}) {
        SCOPED_TRACE(item);
        g_menu = 2, g_item = item;
        g_box = Rect16{};
        g_before = g_after = g_left = -1;
        StartActs({Pause(2), Look(KeepFrameBefore), HoverOn(2, item), Pause(16), Look(KeepBox), Look(LeaveThePanel),
                   Pause(8), Look(LookWhatIsLeft), ClickOn(2, 21)});
        RunPanelUntilSwap(player);
        ASSERT_GT(g_after, 100) << "the box was shown";
        EXPECT_EQ(g_left, 0) << "the panel shows what it showed before the box";
    }
}

// ---- Larger screens ------------------------------------------------------------------------

// The help box as it stands once the pointer rested, and where the pointer was.
struct BoxSeen {
    bool shown = false;
    Rect16 box{};
    int x = -1, y = -1;
    int filled = 0;   // pixels of the box's colour the presented picture shows inside it
    int bareColumns = -1;   // columns of the box whose top row the picture does not show in the box's colour
};
BoxSeen g_seen;
const char* g_shot = nullptr;

void LookAtBox() {
    g_seen = BoxSeen{};
    g_seen.x = CoreInput.mouseX;
    g_seen.y = CoreInput.mouseY;
    // The frame puts back what the box covers in its draw port once the box
    // was copied to the display: the box's place is kept, the picture shows it.
    MenuTooltipShown(&g_seen.box);
    g_seen.shown = g_seen.box.right > g_seen.box.left && g_seen.box.bottom > g_seen.box.top;
    const std::vector<uint8_t>& shown = plat::PresentedFrame();
    const int w = DisplayPort.width, h = DisplayPort.height;
    if (g_seen.shown && shown.size() >= size_t(w) * size_t(h))
        for (int row = std::max<int>(0, g_seen.box.top); row < std::min<int>(h, g_seen.box.bottom); ++row)
            for (int col = std::max<int>(0, g_seen.box.left); col < std::min<int>(w, g_seen.box.right); ++col)
                g_seen.filled += shown[size_t(row) * size_t(w) + size_t(col)] == g_MenuTable[0].tipBackColour;
    // The box's top row is its fill colour from end to end (the frame and
    // the text stand inside it): a column without it is cut off the box.
    if (g_seen.shown && g_seen.box.top >= 0 && g_seen.box.top < h && shown.size() >= size_t(w) * size_t(h)) {
        g_seen.bareColumns = 0;
        for (int col = std::max<int>(0, g_seen.box.left); col < std::min<int>(w, g_seen.box.right); ++col)
            g_seen.bareColumns +=
                shown[size_t(g_seen.box.top) * size_t(w) + size_t(col)] != g_MenuTable[0].tipBackColour;
    }
}

// The box is on the screen, next to the pointer (from its column, or pulled
// left to end at the screen's edge; below it, or lifted above it at the
// bottom), and the picture shows it.
void ExpectBoxBesideThePointer(int width, int height) {
    ASSERT_TRUE(g_seen.shown) << "a help box is shown";
    const Rect16& b = g_seen.box;
    SCOPED_TRACE("box " + std::to_string(b.left) + "," + std::to_string(b.top) + " - " + std::to_string(b.right) + "," +
                 std::to_string(b.bottom) + ", pointer " + std::to_string(g_seen.x) + "," + std::to_string(g_seen.y));
    EXPECT_GE(b.left, 0);
    EXPECT_GE(b.top, 0);
    EXPECT_LE(b.right, width);
    EXPECT_LE(b.bottom, height);
    EXPECT_LE(b.left, g_seen.x);
    EXPECT_GE(b.right + GetCursorWidth(), g_seen.x);
    const int boxHeight = b.bottom - b.top;
    EXPECT_LE(b.top, g_seen.y + GetCursorHeight() + 2);
    EXPECT_GE(b.top, g_seen.y - GetCursorHeight() - 2 * boxHeight);
    EXPECT_GT(g_seen.filled, (b.right - b.left) * boxHeight / 2) << "the presented picture shows the box";
    EXPECT_EQ(g_seen.bareColumns, 0) << "the presented picture shows the box whole";
}

class TacticalHelpAt : public TacticalHelp, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    TacticalHelpAt() {
        displayWidth_ = GetParam().first;
        displayHeight_ = GetParam().second;
        g_seen = BoxSeen{};
        g_shot = nullptr;
    }
    void TearDown() override {
        g_shot = nullptr;
        TacticalHelp::TearDown();
    }
    std::string Shot(const char* what) const {
        return std::string(what) + "_" + std::to_string(displayWidth_) + "x" + std::to_string(displayHeight_) + ".png";
    }
};

// The popup opened near the bottom right corner of the screen: the help
// of an entry stands beside the pointer, on the real screen.
TEST_P(TacticalHelpAt, ThePopupsHelpStandsBesideThePointer) {
    const int w = displayWidth_, h = displayHeight_;
    // The right button's place, where the popup opens.
    plat::InjectMouseMove(w - 40, h - 30);
    // The pump takes one message a pass; with a window others come first.
    for (int pass = 0; pass < 200 && (CoreInput.mouseX != w - 40 || CoreInput.mouseY != h - 30); ++pass) CorePumpMessage();
    ASSERT_EQ(CoreInput.mouseX, w - 40);
    static std::string shot;
    shot = Shot("popup_help");
    for (int16_t item : {11, 6}) {
        SCOPED_TRACE(item);
        g_shot = item == 11 ? shot.c_str() : nullptr;
        StartActs({Pause(2), HoverOn(2, item), Pause(12), Look(LookAtBox), Look([] {
                       if (g_shot) Shoot(g_shot);
                   }),
                   ClickOn(2, 11)});
        EXPECT_EQ(PopupMenuRun(), ACTION_ENDTURN);
        ExpectBoxBesideThePointer(w, h);
    }
}

// The control panel stands at the right edge of the screen: its buttons'
// and fields' help stands beside the pointer too, whole; the minimap's and
// the chat switch's, pulled in from the screen's edge, stay on the panel,
// clear of the map view the frames repaint.
TEST_P(TacticalHelpAt, ThePanelsHelpStandsBesideThePointer) {
    InterfaceMenuRefresh(0);
    ASSERT_EQ(g_PanelState, 2);
    static std::string shot;
    shot = Shot("panel_help");
    const struct {
        int16_t menu, item;
    } hovered[] = {{2, 2}, {2, 29}, {2, 50}, {2, 1}, {2, 21}, {2, 47}, {4, 53}};
    for (const auto& [menu, item] : hovered) {
        SCOPED_TRACE(std::to_string(menu) + "/" + std::to_string(item));
        g_shot = item == 2 ? shot.c_str() : nullptr;
        StartActs({Pause(2), HoverOn(menu, item), Pause(12), Look(LookAtBox), Look([] {
                       if (g_shot) Shoot(g_shot);
                   }),
                   ClickOn(2, 21)});
        RunPanelUntilSwap(player);
        ExpectBoxBesideThePointer(displayWidth_, displayHeight_);
    }
}

// The pointer rests on a panel button until its help box shows, then goes
// back onto the map: the panel shows again exactly what it showed before.
// The boxes stand over the panel's lists and fields; the chat switch's and
// the facing button's reach the screen's right edge and are pulled in.
std::vector<uint8_t> g_panelBefore;
int g_panelLeft = -1;   // pixels of the panel the box left changed, -1 before the look
int g_boxSeen = 0;
std::vector<uint8_t> ShownPanel() {
    const std::vector<uint8_t>& shown = plat::PresentedFrame();
    const Rect16 r = g_PanelClipRect;
    const int w = DisplayPort.width;
    std::vector<uint8_t> out;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const size_t at = size_t(y) * size_t(w) + size_t(x);
            out.push_back(at < shown.size() ? shown[at] : 0);
        }
    return out;
}
constexpr int kMapX = 120, kMapY = 120;
void PointerOnMap() { plat::InjectMouseMove(kMapX, kMapY); }

TEST_P(TacticalHelpAt, APanelButtonsHelpBoxLeavesNothingBehindWhenThePointerGoes) {
    InterfaceMenuRefresh(0);
    ASSERT_EQ(g_PanelState, 2);
    const struct {
        const char* name;
        int16_t menu, item;
    } cases[] = {{"chat switch", 4, 53}, {"record button", 2, 50}, {"facing button", 2, 52},
                 {"minimap", 2, 1}, {"save button", 2, 2}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        g_menu = k.menu, g_item = k.item;
        g_panelLeft = -1;
        g_boxSeen = 0;
        StartActs({Look(PointerOnMap), Pause(12), Look([] { g_panelBefore = ShownPanel(); }), HoverOn(k.menu, k.item),
                   Pause(12), Look([] {
                       // The frame puts back what the box covers in its draw port
                       // once the box was shown: its place is kept.
                       Rect16 box;
                       MenuTooltipShown(&box);
                       g_boxSeen = box.right > box.left && box.bottom > box.top;
                   }),
                   Look(PointerOnMap), Pause(12), Look([] {
                       const std::vector<uint8_t> now = ShownPanel();
                       g_panelLeft = now.size() == g_panelBefore.size() ? 0 : -2;
                       for (size_t i = 0; i < now.size() && g_panelLeft >= 0; ++i) g_panelLeft += now[i] != g_panelBefore[i];
                   }),
                   ClickOn(2, 21)});
        RunPanelUntilSwap(player);
        EXPECT_EQ(g_boxSeen, 1) << "the help box was shown";
        EXPECT_EQ(g_panelLeft, 0) << "pixels of the panel changed after the box went";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, TacticalHelpAt,
                         ::testing::Values(std::pair<int, int>{640, 480}, std::pair<int, int>{800, 600},
                                           std::pair<int, int>{1024, 768}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& i) {
                             return std::to_string(i.param.first) + "x" + std::to_string(i.param.second);
                         });

}  // namespace

// ---- The spotted list ------------------------------------------------------------------------

namespace {

// Where the enemy's cell stands on the screen: picked by a point of the
// view left of the panel, or not.
bool g_inSight = false;
int g_enemyX = -1;
void LookForTheEnemy() {
    int px = 0, py = 0;
    g_inSight = tacticaltest::CellPoint(75, 57, &px, &py) && px < g_PanelClipRect.left;
    g_enemyX = px;
}

}  // namespace

// A click on an enemy the selected soldier sees, in the panel's list of
// them, brings the view to that enemy, beside the panel.
TEST_F(TacticalHelp, ClickingASpottedEnemyBringsTheViewToHim) {
    ASSERT_TRUE(InPlayableArea(75, 57));
    MsnChar& enemy = g_MsnChar[21];
    enemy.team = 1;
    enemy.nationBit = 2;
    PlaceCharacterAtCell(21, 75, 57, 0);
    enemy.cell[0] = 75, enemy.cell[1] = 57, enemy.cell[2] = 0;
    g_MsnChar[3].seenMask = uint64_t(1) << 21;
    for (int16_t& o : g_TeamTable[0].sightingOrder) o = -1;
    g_TeamTable[0].sightingOrder[21] = 1;
    InterfaceMenuRefresh(1);
    ASSERT_EQ(g_PanelState, 2);
    LookForTheEnemy();
    ASSERT_FALSE(g_inSight) << "the enemy stands off the screen at first";
    StartActs({Pause(2), ClickOn(3, 1), Pause(4), Look(LookForTheEnemy), ClickOn(2, 21)});
    RunPanelUntilSwap(player);
    EXPECT_TRUE(g_inSight) << "the view shows the enemy's cell beside the panel (at x " << g_enemyX << ")";
}

// ---- The minimap -----------------------------------------------------------------------------

// The minimap item is larger than the sample map's minimap: what it shows
// beside the map is dark, never what an earlier screen left in the port
// the minimap is put together in.
TEST_F(TacticalHelp, TheMinimapShowsNothingOfAnEarlierScreenBesideTheMap) {
    PortClear(&PristinePort, 77);   // what the screens before the mission drew there
    InterfaceMenuRefresh(1);
    ASSERT_EQ(g_PanelState, 2);
    TacticalRefreshView(1);
    int16_t x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(MenuGetAttr(2, 1, kAttrX, &x) && MenuGetAttr(2, 1, kAttrY, &y) && MenuGetAttr(2, 1, kAttrWidth, &w) &&
                MenuGetAttr(2, 1, kAttrHeight, &h));
    const Rect16 map = GetMinimapRect();
    ASSERT_LT(map.right - map.left, w) << "the map leaves part of the item free";
    const std::vector<uint8_t>& shown = plat::PresentedFrame();
    const int width = DisplayPort.width;
    ASSERT_GE(shown.size(), size_t(width) * size_t(DisplayPort.height));
    int stale = 0;
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col) stale += shown[size_t(row) * size_t(width) + size_t(col)] == 77;
    EXPECT_EQ(stale, 0);
}

// A click on the minimap looks at the cell drawn under the pointer. The
// minimap draws every column at its own distance from the item's corner, so
// the sample map's playable area (45..84 x 35..64) lies well inside the item:
// its cells, its first and its last, each clicked where it is drawn, bring
// the view where the panel's own centring on that cell puts it.
int16_t g_clickedX = -1, g_clickedY = -1;
int32_t g_originX = 0, g_originY = 0;
void KeepViewOrigin() {
    g_originX = g_ViewState.view.originX;
    g_originY = g_ViewState.view.originY;
}

TEST_F(TacticalHelp, AClickOnTheMinimapLooksAtTheCellDrawnUnderThePointer) {
    InterfaceMenuRefresh(0);
    ASSERT_EQ(g_PanelState, 2);
    ASSERT_EQ(GetMinimapScale(), 1);
    const Rect16 minimap = GetMinimapRect();
    const struct {
        const char* name;
        int16_t x, y;
    } cells[] = {
        {"the soldier's cell", 52, 43},
        {"a cell by the house", 66, 52},
        {"the first playable cell", 45, 35},
        {"the last playable cell", 84, 64},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(c.name);
        int16_t itemX = 0, itemY = 0;
        ASSERT_TRUE(MenuGetAttr(2, 1, kAttrX, &itemX) && MenuGetAttr(2, 1, kAttrY, &itemY));
        // Where the panel copies the minimap's pixel of that cell to.
        const int px = itemX + c.x - minimap.left, py = itemY + c.y - minimap.top;
        // The view first on the far side of the map from the cell.
        CentreViewOnCellPanel(int16_t(129 - c.x), int16_t(99 - c.y), 0);
        g_originX = g_originY = -1;
        StartActs({Pause(2), ClickAt(px, py), Pause(4), Look(KeepViewOrigin), ClickOn(2, 21)});
        RunPanelUntilSwap(player);
        CentreViewOnCellPanel(c.x, c.y, 0);
        EXPECT_EQ(g_originX, g_ViewState.view.originX);
        EXPECT_EQ(g_originY, g_ViewState.view.originY);
    }
}

// The mission book opened from the panel and closed again gives no order:
// the player's next click on the map is the order it always is (a move to
// an empty cell), not a stand order left behind by the book, and the
// kneeling soldier stays down with his points.
bool g_bookShown = false;
void LookForTheBook() { g_bookShown = g_bookShown || MenuFindMenu(5) != nullptr; }
screentest::Click g_mapClick;
int g_mapClickFrom = -1;   // the pass the click on the map starts at

TEST_F(TacticalHelp, ClosingTheMissionBookGivesNoOrder) {
    MsnChar& c = g_MsnChar[3];
    c.posture = c.restorePosture = kPostureKneeling;
    c.ap = 40;
    GameOptions.toggle3 = 0;   // a click on the map moves at once
    g_bookShown = false;
    InterfaceMenuRefresh(0);
    ASSERT_EQ(g_PanelState, 2);
    ASSERT_TRUE(tacticaltest::CellPoint(49, 40, &g_mapClick.x, &g_mapClick.y));
    StartActs({Pause(2), ClickOn(2, 4), ClickOn(2, 3), Look(LookForTheBook), ClickOn(5, 9), Pause(4)});
    g_mapClickFrom = -1;
    player.passes = 0;
    // The book's clicks, then the pointer onto the cell and a click there.
    player.watch = [](int pass) {
        if (itemplayer::g_next < itemplayer::g_acts.size()) {
            itemplayer::ItemPass(pass);
            return;
        }
        if (g_mapClickFrom < 0) g_mapClickFrom = pass;
        const int k = pass - g_mapClickFrom;
        if (k == 0) plat::InjectMouseMove(g_mapClick.x, g_mapClick.y);
        if (k == 4) plat::InjectMouseButton(1, true, g_mapClick.x, g_mapClick.y, 1);
        if (k == 6) plat::InjectMouseButton(1, false, g_mapClick.x, g_mapClick.y, 1);
        if (k == 600) ADD_FAILURE() << "the frame did not end";
        // The test ends either way: a key makes the frame return.
        if (k >= 600) plat::InjectKey(plat::VK_ESCAPE, 0x01, true);
    };
    g_TeamTable[0].action = 0;
    TacticalInputLoop();
    EXPECT_TRUE(g_bookShown) << "the book did not open on its mission page";
    EXPECT_EQ(g_TeamTable[0].action, ACTION_MOVE);
    EXPECT_EQ(g_TeamTable[0].targetX, 49);
    EXPECT_EQ(g_TeamTable[0].targetY, 40);
    EXPECT_EQ(c.posture, kPostureKneeling);
    EXPECT_EQ(c.ap, 40);
}
