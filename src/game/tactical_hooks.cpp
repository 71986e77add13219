#include "game/tactical_hooks.h"

#include "ai/install.h"
#include "core/core.h"
#include "combat/anim_slots.h"
#include "combat/install.h"
#include "game/encyclopedia.h"
#include "game/man2man.h"
#include "game/mission.h"
#include "map/map_hooks.h"
#include "map/view.h"
#include "menu/game_dialog.h"
#include "net/net.h"
#include "records/soldier.h"
#include "rules/install.h"
#include "rules/predicates.h"
#include "rules/rules_hooks.h"

void RedrawViewAndPanel(bool panel) {
    PresentFrame();
    FlipView();
    RedrawView();
    if (panel) InterfaceMenuRefresh(0);
    CoreInput.rightPressed = 0;
}


void FillTacticalDialogHooks() {
    RulesHooks.RunDialog1 = RunDialog1;
    // Both dialogs unload the panel's menus; a panel the player had slid
    // out stays out.
    GameDialogHooks.RestoreTacticalView = [] { RedrawViewAndPanel(g_PanelState == 2); };
    // Before a dialog over the tactical view: no soldier counts as mid-step,
    // the side's sight is current and the view drawn from it.
    GameDialogHooks.SettleTacticalView = [] {
        for (int16_t s = 0; s < kMissionSlots; ++s) AnimSlotTable[s].inStep = 0;
        UpdateTeamVisibility(0);
        TacticalRefreshView(1);
    };
    // "Inspecting...": what lies on the selected soldier's cell and what he
    // carries.
    InstallRulesInto(GameDialogHooks);
}

void FillRemoteEventHooks() {
    // An item a peer's exchange laid on a cell (the network layer checked
    // every number against its table).
    NetHooks.Man2Man_PlaceCanister = Man2Man_PlaceCanister;
}

void FillTurnRulesHooks() {
    // The blocking cells take the soldiers standing in them; a changed cell
    // is refreshed in both combat grids; game data and combat tell the
    // computer opponent what happened to its soldiers and keep its member
    // lists; the sight matrix and the grids are combat's.
    InstallRulesInto(MapHooks);
    InstallCombatInto(MapHooks);
    InstallCombatInto(RulesHooks);
    InstallAiInto(RulesHooks);
}
