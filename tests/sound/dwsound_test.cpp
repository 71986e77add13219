// The sound kit's back end (kind 1) on the manual mixer: what is heard is
// the kit's mixer's output. Bank sounds with their repeats, kills, pause and
// resume, the side and overall volumes, whole WAVE files of any format,
// sequences and word strings played back to back, songs, and the set-ups
// that fail.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/sound_kit.h"
#include "sound/dwsound.h"
#include "sound_support.h"
#include "tone_level.h"

namespace {

using namespace soundtest;

constexpr size_t kSoundFrames = 1500;   // six rendered blocks of 250

// Renders the kit's mixer in blocks; after each block the kit's thread has
// answered every end the block brought.
Samples KitRender(int frames, int block = 250) {
    Samples out;
    plat::AudioMixer* mixer = plat::DwsMixerForTests();
    if (!mixer) return out;
    Samples buf(static_cast<size_t>(block));
    for (int done = 0; done < frames; done += block) {
        const int n = std::min(block, frames - done);
        mixer->Render(buf.data(), n);
        plat::DwsSettleForTests();
        out.insert(out.end(), buf.begin(), buf.begin() + n);
    }
    return out;
}

Samples Concat(const std::vector<int>& seeds) {
    Samples all;
    for (int seed : seeds) {
        const Samples p = Pattern(seed, kSoundFrames);
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

class DwsTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        WriteBank(PatternSounds(6, kSoundFrames));
    }
    static int32_t InitKit(int32_t quality = 64) {
        return CS_InitSoundEngine("KezSnd.ds", kWave, 7, 7, quality, 10, plat::kMainWindow, 1);
    }
};

struct KitRepeatCase {
    int32_t repeat;
    int copies;   // heard in 8 sounds' time
};
class DwsRepeatTest : public DwsTest, public ::testing::WithParamInterface<KitRepeatCase> {};

TEST_P(DwsRepeatTest, BankSoundPlaysItsCountThenFreesItsChannel) {
    const KitRepeatCase c = GetParam();
    ASSERT_EQ(InitKit(), 1);
    EXPECT_EQ(CS_GetDirectSound(), nullptr);   // movies have no sound with this back end
    const int32_t h = CS_PlaySound(3, 1, c.repeat);
    ASSERT_GT(h, 0);
    const Samples out = KitRender(8 * kSoundFrames);
    EXPECT_EQ(CountCopies(out, Pattern(3, kSoundFrames)), c.copies);
    const bool ends = c.copies < 8;
    if (ends) {
        EXPECT_TRUE(AllSilent(out, size_t(c.copies) * kSoundFrames));
    }
    // A channel whose sound is gone is taken again first; one still playing is not.
    const int32_t next = CS_PlaySound(4, 1, 1);
    EXPECT_EQ(CS_GetEngine()->FindChannelByHandle(next), ends ? 0 : 1);
    EXPECT_EQ(CountCopies(KitRender(int(kSoundFrames)), Pattern(4, kSoundFrames)), ends ? 1 : 0);
}

// 0 and -1 play until killed; the copies of a loop follow without a gap.
INSTANTIATE_TEST_SUITE_P(Counts, DwsRepeatTest,
                         ::testing::Values(KitRepeatCase{1, 1}, KitRepeatCase{3, 3}, KitRepeatCase{-1, 8}, KitRepeatCase{0, 8}));

TEST_F(DwsTest, KillStopsTheSoundAtOnceAndAStaleHandleIsRefused) {
    ASSERT_EQ(InitKit(), 1);
    const int32_t h = CS_PlaySound(2, 1, -1);
    KitRender(500);
    EXPECT_EQ(CS_KillPlayingSound(h), 1);
    EXPECT_TRUE(AllSilent(KitRender(3000)));
    EXPECT_EQ(CS_KillPlayingSound(h), 0);   // no channel holds it
    EXPECT_EQ(CS_GetLastError(), kCsGeneric);
    // A sound that ended by itself is still on its channel until the next
    // search: the kit refuses to discard it.
    const int32_t once = CS_PlaySound(2, 1, 1);
    KitRender(2000);
    EXPECT_EQ(CS_KillPlayingSound(once), 0);
    EXPECT_EQ(CS_GetLastError(), kCsGeneric);
}

TEST_F(DwsTest, PauseHoldsEverySoundAndResumeGoesOn) {
    ASSERT_EQ(InitKit(), 1);
    CS_PlaySound(1, 1, 1);
    const Samples a = Pattern(1, kSoundFrames), b = Pattern(2, kSoundFrames);
    KitRender(600);
    EXPECT_EQ(CS_PauseAllSounds(), 1);
    EXPECT_GT(CS_PlaySound(2, 1, 1), 0);   // held from its start
    EXPECT_TRUE(AllSilent(KitRender(3000)));
    EXPECT_EQ(CS_UnPauseAllSounds(), 1);
    const Samples rest = KitRender(int(kSoundFrames) + 500);
    for (size_t k = 0; k < kSoundFrames; ++k) ASSERT_EQ(rest[k], (k + 600 < kSoundFrames ? a[k + 600] : 0) + b[k]) << k;
    EXPECT_TRUE(AllSilent(rest, kSoundFrames));
}

struct KitVolumeCase {
    int32_t left, right;       // the sound's sides (-1: as recorded)
    int32_t overall, second;   // the overall volumes
    double gain;
};
class DwsVolumeTest : public DwsTest, public ::testing::WithParamInterface<KitVolumeCase> {};

TEST_P(DwsVolumeTest, SidesAndOverallVolumeScaleWhatIsHeard) {
    const KitVolumeCase c = GetParam();
    ASSERT_EQ(InitKit(), 1);
    const int32_t h = CS_PlaySound(5, 1, 1);
    EXPECT_EQ(CS_SetSoundVolume(h, 10), 1);   // no effect with this back end
    EXPECT_EQ(CS_SetSoundLVolume(h, c.left), 1);
    EXPECT_EQ(CS_SetSoundRVolume(h, c.right), 1);
    EXPECT_EQ(CS_GetSoundRVolume(h), c.right == -1 ? 256 : c.right);
    EXPECT_EQ(CS_ChangeOverallVolume(c.overall, c.second), 1);
    const Samples out = KitRender(int(kSoundFrames));
    const Samples want = Pattern(5, kSoundFrames);
    for (size_t k = 0; k < kSoundFrames; ++k)
        ASSERT_NEAR(out[k], want[k] * c.gain, 2 + std::abs(want[k]) * 0.002) << k;
}

INSTANTIATE_TEST_SUITE_P(Gains, DwsVolumeTest,
                         ::testing::Values(KitVolumeCase{256, 256, 256, 256, 1.0}, KitVolumeCase{-1, 128, 256, 256, 0.75},
                                           KitVolumeCase{256, 0, 256, 256, 0.5}, KitVolumeCase{128, 128, 128, 128, 0.25},
                                           KitVolumeCase{256, 256, 256, 0, 0.5}, KitVolumeCase{0, 0, 256, 256, 0.0}));

TEST_F(DwsTest, VolumesTheKitRefuses) {
    ASSERT_EQ(InitKit(), 1);
    const int32_t h = CS_PlaySound(5, 1, -1);
    EXPECT_EQ(CS_SetSoundLVolume(h, 257), 0);
    EXPECT_EQ(CS_GetLastError(), kCsBadVolume);
    EXPECT_EQ(CS_SetSoundRVolume(h + 1, 100), 0);   // no channel holds it
    EXPECT_EQ(CS_GetLastError(), kCsBadSoundId);
    EXPECT_EQ(CS_ChangeOverallVolume(300, 256), 0);
    EXPECT_EQ(CS_GetLastError(), kCsGeneric);
    const Samples out = KitRender(int(kSoundFrames));
    EXPECT_EQ(CountCopies(out, Pattern(5, kSoundFrames)), 1);   // still at full volume
}

// ---- Sequences and word strings ------------------------------------------------------

// Runs a sequence (which waits for its sounds to finish) on a thread of its
// own while this one renders, block by block, whenever a sound is in the
// kit; the result of the call and everything heard.
std::pair<int32_t, Samples> PlayWhileRendering(const std::function<int32_t()>& call) {
    std::atomic<bool> done{false};
    int32_t result = 0;
    std::thread speaker([&] {
        result = call();
        done = true;
        plat::DwsWakeForTests();
    });
    Samples out;
    while (plat::DwsWaitForSoundForTests([&] { return done.load(); })) {
        const Samples block = KitRender(250);
        out.insert(out.end(), block.begin(), block.end());
    }
    speaker.join();
    return {result, out};
}

struct SequenceCase {
    std::vector<int32_t> indexes;   // empty: the text
    const char* text;
    std::vector<int> heard;   // the sound ids, in order
};
class DwsSequenceTest : public DwsTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(DwsSequenceTest, SoundsPlayBackToBackOnOneChannel) {
    const SequenceCase& c = GetParam();
    ASSERT_EQ(InitKit(), 1);
    EXPECT_EQ(CS_RegisterSoundString("one", 0), 1);
    EXPECT_EQ(CS_RegisterSoundString("two", 1), 1);
    EXPECT_EQ(CS_RegisterSoundString("three", 2), 1);
    const auto [result, out] = PlayWhileRendering([&] {
        return c.indexes.empty() ? CS_PlayString(c.text)
                                 : CS_SequenceSounds(c.indexes.data(), int32_t(c.indexes.size()), 0);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(CS_GetLastError(), kCsOk);
    // Each sound starts where the one before ends.
    const Samples want = Concat(c.heard);
    ASSERT_GE(out.size(), want.size());
    const auto miss = std::mismatch(want.begin(), want.end(), out.begin());
    EXPECT_EQ(miss.first, want.end()) << "first difference at frame " << (miss.first - want.begin());
    EXPECT_TRUE(AllSilent(out, want.size()));
    // Every cache buffer may be taken again.
    for (int32_t b = 0; b < CS_GetEngine()->CacheCount(); ++b) EXPECT_EQ(CS_GetEngine()->Cache(b).freeWord, 1) << b;
}

INSTANTIATE_TEST_SUITE_P(
    Orders, DwsSequenceTest,
    ::testing::Values(SequenceCase{{0, 1, 2, 3, 4}, nullptr, {1, 2, 3, 4, 5}}, SequenceCase{{5, 0}, nullptr, {6, 1}},
                      SequenceCase{{}, "three one  two", {3, 1, 2}}, SequenceCase{{}, "\tone one two one\n", {1, 1, 2, 1}}));

TEST_F(DwsTest, SequencesAndStringsRefusedBeforeAnythingPlays) {
    ASSERT_EQ(InitKit(), 1);
    const int32_t one[] = {1}, outside[] = {1, 6};
    EXPECT_EQ(CS_SequenceSounds(one, 1, 0), 0);   // fewer than two
    EXPECT_EQ(CS_GetLastError(), kCsGeneric);
    EXPECT_EQ(CS_SequenceSounds(outside, 2, 0), 0);
    EXPECT_EQ(CS_GetLastError(), kCsGeneric);
    EXPECT_EQ(CS_RegisterSoundString("go", 0), 1);
    EXPECT_EQ(CS_RegisterSoundString("go", 1), 0);   // already there
    EXPECT_EQ(CS_GetLastError(), kCsGeneric);
    EXPECT_EQ(CS_RegisterSoundString("far", 6), 0);   // index = count
    EXPECT_EQ(CS_GetLastError(), kCsBadWavIndex);
    EXPECT_EQ(CS_RegisterSoundString(std::string(32, 'w').c_str(), 1), 0);   // no room for its end
    EXPECT_EQ(CS_RegisterSoundString(std::string(31, 'w').c_str(), 1), 1);
    for (int k = 2; k < 32; ++k) EXPECT_EQ(CS_RegisterSoundString(("w" + std::to_string(k)).c_str(), 1), 1) << k;
    EXPECT_EQ(CS_RegisterSoundString("w32", 1), 0);   // the table holds 32
    EXPECT_EQ(CS_GetLastError(), kCsGeneric);
    EXPECT_EQ(CS_PlayString("go nowhere"), 0);
    EXPECT_EQ(CS_GetLastError(), kCsWordNotInList);
    EXPECT_EQ(CS_PlayString(("go " + std::string(32, 'w')).c_str()), 0);
    EXPECT_EQ(CS_GetLastError(), kCsGeneric);
    std::string many;
    for (int k = 0; k < 33; ++k) many += "go ";
    EXPECT_EQ(CS_PlayString(many.c_str()), 0);   // more words than the sequence holds
    EXPECT_EQ(CS_GetLastError(), kCsGeneric);
    EXPECT_TRUE(AllSilent(KitRender(2000)));
}

// ---- Whole WAVE files --------------------------------------------------------------

constexpr double kToneHz = 1000;
constexpr double kToneAmplitude = 8000;

class DwsWaveTest : public DwsTest, public ::testing::WithParamInterface<WaveCase> {};

// Half a second of a tone in any PCM format, ffmpeg's extensible record of
// PCM samples too, is heard as that tone, for that long.
TEST_P(DwsWaveTest, AWaveFileOfAnyPcmFormatIsHeardAsItsTone) {
    const WaveFormat& w = GetParam().format;
    const plat::AudioFormat f{w.samplesPerSec, w.bitsPerSample, w.channels};
    WriteWaveFile("Tone.wav", w, ToneBytes(f, f.rate / 2, kToneHz, kToneAmplitude));
    ASSERT_EQ(InitKit(), 1);
    const int32_t h = CS_PlayWavFile((DataRoot() + "/Wav/Tone.wav").c_str(), 7, 1);
    ASSERT_GT(h, 0);
    EXPECT_EQ(CS_GetEngine()->Channel(CS_GetEngine()->FindChannelByHandle(h)).priority, 7);
    const int half = int(plat::kAudioOutputRate / 2);
    const Samples out = KitRender(half + 2000);
    EXPECT_NEAR(testsupport::ToneLevel(out.begin() + 100, out.begin() + half - 100, kToneHz), kToneAmplitude,
                kToneAmplitude * 0.03);
    EXPECT_LT(testsupport::ToneLevel(out.begin() + 100, out.begin() + half - 100, 2 * kToneHz), kToneAmplitude * 0.01);
    EXPECT_TRUE(AllSilent(out, size_t(half) + 300));
}

INSTANTIATE_TEST_SUITE_P(Formats, DwsWaveTest, ::testing::ValuesIn(PcmWaveCases()), WaveCaseName);

TEST_F(DwsTest, WaveFilesTheKitCannotPlayAreRefused) {
    std::vector<std::pair<std::string, int32_t>> cases;
    for (const std::string& name : WriteUnplayableWaves()) cases.push_back({name, kCsGeneric});
    WriteBytes("Wav/Text.wav", Bytes(4000, 'x'));
    std::filesystem::create_directories(DataRoot() + "/Wav/Folder.wav");
    cases.insert(cases.end(), {{"Text.wav", kCsGeneric}, {"Missing.wav", kCsBadFileName}, {"Folder.wav", kCsBadFileName}});
    ASSERT_EQ(InitKit(), 1);
    for (const auto& [name, error] : cases) {
        EXPECT_EQ(CS_PlayWavFile((DataRoot() + "/Wav/" + name).c_str(), 1, 1), 0) << name;
        EXPECT_EQ(CS_GetLastError(), error) << name;
    }
    EXPECT_TRUE(AllSilent(KitRender(2000)));
    // The channels stayed free.
    EXPECT_EQ(CS_GetEngine()->FindChannelByHandle(CS_PlaySound(1, 1, 1)), 0);
}

// ---- Songs -----------------------------------------------------------------------

TEST_F(DwsTest, SongPlaysItsCountThroughTheKitAndKillSilencesIt) {
    const std::string why = plat::SongUnavailableReason();
    if (!why.empty()) GTEST_SKIP() << "songs cannot play here: " << why;
    WriteBytes("Midi/Short.MID", ShortSong());
    ASSERT_EQ(InitKit(), 1);
    ASSERT_EQ(CS_PlayMIDI("Short", 2), 1);
    const Samples twice = KitRender(2 * kShortFrames + 1000);
    EXPECT_GT(Rms(twice, 0, kShortFrames), 300.0);
    EXPECT_GT(Rms(twice, kShortFrames + 250, 2 * kShortFrames), 300.0);
    EXPECT_TRUE(AllSilent(KitRender(kShortFrames)));
    ASSERT_EQ(CS_PlayMIDI("Short", -1), 1);
    EXPECT_GT(Rms(KitRender(1000)), 300.0);
    EXPECT_EQ(CS_KillMIDI(), 1);
    EXPECT_TRUE(AllSilent(KitRender(2 * kShortFrames)));
    WriteBytes("Midi/Bad.MID", Bytes(100, 'x'));
    EXPECT_EQ(CS_PlayMIDI("Bad", 1), 0);
    EXPECT_EQ(CS_GetLastError(), kCsGeneric);
}

// ---- Set-up ------------------------------------------------------------------------

TEST_F(DwsTest, SetUpFailsWithErrorEightWhereTheKitCannotServeIt) {
    plat::SetAudioOpenFailsForTests(true);   // no sound device
    EXPECT_EQ(InitKit(), 0);
    EXPECT_EQ(CS_GetLastError(), kCsInitFailed);
    EXPECT_EQ(CS_PlaySound(1, 1, 1), 0);
    EXPECT_EQ(CS_CloseSoundEngine(), 1);
    plat::SetAudioOpenFailsForTests(false);
    EXPECT_EQ(InitKit(3), 0);   // a quality code outside the table
    EXPECT_EQ(CS_GetLastError(), kCsInitFailed);
    EXPECT_EQ(plat::dws_ErrNo(), plat::kDwsErrNotSupported);
    EXPECT_STREQ(DwsErrorName(plat::dws_ErrNo()), "dws_NOTSUPPORTED");
    // Closing the engine closes the device the detection opened.
    EXPECT_EQ(CS_CloseSoundEngine(), 1);
    EXPECT_EQ(InitKit(), 1);
    EXPECT_EQ(CS_CloseSoundEngine(), 1);
    EXPECT_EQ(CS_InitSoundEngine("KezSnd.ds", kWave, 7, 7, 64, 10, plat::kMainWindow, 2), 0);   // no such kind
    EXPECT_EQ(CS_GetEngine(), nullptr);
}

}  // namespace
