// Display settings from the settings store and display-mode switching. The
// settings that end the program are run in a child process.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/core.h"
#include "core/display.h"
#include "core/identity.h"
#include "core/settings.h"
#include "platform/platform.h"
#include "support/fixture.h"
#include "support/recorders.h"

namespace {

// Each test gets a settings store of its own: SetUp points XDG_CONFIG_HOME at the test's folder,
// Settings writes KEZRel.INI there, and ReadDisplaySettings turns its keys into the g_ display
// globals that the tests compare. ParseResolution is tried alone on its text forms. Values that
// must end the program run inside EXPECT_EXIT, which checks the exit code and the text on stderr.
// The switching tests leave the store alone and call the mode functions directly, then look at the
// window size, the globals and the recorded notifications.
class DisplaySettings : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
        // In this style the child starts the test program anew and runs the test from its
        // beginning up to the exit check, so whatever a test sets before EXPECT_EXIT is set in the
        // child too.
        testing::FLAGS_gtest_death_test_style = "threadsafe";
    }
    void TearDown() override {
        unsetenv("XDG_CONFIG_HOME");
        FreshTest::TearDown();
    }
    // The lines hold keys without their section header; an empty string gives a section with no
    // keys, which is how the defaults are tested.
    void Settings(const std::string& lines) {
        testsupport::WriteFile(dir.path() + "/KEZRel.INI", "[Initialize]\n" + lines);
    }
};

TEST_F(DisplaySettings, ParseResolution) {
    struct Case {
        const char* text;
        int16_t ok, w, h;
    } cases[] = {
        {"800 x 600", 1, 800, 600},  {"800x600", 1, 800, 600},  {" 1024\tx\t768 ", 1, 1024, 768},
        {"640 x 480 extra", 1, 640, 480}, {"800 X 600", 0, -1, -1}, {"800*600", 0, -1, -1},
        {"current", 0, -1, -1},      {"", 0, -1, -1},          {"800 x", 0, -1, -1},
        {"99999999999 x 1", 0, -1, -1}, {"-640 x +480", 1, -640, 480},
        // Each size is checked before it becomes a 16-bit value: 66176 is not 640.
        {"66176 x 66016", 0, -1, -1}, {"640 x 66016", 0, -1, -1}, {"32768 x 1", 0, -1, -1},
        {"32767 x -32768", 1, 32767, -32768},
    };
    for (const Case& c : cases) {
        // Starting from 0 shows that a refusal writes -1 into both sizes itself: "800 x" has a
        // good width and still gives -1, -1.
        int16_t w = 0, h = 0;
        EXPECT_EQ(ParseResolution(c.text, &w, &h), c.ok) << c.text;
        EXPECT_EQ(w, c.w) << c.text;
        EXPECT_EQ(h, c.h) << c.text;
    }
}

// A switch is on for the word true in any letter case, so "yes" counts as off. Full screen also
// needs UseDirDraw: with UseDirDraw=yes and DirDrawFullScreen=TRUE both come out 0, and 800x600 is
// not taken.
TEST_F(DisplaySettings, EachValue) {
    struct Case {
        const char* lines;
        int32_t useDirDraw, fullScreen;
        int16_t w, h, depth;
    } cases[] = {
        {"", 0, 0, 640, 480, 8},
        {"UseDirDraw=true\n", 1, 0, 640, 480, 8},
        {"UseDirDraw=TRUE\nDirDrawFullScreen=TrUe\nDisplay Resolution=800 x 600\n", 1, 1, 800, 600, 8},
        {"UseDirDraw=TRUE\nDirDrawFullScreen=TRUE\nDirDrawBitDepth=16\n", 1, 1, 640, 480, 16},
        // Without full screen a configured size is checked for its form but
        // not used: any size will do.
        {"UseDirDraw=TRUE\nDisplay Resolution=1024x768\nDirDrawBitDepth=8\n", 1, 0, 640, 480, 8},
        {"Display Resolution=1280 x 1024\n", 0, 0, 640, 480, 8},
        {"UseDirDraw=TRUE\nDirDrawFullScreen=no\nDisplay Resolution=32767 x -32768\n", 1, 0, 640, 480, 8},
        {"UseDirDraw=yes\nDirDrawFullScreen=TRUE\nDisplay Resolution=800x600\n", 0, 0, 640, 480, 8},
        {"UseDirDraw=\n", 0, 0, 640, 480, 8},
    };
    for (const Case& c : cases) {
        // The globals are shared by the rows, so each row starts over before it reads; the row
        // after 800 x 600 names no size and expects 640 x 480 again.
        StartAgain();
        Settings(c.lines);
        ReadDisplaySettings();
        EXPECT_EQ(g_UseDirDraw, c.useDirDraw) << c.lines;
        EXPECT_EQ(g_DirDrawFullScreen, c.fullScreen) << c.lines;
        EXPECT_EQ(g_DisplayWidth, c.w) << c.lines;
        EXPECT_EQ(g_DisplayHeight, c.h) << c.lines;
        EXPECT_EQ(g_DisplayDepth, c.depth) << c.lines;
    }
}

// 65544 is 65536 + 8 and would pass as depth 8 if it were cut to 16 bits before the check. Depth
// 16 is well formed but ends the program here because full screen is off; EachValue accepts it
// with full screen on.
TEST_F(DisplaySettings, MalformedValuesEndTheProgram) {
    struct Case {
        const char* lines;
        const char* message;
    } cases[] = {
        {"Display Resolution=800,600\n", "\"Display Resolution\" Registry Key is corrupt"},
        {"Display Resolution=current\n", "\"Display Resolution\" Registry Key is corrupt"},
        // Only the three modes are resolutions.
        {"UseDirDraw=TRUE\nDirDrawFullScreen=TRUE\nDisplay Resolution=1280 x 1024\n",
         "\"Display Resolution\" Registry Key is corrupt"},
        {"UseDirDraw=TRUE\nDirDrawFullScreen=TRUE\nDisplay Resolution=66176 x 66016\n",
         "\"Display Resolution\" Registry Key is corrupt"},
        {"DirDrawBitDepth=eight\n", "\"DirDrawBitDepth\" Registry Key is corrupt."},
        {"DirDrawBitDepth=65544\n", "\"DirDrawBitDepth\" Registry Key is corrupt."},
        {"DirDrawBitDepth=16\n", "Your display mode must be set to 16-bit color."},
        {"DirDrawBitDepth=7\n", "Your display mode must be set to 7-bit color."},
    };
    for (const Case& c : cases) {
        Settings(c.lines);
        // A malformed value names the file that holds it, as it lies; a
        // depth the display cannot have names the file and the key too.
        const std::string value = std::string(c.message).find("corrupt") != std::string::npos
                                      ? ".*" + dir.path() + "/KEZRel\\.INI: its value \""
                                      : "\n" + dir.path() + "/KEZRel\\.INI: \"DirDrawBitDepth\" is \"[0-9]+\"; the display "
                                        "has 8 bits a pixel \\(set the key to 8 or remove it\\)\\.";
        EXPECT_EXIT(ReadDisplaySettings(), testing::ExitedWithCode(255),
                    std::string("\\[Error!\\] ") + c.message + value)
            << c.lines;
    }
    // The builder reports through LogErr.
    Settings("DirDrawBitDepth=x\n");
    // Set after the loop, so the rows above see the player's [Error!] report and this last read
    // the builder's.
    CoreSetBuilder(true);
    EXPECT_EXIT(ReadDisplaySettings(), testing::ExitedWithCode(255), "\\[LogErr\\] \"DirDrawBitDepth\"");
}

TEST_F(DisplaySettings, SwitchingChangesOnlyTheLogicalSize) {
    testsupport::RecordWindowScreenCalls({"DisplayModeSwitched"});

    for (int16_t mode = 1; mode <= 3; ++mode) EXPECT_EQ(CoreIsDisplayModeAvailable(mode), 1);
    // Mode 0 is not an available mode, yet CoreSetDisplayMode takes it below as a request to keep
    // the present size.
    for (int16_t mode : {0, 4, -1}) EXPECT_EQ(CoreIsDisplayModeAvailable(mode), 0);
    EXPECT_EQ(CountDisplayModes(), 3);

    ASSERT_EQ(CoreSetDisplayMode(2), 1);
    int w, h;
    plat::GetClientSize(plat::kMainWindow, &w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    EXPECT_EQ(g_DisplayWidth, 800);
    EXPECT_EQ(ScreenRect.right, 800);
    EXPECT_EQ(FullScreenRect.bottom, 600);
    EXPECT_EQ(plat::GetDesktopDepth(), 8);

    // Mode 0 switches nothing but still rebuilds and tells the program.
    ASSERT_EQ(CoreSetDisplayMode(0), 1);
    EXPECT_EQ(g_DisplayWidth, 800);
    // Read before the switch to mode 3, so the list holds two rounds. In each the size is
    // announced first and the mode number second; mode 0 repeats 800,600 but passes on 0.
    EXPECT_EQ(testsupport::JoinedCalls(), "DisplayModeSwitched:800,600,GameDisplayModeChanged:2,"
                                          "DisplayModeSwitched:800,600,GameDisplayModeChanged:0");
    ASSERT_EQ(CoreSetDisplayMode(3), 1);
    // Restoring reports success and leaves the logical size at that of mode 3, height 768.
    EXPECT_EQ(RestoreDisplayMode(), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(g_DisplayHeight, 768);
}

TEST_F(DisplaySettings, UnsupportedModeIsAFatalDisplayChange) {
    // SetDisplayMode takes a size and depth in place of a mode number, so it can be asked for a
    // size outside the three modes.
    EXPECT_EXIT(SetDisplayMode(1280, 1024, 8), testing::ExitedWithCode(kExitFatal),
                "ERROR  DISP_CHANGE_BADMODE\tThe graphics mode is not supported.");
}

}  // namespace
