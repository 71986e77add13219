// MIDI songs: Standard MIDI Files read into timed events, and the engine's
// MIDI slots on the manual mixer with the program's own window procedure and
// wiring: songs sound, pause, change volume, die, and at their end the
// notification comes back through the window procedure to CS_OnMIDINotify,
// which plays the repeats and then closes the song.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "core/core.h"
#include "sample_root.h"
#include "sound/cdaudio.h"
#include "platform/midifile.h"
#include "sound_support.h"
#include "startup/startup.h"

namespace {

using namespace soundtest;
namespace fs = std::filesystem;
using mkdata::SmfTrack;

// ---- Reading files ----------------------------------------------------------------

constexpr uint32_t kRate = 22050;

plat::MidiSong Parse(const Bytes& file) {
    plat::MidiSong song;
    std::string why;
    EXPECT_TRUE(plat::ParseMidiFile(file.data(), file.size(), kRate, &song, &why)) << why;
    return song;
}

std::vector<uint64_t> Frames(const plat::MidiSong& s) {
    std::vector<uint64_t> f;
    for (const plat::MidiEvent& e : s.events) f.push_back(e.frame);
    return f;
}

TEST(MidiFileTest, TicksBecomeFramesAtTheTempoOfTheirTime) {
    // At the default 120 beats a minute a quarter note is half a second.
    SmfTrack one = {{0, {0xC0, 5}}};
    mkdata::AddNote(&one, 0, 96, 0, 60, 100);
    mkdata::AddNote(&one, 96, 96, 0, 62, 100);
    plat::MidiSong s = Parse(mkdata::MidiFile(0, 96, {one}));
    EXPECT_EQ(Frames(s), (std::vector<uint64_t>{0, 0, 11025, 11025, 22050}));
    EXPECT_EQ(s.endFrame, 22050u);
    EXPECT_EQ(s.events[1].status, 0x90);
    EXPECT_EQ(s.events[2].status, 0x80);   // the note off before the next note on
    EXPECT_EQ(s.events[3].data1, 62);

    // Twice as fast from the second beat on, set in the tempo track.
    SmfTrack tempo = {mkdata::TempoEvent(96, 250000)};
    SmfTrack notes;
    for (uint32_t beat = 0; beat < 3; ++beat) notes.push_back({beat * 96, {0x90, 60, 100}});
    s = Parse(mkdata::MidiFile(1, 96, {tempo, notes}, 288));
    EXPECT_EQ(Frames(s), (std::vector<uint64_t>{0, 11025, 16537}));
    EXPECT_EQ(s.endFrame, 22050u);

    // Frames of time code: 25 a second of 40 ticks each.
    SmfTrack coded = {{1000, {0x90, 60, 100}}};
    s = Parse(mkdata::MidiFile(0, uint16_t(uint16_t(-25 & 0xFF) << 8 | 40), {coded}));
    EXPECT_EQ(Frames(s), (std::vector<uint64_t>{22050}));
}

TEST(MidiFileTest, RunningStatusAndTrackOrderAtOneTick) {
    // 90 3C 64, then 40 64 on the running status; a second track at the same tick.
    SmfTrack a = {{0, {0x90, 0x3C, 0x64}}, {0, {0x40, 0x64}}};
    SmfTrack b = {{0, {0x91, 0x30, 0x50}}};
    const plat::MidiSong s = Parse(mkdata::MidiFile(1, 96, {a, b}));
    ASSERT_EQ(s.events.size(), 3u);
    EXPECT_EQ(s.events[1].status, 0x90);
    EXPECT_EQ(s.events[1].data1, 0x40);
    EXPECT_EQ(s.events[2].status, 0x91);
}

TEST(MidiFileTest, FilesThatAreNotSongsAreRefused) {
    SmfTrack t;
    mkdata::AddNote(&t, 0, 96, 0, 60, 100);
    const Bytes good = mkdata::MidiFile(0, 96, {t});
    auto with = [&](size_t at, std::initializer_list<uint8_t> bytes) {
        Bytes b = good;
        for (uint8_t v : bytes) b[at++] = v;
        return b;
    };
    // The track's events start at byte 22: 00 90 3C 64, 60 80 3C 40, 00 FF 2F 00.
    struct Case {
        const char* what;
        Bytes file;
    } const cases[] = {
        {"empty", {}},
        {"another magic", with(0, {'R', 'I', 'F', 'F'})},
        {"cut inside the header", Bytes(good.begin(), good.begin() + 10)},
        {"format 2", with(9, {2})},
        {"division 0", with(12, {0, 0})},
        {"time code without ticks", with(12, {0xE7, 0})},
        {"no track", Bytes(good.begin(), good.begin() + 14)},
        {"a track longer than the file", with(18, {0, 0, 1, 0})},
        {"running status first", with(23, {0x3C})},
        {"a data byte with its top bit", with(24, {0x80})},
        {"a system message a file cannot hold", with(23, {0xF1})},
        {"a delta time of five bytes", with(22, {0x81, 0x81, 0x81, 0x81})},
        {"an event cut by the track's end", with(18, {0, 0, 0, 3})},
        {"a meta event longer than its track", with(33, {0x7F})},
    };
    for (const Case& c : cases) {
        plat::MidiSong song;
        std::string why;
        EXPECT_FALSE(plat::ParseMidiFile(c.file.data(), c.file.size(), kRate, &song, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
        EXPECT_TRUE(song.events.empty()) << c.what;
    }
}

// ---- The engine's MIDI slots ---------------------------------------------------------

// The song's frames as a synthesizer of its own renders them.
Samples Reference(const Bytes& file, int frames) {
    const plat::MidiSong song = Parse(file);
    std::unique_ptr<plat::AudioMixer, void (*)(plat::AudioMixer*)> mixer(plat::AudioOpen(plat::AudioOpenParams{true}),
                                                                         plat::AudioClose);
    plat::AudioSong* s = nullptr;
    EXPECT_EQ(mixer->CreateSong(song.events, song.endFrame, &s), plat::AudioResult::Ok);
    Samples out(static_cast<size_t>(frames));
    if (!s) return out;
    s->Play();
    mixer->Render(out.data(), frames);
    return out;
}

// The device's notifications waiting for the main window.
int WaitingNotifications() {
    int n = 0;
    plat::Msg m;
    std::vector<plat::Msg> kept;
    while (plat::PeekMessage(&m, 0, plat::MM_MCINOTIFY, plat::MM_MCINOTIFY, true)) {
        ++n;
        kept.push_back(m);
    }
    for (const plat::Msg& k : kept) plat::PostMessage(k.window, k.message, k.wparam, k.lparam);
    return n;
}

// Every waiting message through the program's pump and window procedure.
void PumpQueued() {
    plat::Msg m;
    while (plat::PeekMessage(&m, 0, 0, 0, false)) CorePumpMessage();
}

class MidiTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        const std::string why = plat::SongUnavailableReason();
        if (!why.empty()) GTEST_SKIP() << "songs cannot play here: " << why;
        // The program's own wiring: start-up's and the window procedure.
        InstallCoreInterfaces();
        CoreRegisterWindowClass(nullptr, nullptr);
        g_MainWindow = CreateGameWindow(nullptr, 640, 480);
        WriteBank(PatternSounds(2, 100));
        WriteBytes("Midi/Short.MID", ShortSong());
        ASSERT_EQ(CS_InitSoundEngine("KezSnd.ds", kWave, 7, 7, 64, 10, g_MainWindow, 0), 1);
    }
    static plat::AudioSong* Song() { return Engine()->Song(); }
};

struct MidiRepeatCase {
    int32_t repeat;
    int passes;   // ends heard before the song closes; 0: it never closes
};
class MidiRepeatTest : public MidiTest, public ::testing::WithParamInterface<MidiRepeatCase> {};

TEST_P(MidiRepeatTest, EachEndComesBackThroughTheWindowProcedure) {
    const MidiRepeatCase c = GetParam();
    ASSERT_EQ(CS_PlayMIDI("Short", c.repeat), 1);
    const int ends = c.passes ? c.passes : 4;
    for (int pass = 1; pass <= ends; ++pass) {
        const Samples out = Render(kShortFrames + 250);
        EXPECT_GT(Rms(out, 0, kShortFrames), 300.0) << pass;
        EXPECT_EQ(WaitingNotifications(), 1) << pass;
        ASSERT_NE(Song(), nullptr);
        EXPECT_TRUE(Song()->GetStatus().ended);
        PumpQueued();
        EXPECT_EQ(WaitingNotifications(), 0);
        if (pass == c.passes) {
            EXPECT_EQ(Song(), nullptr) << pass;   // closed
            EXPECT_EQ(Engine()->MidiDevice(), 0);
        } else {
            ASSERT_NE(Song(), nullptr) << pass;   // played again from the start
            EXPECT_TRUE(Song()->GetStatus().playing);
            EXPECT_EQ(Song()->GetStatus().frame, 0u);
        }
    }
    if (c.passes) {
        EXPECT_TRUE(AllSilent(Render(kShortFrames)));
        EXPECT_EQ(WaitingNotifications(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Repeats, MidiRepeatTest,
                         ::testing::Values(MidiRepeatCase{1, 1}, MidiRepeatCase{3, 3}, MidiRepeatCase{-1, 0}, MidiRepeatCase{0, 0}));

TEST_F(MidiTest, PauseHoldsTheSongAndResumeGoesOn) {
    const Samples want = Reference(ShortSong(), 4500);
    ASSERT_EQ(CS_PlayMIDI("Short", 1), 1);
    Samples heard = Render(2000);
    EXPECT_EQ(CS_PauseMIDI(), 1);
    EXPECT_EQ(CS_IsMIDIPaused(), 1);
    EXPECT_TRUE(AllSilent(Render(3 * kShortFrames)));
    EXPECT_EQ(WaitingNotifications(), 0);
    EXPECT_EQ(CS_ResumeMIDI(), 1);
    EXPECT_EQ(CS_IsMIDIPaused(), 0);
    const Samples rest = Render(2500);
    heard.insert(heard.end(), rest.begin(), rest.end());
    EXPECT_EQ(heard, want);

    // A song started while paused waits for the resume.
    EXPECT_EQ(CS_PauseMIDI(), 1);
    ASSERT_EQ(CS_PlayMIDI("Short", 1), 1);
    EXPECT_TRUE(AllSilent(Render(2000)));
    EXPECT_EQ(CS_ResumeMIDI(), 1);
    EXPECT_GT(Rms(Render(2000)), 300.0);
}

TEST_F(MidiTest, VolumeScalesTheSongAsTheOutputVolumeDoes) {
    EXPECT_EQ(CS_GetMIDIVolume(), 100);
    const Samples full = Reference(ShortSong(), 4000);
    EXPECT_EQ(CS_SetMIDIVolume(50), 1);   // before the song: it starts at that volume
    EXPECT_EQ(CS_GetMIDIVolume(), int32_t(32750u | 32750u << 16));
    ASSERT_EQ(CS_PlayMIDI("Short", 1), 1);
    const Samples half = Render(4000);
    for (size_t i = 0; i < full.size(); ++i) ASSERT_NEAR(half[i], full[i] * 32750.0 / 65535.0, 1.5) << i;
    EXPECT_EQ(CS_SetMIDIVolume(0), 1);   // while it plays
    EXPECT_TRUE(AllSilent(Render(1000)));
    EXPECT_EQ(Song()->GetStatus().frame, 5000u);
    EXPECT_EQ(CS_SetMIDIVolume(101), 0);
}

// The kill is MCI's "close all": the CD audio device goes with the song.
const CdDevice kCdWatcher = {
    [] { return uint16_t(3); },
    [](uint16_t) {
        testsupport::Record("cd close");
        return int32_t(1);
    },
};

TEST_F(MidiTest, KillSilencesTheSongAndClosesTheCdDevice) {
    CdSetDeviceForTests(&kCdWatcher);
    ASSERT_EQ(CdOpen(), 3);
    ASSERT_EQ(CS_PlayMIDI("Short", -1), 1);
    Render(1000);
    EXPECT_EQ(CS_KillMIDI(), 1);
    EXPECT_EQ(Song(), nullptr);
    EXPECT_EQ(CdDeviceId(), 0);
    EXPECT_EQ(testsupport::Calls(), (std::vector<std::string>{"cd close"}));
    EXPECT_TRUE(AllSilent(Render(2 * kShortFrames)));
    EXPECT_EQ(WaitingNotifications(), 0);
    EXPECT_EQ(CS_PauseMIDI(), 0);   // nothing open
    EXPECT_EQ(CS_ResumeMIDI(), 0);
}

// An end already on its way when its song is killed is not the end of the
// song that follows.
TEST_F(MidiTest, AStaleEndDoesNotRestartTheNextSong) {
    ASSERT_EQ(CS_PlayMIDI("Short", 1), 1);
    Render(kShortFrames + 250);
    ASSERT_EQ(WaitingNotifications(), 1);
    CS_KillMIDI();
    ASSERT_EQ(CS_PlayMIDI("Short", 1), 1);
    Render(1000);
    PumpQueued();
    ASSERT_NE(Song(), nullptr);
    EXPECT_EQ(Song()->GetStatus().frame, 1000u);
    EXPECT_TRUE(Song()->GetStatus().playing);
}

TEST_F(MidiTest, FilesThatAreNotSongsDoNotStart) {
    WriteBytes("Midi/Bad.MID", Bytes(64, 0x4D));
    fs::create_directories(fs::path(DataRoot()) / "Midi" / "Dir.MID");
    testing::internal::CaptureStderr();
    for (const char* name : {"Bad", "Dir", "Missing"}) {
        EXPECT_EQ(CS_PlayMIDI(name, 1), 0) << name;
        EXPECT_EQ(Song(), nullptr) << name;
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(MidiTest, WithoutASoundFontOneLineSaysWhy) {
    testsupport::ScopedEnv env;
    env.Set("KEZ_SOUNDFONT", "");
    testing::internal::CaptureStderr();
    EXPECT_EQ(CS_PlayMIDI("Short", 1), 0);
    EXPECT_EQ(CS_PlayMIDI("Short", 1), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("MIDI"), std::string::npos) << said;
    EXPECT_NE(said.find("KEZ_SOUNDFONT"), std::string::npos) << said;
    EXPECT_EQ(Song(), nullptr);
    EXPECT_EQ(CS_PlaySound(1, 1, 1), 2);   // the rest of the engine plays on
}

// The sample data root's song: every beat sounds, and it ends after its
// sixteen beats.
TEST_F(MidiTest, TheSampleSongPlaysToItsEnd) {
    fs::copy_file(fs::path(KEZ_SAMPLE_ROOT) / "Midi" / "Sample.MID", fs::path(DataRoot()) / "Midi" / "Sample.MID");
    ASSERT_EQ(CS_PlayMIDI("Sample", 1), 1);
    const int beat = int(uint64_t(mkdata::kSampleSongTempo) * kRate / 1000000);
    const int length = beat * int(mkdata::kSampleSongBeats);
    const Samples out = Render(length - 500);
    for (int b = 0; b < int(mkdata::kSampleSongBeats); ++b)
        EXPECT_GT(Rms(out, size_t(b * beat), size_t((b + 1) * beat)), 500.0) << "beat " << b;
    EXPECT_EQ(WaitingNotifications(), 0);
    Render(1000);
    EXPECT_EQ(WaitingNotifications(), 1);
    PumpQueued();
    EXPECT_EQ(Song(), nullptr);
}

}  // namespace
