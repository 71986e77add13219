// Routines that soldier actions call and later work builds; until then
// src/combat/pending.cpp holds stand-ins with these names, which report
// each call to whatever recorder a test installs and answer what it set.
#pragma once
#include <cstdint>
#include <string>

struct CombatStandInTable {
    void (*record)(const std::string& call) = nullptr;
    int16_t blastRadius = 0;   // Target_GetBlastRadius's answer
    int16_t shootTurret = 1;   // Target_ShootTurret's answer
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
