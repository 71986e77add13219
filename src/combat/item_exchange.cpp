/*
 * Opens the exchange screen and steps it until it closes.
 */
#include "combat/item_exchange.h"

#include "rules/tactical_screen.h"

int16_t RunItemExchange(int16_t a, int16_t b) {
    if (!ExchangeScreen().OpenExchange(a, b)) return 0;
    while (ExchangeScreen().StepExchange()) {
    }
    return 1;
}
