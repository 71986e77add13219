// Stand-ins for the parts of the display layer not built yet: no cursor, no
// fonts.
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
