// The game's hook tables as RunGame installs them, reached the way combat and
// the map engine reach them: animation frames and view refreshes under the
// control panel leave the panel as it was, a reaction line reaches the panel's
// message list, a look that uncovers cells has the view redrawn after the
// order, the overview picture drawn after a map load holds the map and is
// what the m key shows, and the map cursor at the panel's edge leaves the
// panel whole.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "anim/anim.h"
#include "combat/ammo.h"
#include "combat/anim_slots.h"
#include "combat/combat.h"
#include "combat/combat_hooks.h"
#include "combat/exchange_hook.h"
#include "combat/movement.h"
#include "combat/prim_common.h"
#include "combat/sight.h"
#include "combat/sight_lines.h"
#include "combat/stance.h"
#include "combat/stop_bits.h"
#include "core/dataroot.h"
#include "core/hooks.h"
#include "core/texts.h"
#include "display/random.h"
#include "game/control_panel.h"
#include "game/gameflow.h"
#include "game/man2man.h"
#include "game/manflag.h"
#include "game/mission.h"
#include "map/block_index.h"
#include "map/cell_dialog.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/edit.h"
#include "map/engine_reset.h"
#include "map/map.h"
#include "map/map_hooks.h"
#include "map/mine_roll.h"
#include "map/mine_settings.h"
#include "map/minimap.h"
#include "map/object_sets.h"
#include "map/occlusion.h"
#include "map/queries.h"
#include "map/renderer.h"
#include "map/tiles.h"
#include "map/tokens.h"
#include "map/vehicles.h"
#include "map/view.h"
#include "menu/game_dialog.h"
#include "mkdata/sample_map.h"
#include "net/net.h"
#include "net/qndplay.h"
#include "platform/platform.h"
#include "records/action_code.h"
#include "records/game_tables.h"
#include "records/items.h"
#include "records/net_slots.h"
#include "records/mission.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/equipment.h"
#include "rules/item_rules.h"
#include "rules/mission.h"
#include "rules/rules.h"
#include "rules/rules_hooks.h"
#include "rules/stats.h"
#include "rules/turns.h"
#include "rules/victory.h"
#include "platform/audio.h"
#include "sound/ambient.h"
#include "sound/sound.h"
#include "sound/voices.h"
#include "tactical_fixture.h"
#include "support/menu_points.h"
#include "support/menu_click.h"
#include "game/frontend.h"
#include "game/wiring.h"
#include "rules/mapfiles.h"
#include "rules/mesh.h"
#include "rules/mission_start.h"
#include "startup/startup.h"
#include "display/movie.h"
#include "platform/audio.h"
#include "sound/ambient.h"
#include "sound/hooks.h"
#include "startup/options.h"

namespace {

// The panel's pixels in a port.
std::vector<uint8_t> PanelPixels(const Port& port) {
    std::vector<uint8_t> out;
    const Rect16& r = g_PanelClipRect;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) out.push_back(port.pixels[size_t(y) * size_t(port.pitch) + size_t(x)]);
    return out;
}

// The same pixels of the presented frame (640 wide).
std::vector<uint8_t> PresentedPanel() {
    const std::vector<uint8_t> frame = plat::PresentedFrame();
    std::vector<uint8_t> out;
    const Rect16& r = g_PanelClipRect;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const size_t at = size_t(y) * 640 + size_t(x);
            out.push_back(at < frame.size() ? frame[at] : 0);
        }
    return out;
}

// The tactical screen on the sample map with the game's hooks installed.
class GameHooks : public tacticaltest::TacticalScreen {
protected:
    void SetUp() override {
        TacticalScreen::SetUp();
        savedOptions_ = GameOptions;
        savedMode_ = g_GameMode;
        savedOwnSlot_ = g_NetOwnSlot;
        // The pump keeps the scripted player.
        const auto scriptedPass = CoreHooks.TestPumpPass;
        InstallGameHooks();
        CoreHooks.TestPumpPass = scriptedPass;
    }
    // The tables the game filled go with the fixture's reset.
    void TearDown() override {
        GameOptions = savedOptions_;
        g_GameMode = savedMode_;
        g_NetOwnSlot = savedOwnSlot_;
        g_ViewRefreshRequest = 0;
        std::memset(g_NetPlayerSlot[0].name, 0, sizeof g_NetPlayerSlot[0].name);
        TacticalScreen::TearDown();
    }
    // The sample equipment and the soldiers' animations, as a mission's
    // start reads and opens them.
    static void OpenEquipmentAndAnimations() {
        ASSERT_EQ(ReadInEquipDefs((testsupport::SampleRoot() + "/Data/equip.def").c_str()), 1);
        ASSERT_EQ(AnimEngineCreate("KezAnim"), 1);
        ASSERT_EQ(AnimEngineOpenSprites("KezAnim"), 1);
        AnimEngineSetPause(0);
        CreateCharAnims();
    }
    // The panel slid in over a freshly drawn view.
    static void ShowPanel() {
        InterfaceMenuRefresh(1);
        ASSERT_EQ(g_PanelState, 2);
        SetDirtyRect(0, 0, 640, 480);
        TacticalRefreshView(1);
    }
    // Soldier 3 (or another), moved off soldier 3's fixture cell, standing
    // on (x, y) facing a way with his points whole, drawn standing there.
    static MsnChar& StandSoldierAt(int16_t x, int16_t y, int16_t facing, int16_t slot = 3) {
        MsnChar& c = g_MsnChar[slot];
        if (slot == 3) SetCellOccupied(52, 43, 0, 0);
        PlaceCharacterAtCell(slot, x, y, 0);
        c.cell[0] = c.prevCell[0] = x;
        c.cell[1] = c.prevCell[1] = y;
        c.cell[2] = c.prevCell[2] = 0;
        c.facing = facing;
        c.posture = kPostureStanding;
        c.spriteType = 1;
        c.ENC = 20;
        c.damage = 0;
        c.ap = 40;
        c.heldItem = -1;
        ModifyCharAnim(slot);
        SetCellOccupied(x, y, 0, 1);
        return c;
    }
    // Soldier 3 on (52, 43) holding a firearm of `def` with 8 rounds, and
    // soldier 10 of the computer's side standing on (enemyX, 43) in his
    // sight; the game draws the frames itself.
    static void ArmSoldierBeforeAnEnemy(int16_t enemyX, int16_t def) {
        constexpr int16_t kEnemy = 10, kY = 43;
        OpenEquipmentAndAnimations();
        AnimEngineSetDrawEnabled(0);
        ASSERT_EQ(CreateVisibility(), 1);
        ASSERT_EQ(StopBitsCreate(), 1);
        ASSERT_EQ(CreateHitTable(), 1);
        MsnChar& c = StandSoldierAt(52, kY, 3);
        c.team = 0;
        c.mayAct = 1;
        c.nationBit = 1;
        for (auto& loc : c.mesh)
            for (auto& col : loc)
                for (int16_t& cell : col) cell = -1;
        g_TeamTable[1].inPlay = 1;
        g_TeamTable[1].control = kControlComputer;
        ResetMsnChar(kEnemy);
        MsnChar& e = StandSoldierAt(enemyX, kY, 7, kEnemy);
        e.team = 1;
        e.nationBit = 2;
        SetSoldierBodyCells(kEnemy, 1);
        ASSERT_EQ(GiveItemToChar(3, kCatFirearms, def, 0), 1);
        c.heldItem = GetNthCarriedItem(3, 1);
        ASSERT_GE(c.heldItem, 0);
        g_ItemTable[c.heldItem].rounds = 8;
        g_ItemTable[c.heldItem].fireMode = GetFirearmTOF(def);
        ModifyCharAnim(3);
        SB_RebuildGrid();
        VisRebuildGrid();
        RefreshSightMatrix();
        UpdateTeamVisibility(0);
    }
    GameOptionsBlock savedOptions_;
    int16_t savedMode_ = 0;
    int32_t savedOwnSlot_ = 0;
};

TEST_F(GameHooks, EveryViewEntryCombatAndTheMapCallIsFilled) {
    const struct {
        const char* name;
        bool filled;
    } entries[] = {
        {"EdgeScroll", AnimViewHooks.EdgeScroll != nullptr},
        {"RefreshView", AnimViewHooks.RefreshView != nullptr},
        {"ScrollView", AnimViewHooks.ScrollView != nullptr},
        {"CopyPanelOver", AnimViewHooks.CopyPanelOver != nullptr},
        {"PanelCovers", AnimViewHooks.PanelCovers != nullptr},
        {"RedrawPanelMinimap", AnimViewHooks.RedrawPanelMinimap != nullptr},
        {"UpdateViewingSide", AnimViewHooks.UpdateViewingSide != nullptr},
        {"HideInterfacePanel", AnimViewHooks.HideInterfacePanel != nullptr},
        {"InterfaceMenuRefresh", AnimViewHooks.InterfaceMenuRefresh != nullptr},
        {"SetPanelInputEnabled", AnimViewHooks.SetPanelInputEnabled != nullptr},
        {"CopyPanelMenuToScreen", AnimViewHooks.CopyPanelMenuToScreen != nullptr},
        {"ChatLine", AnimViewHooks.ChatLine != nullptr},
        {"RequestAfterActionRefresh", AnimViewHooks.RequestAfterActionRefresh != nullptr},
        {"ControlPanelState", AnimViewHooks.ControlPanelState != nullptr},
        {"NetSendStepResult", AnimViewHooks.NetSendStepResult != nullptr},
        {"NetWaitStepResult", AnimViewHooks.NetWaitStepResult != nullptr},
        {"Map GetPendingViewRefresh", MapHooks.GetPendingViewRefresh != nullptr},
        {"Map SetPendingViewRefresh", MapHooks.SetPendingViewRefresh != nullptr},
        {"Map RenderZoomedOutMap", MapHooks.RenderZoomedOutMap != nullptr},
    };
    for (const auto& e : entries) EXPECT_TRUE(e.filled) << e.name;

    // The panel covers its own rectangle only while it is shown; the state
    // combat reads is the panel's.
    ShowPanel();
    const Rect16 r = g_PanelClipRect;
    EXPECT_EQ(AnimViewHooks.ControlPanelState(), 2);
    EXPECT_EQ(AnimViewHooks.PanelCovers(r.left, r.top), 1);
    EXPECT_EQ(AnimViewHooks.PanelCovers(r.left - 1, r.top), 0);
    EXPECT_EQ(AnimViewHooks.PanelCovers(r.right - 1, r.bottom - 1), 1);
    HideInterfacePanel(0);
    EXPECT_EQ(AnimViewHooks.ControlPanelState(), 1);
    EXPECT_EQ(AnimViewHooks.PanelCovers(r.left, r.top), 0);
}

// Combat's view refresh and a refresh the map asked for are the tactical
// screen's: the view is drawn again and the panel stays on top of it.
TEST_F(GameHooks, ViewRefreshesFromCombatAndTheMapKeepThePanel) {
    ShowPanel();
    const std::vector<uint8_t> panel = PanelPixels(ScreenPort);
    // Something stale in the view, left of the panel.
    const Rect16 stale{20, 20, 120, 120};
    PortFillRect(&ScreenPort, &stale, 7);

    SetDirtyRect(0, 0, 640, 480);
    AnimViewHooks.RefreshView(1);
    EXPECT_EQ(PanelPixels(ScreenPort), panel);
    EXPECT_EQ(PresentedPanel(), panel);
    int stalePixels = 0;
    for (int y = stale.top; y < stale.bottom; ++y)
        for (int x = stale.left; x < stale.right; ++x) stalePixels += PortGetPixel(&ScreenPort, x, y) == 7;
    EXPECT_LT(stalePixels, 100 * 100 / 2);

    // A pending request raised through the map's table is carried out by
    // the next queue run, the same way.
    PortFillRect(&ScreenPort, &stale, 7);
    g_ViewRefreshRequest = 0;
    MapHooks.SetPendingViewRefresh();
    EXPECT_EQ(MapHooks.GetPendingViewRefresh(), 1);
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
TEST_F(GameHooks, ASoldiersFrameUnderThePanelLeavesThePanelIntact) {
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

// The same at the largest display mode.
class GameHooksWide : public GameHooks {
protected:
    GameHooksWide() {
        displayWidth_ = 1024;
        displayHeight_ = 768;
    }
};

// The player's hand in the popup: the pointer onto the map, a right click,
// and once the popup's menus are up, a left click on its "Kneel".
std::string g_panelName;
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
TEST_F(GameHooksWide, AScrollAfterAnOrderFromThePopupLeavesNoCopyOfThePanelOnTheMap) {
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
    AnimViewHooks.ScrollView(dx, dy);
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

// A mission won with the squad still on the map asks whether to go on;
// a player who goes on can end it from the popup whenever he likes (or
// he would be held on the map until the turn limit turns the won mission
// into a lost one).
TEST_F(GameHooks, AWonMissionPlayedOnIsEndedFromThePopup) {
    // Nothing else to win: no condition, no turn limit; the player's nation
    // has its soldier on the map.
    g_MissionRecord.turnLimit = 0;
    g_MissionRecord.exitCondition = 0;
    g_MissionRecord.killAllCondition = 0;
    for (int16_t t = 0; t < kInfoTokens; ++t) SetInfoTokenLocation(t, 0, -1);
    MsnChar& c = g_MsnChar[3];
    c.nationBit = NationToBit(GetPlayerNation());
    c.damage = 0;
    c.ap = 40;
    c.mayAct = 1;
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
// One more pass of the input loop with the player's hand.
void RunFrame(screentest::Player& player, void (*hand)(int)) {
    g_TacticalInput.typed = 0;
    g_TacticalKeyCode = 0;
    player.passes = 0;
    player.watch = hand;
    TacticalFrame();
}

// An order chosen from the popup's lowest rows, which lie in the zone along
// the screen's bottom edge: the view stays where the order was given while
// the pointer rests there; another edge scrolls at once, and the bottom edge
// again once the pointer has left its zone and come back.
TEST_F(GameHooks, AnOrderFromThePopupsBottomRowsLeavesTheViewWhereItWas) {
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
        DisableEdgeScroll();
        CentreViewOnCell(52, 43, 0);
        ShowPanel();
        EnableEdgeScroll();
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
        player.watch = nullptr;
        g_TacticalInput.typed = 0;
        g_TacticalKeyCode = 0;
        DisableEdgeScroll();
        HideInterfacePanel(0);
    }
}

// The player's hand for the personnel record opened from the panel: a
// click on the panel's Record button; once the record is up (its menus
// replace the panel's), a click on its Close button, which lies in the zone
// along the screen's bottom edge.
struct RecordVisit {
    int at = -1;   // the pass the record was first seen up
    int x = 0, y = 0;
} g_recordVisit;

// The middle of a menu item as the menus place it.
void ItemMiddle(int16_t menu, int16_t item, int* x, int* y) {
    int16_t left = 0, top = 0, width = 0, height = 0;
    MenuGetAttr(menu, item, kAttrX, &left);
    MenuGetAttr(menu, item, kAttrY, &top);
    MenuGetAttr(menu, item, kAttrWidth, &width);
    MenuGetAttr(menu, item, kAttrHeight, &height);
    *x = left + width / 2;
    *y = top + height / 2;
}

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
TEST_F(GameHooks, ClosingTheRecordNearTheBottomEdgeLeavesTheViewWhereItWas) {
    MsnChar& c = g_MsnChar[3];
    c.team = 0;
    c.mayAct = 1;
    c.ap = 40;
    c.damage = 0;
    g_TeamTable[0].soldier = 3;
    g_TeamTable[0].action = 0;
    DisableEdgeScroll();
    CentreViewOnCell(52, 43, 0);
    ShowPanel();
    EnableEdgeScroll();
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
    player.watch = nullptr;
    g_TacticalInput.typed = 0;
    g_TacticalKeyCode = 0;
    DisableEdgeScroll();
    HideInterfacePanel(0);
}

// The map cursor at the panel's edge, the pointer moved over the map in the
// tactical input loop: a cell left of the panel whose box reaches into it,
// then a cell well clear of it. Neither the cursor drawn there nor the
// ground put back where it stood may show on the panel.
struct ScreenPoint {
    int x = 0, y = 0;
};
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

TEST_F(GameHooks, TheMapCursorAtThePanelsEdgeLeavesThePanelWhole) {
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

// A found mine's label under the map cursor, the pointer moved over the map
// in the tactical input loop: onto the mine's cell, where the cursor's box
// stands over the label, then onto a cell clear of it. The label reads whole
// on the screen both times, as a whole redraw of the view shows it.
ScreenPoint g_onTheMine, g_awayFromTheMine;
std::vector<uint8_t> g_shownOnTheMine, g_shownAway;

void ShownFrame(std::vector<uint8_t>* into) {
    plat::FlushPresent();
    *into = plat::PresentedFrame();
}
void PointOnTheMineThenAway(int pass) {
    if (pass == 2) plat::InjectMouseMove(g_onTheMine.x, g_onTheMine.y);
    if (pass == 12) {
        ShownFrame(&g_shownOnTheMine);
        plat::InjectMouseMove(g_awayFromTheMine.x, g_awayFromTheMine.y);
    }
    if (pass == 22) {
        ShownFrame(&g_shownAway);
        plat::InjectText("q");
    }
}

TEST_F(GameHooks, AFoundMinesLabelReadsWholeUnderTheMapCursor) {
    constexpr int16_t kX = 54, kY = 45;
    DisableEdgeScroll();
    g_CursorFollowMode = 0;
    for (const int16_t zoom : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom);
        SetZoomScale(zoom);
        CentreViewOnCell(52, 43, 0);
        // The label's pixels: where a whole redraw differs with the mine found.
        const auto wholeView = [](int16_t found) {
            SetCellMineFound(kX, kY, 0, found);
            SetDirtyRect(0, 0, 640, 480);
            TacticalRefreshView(1);
            plat::FlushPresent();
            return plat::PresentedFrame();
        };
        const std::vector<uint8_t> bare = wholeView(0), whole = wholeView(1);
        ASSERT_EQ(bare.size(), whole.size());
        std::vector<size_t> label;
        for (size_t i = 0; i < whole.size(); ++i)
            if (whole[i] != bare[i]) label.push_back(i);
        ASSERT_FALSE(label.empty()) << "the mine's token is in the view";
        int x = 0, y = 0;
        ASSERT_TRUE(tacticaltest::CellPoint(kX, kY, &x, &y));
        g_onTheMine = ScreenPoint{x, y};
        ASSERT_TRUE(tacticaltest::CellPoint(kX - 3, kY, &x, &y));
        g_awayFromTheMine = ScreenPoint{x, y};
        g_shownOnTheMine.clear();
        g_shownAway.clear();
        player.fallbackAfter = INT_MAX;
        player.passes = 0;
        player.watch = PointOnTheMineThenAway;
        while (g_shownAway.empty() && player.passes < 200) TacticalFrame();
        player.watch = nullptr;
        g_TacticalInput.typed = 0;
        ASSERT_EQ(g_shownOnTheMine.size(), whole.size());
        ASSERT_EQ(g_shownAway.size(), whole.size());
        EXPECT_NE(g_shownOnTheMine, whole) << "the cursor stood on the mine's cell";
        int spoilt[2] = {};
        for (const size_t i : label) {
            spoilt[0] += g_shownOnTheMine[i] != whole[i];
            spoilt[1] += g_shownAway[i] != whole[i];
        }
        EXPECT_EQ(spoilt[0], 0) << "label pixels covered by the cursor standing on its cell";
        EXPECT_EQ(spoilt[1], 0) << "label pixels left spoilt once the cursor moved on";
    }
    SetCellMineFound(kX, kY, 0, 0);
    SetZoomScale(1);
}

// The weapons encyclopedia opened from the panel by a right click on the
// weapon in hand, at each display mode: around its menus the screen shows
// nothing of the field colour the panel clears the screen to before it,
// not even along the last column and row, and its Close button brings the
// tactical screen back.
class GameHooksSized : public GameHooks, public testing::WithParamInterface<std::pair<int, int>> {
protected:
    GameHooksSized() {
        displayWidth_ = GetParam().first;
        displayHeight_ = GetParam().second;
    }
};

struct EncyclopediaVisit {
    ScreenPoint weapon;
    std::string panel;
    int seenAt = -1;        // the pass the encyclopedia came up
    int around = -1;        // pixels around its menus that are not black
    bool closed = false;
};
EncyclopediaVisit g_visit;

bool ItemCentre(int16_t menu, int16_t item, int* x, int* y) {
    int16_t l = 0, t = 0, w = 0, h = 0;
    if (!MenuGetAttr(menu, item, kAttrX, &l) || !MenuGetAttr(menu, item, kAttrY, &t) || !MenuGetAttr(menu, item, kAttrWidth, &w) ||
        !MenuGetAttr(menu, item, kAttrHeight, &h))
        return false;
    *x = l + w / 2;
    *y = t + h / 2;
    return true;
}

// The presented pixels outside every menu of the screen that are not black.
int PixelsAroundTheMenus() {
    plat::FlushPresent();
    const std::vector<uint8_t> shown = plat::PresentedFrame();
    const int W = DisplayPort.width, H = DisplayPort.height;
    if (shown.size() < size_t(W) * size_t(H)) return -1;
    std::vector<bool> inside(size_t(W) * size_t(H), false);
    bool any = false;
    for (int16_t m = 1; m <= 60; ++m) {
        int16_t x = 0, y = 0, w = 0, h = 0;
        if (!MenuGetAttr(m, 0, kMenuAttrX, &x) || !MenuGetAttr(m, 0, kMenuAttrY, &y) || !MenuGetAttr(m, 0, kMenuAttrWidth, &w) ||
            !MenuGetAttr(m, 0, kMenuAttrHeight, &h))
            continue;
        any = true;
        for (int row = std::max(0, int(y)); row < std::min(H, y + h); ++row)
            for (int col = std::max(0, int(x)); col < std::min(W, x + w); ++col) inside[size_t(row) * size_t(W) + size_t(col)] = true;
    }
    if (!any) return -1;
    int n = 0;
    for (size_t i = 0; i < inside.size(); ++i) n += !inside[i] && shown[i] != 0;
    return n;
}

void RightClickTheWeaponThenClose(int pass) {
    const ScreenPoint& p = g_visit.weapon;
    if (pass == 2) plat::InjectMouseMove(p.x, p.y);
    if (pass == 4) plat::InjectMouseButton(3, true, p.x, p.y, 1);
    if (pass == 6) plat::InjectMouseButton(3, false, p.x, p.y, 1);
    const bool up = g_visit.panel != g_MenuTable[1].name;
    if (up && g_visit.seenAt < 0) g_visit.seenAt = pass;
    if (!up || g_visit.closed || pass != g_visit.seenAt + 6) {
        if (!up && g_visit.closed && pass > g_visit.seenAt + 20) plat::InjectText("q");
        return;
    }
    g_visit.around = PixelsAroundTheMenus();
    int x = 0, y = 0;
    if (ItemCentre(2, 1, &x, &y)) {
        plat::InjectMouseButton(1, true, x, y, 1);
        plat::InjectMouseButton(1, false, x, y, 1);
    }
    g_visit.closed = true;
}

TEST_P(GameHooksSized, TheEncyclopediaFromThePanelLeavesNothingAroundItsMenus) {
    ASSERT_EQ(ReadInEquipDefs((testsupport::SampleRoot() + "/Data/equip.def").c_str()), 1);
    MsnChar& c = g_MsnChar[3];
    c.team = 0;
    c.mayAct = 1;
    for (auto& loc : c.mesh)   // an empty kit
        for (auto& col : loc)
            for (int16_t& cell : col) cell = -1;
    ASSERT_EQ(GiveItemToChar(3, kCatFirearms, 2, 0), 1);
    c.heldItem = GetNthCarriedItem(3, 1);
    ASSERT_GE(c.heldItem, 0);
    ShowPanel();
    g_visit = EncyclopediaVisit{};
    g_visit.panel = g_MenuTable[1].name;
    ASSERT_TRUE(ItemCentre(2, 21, &g_visit.weapon.x, &g_visit.weapon.y));
    player.fallbackAfter = INT_MAX;
    player.passes = 0;
    player.watch = RightClickTheWeaponThenClose;
    while (player.passes < 400 && !(g_visit.closed && g_MenuTable[1].name == g_visit.panel)) TacticalFrame();
    player.watch = nullptr;
    g_TacticalInput.typed = 0;
    g_TacticalKeyCode = 0;
    ASSERT_GE(g_visit.seenAt, 0) << "the encyclopedia came up";
    EXPECT_EQ(g_visit.around, 0) << "pixels around the encyclopedia's menus";
    EXPECT_TRUE(g_visit.closed);
    EXPECT_EQ(g_visit.panel, g_MenuTable[1].name) << "the panel is back";
}

INSTANTIATE_TEST_SUITE_P(Sizes, GameHooksSized,
                         testing::Values(std::pair<int, int>{640, 480}, std::pair<int, int>{800, 600},
                                         std::pair<int, int>{1024, 768}),
                         [](const testing::TestParamInfo<std::pair<int, int>>& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

// A reaction in a network game: the line of text 256 with the game turn and
// the reacting player's name goes into the panel's message list.
TEST_F(GameHooks, AReactionLineReachesThePanelsMessageList) {
    g_GameMode = kModeNetwork;
    g_NetOwnSlot = 0;
    ShowPanel();
    g_GameTurnCounter = 3;
    struct Case {
        const char* label;
        std::string name;
    };
    // A name that fills the slot's whole field has no terminator of its own.
    const Case cases[] = {{"a short name", "Anna"}, {"a full field", std::string(sizeof g_NetPlayerSlot[0].name, 'q')}};
    for (const Case& k : cases) {
        std::memset(g_NetPlayerSlot[0].name, 0, sizeof g_NetPlayerSlot[0].name);
        std::memcpy(g_NetPlayerSlot[0].name, k.name.data(), k.name.size());
        EXPECT_EQ(NetSlotName(0), k.name) << k.label;
        // As combat tells it, with the full turn the records count.
        std::string format, line;
        GetTextString(256, &format);
        ASSERT_EQ(FormatText(&line, format.c_str(), {int(g_TurnState.turn), NetSlotName(0).c_str()}), 1);
        AnimViewHooks.SetPanelInputEnabled(1);
        AnimViewHooks.ChatLine(line.c_str());
        std::string listed;
        for (int16_t n = 1; n <= ChatLineCount(); ++n) {
            char text[kMenuTextSize] = {};
            if (MenuListGetText(600, n, text, sizeof text) == 1) listed += text;
        }
        std::string plain = line;
        plain.erase(std::remove_if(plain.begin(), plain.end(), [](char ch) { return ch == '\n' || ch == ' '; }),
                    plain.end());
        listed.erase(std::remove_if(listed.begin(), listed.end(), [](char ch) { return ch == '\n' || ch == ' '; }),
                     listed.end());
        EXPECT_NE(listed.find(plain), std::string::npos) << k.label << ": " << line;
        EXPECT_NE(line.find(k.name), std::string::npos) << k.label;
    }
    EXPECT_EQ(NetSlotName(-1), std::string());
    EXPECT_EQ(NetSlotName(kNetSlots), std::string());
}

// Chat lines that reach a machine while its panel's menus are not loaded (a
// sub-screen open, or the host before his panel first slides in) wait, and
// show in the order they came once the panel is loaded again; lines that
// come while it is loaded go straight in, after them.
TEST_F(GameHooks, ChatLinesThatComeWhileThePanelIsNotLoadedShowOnceItIs) {
    g_GameMode = kModeNetwork;
    g_NetOwnSlot = 0;
    const int32_t savedMission = g_NetGameState.netMission;
    g_NetGameState.netMission = 1;
    auto arrive = [](const char* text) {
        uint8_t m[kChatMessageSize] = {};
        m[0] = 2;
        std::memcpy(m + 4, text, std::strlen(text));
        NetChatHandler(m, kChatMessageSize, 7, 0);
    };
    auto listed = [] {
        std::vector<std::string> rows;
        for (int16_t n = 1; n <= ChatLineCount(); ++n) {
            char text[kMenuTextSize] = {};
            if (MenuListGetText(600, n, text, sizeof text) == 1) rows.push_back(text);
        }
        return rows;
    };
    ShowPanel();
    arrive("<P1> one");
    SlideInterfacePanelOut(0);
    ASSERT_EQ(g_PanelState, 1);
    arrive("<P1> two");
    arrive("<P2> three");
    EXPECT_EQ(listed(), (std::vector<std::string>{"<P1> one"})) << "no row is cut before the panel is there";
    InterfaceMenuRefresh(0);
    arrive("<P1> four");
    EXPECT_EQ(listed(), (std::vector<std::string>{"<P1> one", "<P1> two", "<P2> three", "<P1> four"}));
    // The window shows the last of them.
    char last[kMenuTextSize] = {};
    int16_t row = 0;
    for (int16_t item = 1; item <= 5; ++item) {
        int16_t entry = 0;
        if (MenuGetAttr(600, item, kAttrState, &entry) == 1 && entry > 0) row = entry;
    }
    ASSERT_GT(row, 0);
    MenuListGetText(600, row, last, sizeof last);
    EXPECT_STREQ(last, "<P1> four");
    g_NetGameState.netMission = savedMission;
}

// A single player's mission announces the side that has its turn again
// after a reaction as a network game does, though his panel has no message
// list: the line waits. Back at the begin menu and on into a network game,
// the new game's list holds its own lines only, none of the mission before
// (they would stand there without a name, of another game's turn).
TEST_F(GameHooks, ANetworkGamesMessageListHoldsNoLineOfTheMissionPlayedBefore) {
    g_GameMode = kModeScenario;
    const int32_t savedNetGame = g_NetGameState.netGame, savedMission = g_NetGameState.netMission;
    g_NetGameState.netGame = 0;
    g_NetGameState.netMission = 0;
    ShowPanel();
    // As the turn loop announces the interrupted side: turn 1, no player's name.
    step::HandleChatMacro(600, 5, "Turn 1:  moves.", 249, 0);
    SlideInterfacePanelOut(0);
    MenuUnload();

    // The begin menu as the player leaves it: Options, then Select.
    static int s_step;
    s_step = 0;
    player.fallbackAfter = INT_MAX;
    player.passes = 0;
    player.watch = [](int) {
        if (s_step == 0 && MenuFindItem(3, 4)) {
            testsupport::ClickMenuItemCorner(3, 4);
            s_step = 1;
        } else if (s_step == 1) {
            int16_t on = 0;
            MenuGetAttr(3, 4, kAttrState, &on);
            if (on) {
                testsupport::ClickMenuItemCorner(2, 2);
                s_step = 2;
            }
        }
    };
    RunBeginMenu();
    player.watch = nullptr;
    EXPECT_EQ(PopScreen(), kScreenOptions);
    MenuUnload();

    // The network game: its panel slides in and a peer's line arrives.
    g_GameMode = kModeNetwork;
    g_NetOwnSlot = 0;
    g_NetGameState.netMission = 1;
    ShowPanel();
    uint8_t m[kChatMessageSize] = {};
    m[0] = 2;
    std::memcpy(m + 4, "<P1> hi", 7);
    NetChatHandler(m, kChatMessageSize, 7, 0);
    std::vector<std::string> rows;
    for (int16_t n = 1; n <= ChatLineCount(); ++n) {
        char text[kMenuTextSize] = {};
        if (MenuListGetText(600, n, text, sizeof text) == 1) rows.push_back(text);
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"<P1> hi"}));
    g_NetGameState.netGame = savedNetGame;
    g_NetGameState.netMission = savedMission;
}

// In a network game the panel stays in while the turn passes and is loaded
// again for the next side's turn. A scroll of the view then brings out the
// map that lay under the panel, not a copy of the panel itself.
TEST_F(GameHooks, TheViewScrolledAfterTheNextSidesPanelShowsTheMapUnderIt) {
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

// A look that marks newly seen cells in the view raises the full redraw of
// the view after the order; one that marks nothing new does not.
TEST_F(GameHooks, ALookThatUncoversCellsRaisesTheFullRedraw) {
    SB_RebuildGrid();
    VisRebuildGrid();
    MsnChar& c = g_MsnChar[3];
    c.cell[0] = 52, c.cell[1] = 43, c.cell[2] = 0;
    for (int i = 0; i < 3; ++i) c.prevCell[i] = c.cell[i];
    c.facing = 2;
    // Nobody has seen anything of the map yet.
    for (int16_t l = 0; l < kMapLevels; ++l)
        for (int16_t y = 0; y < kMapHeight; ++y)
            for (int16_t x = 0; x < kMapWidth; ++x)
                if (MapCell* cell = CellAt(x, y, l)) cell->layer = 0;
    SetLayerFilter(0);
    ResetBlockIndex();
    struct Case {
        const char* label;
        int16_t filter;
        int16_t raised;
    };
    // The second look of the same side finds its cells already marked.
    const Case cases[] = {{"first look", 0, 1}, {"the same cells again", 0, 0}, {"another side's marks", 1, 1}};
    for (const Case& k : cases) {
        SetLayerFilter(k.filter);
        c.ap = 40;
        g_FullRedrawRequest = 0;
        g_ViewRefreshRequest = 0;
        EXPECT_EQ(prim_Look(3), 1) << k.label;
        EXPECT_EQ(g_FullRedrawRequest, k.raised) << k.label;
    }
}

// The map engine's reset, run before a map or saved game is read, leaves no
// soldier, item, reinforcement or mission setting of the last mission.
TEST_F(GameHooks, TheEngineResetEmptiesTheSoldiersItemsAndMissionData) {
    ASSERT_NE(MapHooks.ResetGameData, nullptr);
    const int16_t carried = CreateCarriedItem(3, kCatFirearms, 0);
    ASSERT_GE(carried, 0);
    g_MsnChar[3].heldItem = carried;
    g_MsnChar[3].rosterLink = 5;
    const int16_t lying = DropItemIntoCanister(kCatEquipment, 0, 53, 43, 0);
    ASSERT_GE(lying, 0);
    ASSERT_EQ(SetReinforcement(0, 1, 0, 100, 0, 5, 0, 0, 3), 0);
    g_MissionRecord.turnLimit = 9;

    ResetEngine();
    for (int16_t s = 0; s < kMissionSlots; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(g_MsnChar[s].team, -1);
        EXPECT_EQ(g_MsnChar[s].heldItem, -1);
        EXPECT_EQ(g_MsnChar[s].rosterLink, -1);
    }
    for (const int16_t item : {carried, lying}) {
        EXPECT_EQ(ItemAt(item)->location, -1) << item;
        EXPECT_EQ(ItemAt(item)->category, -1) << item;
    }
    int16_t nation = 0, type = 0, presence = 0, pc = 0, role = 0, kind = 0, value = 0, amount = 0;
    GetReinforcement(0, &nation, &type, &presence, &pc, &role, &kind, &value, &amount);
    EXPECT_EQ(nation, -1);
    EXPECT_EQ(g_MissionRecord.turnLimit, 0);
}

// The overview drawn after a load holds the map itself: its first 640 x 480
// pixels are what the map engine draws at the smallest scale with the same
// origin into the screen port.
TEST_F(GameHooks, TheOverviewHoldsTheWholeMapAndTheMKeyShowsIt) {
    PortClear(&GeneralPort, 0);
    MapHooks.RenderZoomedOutMap();
    EXPECT_EQ(GetZoomScale(), 1);
    EXPECT_EQ(g_ViewState.view.width, 640);
    EXPECT_EQ(MapPort(), &ScreenPort);

    // The same picture drawn into the screen port.
    const ViewState keep = g_ViewState;
    SetZoomScale(16);
    int32_t sx = 0, sy = 0;
    CellToScreen(65, 50, 6, &sx, &sy);
    g_ViewState.view.originX = sx - (kOverviewWidth / 2 - g_Projection.half);
    g_ViewState.view.originY = sy - (kOverviewHeight / 2 - g_Projection.halfHeight);
    g_ViewState.view.topLevel = 6;
    g_CharacterDrawing = 0;
    PortClear(&ScreenPort, 0);
    SetDirtyRect(0, 0, 640, 480);
    RedrawView();
    g_CharacterDrawing = 1;
    SetZoomScale(1);
    g_ViewState = keep;
    int drawn = 0, same = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const uint8_t want = PortGetPixel(&ScreenPort, x, y);
            drawn += want != 0;
            same += PortGetPixel(&GeneralPort, x, y) == want;
        }
    EXPECT_GT(drawn, 640 * 480 / 4);   // the map, not an empty picture
    EXPECT_EQ(same, 640 * 480);
    // Beyond the screen port's size the map goes on.
    int beyond = 0;
    for (int y = 480; y < kOverviewHeight; ++y)
        for (int x = 0; x < kOverviewWidth; ++x) beyond += PortGetPixel(&GeneralPort, x, y) != 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 640; x < kOverviewWidth; ++x) beyond += PortGetPixel(&GeneralPort, x, y) != 0;
    EXPECT_GT(beyond, 1000);

    // The m key shows the middle of the picture, both ways, until a click:
    // the map's middle cell, at the picture's centre, stands at the screen's.
    SetDirtyRect(0, 0, 640, 480);
    TacticalRefreshView(1);
    static std::vector<uint8_t> shown;
    shown.clear();
    player.watch = [](int pass) {
        if (pass == 0) {
            shown = plat::PresentedFrame();
            Shoot("tactical_overview.png");
        }
    };
    player.clicks = {{320, 240}};
    player.passes = 0;
    g_TacticalInput.typed = 'm';
    g_TacticalKeyCode = 0;
    TacticalKeyboard();
    player.watch = nullptr;
    ASSERT_EQ(shown.size(), size_t(640) * 480);
    const int fromX = (kOverviewWidth - 640) / 2, fromY = (kOverviewHeight - 480) / 2;
    int matching = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            matching += shown[size_t(y) * 640 + size_t(x)] == PortGetPixel(&GeneralPort, fromX + x, fromY + y);
    EXPECT_EQ(matching, 640 * 480);
}

// Start-up's core entries and RunGame's leave no entry the game must fill
// null, and every optional entry says why it may stay null.
TEST_F(GameHooks, EveryEntryTheGameNeedsIsFilled) {
    const MovieOptionSource movies = g_MovieOptions;
    SetProgramInfo(ProgramInfo{});
    InstallCoreHooks();
    const std::vector<std::string> missing = MissingGameHooks();
    g_MovieOptions = movies;
    std::string names;
    for (const std::string& m : missing) names += m + " ";
    EXPECT_TRUE(missing.empty()) << names;
    for (const HookEntryState& e : GameHookEntries()) {
        if (e.mark == hookmarks::O) {
            EXPECT_NE(std::string(e.why), "") << e.table << "." << e.entry;
        }
    }
}

// The check runs in every build, once at start-up: an entry the game must
// fill and left null ends the program there with the fatal code, named.
using GameHooksDeathTest = GameHooks;
TEST_F(GameHooksDeathTest, AMissingEntryStopsTheGameAtStartUpNamingIt) {
    const MovieOptionSource movies = g_MovieOptions;
    SetProgramInfo(ProgramInfo{});
    InstallCoreHooks();
    g_MovieOptions = movies;
    MapHooks.RedrawCell = MapHookTable{}.RedrawCell;
    EXPECT_EXIT(CheckGameHooks(), ::testing::ExitedWithCode(kExitFatal), "hook entry not filled: MapHooks\\.RedrawCell");
    // An entry whose table starts it as a neutral answer counts as missing
    // while it still holds that answer.
    InstallGameHooks();
    NetHooks.SeedRandom = NetGameHooks{}.SeedRandom;
    EXPECT_EXIT(CheckGameHooks(), ::testing::ExitedWithCode(kExitFatal), "hook entry not filled: NetHooks\\.SeedRandom");
}

// A key pressed and released the way the window delivers it: key down, the
// typed character, key up.
void PressKey(int vk, uint8_t scan, const char* typed) {
    plat::InjectKey(vk, scan, true);
    if (typed) plat::InjectText(typed);
    plat::InjectKey(vk, scan, false);
}

// A left click at (x, y) as a player gives it, a pass between the pointer's
// move, the press and the release, taken by the tactical input loop until
// it gives an order; a click that gives none fails, and a pad key ends the
// loop.
void ClickForOrder(screentest::Player& player, int x, int y) {
    static int at[2];
    at[0] = x, at[1] = y;
    player.fallbackAfter = INT_MAX;
    player.watch = [](int pass) {
        if (pass == 2) plat::InjectMouseMove(at[0], at[1]);
        if (pass == 4) plat::InjectMouseButton(1, true, at[0], at[1], 1);
        if (pass == 6) plat::InjectMouseButton(1, false, at[0], at[1], 1);
        if (pass == 5000) {   // only a hang reaches this
            ADD_FAILURE() << "no order";
            PressKey(plat::VK_NUMPAD0 + 8, 72, nullptr);
        }
    };
    TacticalInputLoop();
    player.watch = nullptr;
}

// A message dialog over the tactical screen, watched pass by pass: the pass
// it opened on, and, once it has closed again, a pad key that ends the
// player's input; a dialog that never opens or never closes fails.
struct DialogWatch {
    int openedAt = -1;
    bool closed = false;
    // Whether it is open on this pass; onOpen runs on the pass it opens.
    bool Track(int pass, void (*onOpen)()) {
        // Nothing else on this screen loads menus (the panel stays in).
        const bool open = MenuSheetCount() > 0 && MenuFindMenu(2) != nullptr;
        if (open && openedAt < 0) {
            openedAt = pass;
            onOpen();
        }
        if (!open && openedAt >= 0 && !closed) {
            closed = true;
            PressKey(plat::VK_NUMPAD0 + 8, 72, nullptr);
        }
        // Only a hang reaches this.
        if (pass == 5000) {
            ADD_FAILURE() << "the dialog did not open and close";
            PressKey(plat::VK_NUMPAD0 + 8, 72, nullptr);
        }
        return open;
    }
};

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
TEST_F(GameHooks, ThePanelHiddenAtTheNextSidesTurnLeavesTheMapInItsPlace) {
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

// The i key on the tactical screen opens "Inspecting...": what lies on the
// selected soldier's cell, then what he carries, each by its name in the
// dialog's category order; items on the next cell are not his. The OK
// button closes it, and a pad key ends the player's input.
TEST_F(GameHooks, InspectingListsWhatLiesUnderAndWhatTheSelectedSoldierCarries) {
    ASSERT_EQ(ReadInEquipDefs((testsupport::SampleRoot() + "/Data/equip.def").c_str()), 1);
    MsnChar& c = g_MsnChar[3];
    c.cell[0] = 52, c.cell[1] = 43, c.cell[2] = 0;
    for (auto& loc : c.mesh)   // an empty kit
        for (auto& col : loc)
            for (int16_t& cell : col) cell = -1;
    const struct {
        int16_t category, def, loc;
    } carried[] = {{kCatFirearms, 0, 0}, {kCatAmmo, 0, 1}, {kCatExplosives, 0, 1},
                   {kCatEquipment, 1, 3}, {kCatEquipment, 2, 4}, {kCatMelee, 0, 2}};
    for (const auto& k : carried) ASSERT_EQ(GiveItemToChar(3, k.category, k.def, k.loc), 1) << k.category << "/" << k.def;
    ASSERT_GE(DropItemIntoCanister(kCatEquipment, 7, 52, 43, 0), 0);   // a Map
    ASSERT_GE(DropItemIntoCanister(kCatFirearms, 2, 52, 43, 0), 0);    // a Glisenti M10
    ASSERT_GE(DropItemIntoCanister(kCatEquipment, 0, 53, 43, 0), 0);   // a Radio on the next cell
    g_TeamTable[0].action = 0;

    struct Seen {
        std::vector<std::string> rows;
        DialogWatch dialog;
    };
    static Seen seen;
    seen = Seen{};
    player.fallbackAfter = INT_MAX;
    player.watch = [](int pass) {
        if (pass == 2) PressKey(0x49, 23, "i");
        const bool open = seen.dialog.Track(pass, [] {
            int16_t n = 0;
            MenuListGetAttr(2, 1, kListAttrCount, &n);
            for (int16_t k = 1; k <= n; ++k) {
                char row[160] = {};
                MenuListGetText(2, k, row, sizeof row);
                seen.rows.push_back(row);
            }
        });
        // Drawn and presented: the picture; four clicks on the forward
        // arrow show the rest of the list, then OK. A click: move, press,
        // release, a pass apart.
        if (!open) return;
        const int k = pass - seen.dialog.openedAt - 4;
        if (k == 0) Shoot("inspecting.png");
        if (k == 12) Shoot("inspecting_scrolled.png");
        const int16_t button = k >= 0 && k < 12 ? 11 : k >= 12 && k < 15 ? 13 : 0;
        int x = 0, y = 0;
        if (button == 0 || !testsupport::MenuItemCentre(2, button, &x, &y)) return;
        if (k % 3 == 0) plat::InjectMouseMove(x, y);
        if (k % 3 == 1) plat::InjectMouseButton(1, true, x, y, 1);
        if (k % 3 == 2) plat::InjectMouseButton(1, false, x, y, 1);
    };
    TacticalInputLoop();
    player.watch = nullptr;

    EXPECT_TRUE(seen.dialog.closed);
    EXPECT_EQ(g_TeamTable[0].action, ACTION_TURN);
    const std::vector<std::string> want = {"Inspecting...", "Map",     "Glisenti M10", "Carried:",
                                           "Wire Cutters",  "Med Kit", "M2",           "Colt M1911A1",
                                           "45 ACP (7)",    "Knife"};
    EXPECT_EQ(seen.rows, want);
}

// The presented pixels of the view (left of the panel when it is shown),
// or of the part of it within a box, that differ between two frames.
int ViewPixelsThatDiffer(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, const Rect16* within = nullptr) {
    const int right = g_PanelState == 2 ? g_PanelClipRect.left : 640;
    const int l = within ? std::max<int>(within->left, 0) : 0, t = within ? std::max<int>(within->top, 0) : 0;
    const int r = within ? std::min<int>(within->right, right) : right;
    const int bottom = within ? std::min<int>(within->bottom, 480) : 480;
    int n = 0;
    for (int y = t; y < bottom; ++y)
        for (int x = l; x < r; ++x) n += a[size_t(y) * 640 + size_t(x)] != b[size_t(y) * 640 + size_t(x)];
    return n;
}

// The presented view pixels that differ from a whole redraw of the view with
// each of the soldiers who is still alive put in the idle pose of his
// posture: what the screen shows once an order is over.
int ViewPixelsOffTheRestingPicture(const std::vector<int16_t>& soldiers, const Rect16* within = nullptr) {
    const std::vector<uint8_t> shown = plat::PresentedFrame();
    for (const int16_t s : soldiers)
        if (IsSoldierAlive(s)) ModifyCharAnim(s);
    SetDirtyRect(0, 0, 640, 480);
    TacticalRefreshView(1);
    const std::vector<uint8_t> whole = plat::PresentedFrame();
    if (shown.size() != whole.size()) return -1;
    return ViewPixelsThatDiffer(shown, whole, within);
}

// A flame gun fired from the tactical screen: a click on the enemy orders
// the attack, the game's own order runs the flame, the grass where the
// stream ends burns and the view draws the fire's marker on it. The gunner
// is shown in his idle pose again, not in the last frame of his firing.
TEST_F(GameHooks, AFlameAttackSetsTheGroundBurningAndTheViewShowsIt) {
    // The equipment, the soldiers' and the flame's animations ...
    OpenEquipmentAndAnimations();
    // ... and the sight, blocking and hit tables.
    ASSERT_EQ(CreateVisibility(), 1);
    ASSERT_EQ(StopBitsCreate(), 1);
    ASSERT_EQ(CreateHitTable(), 1);
    constexpr int16_t kEnemyX = 56, kY = 43;
    // The sample grass, made flammable for this test.
    const uint16_t grassSlot = CellAt(kEnemyX, kY, 0)->slot[0];
    TileDefinition& grass = g_TileDefinitions[grassSlot & 0x7F][(grassSlot >> 7) & 0xFF];
    const uint8_t keep = grass.flags;
    grass.flags = uint8_t(grass.flags | TD_FLAMMABLE);
    MsnChar& c = g_MsnChar[3];
    c.cell[0] = 52, c.cell[1] = kY, c.cell[2] = 0;
    c.ap = 40;
    c.mayAct = 1;
    c.nationBit = 1;
    c.facing = 3;   // towards the enemy
    for (auto& loc : c.mesh)   // an empty kit
        for (auto& col : loc)
            for (int16_t& cell : col) cell = -1;
    ASSERT_EQ(GiveItemToChar(3, kCatFirearms, 35, 0), 1);   // the sample Flame Gun
    c.heldItem = GetNthCarriedItem(3, 1);
    ASSERT_GE(c.heldItem, 0);
    g_ItemTable[c.heldItem].rounds = 5;
    g_ItemTable[c.heldItem].fireMode = GetFirearmTOF(35);
    g_TeamTable[1].inPlay = 1;
    g_TeamTable[1].control = kControlComputer;
    PlaceCharacterAtCell(10, kEnemyX, kY, 0);
    MsnChar& e = g_MsnChar[10];
    e.team = 1;
    e.nationBit = 2;
    e.posture = kPostureStanding;
    e.cell[0] = kEnemyX, e.cell[1] = kY, e.cell[2] = 0;
    SetSoldierBodyCells(10, 1);
    SetCellOccupied(kEnemyX, kY, 0, 1);   // in the open, in plain sight
    SB_RebuildGrid();
    VisRebuildGrid();
    RefreshSightMatrix();
    UpdateTeamVisibility(0);
    for (int16_t x = 50; x < 70; ++x) ASSERT_EQ(GetCellSmoke(x, kY, 0), 0);

    int at[2] = {};
    ASSERT_TRUE(tacticaltest::CellPoint(kEnemyX, kY, &at[0], &at[1]));
    ClickForOrder(player, at[0], at[1]);
    ASSERT_EQ(g_TeamTable[0].action, ACTION_FIRE_GUN);
    ExecuteAction();
    int burning = 0;
    for (int16_t x = 53; x < 70; ++x) {
        const int16_t state = GetCellSmoke(x, kY, 0);
        burning += state >= 1 && state <= 4;
    }
    EXPECT_GT(burning, 0);
    EXPECT_GE(g_MsnChar[10].damage, 100) << "the enemy the stream reached";
    // The flame gunner, shown in the idle pose of his posture again.
    int feet[2] = {};
    ASSERT_TRUE(tacticaltest::CellPoint(52, kY, &feet[0], &feet[1]));
    const Rect16 gunner{int16_t(feet[0] - 48), int16_t(feet[1] - 96), int16_t(feet[0] + 48), int16_t(feet[1] + 24)};
    EXPECT_EQ(ViewPixelsOffTheRestingPicture({3}, &gunner), 0);
    SetDirtyRect(0, 0, 640, 480);
    TacticalRefreshView(1);
    Shoot("burning_ground.png");
    grass.flags = keep;
}

// The ambient loops follow the view: the arrow key scrolls it over ground
// whose minimap colour is a loop's (167, channel 1) and the loop's volume
// rises from nothing.
TEST_F(GameHooks, TheAmbientLoopsFollowTheViewWhenItScrolls) {
    ResetAmbientSound();
    SetMinimapScale(1);
    SetMinimapOrigin(0, 0);
    GameOptions.soundEffects = 1;
    GameOptions.effectsVolume = 100;
    // Everything the view does not show yet has the loop's colour.
    Rect16 before;
    ComputeMinimapViewBox(&before);
    ASSERT_LT(before.left, before.right);
    for (int y = 0; y < GeneralPort.rows; ++y)
        for (int x = 0; x < GeneralPort.width; ++x) {
            const bool shown = x >= before.left && x < before.right && y >= before.top && y < before.bottom;
            PortPutPixel(&GeneralPort, int16_t(x), int16_t(y), shown ? 0 : 167);
        }
    UpdateAmbientVolumes();
    ASSERT_EQ(GetAmbientChannel(1)->volume, 0);

    player.fallbackAfter = INT_MAX;
    player.watch = [](int pass) {
        // A few steps, a cell and more.
        if (pass >= 2 && pass < 50 && pass % 4 == 2) PressKey(plat::VK_RIGHT, 77, nullptr);
        if (pass == 60 || pass == 5000) PressKey(plat::VK_NUMPAD0 + 8, 72, nullptr);
    };
    TacticalInputLoop();
    player.watch = nullptr;
    Rect16 after;
    ComputeMinimapViewBox(&after);
    EXPECT_NE(after.left, before.left) << "the view moved";
    EXPECT_GT(GetAmbientChannel(1)->volume, 0);
}

// The sound code reads the switches and volumes the game keeps in its
// options, and the mission's weather, through what the game wires at
// start-up: the mission theme plays only with music on, at the music
// volume; the rain loop starts only with weather effects on, and only in
// rain. (The sample data root's bank on the engine the game makes.)
TEST_F(GameHooks, TheMusicAndWeatherSoundsFollowTheGamesOptions) {
    plat::SetAudioManualForTests(true);
    ASSERT_EQ(CS_InitSoundEngine("KezSnd.ds", 150000, 7, 7, 64, 10, g_MainWindow, 0), 1);
    const struct {
        const char* name;
        int32_t music, musicVolume;
        bool themePlays;
    } themes[] = {{"music on", 1, 40, true}, {"music on, louder", 1, 80, true}, {"music off", 0, 80, false}};
    for (const auto& c : themes) {
        SCOPED_TRACE(c.name);
        StopMissionTheme();
        GameOptions.music = c.music;
        GameOptions.musicVolume = c.musicVolume;
        PlayMissionTheme();
        const int32_t theme = GetMissionThemeHandle();
        EXPECT_EQ(theme > 0, c.themePlays);
        if (theme > 0) {
            EXPECT_EQ(CS_GetSoundLVolume(theme), c.musicVolume * 50 - 5000) << "hundredths of a decibel";
        }
    }
    StopMissionTheme();

    const struct {
        const char* name;
        int32_t weatherEffects;
        int16_t weather;
        bool loopPlays;
    } weathers[] = {{"rain", 1, 2, true}, {"rain, weather effects off", 0, 2, false}, {"clear", 1, 0, false}};
    for (const auto& c : weathers) {
        SCOPED_TRACE(c.name);
        GameOptions.soundEffects = 1;
        GameOptions.effectsVolume = 100;
        GameOptions.toggle8 = c.weatherEffects;
        g_MissionRecord.weather = c.weather;
        InitAmbientSound();
        UpdateWeatherSound(1);
        EXPECT_EQ(GetAmbientChannel(0)->handle > 0, c.loopPlays);
    }
    InitAmbientSound();
    CS_CloseSoundEngine();
}

// A wall knocked down stops blocking at once: the game's wiring reloads the
// movement and sight grids around the changed cells, so they hold what a
// rebuild from the map would give.
TEST_F(GameHooks, AWallKnockedDownNoLongerBlocksInTheCombatGrids) {
    SB_RebuildGrid();
    VisRebuildGrid();
    bool found = false;
    for (int16_t y = 0; y < kMapHeight && !found; ++y)
        for (int16_t x = 0; x < kMapWidth && !found; ++x)
            for (int16_t slot = 1; slot <= 2 && !found; ++slot) {
                const MapCell* cell = CellAt(x, y, 0);
                if (!cell || !SlotPresent(cell->slot[slot])) continue;
                const uint32_t moveBefore = SB_GetStopBlock(x, y, 0), sightBefore = VisGetStopBlock(x, y, 0);
                DestroyTileAtSlot(x, y, 0, slot);
                const uint32_t move = SB_GetStopBlock(x, y, 0), sight = VisGetStopBlock(x, y, 0);
                SB_RebuildGrid();
                VisRebuildGrid();
                if (SB_GetStopBlock(x, y, 0) == moveBefore && VisGetStopBlock(x, y, 0) == sightBefore) continue;
                found = true;
                SCOPED_TRACE(testing::Message() << "cell " << x << ", " << y << ", slot " << slot);
                EXPECT_EQ(move, SB_GetStopBlock(x, y, 0));
                EXPECT_EQ(sight, VisGetStopBlock(x, y, 0));
            }
    EXPECT_TRUE(found) << "no wall of the map changed the grids when it fell";
}

// In a storm with the weather effects on, the message pump's pass runs the
// storm: the darkness steps and the lightning bursts are set going.
TEST_F(GameHooks, TheMessagePumpRunsTheStorm) {
    g_MissionRecord.weather = 2;
    g_StormEffectFlag = 1;
    const StormState before = GetStormState();
    CorePumpMessage();
    const StormState after = GetStormState();
    g_StormEffectFlag = 0;
    EXPECT_FALSE(before.stepSet || before.burstSet);
    EXPECT_TRUE(after.stepSet);
    EXPECT_TRUE(after.burstSet);
}

// At mission start a harder difficulty leaves more of the map's mines armed:
// with the same draws, every mine the easiest level keeps stays at the
// hardest, and more besides.
TEST_F(GameHooks, AHarderDifficultyArmsMoreMines) {
    const int16_t keepDifficulty = g_DifficultyLevel, keepChance = GetMineArmingChance();
    SetMineArmingChance(0);
    const auto armed = [](int16_t difficulty) {
        g_DifficultyLevel = difficulty;
        for (int32_t y = g_MapBounds.y_min; y < g_MapBounds.y_max; ++y)
            for (int32_t x = g_MapBounds.x_min; x < g_MapBounds.x_max; ++x) CellAt(x, y, 0)->flags |= CELL_MINE;
        SeedGameRandom(4711);
        SetActiveMinesByChance();
        std::vector<bool> out;
        for (int32_t y = g_MapBounds.y_min; y < g_MapBounds.y_max; ++y)
            for (int32_t x = g_MapBounds.x_min; x < g_MapBounds.x_max; ++x)
                out.push_back((CellAt(x, y, 0)->flags & CELL_MINE) != 0);
        return out;
    };
    const std::vector<bool> easy = armed(1), hard = armed(4);
    g_DifficultyLevel = keepDifficulty;
    SetMineArmingChance(keepChance);
    int easyCount = 0, hardCount = 0;
    for (size_t i = 0; i < easy.size(); ++i) {
        easyCount += easy[i];
        hardCount += hard[i];
        if (easy[i]) {
            EXPECT_TRUE(hard[i]) << "mine " << i;
        }
    }
    EXPECT_GT(hardCount, easyCount);
}

// The game's cell inspector shows the movement grid as combat holds it
// (with what combat set there since), not the map mask it was built from.
TEST_F(GameHooks, TheCellInspectorShowsTheMovementGrid) {
    SB_RebuildGrid();
    VisRebuildGrid();
    constexpr int16_t kX = 60, kY = 43;
    SB_SetStopBit(int16_t(3 * kX + 1), int16_t(3 * kY + 1), 1, 1);   // the middle layer's centre
    const uint32_t grid = SB_GetStopBlock(kX, kY, 0);
    ASSERT_NE(grid, GetCellBlockMask(kX, kY, 0, kStopMove)) << "the grid holds more than the map";
    g_ViewState.cursor.x = kX, g_ViewState.cursor.y = kY, g_ViewState.cursor.level = 0;
    CellInspectorRefresh(&g_CellInspector);
    uint32_t shown = 0;
    for (int bit = 0; bit < 27; ++bit)
        if (g_CellInspector.check[kInspMaskBox[bit]]) shown |= 1u << bit;
    EXPECT_EQ(shown, grid & ((1u << 27) - 1));
}

// A vehicle's tile destroyed off the view is drawn where it lies: the view
// goes to the sample tank's cell. (The object set's vehicle part, given a
// damaged image, stands in a slot of the tank's cell.)
TEST_F(GameHooks, ADestroyedVehicleTileIsShownWhereItLies) {
    constexpr int16_t kX = 76, kY = 44;
    TileDefinition& part = g_TileDefinitions[3][8];
    ASSERT_EQ(part.type, kClassVehicle);
    const TileDefinition keepPart = part;
    part.damageLink1 = 4;
    MapCell* cell = CellAt(kX, kY, 0);
    const uint16_t keepSlot = cell->slot[3];
    cell->slot[3] = uint16_t(kSlotPresent | (8 << kSlotIndexShift) | 3);
    const auto inView = [] {
        int32_t vx = 0, vy = 0;
        CellToView(kX, kY, 0, &vx, &vy);
        return vx >= 0 && vy >= 0 && vx < g_ViewState.view.width && vy < g_ViewState.view.height;
    };
    ASSERT_FALSE(inView());
    EXPECT_EQ(DestroyTileAtSlot(kX, kY, 0, 3), 1);
    EXPECT_TRUE(inView());
    EXPECT_EQ(g_Vehicles[0].inUse, 1) << "the tank is destroyed";
    cell->slot[3] = keepSlot;
    part = keepPart;
}

// A tank destroyed with its crew inside: the crew die with it.
TEST_F(GameHooks, ADestroyedTanksCrewDiesWithIt) {
    constexpr int16_t kX = 76, kY = 44;
    TileDefinition& part = g_TileDefinitions[3][8];
    ASSERT_EQ(part.type, kClassVehicle);
    MapCell* cell = CellAt(kX, kY, 0);
    const uint16_t keepSlot = cell->slot[3];
    cell->slot[3] = uint16_t(kSlotPresent | (8 << kSlotIndexShift) | 3);
    ASSERT_EQ(CreateVehicleCrew(0, 2), 2);
    const int16_t crew[2] = {GetVehicleCrewMember(0, 0), GetVehicleCrewMember(0, 1)};
    for (int16_t s : crew) {
        ASSERT_GE(s, 0);
        g_MsnChar[s].damage = 0;
    }
    DestroyTileAtSlot(kX, kY, 0, 3);
    for (int16_t s : crew) EXPECT_GE(g_MsnChar[s].damage, 100) << "crew member " << s;
    cell->slot[3] = keepSlot;
}

// The soldier rules know the game's mode: in a network game every soldier
// may do what otherwise only a sergeant or above may.
TEST_F(GameHooks, InANetworkGameEverySoldierCountsAsASergeant) {
    const struct {
        const char* name;
        int16_t mode, rank, sergeant;
    } cases[] = {{"private", kModeCustom, 0, 0}, {"sergeant", kModeCustom, 2, 1}, {"network private", kModeNetwork, 0, 1}};
    for (const auto& c : cases) {
        g_GameMode = c.mode;
        g_MsnChar[3].rank = c.rank;
        EXPECT_EQ(IsSergeantOrAbove(3), c.sergeant) << c.name;
    }
}

// A path shown for the selected soldier goes when the next soldier is
// selected.
TEST_F(GameHooks, SelectingTheNextSoldierTakesTheShownPathAway) {
    g_MsnChar[3].ap = 40;
    SB_RebuildGrid();
    VisRebuildGrid();
    g_MsnChar[3].moveMode = 1;
    g_MsnChar[3].cell[0] = 52;
    g_MsnChar[3].cell[1] = 43;
    g_MsnChar[3].cell[2] = 0;
    ASSERT_EQ(tacticaltest::ShowAPathNearby(), 1);
    ASSERT_GT(PathMarkCount(), 2);
    SelectNextSoldier(1);
    EXPECT_EQ(PathMarkCount(), 0);
}

// A mission starts with each tank's gun loaded from its reserve of shells.
TEST_F(GameHooks, AMissionStartsWithTheTanksGunLoaded) {
    ASSERT_EQ(g_Vehicles[0].inUse, 0) << "the sample map's tank";
    SetVehicleAmmo(0, 5);
    SetVehicleLoaded(0, 0);
    SetupMission();
    EXPECT_EQ(GetVehicleLoaded(0), 1);
    EXPECT_EQ(GetVehicleAmmo(0), 4);
}

// A map's firearms take their definitions' fire modes when the map is
// loaded: a bolt rifle saved in automatic comes back in single shot.
TEST_F(GameHooks, LoadingAMapSetsItsFirearmsFireModes) {
    ASSERT_EQ(ReadInEquipDefs((testsupport::SampleRoot() + "/Data/equip.def").c_str()), 1);
    const int16_t kar98k = 16;
    ASSERT_EQ(GetFirearmTOF(kar98k), kTofSS);
    ClearAllItems();
    const int16_t rifle = DropItemIntoCanister(kCatFirearms, kar98k, 52, 44, 0);
    ASSERT_GE(rifle, 0);
    g_ItemTable[rifle].fireMode = kTofA;
    const std::string path = ::testing::TempDir() + "firemodes.MAP";
    ASSERT_EQ(SaveMAP(path.c_str()), 1);
    ClearAllItems();
    ASSERT_EQ(LoadMAP(path.c_str()), 1);
    int16_t found = -1;
    for (int16_t i = 0; i < kItemInstances; ++i)
        if (g_ItemTable[i].locKind == kItemOnCell && g_ItemTable[i].category == kCatFirearms) found = i;
    ASSERT_GE(found, 0);
    EXPECT_EQ(g_ItemTable[found].fireMode, kTofSS);
    std::remove(path.c_str());
    std::remove(CompanionTextPath(path).c_str());
}

// The panel's fire fields tell the player what the weapon in hand fires. A
// bolt rifle fires single shots only: its automatic field shows unavailable
// and its single-shot field lit. A self-loader starts in bursts, which
// lights the other field; its Mode button, clicked on the panel, switches it
// to single shots and the single-shot field is lit again. Each field's help
// names the fire it stands for.
TEST_F(GameHooks, TheLitFireFieldIsTheFireTheNextShotGives) {
    OpenEquipmentAndAnimations();
    constexpr int16_t kBoltRifle = 16, kSelfLoader = 20;   // KAR 98K, M1 Garand
    ASSERT_EQ(GetFirearmTOF(kBoltRifle), kTofSS);
    ASSERT_EQ(GetFirearmTOF(kSelfLoader), kTofSA);
    MsnChar& c = g_MsnChar[3];
    c.cell[0] = 52, c.cell[1] = 43, c.cell[2] = 0;
    c.ap = 40;
    c.damage = 0;
    c.mayAct = 1;
    const auto hold = [&](int16_t def) {
        for (auto& loc : c.mesh)
            for (auto& col : loc)
                for (int16_t& cell : col) cell = -1;
        c.heldItem = -1;
        if (def < 0) return;
        ASSERT_EQ(GiveItemToChar(3, kCatFirearms, def, 0), 1);
        c.heldItem = GetNthCarriedItem(3, 1);
        ASSERT_GE(c.heldItem, 0);
        g_ItemTable[c.heldItem].rounds = 8;
        g_ItemTable[c.heldItem].fireMode = GetFirearmTOF(def);
    };
    const auto face = [](int16_t item) {
        int16_t v = -1;
        MenuGetAttr(2, item, kAttrSprite, &v);
        return v;
    };
    const auto help = [](int16_t item) {
        char text[80] = {};
        MenuGetItemHelp(2, item, text, sizeof text);
        return std::string(text);
    };
    const auto burst = [] {
        int16_t low = 0, high = 0;
        GetNumBulletsRange(3, &low, &high);
        return high > 1;
    };
    constexpr int16_t kAuto = 46, kSingle = 48;
    ShowPanel();

    hold(-1);
    RefreshPanelWeaponModes();
    const int16_t autoUnavailable = face(kAuto), singleUnavailable = face(kSingle);

    hold(kBoltRifle);
    RefreshPanelWeaponModes();
    EXPECT_FALSE(burst());
    EXPECT_EQ(face(kAuto), autoUnavailable);
    const int16_t singleLit = face(kSingle);
    EXPECT_NE(singleLit, singleUnavailable);
    EXPECT_EQ(help(kAuto), "Automatic fire");
    EXPECT_EQ(help(kSingle), "Single shots");

    hold(kSelfLoader);
    RefreshPanelWeaponModes();
    EXPECT_TRUE(burst());
    const int16_t autoLit = face(kAuto);
    EXPECT_NE(autoLit, autoUnavailable);
    EXPECT_NE(face(kSingle), singleLit);
    EXPECT_NE(face(kSingle), singleUnavailable);

    // The Mode button clicked as a player clicks it; the order it gives is
    // run as the turn loop runs it.
    int mode[2] = {};
    ASSERT_TRUE(testsupport::MenuItemCentre(2, 47, &mode[0], &mode[1]));
    g_TeamTable[0].action = 0;
    ClickForOrder(player, mode[0], mode[1]);
    ASSERT_EQ(g_TeamTable[0].action, ACTION_TOGGLE_TOF);
    ExecuteAction();
    EXPECT_FALSE(burst());
    EXPECT_EQ(face(kSingle), singleLit);
    EXPECT_NE(face(kAuto), autoLit);
    EXPECT_NE(face(kAuto), autoUnavailable);
}

// The o key and the Ctrl key show what the walk to the cell the pointer is
// on would cost: the cell becomes the side's target and a message gives
// the path's cost; its OK closes it.
TEST_F(GameHooks, TheCostKeysShowThePathToTheCellPointedAt) {
    SB_RebuildGrid();
    MsnChar& c = g_MsnChar[3];
    c.cell[0] = 52, c.cell[1] = 43, c.cell[2] = 0;
    c.ap = 40;
    c.damage = 0;
    c.mayAct = 1;
    constexpr int16_t kX = 55, kY = 44;
    struct Key {
        const char* name;
        int vk;
        uint8_t scan;
        const char* typed;
    };
    static const Key kKeys[] = {{"o", 0x4F, 24, "o"}, {"Ctrl", plat::VK_CONTROL, 29, nullptr}};
    for (const Key& key : kKeys) {
        SCOPED_TRACE(key.name);
        struct Seen {
            const Key* key = nullptr;
            int at[2] = {};
            std::string row;
            DialogWatch dialog;
        };
        static Seen seen;
        seen = Seen{};
        seen.key = &key;
        ASSERT_TRUE(tacticaltest::CellPoint(kX, kY, &seen.at[0], &seen.at[1]));
        g_TeamTable[0].targetX = g_TeamTable[0].targetY = -1;
        player.passes = 0;
        player.fallbackAfter = INT_MAX;
        player.watch = [](int pass) {
            if (pass == 2) plat::InjectMouseMove(seen.at[0], seen.at[1]);
            if (pass == 6) PressKey(seen.key->vk, seen.key->scan, seen.key->typed);
            const bool open = seen.dialog.Track(pass, [] {
                char row[160] = {};
                MenuListGetText(2, 1, row, sizeof row);
                seen.row = row;
            });
            int x = 0, y = 0;
            const int k = pass - seen.dialog.openedAt;
            if (!open || !testsupport::MenuItemCentre(2, 13, &x, &y)) return;
            if (k == 4) plat::InjectMouseMove(x, y);
            if (k == 5) plat::InjectMouseButton(1, true, x, y, 1);
            if (k == 6) plat::InjectMouseButton(1, false, x, y, 1);
        };
        TacticalInputLoop();
        player.watch = nullptr;
        EXPECT_TRUE(seen.dialog.closed);
        EXPECT_EQ(g_TeamTable[0].targetX, kX);
        EXPECT_EQ(g_TeamTable[0].targetY, kY);
        int cost = 0;
        EXPECT_EQ(std::sscanf(seen.row.c_str(), "Path cost: %d", &cost), 1) << seen.row;
        EXPECT_GT(cost, 0);
    }
}

// During a computer side's turn its soldier's view cone uncovers the map for
// his own nation; the person's layer, which the view shows, stays as it was.
TEST_F(GameHooks, AComputerSidesViewConeMarksItsOwnNationsLayer) {
    SB_RebuildGrid();
    VisRebuildGrid();
    for (int16_t l = 0; l < kMapLevels; ++l)
        for (int16_t y = 0; y < kMapHeight; ++y)
            for (int16_t x = 0; x < kMapWidth; ++x)
                if (MapCell* cell = CellAt(x, y, l)) cell->layer = 0;
    ResetBlockIndex();
    g_MsnChar[3].nationBit = 1;   // the person's side: nation 0
    g_TeamTable[1].inPlay = 1;
    g_TeamTable[1].control = kControlComputer;
    PlaceCharacterAtCell(10, 60, 43, 0);
    MsnChar& c = g_MsnChar[10];
    c.team = 1;
    c.nationBit = 2;              // the computer's side: nation 1
    c.cell[0] = 60, c.cell[1] = 43, c.cell[2] = 0;
    CurrentSide = 1;
    ViewingSide = 0;
    SetLayerFilter(0);
    VisMarkViewAround(60, 43, 1, 3, 16);
    int own = 0, person = 0;
    for (int16_t y = 30; y < 56; ++y)
        for (int16_t x = 50; x < 80; ++x) {
            const MapCell* cell = CellAt(x, y, 0);
            own += (cell->layer >> 1) & 1;
            person += cell->layer & 1;
        }
    EXPECT_GT(own, 20);
    EXPECT_EQ(person, 0);
    EXPECT_EQ(GetLayerFilter(), 0);
    CurrentSide = 0;
}

// A soldier who uses a door raises his arm to it; once the order is over he
// stands as before: the screen shows the picture a whole redraw of the view
// gives with him in his standing pose, with the panel shown or hidden.
TEST_F(GameHooks, AfterADoorOrderTheSoldierIsShownStandingAgain) {
    OpenEquipmentAndAnimations();
    // The game draws the frames itself, never the engine.
    AnimEngineSetDrawEnabled(0);
    SB_RebuildGrid();
    VisRebuildGrid();
    for (const bool panel : {false, true}) {
        SCOPED_TRACE(panel ? "panel shown" : "panel hidden");
        // Inside the sample house, facing its west door in the wall of (58, 43).
        MsnChar& c = StandSoldierAt(58, 43, 7);
        CentreViewOnCell(58, 43, 0);
        // The house's upper floor off, as the level buttons show the ground floor.
        g_ViewState.view.topLevel = 0;
        FlipView();
        if (panel) {
            ShowPanel();
        } else {
            if (g_PanelState == 2) HideInterfacePanel(0);
            SetDirtyRect(0, 0, 640, 480);
            TacticalRefreshView(1);
        }
        const std::vector<uint8_t> before = plat::PresentedFrame();

        ASSERT_EQ(tacticaltest::ChooseFromPopup(player, 6, 7), ACTION_DOOR);
        g_TeamTable[0].soldier = 3;
        ExecuteAction();
        ASSERT_EQ(c.ap, 36);

        EXPECT_EQ(ViewPixelsOffTheRestingPicture({3}), 0);
        EXPECT_GT(ViewPixelsThatDiffer(before, plat::PresentedFrame()), 0) << "the door did not change the picture";
        // The door shut again for the next round.
        namespace sm = mkdata::samplemap;
        g_MapCells[0][43][58].slot[1] = sm::Tile(sm::kLeftWall, sm::kClosedDoor);
    }
}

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
TEST_F(GameHooks, TheActionPointFlagLeavesASoldierWhoSurrenders) {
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
TEST_F(GameHooks, ThePanelShowsNobodyAfterTheLastSoldierSurrenders) {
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

// A panel button double clicked as the window sends it: a press and a
// release, then a press marked as the double click and its release, the
// second pair coming after the first click did its work. The button acts
// once: the Mode button switches the fire over once (a second switch would
// put it back). A quick click on a neighbouring button, which the window
// also marks as a double click, is that button's own click.
TEST_F(GameHooks, ADoubleClickOnAPanelButtonActsOnce) {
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

// The player's hand on the map: the pointer onto a point, then a left click
// there.
screentest::Click g_clickAt;

void ClickTheCellPointedAt(int pass) {
    if (pass == 0) plat::InjectMouseMove(g_clickAt.x, g_clickAt.y);
    if (pass == 2) plat::InjectMouseButton(1, true, g_clickAt.x, g_clickAt.y, 1);
    if (pass == 4) plat::InjectMouseButton(1, false, g_clickAt.x, g_clickAt.y, 1);
}

// The order a left click on the cell (x, y) gives, taken by one frame of the
// tactical screen with an order pending (one chosen in the popup that waits
// for its target, or none); 0 when the cell is not in the view.
int16_t OrderOfAClickOnCell(screentest::Player& player, int16_t x, int16_t y, int16_t pending = 0) {
    int px = 0, py = 0;
    if (!tacticaltest::CellPoint(x, y, &px, &py)) {
        ADD_FAILURE() << "cell (" << x << ", " << y << ") is not in the view";
        return 0;
    }
    g_clickAt = {px, py};
    player.clicks.clear();
    player.fallbackAfter = INT_MAX;
    player.passes = 0;
    player.watch = ClickTheCellPointedAt;
    g_TeamTable[0].action = pending;
    TacticalFrame();
    player.watch = nullptr;
    return g_TeamTable[0].action;
}

// A soldier outside the shed opens its west door with the popup's door
// order, then is sent by a click to the cell beyond it: he walks through
// the open doorway and leaves the door open behind him, for the next man.
TEST_F(GameHooks, ASoldierWalkingThroughAnOpenedDoorLeavesItOpen) {
    namespace sm = mkdata::samplemap;
    OpenEquipmentAndAnimations();
    AnimEngineSetDrawEnabled(0);
    // The door stands in the left-wall slot of (70, 54); he faces it from
    // the west.
    constexpr int16_t kDoorX = 70, kDoorY = 54, kToX = 71;
    const uint16_t closed = sm::Tile(sm::kLeftWall, sm::kClosedDoor), open = sm::Tile(sm::kLeftWall, sm::kOpenDoor);
    ASSERT_EQ(g_MapCells[0][kDoorY][kDoorX].slot[1], closed);
    MsnChar& c = StandSoldierAt(int16_t(kDoorX - 1), kDoorY, 3);
    c.nationBit = c.alliedMask = 1;
    SB_RebuildGrid();
    VisRebuildGrid();
    // His side has seen him since its turn began: no new sighting stops him.
    RefreshSightMatrix();
    UpdateTeamVisibility(0);
    g_TeamTable[0].noticedMask = g_TeamTable[0].seenMask;
    CentreViewOnCell(kDoorX, kDoorY, 0);
    FlipView();
    ShowPanel();

    ASSERT_EQ(tacticaltest::ChooseFromPopup(player, 6, 7), ACTION_DOOR);
    g_TeamTable[0].soldier = 3;
    ExecuteAction();
    ASSERT_EQ(c.ap, 36);
    ASSERT_EQ(g_MapCells[0][kDoorY][kDoorX].slot[1], open) << "the door order did not open the door";

    // The click on the cell past the door, as the player gives it.
    ASSERT_EQ(OrderOfAClickOnCell(player, kToX, kDoorY), ACTION_MOVE);
    ExecuteAction();
    EXPECT_EQ(c.cell[0], kToX);
    EXPECT_EQ(c.cell[1], kDoorY);
    EXPECT_EQ(g_MapCells[0][kDoorY][kDoorX].slot[1], open) << "walking through shut the door";
}

// The player's soldier 3 on (52, 43) facing the German 10 beside him on
// (53, 43), one blow from going down; in 3's hand an item of the category
// and definition (category -1: nothing). The German is in sight.
void FaceTheGermanBeside(int16_t category, int16_t def) {
    ClearAllItems();
    g_TeamTable[1].inPlay = 1;
    g_TeamTable[1].control = kControlComputer;
    struct Fighter {
        int16_t slot, side, x, facing, nation;
    };
    const Fighter fighters[] = {{3, 0, 52, 3, 1}, {10, 1, 53, 7, 2}};
    SetCellOccupied(52, 43, 0, 0);
    for (const Fighter& f : fighters) {
        ResetMsnChar(f.slot);
        MsnChar& c = g_MsnChar[f.slot];
        PlaceCharacterAtCell(f.slot, f.x, 43, 0);
        c.team = f.side;
        c.cell[0] = c.prevCell[0] = f.x;
        c.cell[1] = c.prevCell[1] = 43;
        c.cell[2] = c.prevCell[2] = 0;
        c.facing = f.facing;
        c.posture = kPostureStanding;
        c.spriteType = f.slot == 3 ? 1 : 2;
        c.nationBit = f.nation;
        c.alliedMask = f.nation;
        c.ENC = 20;
        c.ap = 40;
        c.heldItem = -1;
    }
    g_MsnChar[10].damage = 75;
    g_MsnChar[3].damage = 0;
    if (category > 0) {
        const int16_t held = CreateCarriedItem(3, category, def);
        ASSERT_GE(held, 0);
        bool placed = false;
        for (int16_t loc = 0; loc < kMeshLocations && !placed; ++loc) placed = PlaceItemInMesh(3, held, loc) == 1;
        ASSERT_TRUE(placed);
        g_MsnChar[3].heldItem = held;
    }
    ModifyCharAnim(3);
    ModifyCharAnim(10);
    SB_RebuildGrid();
    VisRebuildGrid();
    RefreshSightMatrix();
    UpdateTeamVisibility(0);
    ASSERT_TRUE((g_TeamTable[0].seenMask >> 10) & 1u);
}

// A soldier with a knife in hand clicks the German beside him: the fight is
// played, the German falls and dies. What the screen shows afterwards is
// what a whole redraw of the view shows: his body on the map, no frame of
// the fight left behind on his cell.
TEST_F(GameHooks, AfterHandToHandTheScreenShowsWhatTheMapHolds) {
    OpenEquipmentAndAnimations();
    AnimEngineSetDrawEnabled(0);
    ASSERT_NO_FATAL_FAILURE(FaceTheGermanBeside(kCatMelee, 0));
    ShowPanel();

    // The click on the German's cell, as the player gives it.
    ASSERT_EQ(OrderOfAClickOnCell(player, 53, 43), ACTION_HAND_TO_HAND);
    ExecuteAction();
    ASSERT_EQ(GetCharacterPlacementType(10), kPlacementDead);
    // The winner no longer in his last blow either.
    EXPECT_EQ(ViewPixelsOffTheRestingPicture({3, 10}), 0);
}

// A click on the German beside him orders a fight hand to hand only with a
// knife or nothing in the hand. With a grenade or a kit in the hand the
// click is a shot, and the order that follows fires nothing and touches
// nobody.
TEST_F(GameHooks, AClickOnTheEnemyBesideHimFightsOnlyWithAKnifeOrBareHands) {
    OpenEquipmentAndAnimations();
    AnimEngineSetDrawEnabled(0);
    const struct {
        const char* name;
        int16_t category;
        bool fights;
    } cases[] = {
        {"a knife", kCatMelee, true},
        {"bare hands", -1, true},
        {"a grenade", kCatExplosives, false},
        {"a kit", kCatEquipment, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(FaceTheGermanBeside(c.category, 0));
        ShowPanel();
        const int16_t order = OrderOfAClickOnCell(player, 53, 43);
        EXPECT_EQ(order == ACTION_HAND_TO_HAND, c.fights) << order;
        if (c.fights) continue;
        const int16_t held = g_MsnChar[3].heldItem;
        ExecuteAction();
        EXPECT_EQ(g_MsnChar[10].damage, 75);
        EXPECT_EQ(GetCharacterPlacementType(10), kPlacementOnMap);
        EXPECT_EQ(g_MsnChar[3].heldItem, held);
        EXPECT_EQ(g_MsnChar[3].ap, 40);
    }
}

// The player's hand on a message box the order raises: a click on its OK
// once the box's menus are up in place of the screen's own.
std::string g_screenMenus;

void ClickTheBoxesOk(int pass) {
    int x = 0, y = 0;
    if (g_MenuTable[1].name == g_screenMenus || !testsupport::MenuItemCentre(2, 13, &x, &y)) return;
    if (pass % 4 == 0) plat::InjectMouseButton(1, true, x, y, 1);
    if (pass % 4 == 2) plat::InjectMouseButton(1, false, x, y, 1);
}

// Orders whose animation ends in a frame that is not the soldier's idle
// pose (an arm raised to the wire, a kneeling medic's reach, the lift of a
// wounded man), or that move a man off his cell and onto another: once the
// order is over the screen shows each soldier as a whole redraw of the view
// shows him, in the idle pose of his posture where the map holds him, with
// the panel shown.
TEST_F(GameHooks, AfterAnOrderTheSoldiersAreShownInTheirIdlePoses) {
    namespace sm = mkdata::samplemap;
    struct Order {
        int opener, entry;   // the popup's entries
        int16_t clickX, clickY;   // the target cell clicked after, or -1
        int16_t expected;
    };
    // His comrade 4, lying wounded on the cell east of (52, 43).
    auto comrade = [](int16_t damage, int16_t posture) {
        ResetMsnChar(4);
        MsnChar& w = StandSoldierAt(53, 43, 7, 4);
        w.team = 0;
        w.posture = posture;
        w.damage = damage;
        w.hitAreas = 3;
    };
    auto carries = [](int16_t category, int16_t def) {
        const int16_t item = CreateCarriedItem(3, category, def);
        for (int16_t loc = 0; item >= 0 && loc < kMeshLocations; ++loc)
            if (PlaceItemInMesh(3, item, loc) == 1) return true;
        return false;
    };
    const Order pickUp{9, 4, 53, 43, ACTION_PICKUP};
    const struct {
        const char* name;
        int16_t x, y, facing, posture;
        std::function<bool()> setUp;
        std::vector<Order> orders;   // the last one is looked at
        int16_t (*done)();
    } cases[] = {
        {"cutting the wire", 80, 46, 5, kPostureStanding,
         [&] { return carries(kCatEquipment, kEquipmentWireCutters); },
         {{6, 8, -1, -1, ACTION_CUTWIRE}},
         [] { return int16_t(g_MapCells[0][47][80].slot[2] == sm::Tile(sm::kRightWall, sm::kEdgeWireCut)); }},
        {"first aid from a kneeling medic", 52, 43, 3, kPostureKneeling,
         [&] {
             comrade(30, kPostureProne);
             return carries(kCatEquipment, kEquipmentFirstAid);
         },
         {{6, 5, 53, 43, ACTION_FIRSTAID}},
         [] { return int16_t(g_MsnChar[4].bandaged == 1); }},
        {"picking a wounded man up", 52, 43, 3, kPostureStanding, [&] { return comrade(85, kPostureProne), true; },
         {pickUp},
         [] { return int16_t(GetCharacterLink(3) == 4); }},
        {"putting him down", 52, 43, 3, kPostureStanding, [&] { return comrade(85, kPostureProne), true; },
         {pickUp, {9, 4, 51, 43, ACTION_DROPOFF}},
         [] { return int16_t(GetCharacterLink(3) < 0 && g_MsnChar[4].cell[0] == 51); }},
    };
    bool first = true;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case from the fixture's fresh screen.
        if (!first) TearDown(), SetUp();
        first = false;
        OpenEquipmentAndAnimations();
        AnimEngineSetDrawEnabled(0);
        ResetMsnChar(3);
        ResetMsnChar(4);
        MsnChar& c = StandSoldierAt(k.x, k.y, k.facing);
        c.team = 0;
        c.posture = k.posture;
        ASSERT_TRUE(k.setUp());
        ModifyCharAnim(3);
        ModifyCharAnim(4);
        SB_RebuildGrid();
        VisRebuildGrid();
        CentreViewOnCell(k.x, k.y, 0);
        RefreshSightMatrix();
        UpdateTeamVisibility(0);
        ShowPanel();
        for (const Order& o : k.orders) {
            int16_t order = tacticaltest::ChooseFromPopup(player, o.opener, o.entry);
            if (o.clickX >= 0) order = OrderOfAClickOnCell(player, o.clickX, o.clickY, order);
            ASSERT_EQ(order, o.expected);
            g_TeamTable[0].soldier = 3;
            g_screenMenus = g_MenuTable[1].name;
            player.passes = 0;
            player.watch = ClickTheBoxesOk;
            ExecuteAction();
            player.watch = nullptr;
        }
        ASSERT_EQ(k.done(), 1) << "the order was not carried out";
        EXPECT_EQ(ViewPixelsOffTheRestingPicture({3, 4}), 0);
    }
}

// The shooter plays his firing animation, and a shot that wounds a man
// without killing him plays the man's hit reaction; once the order is over
// each is shown in the idle pose of his posture, as a whole redraw of the
// view shows him. Each shot from the fixture's fresh screen; the pistol
// shots that hit are looked at, and the launcher's gunner (the blast around
// the target is drawn by its own rules).
TEST_F(GameHooks, AfterAShotTheShooterAndTheWoundedManAreShownInTheirIdlePoses) {
    constexpr int16_t kEnemy = 10, kEnemyX = 56, kY = 43;
    constexpr int16_t kColt = 0, kBazooka = 31;
    struct Shot {
        int16_t def;
        int32_t seed;
    };
    std::vector<Shot> shots;
    for (int32_t seed = 1; seed <= 12; ++seed) shots.push_back({kColt, seed});
    shots.push_back({kBazooka, 1});
    int wounded = 0, killedHim = 0;
    bool first = true;
    for (const Shot& k : shots) {
        SCOPED_TRACE("weapon " + std::to_string(k.def) + " seed " + std::to_string(k.seed));
        if (!first) TearDown(), SetUp();
        first = false;
        ArmSoldierBeforeAnEnemy(kEnemyX, k.def);
        if (HasFatalFailure()) return;
        MsnChar& e = g_MsnChar[kEnemy];
        RandomSeed(k.seed);
        player.passes = 0;
        int at[2] = {};
        ASSERT_TRUE(tacticaltest::CellPoint(kEnemyX, kY, &at[0], &at[1]));
        ClickForOrder(player, at[0], at[1]);
        ASSERT_EQ(g_TeamTable[0].action, ACTION_FIRE_GUN);
        ExecuteAction();
        if (k.def == kBazooka) {
            int feet[2] = {};
            ASSERT_TRUE(tacticaltest::CellPoint(52, kY, &feet[0], &feet[1]));
            const Rect16 gunner{int16_t(feet[0] - 48), int16_t(feet[1] - 96), int16_t(feet[0] + 48),
                                int16_t(feet[1] + 24)};
            EXPECT_EQ(ViewPixelsOffTheRestingPicture({3}, &gunner), 0);
            continue;
        }
        if (e.damage == 0) continue;
        const bool killed = !IsSoldierAlive(kEnemy);
        ++(killed ? killedHim : wounded);
        EXPECT_EQ(ViewPixelsOffTheRestingPicture(killed ? std::vector<int16_t>{3} : std::vector<int16_t>{3, kEnemy}),
                  0);
    }
    EXPECT_GT(wounded, 0) << "no shot wounded him";
    EXPECT_GT(killedHim, 0) << "no shot killed him";
}

// A missed shot on the tactical screen, the view drawn whole before the
// click as the game keeps it: the bullet goes on past the enemy, the view
// follows it when it lands out of sight and comes back, and the impact
// plays where it struck. Afterwards the screen is what a whole redraw
// shows: no band of ground across the enemy the view's top edge cut while
// it moved, no strip of wall left over the roof above the impact.
TEST_F(GameHooks, AfterAMissTheScreenIsWhatAWholeRedrawShows) {
    constexpr int16_t kEnemy = 10, kY = 43;
    struct Miss {
        int16_t enemyX;
        int32_t seed;
        bool pans;
        const char* what;
    };
    const Miss misses[] = {
        {54, 12, true, "the view pans off and back, the enemy at its top edge"},
        {55, 10, false, "the bullet strikes the house's wall under its roof"},
        {56, 17, false, "the bullet strikes the house's wall under its roof"},
    };
    bool first = true;
    for (const Miss& m : misses) {
        SCOPED_TRACE(std::string(m.what) + ": enemy at x " + std::to_string(m.enemyX) + ", seed " +
                     std::to_string(m.seed));
        if (!first) TearDown(), SetUp();
        first = false;
        ArmSoldierBeforeAnEnemy(m.enemyX, 0);   // a Colt
        if (HasFatalFailure()) return;
        MsnChar& e = g_MsnChar[kEnemy];
        SetDirtyRect(0, 0, 640, 480);
        TacticalRefreshView(1);
        RandomSeed(m.seed);
        player.passes = 0;
        int at[2] = {};
        ASSERT_TRUE(tacticaltest::CellPoint(m.enemyX, kY, &at[0], &at[1]));
        const int16_t ox = g_ViewState.view.originX, oy = g_ViewState.view.originY;
        ClickForOrder(player, at[0], at[1]);
        ASSERT_EQ(g_TeamTable[0].action, ACTION_FIRE_GUN);
        ExecuteAction();
        ASSERT_EQ(e.damage, 0) << "the shot hit";
        EXPECT_EQ(ox != g_ViewState.view.originX || oy != g_ViewState.view.originY, m.pans);
        EXPECT_EQ(ViewPixelsOffTheRestingPicture({3, kEnemy}), 0);
    }
}

// The pictures the walker is drawn in while he takes a step, in order, one
// for each frame drawn: the game puts the panel back over every frame it
// draws, so its own hook for that, chained to, sees each frame once.
// Pictures are told apart by their bytes, as a frame loaded again need not
// land at the same address.
std::vector<uint64_t> g_walkerPictures;
void (*g_panelOverFrame)(int16_t, int16_t, int16_t, int16_t) = nullptr;

uint64_t PictureKey(const Sprite& f) {
    uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    for (int32_t v : {int32_t(f.x), int32_t(f.y), int32_t(f.width), int32_t(f.height), f.rowBytes}) mix(uint32_t(v));
    for (int32_t i = 0; f.rows && i < f.rowBytes; ++i) mix(f.rows[i]);
    return h;
}

void RecordTheWalker(int16_t x, int16_t y, int16_t w, int16_t h) {
    g_panelOverFrame(x, y, w, h);
    const AnimSlot* a = AnimSlotAt(3);
    const Sprite* f = GetSoldierSlotFrame(3);
    if (a && a->inStep && f) g_walkerPictures.push_back(PictureKey(*f));
}

// Records the walker's pictures while it lives; the game's hook goes back
// however the test ends.
struct WalkerRecorder {
    WalkerRecorder() {
        g_walkerPictures.clear();
        g_panelOverFrame = AnimViewHooks.CopyPanelOver;
        AnimViewHooks.CopyPanelOver = RecordTheWalker;
    }
    ~WalkerRecorder() { AnimViewHooks.CopyPanelOver = g_panelOverFrame; }
    std::vector<uint64_t> Take() { return std::exchange(g_walkerPictures, {}); }
};

// A soldier sent by clicks along the house's west wall in two legs the same
// way, and one up to the wall itself, crawling, walking and running: each
// step's last frame is a stride (or a crawl's reach). Once he is done the
// screen shows him as a whole redraw of the view does, in the idle pose of
// his posture where the move ended, his head over the wall included. The
// second leg, in the gait and facing the first ended in, strides as the
// first one's steps did rather than slide him along in the idle pose.
TEST_F(GameHooks, AfterAWalkTheWalkerIsShownInHisIdlePose) {
    struct Walk {
        int16_t fromX, fromY, facing;
        std::vector<std::pair<int16_t, int16_t>> legs;
    };
    const Walk walks[] = {{57, 41, 5, {{57, 44}, {57, 47}}}, {55, 45, 3, {{57, 45}}}};
    const struct {
        const char* name;
        int16_t mode;
    } modes[] = {{"crawling", 0}, {"walking", 1}, {"running", 2}};
    bool first = true;
    for (const auto& m : modes)
        for (const Walk& w : walks) {
            if (!first) TearDown(), SetUp();
            first = false;
            OpenEquipmentAndAnimations();
            AnimEngineSetDrawEnabled(0);
            MsnChar& c = StandSoldierAt(w.fromX, w.fromY, w.facing);
            c.team = 0;
            c.nationBit = c.alliedMask = 1;
            c.ap = 60;
            c.moveMode = m.mode;
            SB_RebuildGrid();
            VisRebuildGrid();
            // His side has seen him since its turn began: no new sighting stops him.
            RefreshSightMatrix();
            UpdateTeamVisibility(0);
            g_TeamTable[0].noticedMask = g_TeamTable[0].seenMask;
            CentreViewOnCell(60, 45, 0);
            FlipView();
            ShowPanel();
            std::vector<std::vector<uint64_t>> drawn;
            for (size_t leg = 0; leg < w.legs.size(); ++leg) {
                const auto [toX, toY] = w.legs[leg];
                SCOPED_TRACE(std::string(m.name) + " from (" + std::to_string(c.cell[0]) + ", " +
                             std::to_string(c.cell[1]) + ") to (" + std::to_string(toX) + ", " + std::to_string(toY) +
                             ")");
                ASSERT_EQ(OrderOfAClickOnCell(player, toX, toY), ACTION_MOVE);
                {
                    WalkerRecorder recorder;
                    ExecuteAction();
                    drawn.push_back(recorder.Take());
                }
                ASSERT_EQ(c.cell[0], toX);
                ASSERT_EQ(c.cell[1], toY);
            }
            // Each leg is as many steps the same way: the later ones draw the
            // first one's strides, frame for frame, from their first step on.
            ASSERT_FALSE(drawn[0].empty()) << m.name << ": the move was drawn";
            for (size_t leg = 1; leg < drawn.size(); ++leg)
                EXPECT_EQ(drawn[leg], drawn[0]) << m.name << " leg " << leg + 1 << ": not the first leg's strides";
            // The whole redraw puts him in his idle pose anew: looked at once he is done.
            EXPECT_EQ(ViewPixelsOffTheRestingPicture({3}), 0);
        }
}

// The player's hand while support arrives: Enter closes each message, and
// clicks on the target's point pick an air strike's target.
int g_supportTarget[2];
int g_supportMessages;

void PlaySupportArrival(int pass) {
    if (MenuSheetCount() > 0 && MenuFindMenu(2) != nullptr && pass % 4 == 0) {
        ++g_supportMessages;
        PressKey(plat::VK_RETURN, 28, nullptr);
    }
    const int x = g_supportTarget[0], y = g_supportTarget[1];
    if (pass % 20 == 5) plat::InjectMouseMove(x, y);
    if (pass % 20 == 10) plat::InjectMouseButton(1, true, x, y, 1);
    if (pass % 20 == 14) plat::InjectMouseButton(1, false, x, y, 1);
}

// Support fire as the player has it: a mortar or artillery call ordered
// with a click on the target cell (an air strike needs none), the turns
// passing until it is due, then, at the start of the side's turn, its
// message closed and, for an air strike, its target picked; the shells or
// the strafing runs fall around the enemy. Once it is over the screen is
// what a whole redraw shows: the dead lie as the map holds them, not in the
// last frame of their fall.
TEST_F(GameHooks, AfterSupportFireTheScreenIsWhatAWholeRedrawShows) {
    constexpr int16_t kEnemy = 10, kY = 43;
    struct Call {
        int16_t code, enemyX, targetX;
        int32_t seed;
        bool killed;
    };
    const Call calls[] = {
        {ACTION_CALL_MORTAR_1, 55, 55, 1, true},
        {ACTION_CALL_MORTAR_1, 57, 57, 1, false},   // wounded
        {ACTION_CALL_MORTAR_1, 58, 55, 2, false},   // thrown back
        {ACTION_CALL_ARTILLERY_1, 55, 55, 1, true},
        {ACTION_CALL_AIR_1, 55, 55, 1, true},
        {ACTION_CALL_AIR_2, 57, 55, 1, true},
    };
    bool first = true;
    for (const Call& k : calls) {
        SCOPED_TRACE("order " + std::to_string(k.code) + ", enemy at x " + std::to_string(k.enemyX) + ", target x " +
                     std::to_string(k.targetX) + ", seed " + std::to_string(k.seed));
        if (!first) TearDown(), SetUp();
        first = false;
        ArmSoldierBeforeAnEnemy(k.enemyX, 0);
        if (HasFatalFailure()) return;
        SetDirtyRect(0, 0, 640, 480);
        TacticalRefreshView(1);
        ClearSupportQueue();
        CurrentSide = 0;
        RandomSeed(k.seed);
        const bool air = k.code == ACTION_CALL_AIR_1 || k.code == ACTION_CALL_AIR_2;
        if (air)
            g_TeamTable[0].action = k.code;   // as the popup gives it
        else
            ASSERT_EQ(OrderOfAClickOnCell(player, k.targetX, kY, k.code), k.code);
        ExecuteAction();
        ASSERT_EQ(FindDueSupport(0), -1) << "the call was not filed or came at once";
        for (int turns = 0; turns < 8 && FindDueSupport(0) < 0; ++turns) SupportTickTurn();
        ASSERT_GE(FindDueSupport(0), 0);
        ASSERT_TRUE(tacticaltest::CellPoint(k.targetX, kY, &g_supportTarget[0], &g_supportTarget[1]));
        g_supportMessages = 0;
        player.fallbackAfter = INT_MAX;
        player.passes = 0;
        player.watch = PlaySupportArrival;
        RunDueSupportActions();
        player.watch = nullptr;
        EXPECT_GT(g_supportMessages, 0) << "no message of its arrival";
        EXPECT_GT(g_MsnChar[kEnemy].damage, 0) << "the fire missed him";
        EXPECT_EQ(!IsSoldierAlive(kEnemy), k.killed);
        std::vector<int16_t> alive;
        for (const int16_t s : {int16_t(3), kEnemy})
            if (IsSoldierAlive(s)) alive.push_back(s);
        EXPECT_EQ(ViewPixelsOffTheRestingPicture(alive), 0);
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
TEST_F(GameHooks, EveryRightClickOnTheMapOpensThePopup) {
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

}  // namespace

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

