// The one window procedure: the shared input block, hot zones, painting and
// the forwarding of palette and MCI notifications.
#include <cstring>

#include "core/core.h"
#include "core/display.h"
#include "core/shell.h"
#include "core/log.h"
#include "platform/platform.h"

// Keeps the current mouse, key and hot-zone state in globals and updates it from the window's
// messages. A message goes first to the installed program's filter, and only what the filter
// leaves reaches the switch in the window procedure. Button handlers store the pointer position
// before they call the zones, because the hit test reads it from CoreInput and not from the
// message. A press remembers the zone under the pointer, and a release over that same zone records
// a click. Painting, palette and sound messages are handed on to the installed window screen,
// shell and sound device.
CoreInputBlock CoreInput;
HotZone g_HotZones[kMaxHotZones];
int16_t g_HotZoneCount = 0;
// Zone numbers here are 1-based, so 0 can mean none and the array index is the number less one. A
// clicked number stays set after the release: apart from the test reset, nothing here clears it.
int16_t g_HotZoneLeftPressed = 0, g_HotZoneRightPressed = 0;
int16_t g_HotZoneLeftClicked = 0, g_HotZoneRightClicked = 0;

namespace {

// The casts to int16_t keep the sign: a low word of 0xFFFE becomes -2, a pointer just left of the
// client area, and not 65534.
void SetPosition(intptr_t lparam) {
    // The display origin is 0, 0 for the whole run.
    CoreInput.mouseX = int16_t(plat::LoWord(uintptr_t(lparam)));
    CoreInput.mouseY = int16_t(plat::HiWord(uintptr_t(lparam)));
}

// The left button going down or up: the zones see the change before the
// pressed flag follows it.
void LeftButton(intptr_t lparam, bool down) {
    SetPosition(lparam);
    CoreInput.anyDown = down;
    CoreInput.leftDown = down;
    CoreInput.leftReleased = !down;
    if (down) {
        ++CoreInput.leftPresses;
        CoreInput.leftPressX = CoreInput.mouseX, CoreInput.leftPressY = CoreInput.mouseY;
    } else {
        CoreInput.leftReleaseX = CoreInput.mouseX, CoreInput.leftReleaseY = CoreInput.mouseY;
    }
    // The position must already be stored here, since both calls hit-test against CoreInput.
    if (down)
        CoreHotZoneLeftDown();
    else
        CoreHotZoneLeftUp();
    CoreInput.leftPressed = down;
}

// The last enabled zone under the pointer, 1-based; 0 none.
int16_t HitTest() {
    int16_t hit = 0;
    // Clamped so that a count outside the array's range cannot make the loop read past g_HotZones.
    int n = g_HotZoneCount < 0 ? 0 : (g_HotZoneCount > kMaxHotZones ? kMaxHotZones : g_HotZoneCount);
    for (int i = 0; i < n; ++i) {
        const HotZone& z = g_HotZones[i];
        if (z.disabled) continue;
        // Left and top belong to the zone, right and bottom do not: with left 10 and right 20, x =
        // 10 hits and x = 20 misses. There is no early exit, so where zones 1 and 3 overlap the
        // result is 3.
        if (CoreInput.mouseX >= z.screen.left && CoreInput.mouseX < z.screen.right && CoreInput.mouseY >= z.screen.top &&
            CoreInput.mouseY < z.screen.bottom)
            hit = int16_t(i + 1);
    }
    return hit;
}

// Takes the 1-based number and passes the 0-based index on; 0 draws nothing.
void Redraw(int16_t zone, int state) {
    if (zone > 0) WindowScreen().DrawHotspot(zone - 1, state);
}

void CursorRefresh() {
    WindowScreen().ForceCursorRedraw();
    WindowScreen().ShowCurrentCursor();
}

void ZoneDown(int16_t* pressed) {
    // A zone still marked from a press whose release never arrived is drawn back to state 0 before
    // the new one takes its place. Only zones of kind 0 are redrawn, but a zone of another kind is
    // remembered as pressed too.
    if (*pressed > 0 && g_HotZones[*pressed - 1].kind == 0) Redraw(*pressed, 0);
    *pressed = HitTest();
    if (*pressed > 0 && g_HotZones[*pressed - 1].kind == 0) {
        Redraw(*pressed, 1);
        CursorRefresh();
    }
}

void ZoneUp(int16_t* pressed, int16_t* clicked) {
    if (*pressed <= 0) return;
    if (g_HotZones[*pressed - 1].kind == 0) Redraw(*pressed, 0);
    // Pressing on zone 2 and releasing on zone 3, or outside every zone, gives no click and leaves
    // the earlier clicked number as it was. The press is forgotten either way.
    if (HitTest() == *pressed) {
        *clicked = *pressed;
        CursorRefresh();
    }
    *pressed = 0;
}

void Activate(bool showCursor) {
    g_CorePauseFlag = 0;
    // The live palette is the presenter's; nothing to realise here.
    if (showCursor) WindowScreen().ShowCurrentCursor();
    WindowScreen().HotZoneScreenRefresh();
}

}  // namespace

uint8_t KeyCodeFromVirtualKey(int vk) {
    switch (vk) {
        case plat::VK_UP: return KC_UP;
        case plat::VK_DOWN: return KC_DOWN;
        case plat::VK_LEFT: return KC_LEFT;
        case plat::VK_RIGHT: return KC_RIGHT;
        case plat::VK_DELETE: return KC_DELETE;
        case plat::VK_SHIFT: return KC_SHIFT;
        case plat::VK_CONTROL: return KC_CTRL;
        case plat::VK_ESCAPE: return KC_ESC;
        case plat::VK_SPACE: return KC_SPACE;
        case plat::VK_RETURN: return KC_ENTER;
        case plat::VK_MENU: return KC_ALT;
        default: break;
    }
    // Relies on the KC_PAD and KC_F codes being consecutive: VK_NUMPAD3 gives KC_PAD1 + 2. Keypad
    // 0 is handled apart, as its code need not precede KC_PAD1.
    if (vk >= plat::VK_NUMPAD0 + 1 && vk <= plat::VK_NUMPAD9) return uint8_t(KC_PAD1 + (vk - plat::VK_NUMPAD0 - 1));
    if (vk == plat::VK_NUMPAD0) return KC_PAD0;
    if (vk >= plat::VK_F1 && vk <= plat::VK_F12) return uint8_t(KC_F1 + (vk - plat::VK_F1));
    return KC_NONE;
}

// While paused, position and buttons stay frozen, yet the move itself is still flagged. Otherwise
// the button state is rebuilt from the message's flags, so a button released outside the window is
// seen as up at the next move. The middle button shows only in anyDown.
void CoreHandleMouseMove(uintptr_t wparam, intptr_t lparam) {
    if (!g_CorePauseFlag) {
        SetPosition(lparam);
        CoreInput.anyDown = CoreInput.leftDown = CoreInput.rightDown = 0;
        if (wparam & plat::MK_LBUTTON) CoreInput.anyDown = CoreInput.leftDown = 1;
        if (wparam & plat::MK_RBUTTON) CoreInput.anyDown = CoreInput.rightDown = 1;
        if (wparam & plat::MK_MBUTTON) CoreInput.anyDown = 1;
    }
    CoreInput.mouseMoved = 1;
}

// Counts apart from leftPresses and does not call the hot zones, so the second press of a quick
// pair marks no zone.
void CoreHandleDoubleClick(intptr_t lparam) {
    SetPosition(lparam);
    CoreInput.anyDown = 0;
    CoreInput.leftDown = 0;
    CoreInput.doubleClick = 1;
    ++CoreInput.leftDoubleClicks;
}

void CoreHotZoneLeftDown() { ZoneDown(&g_HotZoneLeftPressed); }
void CoreHotZoneLeftUp() { ZoneUp(&g_HotZoneLeftPressed, &g_HotZoneLeftClicked); }
void CoreHotZoneRightDown() { ZoneDown(&g_HotZoneRightPressed); }
void CoreHotZoneRightUp() { ZoneUp(&g_HotZoneRightPressed, &g_HotZoneRightClicked); }

void CoreClearWindow() { plat::FillWindowBlack(); }

void CoreReadClientRect(int16_t* width, int16_t* height) {
    int w = 0, h = 0;
    plat::GetClientSize(g_MainWindow, &w, &h);
    *width = int16_t(w);
    *height = int16_t(h);
    // Both rectangles are set from the narrowed 16-bit sizes, so they agree with what the caller
    // receives.
    ScreenRect = Rect16{0, 0, *width, *height};
    FullScreenRect = ScreenRect;
}

intptr_t CoreWindowProc(plat::Wnd w, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    int32_t useDefault = 0;
    intptr_t result = 0;
    // A nonzero return means the program has dealt with the message; useDefault then chooses
    // between the system's default handling and the program's own result.
    if (Program().GameMessageFilter(w, msg, wparam, lparam, &useDefault, &result) != 0)
        return useDefault ? plat::DefWindowProc(w, msg, wparam, lparam) : result;

    switch (msg) {
        case plat::WM_DESTROY:
            plat::KillTimer(w, 1);
            ProgramExit().CdRestart();
            plat::PostQuitMessage(0);
            return 0;
        case plat::WM_ACTIVATE: {
            uint16_t state = plat::LoWord(wparam);
            if (state == plat::WA_ACTIVE) Activate(true);
            else if (state == plat::WA_CLICKACTIVE) Activate(false);
            return 0;
        }
        case plat::WM_PAINT:
            if (w != g_MainWindow) {
                LogErr("Wrong Window", __FILE__, __LINE__);
                return 0;
            }
            WindowScreen().PaintWindow();
            return 0;
        case plat::WM_SYSCOLORCHANGE:
        case plat::WM_PALETTEISCHANGING:
        case plat::WM_ACTIVATEAPP:
            return 0;
        case plat::WM_DISPLAYCHANGE:
            // The low word of wparam is the new colour depth in bits per pixel. The size message
            // carries zeros, and this switch has no case for it, so only the program's filter can
            // act on it before the default handling.
            if (plat::LoWord(wparam) == 8) {
                uint16_t width = plat::LoWord(uintptr_t(lparam));
                if (width == 640 || width == 800 || width == 1024) plat::SendMessage(g_MainWindow, plat::WM_SIZE, 0, 0);
            }
            return 0;
        case plat::WM_QUERYNEWPALETTE:
            return Shell().MovieRealizePalette();
        case plat::WM_PALETTECHANGED:
            // wparam names the window that changed the palette. Realising again in answer to our
            // own change could set off an endless round of these messages.
            if (plat::Wnd(wparam) == w) return plat::DefWindowProc(w, msg, wparam, lparam);
            return Shell().MovieRealizePalette();
        case plat::WM_KEYDOWN: {
            // Bits 16 to 23 of lparam hold the scan code and bit 30 tells whether the key was
            // already down: 0x401E0001 gives scan code 0x1E and repeat 1.
            CoreInput.scanCode = uint8_t((uintptr_t(lparam) >> 16) & 0xFF);
            CoreInput.keyRepeat = uint8_t((uintptr_t(lparam) >> 30) & 1);
            uint8_t code = KeyCodeFromVirtualKey(int(wparam));
            // A key without a code leaves the last keyCode standing, though its scan code is
            // stored.
            if (code != KC_NONE) CoreInput.keyCode = code;
            return 0;
        }
        case plat::WM_KEYUP:
            // Only these held-type keys clear keyCode on release. Others, such as Escape or Enter,
            // stay readable after the key is up.
            switch (int(wparam)) {
                case plat::VK_SHIFT:
                case plat::VK_CONTROL:
                case plat::VK_UP:
                case plat::VK_DOWN:
                case plat::VK_LEFT:
                case plat::VK_RIGHT:
                case plat::VK_DELETE:
                    CoreInput.keyCode = 0;
                    break;
                default:
                    break;
            }
            return 0;
        case plat::WM_CHAR:
            CoreInput.lastChar = uint8_t(wparam & 0xFF);
            CoreInput.lastTextChar = uint8_t(wparam & 0xFF);
            return 0;
        case plat::WM_MOUSEMOVE:
            CoreHandleMouseMove(wparam, lparam);
            return 0;
        case plat::WM_LBUTTONDOWN:
            LeftButton(lparam, true);
            return 0;
        case plat::WM_LBUTTONUP:
            LeftButton(lparam, false);
            return 0;
        case plat::WM_LBUTTONDBLCLK:
            CoreHandleDoubleClick(lparam);
            return 0;
        // The right button has no double click: a second press soon after
        // the first, which the window system marks as one, is a press like
        // any other, or that right click would open nothing.
        case plat::WM_RBUTTONDOWN:
        case plat::WM_RBUTTONDBLCLK:
            // Unlike the left button, the pressed flag is set before the zones are called, and the
            // left button's pressed flag is dropped.
            SetPosition(lparam);
            CoreInput.anyDown = 1;
            CoreInput.rightDown = 1;
            CoreInput.rightPressed = 1;
            CoreInput.leftPressed = 0;
            ++CoreInput.rightPresses;
            CoreHotZoneRightDown();
            return 0;
        case plat::WM_RBUTTONUP:
            SetPosition(lparam);
            CoreInput.anyDown = 0;
            CoreInput.rightDown = 0;
            CoreInput.rightPressed = 0;
            CoreInput.rightReleased = 1;
            CoreInput.leftPressed = 0;
            CoreHotZoneRightUp();
            return 0;
        case plat::MM_MCINOTIFY:
            // Other outcomes, such as an aborted or superseded playback, go to the default
            // handling and do not count as a finished piece.
            if (wparam == plat::MCI_NOTIFY_SUCCESSFUL) {
                if (SoundDevice().IsSoundReady()) SoundDevice().OnMIDINotify();
                return 0;
            }
            return plat::DefWindowProc(w, msg, wparam, lparam);
        case plat::WM_SOUNDDONE:
            if (SoundDevice().IsSoundReady())
                SoundDevice().OnSoundDone(int32_t(wparam), int32_t(lparam));
            return 0;
        default:
            return plat::DefWindowProc(w, msg, wparam, lparam);
    }
}

void WindowProcResetForTests() {
    CoreInput = CoreInputBlock{};
    for (HotZone& z : g_HotZones) z = HotZone{};
    g_HotZoneCount = 0;
    g_HotZoneLeftPressed = g_HotZoneRightPressed = 0;
    g_HotZoneLeftClicked = g_HotZoneRightClicked = 0;
}
KEZ_REGISTER_TEST_RESET(g_windowProcResetRegistered, Core, &WindowProcResetForTests);
