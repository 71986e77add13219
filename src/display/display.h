// The display layer as start-up, the exit routine and the other subsystems
// reach it.
#pragma once
#include <cstdint>

#include "display/areas.h"
#include "display/cursor.h"
#include "display/fatal.h"
#include "display/movie.h"
#include "display/font.h"
#include "display/lines.h"
#include "display/msgbox.h"
#include "display/palette.h"
#include "display/ports.h"
#include "display/random.h"
#include "display/spritefont.h"
#include "platform/messages.h"


// Palette cycling
void CyclePaletteTick();

// The DirectDraw wrapper: only the exclusive full-screen mode is used.
struct CoreDD;
CoreDD* CoreDD_Create(plat::Wnd window, int32_t width, int32_t height, int32_t depth, int32_t fullScreen,
                      int32_t backBuffers);
void CoreDD_Destroy(CoreDD* dd);
extern CoreDD* g_CoreDD;

// Resets every module of the display layer (tests).
void DisplayResetForTests();
// Tests and benchmarks: a window of the display mode with the palette and
// the ports made as start-up makes them. Returns CoreAllocScreenBuffers'
// result.
int32_t DisplayOpenForTests(int width, int height);

// FLC animations: one open at a time, decoded frame by frame into the
// screen port.
int16_t FlcOpen(const char* path, int32_t* file);
// Decodes the next frames up to frame `last` (exclusive); 0 on a bad frame.
int16_t FlcPlayFrames(int32_t file, int32_t last);
void FlcClose(int32_t file);
