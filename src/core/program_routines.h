// Routines that shared code calls by name and each program defines in its
// own folder (the game in src/game/routines, the builder in
// src/builder/routines.cpp, the library tests in tests/support; the neutral
// ones in src/neutral). The layer test lists each with why. The interfaces
// through which the core reaches the layers above it are in core/shell.h.
#pragma once
#include <cstdint>

#include "platform/messages.h"

// ---- One version per program -------------------------------------------------
int32_t GameWindowCreated();
// Offered every message first. Non-zero: handled; then *useDefault asks for
// the default window procedure, else *result is the message result.
int32_t GameMessageFilter(plat::Wnd w, uint32_t msg, uintptr_t wparam, intptr_t lparam, int32_t* useDefault,
                          intptr_t* result);
int32_t GamePauseFilter();
int32_t GameDisplayModeChanged(int32_t mode);
void RunGame();
void GameShutdown();
