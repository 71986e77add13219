// Stand-ins for the parts of the display layer not built yet: no pictures,
// no colour cycling, no DirectDraw wrapper or surfaces.
#include "display/display.h"
#include "display/hotzone_dialogs.h"

CoreDD* g_CoreDD = nullptr;

void CyclePaletteTick() {}

// The picture loader: no pictures.
int16_t LoadScreenPictureMode(int16_t, int16_t) { return 1; }
int16_t CurrentScreenPicture() { return 0; }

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

int16_t FlcOpen(const char*, int32_t* file) {
    if (file) *file = -1;
    return 0;
}
int16_t FlcPlayFrames(int32_t, int32_t) { return 0; }
void FlcClose(int32_t) {}
