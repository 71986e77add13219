// mkdata's sound family: the mission themes, the same bytes on every run,
// each a WAVE file the game's reader takes whole.
#include <gtest/gtest.h>

#include <cmath>

#include "fixture.h"
#include "mkdata/mkdata.h"
#include "sound/wave.h"

namespace {

class MkdataSoundsTest : public testsupport::FreshTest {};

TEST_F(MkdataSoundsTest, ThemesAreTheSameEveryRunAndLoad) {
    std::vector<mkdata::NamedFile> first, second;
    ASSERT_TRUE(mkdata::MakeSounds(&first));
    ASSERT_TRUE(mkdata::MakeSounds(&second));
    ASSERT_EQ(first.size(), size_t(mkdata::kThemeCount));
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].name, "Wav/Tarrow" + std::to_string(i + 1) + "st.wav");
        EXPECT_EQ(first[i].bytes, second[i].bytes) << first[i].name;
        testsupport::WriteFile("theme.wav", std::string(first[i].bytes.begin(), first[i].bytes.end()));
        uint32_t bytes = 0;
        WaveFormat* format = nullptr;
        std::unique_ptr<uint8_t[]> samples;
        ASSERT_EQ(LoadWaveFile("theme.wav", &bytes, &format, &samples), 0u);
        EXPECT_EQ(bytes, mkdata::kThemeRate * mkdata::kThemeSeconds * 2);
        // The file holds the tone the family promises, sample for sample
        // (ramps aside).
        const uint32_t hz = mkdata::ThemeFrequency(int(i + 1));
        for (uint32_t k = 1000; k < 1100; ++k) {
            int16_t v = int16_t(uint16_t(samples[2 * k] | samples[2 * k + 1] << 8));
            EXPECT_EQ(v, mkdata::ToneSample(hz, k, 8000)) << k;
        }
        delete format;
    }
}

TEST(ToneSampleTest, FollowsTheSineClosely) {
    // 441 Hz: one period is exactly 50 samples.
    for (uint32_t i = 0; i < 50; ++i) {
        const double want = 8000.0 * std::sin(2.0 * 3.14159265358979 * i / 50.0);
        EXPECT_NEAR(mkdata::ToneSample(441, i, 8000), want, 8000 * 0.002) << i;
    }
}

}  // namespace
