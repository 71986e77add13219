// One reset for every module of the display layer, and a display opened as
// start-up opens it, for tests and benchmarks.
#include "core/core.h"
#include "core/display.h"
#include "display/display.h"
#include "display/hotzone_dialogs.h"
#include "platform/platform.h"

void DisplayResetForTests() {
    PortsResetForTests();
    PaletteResetForTests();
    FatalReportResetForTests();
    MovieResetForTests();
    CoreDDResetForTests();
    CycleResetForTests();
    PcxResetForTests();
    FlcResetForTests();
    TextFontsResetForTests();
    HotZoneDialogsResetForTests();
}

// Returns the result of CoreAllocScreenBuffers, but the steps after it run whatever it was, so the
// caller must check it. Width and height are narrowed to 16 bits for the globals and the ports, so
// neither may exceed 32767.
int32_t DisplayOpenForTests(int width, int height, bool resizable) {
    g_DisplayWidth = int16_t(width);
    g_DisplayHeight = int16_t(height);
    plat::WindowDesc desc;
    desc.title = "display test";
    desc.width = width;
    desc.height = height;
    desc.resizable = resizable;
    desc.proc = CoreWindowProc;
    g_MainWindow = plat::CreateMainWindow(desc);
    plat::FlushMessages();
    CreateGamePalette();
    InitDisplayPort(g_MainWindow, int16_t(width), int16_t(height));
    int32_t result = CoreAllocScreenBuffers();
    // The screen port takes the client size read back from the window, which need not equal the
    // width and height asked for.
    int16_t w, h;
    CoreReadClientRect(&w, &h);
    SetScreenPortSize(w, h);
    return result;
}
