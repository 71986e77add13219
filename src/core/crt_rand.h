// The run-time library's generator, our own copy so that every machine draws
// the same numbers: the classic linear congruential rand() with multiplier
// 214013, increment 2531011 and a 15-bit result.
#pragma once
#include <cstdint>

// Seeds the generator and the stream of what is shown with one value.
void CrtSrand(uint32_t seed);
int32_t CrtRand();   // 0 to 32767
// The same generator's second stream, for what the screen and the speakers
// show (colour cycling, the view's shake, a sound picked among several):
// those draws come at the pace of what is shown, which differs between a
// window and none and with the view's settings, so they must never move
// the stream the game's own rules draw from (the awards, who turns up).
int32_t CrtRandShown();

// The same arithmetic on a state of the caller's own (a second stream that
// never moves the first).
inline int32_t CrtRandNext(uint32_t* state) {
    *state = *state * 214013u + 2531011u;   // wraps modulo 2^32
    return int32_t((*state >> 16) & 0x7FFF);
}
