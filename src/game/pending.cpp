// Stand-ins for the game's screens until they are built.
#include "core/core.h"
#include "display/palette.h"
#include "display/ports.h"
#include "game/gameflow.h"
#include "game/screens.h"
#include "game/screens_between.h"

int16_t g_DifficultyLevel = 1;
int32_t g_SettingsToggle4 = 0;
int16_t g_SettingsToggle8 = 0;

// ---- The control panel and the tactical sub-screens, until they are built.
#include "game/mission.h"
#include "records/team.h"

// Map steps of the turn loop not built yet.
void UpdateCellTerrain(int16_t, int16_t, int16_t) {}
