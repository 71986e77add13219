// Songs in the mixer on a manual device: the synthesizer's notes in the
// rendered samples, stop and play, rewind, volume, the end notification and
// the refusals, and a machine without a sound font.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "fixture.h"
#include "platform/audio.h"

namespace {

using plat::AudioMixer;
using plat::AudioResult;
using plat::AudioSong;
using plat::MidiEvent;
using Samples = std::vector<int16_t>;

// Lets a unique_ptr give a mixer back through AudioClose instead of delete; it is not called for a
// null pointer.
struct SongMixerCloser {
    void operator()(AudioMixer* m) const { plat::AudioClose(m); }
};

// A piano chord at frame 0 held for a second, released, and the song's end
// half a second later.
const std::vector<MidiEvent> kChord = {{0, 0xC0, 0, 0},     {0, 0x90, 60, 100},    {0, 0x90, 64, 100},
                                       {22050, 0x80, 60, 0}, {22050, 0x80, 64, 0}};
// 22050 + 11025: the release at one second, then half a second more at 22050 frames a second.
constexpr uint64_t kChordEnd = 33075;

// The sum is a double because one square can reach about 1.07e9 and a few would overflow a 32-bit
// int. The samples 300 and -300 give sqrt(180000 / 2) = 300; no samples give 0.
double Rms(const Samples& s) {
    double sum = 0;
    for (int16_t v : s) sum += double(v) * v;
    return s.empty() ? 0 : std::sqrt(sum / double(s.size()));
}

// Wants exact zeros, not just a quiet signal; an empty vector also counts as silent.
bool Silent(const Samples& s) {
    return std::all_of(s.begin(), s.end(), [](int16_t v) { return v == 0; });
}

class SongTest : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        if (!plat::SongUnavailableReason().empty())
            GTEST_SKIP() << "songs cannot play here: " << plat::SongUnavailableReason();
        plat::AudioOpenParams p;
        p.manual = true;
        mixer.reset(plat::AudioOpen(p));
        ASSERT_TRUE(mixer);
    }
    void TearDown() override {
        mixer.reset();
        FreshTest::TearDown();
    }
    // The mixer owns the song, so tests hold a bare pointer that is good until ReleaseSong or the
    // mixer's close. EXPECT is used because ASSERT cannot leave a function that returns a value.
    AudioSong* Make(const std::vector<MidiEvent>& events = kChord, uint64_t end = kChordEnd) {
        AudioSong* s = nullptr;
        EXPECT_EQ(mixer->CreateSong(events, end, &s), AudioResult::Ok);
        return s;
    }
    Samples Render(int frames) {
        Samples out(static_cast<size_t>(frames));
        mixer->Render(out.data(), frames);
        return out;
    }
    // The first frames of the chord as a synthesizer of its own plays them.
    static Samples FreshChord(int frames) {
        // A second mixer, so nothing the test has already played can colour the reference. It
        // closes on return and takes the song with it; the samples are a copy of their own.
        std::unique_ptr<AudioMixer, SongMixerCloser> other(plat::AudioOpen(plat::AudioOpenParams{true}));
        AudioSong* s = nullptr;
        EXPECT_EQ(other->CreateSong(kChord, kChordEnd, &s), AudioResult::Ok);
        if (!s) return {};
        s->Play();
        Samples out(static_cast<size_t>(frames));
        other->Render(out.data(), frames);
        return out;
    }
    std::unique_ptr<AudioMixer, SongMixerCloser> mixer;
};

TEST_F(SongTest, ASongSoundsOnlyWhilePlayingAndEndsWithOneNotification) {
    AudioSong* s = Make();
    ASSERT_NE(s, nullptr);
    plat::EventSet events(2);
    ASSERT_EQ(s->SetEndNotification(&events, 1, 77), AudioResult::Ok);
    EXPECT_TRUE(Silent(Render(2000)));   // created stopped
    EXPECT_EQ(s->GetStatus().frame, 0u);

    ASSERT_EQ(s->Play(), AudioResult::Ok);
    const Samples held = Render(22050);
    EXPECT_GT(Rms(held), 300.0);
    EXPECT_EQ(events.PollAny().index, -1);
    // 33075 - 22050 + 100 = 11125 frames, 100 more than the song has left; its position must stop
    // at 33075 and not run on to 33175.
    Render(int(kChordEnd - 22050) + 100);
    const plat::SongStatus st = s->GetStatus();
    EXPECT_FALSE(st.playing);
    EXPECT_TRUE(st.ended);
    EXPECT_EQ(st.frame, kChordEnd);
    const plat::EventSet::Taken t = events.PollAny();
    EXPECT_EQ(t.index, 1);
    EXPECT_EQ(t.tag, 77u);
    EXPECT_TRUE(Silent(Render(3000)));
    EXPECT_EQ(events.PollAny().index, -1);   // once
}

TEST_F(SongTest, StopHoldsThePlaceAndPlayGoesOnAsIfNeverStopped) {
    const Samples whole = FreshChord(12000);
    AudioSong* b = Make();
    ASSERT_EQ(b->Play(), AudioResult::Ok);
    Samples parts = Render(5000);
    ASSERT_EQ(b->Stop(), AudioResult::Ok);
    EXPECT_TRUE(Silent(Render(4000)));
    EXPECT_EQ(b->GetStatus().frame, 5000u);
    ASSERT_EQ(b->Play(), AudioResult::Ok);
    const Samples rest = Render(7000);
    parts.insert(parts.end(), rest.begin(), rest.end());
    // 5000 + 7000 frames match the 12000 of the uninterrupted run sample for sample, so the notes
    // must stand still while stopped, not fade unheard through the 4000 silent frames.
    EXPECT_EQ(parts, whole);
}

// The chord again from its first frame, after its end and in its middle:
// as loud as the first time, and to the same end.
TEST_F(SongTest, RewindStartsOver) {
    AudioSong* s = Make();
    plat::EventSet events(1);
    s->SetEndNotification(&events, 0, 1);
    ASSERT_EQ(s->Play(), AudioResult::Ok);
    const double first = Rms(Render(6000));
    Render(30000);   // past the end
    ASSERT_TRUE(s->GetStatus().ended);
    ASSERT_EQ(events.PollAny().index, 0);
    // The first pass rewinds a song that has ended, the second one that is playing at frame 6000.
    // Loudness within 5 percent is compared, not single samples.
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(s->Rewind(), AudioResult::Ok);
        EXPECT_FALSE(s->GetStatus().ended);
        EXPECT_EQ(s->GetStatus().playing, pass == 1);   // as it was
        EXPECT_EQ(s->GetStatus().frame, 0u);
        ASSERT_EQ(s->Play(), AudioResult::Ok);
        EXPECT_NEAR(Rms(Render(6000)), first, first * 0.05) << pass;
    }
    // The second pass left the song at frame 6000, so 33075 - 6001 = 27074 more reach 33074, one
    // short of the end; the next single frame must bring the notification.
    Render(int(kChordEnd) - 6001);
    EXPECT_EQ(events.PollAny().index, -1);
    Render(1);
    EXPECT_EQ(events.PollAny().index, 0);
    EXPECT_EQ(s->GetStatus().frame, kChordEnd);
}

TEST_F(SongTest, VolumeScalesTheSamplesLinearly) {
    const Samples full = FreshChord(8000);
    AudioSong* b = Make();
    ASSERT_EQ(b->SetVolume(plat::kSongVolumeMax / 2), AudioResult::Ok);
    ASSERT_EQ(b->Play(), AudioResult::Ok);
    const Samples half = Render(8000);
    for (size_t i = 0; i < full.size(); ++i) ASSERT_NEAR(half[i], full[i] / 2.0, 1.0) << i;
    ASSERT_EQ(b->SetVolume(0), AudioResult::Ok);
    EXPECT_TRUE(Silent(Render(2000)));
    EXPECT_EQ(b->GetStatus().frame, 10000u);   // silent, not stopped
    EXPECT_EQ(b->SetVolume(plat::kSongVolumeMax + 1), AudioResult::InvalidParam);
}

TEST_F(SongTest, EventsThatAreNotASongAreRefused) {
    struct Case {
        const char* what;
        std::vector<MidiEvent> events;
        uint64_t end;
    };
    // Each row breaks one rule: frames may not go backwards (10, then 5) or lie past the end (30
    // of 20), 0xF0 is no channel status, data bytes go up to 0x7F, and a program change has one
    // data byte, so its second must be 0 as in kChord.
    const Case cases[] = {
        {"out of order", {{10, 0x90, 60, 100}, {5, 0x80, 60, 0}}, 20},
        {"past the end", {{30, 0x90, 60, 100}}, 20},
        {"not a channel message", {{0, 0xF0, 1, 2}}, 20},
        {"a data byte with its top bit", {{0, 0x90, 0x80, 100}}, 20},
        {"a second data byte on a program change", {{0, 0xC0, 5, 1}}, 20},
    };
    for (const Case& c : cases) {
        // Starts from a non-null value that is never dereferenced, so the null check below passes
        // only if CreateSong clears the pointer itself on refusal.
        AudioSong* s = reinterpret_cast<AudioSong*>(1);
        EXPECT_EQ(mixer->CreateSong(c.events, c.end, &s), AudioResult::InvalidParam) << c.what;
        EXPECT_EQ(s, nullptr) << c.what;
    }
    AudioSong* empty = nullptr;
    ASSERT_EQ(mixer->CreateSong({}, 0, &empty), AudioResult::Ok);   // ends at once
    plat::EventSet events(1);
    empty->SetEndNotification(&events, 0, 5);
    empty->Play();
    EXPECT_TRUE(Silent(Render(100)));
    EXPECT_EQ(events.PollAny().index, 0);
}

TEST_F(SongTest, ReleasedAndUnknownSongsAreHarmless) {
    AudioSong* s = Make();
    s->Play();
    mixer->ReleaseSong(s);
    mixer->ReleaseSong(nullptr);
    EXPECT_TRUE(Silent(Render(1000)));
    Make()->Play();   // the mixer frees what is left when it closes
}

// Stands outside SongTest, whose SetUp would skip it on a machine where songs cannot play, though
// this case holds there too.
TEST(SongFontTest, WithoutASoundFontNoSongIsMade) {
    testsupport::ScopedEnv env;
    env.Set("KEZ_SOUNDFONT", "");
    EXPECT_EQ(plat::SongSoundFont(), "");
    env.Set("KEZ_SOUNDFONT", "/");   // a folder is not a sound font
    EXPECT_EQ(plat::SongSoundFont(), "");
    const std::string why = plat::SongUnavailableReason();
    EXPECT_FALSE(why.empty());
    std::unique_ptr<AudioMixer, SongMixerCloser> mixer(plat::AudioOpen(plat::AudioOpenParams{true}));
    AudioSong* s = nullptr;
    std::string told;
    // The events are valid, so the answer is InvalidCall and not InvalidParam, and the caller's
    // string gets the same reason that SongUnavailableReason gives.
    EXPECT_EQ(mixer->CreateSong(kChord, kChordEnd, &s, &told), AudioResult::InvalidCall);
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(told, why);
}

}  // namespace
