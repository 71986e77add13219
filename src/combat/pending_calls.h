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

#include "combat/blast.h"          // the blast routines (built)
#include "rules/event_sounds.h"     // PlayItemSound (built)

// Built by "Firing weapons": one strafing line of an air strike between two
// sub-cell points (passes, damage budget, fire direction, damage per unit,
// effect slot).
void Target_StrafeLine(int16_t fx, int16_t fy, int16_t fz, int16_t tx, int16_t ty, int16_t tz, int16_t passes,
                       int16_t budget, int16_t direction, int16_t damage, int16_t slot);
