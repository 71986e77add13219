/*
 * Opens the exchange screen and steps it until it closes, blocking its caller.
 */
#include "combat/exchange_hook.h"

#include "combat/combat_hooks.h"

int16_t RunItemExchange(int16_t a, int16_t b) {
    if (!TacticalView().OpenExchange(a, b)) return 0;
    while (TacticalView().StepExchange()) {
    }
    return 1;
}
