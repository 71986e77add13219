// RandomRange: a plain draw from the run-time library's generator, for the
// effects and the few rules that network players need not draw alike
// (sounds, colour cycling, view shake). The seeding sites seed it together
// with the game's own streams (core/chance.h).
#pragma once
#include <cstdint>

// rand() % n of the run-time library's generator; 0 for n of 0 or less.
int16_t RandomRange(int16_t n);
