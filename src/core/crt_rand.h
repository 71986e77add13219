// The run-time library's generator, our own copy so that every machine draws
// the same numbers: the classic linear congruential rand() with multiplier
// 214013, increment 2531011 and a 15-bit result.
#pragma once
#include <cstdint>

void CrtSrand(uint32_t seed);
int32_t CrtRand();   // 0 to 32767
