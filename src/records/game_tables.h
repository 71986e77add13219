// The game-data tables that maps and saved games carry beside the map
// engine's own: equipment pools, the mission record, the reinforcement
// table, the roster, side records, the turn and victory state, the support
// queue, the per-soldier byte flags and the game-flow and squad-selection
// blocks. Each record has the byte size of its stored image; records whose
// fields the rules have not named yet are kept as plain images.
//
// The map body and the saved-game block reach these records through the
// records' own codecs, so both programs write and read the same bytes.
#pragma once
#include <cstddef>
#include <cstdint>

#include "records/items.h"
#include "records/mission.h"
#include "records/pools.h"
#include "records/soldier.h"
#include "records/team.h"

// ---- Saved-game tables -------------------------------------------------------
struct SupportQueue {
    uint8_t image[560];
};
// The game-flow block: the game mode, the difficulty level (1 to 4), and
// where the game stands: the campaign stage, the special-mission state and
// the custom mission's map. A saved game carries it so that a game loaded
// after a restart of the program goes on as the game it was.
constexpr int kFlowMapNameSize = 256;
struct GameFlowBlock {
    int16_t gameMode;
    int16_t difficulty;
    int16_t campaignStage;
    int16_t spareWord;
    int32_t specialMissionState;
    char customMapName[kFlowMapNameSize];
    uint8_t spare[100];
};
static_assert(sizeof(GameFlowBlock) == 368);
static_assert(offsetof(GameFlowBlock, customMapName) == 12);
// The squad-selection block: the squad of the mission (members in the order
// chosen, their count and the outfit-pending flags) and the copy of the
// members' kit that a restart puts back.
constexpr int kFlowSquadMax = 8;
struct SquadSelectionBlock {
    int16_t members[kFlowSquadMax];
    int16_t count;
    int16_t spareWord;
    int32_t outfitPending[kFlowSquadMax];
    int16_t kit[kFlowSquadMax][kMeshLocations][kMeshColumns][kMeshRows];
    uint8_t spare[4];
};
static_assert(sizeof(SquadSelectionBlock) == 3128);
static_assert(offsetof(SquadSelectionBlock, kit) == 52);
// The turn and victory state a saved game keeps.
struct TurnState {
    int16_t objectiveFlags[5];
    int32_t currentSide;
    int32_t turn;
    int32_t viewingSide;
    uint64_t localSeenMask;
    uint64_t currentSeenMask;
    int32_t playerNationPresent;   // the rules' g_PlayerNationPresent
};
extern TurnState g_TurnState;
extern SupportQueue g_SupportQueue;
extern uint8_t g_SoldierFlagsBackup[kMissionSlots];
extern uint8_t g_SoldierFlags[kMissionSlots];
extern GameFlowBlock g_GameFlowBlock;
extern SquadSelectionBlock g_SquadSelectionBlock;

// The number of items lying on the cell; 0 outside the map.
int16_t CountCanisterItems(int16_t x, int16_t y, int16_t level);

// ---- Checks of records read from a file -----------------------------------------
// Each names the first fault it finds (a static text, or the record
// refusal's text), or null.
// A mission slot: the whole record of a saved game, or the fields a map
// carries (saved false); slot only names it.
const char* CheckMsnChar(const MsnChar& c, int32_t slot, bool saved);
// The same for a roster record, whose mesh holds master-list entries.
const char* CheckRosterChar(const MsnChar& c);
// An item in use: where it is, its category 1..5 and a definition of that
// category (of the loaded equipment; 0..99 while none is loaded). An
// all-zero record (category 0, definition 0) passes: no rule reads it.
const char* CheckItem(const ItemInstance& it);
const char* CheckMissionRecord(const MissionRecord& m);
const char* CheckPoolEntry(const EquipPoolEntry& e);
// Entry e of the reinforcement table: presence, trigger kind, roster record.
const char* CheckReinforcementEntry(const Reinforcement& e, int32_t entry);

// The saved game's turn state (current and viewing side 0..39) and support
// queue (entries in use: code 41..47, side 0..39).
constexpr int kSupportRequests = 40;
constexpr int kSupportRequestBytes = 14;   // {active, code, x, y, level, turnsLeft, side}
const char* CheckTurnState(const TurnState& t);
const char* CheckSupportQueue(const SupportQueue& q);
// The game-flow block of a saved game: a mode a mission runs in (1 campaign,
// 2 custom, 3 single scenario, 7 network), the stage 0..14 (0..15 outside
// the campaign and the scenarios), the special-mission state 0..2 and a
// terminated map name. The squad block: 0..8 members, each a roster record,
// and kit cells that are empty or name equipment.
constexpr int16_t kFlowStages = 15;
const char* CheckGameFlowBlock(const GameFlowBlock& f);
const char* CheckSquadSelectionBlock(const SquadSelectionBlock& s);

// The game data a map or saved game fills, emptied before one is built or
// loaded: the reinforcement table cleared, every mission soldier slot empty
// (its carried items freed), the mission record at its start values and
// every item instance free.
void ResetGameData();

// Pools free, mission record and reinforcement table at their cleared
// values, the saved-game tables zero but for the game mode, which is a
// custom mission's so that a saved game made from them loads.
void ResetGameTablesForTests();
