// Explosions: the spherical shell of cells a blast reaches, the two blast
// routines (one plays the soldiers' reactions at once, the other leaves
// them to its caller), the grid that keeps one blast from battering the
// same tile twice, smoke, and the blast radius of an explosive.
#pragma once
#include <cstdint>

// The largest shell the grid serves: radius 10 (at most 429 cells, edge
// folds included). Larger radii from data are clamped to it.
constexpr int16_t kMaxBlastRadius = 10;
constexpr int32_t kBlastCellCapacity = 429;
constexpr int32_t kBlastGridSide = 2 * kMaxBlastRadius + 1;

struct BlastCellList {
    int16_t count;
    int16_t cells[kBlastCellCapacity][3];   // x, y, level
};
extern BlastCellList g_BlastCells;

// Bit n: tile slot n of the cell already damaged by the current blast;
// index 441 ox + 21 oy + oz from (centre - radius).
extern uint8_t BlastGrid[kBlastGridSide * kBlastGridSide * kBlastGridSide];

// What the deferred blast left for its caller's reactions.
struct BlastOutcomeRecord {
    int32_t kind;        // 1 killed on the blast cell, 2 thrown by the blast
    int32_t direction;   // from the soldier to the centre (0 for kind 1)
};
extern BlastOutcomeRecord BlastOutcome[40];

int16_t Target_GetBlastRadius(int16_t def);
int16_t Target_HalvingSteps(int16_t value);
int16_t Target_BlastWoundBudget(int16_t kind, int16_t strength, int16_t posture, int16_t distance);
int16_t Target_HalvedBlastDamage(int16_t strength, int16_t distance);
void Target_ShieldLowPosture(int16_t& damage, int16_t posture);

// 0 for a negative radius (empty list), else 1.
int16_t Target_CollectBlastShell(int16_t radius, int16_t x, int16_t y, int16_t level);
void Target_ClearBlastGrid();
void Target_MarkBlastMacroTile(int16_t x, int16_t y, int16_t level, int16_t slot, int16_t originX, int16_t originY,
                               int16_t originLevel);
// 1 when the offsets lie in the grid, else the "CheckDmgTileRange" box and 0.
int16_t CheckDmgTileRange(int16_t ox, int16_t oy, int16_t oz);

// Reactions played at once (charges, vehicle guns, artillery).
void Target_DamageBlastArea(int16_t radius, int16_t kind, int16_t strength, int16_t x, int16_t y, int16_t level,
                            int16_t dr, int16_t allLevels);
// Reactions left in BlastOutcome for the soldiers flagged in HitReactionDone.
void Target_DamageBlastArea2(int16_t radius, int16_t kind, int16_t strength, int16_t x, int16_t y, int16_t level,
                             int16_t dr, int16_t allLevels);
// Smoke around a centre over the shell the caller has just collected (radius 3).
void Target_SpreadSmoke(int16_t x, int16_t y, int16_t level);

// The Euclidean distance of two cells rounded, an exact half down.
int16_t BlastCellDistance(int16_t ax, int16_t ay, int16_t al, int16_t bx, int16_t by, int16_t bl);

void ResetBlastForTests();
