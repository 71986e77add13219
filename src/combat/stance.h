// Stance helpers the other actions use.
#pragma once
#include <cstdint>

// Drops the soldier prone at once: his body leaves the blocking grid, the
// previous posture is kept, the posture becomes 1 and the body is entered
// again unless he is dead. No animation, cost or sight update.
void prim_DropProne(int16_t s);
// Changes the posture at once with its transition animation, no cost.
void ForceStanceChange(int16_t s, int16_t stance);
// Turns him step by step towards a direction without point checks (the
// points are deducted all the same); 1.
int16_t TurnCharacterFree(int16_t s, int16_t direction);
