// The one window and its input: window-system events become message records
// for the queue. With a window system the window is an SDL window with a
// renderer the presenter draws with; headless it is virtual.
#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/dialog.h"
#include "platform/latin1.h"
#include "platform/platform.h"
#include "platform/pointer_place.h"
#include <SDL.h>
#include "platform/sdl_keys.h"
#include "platform/window_internal.h"
#include "platform/window_overlay.h"

namespace plat {

WindowOverlay g_WindowOverlay;

namespace {

struct State {
    // guards the input state below, which other threads read
    std::mutex mutex;
    bool exists = false;
    WndProc proc = nullptr;
    bool shown = false;
    bool fullScreen = false;
    std::string title;
    // A resizable window's client follows the window, within the limits;
    // the display mode (the virtual desktop) stays what was asked for.
    bool resizable = false;
    int modeWidth = 0, modeHeight = 0;
    int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;

    // mouse-key bits and modifier state kept for the message parameters
    uintptr_t mouseKeys = 0;
    // The mouse buttons that went down and have not come up, whatever the
    // focus did meanwhile (mouseKeys forgets them when the focus goes).
    uintptr_t heldButtons = 0;
    // Buttons whose press was cut short that way: the window system's
    // library still holds them down and drops the press of their next click.
    uintptr_t cutButtons = 0;
    bool shiftDown = false, ctrlDown = false, altDown = false;
    uint8_t lastScan = 0;   // of the key that went down last: its typed text carries it
    uint32_t presses = 0;   // keys gone down so far: the number of the last press
    // the pointer: where the last mouse message put it and its system shape
    int pointerX = 0, pointerY = 0;
    // The window system said the pointer left the window (or the window went
    // out of sight) and it has not come back: its last place is stale.
    bool pointerAway = false;
    // The rectangle the pointer is held in (right and bottom exclusive) while confined.
    bool confined = false;
    int confineLeft = 0, confineTop = 0, confineRight = 0, confineBottom = 0;
    int pointerShape = IDC_ARROW;
    SDL_Cursor* systemCursors[SDL_NUM_SYSTEM_CURSORS] = {};

    // Child windows, lowest first; the keyboard focus; the pointer's clip.
    struct Child {
        Wnd id = 0;
        std::string caption;
        WndProc proc = nullptr;
        int x = 0, y = 0, clientWidth = 0, clientHeight = 0;
        bool shown = false;
        unsigned buttons = 0;   // mouse buttons that went down over its client
    };
    std::vector<Child> children;
    Wnd nextChild = kMainWindow + 1;
    Wnd focus = kMainWindow;
    bool clipOn = false;
    int clipX = 0, clipY = 0, clipWidth = 0, clipHeight = 0;

    // SDL objects, null when headless
    bool sdlVideo = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
};

State& S() {
    static State* s = new State();   // never destroyed: other threads may post at exit
    return *s;
}

void Post(Wnd w, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    PushMessage(Msg{w, message, wparam, lparam, GetTime()});
}

uintptr_t ModifierKeys(const State& s) {
    uintptr_t k = s.mouseKeys;
    if (s.shiftDown) k |= MK_SHIFT;
    if (s.ctrlDown) k |= MK_CONTROL;
    return k;
}

uint8_t HeldBits(const State& s) {
    return uint8_t((s.shiftDown ? kModShift : 0) | (s.ctrlDown ? kModCtrl : 0) | (s.altDown ? kModAlt : 0));
}

int ClampX(const State& s, int x) {
    x = std::clamp(x, 0, DisplayWidth() - 1);
    return s.confined && s.confineRight > s.confineLeft ? std::clamp(x, s.confineLeft, s.confineRight - 1) : x;
}
int ClampY(const State& s, int y) {
    y = std::clamp(y, 0, DisplayHeight() - 1);
    return s.confined && s.confineBottom > s.confineTop ? std::clamp(y, s.confineTop, s.confineBottom - 1) : y;
}

// A key held down long enough to repeat sends further presses with bit 30
// set (the key was already down), as the window system's own messages do.
void KeyMessage(State& s, int vk, uint8_t scan, bool down, bool extended, bool repeat = false) {
    if (vk == VK_SHIFT) s.shiftDown = down;
    if (vk == VK_CONTROL) s.ctrlDown = down;
    if (vk == VK_MENU) s.altDown = down;
    // Alt itself arrives as a plain key message so that the key table can see
    // it; keys pressed while it is held are system keys, as a user expects.
    bool sys = s.altDown && vk != VK_MENU;
    uint32_t msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    uint32_t lp = 1u | (uint32_t(scan) << 16) | (extended ? (1u << 24) : 0u);
    if (sys) lp |= 1u << 29;
    if (!down) lp |= (1u << 30) | (1u << 31);
    if (down && repeat) lp |= 1u << 30;
    if (down) {
        s.lastScan = scan;
        if (++s.presses == 0) s.presses = 1;
    }
    const uint32_t press = down ? s.presses : 0;
    PushMessage(Msg{kMainWindow, msg, uintptr_t(vk), intptr_t(lp), GetTime(), HeldBits(s), press});
    if (!down) return;
    // Keys that type a control character.
    int ch = 0;
    switch (vk) {
        case VK_RETURN: ch = 13; break;
        case VK_BACK: ch = 8; break;
        case VK_ESCAPE: ch = 27; break;
        case VK_TAB: ch = 9; break;
        default: break;
    }
    if (sys && ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))) {
        int c = (vk >= 'A' && vk <= 'Z') ? (vk - 'A' + 'a') : vk;
        PushMessage(Msg{kMainWindow, WM_SYSCHAR, uintptr_t(c), intptr_t(lp), GetTime(), HeldBits(s), press});
    } else if (ch != 0) {
        PushMessage(Msg{kMainWindow, WM_CHAR, uintptr_t(ch), intptr_t(lp), GetTime(), HeldBits(s), press});
    }
}

void TextMessage(State& s, const std::string& latin1) {
    if (s.altDown) return;   // typed with Alt held: already a system character
    // As a typed character does, it carries the scan code of its key.
    const intptr_t lp = intptr_t(1u | (uint32_t(s.lastScan) << 16));
    // The text of the key that went down last belongs to that press: it
    // waits behind the key while the key is queued (an input method's text
    // that comes after the key was taken is the program's at once).
    for (unsigned char c : latin1)
        PushMessage(Msg{kMainWindow, WM_CHAR, uintptr_t(c), lp, GetTime(), HeldBits(s), s.presses});
}

void ButtonMessage(State& s, int button, bool down, int x, int y, int clicks) {
    uintptr_t bit = button == 1 ? MK_LBUTTON : button == 3 ? MK_RBUTTON : MK_MBUTTON;
    if (down) s.mouseKeys |= bit; else s.mouseKeys &= ~bit;
    if (down) s.heldButtons |= bit; else s.heldButtons &= ~bit;
    uint32_t msg;
    if (button == 1) msg = down ? (clicks >= 2 ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
    else if (button == 3) msg = down ? (clicks >= 2 ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP;
    else msg = down ? (clicks >= 2 ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN) : WM_MBUTTONUP;
    s.pointerX = ClampX(s, x);
    s.pointerY = ClampY(s, y);
    PushMessage(Msg{kMainWindow, msg, ModifierKeys(s), MakeLParam(s.pointerX, s.pointerY), GetTime()});
}

// A button held as the window goes out of sight comes up elsewhere, unseen
// here. Its press ends off the window (no place in it: the release falls on
// nothing, so it clicks nothing), and no screen waits on for a release that
// would take the person's next click for its own. The pointer's place stays
// what it was.
void CancelHeldButtons(State& s) {
    static const struct {
        uintptr_t bit;
        uint32_t up;
    } kButtons[] = {{MK_LBUTTON, WM_LBUTTONUP}, {MK_RBUTTON, WM_RBUTTONUP}, {MK_MBUTTON, WM_MBUTTONUP}};
    for (const auto& b : kButtons) {
        if (!(s.heldButtons & b.bit)) continue;
        s.heldButtons &= ~b.bit;
        s.mouseKeys &= ~b.bit;
        s.cutButtons |= b.bit;
        PushMessage(Msg{kMainWindow, b.up, ModifierKeys(s), MakeLParam(-1, -1), GetTime()});
    }
}

void MoveMessage(State& s, int x, int y) {
    s.pointerX = ClampX(s, x);
    s.pointerY = ClampY(s, y);
    PushMessage(Msg{kMainWindow, WM_MOUSEMOVE, ModifierKeys(s), MakeLParam(s.pointerX, s.pointerY), GetTime()});
}

int Bounded(int v, int lo, int hi) {
    if (hi > 0) v = std::min(v, hi);
    return std::max(v, std::max(lo, 1));
}

// The window system gave the window a new size: a resizable window's client
// takes it (within the limits) and the window procedure hears of it as
// WM_SIZE, after WM_SIZING when the user dragged the frame.
void WindowResized(State& s, int width, int height, bool byUser) {
    if (!s.resizable || s.fullScreen) return;
    const int w = Bounded(width, s.minWidth, s.maxWidth), h = Bounded(height, s.minHeight, s.maxHeight);
    if (w == DisplayWidth() && h == DisplayHeight()) return;
    ResizeDisplayKeeping(w, h);
    const bool maximized = s.window && (SDL_GetWindowFlags(s.window) & SDL_WINDOW_MAXIMIZED);
    if (byUser && !maximized) PushMessage(Msg{kMainWindow, WM_SIZING, WMSZ_BOTTOMRIGHT, 0, GetTime()});
    PushMessage(Msg{kMainWindow, WM_SIZE, maximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
                    intptr_t((uint32_t(uint16_t(h)) << 16) | uint16_t(w)), GetTime()});
}

// SDL follows a size change the window system made (not one asked for with
// SDL_SetWindowSize) with a "resized" event, queued right behind.
bool ResizedByWindowSystem() {
    SDL_Event pending[8];
    const int n = SDL_PeepEvents(pending, 8, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int i = 0; i < n; ++i)
        if (pending[i].window.event == SDL_WINDOWEVENT_RESIZED) return true;
    return false;
}

State::Child* FindChild(State& s, Wnd w) {
    for (State::Child& c : s.children)
        if (c.id == w) return &c;
    return nullptr;
}

// The topmost shown child window, null when none.
State::Child* TopChild(State& s) {
    for (auto it = s.children.rbegin(); it != s.children.rend(); ++it)
        if (it->shown) return &*it;
    return nullptr;
}

ChildPlacement PlaceChild(const State::Child& c) {
    ChildPlacement p;
    p.clientWidth = c.clientWidth;
    p.clientHeight = c.clientHeight;
    p.clientX = std::clamp(c.x, 0, std::max(0, DisplayWidth() - c.clientWidth));
    p.clientY = std::clamp(c.y + kChildCaptionHeight, 0, std::max(0, DisplayHeight() - c.clientHeight));
    p.frameX = p.clientX;
    p.frameY = p.clientY - kChildCaptionHeight;
    return p;
}

intptr_t CallChild(const State::Child& c, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    return c.proc ? c.proc(c.id, message, wparam, lparam) : 0;
}

// The window system's pointer clip, from logical coordinates to the
// window's, as the renderer scales the picture.
void ApplyPointerClip(State& s) {
    if (!s.window) return;
    if (!s.clipOn) {
        SDL_SetWindowMouseRect(s.window, nullptr);
        return;
    }
    int ww = 0, wh = 0;
    SDL_GetWindowSize(s.window, &ww, &wh);
    const int lw = DisplayWidth(), lh = DisplayHeight();
    if (lw <= 0 || lh <= 0) return;
    const float scale = std::min(float(ww) / float(lw), float(wh) / float(lh));
    const int ox = int((ww - lw * scale) / 2), oy = int((wh - lh * scale) / 2);
    SDL_Rect r{ox + int(s.clipX * scale), oy + int(s.clipY * scale), std::max(1, int(s.clipWidth * scale)),
               std::max(1, int(s.clipHeight * scale))};
    SDL_SetWindowMouseRect(s.window, &r);
}

// Whether the renderer draws through OpenGL done by the processor (a machine
// with no graphics driver, a virtual display). A renderer the user chose
// with SDL_RENDER_DRIVER is never asked.
bool SoftwareOpenGL(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    // The renderer's context is the current one on this thread.
    using GetString = const unsigned char* (*)(unsigned);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    constexpr unsigned kGlRenderer = 0x1F01;
    const char* name = reinterpret_cast<const char*>(getString(kGlRenderer));
    if (!name) return false;
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (std::strstr(name, soft)) return true;
    return false;
}

// Where a window of the given size stands centred in an area of the display.
SDL_Point CentreIn(const SDL_Rect& area, int w, int h) {
    return SDL_Point{std::max(area.x, area.x + (area.w - w) / 2), std::max(area.y, area.y + (area.h - h) / 2)};
}

// Centred in the usable part of the display or in the whole of it, as
// start-up's placement takes it.
bool CentredOn(const SDL_Rect& area, int x, int y, int w, int h) {
    const SDL_Point c = CentreIn(area, w, h);
    return std::abs(x - c.x) <= 1 && std::abs(y - c.y) <= 1;
}

// Whether the window stands where the program last put it: centred on its
// display, as start-up placed it and as every mode switch keeps it. One the
// player moved elsewhere stands where he wants it.
bool StandsCentred(SDL_Window* window) {
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
    SDL_Rect usable, whole;
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0 || SDL_GetDisplayBounds(display, &whole) != 0)
        return false;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    return CentredOn(usable, x, y, w, h) || CentredOn(whole, x, y, w, h);
}

// After a mode switch: a window the program placed goes to the centre of its
// display for its new size, so a smaller mode comes back where start-up put
// it rather than in the corner a larger one needed. One the player placed
// stays while it fits; one that no longer fits where it is goes to the
// centre as well.
void PlaceAfterModeSwitch(SDL_Window* window, bool centre) {
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    const bool fits = x >= usable.x && y >= usable.y && x + w <= usable.x + usable.w && y + h <= usable.y + usable.h;
    if (fits && !centre) return;
    const SDL_Point c = CentreIn(usable, w, h);
    if (c.x != x || c.y != y) SDL_SetWindowPosition(window, c.x, c.y);
}

// Whether the video driver tells where the pointer is on the desktop: the
// dummy and Wayland drivers give only the last position in the window.
bool DesktopPointerKnown() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    for (const char* known : {"x11", "windows", "cocoa"})
        if (std::strcmp(driver, known) == 0) return true;
    return false;
}

// The window system sends no motion when the window moves or changes its
// scale under a pointer that stays still (a mode switch resizes the window
// and may move it): the pointer is read again, and a move is posted when it
// now lies over another point of the picture. No button changes.
void FollowPointer(State& s) {
    if (!s.window || !s.renderer || !DesktopPointerKnown() || SDL_GetMouseFocus() != s.window) return;
    int gx = 0, gy = 0, wx = 0, wy = 0, ww = 0, wh = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(s.window, &wx, &wy);
    SDL_GetWindowSize(s.window, &ww, &wh);
    const int x = gx - wx, y = gy - wy;
    if (x < 0 || y < 0 || x >= ww || y >= wh) return;
    float lx = 0, ly = 0;
    SDL_RenderWindowToLogical(s.renderer, x, y, &lx, &ly);
    const int px = ClampX(s, int(lx)), py = ClampY(s, int(ly));
    if (px != s.pointerX || py != s.pointerY) MoveMessage(s, px, py);
}

bool IsMouseMessage(uint32_t m) {
    return (m >= WM_MOUSEMOVE && m <= WM_MBUTTONDBLCLK) || m == WM_MOUSEWHEEL;
}
bool IsKeyMessage(uint32_t m) { return m >= WM_KEYDOWN && m <= WM_SYSCHAR; }

}  // namespace

// Turns waiting SDL events into message records. Main thread only.
void PumpWindowEvents() {
    State& s = S();
    if (!s.sdlVideo) return;
    SDL_Event e;
    bool closeAsked = false;
    while (SDL_PollEvent(&e)) {
        std::lock_guard<std::mutex> lock(s.mutex);
        switch (e.type) {
            case SDL_QUIT:
                // Closing the last window brings a quit request right after
                // the window's own close event: one request, asked once.
                if (!closeAsked) PushMessage(Msg{kMainWindow, WM_CLOSE, 0, 0, GetTime()});
                closeAsked = false;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        PushMessage(Msg{kMainWindow, WM_CLOSE, 0, 0, GetTime()});
                        closeAsked = true;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        PushMessage(Msg{kMainWindow, WM_ACTIVATEAPP, 1, 0, GetTime()});
                        PushMessage(Msg{kMainWindow, WM_ACTIVATE, WA_ACTIVE, 0, GetTime()});
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        PushMessage(Msg{kMainWindow, WM_ACTIVATE, WA_INACTIVE, 0, GetTime()});
                        PushMessage(Msg{kMainWindow, WM_ACTIVATEAPP, 0, 0, GetTime()});
                        s.mouseKeys = 0;
                        s.shiftDown = s.ctrlDown = s.altDown = false;
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        WindowResized(s, e.window.data1, e.window.data2, ResizedByWindowSystem());
                        MarkWindowChanged();
                        PushMessage(Msg{kMainWindow, WM_PAINT, 0, 0, GetTime()});
                        FollowPointer(s);
                        break;
                    case SDL_WINDOWEVENT_MOVED:
                        FollowPointer(s);
                        break;
                    case SDL_WINDOWEVENT_HIDDEN:
                    case SDL_WINDOWEVENT_MINIMIZED:
                        CancelHeldButtons(s);
                        s.pointerAway = true;
                        break;
                    case SDL_WINDOWEVENT_LEAVE:
                        s.pointerAway = true;
                        break;
                    case SDL_WINDOWEVENT_ENTER:
                        s.pointerAway = false;
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                        MarkWindowChanged();
                        PushMessage(Msg{kMainWindow, WM_PAINT, 0, 0, GetTime()});
                        break;
                    default: break;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                KeyInfo k = TranslateSdlKey(e.key.keysym.scancode, e.key.keysym.sym);
                if (k.vk != 0)
                    KeyMessage(s, k.vk, k.scan, e.type == SDL_KEYDOWN, k.extended,
                               e.type == SDL_KEYDOWN && e.key.repeat != 0);
                break;
            }
            case SDL_TEXTINPUT:
                TextMessage(s, Latin1FromUtf8(e.text.text, Latin1Policy::Typed));
                break;
            case SDL_MOUSEMOTION:
                s.pointerAway = false;
                MoveMessage(s, e.motion.x, e.motion.y);
                break;
            case SDL_MOUSEWHEEL: {
                int mx = 0, my = 0;
                float lx = 0, ly = 0;
                SDL_GetMouseState(&mx, &my);
                SDL_RenderWindowToLogical(s.renderer, mx, my, &lx, &ly);
                int delta = (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y) * 120;
                uintptr_t wp = (uintptr_t(uint16_t(int16_t(delta))) << 16) | ModifierKeys(s);
                PushMessage(Msg{kMainWindow, WM_MOUSEWHEEL, wp, MakeLParam(ClampX(s, int(lx)), ClampY(s, int(ly))), GetTime()});
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.type == SDL_MOUSEBUTTONDOWN) s.pointerAway = false;
                int b = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_RIGHT ? 3 : 2;
                const uintptr_t bit = b == 1 ? MK_LBUTTON : b == 3 ? MK_RBUTTON : MK_MBUTTON;
                if (s.cutButtons & bit) {
                    s.cutButtons &= ~bit;
                    // A release alone after a cut press ends a click whose
                    // press the library dropped: the press comes first.
                    if (e.type == SDL_MOUSEBUTTONUP) ButtonMessage(s, b, true, e.button.x, e.button.y, 1);
                }
                ButtonMessage(s, b, e.type == SDL_MOUSEBUTTONDOWN, e.button.x, e.button.y, e.button.clicks);
                break;
            }
            default: break;
        }
    }
}

Wnd CreateMainWindow(const WindowDesc& desc) {
    State& s = S();
    s.exists = true;
    s.proc = desc.proc;
    s.title = desc.title;
    s.shown = false;
    s.sdlVideo = false;
    s.resizable = desc.resizable;
    s.modeWidth = desc.width;
    s.modeHeight = desc.height;
    s.minWidth = s.minHeight = s.maxWidth = s.maxHeight = 0;
    int hz = 60;
    if (!IsHeadless()) {
        // A process whose window system does not start goes on without a window.
        std::string why;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            EndUnlessSeen(SDL_GetCurrentVideoDriver(), "");
            Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
            s.window = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                             desc.width, desc.height, flags);
            if (s.window) {
                // Where OpenGL is the software rasteriser, a picture this
                // small is drawn sooner on the presenting thread than handed
                // to a pool of workers woken for every present; a setting of
                // the user's own stays.
                setenv("LP_NUM_THREADS", "0", 0);
                s.renderer = SDL_CreateRenderer(s.window, -1, 0);
                if (s.renderer && !SDL_GetHint(SDL_HINT_RENDER_DRIVER) && SoftwareOpenGL(s.renderer)) {
                    // Drawing through OpenGL there costs the processor a
                    // texture upload and a rasterised copy of the whole window
                    // each present; SDL's own renderer writes the picture into
                    // the window's shared image directly.
                    SDL_DestroyRenderer(s.renderer);
                    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
                    s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
                    if (!s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, 0);
                }
                if (!s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
            }
            if (s.window && s.renderer) {
                SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
                SDL_DisplayMode mode;
                if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(s.window)), &mode) == 0 &&
                    mode.refresh_rate > 0 && mode.refresh_rate <= 500)
                    hz = mode.refresh_rate;
                s.sdlVideo = true;
                SDL_StartTextInput();
            } else {
                why = SDL_GetError();
                if (s.renderer) SDL_DestroyRenderer(s.renderer);
                if (s.window) SDL_DestroyWindow(s.window);
                s.renderer = nullptr;
                s.window = nullptr;
            }
        } else {
            why = SDL_GetError();
        }
        if (!s.sdlVideo) {
            EndUnlessSeen(nullptr, why);
            std::fprintf(stderr, "No window system available (%s); running without a window.\n", why.c_str());
        }
    }
    AttachRenderer(s.renderer, hz);
    ResizeDisplay(desc.width, desc.height);
    Post(kMainWindow, WM_CREATE, 0, 0);
    return kMainWindow;
}

void DestroyWindow(Wnd w) {
    State& s = S();
    if (State::Child* c = FindChild(s, w)) {
        const State::Child gone = *c;
        if (s.focus == w) {
            s.focus = kMainWindow;
            CallChild(gone, WM_KILLFOCUS, uintptr_t(kMainWindow), 0);
        }
        CallChild(gone, WM_DESTROY, 0, 0);
        if (const State::Child* left = FindChild(s, w)) s.children.erase(s.children.begin() + (left - s.children.data()));
        // What lay under it is shown again.
        MarkWindowChanged();
        return;
    }
    if (w != kMainWindow || !s.exists) return;
    while (!s.children.empty()) DestroyWindow(s.children.back().id);
    if (s.proc) s.proc(w, WM_DESTROY, 0, 0);
    FlushBeforeWait();   // the last picture is shown before the window goes
    s.exists = false;
    if (s.renderer && g_WindowOverlay.rendererGone) g_WindowOverlay.rendererGone(s.renderer);
    DetachRenderer();
    if (s.renderer) SDL_DestroyRenderer(s.renderer);
    if (s.window) SDL_DestroyWindow(s.window);
    s.renderer = nullptr;
    s.window = nullptr;
}

bool WindowExists(Wnd w) { return (w == kMainWindow && S().exists) || FindChild(S(), w) != nullptr; }

Wnd CreateChildWindow(const ChildWindowDesc& desc) {
    State& s = S();
    if (!s.exists || !desc.proc || desc.clientWidth <= 0 || desc.clientHeight <= 0) return 0;
    State::Child c;
    c.id = s.nextChild++;
    c.caption = desc.caption;
    c.proc = desc.proc;
    c.x = desc.x;
    c.y = desc.y;
    c.clientWidth = desc.clientWidth;
    c.clientHeight = desc.clientHeight;
    s.children.push_back(c);
    CallChild(c, WM_CREATE, 0, 0);
    return c.id;
}

bool IsChildWindow(Wnd w) { return FindChild(S(), w) != nullptr; }

bool GetChildPlacement(Wnd w, ChildPlacement* out) {
    const State::Child* c = FindChild(S(), w);
    if (!c || !out) return false;
    *out = PlaceChild(*c);
    return true;
}

std::string WindowCaption(Wnd w) {
    State& s = S();
    if (const State::Child* c = FindChild(s, w)) return c->caption;
    return w == kMainWindow ? s.title : std::string();
}

bool IsWindowShown(Wnd w) {
    State& s = S();
    if (const State::Child* c = FindChild(s, w)) return c->shown;
    return w == kMainWindow && s.exists && s.shown;
}

void SetFocus(Wnd w) {
    State& s = S();
    const State::Child* to = FindChild(s, w);
    if ((w != kMainWindow && !(to && to->shown)) || s.focus == w) return;
    const Wnd from = s.focus;
    s.focus = w;
    if (const State::Child* c = FindChild(s, from)) CallChild(*c, WM_KILLFOCUS, uintptr_t(w), 0);
    if (const State::Child* c = FindChild(s, w)) CallChild(*c, WM_SETFOCUS, uintptr_t(from), 0);
}

Wnd GetFocus() { return S().focus; }

void PresentRectIn(Wnd w, const IndexedImage& src, int sx, int sy, int x, int y, int width, int height) {
    State& s = S();
    const State::Child* c = FindChild(s, w);
    if (!c) {
        PresentRect(src, sx, sy, x, y, width, height);
        return;
    }
    if (!c->shown) return;
    const ChildPlacement p = PlaceChild(*c);
    if (!ClipBlit(src.width, src.height, p.clientWidth, p.clientHeight, &sx, &sy, &x, &y, &width, &height)) return;
    PresentRect(src, sx, sy, p.clientX + x, p.clientY + y, width, height);
}

void SetPointerClip(bool on, int x, int y, int width, int height) {
    State& s = S();
    s.clipOn = on && width > 0 && height > 0;
    s.clipX = x, s.clipY = y, s.clipWidth = width, s.clipHeight = height;
    if (!s.clipOn) s.clipX = s.clipY = s.clipWidth = s.clipHeight = 0;
    ApplyPointerClip(s);
}

bool GetPointerClip(int* x, int* y, int* width, int* height) {
    const State& s = S();
    if (x) *x = s.clipX;
    if (y) *y = s.clipY;
    if (width) *width = s.clipWidth;
    if (height) *height = s.clipHeight;
    return s.clipOn;
}

bool ChildWindowShown() { return TopChild(S()) != nullptr; }

std::vector<ShownChild> ShownChildWindows() {
    std::vector<ShownChild> out;
    for (const State::Child& c : S().children)
        if (c.shown) out.push_back(ShownChild{c.caption, PlaceChild(c)});
    return out;
}

bool RouteToChildWindow(const Msg& m) {
    State& s = S();
    State::Child* top = TopChild(s);
    // A modal dialog opened meanwhile (a message box) takes the input first.
    if (!top || m.window != kMainWindow || DialogOpen()) return false;
    if (IsMouseMessage(m.message)) {
        const ChildPlacement p = PlaceChild(*top);
        const int x = int16_t(LoWord(uintptr_t(m.lparam))) - p.clientX;
        const int y = int16_t(HiWord(uintptr_t(m.lparam))) - p.clientY;
        const bool inside = x >= 0 && y >= 0 && x < p.clientWidth && y < p.clientHeight;
        unsigned bit = 0;
        bool down = false;
        switch (m.message) {
            case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: bit = 1, down = true; break;
            case WM_LBUTTONUP: bit = 1; break;
            case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: bit = 2, down = true; break;
            case WM_RBUTTONUP: bit = 2; break;
            case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: bit = 4, down = true; break;
            case WM_MBUTTONUP: bit = 4; break;
            default: break;
        }
        bool deliver = inside;
        if (bit != 0 && down && inside) top->buttons |= bit;
        if (bit != 0 && !down) {
            deliver = (top->buttons & bit) != 0 || inside;
            top->buttons &= ~bit;
        }
        if (bit == 0 && top->buttons != 0) deliver = true;   // dragged outside with a button held
        // A child window's class asks for no double clicks: a second press
        // soon after the first reaches it as the press it is.
        uint32_t message = m.message;
        if (message == WM_LBUTTONDBLCLK) message = WM_LBUTTONDOWN;
        if (message == WM_RBUTTONDBLCLK) message = WM_RBUTTONDOWN;
        if (message == WM_MBUTTONDBLCLK) message = WM_MBUTTONDOWN;
        if (deliver) CallChild(*top, message, m.wparam, MakeLParam(x, y));
        return true;
    }
    if (IsKeyMessage(m.message)) {
        if (const State::Child* c = FindChild(s, s.focus); c && c->shown) CallChild(*c, m.message, m.wparam, m.lparam);
        return true;
    }
    if (m.message == WM_CLOSE) {
        CallChild(*top, WM_CLOSE, 0, 0);
        return true;
    }
    if (m.message == WM_ACTIVATE) {
        // The focus goes with the program and comes back to the child.
        if (LoWord(m.wparam) == WA_INACTIVE) SetFocus(kMainWindow);
        else SetFocus(top->id);
    }
    return false;
}

void ShowWindow(Wnd w, bool show) {
    State& s = S();
    if (State::Child* c = FindChild(s, w)) {
        if (c->shown == show) return;
        c->shown = show;
        c->buttons = 0;
        const Wnd id = c->id;
        if (show) {
            Post(id, WM_PAINT, 0, 0);
            SetFocus(id);
        } else if (s.focus == id) {
            SetFocus(kMainWindow);
        }
        MarkWindowChanged();
        return;
    }
    if (w != kMainWindow || !s.exists) return;
    bool was = s.shown;
    s.shown = show;
    if (s.window) {
        if (show) { SDL_ShowWindow(s.window); SDL_RaiseWindow(s.window); }
        else SDL_HideWindow(s.window);
    }
    if (show && !was) {
        Post(kMainWindow, WM_ACTIVATEAPP, 1, 0);
        Post(kMainWindow, WM_ACTIVATE, WA_ACTIVE, 0);
        Post(kMainWindow, WM_PAINT, 0, 0);
    }
}

void SetWindowTitle(Wnd w, const std::string& utf8) {
    State& s = S();
    if (w != kMainWindow) return;
    s.title = utf8;
    if (s.window) SDL_SetWindowTitle(s.window, utf8.c_str());
}

std::string WindowTitle(Wnd w) {
    const State& s = S();
    if (w != kMainWindow) return std::string();
    return s.window ? std::string(SDL_GetWindowTitle(s.window)) : s.title;
}

void GetClientSize(Wnd, int* width, int* height) {
    *width = DisplayWidth();
    *height = DisplayHeight();
}

void GetDesktopSize(int* width, int* height) {
    const State& s = S();
    *width = s.modeWidth > 0 ? s.modeWidth : DisplayWidth();
    *height = s.modeHeight > 0 ? s.modeHeight : DisplayHeight();
}

void SetClientSizeLimits(Wnd w, int minWidth, int minHeight, int maxWidth, int maxHeight) {
    State& s = S();
    if (w != kMainWindow) return;
    s.minWidth = std::max(0, minWidth), s.minHeight = std::max(0, minHeight);
    s.maxWidth = std::max(0, maxWidth), s.maxHeight = std::max(0, maxHeight);
    if (!s.window || !s.resizable) return;
    if (s.minWidth > 0 && s.minHeight > 0) SDL_SetWindowMinimumSize(s.window, s.minWidth, s.minHeight);
    if (s.maxWidth > 0 && s.maxHeight > 0) SDL_SetWindowMaximumSize(s.window, s.maxWidth, s.maxHeight);
}

void SetWindowSize(Wnd w, int width, int height) {
    State& s = S();
    if (w != kMainWindow || !s.window || width <= 0 || height <= 0) return;
    SDL_SetWindowSize(s.window, width, height);
}

uint8_t HeldModifiers() {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    return HeldBits(s);
}

int GetDesktopDepth() { return 8; }

void SetLogicalSize(int width, int height) {
    State& s = S();
    if (width <= 0 || height <= 0) return;
    s.modeWidth = width;
    s.modeHeight = height;
    if (s.window && !s.fullScreen) {
        const bool centred = StandsCentred(s.window);
        SDL_SetWindowSize(s.window, width, height);
        PlaceAfterModeSwitch(s.window, centred);
    }
    ResizeDisplay(width, height);
}

void SetFullScreen(bool on) {
    State& s = S();
    s.fullScreen = on;
    if (s.window) SDL_SetWindowFullscreen(s.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool IsFullScreen() { return S().fullScreen; }

void ShowPointer(bool show) {
    if (S().sdlVideo) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void SetSystemPointer(int id) {
    State& s = S();
    SDL_SystemCursor which;
    switch (id) {
        case IDC_IBEAM: which = SDL_SYSTEM_CURSOR_IBEAM; break;
        case IDC_WAIT: which = SDL_SYSTEM_CURSOR_WAIT; break;
        case IDC_CROSS: which = SDL_SYSTEM_CURSOR_CROSSHAIR; break;
        case IDC_APPSTARTING: which = SDL_SYSTEM_CURSOR_WAITARROW; break;
        case IDC_SIZEALL: which = SDL_SYSTEM_CURSOR_SIZEALL; break;
        case IDC_NO: which = SDL_SYSTEM_CURSOR_NO; break;
        case IDC_HAND: which = SDL_SYSTEM_CURSOR_HAND; break;
        default: which = SDL_SYSTEM_CURSOR_ARROW; id = IDC_ARROW; break;
    }
    s.pointerShape = id;
    if (!s.sdlVideo) return;
    if (!s.systemCursors[which]) s.systemCursors[which] = SDL_CreateSystemCursor(which);
    if (s.systemCursors[which]) SDL_SetCursor(s.systemCursors[which]);
}

int SystemPointer() { return S().pointerShape; }

void GetPointerPosition(int* x, int* y) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (x) *x = s.pointerX;
    if (y) *y = s.pointerY;
}

bool PointerInWindow() {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    return !s.pointerAway;
}

void WarpPointer(int x, int y) {
    State& s = S();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.pointerX = ClampX(s, x);
        s.pointerY = ClampY(s, y);
    }
    if (s.window) {
        // The logical coordinates are scaled to the window by the renderer.
        int ww, wh;
        SDL_GetWindowSize(s.window, &ww, &wh);
        int lw = DisplayWidth(), lh = DisplayHeight();
        float sx = float(ww) / float(lw), sy = float(wh) / float(lh);
        float scale = std::min(sx, sy);
        int ox = int((ww - lw * scale) / 2), oy = int((wh - lh * scale) / 2);
        SDL_WarpMouseInWindow(s.window, ox + int(x * scale), oy + int(y * scale));
    }
}

void ConfinePointer(bool on) {
    State& s = S();
    if (!on) {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.confined = false;
    }
    if (s.window) {
        if (!on) SDL_SetWindowMouseRect(s.window, nullptr);
        SDL_SetWindowGrab(s.window, on ? SDL_TRUE : SDL_FALSE);
    }
}

void ConfinePointerTo(int left, int top, int right, int bottom) {
    State& s = S();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.confined = right > left && bottom > top;
        s.confineLeft = left, s.confineTop = top, s.confineRight = right, s.confineBottom = bottom;
        s.pointerX = ClampX(s, s.pointerX);
        s.pointerY = ClampY(s, s.pointerY);
    }
    if (!s.window) return;
    // The logical rectangle as the renderer scales it into the window.
    int ww, wh;
    SDL_GetWindowSize(s.window, &ww, &wh);
    const int lw = DisplayWidth(), lh = DisplayHeight();
    const float scale = std::min(float(ww) / float(lw), float(wh) / float(lh));
    const int ox = int((ww - lw * scale) / 2), oy = int((wh - lh * scale) / 2);
    const SDL_Rect r{ox + int(left * scale), oy + int(top * scale), int((right - left) * scale),
                     int((bottom - top) * scale)};
    SDL_SetWindowMouseRect(s.window, &r);
    SDL_SetWindowGrab(s.window, SDL_TRUE);
}

void CapturePointer(bool on) {
    if (S().sdlVideo) SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

void InjectKey(int vk, uint8_t scan, bool down, bool alt, bool repeat) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    bool oldAlt = s.altDown;
    if (alt) s.altDown = true;
    KeyMessage(s, vk, scan, down, false, repeat);
    if (alt) s.altDown = oldAlt;
}

void InjectText(const std::string& latin1) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    TextMessage(s, latin1);
}

void InjectMouseButton(int button, bool down, int x, int y, int clicks) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    ButtonMessage(s, button, down, x, y, clicks);
}

void InjectMouseMove(int x, int y) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    MoveMessage(s, x, y);
}

void InjectCloseRequest() { Post(kMainWindow, WM_CLOSE, 0, 0); }

void ActivateWindow(Wnd w) {
    State& s = S();
    if (w != kMainWindow || !s.window) return;
    if (!(SDL_GetWindowFlags(s.window) & SDL_WINDOW_INPUT_FOCUS)) SDL_RaiseWindow(s.window);
}

bool WindowSystemActive() { return S().sdlVideo; }

SDL_Window* BoxOwnerWindow() {
    const State& s = S();
    if (!s.window || !IsMainThread()) return nullptr;
    const Uint32 flags = SDL_GetWindowFlags(s.window);
    return (flags & SDL_WINDOW_SHOWN) && !(flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) ? s.window : nullptr;
}

bool WaitWindowEvent(uint32_t ms) {
    if (!S().sdlVideo || !IsMainThread()) return false;
    SDL_WaitEventTimeout(nullptr, int(std::min<uint32_t>(ms, INT_MAX)));
    return true;
}

bool WindowSystemInUse() { return S().sdlVideo; }

void WakeWindowEvents() {
    if (!S().sdlVideo) return;
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);   // wakes a wait in the main thread
}

intptr_t DeliverToWindow(const Msg& m) {
    State& s = S();
    if (m.window == kMainWindow && s.exists && s.proc) return s.proc(m.window, m.message, m.wparam, m.lparam);
    if (const State::Child* c = FindChild(s, m.window)) return CallChild(*c, m.message, m.wparam, m.lparam);
    return 0;
}

intptr_t DefWindowProc(Wnd w, uint32_t message, uintptr_t, intptr_t) {
    if (message == WM_CLOSE) DestroyWindow(w);
    return 0;
}

void ResetWindowForTests() {
    State& s = S();
    DestroyWindow(kMainWindow);
    s.children.clear();
    s.nextChild = kMainWindow + 1;
    s.focus = kMainWindow;
    s.clipOn = false;
    s.clipX = s.clipY = s.clipWidth = s.clipHeight = 0;
    ResetQueueForTests();
    ResetPresenterForTests();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.mouseKeys = 0;
    s.heldButtons = 0;
    s.cutButtons = 0;
    s.shiftDown = s.ctrlDown = s.altDown = false;
    s.lastScan = 0;
    s.presses = 0;
    s.pointerX = s.pointerY = 0;
    s.pointerAway = false;
    s.confined = false;
    s.pointerShape = IDC_ARROW;
    s.fullScreen = false;
    s.resizable = false;
    s.modeWidth = s.modeHeight = 0;
    s.minWidth = s.minHeight = s.maxWidth = s.maxHeight = 0;
}

}  // namespace plat
