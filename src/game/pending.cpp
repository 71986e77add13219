// Stand-ins for the game's screens until they are built; tests script the
// front end's through g_PendingScreens.
#include "core/core.h"
#include "display/palette.h"
#include "display/ports.h"
#include "game/gameflow.h"
#include "game/screens.h"
#include "game/screens_between.h"

int16_t g_DifficultyLevel = 1;
int32_t g_SettingsToggle4 = 0;
int16_t g_SettingsToggle8 = 0;


PendingScreenScript g_PendingScreens;

int16_t SaveLoadScreen(int16_t a, int16_t b, int16_t c) {
    return g_PendingScreens.SaveLoadScreen ? g_PendingScreens.SaveLoadScreen(a, b, c) : 0;
}
int16_t HasSavedSlots() { return g_PendingScreens.HasSavedSlots ? g_PendingScreens.HasSavedSlots() : 0; }
// ---- The control panel and the tactical sub-screens, until they are built.
#include "game/mission.h"
#include "records/team.h"

#include "game/pending.h"

// Built by "Mission book and overhead map": until then both close at once.
int16_t RunMissionBook() { return 1; }
int16_t OverheadMapScreen(int16_t) { return 0; }

// The sub-screens answer "cancelled", so no order runs from them.
int16_t ShowHiddenMovement(int16_t) { return 1; }
int16_t RunSupportMenu() { return -1; }
int16_t RunGrenadeMenu() { return 100; }
int16_t RunChargeMenu() { return 100; }
int16_t HasUsableGrenade(int16_t) { return 0; }
int16_t ResumeAmbientSound() { return 1; }

// Map steps of the turn loop not built yet.
void UpdateCellTerrain(int16_t, int16_t, int16_t) {}
