// SDL comes into a process only when something needs it: a window of a
// window system, the sound device, a box of the desktop's, a link opened. A
// headless process never loads it; where it cannot be loaded, each of those
// says why in one line and goes on as it does when SDL cannot start.
// Each case runs in a child of its own, started anew, so that nothing an
// earlier test of the program did has loaded SDL already.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/audio.h"
#include "platform/platform.h"
#include "platform/sdl_api.h"
#include "platform/shell.h"
#include "platform/window_overlay.h"
#include "support/fixture.h"
#include "support/test_support.h"

namespace {

using SdlLoadingTest = testsupport::FreshTest;

constexpr const char* kAbsent = "libKEZ-absent.so.0";

void NoEnding(int) {}

[[noreturn]] void EndWith(int code) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
}

plat::WindowDesc Desc() {
    plat::WindowDesc d;
    d.title = "loading";
    d.width = 640;
    d.height = 480;
    d.proc = plat::DefWindowProc;
    return d;
}

// A headless program's day: its window, frames, pointer, a box, a link and
// the termination signals; then a window under SDL's dummy driver, which
// brings SDL in, with the signal hint given before it was there.
TEST_F(SdlLoadingTest, HeadlessWorkLeavesSdlOutUntilAWindowNeedsIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            plat::InstallTerminationSignals(NoEnding);
            plat::CreateMainWindow(Desc());
            plat::ShowWindow(plat::kMainWindow, true);
            plat::SetWindowTitle(plat::kMainWindow, "still loading");
            std::vector<uint8_t> pixels(64 * 48, 7);
            plat::PresentRect(plat::IndexedImage{pixels.data(), 64, 48, 64}, 0, 0, 10, 10, 64, 48);
            plat::FlushPresent();
            plat::ShowPointer(false);
            plat::SetSystemPointer(plat::IDC_WAIT);
            plat::WarpPointer(100, 100);
            plat::ConfinePointerTo(0, 0, 320, 240);
            plat::SetMessageBoxEcho(false);
            plat::MessageBox("Nothing is shown", "Headless", plat::MB_OK);
            plat::OpenURL("https://example.org/help");
            plat::WaitMessage(0);
            plat::Msg m;
            while (plat::PeekMessage(&m, 0, 0, 0, true)) plat::DispatchMessage(m);
            std::fprintf(stderr, "headless: sdl %d\n", testsupport::SdlInProcess() ? 1 : 0);

            plat::DestroyWindow(plat::kMainWindow);
            setenv("KEZ_HEADLESS", "0", 1);
            plat::CreateMainWindow(Desc());
            const char* hint = plat::WindowSystemActive() ? plat::Sdl().SDL_GetHint(SDL_HINT_NO_SIGNAL_HANDLERS) : "";
            std::fprintf(stderr, "window: sdl %d, window system %d, signals left alone %d\n",
                         testsupport::SdlInProcess() ? 1 : 0, plat::WindowSystemActive() ? 1 : 0,
                         hint && std::strcmp(hint, "1") == 0 ? 1 : 0);
            EndWith(0);
        },
        ::testing::ExitedWithCode(0),
        "headless: sdl 0\nwindow: sdl 1, window system 1, signals left alone 1\n");
}

// Where SDL cannot be loaded: a window on a desktop ends the program as a
// window system that cannot start does; under the dummy driver the program
// runs without a window; no sound, no real box, no link; each says why.
TEST_F(SdlLoadingTest, WhatNeedsSdlSaysWhyWhenItCannotBeLoaded) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* name;
        const char* driver;    // SDL_VIDEODRIVER
        const char* display;   // DISPLAY
        int (*run)();          // the exit code of the child that got through
        int code;
        const char* said;
    } cases[] = {
        {"a window on a desktop", nullptr, ":0",
         [] {
             plat::CreateMainWindow(Desc());
             return 1;
         },
         plat::kExitNoDisplay,
         "no window system could be started \\(cannot load libKEZ-absent\\.so\\.0 \\(.*\\)\\)\\.\n"
         ".*needs a display"},
        {"a window under the dummy driver", "dummy", nullptr,
         [] {
             plat::CreateMainWindow(Desc());
             return plat::WindowExists(plat::kMainWindow) && !plat::WindowSystemActive() ? 0 : 1;
         },
         0, "^No window system available \\(cannot load libKEZ-absent\\.so\\.0 \\(.*\\)\\); running without a window\\.\n$"},
        {"the sound device", "dummy", nullptr, [] { return plat::AudioOpen({}) == nullptr ? 0 : 1; }, 0,
         "^Sound: no sound device: cannot load libKEZ-absent\\.so\\.0 \\(.*\\)\n$"},
        {"a box before the window", nullptr, ":0",
         [] { return plat::MessageBox("The text", "Caption", plat::MB_YESNO) == plat::IDNO ? 0 : 1; }, 0,
         "^No message box can be shown \\(cannot load libKEZ-absent\\.so\\.0 \\(.*\\)\\); its text follows\\.\n"
         "\\[Caption\\] The text\n$"},
        {"a link", nullptr, ":0", [] { return plat::OpenURL("https://example.org/help") ? 1 : 0; }, 0,
         "^\\[OpenURL\\] cannot load libKEZ-absent\\.so\\.0 \\(.*\\): not opened: https://example\\.org/help\n$"},
    };
    testsupport::ScopedEnv env;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.Set("KEZ_HEADLESS", nullptr);
        env.Set("SDL_VIDEODRIVER", c.driver);
        env.Set("DISPLAY", c.display);
        env.Set("WAYLAND_DISPLAY", nullptr);
        EXPECT_EXIT(
            {
                plat::SetSdlLibraryForTests(kAbsent);
                EndWith(c.run());
            },
            ::testing::ExitedWithCode(c.code), c.said);
    }
}

}  // namespace
