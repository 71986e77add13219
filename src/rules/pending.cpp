// Stand-ins for the game data and rules until they are built.
#include "rules/rules.h"

void PlayAmbientByTime() {}

#include "records/soldier.h"

// No class defaults yet: the slot keeps what it holds.
void InitSoldierByClass(int16_t, int16_t) {}

void SetSoldierFacing(int16_t n, int16_t facing) {
    if (MsnChar* c = MsnCharAt(n)) c->facing = facing;
}

// ---- Equipment definitions ----------------------------------------------------
// Until the definitions are built: a reader of the names, footprints and
// weapon classes only, so that the roster and the ratings find their items.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/files.h"
#include "core/texts.h"

namespace {
struct PendingDef {
    int16_t w = 0, h = 0, wc = 0, wa = 0;
};
PendingDef g_pendingDefs[6][100];
int16_t g_pendingMaster[500][2];
int16_t g_pendingMasterCount = 0;

int16_t PendingNumber(const std::string& line, const char* key) {
    const std::string k = std::string(" ") + key + "=";
    const size_t at = (" " + line).find(k);
    if (at == std::string::npos) return 0;
    return int16_t(std::atoi(line.c_str() + at + k.size() - 1));
}
}  // namespace

int16_t ReadInEquipDefs(const char* path) {
    g_pendingMasterCount = 0;
    std::FILE* f = CoreOpenTextFile(path ? path : "");
    if (!f) return 1;
    static const char* const kSections[] = {"", "FIREARMS", "EXPLOSIVES", "MELEE", "AMMO", "EQUIPMENT"};
    int category = 0;
    int16_t next[6] = {};
    char line[160];
    bool nameLine = true;
    while (ReadConfigLine(line, sizeof line, f)) {
        if (!std::strcmp(line, "END")) break;
        bool section = false;
        for (int c = 1; c <= 5; ++c)
            if (!std::strcmp(line, kSections[c])) category = c, section = true, nameLine = true;
        if (section || category == 0) continue;
        if (nameLine) {
            if (next[category] < 100 && g_pendingMasterCount < 500) {
                g_pendingMaster[g_pendingMasterCount][0] = int16_t(category);
                g_pendingMaster[g_pendingMasterCount][1] = next[category];
                ++g_pendingMasterCount;
            }
        } else if (next[category] < 100) {
            PendingDef& d = g_pendingDefs[category][next[category]];
            d.w = PendingNumber(line, "W");
            d.h = PendingNumber(line, "H");
            d.wc = PendingNumber(line, "WC");
            d.wa = PendingNumber(line, "WA");
            ++next[category];
        }
        nameLine = !nameLine;
    }
    std::fclose(f);
    return 1;
}

int16_t GetItemMeshWidth(int16_t category, int16_t index) {
    if (category < 1 || category > 5 || index < 0 || index >= 100) return -1;
    return g_pendingDefs[category][index].w;
}
int16_t GetItemMeshHeight(int16_t category, int16_t index) {
    if (category < 1 || category > 5 || index < 0 || index >= 100) return -1;
    return g_pendingDefs[category][index].h;
}
int16_t GetItemArea(int16_t category, int16_t index) {
    if (category < 1 || category > 5 || index < 0 || index >= 100) return -1;
    return int16_t(g_pendingDefs[category][index].w * g_pendingDefs[category][index].h);
}
int16_t GetFirearmWC(int16_t index) { return index < 0 || index >= 100 ? -1 : g_pendingDefs[1][index].wc; }
int16_t GetFirearmWA(int16_t index) { return index < 0 || index >= 100 ? -1 : g_pendingDefs[1][index].wa; }
int16_t GetMasterListEntry(int16_t n, int16_t* category, int16_t* index) {
    if (n < 0 || n >= g_pendingMasterCount) return -1;
    *category = g_pendingMaster[n][0];
    *index = g_pendingMaster[n][1];
    return 1;
}

// The game-data loaders of start-up not built yet: nothing read, nothing reported.
int16_t LoadAdministration() { return 1; }
void InitMeshLocationSizes() {}
void PoolClearAll() {}

// Missions: no mission can be set up yet.
void TransferPlatoonToMsnChar(int16_t, int16_t) {}
void TransferMsnCharToPlatoon(int16_t) {}
int16_t RestartMission() { return 0; }
int16_t StartMission(const char*) { return 0; }
int16_t StartMultiplayerMission() { return 0; }
void ADMIN_AddBonusPoints(int16_t) {}
void RefreshMissionView() {}

// Mission state: no mission record, victory check or mission text yet.
int16_t GetPlayerNation() { return 0; }
int32_t g_PlayerNationPresent = 0;
int32_t g_PlayOnAfterVictory = 0;
int16_t g_ReinforcementEvents[5] = {};
const char* GetMissionTokenText(int16_t) { return ""; }
