// The mixer on a manual device: what each source renders to, cursors,
// notifications, locks, refusals, the event set, and movie sound.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>

#include "fixture.h"
#include "movies.h"
#include "platform/audio.h"
#include "platform/movie.h"
#include "sample_root.h"

namespace {

using plat::AudioBuffer;
using plat::AudioFormat;
using plat::AudioLock;
using plat::AudioMixer;
using plat::AudioNotify;
using plat::AudioResult;
using plat::EventSet;

constexpr uint32_t kAllCaps = plat::kAudioCapVolume | plat::kAudioCapFrequency | plat::kAudioCapPan |
                              plat::kAudioCapNotify | plat::kAudioCapPrecisePosition;

struct MixerCloser {
    void operator()(AudioMixer* m) const { plat::AudioClose(m); }
};
using MixerPtr = std::unique_ptr<AudioMixer, MixerCloser>;

class AudioTest : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        plat::AudioOpenParams p;
        p.manual = true;
        mixer.reset(plat::AudioOpen(p));
        ASSERT_TRUE(mixer);
    }
    // The reset forgets the movie player's output before the mixer closes.
    void TearDown() override {
        FreshTest::TearDown();
        mixer.reset();
    }

    AudioBuffer* Make(AudioFormat f, uint32_t bytes, uint32_t caps = kAllCaps) {
        AudioBuffer* b = nullptr;
        EXPECT_EQ(mixer->CreateBuffer(f, bytes, caps, &b), AudioResult::Ok);
        return b;
    }
    // Writes bytes from offset 0 through a lock.
    static void Fill(AudioBuffer* b, const std::vector<uint8_t>& bytes, uint32_t offset = 0) {
        AudioLock l;
        ASSERT_EQ(b->Lock(offset, uint32_t(bytes.size()), &l, plat::kAudioLockDiscard), AudioResult::Ok);
        std::memcpy(l.p1, bytes.data(), l.n1);
        if (l.n2) std::memcpy(l.p2, bytes.data() + l.n1, l.n2);
        ASSERT_EQ(b->Unlock(l.p1, l.n1, l.p2, l.n2), AudioResult::Ok);
    }
    std::vector<int16_t> Render(int frames, int chunk = 256) {
        std::vector<int16_t> out(size_t(frames), 12345);
        for (int done = 0; done < frames; done += chunk) mixer->Render(out.data() + done, std::min(chunk, frames - done));
        return out;
    }
    // Events signalled since the last call, lowest first.
    static std::vector<int> Fired(EventSet* events) {
        std::vector<int> out;
        for (EventSet::Taken t = events->PollAny(); t.index >= 0; t = events->PollAny()) out.push_back(t.index);
        return out;
    }

    MixerPtr mixer;
};

// A 16-bit pattern whose every sample differs from its neighbours.
std::vector<int16_t> Pattern(int frames, int seed = 1) {
    std::vector<int16_t> s;
    for (int i = 0; i < frames; ++i) s.push_back(int16_t(((i * 977 + seed * 131) % 20000) - 10000));
    return s;
}

std::vector<uint8_t> Bytes16(const std::vector<int16_t>& s) {
    std::vector<uint8_t> b;
    for (int16_t v : s) {
        b.push_back(uint8_t(uint16_t(v) & 0xFF));
        b.push_back(uint8_t(uint16_t(v) >> 8));
    }
    return b;
}

TEST_F(AudioTest, UnityGainCopiesTheBufferExactlyThenSilence) {
    std::vector<int16_t> pcm = Pattern(700);
    AudioBuffer* b = Make({22050, 16, 1}, 1400);
    Fill(b, Bytes16(pcm));
    ASSERT_EQ(b->Play(false), AudioResult::Ok);
    std::vector<int16_t> out = Render(1000);
    EXPECT_EQ(std::vector<int16_t>(out.begin(), out.begin() + 700), pcm);
    EXPECT_EQ(std::vector<int16_t>(out.begin() + 700, out.end()), std::vector<int16_t>(300, 0));
    // A one-shot that reached its end has stopped, its cursor back at 0.
    EXPECT_FALSE(b->GetStatus().playing);
    uint32_t play = 99, write = 99;
    b->GetCurrentPosition(&play, &write);
    EXPECT_EQ(play, 0u);
    EXPECT_EQ(write, 0u);
}

TEST_F(AudioTest, LoopingBufferRepeatsUntilStopped) {
    std::vector<int16_t> pcm = Pattern(300, 7);
    AudioBuffer* b = Make({22050, 16, 1}, 600);
    Fill(b, Bytes16(pcm));
    ASSERT_EQ(b->Play(true), AudioResult::Ok);
    EXPECT_TRUE(b->GetStatus().looping);
    std::vector<int16_t> out = Render(750, 128);
    for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], pcm[i % 300]) << i;
    EXPECT_TRUE(b->GetStatus().playing);
    uint32_t play = 0;
    b->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 150u * 2);
    b->Stop();
    EXPECT_EQ(Render(64), std::vector<int16_t>(64, 0));
}

struct GainCase {
    int volume;          // the engine's 0..100
    int32_t q15;
};

class AudioGainTest : public AudioTest, public ::testing::WithParamInterface<GainCase> {};

TEST_P(AudioGainTest, EngineVolumeStepsScaleTheSamples) {
    const GainCase c = GetParam();
    const int32_t mB = c.volume * 50 - 5000;
    EXPECT_EQ(plat::AudioGainQ15(mB), c.q15);
    std::vector<int16_t> pcm = {32767, -32768, 1000, -1000, 1, -1, 0, 12345};
    AudioBuffer* b = Make({22050, 16, 1}, 16);
    Fill(b, Bytes16(pcm));
    ASSERT_EQ(b->SetVolume(mB), AudioResult::Ok);
    int32_t back = 1;
    ASSERT_EQ(b->GetVolume(&back), AudioResult::Ok);
    EXPECT_EQ(back, mB);
    b->Play(false);
    std::vector<int16_t> out = Render(8);
    for (size_t i = 0; i < pcm.size(); ++i) EXPECT_EQ(out[i], (int32_t(pcm[i]) * c.q15) >> 15) << i;
}

INSTANTIATE_TEST_SUITE_P(Steps, AudioGainTest,
                         ::testing::Values(GainCase{100, 32768}, GainCase{90, 18427}, GainCase{80, 10362},
                                           GainCase{60, 3277}, GainCase{50, 1843}, GainCase{25, 437},
                                           GainCase{0, 104}));

TEST_F(AudioTest, MinimumVolumeIsSilence) {
    EXPECT_EQ(plat::AudioGainQ15(plat::kAudioVolumeMin), 0);
    AudioBuffer* b = Make({22050, 16, 1}, 8);
    Fill(b, Bytes16({30000, -30000, 30000, -30000}));
    b->SetVolume(plat::kAudioVolumeMin);
    b->Play(false);
    EXPECT_EQ(Render(4), std::vector<int16_t>(4, 0));
}

TEST_F(AudioTest, SourcesAddAndTheSumSaturates) {
    AudioBuffer* a = Make({22050, 16, 1}, 8);
    AudioBuffer* b = Make({22050, 16, 1}, 8);
    Fill(a, Bytes16({30000, -30000, 100, -5}));
    Fill(b, Bytes16({30000, -30000, 200, 7}));
    a->Play(false);
    b->Play(false);
    EXPECT_EQ(Render(4), (std::vector<int16_t>{32767, -32768, 300, 2}));
}

// Other formats and rates: what each output frame must be, from the source bytes.
struct FormatCase {
    const char* name;
    AudioFormat format;
    std::vector<uint8_t> bytes;
    std::vector<int16_t> expect;
};

class AudioFormatTest : public AudioTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(AudioFormatTest, RendersConvertedSamples) {
    const FormatCase& c = GetParam();
    AudioBuffer* b = Make(c.format, uint32_t(c.bytes.size()));
    Fill(b, c.bytes);
    b->Play(false);
    EXPECT_EQ(Render(int(c.expect.size())), c.expect);
}

std::vector<FormatCase> FormatCases() {
    return {
        // 8-bit: unsigned, 0x80 silence, one step 256.
        {"U8Mono", {22050, 8, 1}, {0x80, 0x81, 0x7F, 0x00, 0xFF, 0x80}, {0, 256, -256, -32768, 32512, 0, 0}},
        // Stereo: the mean of both sides.
        {"U8Stereo", {22050, 8, 2}, {0x90, 0x70, 0xFF, 0xFF, 0x00, 0x80}, {0, 32512, -16384, 0}},
        {"S16Stereo", {22050, 16, 2}, {0x10, 0x27, 0xF0, 0xD8, 0xFF, 0x7F, 0xFF, 0x7F}, {0, 32767, 0}},
        // Twice the output rate: every other frame.
        {"S16At44100", {44100, 16, 1}, {1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0}, {1, 3, 5, 0}},
        // Half the output rate: each frame, then the midpoint to the next;
        // the last frame has no next and holds.
        {"S16At11025", {11025, 16, 1}, {0x00, 0x10, 0x00, 0x20, 0x00, 0xF0}, {4096, 6144, 8192, 2048, -4096, -4096, 0}},
        // 11,025 Hz 8-bit, the rate of the game's lowest quality codes.
        {"U8At11025", {11025, 8, 1}, {0x80, 0x90, 0x80, 0x70}, {0, 2048, 4096, 2048, 0, -2048, -4096, -4096, 0}},
    };
}

INSTANTIATE_TEST_SUITE_P(Formats, AudioFormatTest, ::testing::ValuesIn(FormatCases()),
                         [](const ::testing::TestParamInfo<FormatCase>& i) { return std::string(i.param.name); });

TEST_F(AudioTest, ResampledLoopsWrapToTheFirstFrame) {
    struct Case {
        uint32_t rate;
        std::vector<int16_t> pcm, expect;
    };
    for (const Case& c : {Case{44100, {1, 2, 3, 4, 5, 6}, {1, 3, 5, 1, 3, 5, 1}},
                          Case{44100, {1, 2, 3, 4, 5}, {1, 3, 5, 2, 4, 1, 3}},
                          // The last frame's midpoint leads back to the first.
                          Case{11025, {100, 200, 300, 400}, {100, 150, 200, 250, 300, 350, 400, 250, 100, 150}}}) {
        AudioBuffer* b = Make({c.rate, 16, 1}, uint32_t(c.pcm.size() * 2));
        Fill(b, Bytes16(c.pcm));
        b->Play(true);
        EXPECT_EQ(Render(int(c.expect.size()), 3), c.expect) << c.rate << " " << c.pcm.size();
        mixer->ReleaseBuffer(b);
    }
}

TEST_F(AudioTest, FrequencyChangesThePlaybackRate) {
    AudioBuffer* b = Make({22050, 16, 1}, 12);
    Fill(b, Bytes16({10, 20, 30, 40, 50, 60}));
    ASSERT_EQ(b->SetFrequency(44100), AudioResult::Ok);
    uint32_t hz = 0;
    b->GetFrequency(&hz);
    EXPECT_EQ(hz, 44100u);
    b->Play(false);
    EXPECT_EQ(Render(4), (std::vector<int16_t>{10, 30, 50, 0}));
    ASSERT_EQ(b->SetFrequency(0), AudioResult::Ok);
    b->GetFrequency(&hz);
    EXPECT_EQ(hz, 22050u);
}

TEST_F(AudioTest, SetPositionRoundsDownToAFrameAndPlaysFromThere) {
    std::vector<int16_t> pcm = Pattern(40, 3);   // 20 stereo frames
    AudioBuffer* b = Make({22050, 16, 2}, 80);
    Fill(b, Bytes16(pcm));
    ASSERT_EQ(b->SetCurrentPosition(43), AudioResult::Ok);
    uint32_t play = 0;
    b->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 40u);
    EXPECT_EQ(b->SetCurrentPosition(80), AudioResult::InvalidParam);
    b->Play(true);
    std::vector<int16_t> out = Render(5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(out[size_t(i)], (pcm[size_t(20 + 2 * i)] + pcm[size_t(21 + 2 * i)]) >> 1);
    b->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 60u);
}

// Notifications on a stream-like buffer of 8,000 bytes: the quarters q, 2q,
// 3q and 4q - 1 signal events 0..3; each render moves the cursor by the
// chunk and signals every position it passed.
struct NotifyCase {
    const char* name;
    int chunkFrames;
    std::vector<std::vector<int>> firedPerChunk;
};

class AudioNotifyTest : public AudioTest, public ::testing::WithParamInterface<NotifyCase> {};

TEST_P(AudioNotifyTest, PositionsFireWhenTheCursorPassesThem) {
    const NotifyCase& c = GetParam();
    EventSet events(4);
    AudioBuffer* b = Make({22050, 16, 1}, 8000);
    const AudioNotify pos[] = {{2000, &events, 0, 0}, {4000, &events, 1, 0}, {6000, &events, 2, 0},
                               {7999, &events, 3, 0}};
    ASSERT_EQ(b->SetNotificationPositions(pos, 4), AudioResult::Ok);
    b->Play(true);
    for (size_t i = 0; i < c.firedPerChunk.size(); ++i) {
        Render(c.chunkFrames, c.chunkFrames);
        EXPECT_EQ(Fired(&events), c.firedPerChunk[i]) << "chunk " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Chunks, AudioNotifyTest,
    ::testing::Values(
        // 2,000 bytes a chunk: a position fires in the chunk that plays its frame.
        NotifyCase{"Quarter", 1000, {{}, {0}, {1}, {2, 3}, {}, {0}}},
        // 3,000 bytes: the third chunk wraps and passes both 6,000 and 7,999;
        // a chunk that ends on an offset has not played it yet.
        NotifyCase{"Wrap", 1500, {{0}, {1}, {2, 3}, {0}, {1, 2}}},
        // 512 bytes, as the device asks: exactly one event per quarter.
        NotifyCase{"Device", 256, {{}, {}, {}, {0}, {}, {}, {}, {1}, {}, {}, {}, {2}, {}, {}, {}, {3}}}),
    [](const ::testing::TestParamInfo<NotifyCase>& i) { return std::string(i.param.name); });

TEST_F(AudioTest, SignalsOfOneEventBeforeItIsTakenCountOnce) {
    EventSet events(2);
    AudioBuffer* b = Make({22050, 16, 1}, 8000);
    const AudioNotify pos[] = {{2000, &events, 0, 5}, {4000, &events, 0, 6}};
    ASSERT_EQ(b->SetNotificationPositions(pos, 2), AudioResult::Ok);
    b->Play(true);
    Render(2500);
    EventSet::Taken t = events.PollAny();
    EXPECT_EQ(t.index, 0);
    EXPECT_EQ(t.tag, 6u);   // the newest signal's tag
    EXPECT_EQ(events.PollAny().index, -1);
}

TEST_F(AudioTest, StopPositionFiresAtTheEndAndOnStop) {
    EventSet events(2);
    AudioBuffer* b = Make({22050, 16, 1}, 4000);
    const AudioNotify pos[] = {{3998, &events, 0, 0}, {plat::kAudioNotifyStop, &events, 1, 42}};
    ASSERT_EQ(b->SetNotificationPositions(pos, 2), AudioResult::Ok);
    b->Play(false);
    Render(1000);
    EXPECT_EQ(Fired(&events), std::vector<int>{});
    Render(1000);
    EXPECT_EQ(Fired(&events), (std::vector<int>{0, 1}));
    EXPECT_FALSE(b->GetStatus().playing);

    b->Play(true);
    Render(10);
    b->Stop();
    EventSet::Taken t = events.PollAny();
    EXPECT_EQ(t.index, 1);
    EXPECT_EQ(t.tag, 42u);
    b->Stop();   // already stopped: nothing more
    EXPECT_EQ(Fired(&events), std::vector<int>{});
}

TEST_F(AudioTest, NotificationPositionsAreCheckedAndFixedWhilePlaying) {
    EventSet events(3);
    AudioBuffer* b = Make({22050, 16, 1}, 100);
    const AudioNotify past[] = {{100, &events, 0, 0}};
    const AudioNotify badIndex[] = {{10, &events, 3, 0}};
    const AudioNotify noEvents[] = {{10, nullptr, 0, 0}};
    const AudioNotify good[] = {{98, &events, 2, 0}};
    EXPECT_EQ(b->SetNotificationPositions(past, 1), AudioResult::InvalidParam);
    EXPECT_EQ(b->SetNotificationPositions(badIndex, 1), AudioResult::InvalidParam);
    EXPECT_EQ(b->SetNotificationPositions(noEvents, 1), AudioResult::InvalidParam);
    EXPECT_EQ(b->SetNotificationPositions(nullptr, 1), AudioResult::InvalidParam);
    EXPECT_EQ(b->SetNotificationPositions(good, 1), AudioResult::Ok);
    b->Play(false);
    EXPECT_EQ(b->SetNotificationPositions(nullptr, 0), AudioResult::InvalidCall);
    Render(50);
    EXPECT_EQ(Fired(&events), std::vector<int>{2});
    EXPECT_EQ(b->SetNotificationPositions(nullptr, 0), AudioResult::Ok);
}

struct LockCase {
    uint32_t offset, bytes;
    AudioResult result;
    uint32_t n1, n2;
};

class AudioLockTest : public AudioTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(AudioLockTest, RangesSplitAtTheEndOrAreRefused) {
    const LockCase c = GetParam();
    AudioBuffer* b = Make({22050, 16, 1}, 1000);
    AudioLock l;
    ASSERT_EQ(b->Lock(c.offset, c.bytes, &l), c.result);
    EXPECT_EQ(l.n1, c.n1);
    EXPECT_EQ(l.n2, c.n2);
    EXPECT_EQ(l.p2 != nullptr, c.n2 != 0);
    if (c.result == AudioResult::Ok) {
        EXPECT_EQ(b->Unlock(l.p1, l.n1, l.p2, l.n2), AudioResult::Ok);
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, AudioLockTest,
                         ::testing::Values(LockCase{0, 1000, AudioResult::Ok, 1000, 0},
                                           LockCase{900, 100, AudioResult::Ok, 100, 0},
                                           LockCase{900, 300, AudioResult::Ok, 100, 200},
                                           LockCase{1, 1000, AudioResult::Ok, 999, 1},
                                           LockCase{0, 0, AudioResult::InvalidParam, 0, 0},
                                           LockCase{0, 1001, AudioResult::InvalidParam, 0, 0},
                                           LockCase{1000, 1, AudioResult::InvalidParam, 0, 0}));

TEST_F(AudioTest, LockedBytesReachTheMixerOnlyAtUnlock) {
    AudioBuffer* b = Make({22050, 16, 1}, 8);
    Fill(b, Bytes16({1, 2, 3, 4}));
    AudioLock l;
    ASSERT_EQ(b->Lock(6, 4, &l), AudioResult::Ok);   // frame 3, then frame 0
    // The regions hold the current bytes.
    EXPECT_EQ(l.p1[0], 4);
    EXPECT_EQ(l.p2[0], 1);
    l.p1[0] = 40;
    l.p2[0] = 10;
    AudioLock again;
    EXPECT_EQ(b->Lock(0, 2, &again), AudioResult::InvalidCall);
    b->Play(true);
    EXPECT_EQ(Render(4), (std::vector<int16_t>{1, 2, 3, 4}));
    EXPECT_EQ(b->Unlock(l.p1, l.n1 + 1, l.p2, l.n2), AudioResult::InvalidParam);
    EXPECT_EQ(b->Unlock(l.p2, l.n1, l.p2, l.n2), AudioResult::InvalidParam);
    ASSERT_EQ(b->Unlock(l.p1, l.n1, l.p2, l.n2), AudioResult::Ok);
    EXPECT_EQ(Render(4), (std::vector<int16_t>{10, 2, 3, 40}));
    EXPECT_EQ(b->Unlock(l.p1, l.n1, l.p2, l.n2), AudioResult::InvalidCall);
}

TEST_F(AudioTest, LostBufferRefusesUntilRestored) {
    AudioBuffer* b = Make({22050, 8, 1}, 4);
    Fill(b, {0x90, 0x90, 0x90, 0x90});
    b->Play(true);
    b->MarkLost();
    EXPECT_TRUE(b->GetStatus().lost);
    EXPECT_FALSE(b->GetStatus().playing);
    AudioLock l;
    EXPECT_EQ(b->Lock(0, 4, &l), AudioResult::BufferLost);
    EXPECT_EQ(b->Play(false), AudioResult::BufferLost);
    EXPECT_EQ(b->Restore(), AudioResult::Ok);
    EXPECT_FALSE(b->GetStatus().lost);
    b->Play(false);
    EXPECT_EQ(Render(4), std::vector<int16_t>(4, 0));   // the restored bytes are silence
}

TEST_F(AudioTest, BadArgumentsAreRefused) {
    AudioBuffer* b = nullptr;
    struct Create {
        AudioFormat f;
        uint32_t bytes;
    };
    for (const Create& c : {Create{{22050, 12, 1}, 100}, Create{{22050, 16, 3}, 120}, Create{{50, 16, 1}, 100},
                            Create{{300000, 16, 1}, 100}, Create{{22050, 16, 1}, 2}, Create{{22050, 16, 1}, 101},
                            Create{{22050, 16, 2}, 102}, Create{{22050, 8, 1}, plat::kAudioMaxBufferBytes + 1}}) {
        EXPECT_EQ(mixer->CreateBuffer(c.f, c.bytes, kAllCaps, &b), AudioResult::InvalidParam)
            << c.f.rate << " " << c.f.bits << " " << c.f.channels << " " << c.bytes;
        EXPECT_EQ(b, nullptr);
    }
    b = Make({22050, 16, 1}, 100);
    EXPECT_EQ(b->SetVolume(1), AudioResult::InvalidParam);
    EXPECT_EQ(b->SetVolume(-10001), AudioResult::InvalidParam);
    EXPECT_EQ(b->SetFrequency(99), AudioResult::InvalidParam);
    EXPECT_EQ(b->SetFrequency(200001), AudioResult::InvalidParam);
    EXPECT_EQ(b->SetPan(10001), AudioResult::InvalidParam);
    EXPECT_EQ(b->SetPan(-300), AudioResult::Ok);
    int32_t pan = 0;
    b->GetPan(&pan);
    EXPECT_EQ(pan, -300);

    AudioBuffer* plain = Make({22050, 16, 1}, 100, 0);
    EXPECT_EQ(plain->SetVolume(0), AudioResult::ControlUnavailable);
    EXPECT_EQ(plain->SetFrequency(0), AudioResult::ControlUnavailable);
    EXPECT_EQ(plain->SetNotificationPositions(nullptr, 0), AudioResult::ControlUnavailable);
    mixer->ReleaseBuffer(plain);
    mixer->ReleaseBuffer(nullptr);
}

TEST_F(AudioTest, OpenFailsWhileTheSwitchIsSetAndTestsCanForceManual) {
    plat::SetAudioOpenFailsForTests(true);
    EXPECT_EQ(plat::AudioOpen({}), nullptr);
    plat::SetAudioOpenFailsForTests(false);
    plat::SetAudioManualForTests(true);
    MixerPtr m(plat::AudioOpen({}));
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->IsManual());
}

// ---- Events ------------------------------------------------------------------

TEST(EventSetTest, LowestSignalledComesFirstAndEachSignalCountsOnce) {
    EventSet events(5);
    events.Signal(3, 30);
    events.Signal(1, 10);
    events.Signal(3, 31);
    events.Signal(7, 70);   // out of range: ignored
    events.Signal(4, 40);
    events.Reset(4);
    EventSet::Taken t = events.WaitAny();
    EXPECT_EQ(t.index, 1);
    EXPECT_EQ(t.tag, 10u);
    t = events.PollAny();
    EXPECT_EQ(t.index, 3);
    EXPECT_EQ(t.tag, 31u);
    EXPECT_EQ(events.PollAny().index, -1);
}

TEST(EventSetTest, WaitDrainedReturnsOnceTheConsumerHandledEverything) {
    EventSet events(3);
    std::vector<int> handled;   // written by the consumer only between waits
    std::thread consumer([&] {
        for (;;) {
            EventSet::Taken t = events.WaitAny();
            if (t.index == 2) return;
            handled.push_back(t.index);
        }
    });
    for (int round = 0; round < 50; ++round) {
        events.Signal(round % 2);
        events.WaitDrained();
        ASSERT_EQ(handled.size(), size_t(round + 1));
        EXPECT_EQ(handled.back(), round % 2);
    }
    events.Signal(2);
    consumer.join();
}

// ---- Movie sound -----------------------------------------------------------------

struct MovieCase {
    const char* name;
    uint32_t rate;
    int bits, channels;
    int volume;   // as the movie player sets it (32768 unity)
};

class AudioMovieTest : public AudioTest, public ::testing::WithParamInterface<MovieCase> {};

// A movie with a sound track played through the mixer renders the track.
TEST_P(AudioMovieTest, TrackRendersThroughTheMixer) {
    const MovieCase& c = GetParam();
    smkwrite::Movie movie = testsupport::PatternMovie(8, 8, 4, 50);
    movie.tracks.push_back({c.rate, c.bits, c.channels});
    std::vector<int16_t> mono;   // the track as 16-bit mono at its own rate
    int perFrame = int(c.rate / 20);
    for (size_t f = 0; f < movie.frames.size(); ++f) {
        for (int i = 0; i < perFrame; ++i) {
            int n = int(f) * perFrame + i;
            int16_t l = int16_t(((n * 613) % 24000) - 12000), r = int16_t(((n * 211) % 16000) - 8000);
            if (c.bits == 8) {
                l = int16_t(l & ~0xFF);
                r = int16_t(r & ~0xFF);
            }
            for (int ch = 0; ch < c.channels; ++ch) {
                int16_t v = ch == 0 ? l : r;
                if (c.bits == 8) {
                    movie.frames[f].audio[0].push_back(uint8_t((v >> 8) + 128));
                } else {
                    movie.frames[f].audio[0].push_back(uint8_t(uint16_t(v) & 0xFF));
                    movie.frames[f].audio[0].push_back(uint8_t(uint16_t(v) >> 8));
                }
            }
            mono.push_back(c.channels == 1 ? l : int16_t((int32_t(l) + r) >> 1));
        }
    }
    std::vector<uint8_t> file = testsupport::EncodeMovie(movie);
    plat::SmackSoundUseOutput(mixer.get());
    plat::Smack* m = plat::SmackOpenMemory(file.data(), file.size(), plat::kSmackAllTracks | plat::kSmackNeedVolume);
    ASSERT_NE(m, nullptr) << plat::SmackLastError();
    plat::SmackVolumePan(m, 0x7F, uint32_t(c.volume), 0);
    for (size_t f = 0; f < movie.frames.size(); ++f) {
        plat::SmackDoFrame(m);
        plat::SmackNextFrame(m);
    }
    const size_t queued = mixer->MovieQueued(0);
    std::vector<int16_t> out = Render(int(queued) + 100);
    plat::SmackClose(m);
    EXPECT_EQ(mixer->MovieQueued(0), 0u);
    EXPECT_EQ(std::vector<int16_t>(out.begin() + std::ptrdiff_t(queued), out.end()), std::vector<int16_t>(100, 0));
    const uint64_t step = (uint64_t(c.rate) << 32) / plat::kAudioOutputRate;
    // Every output frame lies at a step through the track's frames.
    ASSERT_GE(queued, size_t(uint64_t(mono.size() - 1) * plat::kAudioOutputRate / c.rate));
    for (size_t i = 0; i < queued; ++i) {
        uint64_t p = uint64_t(i) * step;
        size_t k = size_t(p >> 32);
        ASSERT_LT(k, mono.size());
        int32_t lo = std::min(mono[k], mono[std::min(k + 1, mono.size() - 1)]);
        int32_t hi = std::max(mono[k], mono[std::min(k + 1, mono.size() - 1)]);
        if ((p & 0xFFFFFFFFu) == 0) lo = hi = mono[k];
        int32_t got = out[i];
        ASSERT_GE(got, (lo * c.volume) >> 15) << i;
        ASSERT_LE(got, (hi * c.volume) >> 15) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Tracks, AudioMovieTest,
                         ::testing::Values(MovieCase{"Mono22050Unity", 22050, 16, 1, 32768},
                                           MovieCase{"Stereo44100Half", 44100, 16, 2, 16350},
                                           MovieCase{"Mono11025Eight", 11025, 8, 1, 32768}),
                         [](const ::testing::TestParamInfo<MovieCase>& i) { return std::string(i.param.name); });

// The sample logo movie's chime reaches the output in full.
TEST_F(AudioTest, SampleLogoMovieIsHeard) {
    plat::SmackSoundUseOutput(mixer.get());
    plat::Smack* m = plat::SmackOpen(std::string(KEZ_SAMPLE_ROOT) + "/Smk/qenlogo.smk", plat::kSmackAllTracks, -1);
    ASSERT_NE(m, nullptr) << plat::SmackLastError();
    const double movieSeconds = double(m->Frames) * m->PeriodUs / 1e6;
    size_t rendered = 0;
    int64_t energy = 0;
    for (uint32_t f = 0; f < m->Frames; ++f) {
        plat::SmackDoFrame(m);
        std::vector<int16_t> out = Render(int(mixer->MovieQueued(0)));
        rendered += out.size();
        for (int16_t v : out) energy += std::abs(int32_t(v));
        plat::SmackNextFrame(m);
    }
    plat::SmackClose(m);
    // As long as the movie (frames x period), and not silent.
    EXPECT_NEAR(double(rendered) / plat::kAudioOutputRate, movieSeconds, 0.1);
    ASSERT_GT(rendered, 0u);
    EXPECT_GT(energy / int64_t(rendered), 100);
}

TEST_F(AudioTest, MovieStopDropsWhatIsQueued) {
    std::vector<int16_t> pcm = Pattern(500);
    mixer->Queue(2, pcm.data(), pcm.size(), 1, 22050);
    EXPECT_EQ(mixer->MovieQueued(2), 500u);
    EXPECT_EQ(Render(200), std::vector<int16_t>(pcm.begin(), pcm.begin() + 200));
    mixer->Stop(2);
    EXPECT_EQ(Render(10), std::vector<int16_t>(10, 0));
    // Bad tracks and formats are ignored.
    mixer->Queue(7, pcm.data(), pcm.size(), 1, 22050);
    mixer->Queue(-1, pcm.data(), pcm.size(), 1, 22050);
    mixer->Queue(0, pcm.data(), pcm.size(), 0, 22050);
    mixer->Queue(0, pcm.data(), pcm.size(), 1, 0);
    mixer->Queue(0, nullptr, 5, 1, 22050);
    mixer->SetVolume(9, 100, 0);
    for (int t = 0; t < plat::kSmackTracks; ++t) EXPECT_EQ(mixer->MovieQueued(t), 0u);
}

TEST_F(AudioTest, MovieQueueKeepsOnlyTheNewestSeconds) {
    std::vector<int16_t> pcm(plat::kAudioOutputRate, 5);
    for (int s = 0; s < plat::kMovieQueueSeconds + 3; ++s) mixer->Queue(0, pcm.data(), pcm.size(), 1, 22050);
    EXPECT_EQ(mixer->MovieQueued(0), size_t(plat::kMovieQueueSeconds) * plat::kAudioOutputRate);
}

}  // namespace
