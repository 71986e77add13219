#include "combat/exchange_hook.h"
#include "platform/platform.h"

ExchangeHookTable ExchangeHooks;

int16_t RunItemExchange(int16_t a, int16_t b) {
    if (!ExchangeHooks.Open(a, b)) return 0;
    while (ExchangeHooks.Step()) {
    }
    return 1;
}

KEZ_REGISTER_TEST_RESET(g_exchangeHooksResetRegistered, Combat, [] { ExchangeHooks = ExchangeHookTable{}; });
