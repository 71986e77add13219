// Storage and checks of the game-data tables maps and saved games carry.
#include "records/game_tables.h"

#include <cstring>

#include "platform/files.h"
#include "platform/platform.h"
#include "records/packed_cell.h"
#include "records/refusal.h"
#include "records/roster.h"
#include "records/soldier_codec.h"

TurnState g_TurnState;
SupportQueue g_SupportQueue;
uint8_t g_SoldierFlagsBackup[kMissionSlots];
uint8_t g_SoldierFlags[kMissionSlots];
GameFlowBlock g_GameFlowBlock;
SquadSelectionBlock g_SquadSelectionBlock;

int16_t CountCanisterItems(int16_t x, int16_t y, int16_t level) {
    const int32_t cell = PackCellIndex(x, y, level);
    if (cell < 0 || cell >= kMapCellCount) return 0;
    int16_t n = 0;
    for (const ItemInstance& it : g_ItemTable)
        if (it.locKind == kItemOnCell && it.location == cell) ++n;
    return n;
}

// ---- Checks ------------------------------------------------------------------------
namespace {
bool ItemRef(int16_t v) { return v >= -1 && v < kItemInstances; }
}  // namespace

const char* CheckMsnChar(const MsnChar& c, int32_t slot, bool saved) {
    const int16_t ok = saved ? ValidateMsnChar(c, slot, kItemLimitSaved) : ValidateMsnCharMap(c, slot);
    return ok ? nullptr : RecordRefusal();
}

const char* CheckRosterChar(const MsnChar& c) {
    // A roster record's mesh holds master-list entries, not item instances.
    for (const auto& loc : c.mesh)
        for (const auto& col : loc)
            for (int16_t v : col)
                if (v != kRosterMeshEmpty && (v < -kRosterMeshMaster || v > kRosterMeshMaster))
                    return "roster mesh names no equipment";
    if (!ItemRef(c.heldItem)) return "soldier holds no item";
    return nullptr;
}

const char* CheckItem(const ItemInstance& it) {
    switch (it.locKind) {
    case kItemFree:
        return nullptr;
    case kItemOnCell:
        if (it.location < 0 || it.location >= kMapCellCount) return "item lies outside the map";
        break;
    case kItemCarried:
        if (it.location < 0 || it.location >= kMissionSlots) return "item carried by no soldier";
        break;
    default:
        return "item location kind unknown";
    }
    // The all-zero record of a table no reset has freed (it reads as lying on
    // cell 0) names no definition and is left as it is.
    if (it.category == 0 && it.def == 0) return nullptr;
    if (it.category < 1 || it.category > kItemCategories) return "item category out of range";
    // Without equipment loaded (the map tools' tests) a definition is only
    // held to its table; with it, to the definitions its category has.
    bool loaded = false;
    for (int16_t n : g_ItemDefCounts) loaded = loaded || n > 0;
    const int16_t limit = loaded ? g_ItemDefCounts[it.category - 1] : int16_t(kItemDefsPerCategory);
    if (it.def < 0 || it.def >= limit) return "item names no definition of its category";
    return nullptr;
}

const char* CheckMissionRecord(const MissionRecord& m) {
    if (m.timeCode < 0 || m.timeCode > 24) return "mission time code out of range";
    for (int16_t v : m.weatherChance)
        if (v < 0 || v > 100) return "weather chance out of range";
    if (m.weather < 0 || m.weather > 3) return "weather kind out of range";
    return nullptr;
}

const char* CheckPoolEntry(const EquipPoolEntry& e) {
    if (e.category < -1) return "pool category out of range";
    if (e.category >= 0 && (e.def < 0 || e.count < 0)) return "pool entry without a definition";
    return nullptr;
}

const char* CheckReinforcementEntry(const Reinforcement& e, int32_t entry) {
    if (e.presence < -1 || e.presence > 100) return "reinforcement presence out of range";
    return ValidateReinforcement(e, entry) ? nullptr : RecordRefusal();
}

const char* CheckTurnState(const TurnState& t) {
    if (t.currentSide < 0 || t.currentSide >= kSides) return "current side out of range";
    if (t.viewingSide < 0 || t.viewingSide >= kSides) return "viewing side out of range";
    return nullptr;
}

const char* CheckSupportQueue(const SupportQueue& q) {
    for (int i = 0; i < kSupportRequests; ++i) {
        const uint8_t* e = q.image + i * kSupportRequestBytes;
        const int16_t active = int16_t(e[0] | e[1] << 8);
        if (!active) continue;
        const int16_t code = int16_t(e[2] | e[3] << 8);
        const int16_t side = int16_t(e[12] | e[13] << 8);
        if (code < 41 || code > 47) return "support request code out of range";
        if (side < 0 || side >= kSides) return "support request side out of range";
    }
    return nullptr;
}

const char* CheckGameFlowBlock(const GameFlowBlock& f) {
    const bool staged = f.gameMode == 1 || f.gameMode == 3;
    if (!staged && f.gameMode != 2 && f.gameMode != 7) return "game mode unknown";
    if (f.campaignStage < 0 || f.campaignStage > (staged ? kFlowStages - 1 : kFlowStages))
        return "campaign stage out of range";
    if (f.specialMissionState < 0 || f.specialMissionState > 2) return "special-mission state out of range";
    if (!std::memchr(f.customMapName, 0, sizeof f.customMapName)) return "map name not terminated";
    // The name is looked up in the custom missions folder when the mission
    // restarts: one that is absolute or climbs out with ".." could open any
    // file, and saved games travel between players as maps do.
    if (f.customMapName[0] && !plat::IsSafeRelativeName(f.customMapName))
        return "map name is not a name inside the custom missions folder";
    return nullptr;
}

const char* CheckSquadSelectionBlock(const SquadSelectionBlock& s) {
    if (s.count < 0 || s.count > kFlowSquadMax) return "squad count out of range";
    for (int m = 0; m < s.count; ++m)
        if (s.members[m] < 0 || s.members[m] >= kRosterRecords) return "squad member names no roster record";
    for (const auto& member : s.kit)
        for (const auto& loc : member)
            for (const auto& col : loc)
                for (int16_t v : col)
                    if (v != kRosterMeshEmpty && (v < -kRosterMeshMaster || v > kRosterMeshMaster))
                        return "squad kit names no equipment";
    return nullptr;
}

void ResetGameData() {
    ClearAllReinforcements();
    ResetAllMsnChars();
    InitMissionRecord();
    ClearAllItems();
}

namespace {
// The tables this unit holds; the records' own units reset theirs.
void ResetTurnTables() {
    g_TurnState = TurnState{};
    g_SupportQueue = SupportQueue{};
    std::memset(g_SoldierFlagsBackup, 0, sizeof(g_SoldierFlagsBackup));
    std::memset(g_SoldierFlags, 0, sizeof(g_SoldierFlags));
    g_GameFlowBlock = GameFlowBlock{};
    g_SquadSelectionBlock = SquadSelectionBlock{};
}
}  // namespace
KEZ_REGISTER_TEST_RESET(g_turnTablesResetRegistered, Records, &ResetTurnTables);

void ResetGameTablesForTests() {
    ResetPoolsForTests();
    PoolClearAll();
    ResetMissionRecordsForTests();
    InitMissionRecord();
    ClearAllReinforcements();
    ResetTeamRecordsForTests();
    std::memset(g_Platoon, 0, sizeof(g_Platoon));
    ResetTurnTables();
    // The plainest block a loader takes: a custom mission's, without a squad.
    g_GameFlowBlock.gameMode = 2;
}
