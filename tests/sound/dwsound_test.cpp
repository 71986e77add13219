// The sound kit's back end where its library does not exist: every kit call
// fails with the kit's "not supported", set-up fails with error 8 and the
// engine stays silent.
#include <gtest/gtest.h>

#include <string>

#include "sound/dwsound.h"
#include "sound_support.h"

namespace {

using namespace soundtest;

class DwsTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        WriteBank(PatternSounds(4, 200));
    }
};

TEST_F(DwsTest, WithoutTheLibraryEveryKitCallFails) {
    DwsDetectRecord hardware;
    DwsIdeal ideal;
    DwsPlayRecord play, out;
    DwsMidiRecord song;
    int32_t value = 0;
    uint8_t bytes[16] = {};
    const int32_t results[] = {
        dws_DetectHardWare(&hardware), dws_Init(&hardware, &ideal), dws_Kill(),        dws_XDig(1, 1),
        dws_DPlay(&play),              dws_DSetInfo(&play, &out),   dws_DGetInfo(&play, &out),
        dws_DGetRateFromDWD(bytes, &value), dws_DDiscard(1),       dws_DDiscardAO(bytes), dws_DClear(),
        dws_DPause(),                  dws_DUnPause(),              dws_WAV2DWD(bytes, &value, bytes),
        dws_MPlay(&song),              dws_MSongStatus(&value),     dws_MClear(),     dws_MPause(),
        dws_MUnPause(),                dws_Update()};
    for (int32_t r : results) EXPECT_EQ(r, 0);
    EXPECT_EQ(dws_ErrNo(), 3);
    EXPECT_STREQ(DwsErrorName(dws_ErrNo()), "dws_NOTSUPPORTED");
}

TEST_F(DwsTest, KitErrorNames) {
    const std::pair<int32_t, const char*> names[] = {{0, "dws_EZERO"}, {9, "dws_BUSY"}, {101, "dws_Init_BUFTOOSMALL"},
                                                     {251, "dws_DPlay_NOSPACEFORSOUND"},
                                                     {302, "dws_WAV2DWD_UNSUPPORTEDFORMAT"}, {5, ""}, {-1, ""}};
    for (const auto& [number, name] : names) EXPECT_STREQ(DwsErrorName(number), name) << number;
}

TEST_F(DwsTest, SetUpFailsWithErrorEightAndTheEngineStaysSilent) {
    EXPECT_EQ(CS_InitSoundEngine("KezSnd.ds", kWave, 7, 7, 64, 10, plat::kMainWindow, 1), 0);
    EXPECT_EQ(CS_IsSoundReady(), 0);
    ASSERT_NE(CS_GetEngine(), nullptr);
    EXPECT_EQ(CS_GetEngine()->LastError(), kCsInitFailed);
    EXPECT_EQ(CS_PlaySound(1, 1, 1), 0);
    EXPECT_EQ(CS_PlayMIDI("Song.mid", 1), 0);
    EXPECT_EQ(CS_RegisterSoundString("hello", 1), 0);
    EXPECT_EQ(CS_PlayString("hello"), 0);
    EXPECT_EQ(CS_GetDirectSound(), nullptr);   // movies play silently
    EXPECT_EQ(CS_CloseSoundEngine(), 1);
    EXPECT_EQ(CS_GetEngine(), nullptr);
}

TEST_F(DwsTest, OtherKindsAreRefused) {
    EXPECT_EQ(CS_InitSoundEngine("KezSnd.ds", kWave, 7, 7, 64, 10, plat::kMainWindow, 2), 0);
    EXPECT_EQ(CS_GetEngine(), nullptr);
}

// The word table and the text's words, checked before any kit call: reached
// on the back end directly, as its set-up cannot succeed here.
TEST_F(DwsTest, WordTableBounds) {
    CSoundEngine* e = NewDiamondWareEngine();
    ASSERT_EQ(e->InitSoundEngine("KezSnd.ds", kWave, 7, 7, 64, 10, plat::kMainWindow), 0);
    ASSERT_EQ(e->SoundCount(), 4);
    EXPECT_EQ(e->RegisterSoundString("go", 0), 1);
    EXPECT_EQ(e->RegisterSoundString("go", 1), 0);   // already there
    EXPECT_EQ(e->LastError(), kCsGeneric);
    EXPECT_EQ(e->RegisterSoundString("far", 4), 0);   // index = count
    EXPECT_EQ(e->LastError(), kCsBadWavIndex);
    EXPECT_EQ(e->RegisterSoundString(std::string(32, 'w').c_str(), 1), 0);   // no room for its end
    EXPECT_EQ(e->RegisterSoundString(std::string(31, 'w').c_str(), 1), 1);
    for (int k = 2; k < 32; ++k) EXPECT_EQ(e->RegisterSoundString(("w" + std::to_string(k)).c_str(), 1), 1) << k;
    EXPECT_EQ(e->RegisterSoundString("w32", 1), 0);   // the table holds 32
    EXPECT_EQ(e->LastError(), kCsGeneric);
    EXPECT_EQ(e->PlayString("go nowhere"), 0);
    EXPECT_EQ(e->LastError(), kCsWordNotInList);
    EXPECT_EQ(e->PlayString(("go " + std::string(32, 'w')).c_str()), 0);
    EXPECT_EQ(e->LastError(), kCsGeneric);
    std::string many;
    for (int k = 0; k < 33; ++k) many += "go ";
    EXPECT_EQ(e->PlayString(many.c_str()), 0);   // more words than the sequence holds
    EXPECT_EQ(e->PlayString(" go\tgo\n"), 1);
    EXPECT_EQ(e->LastError(), kCsNotReady);   // the sequence itself needs the kit
    delete e;
}

}  // namespace
