// Stand-ins for the game data and rules until they are built.
#include "rules/rules.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/files.h"
#include "records/soldier.h"

void PlayAmbientByTime() {}

// No soldier takes sub-cells until the soldier rules exist.
uint32_t GetCellOccupantFlags(int16_t, int16_t, int16_t, int16_t* soldier) {
    if (soldier) *soldier = -1;
    return 0;
}

// The game-data loaders of start-up: nothing to read yet, nothing reported.
int16_t ReadSquadAvailability() { return 1; }
int16_t LoadAdministration() { return 1; }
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
void ADMIN_AddBonusPoints(int16_t) {}
void RefreshMissionView() {}

// The soldier predicates: every sprite type counts as "other" (group 2).
int16_t GetSpriteSideGroup(int16_t) { return 2; }

// The roster until the roster records are built: 89 empty records.
namespace {
MsnChar g_rosterStandIn[kRosterRecords];
std::string g_descriptionLine;
}  // namespace
MsnChar* PLATOON_RosterRecord(int16_t index) {
    return index >= 0 && index < kRosterRecords ? &g_rosterStandIn[index] : nullptr;
}
void PLATOON_RollAllStats() {}
void PLATOON_RemoveEquipment10() {}
int16_t GetSquadAvailability(int16_t) { return 0xFF; }

// Maps and mission texts: nothing is loaded; a mission text's first line
// stands for its description.
int16_t LoadMAP(const char*) { return 0; }
int16_t SaveMAP(const char*) { return 0; }
int16_t ReadMissionText(const char* path) {
    g_descriptionLine.clear();
    std::FILE* f = path ? plat::FileOpenStream(path) : nullptr;
    if (!f) return -1;
    char line[256] = {};
    if (std::fgets(line, sizeof line, f)) g_descriptionLine.assign(line, strcspn(line, "\r\n"));
    std::fclose(f);
    return 1;
}
const char* GetMissionDescriptionLine() { return g_descriptionLine.c_str(); }
int16_t GetMissionPlayableWidth() { return 0; }
int16_t GetMissionPlayableHeight() { return 0; }
int16_t GetMissionStartListSize(int16_t) { return 0; }
