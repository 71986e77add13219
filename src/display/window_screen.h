// The display library's answers to the core's window: the palette's colour
// cycling of the pump, the window's paint and the hot zones, the display-mode
// switch, the typed report boxes and the file a fatal report names. The
// cursor is drawn above this library: the sprite library completes the
// screen (GraphicsWindowScreen), which start-up installs for both programs.
#pragma once
#include "core/shell.h"

class DisplayWindowScreen : public IWindowScreen {
public:
    void CyclePaletteTick() override;
    void PaintWindow() override;
    void DrawHotspot(int zone, int state) override;
    void HotZoneScreenRefresh() override;
    void DisplayModeSwitched(int16_t width, int16_t height) override;
    int32_t FullScreenSetMode(int32_t width, int32_t height, int32_t bits) override;
    int32_t MessageBoxTyped(const char* text, const char* suffix, int16_t type) override;
    int16_t SetErrorFileName(const char* name) override;
};
