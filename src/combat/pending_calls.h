// Routines that soldier actions call and later work builds; until then
// src/combat/pending.cpp holds stand-ins with these names, which report
// each call to whatever recorder a test installs and answer what it set.
#pragma once
#include <cstdint>
#include <string>

struct CombatStandInTable {
    void (*record)(const std::string& call) = nullptr;
    int16_t blastRadius = 0;   // Target_GetBlastRadius's answer
    int16_t handToHand = 1;    // Target_HandToHand's answer
};
extern CombatStandInTable CombatStandIns;

// Built by "Per-turn map rules and event sounds": plays an item's sound for
// an event; 1, or -1 for a combination without sound.
int16_t PlayItemSound(int16_t def, int16_t category, int16_t event);

// Built by "Explosions and blast damage".
int16_t Target_GetBlastRadius(int16_t def);
int16_t Target_CollectBlastShell(int16_t radius, int16_t x, int16_t y, int16_t level);
void Target_DamageBlastArea(int16_t radius, int16_t kind, int16_t strength, int16_t x, int16_t y, int16_t level,
                            int16_t dr, int16_t allLevels);
void Target_SpreadSmoke(int16_t x, int16_t y, int16_t level);

// Built by "Firing weapons": one strafing line of an air strike between two
// sub-cell points (passes, damage budget, fire direction, damage per unit,
// effect slot).
void Target_StrafeLine(int16_t fx, int16_t fy, int16_t fz, int16_t tx, int16_t ty, int16_t tz, int16_t passes,
                       int16_t budget, int16_t direction, int16_t damage, int16_t slot);
