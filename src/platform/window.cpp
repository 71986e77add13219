// The one window, its message queue, timers, input translation and the
// indexed-display presenter. With a window system the window is an SDL window
// with a streaming texture; headless it is virtual and keeps only the frame.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/platform.h"
#include "platform/sdl_keys.h"
#include "platform/window_overlay.h"

namespace plat {

WindowOverlay g_WindowOverlay;

namespace {

struct Timer {
    Wnd window;
    uint32_t id;
    uint32_t interval;
    TimerProc proc;
    uint32_t due;
};

struct State {
    std::mutex mutex;
    std::condition_variable posted;
    std::deque<Msg> queue;
    std::vector<Timer> timers;
    bool failNextTimer = false;

    bool exists = false;
    WndProc proc = nullptr;
    int width = 640, height = 480;
    bool shown = false;
    bool fullScreen = false;
    std::string title;

    // mouse-key bits and modifier state kept for the message parameters
    uintptr_t mouseKeys = 0;
    bool shiftDown = false, ctrlDown = false, altDown = false;
    // the pointer: where the last mouse message put it and its system shape
    int pointerX = 0, pointerY = 0;
    int pointerShape = IDC_ARROW;
    SDL_Cursor* systemCursors[SDL_NUM_SYSTEM_CURSORS] = {};

    // presenter
    std::vector<uint8_t> frame;
    std::vector<uint32_t> argb;
    RGB palette[256] = {};
    uint32_t paletteArgb[256] = {};
    int presents = 0;
    bool recordPalettes = false;
    std::vector<std::vector<RGB>> recordedPalettes;
    // palette presents are paced to the display's refresh
    std::chrono::steady_clock::duration refreshPeriod = std::chrono::microseconds(16667);
    std::chrono::steady_clock::time_point lastPalettePresent{};
    bool palettePresented = false;

    // SDL objects, null when headless
    bool sdlVideo = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
};

State& S() {
    static State* s = new State();   // never destroyed: other threads may post at exit
    return *s;
}

void PushLocked(State& s, const Msg& m) {
    s.queue.push_back(m);
    s.posted.notify_all();
}

void Post(Wnd w, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    PushLocked(s, Msg{w, message, wparam, lparam, GetTime()});
}

void RebuildPaletteArgb(State& s) {
    for (int i = 0; i < 256; ++i)
        s.paletteArgb[i] = 0xFF000000u | (uint32_t(s.palette[i].r) << 16) | (uint32_t(s.palette[i].g) << 8) | s.palette[i].b;
}

void ConvertRect(State& s, int x, int y, int w, int h) {
    for (int row = y; row < y + h; ++row) {
        const uint8_t* src = &s.frame[size_t(row) * s.width + x];
        uint32_t* dst = &s.argb[size_t(row) * s.width + x];
        for (int i = 0; i < w; ++i) dst[i] = s.paletteArgb[src[i]];
    }
}

void Compose(State& s) {
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.renderer);
    SDL_RenderCopy(s.renderer, s.texture, nullptr, nullptr);
    if (g_WindowOverlay.draw) g_WindowOverlay.draw(s.renderer);
}

void ShowOnWindow(State& s, int x, int y, int w, int h) {
    if (!s.texture) return;
    SDL_Rect r{x, y, w, h};
    SDL_UpdateTexture(s.texture, &r, &s.argb[size_t(y) * s.width + x], s.width * 4);
    Compose(s);
    SDL_RenderPresent(s.renderer);
}

void ResizeFrame(State& s) {
    s.frame.assign(size_t(s.width) * s.height, 0);
    s.argb.assign(size_t(s.width) * s.height, 0xFF000000u);
    if (s.renderer) {
        if (s.texture) SDL_DestroyTexture(s.texture);
        s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, s.width, s.height);
        SDL_RenderSetLogicalSize(s.renderer, s.width, s.height);
    }
}

uintptr_t ModifierKeys(const State& s) {
    uintptr_t k = s.mouseKeys;
    if (s.shiftDown) k |= MK_SHIFT;
    if (s.ctrlDown) k |= MK_CONTROL;
    return k;
}

int ClampX(const State& s, int x) { return std::clamp(x, 0, s.width - 1); }
int ClampY(const State& s, int y) { return std::clamp(y, 0, s.height - 1); }

void KeyMessage(State& s, int vk, uint8_t scan, bool down, bool extended) {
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
    Msg m{kMainWindow, msg, uintptr_t(vk), intptr_t(lp), GetTime()};
    PushLocked(s, m);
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
        PushLocked(s, Msg{kMainWindow, WM_SYSCHAR, uintptr_t(c), intptr_t(lp), GetTime()});
    } else if (ch != 0) {
        PushLocked(s, Msg{kMainWindow, WM_CHAR, uintptr_t(ch), intptr_t(lp), GetTime()});
    }
}

void TextMessage(State& s, const std::string& latin1) {
    if (s.altDown) return;   // typed with Alt held: already a system character
    for (unsigned char c : latin1) PushLocked(s, Msg{kMainWindow, WM_CHAR, uintptr_t(c), 1, GetTime()});
}

void ButtonMessage(State& s, int button, bool down, int x, int y, int clicks) {
    uintptr_t bit = button == 1 ? MK_LBUTTON : button == 3 ? MK_RBUTTON : MK_MBUTTON;
    if (down) s.mouseKeys |= bit; else s.mouseKeys &= ~bit;
    uint32_t msg;
    if (button == 1) msg = down ? (clicks >= 2 ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
    else if (button == 3) msg = down ? (clicks >= 2 ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP;
    else msg = down ? (clicks >= 2 ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN) : WM_MBUTTONUP;
    s.pointerX = ClampX(s, x);
    s.pointerY = ClampY(s, y);
    PushLocked(s, Msg{kMainWindow, msg, ModifierKeys(s), MakeLParam(s.pointerX, s.pointerY), GetTime()});
}

void MoveMessage(State& s, int x, int y) {
    s.pointerX = ClampX(s, x);
    s.pointerY = ClampY(s, y);
    PushLocked(s, Msg{kMainWindow, WM_MOUSEMOVE, ModifierKeys(s), MakeLParam(s.pointerX, s.pointerY), GetTime()});
}

std::string Utf8ToLatin1(const char* utf8) {
    std::string out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p) {
        uint32_t cp;
        int extra;
        if (*p < 0x80) { cp = *p; extra = 0; }
        else if ((*p & 0xE0) == 0xC0) { cp = *p & 0x1F; extra = 1; }
        else if ((*p & 0xF0) == 0xE0) { cp = *p & 0x0F; extra = 2; }
        else if ((*p & 0xF8) == 0xF0) { cp = *p & 0x07; extra = 3; }
        else { ++p; continue; }
        ++p;
        bool ok = true;
        for (int i = 0; i < extra; ++i) {
            if ((*p & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (*p & 0x3F);
            ++p;
        }
        if (ok && cp >= 0x20 && cp < 0x100 && cp != 0x7F) out += char(cp);
    }
    return out;
}

// Turns waiting SDL events into message records. Main thread only.
void PumpSdl(State& s) {
    if (!s.sdlVideo) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        std::lock_guard<std::mutex> lock(s.mutex);
        switch (e.type) {
            case SDL_QUIT:
                PushLocked(s, Msg{kMainWindow, WM_CLOSE, 0, 0, GetTime()});
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        PushLocked(s, Msg{kMainWindow, WM_CLOSE, 0, 0, GetTime()});
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        PushLocked(s, Msg{kMainWindow, WM_ACTIVATEAPP, 1, 0, GetTime()});
                        PushLocked(s, Msg{kMainWindow, WM_ACTIVATE, WA_ACTIVE, 0, GetTime()});
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        PushLocked(s, Msg{kMainWindow, WM_ACTIVATE, WA_INACTIVE, 0, GetTime()});
                        PushLocked(s, Msg{kMainWindow, WM_ACTIVATEAPP, 0, 0, GetTime()});
                        s.mouseKeys = 0;
                        s.shiftDown = s.ctrlDown = s.altDown = false;
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        ShowOnWindow(s, 0, 0, s.width, s.height);
                        PushLocked(s, Msg{kMainWindow, WM_PAINT, 0, 0, GetTime()});
                        break;
                    default: break;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                KeyInfo k = TranslateSdlKey(e.key.keysym.scancode, e.key.keysym.sym);
                if (k.vk != 0) KeyMessage(s, k.vk, k.scan, e.type == SDL_KEYDOWN, k.extended);
                break;
            }
            case SDL_TEXTINPUT:
                TextMessage(s, Utf8ToLatin1(e.text.text));
                break;
            case SDL_MOUSEMOTION:
                MoveMessage(s, e.motion.x, e.motion.y);
                break;
            case SDL_MOUSEWHEEL: {
                int mx = 0, my = 0;
                float lx = 0, ly = 0;
                SDL_GetMouseState(&mx, &my);
                SDL_RenderWindowToLogical(s.renderer, mx, my, &lx, &ly);
                int delta = (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y) * 120;
                uintptr_t wp = (uintptr_t(uint16_t(int16_t(delta))) << 16) | ModifierKeys(s);
                PushLocked(s, Msg{kMainWindow, WM_MOUSEWHEEL, wp, MakeLParam(ClampX(s, int(lx)), ClampY(s, int(ly))), GetTime()});
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                int b = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_RIGHT ? 3 : 2;
                ButtonMessage(s, b, e.type == SDL_MOUSEBUTTONDOWN, e.button.x, e.button.y, e.button.clicks);
                break;
            }
            default: break;
        }
    }
}

bool Matches(const Msg& m, Wnd w, uint32_t first, uint32_t last) {
    if (w != 0 && m.window != w && m.message != WM_QUIT) return false;
    if (first == 0 && last == 0) return true;
    return m.message >= first && m.message <= last;
}

}  // namespace

Wnd CreateMainWindow(const WindowDesc& desc) {
    State& s = S();
    s.exists = true;
    s.proc = desc.proc;
    s.width = desc.width;
    s.height = desc.height;
    s.title = desc.title;
    s.shown = false;
    s.sdlVideo = false;
    if (!IsHeadless()) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            EndUnlessSeen(SDL_GetCurrentVideoDriver(), "");
            Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
            s.window = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        desc.width, desc.height, flags);
            if (s.window) {
                s.renderer = SDL_CreateRenderer(s.window, -1, 0);
                if (!s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
            }
            if (s.window && s.renderer) {
                SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
                SDL_DisplayMode mode;
                int hz = 60;
                if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(s.window)), &mode) == 0 &&
                    mode.refresh_rate > 0 && mode.refresh_rate <= 500)
                    hz = mode.refresh_rate;
                s.refreshPeriod = std::chrono::microseconds(1000000 / hz);
                s.palettePresented = false;
                s.sdlVideo = true;
                SDL_StartTextInput();
            } else {
                EndUnlessSeen(nullptr, SDL_GetError());
                std::fprintf(stderr, "No window system available (%s); running without a window.\n", SDL_GetError());
                if (s.renderer) SDL_DestroyRenderer(s.renderer);
                if (s.window) SDL_DestroyWindow(s.window);
                s.renderer = nullptr;
                s.window = nullptr;
            }
        } else {
            EndUnlessSeen(nullptr, SDL_GetError());
            std::fprintf(stderr, "No window system available (%s); running without a window.\n", SDL_GetError());
        }
    }
    ResizeFrame(s);
    RebuildPaletteArgb(s);
    Post(kMainWindow, WM_CREATE, 0, 0);
    return kMainWindow;
}

void DestroyWindow(Wnd w) {
    State& s = S();
    if (w != kMainWindow || !s.exists) return;
    if (s.proc) s.proc(w, WM_DESTROY, 0, 0);
    s.exists = false;
    if (s.renderer && g_WindowOverlay.rendererGone) g_WindowOverlay.rendererGone(s.renderer);
    if (s.texture) SDL_DestroyTexture(s.texture);
    if (s.renderer) SDL_DestroyRenderer(s.renderer);
    if (s.window) SDL_DestroyWindow(s.window);
    s.texture = nullptr;
    s.renderer = nullptr;
    s.window = nullptr;
}

bool WindowExists(Wnd w) { return w == kMainWindow && S().exists; }

void ShowWindow(Wnd w, bool show) {
    State& s = S();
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

void GetClientSize(Wnd, int* width, int* height) {
    *width = S().width;
    *height = S().height;
}

void GetDesktopSize(int* width, int* height) {
    *width = S().width;
    *height = S().height;
}

int GetDesktopDepth() { return 8; }

void SetLogicalSize(int width, int height) {
    State& s = S();
    if (width <= 0 || height <= 0) return;
    s.width = width;
    s.height = height;
    if (s.window && !s.fullScreen) SDL_SetWindowSize(s.window, width, height);
    ResizeFrame(s);
    ShowOnWindow(s, 0, 0, s.width, s.height);
}

void SetFullScreen(bool on) {
    State& s = S();
    s.fullScreen = on;
    if (s.window) SDL_SetWindowFullscreen(s.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool IsFullScreen() { return S().fullScreen; }

void PostMessage(Wnd w, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    Post(w, message, wparam, lparam);
    if (S().sdlVideo && !IsMainThread()) {
        SDL_Event e{};
        e.type = SDL_USEREVENT;
        SDL_PushEvent(&e);   // wakes a wait in the main thread
    }
}

void PostQuitMessage(int code) { Post(0, WM_QUIT, uintptr_t(intptr_t(code)), 0); }

bool PeekMessage(Msg* out, Wnd w, uint32_t first, uint32_t last, bool remove) {
    State& s = S();
    if (IsMainThread()) PumpSdl(s);
    std::lock_guard<std::mutex> lock(s.mutex);
    for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
        if (!Matches(*it, w, first, last)) continue;
        *out = *it;
        if (remove) s.queue.erase(it);
        return true;
    }
    // Nothing queued: a due timer yields one WM_TIMER.
    if (Matches(Msg{kMainWindow, WM_TIMER, 0, 0, 0}, w, first, last)) {
        uint32_t now = GetTime();
        for (Timer& t : s.timers) {
            if (int32_t(now - t.due) >= 0) {
                *out = Msg{t.window, WM_TIMER, t.id, reinterpret_cast<intptr_t>(t.proc), now};
                if (remove) t.due = now + t.interval;   // missed intervals merge into this one
                return true;
            }
        }
    }
    return false;
}

uint32_t NextTimerDue() {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    uint32_t now = GetTime();
    uint32_t best = UINT32_MAX;
    for (const Timer& t : s.timers) {
        int32_t left = int32_t(t.due - now);
        uint32_t l = left < 0 ? 0u : uint32_t(left);
        best = std::min(best, l);
    }
    return best;
}

void WaitMessage(uint32_t maxMs) {
    State& s = S();
    if (maxMs == 0) return;
    if (FakeClockInUse()) return;   // fake time never waits
    if (s.sdlVideo && IsMainThread()) {
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            if (!s.queue.empty()) return;
        }
        SDL_WaitEventTimeout(nullptr, int(std::min<uint32_t>(maxMs, INT_MAX)));
        return;
    }
    std::unique_lock<std::mutex> lock(s.mutex);
    s.posted.wait_for(lock, std::chrono::milliseconds(maxMs), [&] { return !s.queue.empty(); });
}

intptr_t DispatchMessage(const Msg& m) {
    State& s = S();
    if (g_WindowOverlay.takeInput && g_WindowOverlay.takeInput(m)) return 0;   // an open dialog's input
    if (m.message == WM_TIMER && m.lparam != 0) {
        reinterpret_cast<TimerProc>(m.lparam)(m.window, WM_TIMER, m.wparam, m.time);
        return 0;
    }
    if (m.window == kMainWindow && s.exists && s.proc) return s.proc(m.window, m.message, m.wparam, m.lparam);
    return 0;
}

intptr_t SendMessage(Wnd w, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    return DispatchMessage(Msg{w, message, wparam, lparam, GetTime()});
}

intptr_t DefWindowProc(Wnd w, uint32_t message, uintptr_t, intptr_t) {
    if (message == WM_CLOSE) DestroyWindow(w);
    return 0;
}

bool TranslateMessage(const Msg& m) { return m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN; }

void FlushMessages() {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.queue.clear();
}

bool SetTimer(Wnd w, uint32_t id, uint32_t intervalMs, TimerProc proc) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.failNextTimer) {
        s.failNextTimer = false;
        return false;
    }
    if (intervalMs == 0) intervalMs = 1;
    for (Timer& t : s.timers) {
        if (t.window == w && t.id == id) {
            t.interval = intervalMs;
            t.proc = proc;
            t.due = GetTime() + intervalMs;
            return true;
        }
    }
    s.timers.push_back(Timer{w, id, intervalMs, proc, GetTime() + intervalMs});
    return true;
}

bool KillTimer(Wnd w, uint32_t id) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = std::remove_if(s.timers.begin(), s.timers.end(), [&](const Timer& t) { return t.window == w && t.id == id; });
    bool found = it != s.timers.end();
    s.timers.erase(it, s.timers.end());
    return found;
}

void FailNextSetTimer() {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.failNextTimer = true;
}

bool TranslateAccelerator(Wnd w, const AccelTable* table, const Msg& m) {
    if (!table || (m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN)) return false;
    if (g_WindowOverlay.takeInput) return false;   // keys belong to the open dialog
    for (const Accel& a : table->entries) {
        if (int(m.wparam) == a.vk) {
            // Accelerator commands carry 1 in the high word of the first parameter.
            SendMessage(w, WM_COMMAND, (uintptr_t(1) << 16) | a.command, 0);
            return true;
        }
    }
    return false;
}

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
        float sx = float(ww) / float(s.width), sy = float(wh) / float(s.height);
        float scale = std::min(sx, sy);
        int ox = int((ww - s.width * scale) / 2), oy = int((wh - s.height * scale) / 2);
        SDL_WarpMouseInWindow(s.window, ox + int(x * scale), oy + int(y * scale));
    }
}

void ConfinePointer(bool on) {
    State& s = S();
    if (s.window) SDL_SetWindowGrab(s.window, on ? SDL_TRUE : SDL_FALSE);
}

void CapturePointer(bool on) {
    if (S().sdlVideo) SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

void InjectKey(int vk, uint8_t scan, bool down, bool alt) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    bool oldAlt = s.altDown;
    if (alt) s.altDown = true;
    KeyMessage(s, vk, scan, down, false);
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

bool ClipBlit(int srcW, int srcH, int dstW, int dstH, int* sx, int* sy, int* dx, int* dy, int* w, int* h) {
    if (*w <= 0 || *h <= 0) return false;
    // Negative corners move both sides in step, so the same pixels land in
    // the same places.
    if (*sx < 0) { *dx -= *sx; *w += *sx; *sx = 0; }
    if (*sy < 0) { *dy -= *sy; *h += *sy; *sy = 0; }
    if (*dx < 0) { *sx -= *dx; *w += *dx; *dx = 0; }
    if (*dy < 0) { *sy -= *dy; *h += *dy; *dy = 0; }
    if (*sx >= srcW || *sy >= srcH || *dx >= dstW || *dy >= dstH) return false;
    *w = std::min({*w, srcW - *sx, dstW - *dx});
    *h = std::min({*h, srcH - *sy, dstH - *dy});
    return *w > 0 && *h > 0;
}

void PresentRect(const IndexedImage& src, int sx, int sy, int x, int y, int w, int h) {
    State& s = S();
    if (!src.pixels || src.pitch < src.width || s.frame.empty()) return;
    if (!ClipBlit(src.width, src.height, s.width, s.height, &sx, &sy, &x, &y, &w, &h)) return;
    if (w == s.width && w == src.pitch) {
        std::memcpy(&s.frame[size_t(y) * s.width], src.pixels + size_t(sy) * src.pitch, size_t(w) * h);
    } else {
        for (int row = 0; row < h; ++row)
            std::memcpy(&s.frame[size_t(y + row) * s.width + x], src.pixels + size_t(sy + row) * src.pitch + sx,
                        size_t(w));
    }
    ++s.presents;
    if (s.texture) {
        ConvertRect(s, x, y, w, h);
        ShowOnWindow(s, x, y, w, h);
    }
}

void SetPalette(int first, int count, const RGB* colours) {
    State& s = S();
    if (!colours) return;
    if (first < 0) { count += first; colours -= first; first = 0; }
    if (first + count > 256) count = 256 - first;
    if (count <= 0) return;
    std::memcpy(&s.palette[first], colours, sizeof(RGB) * size_t(count));
    RebuildPaletteArgb(s);
    if (s.recordPalettes && s.recordedPalettes.size() < 4096)
        s.recordedPalettes.emplace_back(std::begin(s.palette), std::end(s.palette));
    if (s.texture) {
        // One palette change a refresh, as a palettised display shows them.
        auto now = std::chrono::steady_clock::now();
        if (s.palettePresented && now < s.lastPalettePresent + s.refreshPeriod)
            std::this_thread::sleep_until(s.lastPalettePresent + s.refreshPeriod);
        ConvertRect(s, 0, 0, s.width, s.height);
        ShowOnWindow(s, 0, 0, s.width, s.height);
        s.lastPalettePresent = std::chrono::steady_clock::now();
        s.palettePresented = true;
    }
}

void GetPalette(RGB out[256]) { std::memcpy(out, S().palette, sizeof(S().palette)); }

void FillWindowBlack() {
    State& s = S();
    if (!s.renderer) return;
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.renderer);
    SDL_RenderPresent(s.renderer);
}

const std::vector<uint8_t>& PresentedFrame() { return S().frame; }
int PresentCount() { return S().presents; }

void RecordPalettes(bool on) {
    State& s = S();
    s.recordPalettes = on;
    s.recordedPalettes.clear();
}

const std::vector<std::vector<RGB>>& RecordedPalettes() { return S().recordedPalettes; }

bool ReadWindowRGB(std::vector<uint8_t>* rgb, int* width, int* height) {
    State& s = S();
    if (s.renderer && s.texture) {
        // Render the picture once more and read it back before presenting.
        int ow = 0, oh = 0;
        if (SDL_GetRendererOutputSize(s.renderer, &ow, &oh) != 0 || ow <= 0 || oh <= 0) return false;
        rgb->assign(size_t(ow) * oh * 3, 0);
        SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
        SDL_RenderClear(s.renderer);
        SDL_RenderCopy(s.renderer, s.texture, nullptr, nullptr);
        SDL_Rect all{0, 0, ow, oh};
        bool ok = SDL_RenderReadPixels(s.renderer, &all, SDL_PIXELFORMAT_RGB24, rgb->data(), ow * 3) == 0;
        SDL_RenderPresent(s.renderer);
        *width = ow;
        *height = oh;
        return ok;
    }
    *width = s.width;
    *height = s.height;
    rgb->resize(size_t(s.width) * s.height * 3);
    for (size_t i = 0; i < s.frame.size(); ++i) {
        const RGB& c = s.palette[s.frame[i]];
        (*rgb)[i * 3] = c.r;
        (*rgb)[i * 3 + 1] = c.g;
        (*rgb)[i * 3 + 2] = c.b;
    }
    return true;
}

void ActivateWindow(Wnd w) {
    State& s = S();
    if (w != kMainWindow || !s.window) return;
    if (!(SDL_GetWindowFlags(s.window) & SDL_WINDOW_INPUT_FOCUS)) SDL_RaiseWindow(s.window);
}

bool WindowSystemActive() { return S().sdlVideo; }

SDL_Renderer* WindowRenderer() { return S().renderer; }

void ComposeWindow() {
    State& s = S();
    if (s.texture) Compose(s);
}

void RepaintWindow() {
    State& s = S();
    if (!s.texture) return;
    Compose(s);
    SDL_RenderPresent(s.renderer);
}

void ResetWindowForTests() {
    State& s = S();
    DestroyWindow(kMainWindow);
    std::lock_guard<std::mutex> lock(s.mutex);
    s.queue.clear();
    s.timers.clear();
    s.failNextTimer = false;
    s.mouseKeys = 0;
    s.shiftDown = s.ctrlDown = s.altDown = false;
    s.pointerX = s.pointerY = 0;
    s.pointerShape = IDC_ARROW;
    s.presents = 0;
    s.fullScreen = false;
    s.recordPalettes = false;
    s.recordedPalettes.clear();
    s.palettePresented = false;
    std::memset(s.palette, 0, sizeof(s.palette));
    s.frame.clear();
    s.argb.clear();
}

}  // namespace plat
