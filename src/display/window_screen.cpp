/*
 * Passes the core's window calls on to the display library's free functions and keeps no state of
 * its own.
 */
#include "display/window_screen.h"

#include "display/cycle.h"
#include "display/dd/coredd.h"
#include "display/fatal.h"
#include "display/hotzone_dialogs.h"
#include "display/msgbox.h"
#include "display/ports.h"

// The leading :: picks the free function; without it the name would find this member again and
// recurse without end.
void DisplayWindowScreen::CyclePaletteTick() { ::CyclePaletteTick(); }
void DisplayWindowScreen::PaintWindow() { PaintScreenToDisplay(); }
void DisplayWindowScreen::DrawHotspot(int zone, int state) { ::DrawHotspot(zone, state); }
void DisplayWindowScreen::HotZoneScreenRefresh() { ::HotZoneScreenRefresh(); }

void DisplayWindowScreen::DisplayModeSwitched(int16_t width, int16_t height) {
    // A mode switch starts from a cleared screen port.
    PortClear(&ScreenPort, 0);
    // Comes second, so the clear above still works on the port's former size.
    SetScreenPortSize(width, height);
}

// Leaves the screen port's size alone; DisplayModeSwitched sets that.
int32_t DisplayWindowScreen::FullScreenSetMode(int32_t width, int32_t height, int32_t bits) {
    return CoreDD_SetDisplayMode(width, height, bits);
}

int32_t DisplayWindowScreen::MessageBoxTyped(const char* text, const char* suffix, int16_t type) {
    return ::MessageBoxTyped(text, suffix, type);
}

int16_t DisplayWindowScreen::SetErrorFileName(const char* name) { return ::SetErrorFileName(name); }
