// The outfitting window and its window procedure.
#include "builder/outfit_window.h"

#include <string>

#include "builder/dialogs.h"
#include "builder/equipmnu.h"
#include "builder/frame.h"
#include "core/core.h"
#include "core/texts.h"
#include "display/ports.h"
#include "map/map.h"
#include "map/view.h"
#include "platform/child_window.h"
#include "platform/platform.h"
#include "sprite/cursor.h"

namespace {

// Mouse positions in the shared block are relative to the display origin,
// which the main window's procedure subtracts; it is 0, 0 for the whole run.
constexpr int16_t kDisplayOriginX = 0, kDisplayOriginY = 0;

struct OutfitWindowState {
    plat::Wnd window = 0;
    // The ports as the builder's window had them.
    int16_t screenWidth = 0, screenHeight = 0;
    Rect16 screenBounds;
    int16_t displayWidth = 0, displayHeight = 0;
    Rect16 displayBounds;
    plat::Wnd displayWindow = 0;
    // The pointer clip that the focus found, given back when it goes.
    bool focused = false;
    bool hadClip = false;
    int clipX = 0, clipY = 0, clipWidth = 0, clipHeight = 0;
};
OutfitWindowState g_outfitWindow;

void StorePosition(intptr_t lparam) {
    CoreInput.mouseX = int16_t(plat::LoWord(uintptr_t(lparam)));
    CoreInput.mouseY = int16_t(plat::HiWord(uintptr_t(lparam)));
}

void TakeFocus(plat::Wnd w) {
    g_outfitWindow.focused = true;
    g_outfitWindow.hadClip = plat::GetPointerClip(&g_outfitWindow.clipX, &g_outfitWindow.clipY, &g_outfitWindow.clipWidth, &g_outfitWindow.clipHeight);
    int dw = 0, dh = 0;
    plat::GetDesktopSize(&dw, &dh);
    plat::ChildPlacement p;
    // In the 640 x 480 mode the window is the whole screen: the pointer
    // stays on it.
    if (dw == kOutfitWidth && plat::GetChildPlacement(w, &p))
        plat::SetPointerClip(true, p.clientX, p.clientY, p.clientWidth, p.clientHeight);
}

void LoseFocus() {
    if (!g_outfitWindow.focused) return;
    g_outfitWindow.focused = false;
    plat::SetPointerClip(g_outfitWindow.hadClip, g_outfitWindow.clipX, g_outfitWindow.clipY, g_outfitWindow.clipWidth, g_outfitWindow.clipHeight);
}

void Paint(plat::Wnd w) {
    Port client = DisplayPort;
    client.window = w;
    client.width = kOutfitWidth;
    client.height = kOutfitHeight;
    client.bounds = Rect16{0, 0, kOutfitWidth, kOutfitHeight};
    PortBlit(&client, 0, 0, kOutfitWidth, kOutfitHeight, &ScreenPort, 0, 0);
}

void DestroyAndGiveBackPorts();

}  // namespace

intptr_t OutfittingWindowProc(plat::Wnd w, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    switch (msg) {
    case plat::WM_CREATE:
        g_outfitWindow.window = w;
        return 0;
    case plat::WM_PAINT:
        Paint(w);
        return 0;
    case plat::WM_SETFOCUS:
        TakeFocus(w);
        return 0;
    case plat::WM_KILLFOCUS:
        LoseFocus();
        return 0;
    case plat::WM_MOUSEMOVE:
        StorePosition(lparam);
        CoreInput.mouseMoved = 1;
        ShowCurrentCursor();
        plat::SetFocus(w);
        return 0;
    case plat::WM_LBUTTONDOWN:
        StorePosition(lparam);
        CoreInput.anyDown = 1;
        CoreInput.leftPressed = CoreInput.leftDown = 1;
        ++CoreInput.leftPresses;
        CoreInput.leftReleased = CoreInput.rightDown = CoreInput.rightReleased = 0;
        return 0;
    case plat::WM_LBUTTONUP:
        StorePosition(lparam);
        CoreInput.anyDown = CoreInput.leftDown = CoreInput.leftPressed = 0;
        CoreInput.leftReleased = 1;
        CoreInput.rightReleased = 0;
        return 0;
    case plat::WM_RBUTTONDOWN:
        StorePosition(lparam);
        CoreInput.anyDown = CoreInput.rightDown = CoreInput.rightPressed = 1;
        CoreInput.leftPressed = CoreInput.leftDown = CoreInput.leftReleased = CoreInput.rightReleased = 0;
        return 0;
    case plat::WM_RBUTTONUP:
        CoreInput.mouseX = int16_t(int16_t(plat::LoWord(uintptr_t(lparam))) - kDisplayOriginX);
        CoreInput.mouseY = int16_t(int16_t(plat::HiWord(uintptr_t(lparam))) - kDisplayOriginY);
        if (g_CorePauseFlag) return 0;
        CoreInput.anyDown = CoreInput.rightDown = CoreInput.rightPressed = 0;
        CoreInput.rightReleased = 1;
        CoreInput.leftPressed = CoreInput.leftReleased = 0;
        CoreHotZoneRightUp();
        return 0;
    case plat::WM_CHAR:
        CoreInput.lastChar = uint8_t(wparam & 0xFF);
        CoreInput.lastTextChar = uint8_t(wparam & 0xFF);
        return 0;
    case plat::WM_DESTROY:
        LoseFocus();
        g_outfitWindow.window = 0;
        return 0;
    default:
        // The builder's window is out of reach meanwhile: a request to close
        // it, keys that go down and other buttons do nothing here.
        return 0;
    }
}

bool OpenOutfittingWindow() {
    if (g_outfitWindow.window) return true;
    if (!g_MainWindow || !plat::WindowExists(g_MainWindow)) return false;
    const std::string caption = TextLine(kOutfitCaptionText);
    plat::ChildWindowDesc desc;
    desc.caption = Latin1ToUtf8(caption);
    // At the view's top left: the main window's client below its menu bar.
    desc.x = 0;
    desc.y = g_Builder.menuHidden ? 0 : kMenuBarHeight;
    desc.clientWidth = kOutfitWidth;
    desc.clientHeight = kOutfitHeight;
    desc.proc = OutfittingWindowProc;
    const plat::Wnd w = plat::CreateChildWindow(desc);
    if (!w) return false;
    g_outfitWindow.window = w;
    g_outfitWindow.screenWidth = ScreenPort.width;
    g_outfitWindow.screenHeight = ScreenPort.height;
    g_outfitWindow.screenBounds = ScreenPort.bounds;
    g_outfitWindow.displayWidth = DisplayPort.width;
    g_outfitWindow.displayHeight = DisplayPort.height;
    g_outfitWindow.displayBounds = DisplayPort.bounds;
    g_outfitWindow.displayWindow = DisplayPort.window;
    // The equipment screen composes 640 x 480 and shows it in the window.
    SetScreenPortSize(kOutfitWidth, kOutfitHeight);
    DisplayPort.window = w;
    plat::ShowWindow(w, true);
    return true;
}

namespace {
void DestroyAndGiveBackPorts() {
    plat::DestroyWindow(g_outfitWindow.window);
    g_outfitWindow.window = 0;
    ScreenPort.width = g_outfitWindow.screenWidth;
    ScreenPort.height = g_outfitWindow.screenHeight;
    ScreenPort.bounds = g_outfitWindow.screenBounds;
    DisplayPort.width = g_outfitWindow.displayWidth;
    DisplayPort.height = g_outfitWindow.displayHeight;
    DisplayPort.bounds = g_outfitWindow.displayBounds;
    DisplayPort.window = g_outfitWindow.displayWindow;
}
}  // namespace

void CloseOutfittingWindow() {
    if (!g_outfitWindow.window) return;
    DestroyAndGiveBackPorts();
    // The screen port held the equipment screen: the view is drawn again.
    if (IsEngineReady() == 1) RefreshView();
}

plat::Wnd OutfittingWindow() { return g_outfitWindow.window; }

int16_t RunOutfittingWindow(int16_t soldier) {
    if (!OpenOutfittingWindow()) return 0;
    const int16_t ran = RunEquipmentScreen(soldier);
    CloseOutfittingWindow();
    return ran;
}

void ResetOutfittingWindowForTests() {
    if (g_outfitWindow.window) DestroyAndGiveBackPorts();
    g_outfitWindow = OutfitWindowState{};
}
KEZ_REGISTER_TEST_RESET(g_outfittingWindowResetRegistered, Builder, &ResetOutfittingWindowForTests);
