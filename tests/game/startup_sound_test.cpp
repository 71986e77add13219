// The game's sound at start-up: the engine made as start-up makes it, silent
// when no sound can be had, and the start-up movies' sound reaching the
// engine's mixer, found sample for sample in what it rendered.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/core.h"
#include "display/display.h"
#include "game/gameflow.h"
#include "mkdata/mkdata.h"
#include "movies.h"
#include "platform/audio.h"
#include "platform/platform.h"
#include "sound/sound.h"
#include "test_support.h"
#include "startup/startup.h"
#include "support/pass_clock.h"

namespace {

namespace fs = std::filesystem;

std::vector<int16_t> g_heard;

int32_t StartGameSound() { return CS_InitSoundEngine("KezSnd.ds", 150000, 7, 7, 64, 10, g_MainWindow, 0); }

class StartupSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetAll();
        ASSERT_EQ(DisplayOpenForTests(640, 480), 1);
        // A bank of one short silence: the engine needs a bank, not its sounds.
        const mkdata::Bytes bank = mkdata::SoundBankFile({{"Silence", false, mkdata::Bytes(4, 0)}});
        testsupport::WriteFile(dir_.path() + "/tarrow/Sounds/KezSnd.ds", std::string(bank.begin(), bank.end()));
        fs::create_directories(fs::path(dir_.path()) / "tarrow" / "Smk");
        plat::UseFakeClock(true, 1000);
        g_heard.clear();
        InstallCoreInterfaces();   // start-up's own: the pump plays the open movie
        // One pass of the pump is a millisecond: the mixer renders what a
        // device would take in that time.
        testsupport::AdvanceClockEachPass(1, [] {
            if (plat::AudioMixer* m = CS_GetMixer()) {
                int16_t out[22];
                m->Render(out, 22);
                g_heard.insert(g_heard.end(), out, out + 22);
            }
        });
    }
    void TearDown() override {
        CS_CloseSoundEngine();
        plat::UseFakeClock(false);
        testsupport::ResetAll();
    }
    testsupport::TempDir dir_;
};

TEST_F(StartupSoundTest, DummyDriverGivesAReadyEngine) {
    ASSERT_EQ(StartGameSound(), 1);
    EXPECT_EQ(CS_IsSoundReady(), 1);
    EXPECT_NE(CS_GetDirectSound(), nullptr);
}

TEST_F(StartupSoundTest, NoSoundMeansSilentMoviesAndNoBox) {
    plat::SetAudioOpenFailsForTests(true);
    const fs::path smk = fs::path(dir_.path()) / "tarrow" / "Smk";
    testsupport::WriteMovieFile((smk / "qenlogo.smk").string(), testsupport::PatternMovie(64, 32, 3, 50));
    testsupport::WriteMovieFile((smk / "openmov.smk").string(), testsupport::PatternMovie(64, 32, 3, 50));
    EXPECT_EQ(StartGameSound(), 0);
    EXPECT_EQ(CS_CloseSoundEngine(), 1);
    EXPECT_EQ(CS_GetDirectSound(), nullptr);
    EXPECT_EQ(PlayStartupMovies(), 0);
    EXPECT_TRUE(plat::MessageBoxLog().empty());
}

TEST_F(StartupSoundTest, MovieSoundReachesTheMixer) {
    plat::SetAudioManualForTests(true);
    // 20 ms a frame: 441 samples a frame keep pace with the output.
    smkwrite::Movie logo = testsupport::PatternMovie(64, 32, 10, 20);
    logo.tracks.push_back({22050, 16, 1});
    std::vector<int16_t> track;
    for (smkwrite::Frame& f : logo.frames) {
        for (int s = 0; s < 441; ++s) {
            const int16_t v = int16_t(((int(track.size()) * 53) % 2000 - 1000) * 9 + 7);
            track.push_back(v);
            f.audio[0].push_back(uint8_t(uint16_t(v) & 0xFF));
            f.audio[0].push_back(uint8_t(uint16_t(v) >> 8));
        }
    }
    const fs::path smk = fs::path(dir_.path()) / "tarrow" / "Smk";
    testsupport::WriteMovieFile((smk / "qenlogo.smk").string(), logo);
    testsupport::WriteMovieFile((smk / "openmov.smk").string(), testsupport::PatternMovie(64, 32, 3, 50));
    ASSERT_EQ(StartGameSound(), 1);
    EXPECT_EQ(PlayStartupMovies(), 0);
    // The player sets the track's volume from the options: find the first
    // four frames' samples at either of its volumes.
    const std::vector<int16_t> head(track.begin(), track.begin() + 4 * 441);
    bool found = false;
    for (int32_t gain : {32700, 29430}) {
        std::vector<int16_t> want;
        for (int16_t v : head) want.push_back(int16_t((int32_t(v) * gain) >> 15));
        found = found || std::search(g_heard.begin(), g_heard.end(), want.begin(), want.end()) != g_heard.end();
    }
    EXPECT_TRUE(found);
}

}  // namespace
