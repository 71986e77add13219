// The item exchange screen as the man-to-man, item and canister orders reach
// it, through the tactical view; without one the exchange closes at once.
#pragma once
#include <cstdint>

// Soldier a trades with soldier b (-1: with the ground of his cell) until
// the screen closes. 1 when the screen ran, 0 when it was not shown.
int16_t RunItemExchange(int16_t a, int16_t b);
