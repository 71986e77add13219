// The tactical screen on the sample map: the control panel slides in at the
// right edge, a right click opens the popup of orders and a click on
// "End turn" gives the order. Under a display server with KEZ_SHOT_DIR set
// the screen is written as PNGs: the panel in, and the popup open over it.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "combat/grenade.h"
#include "core/shell.h"
#include "game/gameflow.h"
#include "game/manflag.h"
#include "map/upward.h"
#include "map/characters.h"
#include "map/renderer.h"
#include "rules/equipment.h"
#include "rules/mesh.h"
#include "item_player.h"
#include "startup/options.h"
#include "tactical_fixture.h"

namespace {

class TacticalScreenShot : public tacticaltest::TacticalScreen {};

TEST_F(TacticalScreenShot, ThePanelSlidesInAndThePopupGivesTheEndOfTheTurn) {
    InterfaceMenuRefresh(1);
    ASSERT_EQ(g_PanelState, 2);
    // The panel's clip rectangle reaches the right edge of the display.
    EXPECT_EQ(g_PanelClipRect.right, 640);
    EXPECT_GT(g_PanelClipRect.left, 400);
    // At rest the panel lies wholly on the screen.
    int16_t x = 0, width = 0;
    MenuGetAttr(2, 0, kMenuAttrX, &x);
    MenuGetAttr(2, 0, kMenuAttrWidth, &width);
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

// On the 640 x 480 screen the menus are laid out for, the panel at rest
// covers the screen's whole height: no row of the map is left showing above
// or below it, at its top and bottom edges as much as in its middle.
TEST_F(TacticalScreenShot, ThePanelCoversTheWholeHeightOfTheScreen) {
    plat::FlushPresent();
    const std::vector<uint8_t> map = plat::PresentedFrame();
    InterfaceMenuRefresh(1);
    ASSERT_EQ(g_PanelState, 2);
    EXPECT_EQ(g_PanelClipRect.top, 0);
    EXPECT_EQ(g_PanelClipRect.bottom, 480);
    plat::FlushPresent();
    const std::vector<uint8_t>& shown = plat::PresentedFrame();
    ASSERT_EQ(shown.size(), size_t(640) * 480);
    ASSERT_EQ(map.size(), shown.size());
    const int16_t left = itemplayer::Attr(2, 0, kMenuAttrX), right = int16_t(left + itemplayer::Attr(2, 0, kMenuAttrWidth));
    for (int y : {0, 1, 2, 3, 240, 476, 477, 478, 479}) {
        SCOPED_TRACE(y);
        int mapLeft = 0;
        for (int x = left; x < right; ++x) mapLeft += shown[size_t(y) * 640 + size_t(x)] == map[size_t(y) * 640 + size_t(x)];
        EXPECT_LT(mapLeft, (right - left) / 10) << "pixels of the map still shown across the panel";
    }
}

TEST_F(TacticalScreenShot, AClickBesideThePopupClosesItWithoutAnOrder) {
    CoreInput.mouseX = 100;
    CoreInput.mouseY = 100;
    player.clicks = {{600, 20}};
    player.passes = 0;
    EXPECT_EQ(PopupMenuRun(), ACTION_EXIT_POPUP);
}

}  // namespace

namespace {

// The popup's entries as the loaded menus show them.
class PopupEntries : public TacticalScreenShot {
protected:
    void SetUp() override {
        TacticalScreenShot::SetUp();
        ASSERT_EQ(MenuLoad("PopMenu.mnu"), 1);
        MenuBuildDrawStack();
        ASSERT_EQ(MenuSetSpriteArea(0, PopMenuSprites()), 1);
        g_MsnChar[3].ap = 40;
        g_MsnChar[3].moveMode = 1;
    }
    static int16_t Choose(int16_t menu, int16_t item) {
        CoreInput.leftReleased = 1;
        return PopupSelectionToAction(0, 0, &menu, &item);
    }
    static int16_t Attr(int16_t menu, int16_t item, int16_t code) {
        int16_t v = -999;
        MenuGetAttr(menu, item, code, &v);
        return v;
    }
};

TEST_F(PopupEntries, TheCurrentStanceGivesNoOrder) {
    PreparePopupMenu();
    EXPECT_EQ(Attr(2, 1, kAttrSprite), 2);   // standing: the stand item shows its current look
    EXPECT_EQ(Choose(2, 1), 0);
    EXPECT_EQ(Choose(2, 2), ACTION_KNEEL);
    EXPECT_EQ(Choose(2, 4), ACTION_PRONE);
    g_MsnChar[3].posture = kPostureProne;
    MenuUnload();
    ASSERT_EQ(MenuLoad("PopMenu.mnu"), 1);
    MenuBuildDrawStack();
    ASSERT_EQ(MenuSetSpriteArea(0, PopMenuSprites()), 1);
    PreparePopupMenu();
    EXPECT_EQ(Attr(2, 4, kAttrSprite), 11);
    EXPECT_EQ(Choose(2, 4), 0);
    EXPECT_EQ(Choose(2, 1), ACTION_STAND);
}

TEST_F(PopupEntries, ASubMenuOpensBesideTheMainMenuAndClosesTheOthers) {
    PreparePopupMenu();
    EXPECT_EQ(Choose(2, 3), 0);
    EXPECT_EQ(Attr(3, 0, kMenuAttrShown), 1);
    EXPECT_EQ(Attr(3, 0, kMenuAttrX), Attr(2, 0, kMenuAttrX) + Attr(2, 0, kMenuAttrWidth));
    EXPECT_EQ(Attr(3, 1, kAttrSprite), Attr(3, 1, kAttrSprite2) + 1);   // walking: the walk item is marked
    EXPECT_EQ(Choose(2, 6), 0);
    EXPECT_EQ(Attr(3, 0, kMenuAttrShown), 0);
    EXPECT_EQ(Attr(4, 0, kMenuAttrShown), 1);
    EXPECT_EQ(Choose(2, 6), 0);
    EXPECT_EQ(Attr(4, 0, kMenuAttrShown), 0);
}

TEST_F(PopupEntries, WithoutActionPointsMostActionsAreHidden) {
    g_MsnChar[3].ap = 0;
    PreparePopupMenu();
    Choose(2, 6);
    for (int16_t item : {1, 5, 6, 7, 8}) EXPECT_EQ(Attr(4, item, kAttrEnabled), 0) << item;
    for (int16_t item : {2, 4}) EXPECT_EQ(Attr(4, item, kAttrEnabled), 1) << item;   // unload and unjam stay
    Choose(2, 9);
    for (int16_t item = 1; item <= 8; ++item) EXPECT_EQ(Attr(5, item, kAttrEnabled), 0) << item;
}

TEST_F(PopupEntries, AReactionTurnHidesNextSoldierAndExplainsEndTurn) {
    g_TeamTable[0].reactionTurn = 1;
    PreparePopupMenu();
    EXPECT_EQ(Attr(2, 15, kAttrEnabled), 0);
    char help[256] = {};
    MenuGetItemHelp(2, 11, help, sizeof help);
    ASSERT_FALSE(GameText(270).empty());
    EXPECT_EQ(std::string(help), GameText(270));
}

TEST_F(PopupEntries, EndMissionIsOfferedOnlyWhenAllowed) {
    PreparePopupMenu();
    EXPECT_EQ(Attr(2, 10, kAttrEnabled), 0);
    // Allowed, and the player still has a soldier on the map who can act.
    g_MsnChar[3].nationBit = NationToBit(GetPlayerNation());
    ASSERT_EQ(PlaceCharacterAtCell(3, 10, 10, 0), 1);
    g_PlayOnAfterVictory = 1;
    PreparePopupMenu();
    EXPECT_EQ(Attr(2, 10, kAttrEnabled), 1);
    g_MsnChar[3].damage = 90;   // nobody left who can act: no ending from here
    PreparePopupMenu();
    EXPECT_EQ(Attr(2, 10, kAttrEnabled), 0);
}

TEST_F(PopupEntries, TheDirectionMenuGivesTurnForAnyItemAndSetsTheFacingFrom1To8) {
    MenuUnload();
    ASSERT_EQ(MenuLoad("DirMenu.mnu"), 1);
    MenuBuildDrawStack();
    ASSERT_EQ(MenuSetSpriteArea(0, PopMenuSprites()), 1);
    g_MsnChar[3].facing = 2;
    MarkCurrentFacing();
    EXPECT_EQ(Attr(2, 3, kAttrSprite), Attr(2, 3, kAttrSprite2) + 1);   // facing 2 marks item 3
    g_TeamTable[0].direction = 6;
    for (auto [item, direction] : {std::pair<int16_t, int16_t>{1, 0}, {5, 4}, {8, 7}, {9, 7}}) {
        CoreInput.leftReleased = 1;
        int16_t m = 2, i = item;
        EXPECT_EQ(DirectionMenuClick(0, 0, &m, &i), ACTION_TURN) << item;
        EXPECT_EQ(g_TeamTable[0].direction, direction) << item;
    }
    CoreInput.leftReleased = 1;
    int16_t m = 0, i = 0;
    EXPECT_EQ(DirectionMenuClick(0, 0, &m, &i), ACTION_EXIT_POPUP);
}

}  // namespace

namespace {

// A path asked for with the points to walk it: the cells he reaches are
// marked on the map, drawn beside the slid-in panel.
TEST_F(TacticalScreenShot, ThePathShownMarksTheCellsOnTheScreen) {
    InterfaceMenuRefresh(1);
    ASSERT_EQ(g_PanelState, 2);
    g_MsnChar[3].ap = 40;
    // The searches read the blocking grid the mission start builds.
    SB_RebuildGrid();
    VisRebuildGrid();
    g_MsnChar[3].moveMode = 1;
    g_MsnChar[3].cell[0] = 52;   // where the fixture placed him
    g_MsnChar[3].cell[1] = 43;
    g_MsnChar[3].cell[2] = 0;
    // The screen as it is drawn again below, before any path (the panel
    // shows his points, whoever ran before).
    SetDirtyRect(0, 0, 640, 480);
    RedrawView();
    InterfaceMenuRefresh(0);
    PortCopyRect(&ScreenPort, &DisplayPort, &ScreenRect, &ScreenRect);
    PresentFrame();
    const std::vector<uint8_t> before = plat::PresentedFrame();
    ASSERT_EQ(tacticaltest::ShowAPathNearby(), 1);
    EXPECT_GT(PathMarkCount(), 2);
    EXPECT_EQ(g_PathShown, 1);
    SetDirtyRect(0, 0, 640, 480);
    RedrawView();
    InterfaceMenuRefresh(0);
    PortCopyRect(&ScreenPort, &DisplayPort, &ScreenRect, &ScreenRect);
    PresentFrame();
    EXPECT_NE(plat::PresentedFrame(), before);
    Shoot("tactical_path.png");

    // Cleared, the marks leave the screen as it was.
    ClearPathMarks();
    EXPECT_EQ(PathMarkCount(), 0);
    SetDirtyRect(0, 0, 640, 480);
    RedrawView();
    InterfaceMenuRefresh(0);
    PortCopyRect(&ScreenPort, &DisplayPort, &ScreenRect, &ScreenRect);
    PresentFrame();
    EXPECT_EQ(plat::PresentedFrame(), before);
}

}  // namespace

namespace {

// The fire-mode cursor over the sample map: the target piece and the
// selected soldier's hit estimate written beside it. Soldier 3 (American)
// aims; an enemy stands next to him at (53, 43) and a comrade at (52, 44).
class CursorHitChance : public TacticalScreenShot {
protected:
    static constexpr int16_t kEnemy = 5, kFriend = 6;
    static constexpr int16_t kEnemyX = 53, kEnemyY = 43;
    void SetUp() override {
        TacticalScreenShot::SetUp();
        GameOptions = GameOptionsBlock{};
        ASSERT_EQ(ManFlag_Create("ManFlag.obj", "fn11numb", &ScreenPort, nullptr, 0, 0, 1), 1);
        MsnChar& shooter = g_MsnChar[3];
        shooter.nationBit = 1;
        shooter.alliedMask = 13;
        shooter.heldItem = -1;   // bare hands: 99 next door, nothing further
        shooter.cell[0] = 52, shooter.cell[1] = 43, shooter.cell[2] = 0;
        Stand(kEnemy, 1, kEnemyX, kEnemyY);
        g_MsnChar[kEnemy].nationBit = 2;
        g_MsnChar[kEnemy].alliedMask = 22;
        g_MsnChar[kEnemy].spriteType = 8;   // a German uniform
        Stand(kFriend, 0, 52, 44);
        g_MsnChar[kFriend].nationBit = 1;
        g_MsnChar[kFriend].alliedMask = 13;
        FlipView();
        SetDirtyRect(0, 0, 640, 480);
        RedrawView();
    }
    void TearDown() override {
        ManFlag_Free(-1);
        GameOptions = GameOptionsBlock{};
        SetCursorShape(0);
        TacticalScreenShot::TearDown();
    }
    static void Stand(int16_t n, int16_t side, int16_t x, int16_t y) {
        PlaceCharacterAtCell(n, x, y, 0);
        SetCellOccupied(x, y, 0, 1);
        MsnChar& c = g_MsnChar[n];
        c.team = side;
        c.posture = kPostureStanding;
        c.cell[0] = x, c.cell[1] = y, c.cell[2] = 0;
    }
    // The cursor on one cell with the shape, drawn into the map port.
    static void DrawCursorAt(int16_t shape, int16_t x, int16_t y) {
        SetCursorShape(shape);
        CursorBlock& c = g_ViewState.cursor;
        c.x = x, c.y = y, c.level = 0;
        c.extentX = c.extentY = c.extentLevel = 0;
        RedrawCursor(0);
    }
    static std::vector<uint8_t> MapPixels() {
        const Port* p = MapPort();
        return std::vector<uint8_t>(p->pixels, p->pixels + size_t(p->pitch) * size_t(p->rows));
    }
};

TEST_F(CursorHitChance, TheTargetPieceAndTheEstimateByCell) {
    const struct {
        const char* name;
        int16_t shape, x, y, option, selected;
        int16_t piece, chance, colour, box;
    } cases[] = {
        {"aim at a visible enemy next door", 5, kEnemyX, kEnemyY, 1, 3, 42, 99, 249, 41},
        {"the option off: no estimate", 5, kEnemyX, kEnemyY, 0, 3, 42, -1, 0, 41},
        {"an empty cell: the plain target", 5, 55, 43, 1, 3, 41, -1, 0, 41},
        {"a comrade is no visible enemy, the estimate still shows", 5, 52, 44, 1, 3, 41, 99, 249, 41},
        {"nobody selected: the piece without an estimate", 5, kEnemyX, kEnemyY, 1, -1, 41, -1, 0, 41},
        {"the fire cursor on the enemy", 7, kEnemyX, kEnemyY, 1, 3, 42, 99, 246, 42},
        {"the fire cursor on an empty cell draws nothing", 7, 55, 43, 1, 3, -1, -1, 0, 41},
        {"the fire cursor on a comrade draws nothing", 7, 52, 44, 1, 3, -1, -1, 0, 41},
        {"the fire cursor without a selected soldier", 7, kEnemyX, kEnemyY, 1, -1, -1, -1, 0, 41},
    };
    for (const auto& k : cases) {
        GameOptions.toggle5 = k.option;
        g_TeamTable[0].soldier = k.selected;
        const CursorTarget r = CursorTargetAt(k.shape, k.x, k.y, 0);
        EXPECT_EQ(r.piece, k.piece) << k.name;
        EXPECT_EQ(r.chance, k.chance) << k.name;
        EXPECT_EQ(r.colour, k.colour) << k.name;
        EXPECT_EQ(r.box, k.box) << k.name;
    }
    // Two cells off, bare hands cannot reach: the marker without a number.
    g_TeamTable[0].soldier = 3;
    GameOptions.toggle5 = 1;
    Stand(kEnemy, 1, 54, 43);
    EXPECT_EQ(CursorTargetAt(5, 54, 43, 0).piece, 42);
    EXPECT_EQ(CursorTargetAt(5, 54, 43, 0).chance, -1);
}

TEST_F(CursorHitChance, TheCaptionIsDrawnOverTheEnemyAndTakenOffWithTheCursor) {
    const std::vector<uint8_t> clean = MapPixels();
    const auto changed = [&] {
        const std::vector<uint8_t> now = MapPixels();
        size_t n = 0;
        for (size_t i = 0; i < now.size(); ++i) n += now[i] != clean[i];
        return n;
    };
    GameOptions.toggle5 = 0;
    DrawCursorAt(5, kEnemyX, kEnemyY);
    const size_t withoutCaption = changed();
    EXPECT_GT(withoutCaption, 0u);
    PresentFrame();
    FlipView();
    EXPECT_EQ(changed(), 0u) << "the cursor came off";

    GameOptions.toggle5 = 1;
    DrawCursorAt(5, kEnemyX, kEnemyY);
    EXPECT_GT(changed(), withoutCaption + 20) << "the caption box and its number";
    PortCopyRect(&ScreenPort, &DisplayPort, &ScreenRect, &ScreenRect);
    Shoot("tactical_hit_chance.png");
    PresentFrame();
    FlipView();
    EXPECT_EQ(changed(), 0u) << "the caption came off with the cursor";

    // Zoomed out the estimate is not written.
    SetZoomScale(2);
    CentreViewOnCell(52, 43, 0);
    FlipView();
    SetDirtyRect(0, 0, 640, 480);
    RedrawView();
    const std::vector<uint8_t> zoomed = MapPixels();
    GameOptions.toggle5 = 0;
    DrawCursorAt(5, kEnemyX, kEnemyY);
    std::vector<uint8_t> off = MapPixels();
    PresentFrame();
    FlipView();
    GameOptions.toggle5 = 1;
    DrawCursorAt(5, kEnemyX, kEnemyY);
    EXPECT_EQ(MapPixels(), off);
    PresentFrame();
    FlipView();
    EXPECT_EQ(MapPixels(), zoomed);
}

}  // namespace

namespace {

// The Facing menu opened from the panel stands at the middle of the screen
// at every resolution, and a click on the item right of its middle turns
// the soldier to facing 2.
class FacingMenu : public TacticalScreenShot, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    FacingMenu() {
        displayWidth_ = GetParam().first;
        displayHeight_ = GetParam().second;
    }
};

TEST_P(FacingMenu, StandsAtTheMiddleOfTheScreenAndItsItemsTurn) {
    const int w = displayWidth_, h = displayHeight_;
    InterfaceMenuRefresh(0);
    ASSERT_EQ(g_PanelState, 2);
    static int16_t mx, my, mw, mh;
    static int shots;
    static std::string shotName;
    mx = my = mw = mh = -1;
    shots = 0;
    shotName = "facing_menu_" + std::to_string(w) + "x" + std::to_string(h) + ".png";
    player.watch = [](int pass) {
        if (pass != 1) return;
        MenuGetAttr(2, 0, kMenuAttrX, &mx);
        MenuGetAttr(2, 0, kMenuAttrY, &my);
        MenuGetAttr(2, 0, kMenuAttrWidth, &mw);
        MenuGetAttr(2, 0, kMenuAttrHeight, &mh);
        ++shots;
        Shoot(shotName.c_str());
    };
    // The item right of the middle (the present facing's item is hidden).
    player.clicks = {{w / 2 + 44, h / 2}};
    player.passes = 0;
    g_TeamTable[0].direction = 5;
    g_TeamTable[0].action = 0;
    OpenDirectionMenu();
    ASSERT_EQ(shots, 1);
    EXPECT_EQ(mx, (w - mw) / 2);
    EXPECT_EQ(my, (h - mh) / 2);
    EXPECT_EQ(g_TeamTable[0].action, ACTION_TURN);
    EXPECT_EQ(g_TeamTable[0].direction, 2);
    EXPECT_EQ(g_PanelState, 2);   // the panel came back
}

INSTANTIATE_TEST_SUITE_P(Sizes, FacingMenu,
                         ::testing::Values(std::pair<int, int>{640, 480}, std::pair<int, int>{800, 600}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace

namespace {

// The map cursor as the player sees it: the pointer moved over the map in
// the tactical input loop (mouse messages through the event queue), the
// display looked at between passes. The cursor's frame stands at the cell
// under the pointer and leaves nothing behind when the pointer moves on;
// with a grenade to throw it takes the throw marker over a cell in range.
// The grenade is chosen as a player chooses it: a right click on the map
// opens the popup of orders, "Actions >" its sub-menu, "Grenade" the list
// of his grenades, where the first row and "Throw" are clicked.
struct CursorSeen {
    std::vector<uint8_t> before;   // the display without a cursor
    int around[2] = {-1, -1};      // pixels changed around cell A, then cell B
    int leftAtA = -1;              // pixels still changed around A once the pointer is at B
    int16_t shape = -1;
};
CursorSeen g_cursor;
int g_ax = 0, g_ay = 0, g_bx = 0, g_by = 0;
int g_pass = 0;
int g_overMapFrom = -1;   // the pass from which the pointer goes over the map: the order chosen

// Pixels of the presented picture that differ from the one without a
// cursor, in the box a cursor at the point covers.
int ChangedAround(int px, int py) {
    plat::FlushPresent();
    const std::vector<uint8_t>& now = plat::PresentedFrame();
    if (now.size() != g_cursor.before.size()) return -1;
    int n = 0;
    for (int y = std::max(0, py - 80); y < std::min(480, py + 40); ++y)
        for (int x = std::max(0, px - 70); x < std::min(640, px + 70); ++x)
            n += now[size_t(y) * 640 + size_t(x)] != g_cursor.before[size_t(y) * 640 + size_t(x)];
    return n;
}

// The right click that opens the popup, far from cells A and B.
void RightClickOnTheMap() {
    plat::InjectMouseMove(90, 420);
    plat::InjectMouseButton(3, true, 90, 420, 1);
    plat::InjectMouseButton(3, false, 90, 420, 1);
}
void PointerGoesOverTheMap() { g_overMapFrom = g_pass; }

void WatchCursor(int pass) {
    g_pass = pass;
    if (g_overMapFrom < 0) {
        itemplayer::ItemPass(pass);
        return;
    }
    switch (pass - g_overMapFrom) {
        case 2:
            plat::InjectMouseMove(g_ax, g_ay);
            break;
        case 12:
            g_cursor.around[0] = ChangedAround(g_ax, g_ay);
            g_cursor.shape = GetCursorShape();
            plat::InjectMouseMove(g_bx, g_by);
            break;
        case 22:
            g_cursor.around[1] = ChangedAround(g_bx, g_by);
            g_cursor.leftAtA = ChangedAround(g_ax, g_ay);
            plat::InjectText("q");
            break;
        default: break;
    }
}

class MapCursor : public TacticalScreenShot {
protected:
    void SetUp() override {
        TacticalScreenShot::SetUp();
        g_cursor = CursorSeen{};
        g_overMapFrom = -1;
        itemplayer::StartActs({});
        ASSERT_TRUE(tacticaltest::CellPoint(51, 44, &g_ax, &g_ay));
        ASSERT_TRUE(tacticaltest::CellPoint(53, 41, &g_bx, &g_by));
        DisableEdgeScroll();
        g_CursorFollowMode = 0;
        MsnChar& thrower = g_MsnChar[3];
        thrower.cell[0] = 52, thrower.cell[1] = 43, thrower.cell[2] = 0;
        player.fallbackAfter = 1 << 30;
        player.passes = 0;
        player.watch = WatchCursor;
    }
};

TEST_F(MapCursor, TheCursorShowsUnderThePointerAndMovesWithIt) {
    using namespace itemplayer;
    ASSERT_EQ(ReadInEquipDefs((testsupport::SampleRoot() + "/Data/equip.def").c_str()), 1);
    constexpr int16_t kHandGrenade = 0;
    MsnChar& thrower = g_MsnChar[3];
    thrower.ap = 63;
    thrower.damage = 0;
    // An empty pack with one hand grenade in it.
    for (auto& location : thrower.mesh)
        for (auto& column : location)
            for (int16_t& cell : column) cell = -1;
    ASSERT_EQ(GiveItemToChar(3, kCatExplosives, kHandGrenade, 0), 1);
    ASSERT_GT(Target_GetThrowRange(3, GetItemArea(kCatExplosives, kHandGrenade)), 3) << "cells A and B lie within his throw";
    const struct {
        const char* name;
        std::vector<Act> choice;   // what the player clicks before the pointer goes over the map
        int16_t pending;
        int16_t shape;   // over cell A
    } cases[] = {
        {"no order chosen", {Look(PointerGoesOverTheMap)}, 0, 7},
        {"a grenade to throw",
         {Look(RightClickOnTheMap), ClickOn(2, 6), ClickOn(4, 1), ClickOn(2, 1), ClickOn(2, 6), Look(PointerGoesOverTheMap)},
         ACTION_GRENADE,
         6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_cursor = CursorSeen{};
        g_overMapFrom = -1;
        player.passes = 0;
        g_TeamTable[0].action = 0;
        g_TeamTable[0].explosive = -1;
        // The display without a cursor, before the pointer comes.
        PresentFrame();
        FlipView();
        BlitView();
        plat::FlushPresent();
        g_cursor.before = plat::PresentedFrame();
        StartActs(c.choice);
        while (g_cursor.leftAtA < 0 && player.passes < 400) TacticalFrame();
        EXPECT_EQ(g_TeamTable[0].action, c.pending);
        if (c.pending == ACTION_GRENADE) {
            EXPECT_EQ(g_TeamTable[0].explosive, kHandGrenade);
        }
        EXPECT_EQ(g_cursor.shape, c.shape);
        EXPECT_GT(g_cursor.around[0], 100) << "the cursor at the first cell";
        EXPECT_GT(g_cursor.around[1], 100) << "the cursor at the second cell";
        EXPECT_EQ(g_cursor.leftAtA, 0) << "nothing left at the first cell";
        g_TacticalInput.typed = 0;
    }
    g_TeamTable[0].action = 0;
}


// The marker flag over the selected soldier: a view redrawn under it (the
// popup's close redraws the map) takes it off; the next move of the cursor
// puts it back, and the display shows it whole.
int g_flagShown = -1;
std::vector<uint8_t> g_withoutFlag;
int g_fx[2] = {}, g_fy[2] = {};   // two cells whose cursor boxes stay clear of the flag
void WatchFlag(int pass) {
    if (pass == 2) plat::InjectMouseMove(g_fx[0], g_fy[0]);
    if (pass == 12) plat::InjectMouseMove(g_fx[1], g_fy[1]);
    if (pass != 22) return;
    // The flag stands above the soldier in the view's middle.
    int sx = 0, sy = 0;
    tacticaltest::CellPoint(52, 43, &sx, &sy);
    plat::FlushPresent();
    const std::vector<uint8_t>& now = plat::PresentedFrame();
    g_flagShown = 0;
    for (int y = std::max(0, sy - 130); y < sy - 20; ++y)
        for (int x = std::max(0, sx - 40); x < std::min(640, sx + 40); ++x)
            g_flagShown += now[size_t(y) * 640 + size_t(x)] != g_withoutFlag[size_t(y) * 640 + size_t(x)];
    plat::InjectText("q");
}

TEST_F(MapCursor, TheMarkerFlagComesBackWholeWithTheCursor) {
    InstallGameInterfaces();   // the game's own wiring draws the flag with the cursor
    ASSERT_EQ(ManFlag_Set(0, kFlagNoSave, 0, 1), 1);
    ASSERT_EQ(ManFlag_Create("ManFlag.obj", "fn11numb", &ScreenPort, nullptr, 0, 0, 1), 1);
    g_MsnChar[3].ap = 63;
    // The view redrawn without the flag, as the popup leaves it.
    SetRedrawSpriteFlag(0);
    FlipView();
    SetDirtyRect(0, 0, 640, 480);
    RedrawView();
    BlitView();
    plat::FlushPresent();
    g_withoutFlag = plat::PresentedFrame();
    SetRedrawSprite(3);
    ASSERT_TRUE(tacticaltest::CellPoint(50, 45, &g_fx[0], &g_fy[0]));
    ASSERT_TRUE(tacticaltest::CellPoint(54, 45, &g_fx[1], &g_fy[1]));
    player.watch = WatchFlag;
    g_flagShown = -1;
    while (g_flagShown < 0 && player.passes < 200) TacticalFrame();
    g_TacticalInput.typed = 0;
    SetRedrawSpriteFlag(0);
    ManFlag_Free(-1);
    EXPECT_GT(g_flagShown, 150) << "the flag with its number over the soldier";
}

}  // namespace
