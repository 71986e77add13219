// Where a bullet strikes a soldier and what the hit costs him: the hit-area
// tables of "Target.txt", the aim zone, the roll from zone to hit area, the
// damage of one hit, and the two per-soldier flag arrays every attack clears
// at its start and reads at its end.
#pragma once
#include <cstdint>
#include <cstdio>

#include "combat/sight.h"

constexpr int kDmgAreaGroups = 3;   // standing, kneeling, prone
constexpr int kDmgAreaZones = 4;
constexpr int kDmgAreaRanges = 8;

// One roll range; unfilled entries are 0..0 and never match a roll of 1..100.
struct DmgAreaRange {
    int16_t upper, lower, area;
};
struct DmgAreaStance {
    int16_t count;   // zone tables the stance has: 4, 2 or 1
    DmgAreaRange zones[kDmgAreaZones][kDmgAreaRanges];
};
extern DmgAreaStance DmgAreaTables[kDmgAreaGroups];

// Per attack, indexed by soldier: killed during it (1), hit reaction
// already played (8 for shots, 1 for blasts).
extern int16_t KilledInAttack[40];
extern int16_t HitReactionDone[40];

// Reads the tables from an open file; path only names it in the reports.
// 1, or 0 after the report (the tables keep what was filled before).
int16_t Target_ReadDmgAreasFrom(std::FILE* file, const char* path);
// Target_ReadInDmgAreas (the start-up loader) is declared in combat/combat.h.

// The aim zone 1..posture of the target a shot from the shooter takes (an
// aimed shot: the highest zone he sees, 0 when none), his eye at his own
// posture or at eyePosture.
int16_t Target_GetTargetBit(int16_t shooter, int16_t target, int16_t eyePosture = kOwnPosture);
// The zones a shot may take, for the estimates: their count.
int16_t Target_ListTargetBits(int16_t shooter, int16_t target, int16_t zones[4]);
// The hit area 0..6 of a roll in the zone table (zone index = aim zone - 1)
// of the posture's group; -1 when no range matches, the zone index lies
// outside 0..3 or the posture has no group. Always one draw.
int16_t Target_GetTargetArea(int16_t posture, int16_t zoneIndex);
// The damage of one hit, booked on the target and credited to the shooter.
int32_t Target_ApplyHit(int16_t shooter, int16_t target, int16_t area, int16_t strength, int16_t friendly);
// The damage factor and mask bit of a hit area (factor 1, no bit for an
// area outside 0..6).
float HitAreaFactor(int16_t area);
int16_t HitAreaMaskBit(int16_t area);

void Target_ClearHitFlags();
void Target_RedrawHitFlags();

// Program-start state: tables zeroed, flags cleared.
void ResetHitAreasForTests();
