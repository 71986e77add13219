// The sound engine and its DirectSound back end on the manual mixer: what
// plays is checked in the rendered samples. No engine, set-up and bad banks,
// one-shot sounds with their repeats, kills, volumes, the channel choice, the
// wave cache, deferred starts and the priority queue (MIDI: midi_test.cpp).
#include <gtest/gtest.h>

#include <fstream>

#include "core/core.h"
#include "sound/sound_device.h"
#include "sound_support.h"
#include "support/installs.h"
#include "support/installs.h"

namespace {

using namespace soundtest;

constexpr size_t kFrames = 1500;   // 3,000 bytes a sound

class EngineTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        WriteBank(PatternSounds(12, kFrames));
    }
};

TEST_F(EngineTest, WithoutAnEngineEveryCallDoesNothing) {
    EXPECT_EQ(CS_IsSoundReady(), 0);
    EXPECT_EQ(CS_PlaySound(1, 1, 1), 0);
    EXPECT_EQ(CS_IsSoundDone(5), 1);
    EXPECT_EQ(CS_KillPlayingSound(2), 0);
    EXPECT_EQ(CS_SetSoundVolume(2, 50), 0);
    EXPECT_EQ(CS_FindSoundByName("Sound1"), 0);
    EXPECT_EQ(CS_SetMIDIVolume(50), 0);
    EXPECT_EQ(CS_GetDirectSound(), nullptr);
    EXPECT_EQ(CS_CloseSoundEngine(), 1);
}

TEST_F(EngineTest, OneShotPlaysItsBytesThenSilenceAndReportsItsEndOnce) {
    ASSERT_EQ(Init(), 1);
    EXPECT_NE(CS_GetDirectSound(), nullptr);
    const int32_t h = CS_PlaySound(3, 1, 1);
    EXPECT_EQ(h, 2);   // the first handle
    EXPECT_EQ(CS_IsSoundDone(h), 0);
    const Samples out = Render(3000);
    const Samples want = Pattern(3, kFrames);
    EXPECT_TRUE(std::equal(want.begin(), want.end(), out.begin()));
    EXPECT_TRUE(AllSilent(out, kFrames));
    EXPECT_EQ(CS_IsSoundDone(h), 1);
    const auto done = TakeDoneMessages();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0], std::make_pair(h, 2));   // handle and sound index
    EXPECT_EQ(CS_PlaySound(4, 1, 1), 3);        // handles go up by one
}

// The end reaches the done-callback through the window procedure, on the
// main thread, and only while the engine is ready.
int32_t g_doneHandle = 0;
TEST_F(EngineTest, WindowProcedureHandsTheEndToTheCallback) {
    testsupport::InstallOwn<EngineSoundDevice>(g_SoundDeviceSeat);
    g_doneHandle = 0;
    CS_SetSoundDoneCallback([](int32_t handle, int32_t) { g_doneHandle = handle; });
    ASSERT_EQ(Init(), 1);
    const int32_t h = CS_PlaySound(1, 1, 1);
    Render(2000);
    const auto done = TakeDoneMessages();
    ASSERT_EQ(done.size(), 1u);
    CoreWindowProc(plat::kMainWindow, plat::WM_SOUNDDONE, uintptr_t(done[0].first), intptr_t(done[0].second));
    EXPECT_EQ(g_doneHandle, h);
    g_doneHandle = 0;
    CS_CloseSoundEngine();
    CoreWindowProc(plat::kMainWindow, plat::WM_SOUNDDONE, uintptr_t(h), 0);
    EXPECT_EQ(g_doneHandle, 0);
}

struct RepeatCase {
    int32_t repeat;
    int passes;      // whole copies heard in the rendered time
    bool endsAlone;  // reported done
};

class RepeatTest : public EngineTest, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(RepeatTest, RepeatCountDecidesThePasses) {
    const RepeatCase c = GetParam();
    ASSERT_EQ(Init(), 1);
    const int32_t h = CS_PlaySound(5, 1, c.repeat);
    ASSERT_GT(h, 0);
    const Samples out = Render(8 * 2000);
    EXPECT_EQ(CountCopies(out, Pattern(5, kFrames)), c.passes);
    EXPECT_EQ(CS_IsSoundDone(h), c.endsAlone ? 1 : 0);
    EXPECT_EQ(TakeDoneMessages().size(), c.endsAlone ? 1u : 0u);
}

// Each pass takes 1,500 frames and a restart gap of one rendered block (the
// end is noticed in the block after it), so 9 passes fit 16,000 frames.
INSTANTIATE_TEST_SUITE_P(Passes, RepeatTest,
                         ::testing::Values(RepeatCase{1, 1, true}, RepeatCase{3, 3, true}, RepeatCase{2, 2, true},
                                           RepeatCase{-1, 9, false}, RepeatCase{0, 9, false}));

TEST_F(EngineTest, KilledSoundStopsAtOnceAndReportsNothing) {
    ASSERT_EQ(Init(), 1);
    const int32_t h = CS_PlaySound(2, 1, -1);
    Render(500);
    EXPECT_EQ(CS_KillPlayingSound(h), 1);
    EXPECT_TRUE(AllSilent(Render(4000)));
    EXPECT_EQ(CS_IsSoundDone(h), 1);
    EXPECT_TRUE(TakeDoneMessages().empty());
    EXPECT_EQ(CS_KillPlayingSound(h), 0);   // already stopped
    EXPECT_EQ(CS_KillPlayingSound(999), 0);  // no channel holds it
    // A sound whose buffer ran to its end is not playing any more either.
    const int32_t once = CS_PlaySound(2, 1, 1);
    Render(8000);
    EXPECT_EQ(CS_KillPlayingSound(once), 0);
}

struct VolumeCase {
    int32_t volume;
    int32_t gainQ15;
};
class VolumeTest : public EngineTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(VolumeTest, VolumeScalesTheSamples) {
    const VolumeCase c = GetParam();
    ASSERT_EQ(Init(), 1);
    const int32_t h = CS_PlaySound(7, 1, 1);
    EXPECT_EQ(CS_SetSoundVolume(h, c.volume), 1);
    const Samples out = Render(kFrames);
    const Samples want = Pattern(7, kFrames);
    for (size_t k = 0; k < kFrames; ++k) ASSERT_EQ(out[k], int16_t((int32_t(want[k]) * c.gainQ15) >> 15)) << k;
}

// 100 and above: unity; 50: -25 dB; 0 and below: -50 dB, not silence.
INSTANTIATE_TEST_SUITE_P(Gains, VolumeTest,
                         ::testing::Values(VolumeCase{100, 32768}, VolumeCase{150, 32768}, VolumeCase{50, 1843},
                                           VolumeCase{0, 104}, VolumeCase{-5, 104}, VolumeCase{90, 18427}));

TEST_F(EngineTest, VolumeOfAStaleHandleIsRefused) {
    ASSERT_EQ(Init(), 1);
    for (int32_t stale : {77, 0, -3}) {
        EXPECT_EQ(CS_SetSoundVolume(stale, 50), 0) << stale;
        EXPECT_EQ(CS_GetLastError(), kCsBadSoundId);
        EXPECT_EQ(CS_IsSoundDone(stale), 1);
    }
    const int32_t h = CS_PlaySound(1, 1, -1);
    CS_SetSoundVolume(h, -5);
    EXPECT_EQ(CS_GetSoundRVolume(h), -5000);
    EXPECT_EQ(CS_GetSoundLVolume(h), -5000);
}

TEST_F(EngineTest, HighestIdleChannelIsTakenAndABusyTableDropsTheSound) {
    ASSERT_EQ(Init(), 1);
    std::vector<int32_t> handles;
    for (int n = 1; n <= 7; ++n) handles.push_back(CS_PlaySound(n, 1, -1));
    for (int k = 0; k < 7; ++k) EXPECT_EQ(Engine()->FindChannelByHandle(handles[size_t(k)]), 6 - k);
    EXPECT_EQ(CS_PlaySound(8, 1, 1), 0);   // all seven busy: dropped, not queued
    // Channels 2 and 5 fall idle: the next sound goes to channel 5.
    CS_KillPlayingSound(handles[4]);
    CS_KillPlayingSound(handles[1]);
    const int32_t h = CS_PlaySound(8, 1, 1);
    EXPECT_EQ(Engine()->FindChannelByHandle(h), 5);
}

TEST_F(EngineTest, BadIdsPlayNothingAndPriorityKeepsItsLowByte) {
    ASSERT_EQ(Init(), 1);
    for (int32_t id : {0, -1, 13, 5000}) {
        EXPECT_EQ(CS_PlaySound(id, 1, 1), 0) << id;
        EXPECT_EQ(CS_GetLastError(), kCsBadWavIndex) << id;
        EXPECT_STREQ(CS_ReportError("CS_PlaySound"), "CS: Invalid Wav index (CS_PlaySound).");
    }
    EXPECT_TRUE(AllSilent(Render(2000)));
    const int32_t h = CS_PlaySound(1, 300, 1);
    EXPECT_EQ(Engine()->Channel(Engine()->FindChannelByHandle(h)).priority, 44);
}

TEST_F(EngineTest, NamesAreFoundWhateverTheirCaseFirstMatchWins) {
    auto sounds = PatternSounds(3, 10);
    sounds.push_back({"sound2", false, ToBytes(Pattern(9, 10))});
    WriteBank(sounds);
    ASSERT_EQ(Init(), 1);
    EXPECT_EQ(CS_FindSoundByName("SOUND2"), 2);
    EXPECT_EQ(CS_FindSoundByName("sound3"), 3);
    EXPECT_EQ(CS_FindSoundByName("Sound"), 0);
    EXPECT_EQ(CS_FindSoundByName(""), 0);
}

TEST_F(EngineTest, CacheIsReusedAndTheClockEvictsForAnEighthSound) {
    ASSERT_EQ(Init(), 1);
    CSoundEngine* e = Engine();
    CS_PlaySound(1, 1, 1);
    Render(2000);
    const int32_t first = e->CacheMap(0);
    CS_PlaySound(1, 1, 1);
    EXPECT_EQ(e->CacheMap(0), first);
    Render(2000);
    for (int n = 2; n <= 7; ++n) {
        CS_PlaySound(n, 1, 1);
        Render(2000);
    }
    for (int i = 0; i < 7; ++i) EXPECT_GE(e->CacheMap(i), 0) << i;
    // An eighth sound takes the buffer the clock chooses; the sound that was
    // there loads from the bank again and plays its own bytes.
    CS_PlaySound(8, 1, 1);
    const Samples eighth = Render(2000);
    EXPECT_EQ(CountCopies(eighth, Pattern(8, kFrames)), 1);
    int evicted = -1;
    for (int i = 0; i < 7; ++i)
        if (e->CacheMap(i) == -1) evicted = i;
    ASSERT_GE(evicted, 0);
    EXPECT_GE(e->CacheMap(7), 0);
    CS_PlaySound(evicted + 1, 1, 1);
    EXPECT_EQ(CountCopies(Render(2000), Pattern(evicted + 1, kFrames)), 1);
}

TEST_F(EngineTest, EveryCacheBufferInUseStillGivesABuffer) {
    // When no buffer can be taken the search ends anyway, with the least
    // used buffer (the first of equals), so the sound still plays.
    ASSERT_EQ(Init(), 1);
    CSoundEngine* e = Engine();
    const int32_t uses[7] = {3, 2, 5, 2, 4, 6, 9};
    for (int b = 0; b < 7; ++b) {
        e->Cache(b).useCount = uses[b];
        e->Cache(b).refBit = 1;
    }
    EXPECT_EQ(e->PickCacheBuffer(), 1);
}

TEST_F(EngineTest, EmptyOversizedAndUnreadableEntriesPlayNothing) {
    auto sounds = PatternSounds(2, 100);
    sounds.push_back({"Empty", false, {}});
    sounds.push_back({"Huge", false, Bytes(size_t(kWave) + 2, 1)});
    WriteBank(sounds);
    ASSERT_EQ(Init(), 1);
    EXPECT_EQ(CS_PlaySound(3, 1, 1), 0);
    EXPECT_EQ(CS_PlaySound(4, 1, 1), 0);
    EXPECT_EQ(CS_GetLastError(), kCsGeneric);
    // The bank shrinks under the engine: the read fails, nothing stale plays.
    std::filesystem::resize_file(DataRoot() + "/Sounds/KezSnd.ds", 2048 * 140 + 8 + 50);
    EXPECT_EQ(CS_PlaySound(2, 1, 1), 0);
    EXPECT_EQ(CS_GetLastError(), kCsGeneric);
    EXPECT_EQ(Engine()->CacheMap(1), -1);
    EXPECT_TRUE(AllSilent(Render(1000)));
}

TEST_F(EngineTest, SoundAsLongAsTheBufferReportsItsEnd) {
    WriteBank({{"Full", false, ToBytes(Pattern(4, kWave / 2))}});
    ASSERT_EQ(Init(), 1);
    const int32_t h = CS_PlaySound(1, 1, 2);
    const Samples out = Render(3 * kWave / 2);
    EXPECT_EQ(CountCopies(out, Pattern(4, kWave / 2)), 2);
    EXPECT_EQ(CS_IsSoundDone(h), 1);
    EXPECT_EQ(TakeDoneMessages().size(), 1u);
}

TEST_F(EngineTest, LostBufferIsRestoredBeforeTheSoundIsWritten) {
    ASSERT_EQ(Init(), 1);
    Engine()->Channel(6).buffer->MarkLost();
    ASSERT_GT(CS_PlaySound(6, 1, 1), 0);
    EXPECT_EQ(CountCopies(Render(2000), Pattern(6, kFrames)), 1);
}

struct BankCase {
    const char* what;
    int32_t error;
};

class BadBankTest : public EngineTest, public ::testing::WithParamInterface<BankCase> {};

Bytes BankBytes() { return mkdata::SoundBankFile(PatternSounds(4, 100)); }

void Put32(Bytes* b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) (*b)[at + size_t(i)] = uint8_t(v >> (8 * i));
}

TEST_P(BadBankTest, RefusedAtSetUpEngineNotReadyMoviesSilent) {
    const BankCase c = GetParam();
    const std::string what = c.what;
    Bytes b = BankBytes();
    if (what == "count above 2048") Put32(&b, 2048 * 140, 2049);
    if (what == "entry past the end") Put32(&b, 140 + 4, uint32_t(b.size()) - 10);
    if (what == "huge offset") Put32(&b, 4, 0xFFFFFFF0u);
    if (what == "unterminated name") std::memset(b.data() + 2 * 140 + 8, 'A', 128);
    if (what == "unterminated name in a later block") {
        // Entries 4-40 are empty sounds, which a bank may hold; the last is not.
        Put32(&b, 2048 * 140, 41);
        std::memset(b.data() + 40 * 140 + 8, 'A', 128);
    }
    if (what == "short header") b.resize(2048 * 140 + 4);
    if (what == "missing") std::filesystem::remove(DataRoot() + "/Sounds/KezSnd.ds");
    if (what != "missing") WriteBytes("Sounds/KezSnd.ds", b);
    if (what == "a folder") {
        std::filesystem::remove(DataRoot() + "/Sounds/KezSnd.ds");
        std::filesystem::create_directories(DataRoot() + "/Sounds/KezSnd.ds");
    }
    EXPECT_EQ(Init(), 0);
    EXPECT_EQ(CS_GetLastError(), c.error);
    EXPECT_EQ(CS_IsSoundReady(), 0);
    EXPECT_EQ(CS_GetDirectSound(), nullptr);
    EXPECT_EQ(CS_PlaySound(1, 1, 1), 0);
    EXPECT_EQ(CS_CloseSoundEngine(), 1);
}

INSTANTIATE_TEST_SUITE_P(Banks, BadBankTest,
                         ::testing::Values(BankCase{"count above 2048", kCsBadHeader},
                                           BankCase{"entry past the end", kCsBadHeader},
                                           BankCase{"huge offset", kCsBadHeader},
                                           BankCase{"unterminated name", kCsBadHeader},
                                           BankCase{"unterminated name in a later block", kCsBadHeader},
                                           BankCase{"short header", kCsBadHeader},
                                           BankCase{"missing", kCsBadFileName},
                                           BankCase{"a folder", kCsBadFileName}));

TEST_F(EngineTest, UnterminatedNamePastTheCountIsNotRead) {
    Bytes b = BankBytes();
    std::memset(b.data() + 10 * 140 + 8, 'A', 128);
    WriteBytes("Sounds/KezSnd.ds", b);
    EXPECT_EQ(Init(), 1);
}

TEST_F(EngineTest, SetUpRefusals) {
    // No sound to be had: silent, no box, nothing published.
    plat::SetAudioOpenFailsForTests(true);
    EXPECT_EQ(Init(), 0);
    EXPECT_EQ(CS_GetLastError(), kCsGeneric);
    EXPECT_EQ(CS_GetDirectSound(), nullptr);
    EXPECT_TRUE(plat::MessageBoxLog().empty());
    CS_CloseSoundEngine();
    plat::SetAudioOpenFailsForTests(false);
    // Formats and counts the engine cannot serve.
    for (auto [channels, quality] : {std::pair{11, 64}, {0, 64}, {7, 3}, {7, 5}}) {
        EXPECT_EQ(Init(channels, quality), 0) << channels << " " << quality;
        EXPECT_EQ(CS_GetLastError(), kCsInitFailed);
        EXPECT_EQ(CS_GetDirectSound(), nullptr);
        CS_CloseSoundEngine();
    }
    // A second set-up while an engine exists is refused; the first stays.
    ASSERT_EQ(Init(), 1);
    EXPECT_EQ(Init(), 0);
    EXPECT_EQ(CS_IsSoundReady(), 1);
}

struct QualityCase {
    int32_t code;
    plat::AudioFormat format;
};
class QualityTest : public EngineTest, public ::testing::WithParamInterface<QualityCase> {};

TEST_P(QualityTest, QualityCodeGivesTheChannelFormat) {
    const QualityCase c = GetParam();
    ASSERT_EQ(Init(7, c.code), 1);
    const plat::AudioFormat& f = Engine()->Channel(0).buffer->Format();
    EXPECT_EQ(f.rate, c.format.rate);
    EXPECT_EQ(f.bits, c.format.bits);
    EXPECT_EQ(f.channels, c.format.channels);
}

INSTANTIATE_TEST_SUITE_P(Codes, QualityTest,
                         ::testing::Values(QualityCase{64, {22050, 16, 1}}, QualityCase{0, {11025, 8, 1}},
                                           QualityCase{4095, {11025, 8, 1}}, QualityCase{2048, {44100, 16, 2}},
                                           QualityCase{32, {22050, 8, 2}}));

TEST_F(EngineTest, DeferredSoundsStartTogetherAtTheirVolume) {
    ASSERT_EQ(Init(), 1);
    EXPECT_EQ(CS_QueueDeferredSound(1, 300, 0, 50), 0);
    EXPECT_EQ(CS_GetLastError(), kCsBadPriority);
    EXPECT_EQ(CS_QueueDeferredSound(1, 3, 0, 101), 0);
    EXPECT_EQ(CS_GetLastError(), kCsBadVolume);
    EXPECT_EQ(CS_QueueDeferredSound(99, 3, 0, 50), 0);
    EXPECT_EQ(CS_GetLastError(), kCsBadWavIndex);
    EXPECT_EQ(CS_QueueDeferredSound(1, 3, 0, 100), 1);
    EXPECT_EQ(CS_QueueDeferredSound(2, 3, 0, 50), 1);
    EXPECT_TRUE(AllSilent(Render(500)));
    EXPECT_EQ(CS_StartDeferredSounds(), 1);
    const Samples out = Render(kFrames);
    const Samples a = Pattern(1, kFrames), b = Pattern(2, kFrames);
    for (size_t k = 0; k < kFrames; ++k) ASSERT_EQ(out[k], a[k] + ((int32_t(b[k]) * 1843) >> 15)) << k;
}

TEST_F(EngineTest, PriorityQueueGivesTheHighestFirstAndRefusesWhenFull) {
    ASSERT_EQ(Init(), 1);
    const int32_t t1 = CS_AddSoundToQ(4, 10, 0);
    const int32_t t2 = CS_AddSoundToQ(5, 200, 0);
    EXPECT_GT(t1, 0);
    EXPECT_EQ(t2, t1 + 1);
    for (int k = 0; k < 8; ++k) EXPECT_GT(CS_AddSoundToQ(6, 10, k), 0);
    EXPECT_EQ(CS_AddSoundToQ(7, 10, 0), 0);   // ten in the queue
    SoundQueueEntry e;
    ASSERT_EQ(CS_GetSoundFromQ(&e), 1);
    EXPECT_EQ(e.soundId, 5);
    ASSERT_EQ(CS_GetSoundFromQ(&e), 1);
    EXPECT_EQ(e.soundId, 4);   // the first of equals
}

TEST_F(EngineTest, StopAllStopsEveryBuffer) {
    ASSERT_EQ(Init(), 1);
    const int32_t a = CS_PlaySound(1, 1, -1);
    CS_PlaySound(2, 1, -1);
    EXPECT_EQ(CS_StopAllSounds(), 1);
    EXPECT_TRUE(AllSilent(Render(3000)));
    // The playing flags stay as they were, so the sounds do not count as
    // done; nothing calls this, and it is kept as it stands.
    EXPECT_EQ(CS_IsSoundDone(a), 0);
}

TEST_F(EngineTest, EventOfAnEarlierSoundLeavesTheNextOneAlone) {
    ASSERT_EQ(Init(), 1);
    const int32_t a = CS_PlaySound(1, 1, 1);
    const int32_t c = Engine()->FindChannelByHandle(a);
    const uint32_t serialA = Engine()->Channel(c).serial;
    CS_KillPlayingSound(a);
    const int32_t b = CS_PlaySound(2, 1, 1);
    ASSERT_EQ(Engine()->FindChannelByHandle(b), c);
    // The end of the first sound arrives late, while the second plays.
    Engine()->Events()->Signal(2 * c + 1, serialA);
    Engine()->Events()->WaitDrained();
    EXPECT_EQ(CS_IsSoundDone(b), 0);
    EXPECT_EQ(CountCopies(Render(2000), Pattern(2, kFrames)), 1);
    EXPECT_EQ(TakeDoneMessages().size(), 1u);
}

TEST_F(EngineTest, WholeWaveFilePlaysFromTheEndOfTheBuffer) {
    const Samples s = Pattern(31, 600);
    WriteStreamFile("Loose.wav", ToBytes(s));
    std::filesystem::create_directories(DataRoot() + "/Big");
    const WaveFormat f = PcmWaveFormat(22050, 16, 1);
    const Bytes big(size_t(kWave), 3);
    ASSERT_EQ(SaveWaveFile(DataRoot() + "/Big/Big.wav", uint32_t(big.size()), uint32_t(big.size() / 2), f, big.data()), 0u);
    ASSERT_EQ(Init(), 1);
    EXPECT_EQ(CS_PlayWavFile((DataRoot() + "/Big/Big.wav").c_str(), 1, 1), 0);
    EXPECT_EQ(CS_GetLastError(), kCsWavTooLarge);
    const int32_t h = CS_PlayWavFile((DataRoot() + "/Wav/Loose.wav").c_str(), 1, 1);
    ASSERT_GT(h, 0);
    const Samples out = Render(2000);
    EXPECT_TRUE(std::equal(s.begin(), s.end(), out.begin()));
    EXPECT_TRUE(AllSilent(out, s.size()));
    EXPECT_TRUE(TakeDoneMessages().empty());   // such a sound reports no end
}

// A whole file of any PCM samples is converted to the channels' format
// before it plays: 8-bit stereo at 11,025 Hz, 16 bits at 44,100 Hz,
// ffmpeg's extensible record at 96,000 Hz are heard as their tone for their
// length. Samples it cannot play are refused (ADPCM, IEEE float, 24 bits),
// and so, as too large, is a file whose conversion does not fit a channel's
// buffer. One whose data ends inside a frame plays its whole frames, on
// their boundaries.
TEST_F(EngineTest, WholeWaveFileOfAnyPcmFormatIsConvertedForTheChannels) {
    struct Case {
        const char* name;
        WaveFormat format;
        uint32_t frames;
    } plays[] = {{"Byte.wav", PcmWaveFormat(11025, 8, 2), 1000},
                 {"Fine.wav", PcmWaveFormat(44100, 16, 1), 3900},
                 {"Studio.wav", ExtensibleFormat(96000, 16, 1), 3900}};
    constexpr double kHz = 1000, kLevel = 8000;
    const std::vector<std::string> refused = WriteUnplayableWaves();
    WriteWaveFile("Long.wav", PcmWaveFormat(11025, 8, 1), Bytes(7000, 0x90));   // 28,000 bytes converted
    for (const Case& c : plays) {
        const plat::AudioFormat f{c.format.samplesPerSec, c.format.bitsPerSample, c.format.channels};
        WriteWaveFile(c.name, c.format, ToneBytes(f, c.frames, kHz, kLevel));
    }
    Bytes odd = ToBytes(Pattern(9, 300));
    odd.push_back(0x55);
    std::filesystem::create_directories(DataRoot() + "/Odd");
    ASSERT_EQ(SaveWaveFile(DataRoot() + "/Odd/Odd.wav", uint32_t(odd.size()), 300, PcmWaveFormat(22050, 16, 1),
                           odd.data()),
              0u);
    ASSERT_EQ(Init(), 1);
    for (const std::string& name : refused) {
        EXPECT_EQ(CS_PlayWavFile((DataRoot() + "/Wav/" + name).c_str(), 1, 1), 0) << name;
        EXPECT_EQ(CS_GetLastError(), kCsGeneric) << name;
    }
    EXPECT_EQ(CS_PlayWavFile((DataRoot() + "/Wav/Long.wav").c_str(), 1, 1), 0);
    EXPECT_EQ(CS_GetLastError(), kCsWavTooLarge);
    EXPECT_TRUE(AllSilent(Render(2000)));
    for (const Case& c : plays) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(CS_PlayWavFile((DataRoot() + "/Wav/" + c.name).c_str(), 1, 1), 0);
        const Samples out = Render(6000);
        const auto heard = std::ptrdiff_t(uint64_t(c.frames) * plat::kAudioOutputRate / c.format.samplesPerSec);
        EXPECT_NEAR(testsupport::ToneLevel(out.begin() + 100, out.begin() + heard - 100, kHz), kLevel, kLevel * 0.03);
        EXPECT_TRUE(AllSilent(out, size_t(heard) + 100));
    }
    ASSERT_GT(CS_PlayWavFile((DataRoot() + "/Odd/Odd.wav").c_str(), 1, 1), 0);
    const Samples out = Render(1000);
    const Samples want = Pattern(9, 300);
    EXPECT_TRUE(std::equal(want.begin(), want.end(), out.begin()));
    EXPECT_TRUE(AllSilent(out, want.size()));
}

// A whole file fits a channel's buffer (here 8,000 bytes) by what its
// samples come to in the channels' format, 22,050 Hz 16-bit mono, not by
// its own size: one byte short of the buffer plays, the buffer's size is
// too large; a stereo file at 44,100 Hz of four times the buffer's size
// converts to less than it and plays, one converting to more does not
// (by its header, or, a few frames over, by the conversion); a file of 2 MB
// of samples is refused by its header. A refusal for size says
// so with its own code.
TEST_F(EngineTest, AWholeWaveFileFitsByItsSamplesInTheChannelsFormat) {
    const WaveFormat mono = PcmWaveFormat(22050, 16, 1), stereo = PcmWaveFormat(44100, 16, 2);
    const plat::AudioFormat stereoFormat{44100, 16, 2};
    constexpr double kHz = 1000, kLevel = 8000;
    const Samples inside = Pattern(41, kWave / 2 - 1);
    WriteWaveFile("Inside.wav", mono, ToBytes(inside));
    WriteWaveFile("AtTheLimit.wav", mono, ToBytes(Pattern(42, kWave / 2)));
    WriteWaveFile("StereoInside.wav", stereo, ToneBytes(stereoFormat, kWave - 200, kHz, kLevel));
    WriteWaveFile("StereoOver.wav", stereo, ToneBytes(stereoFormat, kWave + 200, kHz, kLevel));
    WriteWaveFile("StereoJustOver.wav", stereo, ToneBytes(stereoFormat, kWave + 20, kHz, kLevel));
    WriteWaveFile("Huge.wav", mono, Bytes(2 << 20, 0x11));
    ASSERT_GT(std::filesystem::file_size(DataRoot() + "/Wav/StereoInside.wav"), uintmax_t(3 * kWave));
    ASSERT_EQ(Init(), 1);
    auto play = [](const char* name) { return CS_PlayWavFile((DataRoot() + "/Wav/" + name).c_str(), 1, 1); };

    for (const char* name : {"AtTheLimit.wav", "StereoOver.wav", "StereoJustOver.wav", "Huge.wav"}) {
        EXPECT_EQ(play(name), 0) << name;
        EXPECT_EQ(CS_GetLastError(), kCsWavTooLarge) << name;
    }
    EXPECT_TRUE(AllSilent(Render(2000)));

    ASSERT_GT(play("Inside.wav"), 0);
    Samples out = Render(kWave / 2 + 500);
    EXPECT_TRUE(std::equal(inside.begin(), inside.end(), out.begin()));
    EXPECT_TRUE(AllSilent(out, inside.size()));

    ASSERT_GT(play("StereoInside.wav"), 0);
    out = Render(kWave / 2 + 500);
    const auto heard = std::ptrdiff_t((kWave - 200) / 2);
    EXPECT_NEAR(testsupport::ToneLevel(out.begin() + 100, out.begin() + heard - 100, kHz), kLevel, kLevel * 0.03);
    EXPECT_TRUE(AllSilent(out, size_t(heard) + 100));
}

}  // namespace
