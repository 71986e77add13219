#include "core/rand_range.h"

#include "core/crt_rand.h"

int32_t RandomIntRange(int32_t a, int32_t b) {
    int64_t span = int64_t(b) - int64_t(a);
    if (span == 0) return a;
    // The remainder keeps the sign of the draw (never negative), as in C.
    return int32_t(int64_t(a) + int64_t(CrtRand()) % span);
}

double RandomRealRange(double a, double b) { return a + double(CrtRand()) * (b - a) / 32767.0; }
