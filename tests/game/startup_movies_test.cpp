// The start-up movies: the logo, then the opening unless the logo was
// skipped; played through the pump on a fake clock that moves 1 ms a pass.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/core.h"
#include "display/display.h"
#include "game/gameflow.h"
#include "movies.h"
#include "platform/platform.h"
#include "support/fixture.h"
#include "startup/startup.h"
#include "support/pass_clock.h"

namespace {

namespace fs = std::filesystem;

uint32_t g_keyAt = 0;   // when the scripted key goes down; 0: never

class StartupMoviesTest : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        ASSERT_EQ(DisplayOpenForTests(640, 480), 1);
        const fs::path smk = fs::path(dir.path()) / "tarrow" / "Smk";
        fs::create_directories(smk);
        testsupport::WriteMovieFile((smk / "qenlogo.smk").string(), testsupport::PatternMovie(320, 160, 6, 50));
        testsupport::WriteMovieFile((smk / "openmov.smk").string(), testsupport::PatternMovie(640, 480, 4, 50));
        plat::UseFakeClock(true, 1000);
        g_keyAt = 0;
        InstallCoreInterfaces();   // start-up's own: the pump plays the open movie
        testsupport::AdvanceClockEachPass(1, [] {
            if (plat::GetTime() == g_keyAt) plat::InjectKey(plat::VK_SPACE, 57, true);
        });
    }
};

TEST_F(StartupMoviesTest, LogoThenOpening) {
    EXPECT_EQ(PlayStartupMovies(), 0);
    EXPECT_EQ(g_MovieRect.right - g_MovieRect.left, 640);   // the opening played last
    EXPECT_EQ(IsMoviePlaying(), 0);
    EXPECT_EQ(IsMoviePlayerOpen(), 1);
}

TEST_F(StartupMoviesTest, AKeyDuringTheLogoSkipsTheOpening) {
    g_keyAt = 1000 + 120;
    EXPECT_EQ(PlayStartupMovies(), 1);
    EXPECT_EQ(g_MovieRect.right - g_MovieRect.left, 320);   // only the logo was started
    // The pass that took the key was the last: the clock moved on once, at its end.
    EXPECT_EQ(plat::GetTime(), 1000u + 120u + 1u);
}

}  // namespace

namespace {

class StartupMovieRulesTest : public StartupMoviesTest {};

TEST_F(StartupMovieRulesTest, MoviesSwitchedOffPlayNothing) {
    static const int32_t kOff = 0;
    g_MovieOptions.moviesOn = &kOff;
    EXPECT_EQ(PlayStartupMovies(), 1);
    g_MovieOptions.moviesOn = nullptr;
    EXPECT_EQ(g_MovieRect.right - g_MovieRect.left, 0);
    EXPECT_EQ(plat::GetTime(), 1000u);   // not one pass
}

TEST_F(StartupMovieRulesTest, AMissingLogoStillLetsTheOpeningPlay) {
    fs::remove(fs::path(dir.path()) / "tarrow" / "Smk" / "qenlogo.smk");
    EXPECT_EQ(PlayStartupMovies(), 0);
    EXPECT_EQ(g_MovieRect.right - g_MovieRect.left, 640);
}

TEST_F(StartupMovieRulesTest, BothMissingEndAtOnce) {
    fs::remove(fs::path(dir.path()) / "tarrow" / "Smk" / "qenlogo.smk");
    fs::remove(fs::path(dir.path()) / "tarrow" / "Smk" / "openmov.smk");
    EXPECT_EQ(PlayStartupMovies(), 0);
    EXPECT_EQ(IsMoviePlaying(), 0);
}

}  // namespace
