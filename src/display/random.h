// RandomRange: a plain draw from the run-time library's generator, for the
// few rules that network players need not draw alike (who turns up at a
// mission's start, the awards). RandomRangeShown: the same from the stream
// of what is shown (colour cycling, the view's shake, a sound picked among
// several), whose draws come at the pace of the screen and so never move
// the rules' draws. The seeding sites seed both together with the game's
// own streams (core/chance.h).
#pragma once
#include <cstdint>

// rand() % n of the run-time library's generator; 0 for n of 0 or less.
int16_t RandomRange(int16_t n);
int16_t RandomRangeShown(int16_t n);
