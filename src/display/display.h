// The display layer as start-up, the exit routine and the other subsystems
// reach it.
#pragma once
#include <cstdint>

#include "display/cycle.h"
#include "display/fatal.h"
#include "display/movie.h"
#include "display/flc.h"
#include "display/msgbox.h"
#include "display/palette.h"
#include "display/ports.h"
#include "display/pcx.h"
#include "display/random.h"
#include "display/remap.h"
#include "platform/messages.h"

// Cursor
int16_t PresetCursors(const char* name);
void FreeCursorBuffers();
bool CursorHidWindowsCursor();
void ShowCursorOn();
void ShowCurrentCursor();
void ForceCursorRedraw();
uint16_t PopMouseEvent();

// Character map and fonts
int16_t Load_Asc2Map(const char* name);
int16_t LoadFonts();


// The DirectDraw wrapper: only the exclusive full-screen mode is used.
#include "display/coredd.h"

// Resets every module of the display layer (tests).
void DisplayResetForTests();
// Tests and benchmarks: a window of the display mode with the palette and
// the ports made as start-up makes them. Returns CoreAllocScreenBuffers'
// result.
int32_t DisplayOpenForTests(int width, int height);

