// Routines that soldier actions call and later work builds; until then
// src/combat/pending.cpp holds stand-ins with these names, which report
// each call to whatever recorder a test installs and answer what it set.
#pragma once
#include <cstdint>
#include <string>

struct CombatStandInTable {
    void (*record)(const std::string& call) = nullptr;
};
extern CombatStandInTable CombatStandIns;

// Built by "Per-turn map rules and event sounds": plays an item's sound for
// an event; 1, or -1 for a combination without sound.
int16_t PlayItemSound(int16_t def, int16_t category, int16_t event);
