// The mixer on a manual device: what each source renders to, cursors,
// notifications, locks, refusals, the event set, and movie sound.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <thread>

#include "fixture.h"
#include "movies.h"
#include "platform/audio.h"
#include "platform/movie.h"
#include "sample_root.h"
#include "tone_level.h"

namespace {

using plat::AudioBuffer;
using plat::AudioFormat;
using plat::AudioLock;
using plat::AudioMixer;
using plat::AudioNotify;
using plat::AudioResult;
using plat::EventSet;
using testsupport::Rms;
using testsupport::ToneBytes;

// The default for Make, so that a test can use any setter. A buffer created without a capability
// answers the matching setter with ControlUnavailable, as BadArgumentsAreRefused checks with caps
// of 0.
constexpr uint32_t kAllCaps = plat::kAudioCapVolume | plat::kAudioCapFrequency | plat::kAudioCapPan |
                              plat::kAudioCapNotify | plat::kAudioCapPrecisePosition;

// A mixer has to go back through AudioClose, not delete. As the deleter of MixerPtr it also runs
// when a failed ASSERT leaves a test early.
struct MixerCloser {
    void operator()(AudioMixer* m) const { plat::AudioClose(m); }
};
using MixerPtr = std::unique_ptr<AudioMixer, MixerCloser>;

// Holds a manual mixer: output exists only when a test calls Render, so the test decides exactly
// how many frames have played and can compare samples, cursors and events without waiting.
class AudioTest : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        plat::AudioOpenParams p;
        p.manual = true;
        mixer.reset(plat::AudioOpen(p));
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null
        // mixer. TearDown still runs, and resetting an empty pointer closes nothing.
        ASSERT_TRUE(mixer);
    }
    // The reset forgets the movie player's output before the mixer closes.
    void TearDown() override {
        FreshTest::TearDown();
        mixer.reset();
    }

    // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void. If
    // creation fails, the failure is recorded and the caller gets whatever CreateBuffer left in b.
    AudioBuffer* Make(AudioFormat f, uint32_t bytes, uint32_t caps = kAllCaps) {
        AudioBuffer* b = nullptr;
        EXPECT_EQ(mixer->CreateBuffer(f, bytes, caps, &b), AudioResult::Ok);
        return b;
    }
    // Writes bytes from offset 0 through a lock.
    static void Fill(AudioBuffer* b, const std::vector<uint8_t>& bytes, uint32_t offset = 0) {
        // The ASSERTs here end only Fill, not the test that called it. The size must be from 1
        // byte to the buffer's length, since Lock refuses anything else. A range that passes the
        // end wraps to the start as the second region.
        AudioLock l;
        ASSERT_EQ(b->Lock(offset, uint32_t(bytes.size()), &l, plat::kAudioLockDiscard), AudioResult::Ok);
        std::memcpy(l.p1, bytes.data(), l.n1);
        // p2 is null when the range does not wrap, and memcpy must not be given a null pointer
        // even for zero bytes.
        if (l.n2) std::memcpy(l.p2, bytes.data() + l.n1, l.n2);
        ASSERT_EQ(b->Unlock(l.p1, l.n1, l.p2, l.n2), AudioResult::Ok);
    }
    // Renders in pieces of `chunk` frames, which must be above zero or the loop never ends. The
    // 12345 put in beforehand makes a frame that the mixer failed to write show up, where a zero
    // would pass for silence.
    std::vector<int16_t> Render(int frames, int chunk = 256) {
        std::vector<int16_t> out(size_t(frames), 12345);
        // The last piece is cut to what is left: 1,000 frames in chunks of 256 are 256, 256, 256
        // and 232.
        for (int done = 0; done < frames; done += chunk) mixer->Render(out.data() + done, std::min(chunk, frames - done));
        return out;
    }
    // Events signalled since the last call, lowest first.
    static std::vector<int> Fired(EventSet* events) {
        // PollAny does not wait and gives index -1 when nothing is signalled, which ends the loop.
        // Taking an event clears it, so the next call to Fired reports only newer signals.
        std::vector<int> out;
        for (EventSet::Taken t = events->PollAny(); t.index >= 0; t = events->PollAny()) out.push_back(t.index);
        return out;
    }

    MixerPtr mixer;
};

// A 16-bit pattern whose every sample differs from its neighbours.
std::vector<int16_t> Pattern(int frames, int seed = 1) {
    // Values run from -10000 to 9999 in steps of 977, dropping by 19,023 at a wrap; seed 1 starts
    // -9869, -8892. 977 shares no factor with 20,000, so no value returns within 20,000 samples
    // and a copy shifted by even one sample is noticed. For a stereo buffer `frames` counts single
    // samples, not pairs.
    std::vector<int16_t> s;
    for (int i = 0; i < frames; ++i) s.push_back(int16_t(((i * 977 + seed * 131) % 20000) - 10000));
    return s;
}

// Low byte first, as 16-bit buffers hold their samples: 10000 (0x2710) becomes 0x10, 0x27. The
// cast to uint16_t comes before the shift so that a negative value is split by its bit pattern:
// -10000 is 0xD8F0 and becomes 0xF0, 0xD8.
std::vector<uint8_t> Bytes16(const std::vector<int16_t>& s) {
    std::vector<uint8_t> b;
    for (int16_t v : s) {
        b.push_back(uint8_t(uint16_t(v) & 0xFF));
        b.push_back(uint8_t(uint16_t(v) >> 8));
    }
    return b;
}

// The output frames a one-shot buffer of `frames` frames at rate lasts: the
// cursor's steps before it passes the end.
int OutputFrames(uint32_t frames, uint32_t rate) {
    // Fixed point with 32 fraction bits, divided rounding up because a step that starts before the
    // end still makes a frame. 11,025 frames at 44,100 Hz have a step of exactly 2 and last 5,513
    // output frames, not 5,512. The rate must not be 0, or the step is 0 and the division fails.
    const uint64_t step = (uint64_t(rate) << 32) / plat::kAudioOutputRate, end = uint64_t(frames) << 32;
    return int((end + step - 1) / step);
}

// At the output's own rate and full volume the samples must come through bit for bit. The 700
// frames end 188 frames into the third chunk of 256, so the mixer also has to fill the rest of a
// chunk with silence.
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
    // Both start at 99, so a call that left them unwritten could not pass for a cursor at 0.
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
    // The loop of 300 frames wraps at 300 and 600, both inside a chunk of 128, so one chunk has to
    // join the buffer's end to its start.
    std::vector<int16_t> out = Render(750, 128);
    for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], pcm[i % 300]) << i;
    EXPECT_TRUE(b->GetStatus().playing);
    uint32_t play = 0;
    b->GetCurrentPosition(&play, nullptr);
    // 750 frames are two loops of 300 and 150 more; positions are in bytes, two to a frame.
    EXPECT_EQ(play, 150u * 2);
    b->Stop();
    EXPECT_EQ(Render(64), std::vector<int16_t>(64, 0));
}

// Pairs a volume step with the gain expected for it, in units where 32768 leaves the samples as
// they are.
struct GainCase {
    int volume;          // the engine's 0..100
    int32_t q15;
};

class AudioGainTest : public AudioTest, public ::testing::WithParamInterface<GainCase> {};

TEST_P(AudioGainTest, EngineVolumeStepsScaleTheSamples) {
    const GainCase c = GetParam();
    // One volume step is 50 hundredths of a decibel. Step 100 gives 0 and a gain of 32768; step 50
    // gives -2500, that is -25 dB, and 0.0562 x 32768 rounds to 1843. Step 0 gives -5000, which is
    // very quiet but not silent: a gain of 104.
    const int32_t mB = c.volume * 50 - 5000;
    EXPECT_EQ(plat::AudioGainQ15(mB), c.q15);
    std::vector<int16_t> pcm = {32767, -32768, 1000, -1000, 1, -1, 0, 12345};
    AudioBuffer* b = Make({22050, 16, 1}, 16);
    Fill(b, Bytes16(pcm));
    ASSERT_EQ(b->SetVolume(mB), AudioResult::Ok);
    // 1 is a volume that SetVolume refuses, so it cannot be mistaken for a value read back.
    int32_t back = 1;
    ASSERT_EQ(b->GetVolume(&back), AudioResult::Ok);
    EXPECT_EQ(back, mB);
    b->Play(false);
    std::vector<int16_t> out = Render(8);
    // The shift rounds down and not towards zero: at a gain of 1843, 1000 becomes 56 but -1000
    // becomes -57. The largest product, -32768 x 32768, still fits in 32 bits.
    for (size_t i = 0; i < pcm.size(); ++i) EXPECT_EQ(out[i], (int32_t(pcm[i]) * c.q15) >> 15) << i;
}

INSTANTIATE_TEST_SUITE_P(Steps, AudioGainTest,
                         ::testing::Values(GainCase{100, 32768}, GainCase{90, 18427}, GainCase{80, 10362},
                                           GainCase{60, 3277}, GainCase{50, 1843}, GainCase{25, 437},
                                           GainCase{0, 104}));

// The samples are loud on purpose. At the engine's lowest step, a gain of 104, 30000 would still
// come out as 95; only a gain of 0 makes all four frames zero.
TEST_F(AudioTest, MinimumVolumeIsSilence) {
    EXPECT_EQ(plat::AudioGainQ15(plat::kAudioVolumeMin), 0);
    AudioBuffer* b = Make({22050, 16, 1}, 8);
    Fill(b, Bytes16({30000, -30000, 30000, -30000}));
    b->SetVolume(plat::kAudioVolumeMin);
    b->Play(false);
    EXPECT_EQ(Render(4), std::vector<int16_t>(4, 0));
}

// The sum has to be made in more than 16 bits and then limited: 30000 + 30000 must give 32767,
// where wrapping would give -5536. The last two frames show that small sums stay exact.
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
    // expect may be longer than the source. The extra zeros at its end check that the one-shot
    // buffer falls silent after its last frame.
    const char* name;
    AudioFormat format;
    std::vector<uint8_t> bytes;
    std::vector<int16_t> expect;
};

class AudioFormatTest : public AudioTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(AudioFormatTest, RendersConvertedSamples) {
    const FormatCase& c = GetParam();
    // The buffer is exactly as long as the bytes, so the test hears all of them and nothing else.
    AudioBuffer* b = Make(c.format, uint32_t(c.bytes.size()));
    Fill(b, c.bytes);
    b->Play(false);
    EXPECT_EQ(Render(int(c.expect.size())), c.expect);
}

// U8Stereo's last frame is 0x00 and 0x80, that is -32768 and 0, with a mean of -16384. In
// S16Stereo the first frame is 10000 and -10000, which cancel, and the second is 32767 on both
// sides, whose sum must not overflow before it is halved.
std::vector<FormatCase> FormatCases() {
    return {
        // 8-bit: unsigned, 0x80 silence, one step 256.
        {"U8Mono", {22050, 8, 1}, {0x80, 0x81, 0x7F, 0x00, 0xFF, 0x80}, {0, 256, -256, -32768, 32512, 0, 0}},
        // Stereo: the mean of both sides.
        {"U8Stereo", {22050, 8, 2}, {0x90, 0x70, 0xFF, 0xFF, 0x00, 0x80}, {0, 32512, -16384, 0}},
        {"S16Stereo", {22050, 16, 2}, {0x10, 0x27, 0xF0, 0xD8, 0xFF, 0x7F, 0xFF, 0x7F}, {0, 32767, 0}},
    };
}

// gtest makes the test names from these strings, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Formats, AudioFormatTest, ::testing::ValuesIn(FormatCases()),
                         [](const ::testing::TestParamInfo<FormatCase>& i) { return std::string(i.param.name); });

// Other rates go through the band-limited converter: a one-shot buffer of a
// tone sounds that tone at its level, for its own length at the output's
// rate, and then it has ended.
struct RateCase {
    const char* name;
    AudioFormat format;
};

class AudioRateTest : public AudioTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(AudioRateTest, AToneKeepsItsPitchLevelAndLength) {
    const AudioFormat f = GetParam().format;
    constexpr double kHz = 1000, kLevel = 8000;
    // A quarter of a second in the source's frames. At 11,025 Hz that is 2,756 frames, heard for
    // 5,512 output frames.
    const uint32_t frames = f.rate / 4;
    AudioBuffer* b = Make(f, frames * f.BlockAlign());
    Fill(b, ToneBytes(f, frames, kHz, kLevel));
    b->Play(false);
    const int heard = OutputFrames(frames, f.rate);
    const std::vector<int16_t> out = Render(heard + 600, 100);
    // 200 frames are left out at each end, because the converter's filter has only part of the
    // tone to work on there and the level is not yet steady.
    EXPECT_NEAR(testsupport::ToneLevel(out.begin() + 200, out.begin() + heard - 200, kHz), kLevel, kLevel * 0.03);
    // Pitches at which a poor conversion would leave something: two multiples of the tone, and its
    // mirror image below the source rate, such as 10,025 Hz for a source at 11,025 Hz.
    for (double other : {2 * kHz, 3 * kHz, double(f.rate) - kHz}) {
        // The output cannot hold a pitch from 11,025 Hz up. This skips the mirror image for every
        // source rate here but 8,000 and 11,025 Hz.
        if (other >= plat::kAudioOutputRate / 2) continue;
        EXPECT_LT(testsupport::ToneLevel(out.begin() + 200, out.begin() + heard - 200, other), kLevel * 0.01) << other;
    }
    // Exact zeros from the very frame that OutputFrames gives: the filter must not ring on after
    // the buffer's end.
    EXPECT_EQ(std::vector<int16_t>(out.begin() + heard, out.end()), std::vector<int16_t>(600, 0));
    EXPECT_FALSE(b->GetStatus().playing);
}

INSTANTIATE_TEST_SUITE_P(Rates, AudioRateTest,
                         ::testing::Values(RateCase{"S16At44100", {44100, 16, 1}}, RateCase{"U8At11025", {11025, 8, 1}},
                                           RateCase{"U8StereoAt11025", {11025, 8, 2}},
                                           RateCase{"S16StereoAt48000", {48000, 16, 2}},
                                           RateCase{"S16At8000", {8000, 16, 1}}, RateCase{"S16At16000", {16000, 16, 1}}),
                         [](const ::testing::TestParamInfo<RateCase>& i) { return std::string(i.param.name); });

// A tone above half the output's rate cannot be played: it is taken out,
// not folded down into one that can (15 kHz at 44,100 Hz would come out as
// 7,050 Hz at full level).
TEST_F(AudioTest, AToneAboveHalfTheOutputRateIsTakenOut) {
    // folded is where the tone would land if samples were simply dropped: 22,050 less its pitch,
    // so 11,500 Hz would come out as 10,550 Hz. Each tone lies between 11,025 and 22,050 Hz.
    struct Case {
        uint32_t rate;
        double hz, folded;
    } cases[] = {{44100, 15000, 7050}, {44100, 11500, 10550}, {48000, 20000, 2050}, {32000, 14000, 8050}};
    constexpr double kLevel = 16000;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, a tone of " + std::to_string(int(c.hz)));
        const AudioFormat f{c.rate, 16, 1};
        const uint32_t frames = c.rate / 2;
        AudioBuffer* b = Make(f, frames * 2);
        Fill(b, ToneBytes(f, frames, c.hz, kLevel));
        b->Play(false);
        const std::vector<int16_t> out = Render(OutputFrames(frames, c.rate));
        // Below -40 dB of the tone, whatever the pitch.
        EXPECT_LT(Rms(out, 200, out.size() - 200), kLevel / std::sqrt(2.0) / 100);
        EXPECT_LT(testsupport::ToneLevel(out.begin() + 200, out.end() - 200, c.folded), kLevel / 100);
        mixer->ReleaseBuffer(b);
    }
}

// A looping buffer at another rate goes on from its last frame to its first
// with nothing between: the tone of whole periods goes on unbroken.
TEST_F(AudioTest, ConvertedLoopsGoOnUnbroken) {
    for (uint32_t rate : {44100u, 11025u}) {
        SCOPED_TRACE(rate);
        const AudioFormat f{rate, 16, 1};
        const double hz = rate / 100.0;   // 100 frames a period, 7 periods a loop
        constexpr double kLevel = 10000;
        // 700 frames hold seven whole periods, so the last frame leads straight into the first. A
        // length with part of a period would have a real jump at the join and fail the slope check
        // below.
        AudioBuffer* b = Make(f, 700 * 2);
        Fill(b, ToneBytes(f, 700, hz, kLevel));
        b->Play(true);
        // Chunks of 37 frames share no rhythm with the loop, which lasts 350 output frames at
        // 44,100 Hz and 1,400 at 11,025 Hz, so the joins fall at changing places in a chunk.
        const std::vector<int16_t> out = Render(6000, 37);
        EXPECT_NEAR(testsupport::ToneLevel(out.begin() + 200, out.end(), hz), kLevel, kLevel * 0.02);
        // No step anywhere steeper than the tone's own.
        const double steepest = kLevel * 2 * M_PI * hz / plat::kAudioOutputRate;
        // A sine's steepest step is its level x 2 pi x pitch / rate, about 1,257 for 441 Hz at
        // level 10000; 10% and 2 more allow for rounding and the filter. Starting at 201 keeps
        // both samples of each pair out of the converter's first 200 frames.
        for (size_t i = 201; i < out.size(); ++i)
            ASSERT_LT(std::abs(out[i] - out[i - 1]), steepest * 1.1 + 2) << i;
        EXPECT_TRUE(b->GetStatus().playing);
        // The buffer is still looping, so without this the next rate would be mixed with it.
        mixer->ReleaseBuffer(b);
    }
}

TEST_F(AudioTest, FrequencyChangesThePlaybackRate) {
    const AudioFormat f{22050, 16, 1};
    AudioBuffer* b = Make(f, 4410 * 2);
    Fill(b, ToneBytes(f, 4410, 500, 8000));
    ASSERT_EQ(b->SetFrequency(44100), AudioResult::Ok);
    // SetFrequency changes the rate at which the buffer is read, not its bytes: 4,410 frames read
    // at 44,100 Hz last 2,205 output frames, and the 500 Hz tone sounds at 1,000 Hz.
    uint32_t hz = 0;
    b->GetFrequency(&hz);
    EXPECT_EQ(hz, 44100u);
    b->Play(false);
    // Twice as fast: an octave up, in half the time.
    std::vector<int16_t> out = Render(2205 + 300);
    EXPECT_NEAR(testsupport::ToneLevel(out.begin() + 200, out.begin() + 2000, 1000), 8000, 8000 * 0.03);
    EXPECT_LT(testsupport::ToneLevel(out.begin() + 200, out.begin() + 2000, 500), 80);
    EXPECT_EQ(std::vector<int16_t>(out.begin() + 2205, out.end()), std::vector<int16_t>(300, 0));
    // Back to the format's rate: the samples as they are.
    ASSERT_EQ(b->SetFrequency(0), AudioResult::Ok);
    // A frequency of 0 means the format's own rate, and it is that rate which is read back, not
    // the 0.
    b->GetFrequency(&hz);
    EXPECT_EQ(hz, 22050u);
    // Only the first four frames are overwritten and the old tone still follows them, so no more
    // than four are rendered. The one-shot before has ended with its cursor at 0, so Play starts
    // on them.
    Fill(b, Bytes16({10, 20, 30, 40}));
    b->Play(false);
    out = Render(4);
    EXPECT_EQ(out, (std::vector<int16_t>{10, 20, 30, 40}));
}

TEST_F(AudioTest, SetPositionRoundsDownToAFrameAndPlaysFromThere) {
    std::vector<int16_t> pcm = Pattern(40, 3);   // 20 stereo frames
    AudioBuffer* b = Make({22050, 16, 2}, 80);
    Fill(b, Bytes16(pcm));
    // A stereo frame of 16 bits takes 4 bytes, so 43 becomes 40, the start of frame 10. The
    // buffer's length, 80, is already out of range, and that refusal leaves the cursor where it
    // was.
    ASSERT_EQ(b->SetCurrentPosition(43), AudioResult::Ok);
    uint32_t play = 0;
    b->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 40u);
    EXPECT_EQ(b->SetCurrentPosition(80), AudioResult::InvalidParam);
    b->Play(true);
    std::vector<int16_t> out = Render(5);
    // Frame 10 starts at sample 20 of the pattern. The mean of both sides is a shift, which rounds
    // down for negative sums too.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(out[size_t(i)], (pcm[size_t(20 + 2 * i)] + pcm[size_t(21 + 2 * i)]) >> 1);
    b->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 60u);
}

// Notifications on a stream-like buffer of 8,000 bytes: the quarters q, 2q,
// 3q and 4q - 1 signal events 0..3; each render moves the cursor by the
// chunk and signals every position it passed.
struct NotifyCase {
    // firedPerChunk has one entry for each render, listing the events expected from that chunk
    // alone, lowest first.
    const char* name;
    int chunkFrames;
    std::vector<std::vector<int>> firedPerChunk;
    uint32_t rate = 22050;   // of the buffer: its cursor moves rate / 22,050 frames an output frame
};

class AudioNotifyTest : public AudioTest, public ::testing::WithParamInterface<NotifyCase> {};

TEST_P(AudioNotifyTest, PositionsFireWhenTheCursorPassesThem) {
    const NotifyCase& c = GetParam();
    EventSet events(4);
    AudioBuffer* b = Make({c.rate, 16, 1}, 8000);
    // The last position is 7,999 because 8,000, the buffer's length, would be refused. It lies in
    // the last frame, so it fires when that frame has played.
    const AudioNotify pos[] = {{2000, &events, 0, 0}, {4000, &events, 1, 0}, {6000, &events, 2, 0},
                               {7999, &events, 3, 0}};
    ASSERT_EQ(b->SetNotificationPositions(pos, 4), AudioResult::Ok);
    b->Play(true);
    for (size_t i = 0; i < c.firedPerChunk.size(); ++i) {
        // The chunk is given twice so that it goes to the mixer in a single call; by default
        // Render would cut it into pieces of 256 frames.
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
        NotifyCase{"Device", 256, {{}, {}, {}, {0}, {}, {}, {}, {1}, {}, {}, {}, {2}, {}, {}, {}, {3}}},
        // At other rates the cursor keeps the buffer's time, the converter's
        // filter whatever it reads ahead.
        NotifyCase{"HalfRate", 2000, {{}, {0}, {1}, {2, 3}, {}, {0}}, 11025},
        NotifyCase{"DoubleRate", 500, {{}, {0}, {1}, {2, 3}, {}, {0}}, 44100}),
    [](const ::testing::TestParamInfo<NotifyCase>& i) { return std::string(i.param.name); });

TEST_F(AudioTest, SignalsOfOneEventBeforeItIsTakenCountOnce) {
    EventSet events(2);
    AudioBuffer* b = Make({22050, 16, 1}, 8000);
    const AudioNotify pos[] = {{2000, &events, 0, 5}, {4000, &events, 0, 6}};
    ASSERT_EQ(b->SetNotificationPositions(pos, 2), AudioResult::Ok);
    b->Play(true);
    // 2,500 frames are 5,000 bytes, which pass both positions before anything is taken. Both
    // signal event 0, so one event is left to take.
    Render(2500);
    EventSet::Taken t = events.PollAny();
    EXPECT_EQ(t.index, 0);
    EXPECT_EQ(t.tag, 6u);   // the newest signal's tag
    EXPECT_EQ(events.PollAny().index, -1);
}

TEST_F(AudioTest, StopPositionFiresAtTheEndAndOnStop) {
    EventSet events(2);
    AudioBuffer* b = Make({22050, 16, 1}, 4000);
    // 3,998 is the offset of the last frame. kAudioNotifyStop is no offset in the buffer: it
    // stands for the stop itself, whether the buffer runs out or Stop is called.
    const AudioNotify pos[] = {{3998, &events, 0, 0}, {plat::kAudioNotifyStop, &events, 1, 42}};
    ASSERT_EQ(b->SetNotificationPositions(pos, 2), AudioResult::Ok);
    b->Play(false);
    Render(1000);
    EXPECT_EQ(Fired(&events), std::vector<int>{});
    Render(1000);
    // The frame's own position and the stop both fire in the render that reaches the end.
    EXPECT_EQ(Fired(&events), (std::vector<int>{0, 1}));
    EXPECT_FALSE(b->GetStatus().playing);

    // A looping buffer never runs out, so here only the call to Stop can signal event 1.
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
    // Each array breaks one rule: an offset equal to the buffer's length, an event index equal to
    // the set's size, and no event set at all. A count of 1 with a null array is refused as well.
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
    // Positions can be neither changed nor cleared during play. The refused calls leave the
    // accepted position in place, as event 2 still fires below; once the buffer has ended,
    // clearing works.
    EXPECT_EQ(b->SetNotificationPositions(nullptr, 0), AudioResult::InvalidCall);
    Render(50);
    EXPECT_EQ(Fired(&events), std::vector<int>{2});
    EXPECT_EQ(b->SetNotificationPositions(nullptr, 0), AudioResult::Ok);
}

// n1 and n2 are the sizes expected for the two regions, both 0 when the lock is refused.
struct LockCase {
    uint32_t offset, bytes;
    AudioResult result;
    uint32_t n1, n2;
};

class AudioLockTest : public AudioTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(AudioLockTest, RangesSplitAtTheEndOrAreRefused) {
    const LockCase c = GetParam();
    // With 1,000 bytes, a lock of 300 from 900 gives 100 to the end and 200 from the start. Offset
    // 1 is accepted as it is: locks, unlike the play cursor, are not rounded to whole frames.
    AudioBuffer* b = Make({22050, 16, 1}, 1000);
    AudioLock l;
    ASSERT_EQ(b->Lock(c.offset, c.bytes, &l), c.result);
    EXPECT_EQ(l.n1, c.n1);
    EXPECT_EQ(l.n2, c.n2);
    // A caller can tell a wrapped lock by either the pointer or the size: p2 is set exactly when
    // n2 is not 0.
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
    // One lock at a time: a second is refused until the first is unlocked.
    EXPECT_EQ(b->Lock(0, 2, &again), AudioResult::InvalidCall);
    b->Play(true);
    // The buffer plays its old samples while the lock is open. Four frames are one full loop, so
    // the next render starts at frame 0 again.
    EXPECT_EQ(Render(4), (std::vector<int16_t>{1, 2, 3, 4}));
    // Unlock wants the very pointers and sizes that Lock gave. A refused Unlock leaves the lock
    // open, which is why the correct call after these two still succeeds.
    EXPECT_EQ(b->Unlock(l.p1, l.n1 + 1, l.p2, l.n2), AudioResult::InvalidParam);
    EXPECT_EQ(b->Unlock(l.p2, l.n1, l.p2, l.n2), AudioResult::InvalidParam);
    ASSERT_EQ(b->Unlock(l.p1, l.n1, l.p2, l.n2), AudioResult::Ok);
    EXPECT_EQ(Render(4), (std::vector<int16_t>{10, 2, 3, 40}));
    EXPECT_EQ(b->Unlock(l.p1, l.n1, l.p2, l.n2), AudioResult::InvalidCall);
}

TEST_F(AudioTest, LostBufferRefusesUntilRestored) {
    AudioBuffer* b = Make({22050, 8, 1}, 4);
    // 0x90 is 4096 and not silence, so the zeros at the end show that the old contents are gone.
    // Play is called again because the loss stopped the buffer.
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
    // Each case breaks one rule: 12 bits, three channels, a rate too low, a rate too high, a
    // single frame, half a 16-bit sample, half a stereo frame, and one byte over the limit.
    for (const Create& c : {Create{{22050, 12, 1}, 100}, Create{{22050, 16, 3}, 120}, Create{{50, 16, 1}, 100},
                            Create{{300000, 16, 1}, 100}, Create{{22050, 16, 1}, 2}, Create{{22050, 16, 1}, 101},
                            Create{{22050, 16, 2}, 102}, Create{{22050, 8, 1}, plat::kAudioMaxBufferBytes + 1}}) {
        EXPECT_EQ(mixer->CreateBuffer(c.f, c.bytes, kAllCaps, &b), AudioResult::InvalidParam)
            << c.f.rate << " " << c.f.bits << " " << c.f.channels << " " << c.bytes;
        // A refused creation must leave the caller's pointer null.
        EXPECT_EQ(b, nullptr);
    }
    b = Make({22050, 16, 1}, 100);
    // The values lie one step outside what is allowed: volume goes up to 0 and down to -10000,
    // frequency from 100 to 200,000 apart from 0, and pan up to 10000.
    EXPECT_EQ(b->SetVolume(1), AudioResult::InvalidParam);
    EXPECT_EQ(b->SetVolume(-10001), AudioResult::InvalidParam);
    EXPECT_EQ(b->SetFrequency(99), AudioResult::InvalidParam);
    EXPECT_EQ(b->SetFrequency(200001), AudioResult::InvalidParam);
    EXPECT_EQ(b->SetPan(10001), AudioResult::InvalidParam);
    EXPECT_EQ(b->SetPan(-300), AudioResult::Ok);
    int32_t pan = 0;
    b->GetPan(&pan);
    EXPECT_EQ(pan, -300);

    // Created with no capabilities. The arguments below are otherwise valid, so the refusals come
    // from the missing capabilities alone.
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
    // The parameters do not ask for a manual device; the switch does. This mixer lives beside the
    // fixture's own and closes at the end of the test.
    MixerPtr m(plat::AudioOpen({}));
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->IsManual());
}

// ---- Events ------------------------------------------------------------------

TEST(EventSetTest, LowestSignalledComesFirstAndEachSignalCountsOnce) {
    // Five events, so the indexes run from 0 to 4 and 7 is out of range.
    EventSet events(5);
    events.Signal(3, 30);
    events.Signal(1, 10);
    events.Signal(3, 31);
    events.Signal(7, 70);   // out of range: ignored
    events.Signal(4, 40);
    events.Reset(4);
    // WaitAny blocks until something is signalled, so it is used only where event 1 is known to be
    // waiting. The later checks use PollAny, which returns at once.
    EventSet::Taken t = events.WaitAny();
    EXPECT_EQ(t.index, 1);
    EXPECT_EQ(t.tag, 10u);
    t = events.PollAny();
    EXPECT_EQ(t.index, 3);
    EXPECT_EQ(t.tag, 31u);
    // Nothing is left: event 3 counted once in spite of its two signals, the reset took back event
    // 4, and 7 never counted.
    EXPECT_EQ(events.PollAny().index, -1);
}

TEST(EventSetTest, WaitDrainedReturnsOnceTheConsumerHandledEverything) {
    EventSet events(3);
    // There is no lock. The main thread reads this only after WaitDrained and before its next
    // Signal, while the consumer is waiting and cannot be writing.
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
        // Taking the event is not enough: this must wait until the consumer has finished with it,
        // or the size below could be read before push_back is done.
        events.WaitDrained();
        ASSERT_EQ(handled.size(), size_t(round + 1));
        EXPECT_EQ(handled.back(), round % 2);
    }
    // Index 2 tells the consumer to return. Joining it here keeps the event set and the vector
    // alive until the thread has stopped using them.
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

// A movie with a sound track played through the mixer renders the track: a
// tone of 1 kHz as loud as the movie player's volume says, for as long as
// the track; a tone above half the output's rate in the same track is taken
// out, not folded down.
TEST_P(AudioMovieTest, TrackRendersThroughTheMixer) {
    const MovieCase& c = GetParam();
    smkwrite::Movie movie = testsupport::PatternMovie(8, 8, 4, 50);
    movie.tracks.push_back({c.rate, c.bits, c.channels});
    constexpr double kHz = 1000, kLevel = 8000, kHigh = 15000;
    const AudioFormat f{c.rate, uint16_t(c.bits), uint16_t(c.channels)};
    // A twentieth of a second of sound for each picture, rounded down: 2,205 frames at 44,100 Hz,
    // 1,102 at 22,050 Hz and 551 at 11,025 Hz.
    const uint32_t perFrame = c.rate / 20, frames = perFrame * uint32_t(movie.frames.size());
    // A 15 kHz tone needs a source rate above 30,000 Hz, so only the 44,100 Hz track gets it; for
    // the others its level is 0.
    const std::vector<uint8_t> track = ToneBytes(f, frames, kHz, kLevel, kHigh, c.rate > 2 * kHigh ? kLevel : 0);
    for (size_t k = 0; k < movie.frames.size(); ++k) {
        // Cuts the track into equal pieces, one for each picture. The offset is in bytes, so
        // frames are multiplied by the size of one.
        const auto at = track.begin() + std::ptrdiff_t(k * perFrame * f.BlockAlign());
        movie.frames[k].audio[0].assign(at, at + std::ptrdiff_t(perFrame * f.BlockAlign()));
    }
    std::vector<uint8_t> file = testsupport::EncodeMovie(movie);
    plat::SmackSoundUseOutput(mixer.get());
    plat::Smack* m = plat::SmackOpenMemory(file.data(), file.size(), plat::kSmackAllTracks | plat::kSmackNeedVolume);
    ASSERT_NE(m, nullptr) << plat::SmackLastError();
    plat::SmackVolumePan(m, 0x7F, uint32_t(c.volume), 0);
    // Every picture is stepped through before anything is rendered, so the whole track is waiting
    // in the mixer when its length is read.
    for (size_t k = 0; k < movie.frames.size(); ++k) {
        plat::SmackDoFrame(m);
        plat::SmackNextFrame(m);
    }
    const size_t queued = mixer->MovieQueued(0);
    // The 100 frames beyond the queue must be silent.
    std::vector<int16_t> out = Render(int(queued) + 100);
    plat::SmackClose(m);
    EXPECT_EQ(mixer->MovieQueued(0), 0u);
    EXPECT_EQ(std::vector<int16_t>(out.begin() + std::ptrdiff_t(queued), out.end()), std::vector<int16_t>(100, 0));
    // The track's length at the output's rate, less what the converter's
    // filter holds back to look ahead (a few milliseconds).
    const size_t length = size_t(frames) * plat::kAudioOutputRate / c.rate;
    // For example, 8,820 track frames at 44,100 Hz make 4,410 at the output. The 1 allows for
    // rounding and the 100 for what the filter keeps back.
    EXPECT_LE(queued, length + 1);
    EXPECT_GE(queued, length - 100);
    // 32768 is full volume, so 16350 brings the level of 8000 down to about 3,992.
    const double level = kLevel * c.volume / 32768;
    EXPECT_NEAR(testsupport::ToneLevel(out.begin() + 200, out.begin() + std::ptrdiff_t(queued) - 200, kHz), level,
                level * 0.03);
    // For the 44,100 Hz track this is 29,100 Hz. In samples taken 22,050 times a second that is
    // the same as 7,050 Hz, just where the 15 kHz tone would land if it were folded down.
    EXPECT_LT(testsupport::ToneLevel(out.begin() + 200, out.begin() + std::ptrdiff_t(queued) - 200,
                                     double(c.rate) - kHigh),
              level * 0.01);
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
        // Renders exactly what this picture queued, so the total counts the movie's sound and no
        // silence added after it. A picture that queues nothing gives an empty vector.
        std::vector<int16_t> out = Render(int(mixer->MovieQueued(0)));
        rendered += out.size();
        // Widened first, because 32768, the size of the lowest sample, does not fit in 16 bits.
        for (int16_t v : out) energy += std::abs(int32_t(v));
        plat::SmackNextFrame(m);
    }
    plat::SmackClose(m);
    // As long as the movie (frames x period), and not silent.
    EXPECT_NEAR(double(rendered) / plat::kAudioOutputRate, movieSeconds, 0.1);
    // Fatal, because the next line divides by it.
    ASSERT_GT(rendered, 0u);
    EXPECT_GT(energy / int64_t(rendered), 100);
}

TEST_F(AudioTest, MovieStopDropsWhatIsQueued) {
    std::vector<int16_t> pcm = Pattern(500);
    // Mono at the output's rate needs no conversion, so the count queued is the count given and
    // the samples come out unchanged.
    mixer->Queue(2, pcm.data(), pcm.size(), 1, 22050);
    EXPECT_EQ(mixer->MovieQueued(2), 500u);
    EXPECT_EQ(Render(200), std::vector<int16_t>(pcm.begin(), pcm.begin() + 200));
    // 300 of the 500 frames are still waiting here. Stop must drop them, or they would be heard in
    // the next render.
    mixer->Stop(2);
    EXPECT_EQ(Render(10), std::vector<int16_t>(10, 0));
    // Bad tracks and formats are ignored.
    mixer->Queue(7, pcm.data(), pcm.size(), 1, 22050);
    mixer->Queue(-1, pcm.data(), pcm.size(), 1, 22050);
    mixer->Queue(0, pcm.data(), pcm.size(), 0, 22050);
    mixer->Queue(0, pcm.data(), pcm.size(), 1, 0);
    mixer->Queue(0, nullptr, 5, 1, 22050);
    mixer->SetVolume(9, 100, 0);
    // Every track is empty: track 2 because it was stopped, the others because the bad calls
    // queued nothing, not even on track 0, which is itself a valid track.
    for (int t = 0; t < plat::kSmackTracks; ++t) EXPECT_EQ(mixer->MovieQueued(t), 0u);
}

TEST_F(AudioTest, MovieQueueKeepsOnlyTheNewestSeconds) {
    std::vector<int16_t> pcm(plat::kAudioOutputRate, 5);
    // Each turn queues exactly one second, three more in all than the limit. The queue must hold
    // at the limit and not grow when nothing renders it.
    for (int s = 0; s < plat::kMovieQueueSeconds + 3; ++s) mixer->Queue(0, pcm.data(), pcm.size(), 1, 22050);
    EXPECT_EQ(mixer->MovieQueued(0), size_t(plat::kMovieQueueSeconds) * plat::kAudioOutputRate);
}

}  // namespace
