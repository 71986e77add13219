// The tactical screen under the game's message dialog, and the encyclopedia
// and network packets the dialog reaches.
#include "combat/anim_slots.h"
#include "game/encyclopedia.h"
#include "game/mission.h"
#include "game/tactical_redraw.h"
#include "game/wiring.h"
#include "net/net.h"
#include "records/soldier.h"
#include "rules/predicates.h"

// Before a dialog over the tactical view: no soldier counts as mid-step, the
// side's sight is current and the view drawn from it.
void GameDialogHost::SettleTacticalView() {
    for (int16_t s = 0; s < kMissionSlots; ++s) AnimSlotTable[s].inStep = 0;
    UpdateTeamVisibility(0);
    TacticalRefreshView(1);
}
// The dialog unloads the panel's menus; a panel the player had slid out
// stays out.
void GameDialogHost::RestoreTacticalView() { RedrawViewAndPanel(g_PanelState == 2); }
void GameDialogHost::RunWeaponsEncyclopedia(int16_t definition, int16_t category) {
    ::RunWeaponsEncyclopedia(definition, category, 1);
}
// The dialog takes the packets that came on each pass of a network game.
void GameDialogHost::NetReceivePacket() { ::NetReceiveAll(); }
