// The display layer's answers to the core's table: the palette cycling of the
// pump, the window's paint and the hot zones, the display-mode switch, the
// typed report boxes and the file a fatal report names; and, for the game
// alone, the movie player as the pump's idle step. Both programs and the
// tests that need them install them so.
#pragma once

struct CoreHookTable;

void InstallDisplayInto(CoreHookTable& core);
void InstallMoviePlayerInto(CoreHookTable& core);
