// Whether anyone can see the program: the end of a program whose window no
// one would see, and where message boxes go.
#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "support/fixture.h"
#include "support/test_support.h"

namespace {

using DisplayCheckTest = testsupport::FreshTest;

// An empty reason means the program may go on. A driver that shows nothing counts as no display
// unless that same driver was requested, whatever its case: "dummy" passes for "DUMMY" but not for
// "x11".
TEST_F(DisplayCheckTest, NoDisplayReasonOnlyWhenNoOneWouldSeeTheWindow) {
    struct Case {
        // Null when SDL got no driver going; the reason then quotes sdlError, or "no reason given"
        // if that is empty.
        const char* chosen;
        const char* requested;
        const char* sdlError;
        std::string reason;
    } cases[] = {
        {"x11", nullptr, "", ""},
        {"wayland", nullptr, "", ""},
        {"offscreen", nullptr, "", "no display was found (SDL chose its \"offscreen\" video driver, which shows nothing)"},
        {"dummy", "x11", "", "no display was found (SDL chose its \"dummy\" video driver, which shows nothing)"},
        {nullptr, nullptr, "No available video device", "no window system could be started (No available video device)"},
        {nullptr, "", "", "no window system could be started (no reason given)"},
        // Asked for on purpose (tests, screen shots without a display).
        {"offscreen", "offscreen", "", ""},
        {"dummy", "DUMMY", "", ""},
        {nullptr, "dummy", "No available video device", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.reason, plat::NoDisplayReason(c.chosen, c.requested, c.sdlError))
            << (c.chosen ? c.chosen : "none") << " / " << (c.requested ? c.requested : "unset");
}

TEST_F(DisplayCheckTest, WindowWithoutADisplayEndsTheProgramWithWhatToDo) {
    // A child of its own: SDL starts in it from nothing, as in a program.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe style runs the test binary again and goes through this body from its top, so
    // the environment must be set before EXPECT_EXIT.
    testsupport::ScopedEnv env;
    env.Set("KEZ_HEADLESS", nullptr);
    env.Set("SDL_VIDEODRIVER", nullptr);
    env.Set("DISPLAY", nullptr);
    env.Set("WAYLAND_DISPLAY", nullptr);
    // CreateMainWindow must end the process itself; if it returned, this check would fail. The
    // pattern is matched against the child's standard error.
    EXPECT_EXIT(
        {
            plat::WindowDesc d;
            plat::CreateMainWindow(d);
        },
        ::testing::ExitedWithCode(plat::kExitNoDisplay), "needs a display.*\n.*\n *xvfb-run -a ");
}

// Either server variable is enough, an empty one counts as unset, and an invisible driver
// overrules both: ":99" with "offscreen" gives false.
TEST_F(DisplayCheckTest, DisplayIsThereWithAServerAndNoInvisibleDriver) {
    struct Case {
        const char* display;
        const char* wayland;
        const char* driver;
        bool there;
    } cases[] = {
        {":0", nullptr, nullptr, true},      {nullptr, "wayland-0", nullptr, true}, {":0", nullptr, "x11", true},
        {nullptr, nullptr, nullptr, false},  {"", "", nullptr, false},             {":0", nullptr, "dummy", false},
        {":99", nullptr, "offscreen", false},
    };
    testsupport::ScopedEnv env;
    // Each case sets all three variables, nulls included, so nothing carries over from the one
    // before.
    for (const Case& c : cases) {
        env.Set("DISPLAY", c.display);
        env.Set("WAYLAND_DISPLAY", c.wayland);
        env.Set("SDL_VIDEODRIVER", c.driver);
        EXPECT_EQ(c.there, plat::DisplayThere()) << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-")
                                                 << " " << (c.driver ? c.driver : "-");
    }
}

// Precedence: off the main thread even a script yields to standard error; on it a script wins,
// even headless; otherwise a real box needs a display and no headless mode.
TEST_F(DisplayCheckTest, BoxesAreRealWheneverADisplayIsThereWindowOrNot) {
    using plat::BoxWay;
    struct Case {
        bool scripted, mainThread, headless, display;
        BoxWay way;
    } cases[] = {
        {false, true, false, true, BoxWay::RealBox},   // before the window exists too
        {true, true, false, true, BoxWay::Script},
        {true, true, true, false, BoxWay::Script},
        {false, true, true, true, BoxWay::StandardError},
        {false, true, false, false, BoxWay::StandardError},
        {false, false, false, true, BoxWay::StandardError},   // never off the main thread
        {true, false, false, true, BoxWay::StandardError},
    };
    // The flags go by position, and swapped bools would still compile, so their order must match
    // BoxSituation.
    for (const Case& c : cases)
        EXPECT_EQ(c.way, plat::ChooseBoxWay(plat::BoxSituation{c.scripted, c.mainThread, c.headless, c.display}))
            << c.scripted << c.mainThread << c.headless << c.display;
}

}  // namespace
