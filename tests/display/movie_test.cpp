// The movie player and its presentation routines on movies from our writer,
// played through the pump on a fake clock that moves 1 ms a pass.
#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "display_fixture.h"
#include "movies.h"
#include "platform/movie.h"
#include "support/pass_clock.h"
#include "core/shell.h"

namespace {

namespace fs = std::filesystem;

// The fake clock is set to this in SetUp, and the tests state every expected time as an offset
// from it.
constexpr uint32_t kStart = 1000;

// One entry per frame shown, taken inside the player's frame callback. Later frames overwrite the
// ports and palettes, so whatever a test wants to compare per frame has to be copied at that
// moment.
struct Shown {
    uint32_t time;
    std::array<PalEntry, 256> gamePalette;
    std::vector<uint8_t> display;   // the presented frame after the callback's copy
};
// The frame callback takes no arguments, so it can reach its records only through a global. SetUp
// empties it for each test.
std::vector<Shown> g_shown;
std::function<void(uint32_t)> g_atTime;   // scripted input, run every pass

int32_t RecordingFrameCallback() {
    // Time and palette are read before the real callback runs, the display after it, because that
    // callback is what copies the frame to the display. Its result goes back to the player
    // unchanged.
    Shown s{plat::GetTime(), {}, {}};
    std::copy(GamePalette, GamePalette + 256, s.gamePalette.begin());
    const int32_t result = MovieFrameCallback();
    s.display = plat::PresentedFrame();
    g_shown.push_back(std::move(s));
    return result;
}

// Stands in for the sound device: it adds up the sample frames queued and keeps each volume in the
// order it was set.
class RecordingSound : public plat::MovieSound {
public:
    void Queue(int, const int16_t*, size_t frames, int, int) override { queued += frames; }
    void SetVolume(int, int volume, int) override { volumes.push_back(volume); }
    void Stop(int) override {}
    size_t queued = 0;
    std::vector<int> volumes;
};

// The game's shell as far as the movie player goes: the pump's idle step.
class MovieShell final : public HeadlessShell {
public:
    // The :: is needed. Without it the name would find this member again and the call would
    // recurse without end.
    void MovieTick() override { ::MovieTick(); }
    uint32_t MovieIdleMs() override { return ::MovieIdleMs(); }
    int32_t MovieRealizePalette() override { return ::MovieRealizePalette(); }
};

// The pump drives everything here: each pass advances the clock by 1 ms, runs the input script and
// reaches MovieTick through the shell. Waiting calls such as PlayMovieAndWait thus run to their
// end without real time passing.
class MoviePlayerTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // The tests pass bare file names to the player, and Write puts the files into this
        // directory.
        fs::create_directories(fs::path(dir.path()) / "tarrow" / "Smk");
        plat::UseFakeClock(true, kStart);
        g_ShellSeat.Use(&shell_);
        // The pump's first step doubles as the test clock and input script.
        testsupport::AdvanceClockEachPass(1, [] {
            if (g_atTime) g_atTime(plat::GetTime());
        });
        g_shown.clear();
        g_atTime = nullptr;
        // Red rises while blue falls, so no two entries are alike: entry 200, for example, is
        // (200, 0, 55). Tests check that colour once a movie has ended, and gamePalette_ keeps the
        // whole set for comparison.
        for (int i = 0; i < 256; ++i) GamePalette[i] = PalEntry{uint8_t(i), 0, uint8_t(255 - i), 1};
        std::copy(GamePalette, GamePalette + 256, gamePalette_.begin());
    }
    void TearDown() override {
        // Cleared before the base class shuts down, so no script runs in a pass outside its own
        // test.
        g_atTime = nullptr;
        DisplayTest::TearDown();
    }

    void Write(const char* name, const smkwrite::Movie& movie) {
        testsupport::WriteMovieFile((fs::path(dir.path()) / "tarrow" / "Smk" / name).string(), movie);
    }

    // The parameter block the game uses, with a recording frame callback.
    static MovieParams Params() {
        MovieParams p = GameMovieParams(g_MainWindow, nullptr);
        p.frameCallback = RecordingFrameCallback;
        return p;
    }
    // ASSERT_EQ leaves only this helper when it fails; the calling test goes on to its next line.
    static void CreatePlayer(MovieParams p = Params()) { ASSERT_EQ(CreateMoviePlayer(&p), 1); }

    // There is no clipping here, so callers must keep the rectangle inside the port. Rows follow
    // each other without gaps, which matches the layout of a movie frame's pixels.
    static std::vector<uint8_t> PortRect(const Port& port, int x0, int y0, int w, int h) {
        std::vector<uint8_t> out;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) out.push_back(port.pixels[size_t(y) * size_t(port.pitch) + size_t(x)]);
        return out;
    }
    // The presented frame is always read as 640 bytes a row, whatever the pitch of the ports.
    static std::vector<uint8_t> DisplayRect(int x0, int y0, int w, int h) {
        const std::vector<uint8_t>& f = plat::PresentedFrame();
        std::vector<uint8_t> out;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) out.push_back(f[size_t(y) * 640 + size_t(x)]);
        return out;
    }

    std::array<PalEntry, 256> gamePalette_;
    MovieShell shell_;
};

TEST_F(MoviePlayerTest, FramesArePresentedAtTheHeaderPeriod) {
    struct Case {
        int32_t rate;
        uint32_t periodUs;
    };
    // The second value is what the player must make of the header's rate: 40 ms is 40,000 us, and
    // 0 falls back to 100 ms.
    const Case cases[] = {{40, 40000}, {smkwrite::RateForFps(15), 66670}, {0, 100000}};
    for (const Case& c : cases) {
        // Each case starts over at kStart with no records, or the times of the second movie would
        // be off by the length of the first.
        plat::SetFakeTime(kStart);
        g_shown.clear();
        Write("t.smk", testsupport::PatternMovie(64, 48, 5, c.rate));
        CreatePlayer();
        ASSERT_EQ(PlayMovieAndWait("t.smk"), 0) << c.rate;
        ASSERT_EQ(g_shown.size(), 5u) << c.rate;
        // The first frame on the first pass (the clock moves on at its end);
        // frame i when i periods have passed.
        EXPECT_EQ(g_shown[0].time, kStart) << c.rate;
        // Due times are counted from the first frame, not added up in whole milliseconds. At
        // 66,670 us frame 3 is due at 200 ms, while adding 66 three times would give 198 and let
        // the movie run ahead of its sound.
        for (uint32_t i = 1; i < 5; ++i)
            EXPECT_EQ(g_shown[i].time, kStart + uint32_t(uint64_t(i) * c.periodUs / 1000)) << c.rate << " frame " << i;
    }
}

TEST_F(MoviePlayerTest, EachFramesPaletteIsAppliedAndTheGameColoursComeBack) {
    Write("p.smk", testsupport::PatternMovie(32, 32, 4, 40));
    CreatePlayer();
    plat::RecordPalettes(true);
    ASSERT_EQ(PlayMovieAndWait("p.smk"), 0);
    const auto& applied = plat::RecordedPalettes();
    // More than four palettes may be recorded, because the game's own colours are applied again
    // after the last frame.
    ASSERT_GE(applied.size(), 4u);
    for (uint32_t f = 0; f < 4; ++f) {
        const std::array<uint8_t, 768> want = testsupport::PatternPalette(f);
        for (int i = 0; i < 256; ++i) {
            // Colours do not come back exactly as given to the writer, so the expected value goes
            // through StoredColour first.
            ASSERT_EQ(applied[f][size_t(i)].r, smkwrite::StoredColour(want[size_t(i) * 3])) << "frame " << f;
            ASSERT_EQ(applied[f][size_t(i)].g, smkwrite::StoredColour(want[size_t(i) * 3 + 1])) << "frame " << f;
            ASSERT_EQ(applied[f][size_t(i)].b, smkwrite::StoredColour(want[size_t(i) * 3 + 2])) << "frame " << f;
        }
        // While the movie plays its colours are the game palette, so a fade
        // started from the last frame fades the movie's colours.
        EXPECT_EQ(g_shown[f].gamePalette[77].green, applied[f][77].g) << "frame " << f;
    }
    // Afterwards the game has its own colours again, and they are live.
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(GamePalette[i].red, gamePalette_[size_t(i)].red) << i;
        ASSERT_EQ(GamePalette[i].blue, gamePalette_[size_t(i)].blue) << i;
        ASSERT_EQ(GamePalette[i].flags, gamePalette_[size_t(i)].flags) << i;
    }
    // The loop above checks the game's copy of the palette; this reads the one the platform is
    // really using.
    plat::RGB live[256];
    plat::GetPalette(live);
    EXPECT_EQ(live[200].r, 200);
    EXPECT_EQ(live[200].b, 55);
}

TEST_F(MoviePlayerTest, FadeOutAfterAMovieStartsFromItsLastColours) {
    Write("p.smk", testsupport::PatternMovie(32, 32, 2, 40));
    CreatePlayer();
    PaletteShown = 1;   // the display shows a palette: the end of the movie fades out
    plat::RecordPalettes(true);
    ASSERT_EQ(PlayMovieAndWait("p.smk"), 0);
    const auto& applied = plat::RecordedPalettes();
    // The order is fixed: entries 0 and 1 are the movie's, 2 to 63 the fade out and 64 to 125 the
    // fade in. Entry 2 + 61 is therefore the last, black step of the fade out.
    ASSERT_EQ(applied.size(), 2u + 62u + 62u);   // two movie palettes, a fade out, a fade in
    EXPECT_EQ(applied[2], applied[1]);           // the fade's first step: the movie's last colours
    EXPECT_EQ(applied[2 + 61][5], (plat::RGB{0, 0, 0}));
    EXPECT_EQ(applied.back()[200], (plat::RGB{200, 0, 55}));   // faded back in to the game's own
}

TEST_F(MoviePlayerTest, AKeyEndsTheMovieWithOneAndLeavesTheScreenBlack) {
    Write("k.smk", testsupport::PatternMovie(64, 48, 20, 50));
    CreatePlayer();
    g_atTime = [](uint32_t t) {
        // The comparison with == works because the clock moves 1 ms a pass and so takes on each
        // value. At +120 the frame due at +150 has not been shown yet.
        if (t == kStart + 120) plat::InjectKey(plat::VK_ESCAPE, 1, true);
    };
    ASSERT_EQ(PlayMovieAndWait("k.smk"), 1);
    EXPECT_EQ(g_shown.size(), 3u);   // frames at +1, +50 and +100 ms
    EXPECT_EQ(IsMoviePlaying(), 0);
    // The key that ended the movie is used up, so whatever reads the input next does not react to
    // it.
    EXPECT_EQ(CoreInput.keyCode, 0);
    EXPECT_EQ(CoreInput.leftPressed, 0);
    EXPECT_EQ(PortRect(ScreenPort, 0, 0, 640, 480), std::vector<uint8_t>(640 * 480, 0));
    EXPECT_EQ(DisplayRect(0, 0, 640, 480), std::vector<uint8_t>(640 * 480, 0));
}

TEST_F(MoviePlayerTest, AClickEndsTheMovieToo) {
    Write("k.smk", testsupport::PatternMovie(64, 48, 20, 50));
    CreatePlayer();
    // At +60 the movie is far from its end at 20 times 50 ms, so the result 1 can only come from
    // the click.
    g_atTime = [](uint32_t t) {
        if (t == kStart + 60) plat::InjectMouseButton(1, true, 10, 10, 1);
    };
    EXPECT_EQ(PlayMovieOnBlack("k.smk"), 1);
    EXPECT_EQ(IsMoviePlaying(), 0);
}

TEST_F(MoviePlayerTest, RunningToTheEndShowsEveryFrameCentredAndReturnsZero) {
    const smkwrite::Movie movie = testsupport::PatternMovie(64, 48, 3, 40);
    Write("e.smk", movie);
    CreatePlayer();
    ASSERT_EQ(PlayMovieAndWait("e.smk"), 0);
    ASSERT_EQ(g_shown.size(), 3u);
    for (size_t f = 0; f < 3; ++f) {
        std::vector<uint8_t> centre;
        // Rows 216 to 263 and columns 288 to 351 are the 64 by 48 pixels in the middle of the 640
        // by 480 display.
        for (int y = 216; y < 264; ++y)
            for (int x = 288; x < 352; ++x) centre.push_back(g_shown[f].display[size_t(y) * 640 + size_t(x)]);
        EXPECT_EQ(centre, movie.frames[f].pixels) << "frame " << f;
    }
    EXPECT_EQ(g_MovieRect.left, 288);   // 320 - 32, 240 - 24
    EXPECT_EQ(g_MovieRect.top, 216);
    EXPECT_EQ(g_MovieRect.right, 352);
    EXPECT_EQ(g_MovieRect.bottom, 264);
    EXPECT_EQ(IsMoviePlaying(), 0);
}

TEST_F(MoviePlayerTest, ChangedRectanglesReachTheCopyPort) {
    const smkwrite::Movie movie = testsupport::PatternMovie(64, 48, 2, 40);
    Write("c.smk", movie);
    CreatePlayer();
    SetMoviePosition(100, 50);
    // No pump runs in this test: MoviePlay only starts the movie, and each frame needs a MovieTick
    // made by hand.
    ASSERT_EQ(MoviePlay("c.smk", 100, 50), 1);
    MovieTick();
    EXPECT_EQ(PortRect(PristinePort, 100, 50, 64, 48), movie.frames[0].pixels);
    EXPECT_EQ(PortRect(ScreenPort, 100, 50, 64, 48), movie.frames[0].pixels);
    // The second frame is due one period of 40 ms after the first, so without this step the next
    // tick would come too early.
    plat::AdvanceFakeTime(40);
    EXPECT_EQ(MovieTick(), 1);
    EXPECT_EQ(PortRect(PristinePort, 100, 50, 64, 48), movie.frames[1].pixels);
    EXPECT_EQ(IsMoviePlaying(), 0);   // the last frame closed the movie
    // With the movie closed a tick returns 0, while the tick that showed the last frame still
    // returned 1.
    EXPECT_EQ(MovieTick(), 0);
}

TEST_F(MoviePlayerTest, MoviesSwitchedOffReturnAtOnceWithTheScreenUntouched) {
    Write("m.smk", testsupport::PatternMovie(64, 48, 3, 40));
    CreatePlayer();
    int32_t off = 0;
    // The option is read through a pointer, so it takes effect although the player already exists.
    g_MovieOptions.moviesOn = &off;
    FillPattern(&ScreenPort);
    const std::vector<uint8_t> before = Snapshot(ScreenPort);
    const int presents = plat::PresentCount();
    plat::RecordPalettes(true);
    // The result 1 is the same as for a movie broken off by a key, so callers cannot tell the two
    // apart.
    EXPECT_EQ(PlayMovieAndWait("m.smk"), 1);
    EXPECT_EQ(Snapshot(ScreenPort), before);
    EXPECT_EQ(plat::PresentCount(), presents);
    EXPECT_TRUE(plat::RecordedPalettes().empty());
    EXPECT_EQ(plat::GetTime(), kStart);   // not one pump pass
}

TEST_F(MoviePlayerTest, OversizedMovieIsClippedToThePort) {
    // Larger than the 1024 x 768 port: centred on the 640 x 480 display it
    // starts at -480, -310 and reaches past the port's right and bottom.
    const smkwrite::Movie movie = testsupport::PatternMovie(1600, 1100, 1, 40);
    Write("big.smk", movie);
    CreatePlayer();
    ASSERT_EQ(PlayMovieAndWait("big.smk"), 0);
    ASSERT_EQ(g_shown.size(), 1u);
    EXPECT_EQ(g_MovieRect.left, -480);
    EXPECT_EQ(g_MovieRect.top, -310);
    EXPECT_EQ(g_MovieRect.right, 1120);
    EXPECT_EQ(g_MovieRect.bottom, 790);

    // The whole port holds the movie's middle; the copy port the part that
    // the display shows.
    ASSERT_EQ(MoviePlay("big.smk", -480, -310), 1);
    MovieTick();
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            // The movie starts at (-480, -310), so port pixel (x, y) shows movie pixel (x + 480, y
            // + 310). The farthest one read is (1503, 1077), still inside 1600 by 1100, and so the
            // movie covers the whole port.
            const uint8_t want = movie.frames[0].pixels[size_t(y + 310) * 1600 + size_t(x + 480)];
            ASSERT_EQ(ScreenPort.pixels[size_t(y) * 1024 + size_t(x)], want) << x << "," << y;
            if (x < 640 && y < 480) {
                ASSERT_EQ(PristinePort.pixels[size_t(y) * 1024 + size_t(x)], want) << x << "," << y;
            }
        }
}

TEST_F(MoviePlayerTest, NoPlayerOrAnotherKindMakesEveryCallDoNothing) {
    EXPECT_EQ(CreateMoviePlayer(nullptr), 0);
    MovieParams other = Params();
    // Every other parameter is valid, so the refusal can only come from the kind.
    other.playerKind = 1;
    EXPECT_EQ(CreateMoviePlayer(&other), 0);
    EXPECT_EQ(g_MoviePlayer, nullptr);
    Write("n.smk", testsupport::PatternMovie(16, 16, 2, 40));
    // These are all reachable with no player at all, and each must return 0 instead of using the
    // null g_MoviePlayer.
    const std::vector<std::function<int32_t()>> calls = {
        [] { return IsMoviePlayerOpen(); },       [] { return MovieClosePlayer(); },
        [] { return IsMoviePlaying(); },          [] { return MoviePlay("n.smk", 0, 0); },
        [] { return MovieStop(); },               [] { return MovieOpen("n.smk"); },
        [] { return MovieClose(); },              [] { return MovieShowFrame(); },
        [] { return MovieRealizePalette(); },     [] { return MovieTick(); },
        [] { return MovieGetWidth("n.smk"); },    [] { return MovieGetHeight("n.smk"); },
        [] { return MovieSoundOnOff(1); },        [] { return MovieSetVolume(50); },
    };
    for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i](), 0) << "call " << i;
    // The presentation falls through after one pump pass.
    EXPECT_EQ(PlayMovieAndWait("n.smk"), 0);
    EXPECT_EQ(plat::GetTime(), kStart + 1);
}

TEST_F(MoviePlayerTest, CallsWithNoOpenMovieDoNothing) {
    CreatePlayer();
    const std::vector<uint8_t> before = Snapshot(ScreenPort);
    EXPECT_EQ(IsMoviePlayerOpen(), 1);
    EXPECT_EQ(IsMoviePlaying(), 0);
    EXPECT_EQ(MovieClose(), 0);
    EXPECT_EQ(MovieShowFrame(), 0);
    EXPECT_EQ(MovieTick(), 0);
    EXPECT_EQ(MovieSetVolume(50), 0);
    EXPECT_EQ(MovieRealizePalette(), 0);
    EXPECT_EQ(MovieSoundOnOff(0), 1);   // passes no movie to the library, which ignores it
    // Stopping succeeds with nothing open, unlike MovieClose, which returns 0 in the same state.
    EXPECT_EQ(MovieStop(), 1);
    EXPECT_EQ(MovieClosePlayer(), 1);
    // Closing the player leaves the object in place: g_MoviePlayer can still be read here, and
    // MoviePlay is called on it below.
    EXPECT_EQ(static_cast<SmackPlayer*>(g_MoviePlayer)->playerStatus, 5);
    EXPECT_EQ(Snapshot(ScreenPort), before);
    // A file that does not open: PlayMovie fails and nothing is drawn.
    EXPECT_EQ(MoviePlay("missing.smk", 0, 0), 0);
    EXPECT_EQ(static_cast<SmackPlayer*>(g_MoviePlayer)->playerStatus, 2);
    EXPECT_EQ(Snapshot(ScreenPort), before);
}

TEST_F(MoviePlayerTest, AModeThePlayerCannotShowFailsWithoutLeakingTheMovie) {
    Write("x.smk", testsupport::PatternMovie(16, 16, 2, 40));
    MovieParams p = Params();
    // The movie file itself is good, so MoviePlay gets as far as opening it before the mode makes
    // it fail.
    p.mode = 2;
    CreatePlayer(p);
    EXPECT_EQ(MoviePlay("x.smk", 0, 0), 0);
    EXPECT_EQ(IsMoviePlaying(), 0);
    EXPECT_EQ(MoviePlay("x.smk", 0, 0), 0);   // the first one is released here (the leak check sees it)
}

TEST_F(MoviePlayerTest, OneFrameMovieClosesOnItsFirstFrame) {
    Write("one.smk", testsupport::PatternMovie(16, 16, 1, 40));
    CreatePlayer();
    // Opening and showing are called directly, without MoviePlay or a tick. Closing after the last
    // frame is thus part of MovieShowFrame, which still returns 1 for the frame it showed.
    ASSERT_EQ(MovieOpen("one.smk"), 1);
    EXPECT_EQ(MovieShowFrame(), 1);
    EXPECT_EQ(IsMoviePlaying(), 0);
}

TEST_F(MoviePlayerTest, OldVersionFileIsCentredAsIfItHadNoSize) {
    std::vector<uint8_t> bytes = testsupport::EncodeMovie(testsupport::PatternMovie(16, 16, 1, 40));
    // Only the version letter changes; the rest is still a complete movie. The header reader gives
    // such a file a width and height of 0.
    bytes[3] = 'a';   // "SMKa"
    std::ofstream((fs::path(dir.path()) / "tarrow" / "Smk" / "old.smk").string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    CreatePlayer();
    EXPECT_EQ(MovieGetWidth("old.smk"), 0);
    EXPECT_EQ(PlayMovieAndWait("old.smk"), 0);
    // Centring a size of 0 by 0 puts both sides at 640 / 2 = 320 and the top at 480 / 2 = 240, so
    // the rectangle is empty although the movie plays to its end.
    EXPECT_EQ(g_MovieRect.left, 320);
    EXPECT_EQ(g_MovieRect.right, 320);
    EXPECT_EQ(g_MovieRect.top, 240);
}

TEST_F(MoviePlayerTest, FrameModesAndPosition) {
    const smkwrite::Movie movie = testsupport::PatternMovie(32, 16, 2, 40);
    Write("f.smk", movie);
    CreatePlayer();
    // Another frame mode: frames reach the screen port but not the display.
    SetMovieFrameMode(0);
    SetMoviePosition(8, 4);
    EXPECT_EQ(PlayMovieAndWait("f.smk"), 0);
    ASSERT_EQ(g_shown.size(), 2u);
    // The callback ran for both frames, yet the display stays black: in mode 0 the copy to it is
    // left out.
    EXPECT_EQ(g_shown[0].display, std::vector<uint8_t>(640 * 480, 0));
    EXPECT_EQ(g_MovieRect.left, 8);
    EXPECT_EQ(g_MovieRect.top, 4);
    // Both come back to their defaults.
    EXPECT_EQ(GetMovieFrameMode(), 1);
    // Mode and position hold for one movie only. The second run is centred again, at (640 - 32) /
    // 2 = 304, and callers who want other settings must set them before every movie.
    EXPECT_EQ(PlayMovieAndWait("f.smk"), 0);
    EXPECT_EQ(g_MovieRect.left, 304);
}

TEST_F(MoviePlayerTest, VolumeFollowsTheMusicVolume) {
    smkwrite::Movie movie = testsupport::PatternMovie(16, 16, 2, 40);
    movie.tracks.push_back({11025, 8, 1});
    // At 11,025 samples a second 441 samples last 40 ms, exactly one frame period.
    for (smkwrite::Frame& f : movie.frames) f.audio[0].assign(441, 128);
    Write("s.smk", movie);
    RecordingSound sound;
    MovieParams p = Params();
    p.directSound = &sound;
    CreatePlayer(p);
    int32_t music = 40;
    g_MovieOptions.musicVolume = &music;
    EXPECT_EQ(PlayMovieAndWait("s.smk"), 0);
    EXPECT_EQ(PlayMovieOnBlack("s.smk"), 0);
    // With the music at 40 PlayMovieAndWait asks for 70 and PlayMovieOnBlack for 100, each
    // multiplied by 327 on the way to the sound device: 22,890 and 32,700. The order of the two
    // calls above is the order of the list.
    EXPECT_EQ(sound.volumes, (std::vector<int>{70 * 327, 100 * 327}));
    // Two movies of two frames each, with 441 samples a frame, make 1,764.
    EXPECT_EQ(sound.queued, 4u * 441u);
}

TEST_F(MoviePlayerTest, LibraryBufferModeBlitsToTheWindow) {
    const smkwrite::Movie movie = testsupport::PatternMovie(32, 16, 2, 40);
    Write("b.smk", movie);
    MovieParams p = Params();
    p.mode = 0;
    CreatePlayer(p);
    ASSERT_EQ(MoviePlay("b.smk", 50, 60), 1);
    MovieTick();
    // In mode 0 the frame is checked on the display only, at the position given to MoviePlay.
    EXPECT_EQ(DisplayRect(50, 60, 32, 16), movie.frames[0].pixels);
    // The palette can be realized only while a movie is open: 1 here, and 0 again once MovieStop
    // has ended it.
    EXPECT_EQ(MovieRealizePalette(), 1);
    EXPECT_EQ(MovieStop(), 1);
    EXPECT_EQ(MovieRealizePalette(), 0);
}

// The sample movies of the data root that mkdata writes beside the programs.
TEST(SampleMovies, LogoAndOpeningPlayForSomeSecondsWithSound) {
    // The path comes from the running program and not from the working directory, so the test can
    // be started from anywhere.
    const fs::path smk = fs::read_symlink("/proc/self/exe").parent_path() / "tarrow" / "Smk";
    for (const char* name : {"qenlogo.smk", "openmov.smk"}) {
        const std::string path = (smk / name).string();
        SmackInfo info;
        ASSERT_EQ(SmackReadInfo(path.c_str(), &info), 1) << path << " (mkdata writes it)";
        EXPECT_LE(info.width, 640u) << name;
        EXPECT_LE(info.height, 480u) << name;
        EXPECT_GT(info.audioRate[0], 0) << name;
        // msWhole leaves out the tenths, so the length comes out slightly short. The limits of 2.5
        // and 8 seconds are wide enough for that.
        const uint32_t ms = info.frames * info.msWhole;
        EXPECT_GE(ms, 2500u) << name;
        EXPECT_LE(ms, 8000u) << name;
        plat::Smack* m = plat::SmackOpen(path, plat::kSmackAllTracks, -1);
        ASSERT_NE(m, nullptr) << plat::SmackLastError();
        std::vector<uint8_t> dest(size_t(m->Width) * m->Height);
        // The pitch passed is the movie's own width, so dest needs no padding and has exactly
        // Width times Height bytes.
        plat::SmackToBuffer(m, 0, 0, int32_t(m->Width), int32_t(m->Height), dest.data(), 0);
        // The count starts at 1 because the loop's first clause already decodes a frame. With 3
        // frames FrameNum goes 0, 1, 2, the body runs twice and the count ends at 3.
        // SmackNextFrame has to come before SmackDoFrame, or the same frame would be decoded
        // again.
        uint32_t frames = 1;
        for (plat::SmackDoFrame(m); m->FrameNum + 1 < m->Frames; ++frames) {
            plat::SmackNextFrame(m);
            plat::SmackDoFrame(m);
        }
        EXPECT_EQ(frames, info.frames) << name;
        // After the last frame the picture must hold at least one pixel that is not colour 0,
        // which an undecoded buffer would fail.
        EXPECT_NE(std::count(dest.begin(), dest.end(), 0), std::ptrdiff_t(dest.size())) << name;
        plat::SmackClose(m);
    }
}

}  // namespace
