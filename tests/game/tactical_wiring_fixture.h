// The tactical screen as the game wires it, for the tests that reach it the
// way combat, the rules, the map engine and the network do: the fixture and
// the player's hand they share.
#pragma once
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
#include "rules/tactical_screen.h"
#include "combat/item_exchange.h"
#include "combat/movement.h"
#include "combat/prim_common.h"
#include "combat/sight.h"
#include "combat/sight_lines.h"
#include "combat/stance.h"
#include "combat/stop_bits.h"
#include "core/dataroot.h"
#include "core/shell.h"
#include "core/texts.h"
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
#include "map/upward.h"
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
#include "rules/upward.h"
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
#include "startup/options.h"


namespace wiredtest {

// The panel's pixels in a port.
inline std::vector<uint8_t> PanelPixels(const Port& port) {
    std::vector<uint8_t> out;
    const Rect16& r = g_PanelClipRect;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) out.push_back(port.pixels[size_t(y) * size_t(port.pitch) + size_t(x)]);
    return out;
}

// The same pixels of the presented frame (640 wide).
inline std::vector<uint8_t> PresentedPanel() {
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

// The tactical screen on the sample map with the game's own implementations
// installed, as RunGame installs them.
class WiredScreen : public tacticaltest::TacticalScreen {
protected:
    void SetUp() override {
        TacticalScreen::SetUp();
        savedOptions_ = GameOptions;
        savedMode_ = g_GameMode;
        savedOwnSlot_ = g_NetOwnSlot;
        InstallGameInterfaces();
    }
    // The game's implementations go with the seats' reset.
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
    // The view centred on soldier 3's cell under the panel, the edges
    // scrolling again, as the pointer's runs over the panel's edge start.
    static void ShowPanelOverTheCentredView() {
        DisableEdgeScroll();
        CentreViewOnCell(52, 43, 0);
        ShowPanel();
        EnableEdgeScroll();
    }
    // The end of such a run: the player's hand, the keys and the edges
    // still, the panel gone.
    static void EndThePanelRun(screentest::Player& player) {
        player.watch = nullptr;
        g_TacticalInput.typed = 0;
        g_TacticalKeyCode = 0;
        DisableEdgeScroll();
        HideInterfacePanel(0);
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

// The player's hand in the popup: the pointer onto the map, a right click,
// and once the popup's menus are up, a left click on its "Kneel".
inline std::string g_panelName;

// One more pass of the input loop with the player's hand.
inline void RunFrame(screentest::Player& player, void (*hand)(int)) {
    g_TacticalInput.typed = 0;
    g_TacticalKeyCode = 0;
    player.passes = 0;
    player.watch = hand;
    TacticalFrame();
}

// The middle of a menu item as the menus place it.
inline void ItemMiddle(int16_t menu, int16_t item, int* x, int* y) {
    int16_t left = 0, top = 0, width = 0, height = 0;
    MenuGetAttr(menu, item, kAttrX, &left);
    MenuGetAttr(menu, item, kAttrY, &top);
    MenuGetAttr(menu, item, kAttrWidth, &width);
    MenuGetAttr(menu, item, kAttrHeight, &height);
    *x = left + width / 2;
    *y = top + height / 2;
}

// The map cursor at the panel's edge, the pointer moved over the map in the
// tactical input loop: a cell left of the panel whose box reaches into it,
// then a cell well clear of it. Neither the cursor drawn there nor the
// ground put back where it stood may show on the panel.
struct ScreenPoint {
    int x = 0, y = 0;
};

// A key pressed and released the way the window delivers it: key down, the
// typed character, key up.
inline void PressKey(int vk, uint8_t scan, const char* typed) {
    plat::InjectKey(vk, scan, true);
    if (typed) plat::InjectText(typed);
    plat::InjectKey(vk, scan, false);
}

// A left click at (x, y) as a player gives it, a pass between the pointer's
// move, the press and the release, taken by the tactical input loop until
// it gives an order; a click that gives none fails, and a pad key ends the
// loop.
inline void ClickForOrder(screentest::Player& player, int x, int y) {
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

// The presented pixels of the view (left of the panel when it is shown),
// or of the part of it within a box, that differ between two frames.
inline int ViewPixelsThatDiffer(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, const Rect16* within = nullptr) {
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
inline int ViewPixelsOffTheRestingPicture(const std::vector<int16_t>& soldiers, const Rect16* within = nullptr) {
    const std::vector<uint8_t> shown = plat::PresentedFrame();
    for (const int16_t s : soldiers)
        if (IsSoldierAlive(s)) ModifyCharAnim(s);
    SetDirtyRect(0, 0, 640, 480);
    TacticalRefreshView(1);
    const std::vector<uint8_t> whole = plat::PresentedFrame();
    if (shown.size() != whole.size()) return -1;
    return ViewPixelsThatDiffer(shown, whole, within);
}

}  // namespace wiredtest
