// The game as the network reaches it: the waits' view and control panel, a
// peer's exchange and chat.
#include "core/core.h"
#include "display/ports.h"
#include "game/gameflow.h"
#include "game/man2man.h"
#include "game/mission.h"
#include "game/wiring.h"
#include "map/view.h"
#include "menu/menu.h"


// The network waits scroll the view at the edge; a wait's scrolled view is
// blitted over the whole screen, so the shown panel is drawn again over it.
int32_t GameNetGame::TacticalEdgeScroll() { return ::TacticalEdgeScroll(); }
void GameNetGame::BlitView() {
    ::BlitView();
    if (g_PanelState == 2) RedrawInterfacePanel();
}

// While a network wait runs, the control panel still answers: its menus, a
// redraw when they changed, and the clicked command (chat included). The
// pressed item is kept from pass to pass, as the input loop keeps it: a
// click's release comes in a later pass than its press, and only an item
// pressed and let go is clicked (a waiting player's chat field).
void GameNetGame::RunControlPanel() {
    if (g_PanelState != 2) return;
    if (MenuUpdate(&ScreenPort, &DisplayPort, &PristinePort, &PicPort, &g_PanelMenu, &g_PanelItem))
        RedrawInterfacePanel();
    if (CoreInput.leftReleased)
        InterfacePanelCommand(int16_t(CoreInput.mouseX), int16_t(CoreInput.mouseY), &g_PanelMenu, &g_PanelItem);
}

// An item a peer's exchange laid on a cell (the network layer checked every
// number against its table).
void GameNetGame::Man2Man_PlaceCanister(int32_t item, int32_t x, int32_t y, int32_t level) {
    ::Man2Man_PlaceCanister(item, x, y, level);
}

// The control panel's message list takes the network's lines.
void GameNetGame::HandleChatMacro(const char* line) { ::HandleChatMacro(600, 5, line, -1, 0); }
void GameNetGame::SetPanelInputEnabled(int32_t on) { ::SetPanelInputEnabled(int16_t(on)); }
