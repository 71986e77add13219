// The item exchange screen as the man-to-man, item and canister orders reach
// it: the game fills the table; without it the exchange closes at once.
#pragma once
#include <cstdint>

struct ExchangeHookTable {
    int16_t (*Open)(int16_t a, int16_t b) = [](int16_t, int16_t) { return int16_t(0); };   // 1 shown, 0 not set up
    int16_t (*Step)() = [] { return int16_t(0); };   // 0 once closed
};
extern ExchangeHookTable ExchangeHooks;

// Soldier a trades with soldier b (-1: with the ground of his cell) until
// the screen closes. 1 when the screen ran, 0 when it was not shown.
int16_t RunItemExchange(int16_t a, int16_t b);
