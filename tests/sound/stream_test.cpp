// Streamed sounds on the manual mixer with the real notification thread:
// the file's samples in order, the repeat rules (also for files shorter than
// the buffer), the stop boundary, kills, empty and truncated files, files of
// other formats converted and of codings refused, names that leave the data
// root, and open files over many cycles.
#include <gtest/gtest.h>

#include <filesystem>

#include "sound_support.h"

namespace {

using namespace soundtest;

class StreamTest : public SoundTest {
protected:
    // A bank whose first entry streams name.
    void Bank(const std::string& name) {
        WriteBank({{name, true, {}}, {"Click", false, ToBytes(Pattern(99, 100))}});
    }
    // A set-up engine playing the bank's stream of name once: its handle,
    // 0 when it did not start.
    int32_t StartStream(const std::string& name) {
        Bank(name);
        return Init() == 1 ? CS_PlaySound(1, 200, 1) : 0;
    }
    // Renders block by block until the sound reports its end; the frames
    // rendered then, or -1 when it did not end within limit frames.
    int RenderUntilDone(int32_t handle, int limit, Samples* out) {
        for (int frames = 0; frames < limit; frames += 250) {
            Samples s = Render(250);
            out->insert(out->end(), s.begin(), s.end());
            if (CS_IsSoundDone(handle)) return frames + 250;
        }
        return -1;
    }
};

Samples Repeated(const Samples& s, int times) {
    Samples r;
    for (int k = 0; k < times; ++k) r.insert(r.end(), s.begin(), s.end());
    return r;
}

TEST_F(StreamTest, FileSamplesPlayInOrderThenSilenceAndTheEndComesOnce) {
    const Samples music = Pattern(21, 5000);
    WriteStreamFile("Theme.wav", ToBytes(music));
    Bank("theme.WAV");
    ASSERT_EQ(Init(), 1);
    const int32_t h = CS_PlaySound(1, 200, 1);
    ASSERT_EQ(h, 2);
    Samples out;
    // The file holds 10,000 sample bytes, 5 quarters: the end flag goes up
    // at the refill event at 4 quarters (the cursor within a quarter of the
    // samples' end), and the stream stops one event later, at 5 quarters =
    // 5,000 frames, as its last sample has played; the thread sees that
    // event in the block after it.
    EXPECT_EQ(RenderUntilDone(h, 20000, &out), 5250);
    ASSERT_GE(out.size(), music.size());
    EXPECT_TRUE(std::equal(music.begin(), music.end(), out.begin()));
    EXPECT_TRUE(AllSilent(out, music.size()));
    EXPECT_TRUE(AllSilent(Render(4000)));
    EXPECT_EQ(TakeDoneMessages(), (std::vector<std::pair<int32_t, int32_t>>{{h, 0}}));
}

// A 22,050 Hz 16-bit mono WAVE file of samples with a chunk of other bytes
// ("LIST", as tools keep a file's tags there) of the size given before or
// after its data.
Bytes WaveWithList(const Bytes& samples, uint32_t listBytes, bool listFirst) {
    Bytes b;
    auto put32 = [&b](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    auto text = [&b](const char* t) { b.insert(b.end(), t, t + 4); };
    auto list = [&] {
        text("LIST");
        put32(listBytes);
        b.insert(b.end(), listBytes, 'i');
    };
    text("RIFF");
    put32(uint32_t(4 + 24 + 8 + listBytes + 8 + samples.size()));
    text("WAVE");
    text("fmt ");
    put32(16);
    put32(1 | 1u << 16);   // PCM, one channel
    put32(22050);
    put32(44100);
    put32(2 | 16u << 16);  // 2 bytes a frame, 16 bits a sample
    if (listFirst) list();
    text("data");
    put32(uint32_t(samples.size()));
    b.insert(b.end(), samples.begin(), samples.end());
    if (!listFirst) list();
    return b;
}

// A file's other chunks are no samples: a stream with a chunk of 1 MB of
// tags before or after its samples ends when its samples have played, as
// the same samples alone do.
TEST_F(StreamTest, AStreamEndsWhenItsSamplesHavePlayedWhateverElseTheFileHolds) {
    const Samples music = Pattern(29, 5000);
    const struct {
        const char* name;
        uint32_t list;
        bool first;
    } cases[] = {{"Plain.wav", 0, false}, {"TagsFirst.wav", 1000000, true}, {"TagsLast.wav", 1000000, false}};
    std::vector<mkdata::BankSound> bank;
    for (const auto& c : cases) {
        WriteBytes(std::string("Wav/") + c.name, c.list ? WaveWithList(ToBytes(music), c.list, c.first) : Bytes{});
        if (!c.list) WriteStreamFile(c.name, ToBytes(music));
        bank.push_back({c.name, true, {}});
    }
    WriteBank(bank);
    ASSERT_EQ(Init(), 1);
    for (size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].name);
        const int32_t h = CS_PlaySound(int32_t(k + 1), 200, 1);
        ASSERT_GT(h, 0);
        Samples out;
        EXPECT_EQ(RenderUntilDone(h, 20000, &out), 5250);
        EXPECT_TRUE(std::equal(music.begin(), music.end(), out.begin()));
        EXPECT_TRUE(AllSilent(out, music.size()));
        EXPECT_EQ(TakeDoneMessages(), (std::vector<std::pair<int32_t, int32_t>>{{h, int32_t(k)}}));
    }
}

TEST_F(StreamTest, FileShorterThanAQuarterEndsAtTheSecondRefillEvent) {
    const Samples music = Pattern(22, 500);
    WriteStreamFile("Short.wav", ToBytes(music));
    Bank("Short.wav");
    ASSERT_EQ(Init(), 1);
    const int32_t h = CS_PlaySound(1, 200, 1);
    Samples out;
    EXPECT_EQ(RenderUntilDone(h, 20000, &out), 2250);   // events at 1,000 and 2,000 frames
    EXPECT_TRUE(std::equal(music.begin(), music.end(), out.begin()));
    EXPECT_TRUE(AllSilent(out, music.size()));
}

struct PassCase {
    int32_t repeat;
    size_t frames;
    int passes;
};
class StreamRepeatTest : public StreamTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(StreamRepeatTest, PassesFollowEachOtherWithoutAGap) {
    const PassCase c = GetParam();
    const Samples music = Pattern(23, c.frames);
    WriteStreamFile("Loop.wav", ToBytes(music));
    Bank("Loop.wav");
    ASSERT_EQ(Init(), 1);
    const int32_t h = CS_PlaySound(1, 200, c.repeat);
    ASSERT_GT(h, 0);
    Samples out;
    const int endedAt = RenderUntilDone(h, 40000, &out);
    const Samples want = Repeated(music, c.passes);
    ASSERT_GE(out.size(), want.size());
    EXPECT_TRUE(std::equal(want.begin(), want.end(), out.begin()));
    EXPECT_TRUE(AllSilent(out, want.size()));
    EXPECT_GT(endedAt, 0);
}

// 700 frames is shorter than the buffer (4,000 frames): the passes made by
// the first fill count too.
INSTANTIATE_TEST_SUITE_P(Repeats, StreamRepeatTest,
                         ::testing::Values(PassCase{1, 5000, 1}, PassCase{0, 5000, 1}, PassCase{3, 5000, 3},
                                           PassCase{2, 5000, 2}, PassCase{3, 700, 3}, PassCase{2, 700, 2},
                                           PassCase{1, 700, 1}, PassCase{4, 1000, 4}));

TEST_F(StreamTest, RepeatMinusOneNeverEnds) {
    const Samples music = Pattern(24, 700);
    WriteStreamFile("Forever.wav", ToBytes(music));
    Bank("Forever.wav");
    ASSERT_EQ(Init(), 1);
    const int32_t h = CS_PlaySound(1, 200, -1);
    const Samples out = Render(30 * 700);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), Repeated(music, 30).begin()));
    EXPECT_EQ(CS_IsSoundDone(h), 0);
    EXPECT_TRUE(TakeDoneMessages().empty());
}

int OpenFiles() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

TEST_F(StreamTest, KillStopsSilentlyAndClosesTheFile) {
    WriteStreamFile("Music.wav", ToBytes(Pattern(25, 9000)));
    Bank("Music.wav");
    ASSERT_EQ(Init(), 1);
    const int32_t h = CS_PlaySound(1, 200, -1);
    Render(1500);
    EXPECT_EQ(CS_KillPlayingSound(h), 1);
    EXPECT_TRUE(AllSilent(Render(5000)));
    EXPECT_EQ(CS_IsSoundDone(h), 1);
    EXPECT_TRUE(TakeDoneMessages().empty());
    const int before = OpenFiles();
    for (int k = 0; k < 1000; ++k) {
        const int32_t s = CS_PlaySound(1, 200, -1);
        ASSERT_GT(s, 0) << k;
        if (k % 10 == 0) Render(250);
        ASSERT_EQ(CS_KillPlayingSound(s), 1);
    }
    EXPECT_EQ(OpenFiles(), before);
}

TEST_F(StreamTest, EmptyAndTruncatedDataEndCleanly) {
    WriteStreamFile("Empty.wav", {});
    const Samples music = Pattern(26, 3000);
    WriteStreamFile("Cut.wav", ToBytes(music));
    // The data chunk claims 6,000 bytes; the file ends 2,000 bytes early.
    std::filesystem::resize_file(DataRoot() + "/Wav/Cut.wav", std::filesystem::file_size(DataRoot() + "/Wav/Cut.wav") - 2000);
    WriteBank({{"Empty.wav", true, {}}, {"Cut.wav", true, {}}});
    ASSERT_EQ(Init(), 1);
    // Looping for ever over nothing would never end; it ends like a short file.
    const int32_t empty = CS_PlaySound(1, 200, -1);
    ASSERT_GT(empty, 0);
    Samples out;
    EXPECT_EQ(RenderUntilDone(empty, 20000, &out), 2250);
    EXPECT_TRUE(AllSilent(out));
    const int32_t cut = CS_PlaySound(2, 200, 2);
    out.clear();
    EXPECT_GT(RenderUntilDone(cut, 40000, &out), 0);
    const Samples present(music.begin(), music.begin() + 2000);
    EXPECT_TRUE(std::equal(present.begin(), present.end(), out.begin()));
    EXPECT_TRUE(std::equal(present.begin(), present.end(), out.begin() + 2000));   // the second pass
    EXPECT_TRUE(AllSilent(out, 4000));
}

// A stream file of any PCM samples (8 or 16 bits, mono or stereo, any rate,
// ffmpeg's extensible record of PCM too) is converted to the channels'
// format as it is read: its tone is heard at its level for its length, one
// above half the output's rate is taken out rather than folded down, and
// its end comes once.
class StreamFormatTest : public StreamTest, public ::testing::WithParamInterface<WaveCase> {};

TEST_P(StreamFormatTest, AFileOfAnyPcmFormatIsHeardAsItsTone) {
    const WaveFormat& w = GetParam().format;
    const plat::AudioFormat f{w.samplesPerSec, w.bitsPerSample, w.channels};
    constexpr double kHz = 1000, kLevel = 8000, kHigh = 15000;
    const uint32_t frames = f.rate / 5;
    WriteWaveFile("Tone.wav", w, ToneBytes(f, frames, kHz, kLevel, kHigh, f.rate > 2 * kHigh ? kLevel : 0));
    const int32_t h = StartStream("Tone.wav");
    ASSERT_GT(h, 0);
    Samples out;
    ASSERT_GT(RenderUntilDone(h, 40000, &out), 0);
    const auto heard = std::ptrdiff_t(frames * plat::kAudioOutputRate / f.rate);
    EXPECT_NEAR(testsupport::ToneLevel(out.begin() + 200, out.begin() + heard - 200, kHz), kLevel, kLevel * 0.03);
    EXPECT_LT(testsupport::ToneLevel(out.begin() + 200, out.begin() + heard - 200, plat::kAudioOutputRate - kHigh),
              kLevel * 0.01);
    EXPECT_TRUE(AllSilent(out, size_t(heard) + 200));
    EXPECT_EQ(TakeDoneMessages(), (std::vector<std::pair<int32_t, int32_t>>{{h, 0}}));
}

INSTANTIATE_TEST_SUITE_P(Formats, StreamFormatTest, ::testing::ValuesIn(PcmWaveCases()), WaveCaseName);

// Samples the back end cannot play are refused for what they are, and the
// channel stays free: IEEE float (with a format chunk of 16 bytes, and in
// the extensible record), 24-bit PCM, ADPCM.
TEST_F(StreamTest, FilesOfSamplesTheChannelsCannotPlayAreRefused) {
    std::vector<mkdata::BankSound> bank;
    for (const std::string& name : WriteUnplayableWaves()) bank.push_back({name, true, {}});
    bank.push_back({"Click", false, ToBytes(Pattern(99, 100))});
    WriteBank(bank);
    ASSERT_EQ(Init(), 1);
    const int32_t click = int32_t(bank.size());
    for (int32_t id = 1; id < click; ++id) {
        EXPECT_EQ(CS_PlaySound(id, 200, 1), 0) << bank[size_t(id - 1)].name;
        EXPECT_EQ(CS_GetLastError(), kCsGeneric) << bank[size_t(id - 1)].name;
    }
    EXPECT_TRUE(AllSilent(Render(3000)));
    EXPECT_GT(CS_PlaySound(click, 1, 1), 0);
}

TEST_F(StreamTest, NamesOutsideTheDataRootAndMissingFilesAreRefused) {
    WriteStreamFile("Inside.wav", ToBytes(Pattern(27, 100)));
    testsupport::WriteFile(std::filesystem::current_path().string() + "/Outside.wav", "RIFF");
    WriteBank({{"..\\..\\Outside.wav", true, {}},
               {"../Wav/Inside.wav", true, {}},
               {(std::filesystem::current_path() / "tarrow/Wav/Inside.wav").string(), true, {}},
               {"Nowhere.wav", true, {}},
               {"inside.wav", true, {}}});
    ASSERT_EQ(Init(), 1);
    for (int id = 1; id <= 4; ++id) {
        EXPECT_EQ(CS_PlaySound(id, 200, 1), 0) << id;
        EXPECT_EQ(CS_GetLastError(), kCsGeneric) << id;
    }
    EXPECT_GT(CS_PlaySound(5, 200, 1), 0);
}

TEST_F(StreamTest, EightBitStreamIsPaddedWithItsOwnSilence) {
    WriteStreamFile("Byte.wav", Bytes(300, 0x90), 22050, 8, 1);
    Bank("Byte.wav");
    ASSERT_EQ(Init(7, 16), 1);   // 22,050 Hz, 8-bit, mono channels
    const int32_t h = CS_PlaySound(1, 200, 1);
    ASSERT_GT(h, 0);
    Samples out;
    EXPECT_GT(RenderUntilDone(h, 20000, &out), 0);
    for (size_t k = 0; k < 300; ++k) ASSERT_EQ(out[k], (0x90 - 128) * 256) << k;
    EXPECT_TRUE(AllSilent(out, 300));
}

TEST_F(StreamTest, StreamsAndOneShotsShareTheHandleCount) {
    WriteStreamFile("A.wav", ToBytes(Pattern(28, 100)));
    Bank("A.wav");
    ASSERT_EQ(Init(), 1);
    EXPECT_EQ(CS_PlaySound(1, 200, 1), 2);
    EXPECT_EQ(CS_PlaySound(2, 1, 1), 3);
    EXPECT_EQ(CS_PlaySound(1, 200, 1), 4);
}

}  // namespace
