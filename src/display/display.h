// The display layer as start-up, the exit routine and the other subsystems
// reach it.
#pragma once
#include <cstdint>

#include "display/cycle.h"
#include "display/fatal.h"
#include "display/flc.h"
#include "display/font.h"
#include "display/movie.h"
#include "display/msgbox.h"
#include "display/palette.h"
#include "display/pcx.h"
#include "display/ports.h"
#include "display/remap.h"
#include "display/rle_picture.h"
#include "platform/messages.h"

// The DirectDraw wrapper: only the exclusive full-screen mode is used.
#include "display/dd/coredd.h"

// Resets every module of the display layer (tests).
void DisplayResetForTests();
// Tests and benchmarks: a window of the display mode with the palette and
// the ports made as start-up makes them. Returns CoreAllocScreenBuffers'
// result.
int32_t DisplayOpenForTests(int width, int height, bool resizable = false);

