// Stand-ins for the game data and rules until they are built.
#include "rules/rules.h"

void PlayAmbientByTime() {}

// No soldier takes sub-cells until the soldier rules exist.
uint32_t GetCellOccupantFlags(int16_t, int16_t, int16_t, int16_t* soldier) {
    if (soldier) *soldier = -1;
    return 0;
}

// The game-data loaders of start-up: nothing to read yet, nothing reported.
int16_t ReadSquadAvailability() { return 1; }
int16_t ReadInStats(const char*) { return 1; }
int16_t ReadRateStats() { return 1; }
void PLATOON_ResetRoster() {}
int16_t ReadPlatoonData() { return 1; }

// Missions: no roster is marked and no mission can be set up yet.
int16_t PLATOON_FindNthSelected(int16_t) { return -1; }
void TransferPlatoonToMsnChar(int16_t, int16_t) {}
void TransferMsnCharToPlatoon(int16_t) {}
int16_t RestartMission() { return 0; }
int16_t StartMission(const char*) { return 0; }
int16_t StartMultiplayerMission() { return 0; }
void EvacuateSoldiers() {}
void RefreshMissionView() {}

// The soldier predicates: every sprite type counts as "other" (group 2).
int16_t GetSpriteSideGroup(int16_t) { return 2; }

// The soldier statistics and predicates: nobody is an enemy, a promotion
// keeps the statistics.
void RollSoldierStats(int16_t) {}
int16_t AreEnemies(int16_t, int16_t) { return 0; }
