// The sample data root's bank and stream files through the real engine: every
// id tells itself apart by its tone, volumes show as decibels in the mix, and
// the music streams play their files' samples.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "records/options_block.h"
#include "records/soldier.h"
#include "records/team.h"
#include "sound/voices.h"
#include "sound_support.h"
#include "sample_root.h"

namespace {

using namespace soundtest;
namespace fs = std::filesystem;

// Power of one frequency in the samples (Goertzel).
double Power(const Samples& s, double hz) {
    const double w = 2.0 * M_PI * hz / 22050.0, coeff = 2.0 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (int16_t v : s) {
        const double s0 = v + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - coeff * s1 * s2;
}

// The bank id whose tone is strongest in the samples.
int DominantId(const Samples& s) {
    int best = 0;
    double bestPower = -1;
    for (int id = 1; id <= mkdata::kBankSoundCount; ++id) {
        const double p = Power(s, mkdata::BankToneFrequency(id));
        if (p > bestPower) {
            bestPower = p;
            best = id;
        }
    }
    return best;
}

double RmsDb(const Samples& s) {
    double sum = 0;
    for (int16_t v : s) sum += double(v) * v;
    return 10.0 * std::log10(sum / double(s.size()));
}

class SampleRootTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        const fs::path from = KEZ_SAMPLE_ROOT;
        for (const char* f : {"Sounds/KezSnd.ds", "Wav/Music617.wav", "Wav/Tarrow2st.wav", "Data/VoiceAsn.Dat"}) {
            fs::create_directories(fs::path(DataRoot()) / fs::path(f).parent_path());
            fs::copy_file(from / f, fs::path(DataRoot()) / f);
        }
        ASSERT_EQ(CS_InitSoundEngine("KezSnd.ds", 150000, 7, 7, 64, 10, plat::kMainWindow, 0), 1);
    }
};

TEST_F(SampleRootTest, EveryIdPlaysItsOwnTone) {
    for (int id : {1, 5, 61, 147, 159, 621, 702, 706, 714}) {
        const int32_t h = CS_PlaySound(id, 1, 1);
        ASSERT_GT(h, 0) << id;
        EXPECT_EQ(DominantId(Render(2205, 2205)), id);
        CS_KillPlayingSound(h);
    }
}

TEST_F(SampleRootTest, HalfVolumeIsTwentyFiveDecibelsDown) {
    const int32_t full = CS_PlaySound(147, 1, -1);
    const double fullDb = RmsDb(Render(11025, 1000));
    CS_SetSoundVolume(full, 50);
    const double halfDb = RmsDb(Render(11025, 1000));
    EXPECT_NEAR(halfDb - fullDb, -25.0, 0.5);
    EXPECT_EQ(DominantId(Render(4410, 1000)), 147);
}

TEST_F(SampleRootTest, NamedEntriesAndMusicStreams) {
    EXPECT_GT(CS_FindSoundByName("tarrow2ST.WAV"), mkdata::kBankSoundCount);
    EXPECT_GT(CS_FindSoundByName("Outfit3st.wav"), mkdata::kBankSoundCount);
    uint32_t bytes = 0;
    WaveFormat* format = nullptr;
    std::unique_ptr<uint8_t[]> samples;
    ASSERT_EQ(LoadWaveFile(DataRoot() + "/Wav/Music617.wav", &bytes, &format, &samples), 0u);
    delete format;
    const int32_t h = CS_PlaySound(617, 200, -1);
    ASSERT_GT(h, 0);
    const Samples out = Render(int(bytes / 2), 1000);
    const Bytes want(samples.get(), samples.get() + bytes);
    EXPECT_EQ(ToBytes(out), want);
    EXPECT_GT(CS_PlaySound(CS_FindSoundByName("Tarrow2st.wav"), 200, 1), 0);
}

// Every voice the file lists speaks every category from the bank.
TEST_F(SampleRootTest, EveryVoiceSpeaksEveryLine) {
    GameOptions.speech = 1;
    GameOptions.speechVolume = 1;
    // Soldier 0's side is a person's: every line is spoken.
    MsnCharAt(0)->team = 0;
    g_TeamTable[0].control = kControlHuman;
    ASSERT_EQ(LoadVoiceAssignments(), 1);
    int voices = 0;
    for (int32_t type = 0; type < kVoiceTypes; ++type) {
        const VoiceType* t = GetVoiceType(type);
        EXPECT_EQ(t->count > 0, type <= 20) << type;
        for (int32_t p = 0; p < t->count; ++p, ++voices) {
            std::snprintf(MsnCharAt(0)->voice, sizeof MsnCharAt(0)->voice, "%s", t->prefix[p]);
            for (int round = 0; round < 4; ++round)   // the drawn variants too
                for (int32_t category = 1; category <= 13; ++category) {
                    EXPECT_EQ(PlayVoice(0, category), 1) << t->prefix[p] << " " << category;
                    CS_StopAllSounds();
                    for (int32_t c = 0; c < Engine()->ChannelCount(); ++c) Engine()->Channel(c).playing = 0;
                }
        }
    }
    EXPECT_GT(voices, 20);
}

}  // namespace
