// Soldier voices and the mission theme: "VoiceAsn.Dat" parsing, the voice
// chosen for a character, which speech is heard in which situation, and the
// theme chaining its pieces, all through a real engine on the manual mixer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/chance_shown.h"
#include "records/game_state.h"
#include "records/options_block.h"
#include "records/soldier.h"
#include "records/team.h"
#include "sound/ambient.h"
#include "sound/engine.h"
#include "sound/voices.h"
#include "sound_support.h"

namespace {

using namespace soundtest;

// The text goes out byte for byte, so each test decides its own line ends (LF or CRLF) and whether
// an EOF line is there.
void WriteVoiceFile(const std::string& text) { WriteBytes("Data/VoiceAsn.Dat", Bytes(text.begin(), text.end())); }

class VoiceTest : public SoundTest {
protected:
    // The tests lean on these values: the volume checks compare with 70 and 60, and the speech
    // cases need slot 0 as the player's own and side 1 under the computer. The base set-up runs
    // first, so that these settings are applied on top of it.
    void SetUp() override {
        SoundTest::SetUp();
        GameOptions.speech = 1;
        GameOptions.speechVolume = 70;
        GameOptions.music = 1;
        GameOptions.musicVolume = 60;
        g_GameMode = 0;
        g_NetOwnSlot = 0;
        // Side 0 is the player's, side 1 the computer's.
        g_TeamTable[0].control = kControlHuman;
        g_TeamTable[1].control = kControlComputer;
    }
    static std::string Prefix(int32_t type, int32_t n) { return GetVoiceType(type)->prefix[n]; }
    // The name of the bank sound playing with the handle, "" for none.
    static std::string PlayingName() {
        // The loop does not stop at the first match, so with several sounds playing the name from
        // the highest channel wins. A test that wants the name of one speech must therefore end
        // the earlier one first.
        CDSnd* e = Engine();
        std::string name;
        for (int32_t c = 0; c < e->ChannelCount(); ++c)
            if (e->Channel(c).handle > 0 && e->Channel(c).playing) name = e->Entry(e->Channel(c).soundIndex).name;
        return name;
    }
};

// ---- The file --------------------------------------------------------------------------

TEST_F(VoiceTest, LinesAccumulateAndNoneEmptiesTheType) {
    // Comma, space, colon, hyphen and tab all separate words here. The two American1 lines add up
    // to three prefixes, while NONE drops the "Civ" read earlier and also keeps the "Civ2" behind
    // it out, which leaves type 15 with a count of 0.
    WriteVoiceFile(
        "SPRITE American1 AmA, AmB\n"
        "SPRITE GermanOfficer: GeA-GeB\tGeC\n"
        "SPRITE American1 AmC\n"
        "SPRITE CivilianMale Civ\n"
        "SPRITE CivilianMale NONE Civ2\n"
        "EOF\n");
    EXPECT_EQ(LoadVoiceAssignments(), 1);
    ASSERT_EQ(GetVoiceType(0)->count, 3);
    EXPECT_EQ(Prefix(0, 2), "AmC");
    ASSERT_EQ(GetVoiceType(10)->count, 3);
    EXPECT_EQ(Prefix(10, 1), "GeB");
    EXPECT_EQ(GetVoiceType(15)->count, 0);
    // An index past the table gives a null pointer, unlike a type without voices, which gives a
    // record with count 0.
    EXPECT_EQ(GetVoiceType(25), nullptr);
}

TEST_F(VoiceTest, NoneAsFirstPrefixLeavesTheTypeEmpty) {
    WriteVoiceFile("SPRITE American1 AmA AmB\nSPRITE American1 NONE\nEOF\n");
    EXPECT_EQ(LoadVoiceAssignments(), 1);
    EXPECT_EQ(GetVoiceType(0)->count, 0);
}

TEST_F(VoiceTest, CrlfLinesParseTheSame) {
    WriteVoiceFile("SPRITE American2 AmA AmB\r\nSPRITE SSOfficer GeA\r\nEOF\r\n");
    EXPECT_EQ(LoadVoiceAssignments(), 1);
    ASSERT_EQ(GetVoiceType(1)->count, 2);
    EXPECT_EQ(Prefix(1, 1), "AmB");
    EXPECT_EQ(GetVoiceType(12)->count, 1);
}

TEST_F(VoiceTest, OverlongAndSurplusPrefixesAreBounded) {
    // Fourteen prefixes, P0 to P13, are offered. The count stops at kVoicePrefixes and index 9
    // still holds P9, so surplus names are dropped and do not overwrite earlier ones.
    std::string line = "SPRITE American3";
    for (int k = 0; k < 14; ++k) line += " P" + std::to_string(k);
    WriteVoiceFile(line + "\nSPRITE American4 ABCDEFGHIJKLMNOPQRSTUVWXYZ\nEOF\n");
    EXPECT_EQ(LoadVoiceAssignments(), 1);
    ASSERT_EQ(GetVoiceType(2)->count, kVoicePrefixes);
    EXPECT_EQ(Prefix(2, 9), "P9");
    ASSERT_EQ(GetVoiceType(3)->count, 1);
    EXPECT_EQ(Prefix(3, 0), "ABCDEFGHIJKLMNOPQRST");   // 20 characters kept
}

struct BadFileCase {
    const char* what;
    const char* text;
};
class BadVoiceFileTest : public VoiceTest, public ::testing::WithParamInterface<BadFileCase> {};

// A result of 0 does not mean that nothing was loaded: the American1 line before the fault stays
// in the table. Type 5 is American6, and its count of 0 shows that neither the faulty line nor a
// good one after it was taken.
TEST_P(BadVoiceFileTest, StopsWithZeroAndKeepsWhatWasRead) {
    WriteVoiceFile(GetParam().text);
    EXPECT_EQ(LoadVoiceAssignments(), 0) << GetParam().what;
    ASSERT_EQ(GetVoiceType(0)->count, 1) << GetParam().what;
    EXPECT_EQ(Prefix(0, 0), "AmA");
    EXPECT_EQ(GetVoiceType(5)->count, 0) << GetParam().what;
}

// In the "unknown type" case a valid American6 line follows the faulty one, so a parser that
// merely skipped bad lines would fill type 5 and fail there. The "no EOF" case has nothing wrong
// but its missing last line.
INSTANTIATE_TEST_SUITE_P(
    Files, BadVoiceFileTest,
    ::testing::Values(BadFileCase{"no EOF", "SPRITE American1 AmA\n"},
                      BadFileCase{"unknown type", "SPRITE American1 AmA\nSPRITE Martian X\nSPRITE American6 B\nEOF\n"},
                      BadFileCase{"names are case-sensitive", "SPRITE American1 AmA\nSPRITE american6 B\nEOF\n"},
                      BadFileCase{"no type", "SPRITE American1 AmA\nSPRITE\nEOF\n"},
                      BadFileCase{"not a SPRITE line", "SPRITE American1 AmA\nVOICE American6 B\nEOF\n"}));

TEST_F(VoiceTest, AMissingFileLoadsNothing) {
    EXPECT_EQ(LoadVoiceAssignments(), 0);
    for (int32_t t = 0; t < kVoiceTypes; ++t) EXPECT_EQ(GetVoiceType(t)->count, 0);
}

// ---- Assignment --------------------------------------------------------------------------

TEST_F(VoiceTest, EachCharacterGetsAVoiceOfHisType) {
    WriteVoiceFile("SPRITE American1 AmA AmB AmC\nEOF\n");
    ASSERT_EQ(LoadVoiceAssignments(), 1);
    // The voice comes from the stream of what is heard.
    SeedShownRandom(77);
    const int16_t drawn = RandomRangeShown(3);
    SeedShownRandom(77);
    MsnCharAt(0)->spriteType = 0;
    MsnCharAt(1)->spriteType = 7;    // no voices listed
    MsnCharAt(2)->spriteType = 30;   // outside the table: left alone
    std::strcpy(MsnCharAt(1)->voice, "Old");
    std::strcpy(MsnCharAt(2)->voice, "Kept");
    AssignAllVoices();
    const char* want[] = {"AmA", "AmB", "AmC"};
    EXPECT_STREQ(MsnCharAt(0)->voice, want[drawn]);
    // A type inside the table but without prefixes clears the old voice, so "Old" becomes empty. A
    // type outside the table skips the character altogether.
    EXPECT_STREQ(MsnCharAt(1)->voice, "");
    EXPECT_STREQ(MsnCharAt(2)->voice, "Kept");
}

// ---- Speech ----------------------------------------------------------------------------------

// A bank with every line of the voice "Vx".
std::vector<mkdata::BankSound> VoiceBank() {
    std::vector<mkdata::BankSound> sounds;
    int seed = 1;
    // The seed rises with each sound, so no two lines of the bank are built from the same pattern
    // seed.
    auto add = [&](const std::string& name) { sounds.push_back({name, false, ToBytes(Pattern(seed++, 300))}); };
    for (const char* fixed : {"Charg1", "Die", "Flame1"}) add(std::string("Vx") + fixed + ".wav");
    // The number is how many numbered variants a stem gets: {"Injur", 4} adds VxInjur1.wav to
    // VxInjur4.wav. With the three fixed names these ten stems make thirteen, one for each
    // category from 1 to 13.
    const std::pair<const char*, int> drawn[] = {{"Enemy", 2}, {"Frend", 2}, {"Grena", 2}, {"Hit", 2}, {"Injur", 4},
                                                 {"Item", 2},  {"Mishn", 3}, {"Motiv", 3}, {"Neg", 2},  {"Tank", 2}};
    for (const auto& [stem, n] : drawn)
        for (int k = 1; k <= n; ++k) add(std::string("Vx") + stem + std::to_string(k) + ".wav");
    return sounds;
}

// The entries of heard serve twice: as the exact result PlayVoice must return and as whether a
// sound must be playing afterwards.
struct SpeechCase {
    const char* situation;
    int16_t team;
    int16_t gameMode;
    int16_t currentSide;
    int32_t heard[14];   // by category; index 0 unused
};
class SpeechTest : public VoiceTest, public ::testing::WithParamInterface<SpeechCase> {};

TEST_P(SpeechTest, WhoIsHeardWhen) {
    const SpeechCase s = GetParam();
    WriteBank(VoiceBank());
    ASSERT_EQ(Init(), 1);
    g_GameMode = s.gameMode;
    CurrentSide = s.currentSide;
    MsnCharAt(3)->team = s.team;
    std::strcpy(MsnCharAt(3)->voice, "Vx");
    for (int32_t category = 1; category <= 13; ++category) {
        const int32_t r = PlayVoice(3, category);
        const std::string name = PlayingName();
        EXPECT_EQ(r, s.heard[category]) << s.situation << " category " << category;
        EXPECT_EQ(!name.empty(), s.heard[category] == 1) << s.situation << " category " << category;
        // Each category must start from silence. PlayingName goes by the handle and the playing
        // flag, so a flag left from the previous category would make a silent one look heard.
        CS_StopAllSounds();
        for (int32_t c = 0; c < Engine()->ChannelCount(); ++c) Engine()->Channel(c).playing = 0;
    }
}

// The own network slot is 0 from the set-up, so CurrentSide 0 is the own turn and 2 is another's.
// On another's turn categories 2 and 4 to 8 are heard; from the computer's soldier just 2 and 8.
INSTANTIATE_TEST_SUITE_P(
    Situations, SpeechTest,
    ::testing::Values(SpeechCase{"own soldier", 0, 0, 0, {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
                      SpeechCase{"computer's soldier", 1, 0, 0, {0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
                      SpeechCase{"network, own turn", 0, 7, 0, {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
                      SpeechCase{"network, other's turn", 0, 7, 2, {0, 0, 1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(VoiceTest, TheSoundNameFollowsTheCategoryAndTheDraw) {
    WriteBank(VoiceBank());
    ASSERT_EQ(Init(), 1);
    std::strcpy(MsnCharAt(4)->voice, "Vx");
    SeedShownRandom(5);
    // These draws must mirror what the two PlayVoice calls take, in the same order: a range of 4
    // for the injury, then a range of 1 for the tank. An injury draw of 2 means VxInjur3.wav, as
    // the file names count from 1.
    const int16_t injury = RandomRangeShown(4), tank = RandomRangeShown(1);
    (void)tank;
    const int16_t after = RandomRangeShown(1000);
    SeedShownRandom(5);
    EXPECT_EQ(PlayVoice(4, 8), 1);
    EXPECT_EQ(PlayingName(), "VxInjur" + std::to_string(injury + 1) + ".wav");
    // The injury line is ended first, as otherwise two speeches could be playing when PlayingName
    // looks for the tank line.
    CS_KillPlayingSound(Engine()->Channel(Engine()->ChannelCount() - 1).handle);
    EXPECT_EQ(PlayVoice(4, 13), 1);
    EXPECT_EQ(PlayingName(), "VxTank1.wav");   // a draw is taken and not used
    // The next number of the stream matches only if the two calls took exactly two draws between
    // them. Leaving out the draw whose result is not needed would shift whatever is drawn later.
    EXPECT_EQ(RandomRangeShown(1000), after);
}

TEST_F(VoiceTest, SilentWhenNothingToSay) {
    WriteBank(VoiceBank());
    ASSERT_EQ(Init(), 1);
    std::strcpy(MsnCharAt(5)->voice, "Vx");
    // Characters 40 and -1 do not exist, and categories 0 and 14 lie just outside 1 to 13. These
    // calls return 0 and play nothing.
    EXPECT_EQ(PlayVoice(40, 2), 0);
    EXPECT_EQ(PlayVoice(-1, 2), 0);
    EXPECT_EQ(PlayVoice(5, 0), 0);
    EXPECT_EQ(PlayVoice(5, 14), 0);
    EXPECT_EQ(PlayVoice(6, 2), 0);   // no voice prefix
    std::strcpy(MsnCharAt(6)->voice, "Nobody");
    EXPECT_EQ(PlayVoice(6, 2), 0);   // not in the bank
    GameOptions.speech = 0;
    EXPECT_EQ(PlayVoice(5, 2), 0);
    GameOptions.speech = 1;
    EXPECT_EQ(PlayVoice(5, 2), 1);
    // The expected volume is measured, not written down: an ordinary sound set to 70, the
    // speechVolume of the set-up, is read back through the same call. The test thus needs no
    // knowledge of the scale CS_GetSoundRVolume uses.
    EXPECT_EQ(CS_GetSoundRVolume(Engine()->Channel(Engine()->ChannelCount() - 1).handle), [] {
        const int32_t h = CS_PlaySound(1, 1, 1);
        CS_SetSoundVolume(h, 70);
        return CS_GetSoundRVolume(h);
    }());
}

// ---- The theme ------------------------------------------------------------------------------

constexpr size_t kThemeFrames = 600;

class ThemeTest : public VoiceTest {
protected:
    void SetUp() override {
        VoiceTest::SetUp();
        // Three ordinary sounds come first in the bank, so the tests have something to play that
        // is not a theme. Piece n is built from pattern seed 100 + n, which lets a rendered piece
        // be recognised by its samples.
        std::vector<mkdata::BankSound> sounds = PatternSounds(3, 100);
        for (int n = 1; n <= 6; ++n)
            sounds.push_back({"Tarrow" + std::to_string(n) + "st.wav", false, ToBytes(Pattern(100 + n, kThemeFrames))});
        WriteBank(sounds);
        ASSERT_EQ(Init(), 1);
    }
    // The piece and repeats the next PlayMissionTheme draws.
    static std::pair<int, int> NextDraw() {
        // Piece before repeats is the order PlayMissionTheme draws in; swapped, the prediction
        // would fail. The call uses up the shared stream, so a test must set the seed again before
        // it starts the theme.
        const int piece = RandomRangeShown(6) + 1;
        const int repeats = RandomRangeShown(4) + 1;
        return {piece, repeats};
    }
    // Renders until the theme's end was posted, and hands it on as the window
    // procedure does.
    static Samples PlayToEnd(int frames) {
        // Rendering only posts the end of a sound; the next piece starts when CS_NotifySoundDone
        // is called. The returned samples therefore hold the old piece alone, and the new one is
        // heard from the next render on.
        const Samples out = Render(frames);
        for (const auto& [handle, index] : TakeDoneMessages()) CS_NotifySoundDone(handle, index);
        return out;
    }
};

TEST_F(ThemeTest, ThePieceRepeatsThenTheNextStarts) {
    GameOptions.musicVolume = 100;   // the samples unscaled
    SeedShownRandom(1234);
    const auto [piece, repeats] = NextDraw();
    // The second pair is drawn before the seed is reset, because the chained piece takes its
    // numbers from the same stream right after the first.
    const auto [piece2, repeats2] = NextDraw();
    SeedShownRandom(1234);
    PlayMissionTheme();
    const int32_t first = GetMissionThemeHandle();
    ASSERT_GT(first, 0);
    // One piece length more than needed is rendered, so that the end is surely reached. With 3
    // repeats that is 2400 frames, of which 1800 are music, and a copy too many would still show
    // in the count.
    const Samples out = PlayToEnd(int(kThemeFrames) * (repeats + 1));
    EXPECT_EQ(CountCopies(out, Pattern(100 + piece, kThemeFrames)), repeats);
    const int32_t second = GetMissionThemeHandle();
    EXPECT_GT(second, first);
    EXPECT_EQ(CS_IsSoundDone(second), 0);
    const Samples next = PlayToEnd(int(kThemeFrames) * (repeats2 + 1));
    EXPECT_EQ(CountCopies(next, Pattern(100 + piece2, kThemeFrames)), repeats2);
}

TEST_F(ThemeTest, AStoppedThemeDoesNotChain) {
    PlayMissionTheme();
    const int32_t h = GetMissionThemeHandle();
    ASSERT_GT(h, 0);
    StopMissionTheme();
    EXPECT_EQ(GetMissionThemeHandle(), 0);
    EXPECT_EQ(CS_IsSoundDone(h), 1);
    // A late end of the old theme changes nothing.
    OnThemeSoundDone(h, 4);
    EXPECT_EQ(GetMissionThemeHandle(), 0);
    // 4000 frames are longer than the longest theme, 4 repeats of 600 frames, so a piece started
    // by the late end would be heard here.
    EXPECT_TRUE(AllSilent(Render(4000)));
    EXPECT_TRUE(TakeDoneMessages().empty());
}

TEST_F(ThemeTest, StopReassignsTheAmbientChannels) {
    // No theme was started before this call, so the ambient channels are assigned again even when
    // there is nothing to stop.
    StopMissionTheme();
    EXPECT_EQ(GetAmbientChannel(3)->soundId, 702);
}

TEST_F(ThemeTest, MusicOffLeavesARunningThemeAlone) {
    PlayMissionTheme();
    const int32_t h = GetMissionThemeHandle();
    GameOptions.music = 0;
    // With music off the call must return before it stops or draws anything, which is why the old
    // handle stays valid and its sound goes on.
    PlayMissionTheme();
    EXPECT_EQ(GetMissionThemeHandle(), h);
    EXPECT_EQ(CS_IsSoundDone(h), 0);
}

TEST_F(ThemeTest, OtherSoundsEndingDoNotChain) {
    PlayMissionTheme();
    const int32_t h = GetMissionThemeHandle();
    const int32_t other = CS_PlaySound(1, 1, 1);
    // The end is reported for a handle that is not the theme's. Chaining on it would cut the
    // running piece short and change the handle.
    OnThemeSoundDone(other, 0);
    EXPECT_EQ(GetMissionThemeHandle(), h);
}

TEST_F(ThemeTest, ANewThemeReplacesTheRunningOne) {
    PlayMissionTheme();
    const int32_t h = GetMissionThemeHandle();
    PlayMissionTheme();
    EXPECT_EQ(CS_IsSoundDone(h), 1);
    EXPECT_NE(GetMissionThemeHandle(), h);
    // As with speech, the reference is an ordinary sound set to 60, the musicVolume of the set-up,
    // and read back.
    EXPECT_EQ(CS_GetSoundRVolume(GetMissionThemeHandle()), [] {
        const int32_t k = CS_PlaySound(1, 1, 1);
        CS_SetSoundVolume(k, 60);
        return CS_GetSoundRVolume(k);
    }());
}

}  // namespace
