// Stand-ins for the game data and rules until they are built.
#include "rules/rules.h"

void PlayAmbientByTime() {}

// The game-data loaders of start-up not built yet: nothing read, nothing reported.
int16_t LoadAdministration() { return 1; }

// Missions: no mission can be set up yet.
void TransferPlatoonToMsnChar(int16_t, int16_t) {}
void TransferMsnCharToPlatoon(int16_t) {}
int16_t RestartMission() { return 0; }
int16_t StartMission(const char*) { return 0; }
int16_t StartMultiplayerMission() { return 0; }
void ADMIN_AddBonusPoints(int16_t) {}
void RefreshMissionView() {}

// Mission state: no mission set-up, victory check or mission text yet.
int32_t g_PlayerNationPresent = 0;
int32_t g_PlayOnAfterVictory = 0;
int16_t g_ReinforcementEvents[5] = {};
const char* GetMissionTokenText(int16_t) { return ""; }
