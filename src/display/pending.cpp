// Stand-ins for the parts of the display layer not built yet: no cursor, no
// fonts, no colour cycling.
#include "display/display.h"

int16_t PresetCursors(const char*) { return 1; }
void FreeCursorBuffers() {}
bool CursorHidWindowsCursor() { return false; }
void ShowCursorOn() {}
void ShowCurrentCursor() {}
void ForceCursorRedraw() {}
uint16_t PopMouseEvent() { return 0; }
int16_t Load_Asc2Map(const char*) { return 1; }
int16_t LoadFonts() { return 1; }
void CyclePaletteTick() {}

int16_t FlcOpen(const char*, int32_t* file) {
    if (file) *file = -1;
    return 0;
}
int16_t FlcPlayFrames(int32_t, int32_t) { return 0; }
void FlcClose(int32_t) {}
