// The control panel on the sample map with a selected soldier, the marker
// flag over him, and the message list: the fields show his values, the
// flag keeps and restores what it covers; screens opened over the view
// give the view and the panel back. Under a display server with
// KEZ_SHOT_DIR set the screen is written as a PNG.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/shell.h"
#include "display/ports.h"
#include "combat/item_exchange.h"
#include "game/control_panel.h"
#include "game/gameflow.h"
#include "game/man2man.h"
#include "game/manflag.h"
#include "game/mission.h"
#include "game/tactical_redraw.h"
#include "map/block_index.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/map.h"
#include "map/upward.h"
#include "map/object_sets.h"
#include "map/occlusion.h"
#include "map/tokens.h"
#include "map/renderer.h"
#include "map/view.h"
#include "menu/game_dialog.h"
#include "menu/menu.h"
#include "mkdata/mkdata.h"
#include "mkdata/sample_map.h"
#include "records/packed_cell.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/mapfiles.h"
#include "rules/mission.h"
#include "rules/predicates.h"
#include "rules/rules.h"
#include "rules/upward.h"
#include "rules/stats.h"
#include "screens_fixture.h"
#include "support/menu_click.h"

namespace {

using screentest::ScreenTest;

class PanelScreen : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ManFlag_Free(-1);
        ManFlag_InitAll();
        // The game's own wiring (the marker flag over the selected soldier
        // among it).
        InstallGameInterfaces();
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
        g_TeamTable[0].control = kControlHuman;
        g_TeamTable[1].inPlay = 1;
        PlaceCharacterAtCell(3, 52, 43, 0);
        MsnChar& c = g_MsnChar[3];
        std::strcpy(c.name, "Sgt. Miller");
        c.team = 0;
        c.posture = kPostureStanding;
        c.ap = 27;
        c.damage = 30;
        c.penalty = 3;
        c.portrait = 4;
        c.heldItem = -1;
        c.cell[0] = 52;
        c.cell[1] = 43;
        c.cell[2] = 0;
        g_TeamTable[0].soldier = 3;
        // Two enemies he sees, seen in the order 2 then 1.
        for (int16_t e : {int16_t(7), int16_t(9)}) {
            g_MsnChar[e].team = 1;
            g_MsnChar[e].nationBit = 8;
            c.seenMask |= uint64_t(1) << e;
        }
        for (int16_t& o : g_TeamTable[0].sightingOrder) o = -1;
        g_TeamTable[0].sightingOrder[7] = 2;
        g_TeamTable[0].sightingOrder[9] = 1;
        SetTurnLimit(20);
        g_GameTurnCounter = 3;
        CurrentSide = ViewingSide = 0;
        SetZoomScale(1);
        CentreViewOnCell(52, 43, 0);
        FlipView();
        SetDirtyRect(0, 0, 640, 480);
        RedrawView();
        PortCopyRect(&ScreenPort, &DisplayPort, &ScreenRect, &ScreenRect);
    }
    void TearDown() override {
        SetRedrawSpriteFlag(0);
        ManFlag_Free(-1);
        MenuUnload();
        FreeGlobalSprites();
        ScreenTest::TearDown();
    }
    static int16_t Sprite(int16_t item) {
        int16_t v = 0;
        MenuGetAttr(2, item, kAttrSprite, &v);
        return v;
    }
};

TEST_F(PanelScreen, TheSelectedSoldiersFieldsAndTheFlagOverHimScreenShot) {
    ASSERT_EQ(ManFlag_Set(0, kFlagNoSave, 0, 1), 1);
    ASSERT_EQ(ManFlag_Create("ManFlag.obj", "fn11numb", &ScreenPort, nullptr, 0, 0, 1), 1);
    SetRedrawSprite(3);
    InterfaceMenuRefresh(1);
    ASSERT_EQ(g_PanelState, 2);
    FillSpottedEnemyList();
    HandleChatMacro(600, 5, "Turn 3: your move", -1, 0);
    TacticalRefreshView(1);

    EXPECT_EQ(Sprite(28), 69);   // 27 AP: units 7, tens 2
    EXPECT_EQ(Sprite(29), 64);
    EXPECT_EQ(Sprite(27), 139 - 4);
    EXPECT_EQ(Sprite(26), 12);   // portrait 4, first look
    EXPECT_EQ(std::vector<int16_t>({Sprite(30), Sprite(31), Sprite(32)}), (std::vector<int16_t>{98, 100, 98}));
    EXPECT_EQ(std::vector<int16_t>({Sprite(33), Sprite(34), Sprite(35)}), (std::vector<int16_t>{112, 112, 115}));
    EXPECT_EQ(Sprite(22), 188);  // nothing in hand
    char name[64] = {};
    MenuGetItemText(2, 51, name, sizeof name);
    EXPECT_STREQ(name, "Sgt. Miller");
    // The enemies by sighting number: 9 (first seen) before 7.
    int16_t first = -1, second = -1;
    ASSERT_EQ(MenuListGetAttr(3, 1, kListAttrData, &first), 1);
    ASSERT_EQ(MenuListGetAttr(3, 2, kListAttrData, &second), 1);
    EXPECT_EQ(first, 9);
    EXPECT_EQ(second, 7);
    char text[32] = {};
    MenuListGetText(3, 1, text, sizeof text);
    EXPECT_STREQ(text, "1");
    // The flag is drawn over him with his points, outside the panel.
    const ManFlagSlot* flag = ManFlag_Slot(0);
    ASSERT_NE(flag, nullptr);
    EXPECT_GE(flag->lastX, 0);
    EXPECT_LT(flag->lastX, g_PanelClipRect.left);
    EXPECT_EQ(flag->labelColour, 246);
    PortCopyRect(&ScreenPort, &DisplayPort, &ScreenRect, &ScreenRect);
    Shoot("panel_selected_soldier.png");
}

// A soldier the map places goes by his nation's rank title from the sample
// "Stats.txt", and the panel shows it as his name: every title of every
// nation is words a player reads, and fits the name field whole.
TEST_F(PanelScreen, EveryRankTitleIsShownWholeAsTheSoldiersName) {
    ASSERT_EQ(ReadInStats((testsupport::SampleRoot() + "/Data/Stats.txt").c_str()), 1);
    InterfaceMenuRefresh(1);
    ASSERT_EQ(g_PanelState, 2);
    int16_t font = 0, width = 0;
    ASSERT_EQ(MenuGetAttr(2, 51, kAttrFont, &font), 1);
    ASSERT_EQ(MenuGetAttr(2, 51, kAttrWidth, &width), 1);
    int titles = 0;
    for (int16_t nation = 0; nation < kStatNations; ++nation)
        for (int16_t rank = 0; rank < kStatRows; ++rank) {
            const char* title = StatRecordFor(nation, rank).title;
            if (!title[0]) continue;
            ++titles;
            SCOPED_TRACE(std::to_string(nation) + "/" + std::to_string(rank) + " " + title);
            std::snprintf(g_MsnChar[3].name, sizeof g_MsnChar[3].name, "%s", title);
            RefreshInterfacePanel();
            char shown[64] = {};
            MenuGetItemText(2, 51, shown, sizeof shown);
            EXPECT_STREQ(shown, title);
            EXPECT_EQ(std::strchr(shown, '_'), nullptr);
            EXPECT_LE(MenuTextWidth(font, shown), width);
        }
    EXPECT_GT(titles, 20);
}

// Where the text's ink lies when it is written from (0, 0) in the face
// the sample panel's labels use.
std::vector<std::pair<int, int>> LabelInk(const std::string& text) {
    static mkdata::GlyphSet face;
    static const bool ok = mkdata::RenderGlyphs("DejaVuSans-Bold.ttf", 11, &face);
    std::vector<std::pair<int, int>> ink;
    if (!ok) return ink;
    int x = 0;
    for (unsigned char ch : text) {
        const mkdata::Glyph& g = face.glyphs[ch];
        if (!g.present) continue;
        for (int yy = 0; yy < face.cellHeight; ++yy)
            for (int xx = 0; xx < g.width; ++xx)
                if (g.mask[size_t(yy) * size_t(g.width) + size_t(xx)]) ink.push_back({x + xx, yy});
        x += g.advance;
    }
    return ink;
}

// Whether the text is written in one colour, with its box starting inside
// the rectangle of the screen port.
bool ShowsLabel(const Rect16& r, const std::string& text) {
    const std::vector<std::pair<int, int>> ink = LabelInk(text);
    if (ink.empty()) return false;
    // The box the text takes and the pixels in it that are not ink: the
    // text's colour is on every ink pixel and on none of those.
    int boxW = 0, boxH = 0;
    for (const auto& [dx, dy] : ink) boxW = std::max(boxW, dx + 1), boxH = std::max(boxH, dy + 1);
    std::vector<uint8_t> isInk(size_t(boxW) * size_t(boxH), 0);
    for (const auto& [dx, dy] : ink) isInk[size_t(dy) * size_t(boxW) + size_t(dx)] = 1;
    const uint8_t* px = PortLock(&ScreenPort);
    if (!px) return false;
    const int pitch = ScreenPort.pitch;
    bool found = false;
    for (int y = std::max<int>(r.top, 0); y < r.bottom && !found; ++y)
        for (int x = std::max<int>(r.left, 0); x < r.right && !found; ++x) {
            if (y + boxH > 480 || x + boxW > 640) continue;
            const int c = px[size_t(y + ink[0].second) * pitch + size_t(x + ink[0].first)];
            bool match = true;
            for (int dy = 0; dy < boxH && match; ++dy)
                for (int dx = 0; dx < boxW && match; ++dx)
                    match = (px[size_t(y + dy) * pitch + size_t(x + dx)] == c) == (isInk[size_t(dy) * size_t(boxW) + size_t(dx)] != 0);
            found = match;
        }
    PortUnlock(&ScreenPort);
    return found;
}

// The spotted-enemy list shows each enemy's nation by its icon: one enemy
// of each nationality bit, each row read back from the screen.
TEST_F(PanelScreen, SpottedEnemiesShowTheirNations) {
    struct Nation {
        int16_t soldier, bit;
        const char* label;
    } nations[] = {{20, 1, "US"}, {21, 2, "DE"}, {22, 4, "NEU"}, {23, 8, "FR"}, {24, 16, "IT"}};
    MsnChar& me = g_MsnChar[3];
    me.seenMask = 0;
    for (int16_t& o : g_TeamTable[0].sightingOrder) o = -1;
    int16_t order = 1;
    for (const Nation& n : nations) {
        g_MsnChar[n.soldier].team = 1;
        g_MsnChar[n.soldier].nationBit = n.bit;
        me.seenMask |= uint64_t(1) << n.soldier;
        g_TeamTable[0].sightingOrder[n.soldier] = order++;
    }
    InterfaceMenuRefresh(1);
    ASSERT_EQ(g_PanelState, 2);
    TacticalRefreshView(1);
    for (size_t k = 0; k < std::size(nations); ++k) {
        SCOPED_TRACE(nations[k].label);
        int16_t x = 0, y = 0, w = 0, h = 0;
        const int16_t row = int16_t(k + 1);
        ASSERT_TRUE(MenuGetAttr(3, row, kAttrX, &x) && MenuGetAttr(3, row, kAttrY, &y) && MenuGetAttr(3, row, kAttrWidth, &w) &&
                    MenuGetAttr(3, row, kAttrHeight, &h));
        // Where the label's box may start: the icon stands a little above
        // its row's top.
        const Rect16 r{x, int16_t(y - 4), int16_t(x + w), int16_t(y + 3)};

        EXPECT_TRUE(ShowsLabel(r, nations[k].label));
        // Nor any other nation's name in that row.
        for (const Nation& other : nations) {
            if (std::string(other.label) == nations[k].label) continue;
            EXPECT_FALSE(ShowsLabel(r, other.label)) << other.label;
        }
    }
}

// The chat window lies over the panel's level, zoom and turn rows. When
// another player's order refreshes the fields (first aid) this machine does
// not redraw the panel: the next menu pass draws only what changed, and
// nothing under the window may be among it.
TEST_F(PanelScreen, AFieldRefreshLeavesTheOpenChatWindowWhole) {
    InterfaceMenuRefresh(0);
    ASSERT_EQ(g_PanelState, 2);
    SetPanelInputEnabled(1);   // as every side's turn starts
    HandleChatMacro(600, 5, "Turn 3: Sgt. Miller", 249, 0);
    TacticalRefreshView(1);
    int16_t x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(MenuGetAttr(600, 0, kMenuAttrX, &x) && MenuGetAttr(600, 0, kMenuAttrY, &y) &&
                MenuGetAttr(600, 0, kMenuAttrWidth, &w) && MenuGetAttr(600, 0, kMenuAttrHeight, &h));
    ASSERT_GT(w, 0);
    auto window = [&] {
        std::vector<uint8_t> out;
        const uint8_t* px = PortLock(&ScreenPort);
        if (!px) return out;
        for (int16_t r = y; r < y + h; ++r)
            for (int16_t c = x; c < x + w; ++c) out.push_back(px[size_t(r) * size_t(ScreenPort.pitch) + size_t(c)]);
        PortUnlock(&ScreenPort);
        return out;
    };
    const std::vector<uint8_t> before = window();
    for (int16_t level : {int16_t(6), int16_t(0)}) {
        SCOPED_TRACE(level);
        g_ViewState.view.topLevel = level;
        TacticalRefreshView(1);
        const std::vector<uint8_t> shown = window();
        RefreshInterfacePanel();
        int16_t menu = 0, item = 0;
        MenuUpdate(&ScreenPort, &DisplayPort, &PristinePort, &PicPort, &menu, &item);
        const std::vector<uint8_t> after = window();
        ASSERT_EQ(after.size(), before.size());
        size_t differing = 0, fromFirst = 0;
        for (size_t k = 0; k < after.size(); ++k) differing += after[k] != shown[k], fromFirst += after[k] != before[k];
        EXPECT_EQ(differing, 0u);
        // The level buttons under it changed, the window did not.
        EXPECT_EQ(fromFirst, 0u);
    }
}

// The next-soldier command shows the soldier it chose: the view goes to his
// level and the panel's fields become his, as a click on him does.
TEST_F(PanelScreen, TheNextSoldierShownTakesOverThePanelsFields) {
    PlaceCharacterAtCell(5, 56, 40, 1);
    MsnChar& b = g_MsnChar[5];
    std::strcpy(b.name, "Pvt. Baker");
    b.team = 0;
    b.posture = kPostureStanding;
    b.ap = 14;
    b.damage = 0;
    b.portrait = 2;
    b.heldItem = -1;
    b.cell[0] = 56;
    b.cell[1] = 40;
    b.cell[2] = 1;
    InterfaceMenuRefresh(1);
    ASSERT_EQ(g_PanelState, 2);
    ASSERT_EQ(Sprite(28), 69);   // Sgt. Miller's 27 AP
    g_TeamTable[0].soldier = 5;
    ShowSelectedSoldier(5);
    int16_t units = 0, tens = 0;
    PanelApSprites(14, &units, &tens);
    EXPECT_EQ(Sprite(28), units);
    EXPECT_EQ(Sprite(29), tens);
    EXPECT_EQ(Sprite(26), 6);   // portrait 2, first look
    char name[64] = {};
    MenuGetItemText(2, 51, name, sizeof name);
    EXPECT_STREQ(name, "Pvt. Baker");
    EXPECT_EQ(g_ViewState.view.topLevel, 1);
}

TEST_F(PanelScreen, TheNinetyFifthLineDropsTheOldestEntries) {
    InterfaceMenuRefresh(0);
    ASSERT_EQ(g_PanelState, 2);
    for (int k = 0; k < 95; ++k) HandleChatMacro(600, 5, ("line " + std::to_string(k)).c_str(), -1, 0);
    EXPECT_EQ(ChatLineCount(), 95);
    HandleChatMacro(600, 5, "the next", -1, 0);
    EXPECT_EQ(ChatLineCount(), 95 - 15 + 1);
    char text[kMenuTextSize] = {};
    ASSERT_EQ(MenuListGetText(600, 1, text, sizeof text), 1);
    EXPECT_STREQ(text, "line 15");
    // A peer's line longer than any typed one is cut before it is wrapped.
    const std::string huge(4000, 'x');
    const int16_t before = ChatLineCount();
    HandleChatMacro(600, 5, huge.c_str(), -1, 0);
    EXPECT_GT(ChatLineCount(), before);
    EXPECT_LE(ChatLineCount() - before, int16_t(kChatLineMax));
}

TEST_F(PanelScreen, PanelButtonsGiveTheirOrdersOnlyOnTheOwnTurn) {
    InterfaceMenuRefresh(0);
    struct Row {
        int16_t item, code;
    };
    const Row rows[] = {{2, ACTION_SAVEGAME}, {5, ACTION_GAMEMENU}, {21, ACTION_CHANGE_WEAPON}, {47, ACTION_TOGGLE_TOF}};
    for (const Row& r : rows) {
        g_TeamTable[0].action = 0;
        int16_t menu = 2, item = r.item;
        CoreInput.leftReleased = 1;
        EXPECT_EQ(InterfacePanelCommand(0, 0, &menu, &item), 1);
        EXPECT_EQ(g_TeamTable[0].action, r.code) << r.item;
        EXPECT_EQ(menu, 0);
        EXPECT_EQ(item, 0);
        EXPECT_EQ(CoreInput.leftReleased, 0);
    }
    // No release pending: nothing.
    int16_t menu = 2, item = 2;
    g_TeamTable[0].action = 0;
    EXPECT_EQ(InterfacePanelCommand(0, 0, &menu, &item), 0);
    EXPECT_EQ(g_TeamTable[0].action, 0);
}

// The panel on its own: slid in and out again when a frame passes without a
// click, its menus gone afterwards; the weapon field was refreshed on the way.
TEST_F(PanelScreen, TheStandAlonePanelSlidesInAndOutWithoutAClick) {
    ASSERT_EQ(RunInterfacePanel(), 1);
    EXPECT_STRNE(g_MenuTable[1].name, "IntrFace");
    int16_t x = -1;
    EXPECT_EQ(MenuGetAttr(2, 0, kMenuAttrX, &x), 0);
    EXPECT_EQ(g_TeamTable[0].action, 0);
}

// ---- Screens over the view ----------------------------------------------------------------------
class OverTheView : public PanelScreen {
protected:
    void SetUp() override {
        PanelScreen::SetUp();
        // A local game: a network game's dialogs and exchange go their own way.
        g_GameMode = kModeNone;
        ClearInfoTokens();
        g_FullRedrawRequest = 0;
        g_MissionRecord.playerNation = 0;
        g_MsnChar[3].nationBit = 1;
        InterfaceMenuRefresh(0);
        ASSERT_EQ(g_PanelState, 2);
        TacticalRefreshView(1);
        panelMenus_ = g_MenuTable[1].name;
        shown_ = DisplayPixels();
    }
    void TearDown() override {
        ClearInfoTokens();
        g_MissionText.tokenText[0].clear();
        g_FullRedrawRequest = 0;
        PanelScreen::TearDown();
    }
    static std::vector<uint8_t> DisplayPixels() { return plat::PresentedFrame(); }
    // The share of the display that differs from what it showed before the
    // screen opened.
    double ChangedShare() const {
        const std::vector<uint8_t> now = DisplayPixels();
        if (now.size() != shown_.size() || now.empty()) return 1.0;
        size_t changed = 0;
        for (size_t k = 0; k < now.size(); ++k) changed += now[k] != shown_[k];
        return double(changed) / double(now.size());
    }
    std::string panelMenus_;
    std::vector<uint8_t> shown_;
};

// The item order opens the exchange over the view and the panel; Done gives
// both back, and the order ends with the whole view drawn again.
TEST_F(OverTheView, TheExchangeGivesTheViewAndThePanelBack) {
    static int frames;
    static std::string during;
    frames = 0;
    during.clear();
    // The player clicks Done on the exchange's fifth pass.
    player.watch = [](int) {
        if (!Man2ManCurrent().open) return;
        if (++frames == 5) {
            during = g_MenuTable[1].name;
            testsupport::ClickExchangeDone();
        }
    };
    g_TeamTable[0].action = ACTION_ITEM;
    ExecuteAction();
    player.watch = nullptr;
    EXPECT_GE(frames, 5);
    EXPECT_LT(frames, 200) << "Done closed the screen";
    EXPECT_NE(during, panelMenus_) << "the exchange's own menus while it ran";
    EXPECT_FALSE(Man2ManCurrent().open);
    EXPECT_EQ(g_MenuTable[1].name, panelMenus_) << "the panel's menus are loaded again";
    EXPECT_EQ(g_PanelState, 2);
    EXPECT_EQ(g_FullRedrawRequest, 0) << "the request was taken by the order's end";
    const double changed = ChangedShare();
    EXPECT_LT(changed, 0.05) << "the display still shows the exchange";
    Shoot("panel_after_exchange.png");
}

// The dialog over the view: its menus' name and first list row, taken on
// the first pass it is up; then the player clicks its close item.
std::string g_panelMenus, g_dialogMenus, g_dialogRow;
int16_t g_closeItem = 0;

void WatchDialog(int pass) {
    if (!g_dialogMenus.empty() || g_panelMenus == g_MenuTable[1].name) return;
    int16_t l = 0, t = 0, w = 0, h = 0;
    if (!MenuGetAttr(2, g_closeItem, kAttrX, &l) || !MenuGetAttr(2, g_closeItem, kAttrY, &t) ||
        !MenuGetAttr(2, g_closeItem, kAttrWidth, &w) || !MenuGetAttr(2, g_closeItem, kAttrHeight, &h) || w <= 0)
        return;
    g_dialogMenus = g_MenuTable[1].name;
    char text[kMenuTextSize] = {};
    MenuListGetText(2, 1, text, sizeof text);
    g_dialogRow = text;
    screentest::g_player->fallback = {l + w / 2, t + h / 2};
    screentest::g_player->fallbackAfter = pass + 1;
}

// An information token that a player soldier comes near shows its text in
// the information dialog; the view and the panel come back after it. After
// a message dialog a panel the player had slid out stays out.
TEST_F(OverTheView, AnInformationTokenShowsItsTextAndGivesThePanelBack) {
    g_MissionText.tokenText[0] = "The bridge must be held until the relief column arrives.";
    SetInfoTokenLocation(0, kTokenModeCell, PackCellIndex(53, 44, 0));
    SetInfoTokenRange(0, 2);
    g_panelMenus = panelMenus_;
    g_dialogMenus.clear();
    g_closeItem = 9;
    player.fallbackAfter = INT_MAX;
    player.watch = WatchDialog;
    CoreInput.rightPressed = 1;
    EXPECT_EQ(CheckInfoTokens(3), 1);
    EXPECT_EQ(IsInfoTokenReached(0), 1);
    EXPECT_FALSE(g_dialogMenus.empty()) << "the dialog came up";
    EXPECT_EQ(g_dialogRow.rfind("The bridge", 0), 0u) << g_dialogRow;
    EXPECT_EQ(g_MenuTable[1].name, panelMenus_) << "the panel's menus are loaded again";
    EXPECT_EQ(g_PanelState, 2);
    EXPECT_EQ(CoreInput.rightPressed, 0);
    EXPECT_LT(ChangedShare(), 0.05) << "the display still shows the dialog";

    SlideInterfacePanelOut(0);
    ASSERT_EQ(g_PanelState, 1);
    g_panelMenus = g_MenuTable[1].name;
    g_dialogMenus.clear();
    g_closeItem = 13;
    player.fallbackAfter = INT_MAX;
    EXPECT_EQ(ShowGameDialog("Reinforcements have arrived.", 0, 1), 1);
    EXPECT_FALSE(g_dialogMenus.empty());
    EXPECT_EQ(g_PanelState, 1);
}

// ---- Marker flags ----------------------------------------------------------------------------------
class MarkerFlags : public PanelScreen {};

TEST_F(MarkerFlags, PropertiesByCodeAndTheFreeSlot) {
    EXPECT_EQ(ManFlag_Set(5, kFlagNoSave, 0, 1), 1);   // code 3 works on a free slot
    int16_t v = -9;
    EXPECT_EQ(ManFlag_Get(5, kFlagNoSave, 0, &v), 1);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(ManFlag_Get(5, kFlagSprite, 0, &v), -1);
    EXPECT_EQ(ManFlag_Set(5, kFlagVisible, 0, 1), -1);
    EXPECT_EQ(ManFlag_Set(5, kFlagNoSave, 0, 0), 1);

    ASSERT_EQ(ManFlag_Create("ManFlag.obj", "fn11numb", &ScreenPort, nullptr, 1, 0, 1), 1);
    EXPECT_GE(ManFlag_SpriteCount(), 2);
    EXPECT_EQ(ManFlag_FontLoaded(), 1);
    // A slot in use is not created again and keeps what it has.
    EXPECT_EQ(ManFlag_Create("ManFlag.obj", "fn11numb", &ScreenPort, nullptr, 1, 1, 0), 0);
    EXPECT_EQ(ManFlag_Slot(1)->sprite, 0);
    EXPECT_EQ(ManFlag_Create("ManFlag.obj", "fn11numb", &ScreenPort, nullptr, 2, 5, 1), 0);   // out of range
    EXPECT_EQ(ManFlag_Slot(2)->inUse, 0);

    struct Row {
        int16_t code, sub, result;
    };
    const Row rows[] = {{kFlagSprite, 0, 1}, {kFlagVisible, 1, 1}, {kFlagShareSprite, 0, 1}, {kFlagLabelScale, 0, 1},
                        {5, 0, 1},           {6, 0, 1},            {7, 0, 1},                {8, 0, 1},
                        {9, 0, 1},           {12, 0, 1},           {kFlagSprite, 2, -1},     {kFlagLabelColour, 0, -1},
                        {40, 0, -1}};
    for (const Row& r : rows) EXPECT_EQ(ManFlag_Get(1, r.code, r.sub, &v), r.result) << r.code << "/" << r.sub;
    int16_t w = 0, h = 0, w1 = 0, x1 = 0;
    ASSERT_EQ(ManFlag_GetSize(1, &w, &h), 1);
    ManFlag_Get(1, 6, 0, &w1);
    ManFlag_Get(1, 10, 0, &x1);
    EXPECT_GT(w, w1);          // the label box lies inside the flag
    EXPECT_GT(x1, 0);
    EXPECT_LE(w * h, 40 * 40); // small
    EXPECT_EQ(ManFlag_Set(1, kFlagSprite, 0, 2), -1);
    EXPECT_EQ(ManFlag_Set(1, kFlagShareSprite, 0, -1), -1);
    EXPECT_EQ(ManFlag_Set(1, 7, 0, 99), 1);     // sizes are read only: accepted, nothing changes
    EXPECT_EQ(ManFlag_Set(1, kFlagLabelColour, 0, 249), 1);
    EXPECT_EQ(ManFlag_Slot(1)->labelColour, 249);
    EXPECT_EQ(ManFlag_Get(50, kFlagSprite, 0, &v), -1);
    EXPECT_EQ(ManFlag_Get(-1, kFlagNoSave, 0, &v), -1);
}

TEST_F(MarkerFlags, ASavingFlagPutsBackWhatItCoveredAndFreeForgetsTheMarks) {
    ASSERT_EQ(ManFlag_Create("ManFlag.obj", "fn11numb", &ScreenPort, nullptr, 0, 0, 1), 1);
    ASSERT_EQ(ManFlag_Create("NULL", "NULL", nullptr, nullptr, 1, 0, 1), 1);
    PortClear(&ScreenPort, 17);
    const std::vector<uint8_t> before(ScreenPort.pixels, ScreenPort.pixels + size_t(ScreenPort.pitch) * 480);
    const char* label = "1234567890";   // wider than the box: cut in a copy
    ASSERT_EQ(ManFlag_Draw(100, 100, 0, label, 1), 1);
    ASSERT_EQ(ManFlag_Draw(110, 104, 1, "7", 1), 1);
    EXPECT_STREQ(label, "1234567890");
    EXPECT_EQ(ManFlag_Slot(0)->drawn, 1);
    EXPECT_EQ(ManFlag_Slot(1)->drawn, 1);
    const std::vector<uint8_t> drawn(ScreenPort.pixels, ScreenPort.pixels + size_t(ScreenPort.pitch) * 480);
    EXPECT_NE(drawn, before);
    // Drawing flag 0 elsewhere first takes every drawn flag off.
    ASSERT_EQ(ManFlag_Draw(300, 300, 0, "5", 1), 1);
    EXPECT_EQ(ManFlag_Slot(1)->drawn, 0);
    ManFlag_EraseAll(0);
    const std::vector<uint8_t> after(ScreenPort.pixels, ScreenPort.pixels + size_t(ScreenPort.pitch) * 480);
    EXPECT_EQ(after, before);
    // Freed flags keep no mark that a later erase could follow.
    ASSERT_EQ(ManFlag_Draw(120, 120, 0, "5", 1), 1);
    ManFlag_Free(-1);
    for (int16_t k = 0; k < kManFlags; ++k) {
        EXPECT_EQ(ManFlag_Slot(k)->drawn, 0);
        EXPECT_EQ(ManFlag_Slot(k)->saveUnder, nullptr);
    }
    EXPECT_EQ(ManFlag_EraseAll(0), 1);
    EXPECT_EQ(ManFlag_Draw(10, 10, 0, "1", 1), -1);
    // Labels without text or font draw nothing.
    Rect16 r{0, 0, 20, 20};
    EXPECT_EQ(ManFlag_DrawLabel(&r, "", 0, 1, 20), 0);
    EXPECT_EQ(ManFlag_DrawLabel(&r, "12", 0, 1, 20), 0);
}

}  // namespace
