// Stand-ins for the game data and rules until they are built.
#include "rules/mission_start.h"
#include "rules/rules.h"
#include "rules/victory.h"

void PlayAmbientByTime() {}

// Missions: no mission can be restarted yet.
int16_t RestartMission() { return 0; }

// The per-turn map rules: no daylight change and nobody joins a side yet.
void SetDaylightByTime() {}
int16_t JoinPlayerSide(int16_t, int16_t, int16_t) { return 0; }

// Mission state: the objective switch is not kept here yet.
int32_t g_PlayerNationPresent = 0;
