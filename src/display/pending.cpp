// Stand-ins for the display layer until it is built: no ports, no cursor, no
// fonts, no movies; the window shows black.
#include <cstdio>

#include "core/core.h"
#include "core/log.h"
#include "core/types.h"
#include "display/display.h"
#include "platform/platform.h"

void CreateGamePalette() {}
int32_t CoreAllocScreenBuffers() { return 1; }
void CoreReleaseScreenPorts() {}
void CoreFreeWorkBuffers() {}
void SetScreenPortSize(int16_t, int16_t) {}
void PaintScreenToDisplay() {}

void GraphicsFatal(int16_t kind, int32_t code) {
    char text[64];
    std::snprintf(text, sizeof(text), "(E%d) - graphics failure %d", int(code), int(kind));
    LogErr(text, __FILE__, __LINE__);
    plat::ExitProcess(kExitFatal);
}

int16_t PresetCursors(const char*) { return 1; }
void FreeCursorBuffers() {}
bool CursorHidWindowsCursor() { return false; }
void ShowCursorOn() {}
void ShowCurrentCursor() {}
void ForceCursorRedraw() {}
int16_t Load_Asc2Map(const char*) { return 1; }
int16_t LoadFonts() { return 1; }
void CyclePaletteTick() {}
void MovieTick() {}
bool MovieIsPlaying() { return false; }
int32_t MovieRealizePalette() { return 0; }
void MovieClosePlayer() {}
void DrawHotspot(int, int) {}

// The game palette's record of a fade to black, and the screen port shown
// through the surfaces after a fade-in.
int16_t PaletteBlack = 0;
void DDShowScreenPort() {}
