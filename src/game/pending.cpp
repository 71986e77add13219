// Stand-ins for game flow until it is built: the game plays its start-up
// movies, then pumps its window until it is closed.
#include "core/core.h"
#include "game/gameflow.h"
#include "sound/sound.h"

int32_t g_EventLogOn = 0;
int16_t g_GameMode = 0;
int16_t g_DifficultyLevel = 1;
int32_t g_SettingsToggle4 = 0;
int16_t g_SettingsToggle8 = 0;
std::FILE* g_ActionLogFile = nullptr;
std::FILE* g_RandomLogFile = nullptr;

void GameStartup() {
    if (!CS_InitSoundEngine("KezSnd.ds", 150000, 7, 7, 64, 10, g_MainWindow, 0)) CS_CloseSoundEngine();
    PlayStartupMovies();
    for (;;) CorePumpMessage();
}

void StormEffectsTick() {}
int32_t GetScreenMusicTrack() { return 0; }
void ManFlag_Free(int32_t) {}
void ShowCheatDialog() { g_EventLogOn = 1; }
void LogEventSelected(int32_t) {}
void StopEventLog() { g_EventLogOn = 0; }
