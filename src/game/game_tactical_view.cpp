// The tactical view as soldier actions, combat and the animation queue reach
// it: the view refreshed and scrolled the tactical screen's way, keeping the
// control panel; the panel's fields following the actions; the exchange
// screen; a network game's step results.
#include "combat/combat_hooks.h"
#include "game/control_panel.h"
#include "game/man2man.h"
#include "game/mission.h"
#include "game/wiring.h"
#include "net/net.h"

// The animations refresh and scroll the view the tactical screen's way,
// keeping the control panel, scroll at the screen edge, and repair the panel
// where a frame and the cells redrawn around it reached into it.
void GameTacticalView::RefreshView(int16_t blit) { TacticalRefreshView(blit); }
void GameTacticalView::ScrollView(int16_t dx, int16_t dy) { TacticalScrollViewAndBlit(dx, dy); }
int16_t GameTacticalView::EdgeScroll() { return TacticalEdgeScroll(); }
void GameTacticalView::CopyPanelOver(int16_t x, int16_t y, int16_t w, int16_t h) { CopyPanelOverFrame(x, y, w, h); }
int16_t GameTacticalView::PanelCovers(int32_t x, int32_t y) { return PanelCoversPoint(x, y); }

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

// A reaction in a network game is told in the panel's message list with the
// game turn and the reacting player's name.
void GameTacticalView::ChatLine(const char* text) { HandleChatMacro(600, 5, text, 249, 0); }

// The vehicle test asks the grenade menu's own rule.
int16_t GameTacticalView::HasUsableGrenade(int16_t soldier) { return ::HasUsableGrenade(soldier); }

// The item orders run the exchange screen over the tactical view.
int16_t GameTacticalView::OpenExchange(int16_t a, int16_t b) { return Man2Man_Open(a, b); }
int16_t GameTacticalView::StepExchange() { return Man2Man_Step(); }

// A network game exchanges each step's result.
void GameTacticalView::NetSendStepResult(int32_t value) { NetSendEventAll(11, value, 0, 0, 0, 0); }
int32_t GameTacticalView::NetWaitStepResult() { return NetWaitReplyInLoop(); }
