// The game-data tables that maps and saved games carry beside the map
// engine's own: equipment pools, the mission record, the reinforcement
// table, the roster, side records, the turn and victory state, the support
// queue, the per-soldier byte flags and the game-flow and squad-selection
// blocks. Each record has the byte size of its stored image; records whose
// fields the rules have not named yet are kept as plain images.
//
// The codecs here are the only way the map body and the saved-game block
// reach these records, so both programs write and read the same bytes.
#pragma once
#include <cstddef>
#include <cstdint>

#include "records/byte_codec.h"
#include "records/items.h"
#include "records/soldier.h"

// ---- Equipment pools -----------------------------------------------------
constexpr int kEquipPools = 3;
constexpr int kEquipPoolEntries = 100;
struct EquipPoolEntry {
    int16_t category;   // -1 free
    int16_t def;
    int16_t count;
};
static_assert(sizeof(EquipPoolEntry) == 6);
extern EquipPoolEntry g_EquipPools[kEquipPools][kEquipPoolEntries];

// ---- Mission record (208 bytes) --------------------------------------------
struct MissionReservedEntry {
    int32_t a;
    int16_t b, c;
};
struct SideSupport {
    int16_t percent[3];
    int16_t attacks[3];
};
struct MissionRecord {
    int16_t timeCode;                        // 0: 1 to 24
    int16_t hourNow;                         // 2
    float minutesNow;                        // 4
    int16_t turnLimit;                       // 8
    uint8_t pad10[2];                        // 10
    int32_t exitCondition;                   // 12
    int32_t killAllCondition;                // 16
    int16_t playerNation;                    // 20
    uint8_t pad22[2];                        // 22
    MissionReservedEntry reserved[8];        // 24
    int16_t reserved88;                      // 88
    int16_t month;                           // 90
    int16_t year;                            // 92
    int16_t reserved94;                      // 94
    int16_t weatherChance[4];                // 96
    int16_t weather;                         // 104
    SideSupport sideSupport[8];              // 106
    int16_t percentA, percentB, percentC;    // 202
};
static_assert(sizeof(MissionRecord) == 208);
static_assert(offsetof(MissionRecord, exitCondition) == 12 && offsetof(MissionRecord, reserved) == 24);
static_assert(offsetof(MissionRecord, reserved88) == 88 && offsetof(MissionRecord, weatherChance) == 96);
static_assert(offsetof(MissionRecord, sideSupport) == 106 && offsetof(MissionRecord, percentA) == 202);
extern MissionRecord g_MissionRecord;

// ---- Reinforcement table (40 x 18 bytes) -------------------------------------
struct ReinforcementEntry {
    int16_t nation, squadIndex, presence, playerControlled, unused;
    int16_t triggerValue, triggerKind, remaining, triggered;
};
static_assert(sizeof(ReinforcementEntry) == 18);
extern ReinforcementEntry g_ReinforcementTable[kMissionSlots];

// ---- Saved-game tables -------------------------------------------------------
constexpr int kRosterRecords = 89;
constexpr int kTeamRecords = 40;
struct TeamRecord {
    uint8_t image[952];
};
struct SupportQueue {
    uint8_t image[560];
};
// The game-flow block: its first word is the game mode, its second the
// difficulty level (1 to 4).
struct GameFlowBlock {
    int16_t gameMode;
    int16_t difficulty;
    uint8_t rest[364];
};
static_assert(sizeof(GameFlowBlock) == 368);
struct SquadSelectionBlock {
    uint8_t image[3128];
};
// The turn and victory state a saved game keeps.
struct TurnState {
    int16_t objectiveFlags[5];
    int32_t currentSide;
    int32_t turn;
    int32_t viewingSide;
    uint64_t localSeenMask;
    uint64_t currentSeenMask;
    int32_t objectiveSwitch;
};
extern MsnChar g_RosterChars[kRosterRecords];
extern TeamRecord g_TeamRecords[kTeamRecords];
extern TurnState g_TurnState;
extern SupportQueue g_SupportQueue;
extern uint8_t g_SoldierFlagsBackup[kMissionSlots];
extern uint8_t g_SoldierFlags[kMissionSlots];
extern GameFlowBlock g_GameFlowBlock;
extern SquadSelectionBlock g_SquadSelectionBlock;

// The number of items lying on the cell; 0 outside the map.
int16_t CountCanisterItems(int16_t x, int16_t y, int16_t level);

// ---- Codecs ------------------------------------------------------------------
// The map file's subsets (424, 198 and 18 bytes); the decoders change only
// the fields the subset carries.
constexpr size_t kMsnCharMapSize = 424;
constexpr size_t kMissionMapSize = 198;
constexpr size_t kItemMapSize = 18;
void PutMsnCharMapSubset(ByteWriter& w, const MsnChar& c);
void GetMsnCharMapSubset(ByteReader& r, MsnChar* c);
void PutMissionMapSubset(ByteWriter& w, const MissionRecord& m);
void GetMissionMapSubset(ByteReader& r, MissionRecord* m);
void PutItemMapSubset(ByteWriter& w, const ItemInstance& it);
void GetItemMapSubset(ByteReader& r, ItemInstance* it);
void PutPoolEntry(ByteWriter& w, const EquipPoolEntry& e);
void GetPoolEntry(ByteReader& r, EquipPoolEntry* e);
void PutReinforcementEntry(ByteWriter& w, const ReinforcementEntry& e);
void GetReinforcementEntry(ByteReader& r, ReinforcementEntry* e);

// Whole record images, padding written as zeros.
void PutMsnCharImage(ByteWriter& w, const MsnChar& c);
void GetMsnCharImage(ByteReader& r, MsnChar* c);
void PutItemImage(ByteWriter& w, const ItemInstance& it);
void GetItemImage(ByteReader& r, ItemInstance* it);
void PutMissionImage(ByteWriter& w, const MissionRecord& m);
void GetMissionImage(ByteReader& r, MissionRecord* m);

// ---- Checks of records read from a file -----------------------------------------
// Each names the first fault it finds (a static text), or null.
const char* CheckMsnChar(const MsnChar& c);
const char* CheckItem(const ItemInstance& it);
const char* CheckMissionRecord(const MissionRecord& m);
const char* CheckPoolEntry(const EquipPoolEntry& e);
const char* CheckReinforcementEntry(const ReinforcementEntry& e);

// Pools free, mission record and reinforcement table at their cleared
// values, the saved-game tables zero.
void ResetGameTablesForTests();
