// The mini map window's procedure.
#include "builder/minimap.h"

#include "builder/frame.h"
#include "builder/menu_model.h"
#include "builder/palette_frames.h"
#include "builder/palettes.h"
#include "core/core.h"
#include "display/ports.h"
#include "map/cells.h"
#include "map/map.h"
#include "map/upward.h"
#include "map/minimap.h"
#include "map/view.h"
#include "platform/dialog.h"
#include "platform/messages.h"
#include "platform/platform.h"

namespace {

// Serves the mini map window through one message procedure that leaves the drawing to the map
// engine and turns a click into a new view centre. Every message first points the engine's minimap
// at its place in GENERAL, so the steps after it can rely on scale and origin. Creation hands over
// the port before the first refresh and opens the frame last; destruction closes the frame and
// clears the window's state, which is shared with the palette code.
constexpr int16_t kScale = 2;
constexpr int16_t kOriginY = 480;

void Repaint() { plat::RefreshModelessWindows(); }

// On every message: the engine's minimap goes to GENERAL at two pixels a
// cell from row 480, where the window's rectangle follows the playable area.
void Track() {
    SetMinimapScale(kScale);
    SetMinimapOrigin(0, kOriginY);
}

}  // namespace

// With a playable area of x 15 to 115 and y 10 to 90 the rectangle is 30, 500, 230, 660. The
// offsets are then (30 - 230 + 260) / 4 = 15 and (500 - 660 + 200) / 4 = 10, so a click at 100, 80
// gives cell 65, 50.
void MiniMapCellAt(int32_t x, int32_t y, int16_t* cellX, int16_t* cellY) {
    const Rect16 r = PaletteGeneralRect(kMiniMapWindow);
    // The playable rectangle lies centred on cell 65, 50.
    *cellX = int16_t(x / kScale + (r.left - r.right + 260) / 4);
    *cellY = int16_t(y / kScale + (r.top - r.bottom + 200) / 4);
}

intptr_t MiniMapWindowProc(uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    PaletteWindowState& w = MutablePaletteWindow(kMiniMapWindow);
    Track();
    switch (msg) {
    case plat::WM_INITDIALOG:
        w = PaletteWindowState{};
        // Must be set before the frame opens, since the frame draws nothing for a window that does
        // not exist.
        w.exists = true;
        SetMinimapPort(&GeneralPort);
        RefreshMinimap(1);
        OpenPaletteFrame(kMiniMapWindow);
        return 1;
    case kMsgShowWindow:
        if (!wparam || !w.exists) return 1;
        w.x = 0;
        w.y = g_Builder.menuHidden ? 0 : kMenuBarHeight;
        w.placeRequest = true;
        Repaint();
        return 1;
    case plat::WM_PAINT:
        Repaint();
        return 1;
    case plat::WM_MOUSEMOVE:
        // Replaces the shared mouse position with one outside every pixel, so that a position from
        // the map view does not linger while the pointer is here.
        CoreInput.mouseX = -10;
        CoreInput.mouseY = -10;
        return 1;
    case plat::WM_SETFOCUS:
    case plat::WM_KILLFOCUS:
        PaletteFocusChange(kMiniMapWindow, msg == plat::WM_SETFOCUS);
        return 1;
    case plat::WM_LBUTTONDOWN: {
        if (!w.exists) return 1;
        int16_t x = 0, y = 0;
        // The low half of lparam is x and the high half y, each taken as a signed 16-bit number.
        MiniMapCellAt(int16_t(uint32_t(lparam) & 0xFFFF), int16_t((uint32_t(lparam) >> 16) & 0xFFFF), &x, &y);
        // The view moves first, so that the minimap refreshed last shows the view frame at its new
        // place.
        CentreViewOnCell(x, y, 0);
        RefreshViewNoBlit();
        RefreshMiniMapWindow();
        return 1;
    }
    case plat::WM_COMMAND:
        // This sends WM_DESTROY back into this procedure, so `w` is already cleared when the menu
        // entry is unchecked.
        DestroyPaletteWindow(kMiniMapWindow);
        CheckMenuItem(PaletteCommand(kMiniMapWindow), false);
        return 1;
    case plat::WM_DESTROY:
        if (!w.exists) return 1;
        ClosePaletteFrame(kMiniMapWindow);
        w = PaletteWindowState{};
        return 1;
    default:
        return 0;
    }
}

void RepaintMiniMapWindow() {
    if (PaletteWindowExists(kMiniMapWindow)) Repaint();
}

void RefreshMiniMapWindow() {
    if (!PaletteWindowExists(kMiniMapWindow)) return;
    // Callers reach this outside the window procedure, so scale and origin are set again before
    // the engine draws.
    Track();
    RefreshMinimap(1);
}

void ResetMiniMapForTests() {
    MutablePaletteWindow(kMiniMapWindow) = PaletteWindowState{};
    SetMinimapPort(nullptr);
}
KEZ_REGISTER_TEST_RESET(g_miniMapResetRegistered, Builder, &ResetMiniMapForTests);
