/*
 * Reduces draws from two separate generators by remainder, giving 0 to n - 1.
 */
#include "display/random.h"

#include "core/crt_rand.h"

int16_t RandomRange(int16_t n) {
    if (n <= 0) return 0;
    return int16_t(CrtRand() % n);
}

int16_t RandomRangeShown(int16_t n) {
    if (n <= 0) return 0;
    return int16_t(CrtRandShown() % n);
}
