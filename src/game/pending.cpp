// Stand-ins for the game's screens until they are built. The front end
// shows a black screen and pumps until the window is closed: it never
// returns, so no mission is ever chosen.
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
int32_t GetScreenMusicTrack() { return 0; }
void ShowCheatDialog() { g_EventLogOn = 1; }
void LogEventSelected(int32_t) {}
void StopEventLog() { g_EventLogOn = 0; }

void ManFlag_InitAll() {}
void ManFlag_Set(int16_t, int16_t, int16_t, int16_t) {}
int16_t ManFlag_Create(const char*, const char*, Port*, int16_t, int16_t, int16_t, int16_t) { return 1; }
void ManFlag_Free(int32_t) {}

void RunFrontEnd() {
    PortClear(&ScreenPort, 0);
    PortCopyBlock(&ScreenPort, &DisplayPort, int16_t(PortDrawWidth(&ScreenPort)), int16_t(PortDrawHeight(&ScreenPort)),
                  0, 0, 0, 0);
    PaletteFadeIn(0);
    for (;;) CorePumpMessage();
}
void ResetFrontEnd() {}
void ClearScreenStack() {}
void PushScreen(int16_t) {}
void SetSpecialMissionState(int32_t state) { g_SpecialMissionState = state; }
void StopScreenMusic() {}
void PlayScreenMusic(int16_t) {}

// A mission ends at once with the game over.
int16_t MissionTurnLoop() { return ACTION_GAMEOVER; }

int16_t SaveLoadScreen(int16_t, int16_t, int16_t) { return 0; }
int16_t RunScreenLoop() { return 2; }
void ShowAdminScreen(int16_t, int16_t, int16_t) {}
// The campaign bookkeeping (misconduct, promotion, medals) comes with the
// administration between missions.
void DebriefCampaignSquad() {}
