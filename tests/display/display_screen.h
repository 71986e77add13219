// The display library's answers to the core's window, installed as start-up
// installs the whole screen; the cursor, drawn above this library, stays
// away. Until the seat's reset.
#pragma once
#include "display/window_screen.h"

class DisplayOnlyScreen final : public DisplayWindowScreen {
public:
    void ShowCurrentCursor() override {}
    void ForceCursorRedraw() override {}
};

inline void InstallDisplayScreen() {
    static DisplayOnlyScreen screen;
    g_WindowScreenSeat.Use(&screen);
}
