// The window's input as the pump sees it: accelerators with modifier keys,
// the characters of accelerated keys, modifier keys after the focus went,
// and a resizable window's client following the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <string>
#include <vector>

#include "platform/platform.h"
#include <SDL.h>
#include "platform/sdl_keys.h"
#include "platform/window_internal.h"
#include "platform/window_overlay.h"
#include "support/fixture.h"

namespace {

std::vector<plat::Msg> g_seen;   // what reached the window procedure

intptr_t RecordingProc(plat::Wnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    g_seen.push_back(plat::Msg{plat::kMainWindow, msg, wparam, lparam, 0});
    return 0;
}

const plat::AccelTable kTable{{
    {'1', 100},
    {'1', 101, plat::FVIRTKEY | plat::FSHIFT},
    {'N', 102, plat::FVIRTKEY | plat::FCONTROL},
    {plat::VK_F1 + 3, 103, plat::FVIRTKEY | plat::FALT},
    {'Z', 104, plat::FVIRTKEY | plat::FSHIFT | plat::FCONTROL},
}};

// Every waiting message through the pump's steps: the accelerator table
// first, the rest to the window procedure.
void Pump() {
    plat::Msg m;
    while (plat::PeekMessage(&m, 0, 0, 0, true))
        if (!plat::TranslateAccelerator(plat::kMainWindow, &kTable, m)) plat::DispatchMessage(m);
}

std::vector<uintptr_t> Commands() {
    std::vector<uintptr_t> out;
    for (const plat::Msg& m : g_seen)
        if (m.message == plat::WM_COMMAND) out.push_back(m.wparam & 0xFFFF);
    return out;
}

std::string Characters() {
    std::string out;
    for (const plat::Msg& m : g_seen)
        if (m.message == plat::WM_CHAR || m.message == plat::WM_SYSCHAR) out += char(m.wparam);
    return out;
}

class WindowInputTest : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        g_seen.clear();
    }
    void TearDown() override {
        g_seen.clear();
        FreshTest::TearDown();
    }
    void Open(bool resizable, bool windowSystem) {
        // Under SDL's dummy driver the window is a real SDL window whose
        // events take the platform's own path.
        if (windowSystem) setenv("KEZ_HEADLESS", "0", 1);
        plat::WindowDesc d;
        d.title = "input";
        d.width = 640;
        d.height = 480;
        d.resizable = resizable;
        d.proc = RecordingProc;
        plat::CreateMainWindow(d);
        if (windowSystem) setenv("KEZ_HEADLESS", "1", 1);
        plat::FlushMessages();
        g_seen.clear();
    }
    bool WindowSystem() const { return plat::WindowSystemActive() && !testsupport::ShotRun(); }
    // Shows the window and reads its display's usable bounds; *window stays
    // null (the test failed or is skipped) where the largest mode cannot fit.
    void ShowOnDesktop(SDL_Window** window, SDL_Rect* desk) {
        plat::ShowWindow(plat::kMainWindow, true);
        SDL_Window* shown = plat::BoxOwnerWindow();
        ASSERT_NE(shown, nullptr);
        const int display = std::max(0, SDL_GetWindowDisplayIndex(shown));
        ASSERT_EQ(SDL_GetDisplayUsableBounds(display, desk), 0);
        if (desk->w < 1024 || desk->h < 768) GTEST_SKIP() << "the desktop is smaller than the largest mode";
        *window = shown;
    }
};

struct KeyChord {
    std::vector<int> held;   // modifier keys held down around the key
    int vk;
    uint8_t scan;
    const char* typed;       // the text the key types
};

TEST_F(WindowInputTest, AcceleratorsMatchTheirModifierKeysAndTypeNothing) {
    Open(false, false);
    struct Case {
        KeyChord press;
        std::vector<uintptr_t> commands;
        std::string characters;
    } cases[] = {
        {{{}, '1', 0x02, "1"}, {100}, ""},
        {{{plat::VK_SHIFT}, '1', 0x02, "!"}, {101}, ""},
        {{{plat::VK_CONTROL}, 'N', 0x31, ""}, {102}, ""},
        {{{plat::VK_MENU}, plat::VK_F1 + 3, 0x3E, ""}, {103}, ""},
        {{{plat::VK_SHIFT, plat::VK_CONTROL}, 'Z', 0x2C, ""}, {104}, ""},
        // More or fewer modifiers than an entry names match nothing.
        {{{plat::VK_SHIFT, plat::VK_CONTROL}, 'N', 0x31, ""}, {}, ""},
        {{{plat::VK_CONTROL}, '1', 0x02, ""}, {}, ""},
        {{{}, plat::VK_F1 + 3, 0x3E, ""}, {}, ""},
        {{{plat::VK_CONTROL}, 'Z', 0x2C, ""}, {}, ""},
        // Keys that are no accelerators type their text.
        {{{}, '2', 0x03, "2"}, {}, "2"},
        {{{}, plat::VK_NUMPAD0 + 1, 0x4F, "1"}, {}, "1"},
    };
    for (const Case& c : cases) {
        g_seen.clear();
        for (int m : c.press.held) plat::InjectKey(m, 0, true);
        plat::InjectKey(c.press.vk, c.press.scan, true);
        plat::InjectText(c.press.typed);
        plat::InjectKey(c.press.vk, c.press.scan, false);
        for (int m : c.press.held) plat::InjectKey(m, 0, false);
        Pump();
        EXPECT_EQ(Commands(), c.commands) << c.press.vk << " with " << c.press.held.size();
        EXPECT_EQ(Characters(), c.characters) << c.press.vk << " with " << c.press.held.size();
        EXPECT_EQ(plat::HeldModifiers(), 0);
    }
}

TEST_F(WindowInputTest, OnlyTheAcceleratedKeysOwnCharactersAreDropped) {
    Open(false, false);
    // The accelerated key typed nothing: the next key's text is kept, and
    // so is a character the program posted itself.
    plat::InjectKey(plat::VK_CONTROL, 0, true);
    plat::InjectKey('N', 0x31, true);
    plat::InjectKey('N', 0x31, false);
    plat::InjectKey(plat::VK_CONTROL, 0, false);
    plat::PostMessage(plat::kMainWindow, plat::WM_CHAR, 'x', 1);
    plat::InjectKey('A', 0x1E, true);
    plat::InjectText("a");
    plat::InjectKey('A', 0x1E, false);
    Pump();
    EXPECT_EQ(Commands(), std::vector<uintptr_t>{102});
    EXPECT_EQ(Characters(), "xa");
    // A held key repeats its command and types nothing each time.
    g_seen.clear();
    for (int i = 0; i < 3; ++i) {
        plat::InjectKey('1', 0x02, true);
        plat::InjectText("1");
    }
    plat::InjectKey('1', 0x02, false);
    Pump();
    EXPECT_EQ(Commands(), (std::vector<uintptr_t>{100, 100, 100}));
    EXPECT_EQ(Characters(), "");
}

TEST_F(WindowInputTest, ModifierKeysDoNotOutliveTheFocus) {
    Open(false, true);
    if (!WindowSystem()) GTEST_SKIP() << "no window under this video driver";
    plat::InjectKey(plat::VK_SHIFT, 0x2A, true);
    plat::InjectKey(plat::VK_CONTROL, 0x1D, true);
    EXPECT_EQ(plat::HeldModifiers(), plat::kModShift | plat::kModCtrl);
    // The key-ups go to another window.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    Pump();
    EXPECT_EQ(plat::HeldModifiers(), 0);
    g_seen.clear();
    plat::InjectKey('1', 0x02, true);
    plat::InjectText("1");
    plat::InjectKey('1', 0x02, false);
    Pump();
    EXPECT_EQ(Commands(), std::vector<uintptr_t>{100}) << "a plain 1, not Shift+1";
}

// A key held down: the presses its auto-repeat sends say that the key was
// already down (bit 30), the first press and the release as a key's own.
TEST_F(WindowInputTest, AHeldKeysRepeatedPressesSayTheKeyWasDown) {
    Open(false, true);
    if (!WindowSystem()) GTEST_SKIP() << "no window under this video driver";
    for (int repeat : {0, 1, 1}) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = SDL_SCANCODE_RETURN;
        e.key.keysym.sym = SDLK_RETURN;
        e.key.repeat = uint8_t(repeat);
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    SDL_Event up{};
    up.type = SDL_KEYUP;
    up.key.keysym.scancode = SDL_SCANCODE_RETURN;
    up.key.keysym.sym = SDLK_RETURN;
    ASSERT_EQ(SDL_PushEvent(&up), 1);
    Pump();
    std::vector<std::pair<uint32_t, int>> keys;   // message, bit 30
    for (const plat::Msg& m : g_seen)
        if (m.message == plat::WM_KEYDOWN || m.message == plat::WM_KEYUP)
            keys.push_back({m.message, int((uintptr_t(m.lparam) >> 30) & 1)});
    const std::vector<std::pair<uint32_t, int>> expected = {
        {plat::WM_KEYDOWN, 0}, {plat::WM_KEYDOWN, 1}, {plat::WM_KEYDOWN, 1}, {plat::WM_KEYUP, 1}};
    EXPECT_EQ(keys, expected);
}

// The window system's text comes in UTF-8: each character Latin-1 holds is
// typed as itself, and nothing else types a character, a control character
// (which would act as a key) or a byte that is not UTF-8 among them.
TEST_F(WindowInputTest, TypedTextArrivesInLatin1) {
    Open(false, true);
    if (!WindowSystem()) GTEST_SKIP() << "no window under this video driver";
    const struct {
        const char* utf8;
        std::string typed;
    } cases[] = {
        {"a", "a"},
        {"\xC3\xA9", "\xE9"},
        {"\xC3\xBF", "\xFF"},
        {"\xE2\x82\xAC", ""},
        {"\r", ""},
        {"\x7F", ""},
        {"\xC1\x81", ""},      // an overlong 'A'
        {"\xE0\x81\x81", ""},  // the same in three bytes
        {"\xED\xA0\x80", ""},  // a surrogate
        {"\xFF" "b", "b"},
    };
    for (const auto& c : cases) {
        g_seen.clear();
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::snprintf(e.text.text, sizeof e.text.text, "%s", c.utf8);
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        Pump();
        EXPECT_EQ(Characters(), c.typed) << c.utf8;
    }
}

// A resizable window's client takes the window's new size through the
// window system's own event, shown 1:1; the display mode stays.
TEST_F(WindowInputTest, AResizedWindowSendsItsNewClientSize) {
    Open(true, true);
    if (!WindowSystem()) GTEST_SKIP() << "no window under this video driver";
    std::vector<uint8_t> picture(640 * 480, 7);
    plat::PresentRect(plat::IndexedImage{picture.data(), 640, 480, 640}, 0, 0, 0, 0, 640, 480);
    plat::SetClientSizeLimits(plat::kMainWindow, 200, 150, 900, 700);
    struct Case {
        int askW, askH, w, h;
    } cases[] = {{800, 600, 800, 600}, {1280, 1024, 900, 700}, {320, 200, 320, 200}, {100, 100, 200, 150}};
    for (const Case& c : cases) {
        g_seen.clear();
        plat::SetWindowSize(plat::kMainWindow, c.askW, c.askH);
        Pump();
        std::vector<plat::Msg> sizes;
        for (const plat::Msg& m : g_seen)
            if (m.message == plat::WM_SIZE) sizes.push_back(m);
        ASSERT_EQ(sizes.size(), 1u) << c.askW;
        EXPECT_EQ(sizes[0].wparam, plat::SIZE_RESTORED);
        EXPECT_EQ(plat::LoWord(uintptr_t(sizes[0].lparam)), c.w);
        EXPECT_EQ(plat::HiWord(uintptr_t(sizes[0].lparam)), c.h);
        int w = 0, h = 0;
        plat::GetClientSize(plat::kMainWindow, &w, &h);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        ASSERT_EQ(plat::PresentedFrame().size(), size_t(c.w) * size_t(c.h));
        plat::GetDesktopSize(&w, &h);
        EXPECT_EQ(w, 640);
        EXPECT_EQ(h, 480);
    }
    // The picture was kept where it still fits (it shrank to 200 x 150 on the way).
    EXPECT_EQ(plat::PresentedFrame()[0], 7);
    EXPECT_EQ(plat::PresentedFrame()[size_t(149) * 200 + 199], 7);
    // Asking for the size it has changes nothing.
    g_seen.clear();
    plat::SetWindowSize(plat::kMainWindow, 200, 150);
    Pump();
    for (const plat::Msg& m : g_seen) EXPECT_NE(m.message, plat::WM_SIZE);
}

TEST_F(WindowInputTest, AFixedWindowOnlyScalesItsPicture) {
    Open(false, true);
    if (!WindowSystem()) GTEST_SKIP() << "no window under this video driver";
    plat::SetWindowSize(plat::kMainWindow, 1280, 960);
    Pump();
    bool painted = false;
    for (const plat::Msg& m : g_seen) {
        EXPECT_NE(m.message, plat::WM_SIZE);
        painted = painted || m.message == plat::WM_PAINT;
    }
    EXPECT_TRUE(painted) << "the picture is drawn again at the new scale";
    int w = 0, h = 0;
    plat::GetClientSize(plat::kMainWindow, &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
}

// A mode switch resizes the window. One standing where the program put it
// (centred, as start-up places it) stays centred, so a smaller mode comes
// back to the middle and not to the corner a larger one needed; one the
// player moved stays where he put it while it fits, and goes to the centre
// when the new size would reach past the desktop's edge.
TEST_F(WindowInputTest, AModeSwitchKeepsTheWindowOnTheDesktop) {
    Open(false, true);
    if (!WindowSystem()) GTEST_SKIP() << "no window under this video driver";
    SDL_Window* window = nullptr;
    SDL_Rect desk{};
    ShowOnDesktop(&window, &desk);
    if (!window) return;
    using Place = std::pair<int, int>;
    const auto centre = [&](int w, int h) { return Place(desk.x + (desk.w - w) / 2, desk.y + (desk.h - h) / 2); };
    struct Step {
        int w, h;
        bool centred;   // else it stays where it stood
    };
    struct Case {
        const char* name;
        Place start;   // of the 640 x 480 window
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"as start-up placed it", centre(640, 480),
         {{1024, 768, true}, {640, 480, true}, {800, 600, true}, {1024, 768, true}, {800, 600, true}, {640, 480, true}}},
        {"moved near the corner", Place(desk.x + 10, desk.y + 10), {{800, 600, false}, {640, 480, false}}},
        {"moved off the centre", Place(desk.x + desk.w - 700, desk.y + desk.h - 500),
         {{640, 480, false}, {800, 600, true}, {1024, 768, true}, {640, 480, true}}},
    };
    for (const Case& c : cases) {
        plat::SetLogicalSize(640, 480);
        SDL_SetWindowPosition(window, c.start.first, c.start.second);
        Pump();
        for (const Step& step : c.steps) {
            Place before;
            SDL_GetWindowPosition(window, &before.first, &before.second);
            plat::SetLogicalSize(step.w, step.h);
            Pump();
            Place at;
            int ww = 0, wh = 0;
            SDL_GetWindowPosition(window, &at.first, &at.second);
            SDL_GetWindowSize(window, &ww, &wh);
            EXPECT_EQ(ww, step.w) << c.name;
            EXPECT_EQ(wh, step.h) << c.name;
            EXPECT_EQ(at, step.centred ? centre(step.w, step.h) : before) << c.name << ", " << step.w;
            EXPECT_GE(at.first, desk.x) << c.name << ", " << step.w;
            EXPECT_GE(at.second, desk.y) << c.name << ", " << step.w;
            EXPECT_LE(at.first + ww, desk.x + desk.w) << c.name << ", " << step.w;
            EXPECT_LE(at.second + wh, desk.y + desk.h) << c.name << ", " << step.w;
        }
    }
}

// The window moved under a pointer that stayed still: the window system
// sends no motion, yet the program's pointer follows it to the point of the
// picture now under it. Only a driver that knows the pointer's place on the
// desktop can tell: KEZ_SHOT_DIR=<folder> xvfb-run -a test_platform.
TEST_F(WindowInputTest, ThePointerFollowsAWindowMovedUnderIt) {
    Open(false, true);
    // Screen-shot runs (KEZ_SHOT_DIR under a display) keep the real driver.
    if (!plat::WindowSystemActive() || std::string(SDL_GetCurrentVideoDriver()) != "x11")
        GTEST_SKIP() << "no desktop pointer under this video driver";
    SDL_Window* window = nullptr;
    SDL_Rect desk{};
    ShowOnDesktop(&window, &desk);
    if (!window) return;
    SDL_SetWindowPosition(window, desk.x + desk.w - 700, desk.y + desk.h - 500);
    // Waits, pumping, until the program's pointer is at x, y; a cap only a hang reaches.
    auto pointerReaches = [](int x, int y) {
        for (const uint32_t start = SDL_GetTicks(); SDL_GetTicks() - start < 20000;) {
            Pump();
            int px = -1, py = -1;
            plat::GetPointerPosition(&px, &py);
            if (px == x && py == y) return true;
            plat::WaitMessage(10);
        }
        return false;
    };
    int x0 = 0, y0 = 0;
    SDL_GetWindowPosition(window, &x0, &y0);
    // The pointer over the picture's point 500, 300, then left still.
    SDL_WarpMouseGlobal(x0 + 500, y0 + 300);
    ASSERT_TRUE(pointerReaches(500, 300));
    g_seen.clear();
    plat::SetLogicalSize(1024, 768);
    int x = 0, y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    ASSERT_NE(std::pair(x, y), std::pair(x0, y0)) << "the larger mode did not fit where it stood";
    EXPECT_TRUE(pointerReaches(x0 + 500 - x, y0 + 300 - y));
    for (const plat::Msg& m : g_seen)
        EXPECT_TRUE(m.message < plat::WM_LBUTTONDOWN || m.message > plat::WM_MBUTTONDBLCLK) << "no click";
}

SDL_Event KeyEvent(Uint32 type, SDL_Scancode sc, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = sym;
    return e;
}
SDL_Event TextEvent(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
    return e;
}

// A typist's shifted key comes in one batch with its Shift, as does Enter
// after it. A character is not there to be taken while the key that typed
// it still waits: a screen that acts on Shift's press and drops the
// character that press typed drops nothing. Taken in turn, keys and
// characters come in the order they were typed; text an input method
// commits with no key of its own is there at once.
TEST_F(WindowInputTest, ACharacterWaitsBehindTheKeyThatTypedIt) {
    Open(false, true);
    if (!WindowSystem()) GTEST_SKIP() << "no window under this video driver";
    SDL_Event batch[] = {
        KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT), KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_3, SDLK_3),
        TextEvent("#"),                                          KeyEvent(SDL_KEYUP, SDL_SCANCODE_3, SDLK_3),
        KeyEvent(SDL_KEYUP, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT),   KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN),
        KeyEvent(SDL_KEYUP, SDL_SCANCODE_RETURN, SDLK_RETURN),
    };
    for (SDL_Event& e : batch) ASSERT_EQ(SDL_PushEvent(&e), 1);
    using Seen = std::pair<uint32_t, uintptr_t>;
    plat::Msg m;
    ASSERT_TRUE(plat::PeekMessage(&m, 0, 0, 0, true));
    EXPECT_EQ(Seen(m.message, m.wparam), Seen(plat::WM_KEYDOWN, plat::VK_SHIFT));
    EXPECT_FALSE(plat::PeekMessage(&m, plat::kMainWindow, plat::WM_CHAR, plat::WM_CHAR, true))
        << "Shift's press took the character '" << char(m.wparam) << "'";
    ASSERT_TRUE(plat::PeekMessage(&m, 0, 0, 0, true));
    EXPECT_EQ(Seen(m.message, m.wparam), Seen(plat::WM_KEYDOWN, '3'));
    ASSERT_TRUE(plat::PeekMessage(&m, plat::kMainWindow, plat::WM_CHAR, plat::WM_CHAR, false));
    EXPECT_EQ(m.wparam, uintptr_t('#')) << "the digit's own character is there once its key is taken";
    std::vector<Seen> rest;
    auto takeAll = [&] {
        rest.clear();
        while (plat::PeekMessage(&m, 0, 0, 0, true)) rest.push_back(Seen(m.message, m.wparam));
    };
    takeAll();
    EXPECT_EQ(rest, (std::vector<Seen>{{plat::WM_CHAR, '#'},
                                       {plat::WM_KEYUP, '3'},
                                       {plat::WM_KEYUP, plat::VK_SHIFT},
                                       {plat::WM_KEYDOWN, plat::VK_RETURN},
                                       {plat::WM_CHAR, 13},
                                       {plat::WM_KEYUP, plat::VK_RETURN}}));
    SDL_Event committed = TextEvent("\xC3\xA9");   // e acute
    ASSERT_EQ(SDL_PushEvent(&committed), 1);
    ASSERT_TRUE(plat::PeekMessage(&m, plat::kMainWindow, plat::WM_CHAR, plat::WM_CHAR, true));
    EXPECT_EQ(m.wparam, uintptr_t(0xE9));
}

TEST_F(WindowInputTest, TopRowDigitsAreDigitsOnEveryLayout) {
    struct Case {
        SDL_Scancode sc;
        SDL_Keycode sym;
        int vk;
    } cases[] = {
        {SDL_SCANCODE_1, SDLK_AMPERSAND, '1'},        // French: "&" unshifted
        {SDL_SCANCODE_0, 0xE0, '0'},                  // French: "a grave"
        {SDL_SCANCODE_7, SDLK_7, '7'},
        {SDL_SCANCODE_KP_7, SDLK_KP_7, plat::VK_NUMPAD0 + 7},
        {SDL_SCANCODE_M, SDLK_COMMA, 0xBA},           // French: "," where others have M
        {SDL_SCANCODE_SEMICOLON, SDLK_m, 'M'},        // and M beside L
        {SDL_SCANCODE_F, 0x0430, 'F'},                // a Cyrillic layout: letters by place
        {SDL_SCANCODE_Q, SDLK_a, 'A'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::TranslateSdlKey(c.sc, c.sym).vk, c.vk) << "scan code " << int(c.sc);
}

}  // namespace

namespace {

// Closing the last window brings the window's close event and a quit
// request in one batch: the program is asked once. A quit request alone
// (a signal) still asks.
TEST_F(WindowInputTest, ClosingTheWindowAsksOnce) {
    Open(false, true);
    if (!WindowSystem()) GTEST_SKIP() << "no window under this video driver";
    auto closes = [] {
        int n = 0;
        for (const plat::Msg& m : g_seen) n += m.message == plat::WM_CLOSE;
        return n;
    };
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    g_seen.clear();
    ASSERT_EQ(SDL_PushEvent(&close), 1);
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    Pump();
    EXPECT_EQ(closes(), 1);
    g_seen.clear();
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    Pump();
    EXPECT_EQ(closes(), 1);
}

}  // namespace
