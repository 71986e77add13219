// Stand-ins for the game data and rules until they are built.
#include "rules/rules.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/files.h"
#include "records/soldier.h"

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

namespace {
std::string g_descriptionLine;
}  // namespace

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
