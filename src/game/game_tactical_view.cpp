// The tactical screen as the rules, soldier actions, combat, the animation
// queue and the network reach it: the view refreshed, copied and scrolled
// the tactical screen's way, keeping the control panel; the panel's fields
// following the actions and its steps while a network wait runs; the
// exchange screen.
#include "core/core.h"
#include "display/font.h"
#include "display/ports.h"
#include "game/control_panel.h"
#include "game/man2man.h"
#include "game/mission.h"
#include "game/wiring.h"
#include "map/view.h"
#include "menu/menu.h"
#include "rules/tactical_screen.h"

// The animations refresh and scroll the view the tactical screen's way,
// keeping the control panel, scroll at the screen edge, and repair the panel
// where a frame and the cells redrawn around it reached into it.
void GameTacticalView::RefreshView(int16_t blit) { TacticalRefreshView(blit); }
void GameTacticalView::ScrollView(int16_t dx, int16_t dy) { TacticalScrollViewAndBlit(dx, dy); }
int16_t GameTacticalView::EdgeScroll() { return TacticalEdgeScroll(); }
void GameTacticalView::CopyPanelOver(int16_t x, int16_t y, int16_t w, int16_t h) { CopyPanelOverFrame(x, y, w, h); }
int16_t GameTacticalView::PanelCovers(int32_t x, int32_t y) { return PanelCoversPoint(x, y); }

// The network waits' scrolled view is blitted over the whole screen, so the
// shown panel is drawn again over it.
void GameTacticalView::BlitView() {
    ::BlitView();
    if (g_PanelState == 2) RedrawInterfacePanel();
}

// Shots, hits and flames bring what happens into the view.
int16_t GameTacticalView::EnsureCellVisible(int16_t x, int16_t y, int16_t level) {
    return ::EnsureCellVisible(x, y, level);
}
void GameTacticalView::EnsurePointVisible(int32_t px, int32_t py) { ::EnsurePointVisible(px, py); }

// A look that uncovered cells has the whole view redrawn after the order.
void GameTacticalView::RequestAfterActionRefresh() { g_FullRedrawRequest = 1; }

// A reaction turn: the viewing side follows the reacting side, the panel
// slides out and in again for it and is shown at once.
void GameTacticalView::UpdateViewingSide() { ::UpdateViewingSide(); }
void GameTacticalView::HideInterfacePanel(int16_t sound) { ::HideInterfacePanel(sound); }
void GameTacticalView::InterfaceMenuRefresh(int16_t on) { ::InterfaceMenuRefresh(on); }
void GameTacticalView::SetPanelInputEnabled(int16_t on) { ::SetPanelInputEnabled(on); }
void GameTacticalView::CopyPanelMenuToScreen() { ::CopyPanelMenuToScreen(); }

// The panel's minimap after stance changes and looks; its fields follow the
// actions.
void GameTacticalView::RedrawPanelMinimap() { ::RedrawPanelMinimap(); }
void GameTacticalView::RefreshPanelWeaponModes() { ::RefreshPanelWeaponModes(); }
void GameTacticalView::RefreshPanelActionPoints() { ::RefreshPanelActionPoints(); }
void GameTacticalView::RefreshPanelAmmo() { ::RefreshPanelAmmo(); }
void GameTacticalView::RefreshPanelWeapon() { ::RefreshPanelWeapon(); }

// The panel's message list takes the network's system messages and chat,
// and a network game's reactions with the game turn and the reacting
// player's name.
void GameTacticalView::ChatLine(const char* text, int16_t colour) { HandleChatMacro(600, 5, text, colour, 0); }

// Whom a wait awaits: a line of the panel's message list in the mission; on
// the loading picture of a mission's start (no panel yet), a line across its
// foot as well.
void GameTacticalView::ShowAwaited(const char* line) {
    ChatLine(line, -1);
    if (g_PanelState == 2) return;
    const Rect16 strip{ScreenRect.left, int16_t(ScreenRect.bottom - 20), ScreenRect.right, ScreenRect.bottom};
    if (strip.top < ScreenRect.top) return;
    PortFillRect(&ScreenPort, &strip, 0);
    PortCopyRect(&ScreenPort, &DisplayPort, &strip, &strip);
    DrawTextShown(line, int16_t(strip.left + 8), int16_t(strip.top + 4), 255, 0);
}

// While a network wait runs, the control panel still answers: its menus, a
// redraw when they changed, and the clicked command (chat included). The
// pressed item is kept from pass to pass, as the input loop keeps it: a
// click's release comes in a later pass than its press, and only an item
// pressed and let go is clicked (a waiting player's chat field).
void GameTacticalView::RunControlPanel() {
    if (g_PanelState != 2) return;
    if (MenuUpdate(&ScreenPort, &DisplayPort, &PristinePort, &PicPort, &g_PanelMenu, &g_PanelItem))
        RedrawInterfacePanel();
    if (CoreInput.leftReleased)
        InterfacePanelCommand(int16_t(CoreInput.mouseX), int16_t(CoreInput.mouseY), &g_PanelMenu, &g_PanelItem);
}

// The item orders run the exchange screen over the tactical view; an item a
// peer's exchange laid on a cell (the network layer checked every number
// against its table) is laid here too.
int16_t GameExchangeScreen::OpenExchange(int16_t a, int16_t b) { return Man2Man_Open(a, b); }
int16_t GameExchangeScreen::StepExchange() { return Man2Man_Step(); }
void GameExchangeScreen::PlaceCanister(int32_t item, int32_t x, int32_t y, int32_t level) {
    Man2Man_PlaceCanister(item, x, y, level);
}
