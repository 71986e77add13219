// Mission start: the common set-up that turns a loaded map into the first
// turn, the placement of each soldier with presence by chance, the
// multiplayer start with its shuffled start groups, and the reinforcements
// that arrive after full turns.
#pragma once
#include <cstdint>

#include "records/game_tables.h"
#include "rules/rules.h"

// The full turns completed in this mission; the saved turn state's word.
extern int32_t& MissionTurnCount;
// Set once a player-controlled soldier of the mission's player nation is
// placed; the saved turn state's objective switch, so a saved game keeps it.
inline int32_t& PlayerNationPresent() { return g_TurnState.playerNationPresent; }

// StartMission, StartMultiplayerMission and RefreshMissionView: rules/rules.h.
void SetupMission();
void PlaceSoldier(int16_t slot);
void RemoveSoldierByChance(int16_t slot);
void BringInReinforcement(int16_t rosterIndex, int16_t playerControlled, int16_t x, int16_t y, int16_t level,
                          int16_t entry);
void RunReinforcements();
void ClearReinforcementEvents();
// The roster record a reinforcement entry brings: squad index + 64, 72 or 77
// for the nation codes 1, 2 and 4; -1 for any other code or a record outside
// the roster.
int16_t ReinforcementRosterIndex(int16_t nation, int16_t squadIndex);
// The presence bonus of a difficulty level: 2 +10, 3 +20, 4 +100, else 0.
int16_t PresenceDifficultyBonus(int16_t difficulty);

// Built by the per-turn map rules: daylight and the dark palette by the
// mission clock's hour.
void SetDaylightByTime();
