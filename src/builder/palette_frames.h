// Inside the palette windows: the ImGui frames that show them and turn what
// the user does into their procedures' messages, and the mini map's part.
#pragma once
#include <cstdint>

#include "builder/palettes.h"

PaletteWindowState& MutablePaletteWindow(int16_t window);
// WM_SETFOCUS (gained) and WM_KILLFOCUS of every window.
void PaletteFocusChange(int16_t window, bool gained);
// The window's modeless frame, opened at creation and closed at destruction.
void OpenPaletteFrame(int16_t window);
void ClosePaletteFrame(int16_t window);
