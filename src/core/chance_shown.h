// Chance in what is shown and heard: the colour cycling, the view's shake,
// the minimap's noise, a sound picked among several, the music's pieces and
// repeats, the soldiers' voices and their variants, the stamp a saved map
// file carries. These draws come at the pace of the screen and the speakers
// and only with them (no music, no music draw), so they have a stream of
// their own: nothing drawn here moves the rules' draws (core/chance.h), and
// a run gives the same game whatever is shown, heard or saved. Each machine
// draws its own; nothing here is compared between network players.
#pragma once
#include <cstdint>

// Seeds the stream (the program at start-up, from the clock). The value is
// mixed first, so a seed equal to the rules' gives numbers of its own, not
// the rules' again.
void SeedShownRandom(uint32_t seed);
// A draw below n (the run-time library's arithmetic on the stream's own
// state); 0 for n of 0 or less. Any thread may draw.
int16_t RandomRangeShown(int16_t n);
