// Stand-ins for the game data and rules until they are built.
#include "rules/rules.h"

// Missions: no mission can be set up yet.
void TransferPlatoonToMsnChar(int16_t, int16_t) {}
void TransferMsnCharToPlatoon(int16_t) {}
void SetupMission() {}
int16_t StartMission(const char*) { return 0; }
int16_t StartMultiplayerMission() { return 0; }
void RefreshMissionView() {}

// Mission state: no mission set-up or victory check yet.
int32_t g_PlayOnAfterVictory = 0;
int16_t g_ReinforcementEvents[5] = {};
