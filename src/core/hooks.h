// Routines that shared code calls by name and each program defines in its
// own folder (the game in src/game, the builder in src/builder, tests in
// tests/support). The interfaces through which the core reaches the layers
// above it are in core/shell.h.
#pragma once
#include <cstdint>

#include "platform/messages.h"

// ---- Hook routines, one version per program --------------------------------
int32_t GameWindowCreated();
// Offered every message first. Non-zero: handled; then *useDefault asks for
// the default window procedure, else *result is the message result.
int32_t GameMessageFilter(plat::Wnd w, uint32_t msg, uintptr_t wparam, intptr_t lparam, int32_t* useDefault,
                          intptr_t* result);
int32_t GamePauseFilter();
int32_t GameDisplayModeChanged(int32_t mode);
void RunGame();
void GameShutdown();
// The game's chance draw: 0 to n - 1 from the main-thread stream (0 for n of
// 0 or less). The engine's own draws never come from here.
int32_t Random(int32_t n);
// Names the caller of the next draws for the log of chance draws.
void RandomSetTag(const char* text);
// The sight hand-off's state for the draws that follow: 0 none, 1 a pass
// handed to the sight worker is running (the main thread must not draw; a
// draw it makes all the same stays its own and is reported), 2 a
// handed-over pass runs on the calling thread. The worker's draws and those
// during 2 come from the worker's stream and are counted as the worker's.
void RandomSetHandOver(int32_t state);
