// The display layer as start-up and the exit routine reach it.
#pragma once
#include <cstdint>

#include "platform/messages.h"

void CreateGamePalette();
int32_t CoreAllocScreenBuffers();
// Releases the six off-screen ports (5, 0, 2, 1, 3, 4), each only when it exists.
void CoreReleaseScreenPorts();
// Frees the work buffers of CoreAllocScreenBuffers, each only when set.
void CoreFreeWorkBuffers();
// Sets the display and screen ports' size and bounds after a client-size
// change, never beyond the ports' buffers.
void SetScreenPortSize(int16_t width, int16_t height);
// Copies the whole screen port to the display (painting the window).
void PaintScreenToDisplay();
[[noreturn]] void GraphicsFatal(int16_t kind, int32_t code);

// Cursor
int16_t PresetCursors(const char* name);
void FreeCursorBuffers();
bool CursorHidWindowsCursor();
void ShowCursorOn();
void ShowCurrentCursor();
void ForceCursorRedraw();

// Character map and fonts
int16_t Load_Asc2Map(const char* name);
int16_t LoadFonts();

// Palette cycling and movies
void CyclePaletteTick();
void MovieTick();
bool MovieIsPlaying();
int32_t MovieRealizePalette();
void MovieClosePlayer();

// Hot zones
void DrawHotspot(int zone, int state);

// The DirectDraw wrapper: only the exclusive full-screen mode is used.
#include "display/coredd.h"
