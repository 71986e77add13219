// Stand-ins for the game's screens until they are built; tests script the
// front end's through g_PendingScreens.
#include "core/core.h"
#include "display/palette.h"
#include "display/ports.h"
#include "game/gameflow.h"
#include "game/screens.h"
#include "game/screens_between.h"

int32_t g_EventLogOn = 0;
int16_t g_DifficultyLevel = 1;
int32_t g_SettingsToggle4 = 0;
int16_t g_SettingsToggle8 = 0;
std::FILE* g_ActionLogFile = nullptr;

void StormEffectsTick() {}
void ShowCheatDialog() { g_EventLogOn = 1; }
void LogEventSelected(int32_t) {}
void StopEventLog() { g_EventLogOn = 0; }

void ManFlag_InitAll() {}
void ManFlag_Set(int16_t, int16_t, int16_t, int16_t) {}
int16_t ManFlag_Create(const char*, const char*, Port*, int16_t, int16_t, int16_t, int16_t) { return 1; }
void ManFlag_Free(int32_t) {}


// A mission ends at once with the game over.
int16_t MissionTurnLoop() { return ACTION_GAMEOVER; }

PendingScreenScript g_PendingScreens;

int16_t SaveLoadScreen(int16_t a, int16_t b, int16_t c) {
    return g_PendingScreens.SaveLoadScreen ? g_PendingScreens.SaveLoadScreen(a, b, c) : 0;
}
int16_t HasSavedSlots() { return g_PendingScreens.HasSavedSlots ? g_PendingScreens.HasSavedSlots() : 0; }
void SetMissionResumeFlag() {}

