// Start-up and exit with the full-screen wrapper configured: the wrapper
// takes the window full screen at the configured mode, yet every frame is
// drawn and presented through the plain ports; the exit beeps and releases
// nothing of the device. Each run is a child process.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/core.h"
#include "core/display.h"
#include "display/dd/coredd.h"
#include "display/ports.h"
#include "platform/platform.h"
#include "platform/surface.h"
#include "startup/startup.h"
#include "support/fixture.h"
#include "support/pass_clock.h"

namespace {

int16_t FoundDataRoot(std::string* path, int, const char*, const char*) {
    *path = "tarrow";
    return 1;
}

void NoSettingsNames() {}   // keeps the store's default name, "KEZRel.INI"

// The options switch to 1024 x 768, then a frame is drawn the way every
// screen draws one: into the screen port, then copied to the display port.
void SwitchAndDrawOneFrame() {
    static bool drawn = false;
    if (drawn) return;
    drawn = true;
    std::fprintf(stderr, "SWITCH=%d\n", int(CoreSetDisplayMode(3)));
    PortClear(&ScreenPort, 3);
    Rect16 r{100, 100, 200, 150};
    PortFillRect(&ScreenPort, &r, 200);
    PortCopyRect(&ScreenPort, &DisplayPort, &ScreenRect, &ScreenRect);
}

// What the run left behind, printed as the process ends.
void ReportAtExit(int code) {
    int w = 0, h = 0;
    plat::GetClientSize(plat::kMainWindow, &w, &h);
    const auto& frame = plat::PresentedFrame();
    auto at = [&](int x, int y) { return frame.size() >= size_t(w) * h ? int(frame[size_t(y) * w + x]) : -1; };
    std::string beeps;
    for (unsigned b : plat::BeepLog()) beeps += std::to_string(b) + " ";
    std::string calls;
    for (const std::string& c : plat::DisplayCallLog()) calls += c + ";";
    std::fprintf(stderr,
                 "WRAPPER=%d DRAWFLAG=%d FULL=%d MODE=%dx%d PORTWRAPPER=%d FRAME=%d,%d BEEPS=%s\nDEVICE=%s\nEXIT: %d\n",
                 g_CoreDD != nullptr, int(g_UseDirDraw), int(plat::IsFullScreen()), w, h, ScreenPort.wrapper != nullptr,
                 at(150, 120), at(10, 10), beeps.c_str(), calls.c_str(), code);
    std::fflush(stderr);
}

class DDStartupTest : public testsupport::FreshTest {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "fast");
        FreshTest::SetUp();
        g_StartupSteps.InitSettingsNames = NoSettingsNames;
        g_StartupSteps.FindDataRoot = FoundDataRoot;
        SetProgramInfo(ProgramInfo{});
        testsupport::Hooks().runGamePasses = 5;
        plat::SetExitHandler(ReportAtExit);
        setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    }
    void TearDown() override {
        unsetenv("XDG_CONFIG_HOME");
        FreshTest::TearDown();
    }
    void Settings(const std::string& lines) {
        testsupport::WriteFile(dir.path() + "/KEZRel.INI", "[Initialize]\n" + lines);
    }
    void Run() {
        testsupport::AdvanceClockEachPass(0, SwitchAndDrawOneFrame);
        WinMain(nullptr, nullptr, "", 1);
    }
};

const char* kFullScreen = "UseDirDraw=TRUE\nDirDrawFullScreen=true\nDisplay Resolution=800 x 600\nDirDrawBitDepth=8\n";

TEST_F(DDStartupTest, FullScreenAtTheConfiguredModeWhileFramesGoThroughThePorts) {
    // The mode switch goes through the wrapper; the frames through the
    // plain ports; the exit beeps once and releases nothing of the device.
    Settings(kFullScreen);
    EXPECT_EXIT(Run(), ::testing::ExitedWithCode(0),
                "SWITCH=1\n"
                "WRAPPER=1 DRAWFLAG=0 FULL=1 MODE=1024x768 PORTWRAPPER=0 FRAME=200,3 BEEPS=48 \n"
                "DEVICE=DisplayCreate;SetCooperativeLevel 0x53;SetMode 800x600x8;SetMode 1024x768x8;\n");
}

TEST_F(DDStartupTest, AModeTheWrapperRefusesFailsTheSwitch) {
    Settings(kFullScreen);
    EXPECT_EXIT(
        {
            plat::FailNextDisplayCall("SetMode", plat::kSurfInvalidMode, 1);
            Run();
        },
        ::testing::ExitedWithCode(0),
        "\\[SetDisplaymode Failure - Initialized Constructor\\] DirDraw does NOT support the requested mode!\n"
        "SWITCH=0\n"
        "WRAPPER=1 DRAWFLAG=0 FULL=1 MODE=800x600 ");
}

TEST_F(DDStartupTest, WindowedWrapperSetsNoModeAndTheExitDoesNotBeep) {
    Settings("UseDirDraw=TRUE\n");
    EXPECT_EXIT(Run(), ::testing::ExitedWithCode(0),
                "SWITCH=1\n"
                "WRAPPER=1 DRAWFLAG=0 FULL=0 MODE=1024x768 PORTWRAPPER=0 FRAME=200,3 BEEPS=\n"
                "DEVICE=DisplayCreate;SetCooperativeLevel 0x8;\n");
}

TEST_F(DDStartupTest, WithoutTheSettingNoDeviceIsTouched) {
    Settings("DirDrawFullScreen=TRUE\nDisplay Resolution=800 x 600\n");
    EXPECT_EXIT(Run(), ::testing::ExitedWithCode(0),
                "SWITCH=1\nWRAPPER=0 DRAWFLAG=0 FULL=0 MODE=1024x768 PORTWRAPPER=0 FRAME=200,3 BEEPS=\nDEVICE=\n");
}

// In a window the configured size is not used: any well-formed one starts
// the program at the desktop's size, with or without the wrapper. Full
// screen shows only the three modes, so another size there ends the
// start-up with the box that names the settings file.
TEST_F(DDStartupTest, AnySizeStartsInAWindowAndFullScreenTakesOnlyTheThreeModes) {
    const struct {
        const char* settings;
        int code;
        std::string said;
    } cases[] = {
        {"Display Resolution=1280 x 1024\n", 0, "SWITCH=1\nWRAPPER=0 DRAWFLAG=0 FULL=0 MODE=1024x768 "},
        {"UseDirDraw=TRUE\nDisplay Resolution=1920x1080\n", 0, "SWITCH=1\nWRAPPER=1 DRAWFLAG=0 FULL=0 MODE=1024x768 "},
        {"UseDirDraw=TRUE\nDirDrawFullScreen=FALSE\nDisplay Resolution=-5 x 7\n", 0,
         "SWITCH=1\nWRAPPER=1 DRAWFLAG=0 FULL=0 MODE=1024x768 "},
        {"UseDirDraw=TRUE\nDirDrawFullScreen=TRUE\nDisplay Resolution=1280 x 1024\n", 255,
         "\\[Error!\\] \"Display Resolution\" Registry Key is corrupt\n.*" + dir.path() +
             "/KEZRel\\.INI: its value \"1280 x 1024\" is not 640 x 480, 800 x 600 or 1024 x 768"},
        {"Display Resolution=1280 by 1024\n", 255,
         "\\[Error!\\] \"Display Resolution\" Registry Key is corrupt\n.*: its value \"1280 by 1024\" is not two "
         "numbers"},
    };
    for (const auto& c : cases) {
        Settings(c.settings);
        EXPECT_EXIT(Run(), ::testing::ExitedWithCode(c.code), c.said) << c.settings;
    }
}

TEST_F(DDStartupTest, ARefusedCooperativeLevelEndsTheStartUp) {
    Settings(kFullScreen);
    EXPECT_EXIT(
        {
            plat::FailNextDisplayCall("SetCooperativeLevel", plat::kSurfGeneric);
            Run();
        },
        ::testing::ExitedWithCode(kExitFatal),
        "\\[SetCooperativeLevel Failure - Initialized Constructor!\\] Generic Failure!!!!!\n"
        "\\[LogErr\\] Unable to create DirDraw object!!!\n"
        "WRAPPER=0 .* BEEPS=\n");
}

}  // namespace
