// Soldier statistics and ratings: the ranges of "Stats.txt" by nation and
// rank, the rating tables of "RateStat.dat", the squad availability of
// "Squadavi.dat", the rolls and the derived ratings and skill band.
#pragma once
#include <cstdint>

#include "rules/rules.h"

constexpr int kStatNations = 5;
constexpr int kStatRows = 20;
constexpr int kStatTitleSize = 26;
constexpr int kRateEntries = 33;
constexpr int kRateSections = 3;   // 0 weapons, 1 throwing, 2 fighting
constexpr int kSquadStages = 15;

struct StatRange {
    int16_t low;
    int16_t high;
};

struct StatRangeRecord {
    int16_t nationBit;
    int16_t row;
    char title[kStatTitleSize];
    StatRange BS, INT, AG, ER, PT, ST, MR, MRMedic, ENC;
};

struct RateStatSection {
    int16_t A[kRateEntries];   // by AG
    int16_t B[kRateEntries];   // by BSINT
};

extern StatRangeRecord g_StatRangeTable[kStatNations][kStatRows];
extern RateStatSection g_RateStatTable[kRateSections];
extern int16_t g_SquadAvailability[kSquadStages];
// The preset squads a campaign stage 0..14 offers, a bit each (0 outside).
int16_t GetSquadAvailability(int16_t stage);

// The three loaders are start-up's (rules/rules.h): ReadInStats and
// ReadRateStats give 1 when the file was read to its end mark, else 0;
// ReadSquadAvailability 1 or -1; every failure after the box it calls for.

// The range record of a nation number and rank; an all-zero record for a
// nation or rank outside the table.
const StatRangeRecord& StatRecordFor(int16_t nation, int16_t rank);

// Rolls.
void InitSoldierRatings();
void RollSoldierStats(int16_t slot);
int16_t PLATOON_RollAllStats();

// Mission soldiers (slot 0..39, else -1).
int16_t GetSoldierWeaponRating(int16_t slot);
int16_t GetSoldierThrowingRating(int16_t slot);
int16_t GetSoldierFightingRating(int16_t slot);
int16_t IsSergeantOrAbove(int16_t slot);
int16_t GetSoldierSkillBand(int16_t slot);
// Roster soldiers (index 0..88, else -1).
int16_t PLATOON_GetWeaponRating(int16_t index);
int16_t PLATOON_GetThrowingRating(int16_t index);
int16_t PLATOON_GetFightingRating(int16_t index);
int16_t PLATOON_IsSergeantOrAbove(int16_t index);
int16_t PLATOON_GetSkillBand(int16_t index);

// The skill band 9..90 of BSINT + AG less a penalty sum.
int16_t SkillBandOf(int32_t bsintPlusAg, int32_t penalty);

// Program-start state: every table zero.
void ResetStatsForTests();
