// Range draws from the run-time library's generator (CrtRand).
#pragma once
#include <cstdint>

// a + draw modulo (b - a); an empty range (b equal to a) gives a and draws nothing.
int32_t RandomIntRange(int32_t a, int32_t b);
// a + draw x (b - a) / 32767.
double RandomRealRange(double a, double b);
