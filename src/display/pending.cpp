// Stand-ins for the parts of the display layer not built yet: no cursor, no
// fonts, no movies, no DirectDraw wrapper or surfaces.
#include "display/display.h"

CoreDD* g_CoreDD = nullptr;

int16_t PresetCursors(const char*) { return 1; }
void FreeCursorBuffers() {}
bool CursorHidWindowsCursor() { return false; }
void ShowCursorOn() {}
void ShowCurrentCursor() {}
void ForceCursorRedraw() {}
uint16_t PopMouseEvent() { return 0; }
int16_t Load_Asc2Map(const char*) { return 1; }
int16_t LoadFonts() { return 1; }
void MovieTick() {}
bool MovieIsPlaying() { return false; }
int32_t MovieRealizePalette() { return 0; }
void MovieClosePlayer() {}

CoreDD* CoreDD_Create(plat::Wnd, int32_t, int32_t, int32_t, int32_t, int32_t) {
    static char token;
    return reinterpret_cast<CoreDD*>(&token);
}
void CoreDD_Destroy(CoreDD*) {}

int32_t CreatePorts() { return 0; }
uint8_t* PortLockDD(Port*) { return nullptr; }
int32_t PortUnlockDD(Port*) { return 0; }
int32_t PortBlitDD(Port*, int32_t, int32_t, int32_t, int32_t, Port*, int32_t, int32_t) { return 0; }
int32_t PortFillRectDD(Port*, const Rect16*, int16_t) { return 0; }
int32_t PortClearDD(Port*, uint8_t) { return 0; }
void PortBlitRectDD(Port*, int16_t, int16_t, Port*, int16_t, int16_t, int16_t, int16_t) {}
void PortBlitRectKeyedDD(Port*, int16_t, int16_t, Port*, int16_t, int16_t, int16_t, int16_t, uint8_t) {}
void PortBlitBlockDD(Port*, Port*, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) {}
