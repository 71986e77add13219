// The screen the core's window shows, whole: the display library's answers
// and the cursor, shown and forced to be drawn again. Start-up installs it
// for both programs.
#pragma once
#include "display/window_screen.h"

class GraphicsWindowScreen final : public DisplayWindowScreen {
public:
    void ShowCurrentCursor() override;
    void ForceCursorRedraw() override;
};
