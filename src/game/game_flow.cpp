// The game's flow as the rules reach it: the game's dialogs, the load's
// view, the mission start's guns and resume flag, and a newly selected
// soldier shown.
#include "combat/ammo.h"
#include "game/encyclopedia.h"
#include "game/gameflow.h"
#include "game/mission.h"
#include "game/wiring.h"
#include "menu/game_dialog.h"
#include "rules/mapfiles.h"

int16_t TacticalGameFlow::ShowGameDialog(const char* text, int16_t type, int16_t tactical) {
    return ::ShowGameDialog(text, type, tactical);
}
// The information tokens' dialog.
int16_t TacticalGameFlow::RunDialog1(int16_t a, int16_t b, int16_t c, const char* text) {
    return ::RunDialog1(a, b, c, text);
}
void TacticalGameFlow::FitViewAfterLoad() { FitViewToClientArea(); }
// A mission is never played without its texts.
int16_t TacticalGameFlow::MissionTextRequired() { return 1; }
// A new mission starts with every vehicle's gun loaded from its reserve, and
// its first side turn renews the action points even when the last mission
// was left suspended.
void TacticalGameFlow::LoadVehicleGuns() { ::LoadVehicleGuns(); }
void TacticalGameFlow::ClearTurnLoopResume() { ClearMissionResumeFlag(); }
// A newly selected soldier is shown: with the control panel up the view goes
// to his level and is centred on him beside the panel.
void TacticalGameFlow::ShowSelectedSoldier(int16_t slot) { ::ShowSelectedSoldier(slot); }
