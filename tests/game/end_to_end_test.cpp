// The whole program headless on the sample data root: the start-up movies,
// the loading screen and the begin menu, then the window is
// closed and the program ends with code 0. The child process prints its
// markers with the hash of the frame on the display at each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/core.h"
#include "core/texts.h"
#include "display/display.h"
#include "game/flow_steps.h"
#include "step_doubles.h"
#include "game/gameflow.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "sprite/sprite.h"
#include "startup/startup.h"
#include "support/fixture.h"
#include "support/sample_root.h"
#include "support/script_driver.h"
#include "support/test_support.h"

namespace {

using testsupport::ScriptMark;

FlowDoubles g_real;

void InstallMarkers() {
    g_real = g_FlowDoubles;
    g_FlowDoubles.PlayStartupMovies = []() -> int16_t {
        const int16_t skipped = g_real.PlayStartupMovies();
        ScriptMark("movies" + std::to_string(skipped));
        return skipped;
    };
    // The loading picture is up while the engines load.
    g_FlowDoubles.AnimEngineCreate = [](const char* name) -> int32_t {
        ScriptMark("loading");
        return g_real.AnimEngineCreate(name);
    };
    g_FlowDoubles.MenuSetHoverMode = [](int16_t mode) {
        ScriptMark("started");
        g_real.MenuSetHoverMode(mode);
    };
    g_FlowDoubles.RunFrontEnd = [] {
        ScriptMark("frontend");
        g_real.RunFrontEnd();
    };
}

void CloseWindow() {
    ScriptMark("closing");
    plat::InjectCloseRequest();
}

class EndToEndTest : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        env.Set("KEZ_CDROM", testsupport::ProgramFolder().c_str());
        env.Set("XDG_CONFIG_HOME", (dir.path() + "/cfg").c_str());
    }
    void TearDown() override {
        plat::SetFixedDrivesForTests(nullptr);
        FreshTest::TearDown();
    }
    testsupport::ScopedEnv env;
    std::vector<std::string> noFixedDrives;
};

// What the loading screen and the black front end look like, drawn here
// with the same routines on a display of the game's size.
std::string ExpectedHash(bool loading) {
    if (DisplayOpenForTests(640, 480) != 1) return "no display";
    std::vector<uint8_t> black(640 * 480, 0);
    if (!loading) return testsupport::FrameHash(black);
    g_FlowDoubles.PlaySoundAtVolume = [](int32_t, int32_t, int32_t, int32_t) -> int32_t { return 0; };
    g_StartDirectory = testsupport::ProgramFolder();
    BeginLoadingScreen();
    const std::string hash = testsupport::PresentedFrameHash();
    EndLoadingScreen();
    return hash;
}

TEST_F(EndToEndTest, MoviesLoadingScreenFrontEndAndOut) {
    const std::string loading = ExpectedHash(true);
    const std::string frontEnd = ExpectedHash(false);
    ASSERT_NE(loading, frontEnd);
    // The program starts from nothing the hashes drew.
    StartAgain();
    plat::SetFixedDrivesForTests(&noFixedDrives);
    // The movies show many frames and end on a black screen; the loading
    // picture stays up until start-up is done; then the begin menu shows.
    const std::string want = "movies0:" + frontEnd + "/[0-9][0-9]+,loading:" + loading + "/[0-9]+,started:" + loading +
                             "/[0-9]+,frontend:" + loading + "/[0-9]+,closing:[0-9a-f]+/[0-9]+\nEXIT: 0";
    EXPECT_EXIT(
        {
            InstallMarkers();
            testsupport::PrintCallsAtExit();
            testsupport::StartScript({{"frontend", 20, CloseWindow}}, 10, 20000);
            WinMain(nullptr, nullptr, "", 1);
        },
        ::testing::ExitedWithCode(0), want);
}

}  // namespace
