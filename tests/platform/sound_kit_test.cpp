// The sound kit's calls on a manual mixer: the kit's error number for every
// refusal, and sounds that wait for one another (each starts on the voice of
// the one it follows when that one has played, and goes when it is
// discarded).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "fixture.h"
#include "platform/audio.h"
#include "platform/sound_kit.h"

namespace {

using namespace plat;
using Bytes = std::vector<uint8_t>;
using Samples = std::vector<int16_t>;

// Frames of one 16-bit value: the raw format of quality code 64.
Bytes Raw(size_t frames, int16_t value) {
    Bytes b;
    for (size_t k = 0; k < frames; ++k) {
        // The cast to unsigned comes before the shift so that a negative value also splits into
        // its two plain bytes, low byte first: 1000 is 0x03E8 and gives E8, then 03.
        b.push_back(uint8_t(uint16_t(value) & 0xFF));
        b.push_back(uint8_t(uint16_t(value) >> 8));
    }
    return b;
}

// The record points into b's own storage, so b must outlive the calls that use the record. The
// number in after goes into soundNumber, the field in which dws_DPlay also hands back the new
// sound's number; after a successful play the record no longer names the sound it followed.
DwsPlayRecord Record(const Bytes& b, uint32_t flags = kDwsSound, int32_t count = 1, uint16_t after = 0) {
    DwsPlayRecord r;
    r.flags = flags;
    r.sound = b.data();
    r.length = uint32_t(b.size());
    r.count = count;
    r.soundNumber = after;
    return r;
}

// Renders in blocks of 100 frames; after each the kit has answered every end.
Samples Render(int frames) {
    Samples out(size_t(frames), 0);
    // A follower can only start between blocks, once the settling has answered the end before it.
    // The lengths used here are multiples of 100, so each end falls on a block's edge and the
    // follower joins without a gap.
    for (int done = 0; done < frames; done += 100) {
        DwsMixerForTests()->Render(out.data() + done, std::min(100, frames - done));
        DwsSettleForTests();
    }
    return out;
}

// Asking about a sound that has gone is no error: the call still returns 1, and only the number 0
// in the answer tells that the sound is no more.
bool Alive(uint16_t number) {
    DwsPlayRecord ask, got;
    ask.soundNumber = number;
    EXPECT_EQ(dws_DGetInfo(&ask, &got), 1);
    return got.soundNumber != 0;
}

class SoundKitTest : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        SetAudioManualForTests(true);
    }
    static bool Start(int voices) {
        // Set-up needs the record that detection filled in, so the && keeps dws_Init from running
        // when detection failed.
        DwsDetectRecord hardware;
        const DwsIdeal ideal{0, 16, 64, voices};
        return dws_DetectHardWare(&hardware) == 1 && dws_Init(&hardware, &ideal) == 1;
    }
};

// The call is stored, not its result, so that it runs only when its row is reached and the error
// number can be read straight after it.
struct Refusal {
    const char* what;
    std::function<int32_t()> call;
    int32_t error;
};

// Rows run in order against one kit, so a row may rely on the state the rows before it left. The
// error number is read directly after the refused call, before another call can replace it, and
// EXPECT lets the later rows run after a failure.
void ExpectRefusals(const std::vector<Refusal>& rows) {
    for (const Refusal& r : rows) {
        EXPECT_EQ(r.call(), 0) << r.what;
        EXPECT_EQ(dws_ErrNo(), r.error) << r.what;
    }
}

// The first table must run before Start, since two of its rows expect the kit not to be set up;
// the second needs the kit open with both voices free.
TEST_F(SoundKitTest, EveryRefusalGivesTheKitsErrorNumber) {
    const Bytes sound = Raw(100, 1000);
    DwsDetectRecord undetected;
    const DwsIdeal ideal{0, 16, 64, 2};
    ExpectRefusals({
        {"play before set-up", [&] { auto r = Record(sound); return dws_DPlay(&r); }, kDwsErrNotInitted},
        {"set-up without a device", [&] { return dws_Init(&undetected, &ideal); }, kDwsErrNotSupported},
        {"kill with nothing open", [] { return dws_Kill(); }, kDwsErrNotInitted},
        {"detection into nothing", [] { return dws_DetectHardWare(nullptr); }, kDwsErrInvalidPointer},
    });
    ASSERT_TRUE(Start(2));
    const Bytes oneByte(1, 9);
    // Two bytes over the limit is one whole 16-bit frame too many, so size alone is the reason for
    // the refusal, not a broken frame.
    const Bytes huge(kAudioMaxBufferBytes + 2);
    const Bytes notWave(400, 'x');
    // A WAVE file of another coding: the format chunk's tag 2.
    const Bytes adpcm = {'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 2, 0, 1, 0,
                   0x22, 0x56, 0, 0, 0x44, 0xAC, 0, 0, 2, 0, 16, 0, 'd', 'a', 't', 'a', 0, 0, 0, 0};
    DwsMidiRecord missing;
    std::snprintf(missing.path, sizeof missing.path, "%s", "/nowhere/Song.mid");
    DwsMidiRecord unterminated;
    // Filling the array to its last element leaves no terminating zero, so the kit has to notice
    // the missing end within the array's bounds.
    std::fill(std::begin(unterminated.path), std::end(unterminated.path), 'a');
    ExpectRefusals({
        {"second set-up", [&] {
             // Detection is done afresh here, so the refusal comes from the kit being open already
             // and not from an empty record, as in the first table.
             DwsDetectRecord hardware;
             dws_DetectHardWare(&hardware);
             return dws_Init(&hardware, &ideal);
         }, kDwsErrAlreadyInitted},
        {"no record", [] { return dws_DPlay(nullptr); }, kDwsErrInvalidPointer},
        {"no sound flag", [&] { auto r = Record(sound, 0); return dws_DPlay(&r); }, kDwsErrInvalidPointer},
        {"less than a frame", [&] { auto r = Record(oneByte); return dws_DPlay(&r); }, kDwsErrNotASound},
        {"larger than a buffer", [&] { auto r = Record(huge); return dws_DPlay(&r); }, kDwsErrMemory},
        {"not a WAVE file", [&] {
             auto r = Record(notWave);
             r.wave = true;
             return dws_DPlay(&r);
         }, kDwsErrNotASound},
        {"a WAVE file of another coding", [&] {
             auto r = Record(adpcm);
             r.wave = true;
             return dws_DPlay(&r);
         }, kDwsErrWaveFormat},
        {"a volume above 256", [&] {
             auto r = Record(sound, kDwsSound | kDwsLeftVolume);
             r.leftVolume = 257;
             return dws_DPlay(&r);
         }, kDwsErrBadPlay},
        {"a pitch below the mixer's rates", [&] {
             auto r = Record(sound, kDwsSound | kDwsPitch);
             r.pitch = 1;
             return dws_DPlay(&r);
         }, kDwsErrBadPlay},
        {"set a number no sound has", [&] { auto r = Record(sound); r.soundNumber = 77; return dws_DSetInfo(&r, nullptr); },
         kDwsErrBadPlay},
        {"discard a number no sound has", [] { return dws_DDiscard(77); }, kDwsErrBadPlay},
        {"overall volume above 256", [] { return dws_XDig(257, 0); }, kDwsErrNotSupported},
        {"a song that is not there", [&] { return dws_MPlay(&missing); }, kDwsErrNotSupported},
        {"a song path without its end", [&] { return dws_MPlay(&unterminated); }, kDwsErrInvalidPointer},
    });
    // Two voices: a third sound has none, but may wait for one of the two;
    // only one sound waits for each.
    auto a = Record(sound, kDwsSound | kDwsCount, 0), b = a;
    // A count of 0 with kDwsCount repeats without end, so these two hold both voices for the rest
    // of the test.
    ASSERT_EQ(dws_DPlay(&a), 1);
    ASSERT_EQ(dws_DPlay(&b), 1);
    // The copy is taken before behind is played, while its soundNumber still names a; playing
    // overwrites that field in behind but not in second.
    auto third = Record(sound), behind = Record(sound, kDwsSound | kDwsAfter, 1, a.soundNumber),
         second = behind;
    ExpectRefusals({{"every voice plays", [&] { return dws_DPlay(&third); }, kDwsErrNoVoice}});
    // Accepted although both voices are taken, because a waiting sound needs a voice only when its
    // turn comes.
    EXPECT_EQ(dws_DPlay(&behind), 1);
    ExpectRefusals({{"a second one behind the same sound", [&] { return dws_DPlay(&second); }, kDwsErrBadPlay}});
}

// With a single voice, two sounds can never overlap, so the rendered values show which sound had
// the voice in each frame.
TEST_F(SoundKitTest, AWaitingSoundTakesTheVoiceOfTheOneItFollowsAndGoesWithIt) {
    ASSERT_TRUE(Start(1));
    const Bytes a = Raw(500, 1000), b = Raw(300, 2000), c = Raw(400, 3000);
    auto first = Record(a, kDwsSound | kDwsCount, 2);
    ASSERT_EQ(dws_DPlay(&first), 1);
    auto next = Record(b, kDwsSound | kDwsAfter, 1, first.soundNumber);
    ASSERT_EQ(dws_DPlay(&next), 1);   // waits: no voice needed yet
    EXPECT_NE(next.soundNumber, first.soundNumber);
    // The sum is 500 frames twice over, then 300 of the follower, then 200 of silence: 1000 + 300
    // + 200 = 1500.
    const Samples out = Render(1500);
    EXPECT_TRUE(std::all_of(out.begin(), out.begin() + 1000, [](int16_t v) { return v == 1000; }));
    EXPECT_TRUE(std::all_of(out.begin() + 1000, out.begin() + 1300, [](int16_t v) { return v == 2000; }));
    EXPECT_TRUE(std::all_of(out.begin() + 1300, out.end(), [](int16_t v) { return v == 0; }));
    EXPECT_FALSE(Alive(first.soundNumber));
    EXPECT_FALSE(Alive(next.soundNumber));
    // Behind a sound that has gone: at once.
    auto late = Record(c, kDwsSound | kDwsAfter, 1, first.soundNumber);
    ASSERT_EQ(dws_DPlay(&late), 1);
    EXPECT_EQ(Render(100)[0], 3000);
    // 100 of late's 400 frames have been heard; these 400 play out the other 300 and leave the
    // only voice free for the loop.
    Render(400);
    // A sound discarded takes the one waiting for it along.
    auto loop = Record(c, kDwsSound | kDwsCount, 0);
    ASSERT_EQ(dws_DPlay(&loop), 1);
    auto waiting = Record(a, kDwsSound | kDwsAfter, 1, loop.soundNumber);
    ASSERT_EQ(dws_DPlay(&waiting), 1);
    // The 400-frame loop passes its own end twice in these 1000 frames; a repeat must not count as
    // the end that starts the waiting sound.
    Render(1000);
    EXPECT_TRUE(Alive(waiting.soundNumber));
    EXPECT_EQ(dws_DDiscard(loop.soundNumber), 1);
    EXPECT_FALSE(Alive(waiting.soundNumber));
    // Twice the length of the 500-frame waiting sound, so it would be heard here if the discard
    // had left it behind.
    const Samples after = Render(1000);
    EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](int16_t v) { return v == 0; }));
}

}  // namespace
