// Stance helpers the other actions use.
#pragma once
#include <cstdint>

// Drops the soldier prone at once: his body leaves the blocking grid, the
// previous posture is kept, the posture becomes 1 and the body is entered
// again unless he is dead. No animation, cost or sight update.
void prim_DropProne(int16_t s);
