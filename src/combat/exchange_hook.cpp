#include "combat/exchange_hook.h"

ExchangeHookTable ExchangeHooks;

int16_t RunItemExchange(int16_t a, int16_t b) {
    if (!ExchangeHooks.Open || !ExchangeHooks.Step || !ExchangeHooks.Open(a, b)) return 0;
    while (ExchangeHooks.Step()) {
    }
    return 1;
}
