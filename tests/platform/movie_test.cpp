// The movie library on movies from our own writer: pixels, palettes, sound,
// changed rectangles, clipping, timing and bad files.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "movies.h"
#include "platform/movie.h"
#include "platform/platform.h"
#include "support/fixture.h"

namespace {

using smkwrite::Movie;

// Lets a unique_ptr own an open movie, so an ASSERT that leaves a test early still closes it.
// unique_ptr skips the deleter for a null pointer, so a failed open costs no call.
struct Closer {
    void operator()(plat::Smack* m) const { plat::SmackClose(m); }
};
using MoviePtr = std::unique_ptr<plat::Smack, Closer>;

// Encodes the movie and opens it from memory. The encoded bytes are a local that dies on return,
// so the handle may not lean on them afterwards: every test that decodes through this helper
// relies on that. A refused movie comes back as an empty pointer, which callers check before use.
MoviePtr Open(const Movie& movie, uint32_t flags = plat::kSmackAllTracks) {
    std::vector<uint8_t> bytes = testsupport::EncodeMovie(movie);
    return MoviePtr(plat::SmackOpenMemory(bytes.data(), bytes.size(), flags));
}

// A sound output that plays nothing and keeps what the movie library hands it. Samples, volumes
// and stops pile up over the whole test, while track, channels and rate hold the values of the
// latest Queue call only.
class RecordingSound : public plat::MovieSound {
public:
    void Queue(int track, const int16_t* samples, size_t frames, int channels, int rate) override {
        this->track = track;
        this->channels = channels;
        this->rate = rate;
        // A frame here is one sample per channel, so the count of values is frames * channels: 101
        // stereo frames append 202 values, left interleaved as they came.
        this->samples.insert(this->samples.end(), samples, samples + frames * size_t(channels));
    }
    void SetVolume(int track, int volume, int pan) override {
        volumes.push_back({track, volume, pan});
    }
    void Stop(int track) override { stops.push_back(track); }

    // A track of -1 means Queue was never called, which keeps "no sound yet" apart from track 0.
    int track = -1, channels = 0, rate = 0;
    std::vector<int16_t> samples;
    std::vector<std::array<int, 3>> volumes;
    std::vector<int> stops;
};

using MovieLibraryTest = testsupport::FreshTest;

TEST_F(MovieLibraryTest, EveryFrameDecodesToTheWrittenPixelsAndPalette) {
    // 36 x 24: blocks of every kind, whole frames and skipped blocks.
    const Movie movie = testsupport::PatternMovie(36, 24, 6, 50);
    MoviePtr m = Open(movie);
    ASSERT_TRUE(m) << plat::SmackLastError();
    EXPECT_EQ(m->Width, 36u);
    EXPECT_EQ(m->Height, 24u);
    EXPECT_EQ(m->Frames, 6u);
    EXPECT_EQ(m->PeriodUs, 50000u);
    std::vector<uint8_t> dest(36 * 24, 0xEE);
    // The destination is set once and never cleared between frames. Blocks a frame skips must keep
    // the pixels of the frame before, so each comparison below also checks what earlier frames
    // left there.
    plat::SmackToBuffer(m.get(), 0, 0, 36, 24, dest.data(), 0);
    for (uint32_t i = 0; i < 6; ++i) {
        ASSERT_EQ(m->FrameNum, i);
        // The palette is compared before SmackDoFrame: opening the movie or stepping to a frame
        // already brings in its colours, and only the pixels wait for the decode.
        EXPECT_EQ(m->NewPalette, 1u) << "frame " << i;
        for (int k = 0; k < 768; ++k)
            ASSERT_EQ(m->Palette[k], smkwrite::StoredColour(movie.frames[i].palette[size_t(k)])) << "frame " << i;
        EXPECT_EQ(plat::SmackDoFrame(m.get()), 0u);
        EXPECT_EQ(dest, movie.frames[i].pixels) << "frame " << i;
        // The sixth call has no frame left to go to and must leave the movie on index 5, not wrap
        // to 0.
        plat::SmackNextFrame(m.get());
    }
    EXPECT_EQ(m->FrameNum, 5u);   // the last frame stays current
}

TEST_F(MovieLibraryTest, PaletteFlagOnlyWhenAFrameBringsOne) {
    MoviePtr m = Open(testsupport::PatternMovie(16, 16, 3, 50, false));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->NewPalette, 1u);   // the first frame always has one
    plat::SmackNextFrame(m.get());
    EXPECT_EQ(m->NewPalette, 0u);
    // Three bytes an entry, so 3 * 10 + 1 = 31 is the green of entry 10. A frame without a palette
    // leaves the earlier colours standing.
    EXPECT_EQ(m->Palette[3 * 10 + 1], smkwrite::StoredColour(uint8_t(30)));   // still frame 0's colours
}

TEST_F(MovieLibraryTest, ChangedRectanglesCoverOnlyWhatChanged) {
    Movie movie = testsupport::PatternMovie(32, 32, 1, 50);
    // The second frame is the first with a patch of 6 x 4 pixels altered at (20, 8). XOR with a
    // value other than zero changes every pixel in the patch, so its edges are known exactly.
    smkwrite::Frame second = movie.frames[0];
    second.newPalette = false;
    for (int y = 8; y < 12; ++y)
        for (int x = 20; x < 26; ++x) second.pixels[size_t(y) * 32 + size_t(x)] ^= 0x55;
    movie.frames.push_back(second);
    movie.frames.push_back(second);   // no change at all
    MoviePtr m = Open(movie);
    ASSERT_TRUE(m);
    std::vector<uint8_t> dest(64 * 64, 0);
    // Placed at (10, 5), so that rectangles given in movie coordinates would fail the checks: they
    // have to come back in those of the destination.
    plat::SmackToBuffer(m.get(), 10, 5, 64, 64, dest.data(), 0);

    plat::SmackDoFrame(m.get());   // the first frame: all of it
    ASSERT_EQ(plat::SmackToBufferRect(m.get(), 0), 1u);
    EXPECT_EQ((std::array<int32_t, 4>{m->LastRectx, m->LastRecty, m->LastRectw, m->LastRecth}),
              (std::array<int32_t, 4>{10, 5, 32, 32}));
    // Each call that returns 1 hands over one rectangle in the LastRect fields; 0 says none is
    // left. A rectangle is given once, so a caller can loop until 0.
    EXPECT_EQ(plat::SmackToBufferRect(m.get(), 0), 0u);

    plat::SmackNextFrame(m.get());
    plat::SmackDoFrame(m.get());
    // The patch at (20, 8) lands at (10 + 20, 5 + 8) = (30, 13). Its width stays 6: a rectangle
    // rounded out to whole blocks of 4 pixels would be 8 wide.
    ASSERT_EQ(plat::SmackToBufferRect(m.get(), 0), 1u);
    EXPECT_EQ((std::array<int32_t, 4>{m->LastRectx, m->LastRecty, m->LastRectw, m->LastRecth}),
              (std::array<int32_t, 4>{30, 13, 6, 4}));
    EXPECT_EQ(plat::SmackToBufferRect(m.get(), 0), 0u);

    plat::SmackNextFrame(m.get());
    plat::SmackDoFrame(m.get());
    EXPECT_EQ(plat::SmackToBufferRect(m.get(), 0), 0u);
}

// A movie placed partly outside its destination writes only inside it;
// guard bytes around the destination stay untouched.
TEST_F(MovieLibraryTest, DecodingIsClippedToTheDestination) {
    const Movie movie = testsupport::PatternMovie(40, 24, 1, 50);
    struct Case {
        int32_t left, top;
    };
    // In order: over the left and top edges, over the right and bottom, wholly to the left
    // (columns -100 to -61), wholly below the 20 rows, and over the left, right and bottom at
    // once, where columns -4 to 35 meet a destination 32 wide.
    const Case cases[] = {{-12, -8}, {20, 10}, {-100, 0}, {0, 30}, {-4, 6}};
    const int32_t pitch = 32, height = 20, guard = 64;
    for (const Case& c : cases) {
        MoviePtr m = Open(movie);
        ASSERT_TRUE(m);
        // Two rows of guard bytes lie on each side of the 32 x 20 destination, 768 bytes in all.
        // The same fill inside it shows which pixels the decoder left alone.
        std::vector<uint8_t> mem(size_t(pitch * height + 2 * guard), 0xAB);
        uint8_t* dest = mem.data() + guard;
        plat::SmackToBuffer(m.get(), c.left, c.top, pitch, height, dest, 0);
        plat::SmackDoFrame(m.get());
        for (int i = 0; i < guard; ++i) {
            ASSERT_EQ(mem[size_t(i)], 0xAB) << c.left << "," << c.top;
            ASSERT_EQ(mem[mem.size() - 1 - size_t(i)], 0xAB) << c.left << "," << c.top;
        }
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < pitch; ++x) {
                // Turns a destination pixel back into a movie pixel: with left = -12, destination
                // column 0 shows movie column 12. Pixels the movie does not cover must still hold
                // the fill.
                int32_t mx = x - c.left, my = y - c.top;
                bool inside = mx >= 0 && my >= 0 && mx < 40 && my < 24;
                uint8_t want = inside ? movie.frames[0].pixels[size_t(my) * 40 + size_t(mx)] : 0xAB;
                ASSERT_EQ(dest[y * pitch + x], want) << c.left << "," << c.top << " at " << x << "," << y;
            }
        // A movie wholly outside the destination may have no rectangle to give, so the bounds are
        // checked only when there is one.
        if (plat::SmackToBufferRect(m.get(), 0)) {
            EXPECT_GE(m->LastRectx, 0);
            EXPECT_GE(m->LastRecty, 0);
            EXPECT_LE(m->LastRectx + m->LastRectw, pitch);
            EXPECT_LE(m->LastRecty + m->LastRecth, height);
        }
    }
}

TEST_F(MovieLibraryTest, FramesFallDueAtTheHeaderPeriod) {
    plat::UseFakeClock(true, 5000);
    struct Case {
        int32_t rate;
        uint32_t periodUs;
    };
    // Milliseconds, 10 us units, and a rate of 0 (10 frames a second).
    const Case cases[] = {{40, 40000}, {-6667, 66670}, {0, 100000}};
    for (const Case& c : cases) {
        // The clock goes back before each open, so every movie starts at 5000 and the due times
        // below can be counted from there.
        plat::SetFakeTime(5000);
        MoviePtr m = Open(testsupport::PatternMovie(8, 8, 4, c.rate));
        ASSERT_TRUE(m);
        EXPECT_EQ(m->PeriodUs, c.periodUs);
        EXPECT_EQ(plat::SmackWait(m.get()), 0u);   // frame 0 at once
        plat::SmackNextFrame(m.get());
        for (uint32_t frame = 1; frame < 4; ++frame) {
            // Due times are counted from the start in microseconds and cut to milliseconds last,
            // so the lost fractions do not add up. At 66670 us frame 3 is due after 200 ms, at
            // 5200; adding 66 ms three times would give 198.
            const uint32_t due = 5000 + uint32_t(uint64_t(frame) * c.periodUs / 1000);
            plat::SetFakeTime(due - 10);
            EXPECT_EQ(plat::SmackMsUntilDue(m.get()), 10u) << c.rate << " frame " << frame;
            plat::SetFakeTime(due - 1);
            EXPECT_EQ(plat::SmackWait(m.get()), 1u) << c.rate << " frame " << frame;
            plat::SetFakeTime(due);
            EXPECT_EQ(plat::SmackWait(m.get()), 0u) << c.rate << " frame " << frame;
            EXPECT_EQ(plat::SmackMsUntilDue(m.get()), 0u) << c.rate << " frame " << frame;
            plat::SmackNextFrame(m.get());
        }
    }
}

TEST_F(MovieLibraryTest, WaitSurvivesTheClockWrapping) {
    // The clock starts 16 ms before its 32-bit wrap. At 0x50, which is 80, 16 + 80 = 96 ms have
    // passed and 4 of the 100 remain. Comparing the raw clock values instead of their difference
    // would go wrong here.
    plat::UseFakeClock(true, 0xFFFFFFF0u);
    MoviePtr m = Open(testsupport::PatternMovie(8, 8, 2, 100));
    ASSERT_TRUE(m);
    plat::SmackNextFrame(m.get());
    plat::SetFakeTime(0x00000050u);   // 96 ms later
    EXPECT_EQ(plat::SmackWait(m.get()), 1u);
    EXPECT_EQ(plat::SmackMsUntilDue(m.get()), 4u);
    plat::SetFakeTime(0x00000054u);   // 100 ms later
    EXPECT_EQ(plat::SmackWait(m.get()), 0u);
}

struct SoundCase {
    int bits, channels;
    uint32_t rate;
};

class MovieSoundTest : public MovieLibraryTest, public ::testing::WithParamInterface<SoundCase> {};

// Writes the same wave into the movie's track and into the list of expected 16-bit samples, then
// plays all frames and compares the two. Any lost, doubled or swapped sample breaks the equality,
// across frame borders too.
TEST_P(MovieSoundTest, PcmComesBackExactly) {
    const SoundCase c = GetParam();
    Movie movie = testsupport::PatternMovie(8, 8, 3, 50);
    movie.tracks.push_back({c.rate, c.bits, c.channels});
    std::vector<int16_t> want;
    uint32_t seed = 99;
    for (smkwrite::Frame& f : movie.frames) {
        for (int s = 0; s < 101 * c.channels; ++s) {
            seed = seed * 1664525u + 1013904223u;
            // A wave with noise: small and large steps, wrapping included.
            int v = int((s * 37) % 200) - 100 + int((seed >> 24) % 7) * ((s % 13 == 0) ? 4000 : 1);
            // Bytes are unsigned with 128 as silence, and the output is 16-bit, so a byte is
            // centred and scaled by 256: 67 becomes (67 - 128) * 256 = -15616. The large steps on
            // every thirteenth sample wrap in the cast, and the expected value is taken after
            // that.
            if (c.bits == 8) {
                uint8_t b = uint8_t(v + 128);
                f.audio[0].push_back(b);
                want.push_back(int16_t((int(b) - 128) * 256));
            } else {
                // The cast wraps large values into 16 bits first; the sample is then stored low
                // byte first and expected back unchanged.
                int16_t w = int16_t(v * 97);
                f.audio[0].push_back(uint8_t(uint16_t(w) & 0xFF));
                f.audio[0].push_back(uint8_t(uint16_t(w) >> 8));
                want.push_back(w);
            }
        }
    }
    // Declared before the movie, so it is destroyed after it: closing a movie still calls Stop on
    // the output.
    RecordingSound sound;
    plat::SmackSoundUseOutput(&sound);
    MoviePtr m = Open(movie);
    ASSERT_TRUE(m) << plat::SmackLastError();
    for (int i = 0; i < 3; ++i) {
        plat::SmackDoFrame(m.get());
        plat::SmackNextFrame(m.get());
    }
    EXPECT_EQ(sound.track, 0);
    EXPECT_EQ(sound.channels, c.channels);
    EXPECT_EQ(sound.rate, int(c.rate));
    EXPECT_EQ(sound.samples, want);

    // One call reaches the output for the movie's one track, with 50 * 327 = 16350 passed on
    // unscaled.
    plat::SmackVolumePan(m.get(), 0x7F, 50 * 327, 0);
    ASSERT_EQ(sound.volumes.size(), 1u);
    EXPECT_EQ(sound.volumes[0], (std::array<int, 3>{0, 16350, 0}));
    m.reset();
    EXPECT_EQ(sound.stops, std::vector<int>{0});
}

INSTANTIATE_TEST_SUITE_P(Formats, MovieSoundTest,
                         ::testing::Values(SoundCase{8, 1, 11025}, SoundCase{8, 2, 22050}, SoundCase{16, 1, 22050},
                                           SoundCase{16, 2, 44100}));

TEST_F(MovieLibraryTest, SoundOffOrNoOutputPlaysSilently) {
    Movie movie = testsupport::PatternMovie(8, 8, 2, 50);
    movie.tracks.push_back({11025, 8, 1});
    // 128 is silence in 8-bit sound, yet it would still arrive as 50 samples of 0. An empty list
    // below therefore means nothing was queued, not that silence was.
    for (smkwrite::Frame& f : movie.frames) f.audio[0].assign(50, 128);
    {
        MoviePtr m = Open(movie);   // no output: the track is not even decoded
        ASSERT_TRUE(m);
        plat::SmackDoFrame(m.get());
    }
    RecordingSound sound;
    plat::SmackSoundUseOutput(&sound);
    MoviePtr m = Open(movie);
    ASSERT_TRUE(m);
    // Switching the sound off stops the track, and the frame decoded afterwards must queue
    // nothing.
    EXPECT_EQ(plat::SmackSoundOnOff(m.get(), 0), 1u);
    plat::SmackDoFrame(m.get());
    EXPECT_TRUE(sound.samples.empty());
    EXPECT_EQ(sound.stops, std::vector<int>{0});
    EXPECT_EQ(plat::SmackSoundOnOff(nullptr, 1), 0u);
}

TEST_F(MovieLibraryTest, LineDoubledAndInterlacedMoviesDoubleTheirRows) {
    for (uint32_t flag : {smkwrite::kLineDoubled, smkwrite::kInterlaced}) {
        Movie movie = testsupport::PatternMovie(8, 8, 1, 50);
        movie.flags = flag;
        MoviePtr m = Open(movie);
        ASSERT_TRUE(m);
        // Height is the shown height, twice the 8 rows stored, so a destination has to be sized
        // from it.
        ASSERT_EQ(m->Height, 16u);
        std::vector<uint8_t> dest(8 * 16, 0xEE);
        plat::SmackToBuffer(m.get(), 0, 0, 8, 16, dest.data(), 0);
        plat::SmackDoFrame(m.get());
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x) {
                uint8_t stored = movie.frames[0].pixels[size_t(y / 2) * 8 + size_t(x)];
                // Row 5 comes from stored row 2 when lines are doubled, but is 0 when interlaced.
                // The 0xEE fill proves that the blank rows are written, not skipped.
                uint8_t want = (flag == smkwrite::kInterlaced && (y & 1)) ? 0 : stored;
                ASSERT_EQ(dest[size_t(y) * 8 + size_t(x)], want) << flag << " at " << x << "," << y;
            }
    }
}

TEST_F(MovieLibraryTest, RingFrameIsNotPlayed) {
    Movie movie = testsupport::PatternMovie(8, 8, 3, 50);
    movie.flags = smkwrite::kRingFrame;
    MoviePtr m = Open(movie);
    ASSERT_TRUE(m);
    // The ring frame is left out of Frames, so five steps through three frames stop at index 2.
    EXPECT_EQ(m->Frames, 3u);
    for (int i = 0; i < 5; ++i) plat::SmackNextFrame(m.get());
    EXPECT_EQ(m->FrameNum, 2u);
}

TEST_F(MovieLibraryTest, BadFilesAreRefused) {
    const std::vector<uint8_t> good = testsupport::EncodeMovie(testsupport::PatternMovie(16, 16, 3, 50));
    // Copies the good file and overwrites four bytes at an offset, low byte first as the header
    // stores its numbers: 0x614B4D53 becomes 53 4D 4B 61, the text "SMKa".
    auto patched = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> b = good;
        for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(value >> (8 * i));
        return b;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Each case spoils one thing in a file that otherwise opens. The cut at 50 falls inside the
    // 104-byte header, the one at 110 just after it. The oversized counts must be held against the
    // file's real length, since a million frames would need 4 MB for their size table alone.
    const Case cases[] = {
        {"empty", {}},
        {"header cut", std::vector<uint8_t>(good.begin(), good.begin() + 50)},
        {"tables cut", std::vector<uint8_t>(good.begin(), good.begin() + 110)},
        {"signature", patched(0, 0x61534D4B)},
        {"old version", patched(0, 0x614B4D53)},   // "SMKa"
        {"zero width", patched(4, 0)},
        {"huge height", patched(8, 100000)},
        {"no frames", patched(12, 0)},
        {"frame count beyond the file", patched(12, 1000000)},
        {"tree size beyond the file", patched(52, 0x7FFFFFFF)},
    };
    for (const Case& c : cases) {
        plat::Smack* m = plat::SmackOpenMemory(c.bytes.data(), c.bytes.size(), plat::kSmackAllTracks);
        EXPECT_EQ(m, nullptr) << c.what;
        EXPECT_FALSE(plat::SmackLastError().empty()) << c.what;
        plat::SmackClose(m);
    }
    EXPECT_EQ(plat::SmackOpen("/nonexistent/movie.smk", plat::kSmackAllTracks, -1), nullptr);
}

TEST_F(MovieLibraryTest, TruncatedMovieEndsAtTheLastFrameItHas) {
    const Movie movie = testsupport::PatternMovie(32, 32, 8, 50);
    std::vector<uint8_t> bytes = testsupport::EncodeMovie(movie);
    // A third of the file is lost from its end, so the header and tables still promise 8 frames
    // while the data of the last ones is gone.
    bytes.resize(bytes.size() * 2 / 3);
    MoviePtr m(plat::SmackOpenMemory(bytes.data(), bytes.size(), plat::kSmackAllTracks));
    ASSERT_TRUE(m);
    std::vector<uint8_t> dest(32 * 32);
    plat::SmackToBuffer(m.get(), 0, 0, 32, 32, dest.data(), 0);
    uint32_t shown = 0;
    for (; shown < 8; ++shown) {
        plat::SmackDoFrame(m.get());
        // Opening must have lowered Frames to what the data holds. The loop then leaves at that
        // last frame with shown as its index; with all 8 frames it would reach 7.
        if (m->FrameNum == m->Frames - 1) break;
        plat::SmackNextFrame(m.get());
    }
    EXPECT_LT(shown, 7u);
}

TEST_F(MovieLibraryTest, NullHandlesDoNothing) {
    // SmackDoFrame answers 1 here, where a decoded frame gives 0, so a caller can tell the two
    // apart.
    EXPECT_EQ(plat::SmackDoFrame(nullptr), 1u);
    EXPECT_EQ(plat::SmackToBufferRect(nullptr, 0), 0u);
    EXPECT_EQ(plat::SmackWait(nullptr), 0u);
    plat::SmackNextFrame(nullptr);
    plat::SmackToBuffer(nullptr, 0, 0, 0, 0, nullptr, 0);
    plat::SmackVolumePan(nullptr, 1, 1, 0);
    plat::SmackClose(nullptr);
    plat::SmackBufferClose(nullptr);
    EXPECT_EQ(plat::SmackBufferSetPalette(nullptr), 0u);
}

TEST_F(MovieLibraryTest, LibraryBufferBlitsToTheWindowWithItsPalette) {
    plat::WindowDesc d;
    plat::Wnd w = plat::CreateMainWindow(d);
    const Movie movie = testsupport::PatternMovie(16, 12, 1, 50);
    MoviePtr m = Open(movie);
    ASSERT_TRUE(m);
    plat::SmackBuf* b = plat::SmackBufferOpen(w, 0, 16, 12, 0, 0);
    ASSERT_NE(b, nullptr);
    // Pitch, height and row order come from the buffer itself, so the movie decodes into whatever
    // layout the library chose.
    plat::SmackToBuffer(m.get(), 0, 0, int32_t(b->Pitch), int32_t(b->Height), b->Buffer, b->Reversed);
    plat::SmackBufferNewPalette(b, m->Palette, m->PalType);
    plat::SmackDoFrame(m.get());
    // The rectangles have to be drained after the decode, because only the parts blitted here
    // reach the window compared below.
    while (plat::SmackToBufferRect(m.get(), b->SurfaceType))
        EXPECT_EQ(plat::SmackBufferBlit(b, w, 100, 50, m->LastRectx, m->LastRecty, m->LastRectw, m->LastRecth), 0u);
    // The presented frame is 640 pixels a row, so the movie's first pixel, blitted to (100, 50),
    // is at 50 * 640 + 100 = 32100.
    const std::vector<uint8_t>& frame = plat::PresentedFrame();
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(frame[size_t(50 + y) * 640 + size_t(100 + x)], movie.frames[0].pixels[size_t(y) * 16 + size_t(x)]);
    plat::RGB live[256];
    plat::GetPalette(live);
    EXPECT_EQ(live[9].g, m->Palette[9 * 3 + 1]);
    plat::SmackBufferClose(b);
}

TEST_F(MovieLibraryTest, ColourRemapMapsToTheNearestEntry) {
    Movie movie = testsupport::PatternMovie(8, 8, 1, 50);
    // One colour throughout, so a single expected value covers the whole picture. Its palette
    // bytes start at 200 * 3 = 600.
    for (uint8_t& p : movie.frames[0].pixels) p = 200;
    MoviePtr m = Open(movie);
    ASSERT_TRUE(m) << plat::SmackLastError();
    // Two entries: black and the movie's colour 200 exactly.
    uint8_t pal[6] = {0, 0, 0, m->Palette[600], m->Palette[601], m->Palette[602]};
    // Set before the decode it has to affect. Entry 1 matches colour 200 exactly, so every pixel
    // must come out as 1, an index into the small palette and no longer into the movie's own.
    plat::SmackColorRemap(m.get(), pal, 2, 0);
    std::vector<uint8_t> dest(64, 0xEE);
    plat::SmackToBuffer(m.get(), 0, 0, 8, 8, dest.data(), 0);
    plat::SmackDoFrame(m.get());
    EXPECT_EQ(dest, std::vector<uint8_t>(64, 1));
}

}  // namespace
