// What the soldiers say, heard where the game hears it: a sound engine on the
// manual mixer with a bank that holds every line of the voices "S0" to "S9",
// speech switched on, and the lines now playing read back from the engine's
// channels as soldier * 100 + category (voice "Sn" is soldier n's).
#pragma once
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/core.h"
#include "records/options_block.h"
#include "records/soldier.h"
#include "sound/sound_support.h"

namespace combattest {

class VoiceEar {
public:
    // Starts the engine; the soldiers given speak with their own voice.
    void Open(std::initializer_list<int16_t> soldiers) {
        for (int16_t s : soldiers) ASSERT_TRUE(s >= 0 && s <= 9) << "one digit a voice";
        plat::SetAudioManualForTests(true);
        std::vector<mkdata::BankSound> sounds;
        int seed = 1;
        for (int n = 0; n < 10; ++n)
            for (const Line& l : kLines) {
                const std::string stem = "S" + std::to_string(n) + l.stem;
                if (l.variants == 0) sounds.push_back({stem + ".wav", false, soundtest::ToBytes(soundtest::Pattern(seed++, 50))});
                for (int k = 1; k <= l.variants; ++k)
                    sounds.push_back({stem + std::to_string(k) + ".wav", false, soundtest::ToBytes(soundtest::Pattern(seed++, 50))});
            }
        soundtest::WriteBank(sounds);
        // The bank is looked for in the test's own folder, not in the sample
        // data root a fixture may have made the start folder.
        const std::string start = g_StartDirectory;
        g_StartDirectory.clear();
        const int32_t opened = CS_InitSoundEngine("KezSnd.ds", soundtest::kWave, 7, 7, 64, 10, plat::kMainWindow, 0);
        g_StartDirectory = start;
        ASSERT_EQ(opened, 1);
        GameOptions.speech = 1;
        for (int16_t s : soldiers) std::snprintf(MsnCharAt(s)->voice, sizeof MsnCharAt(s)->voice, "S%d", s);
    }
    // The lines playing, in channel order.
    std::vector<int> Heard() const {
        std::vector<int> heard;
        CDSnd* e = soundtest::Engine();
        for (int32_t c = 0; c < e->ChannelCount(); ++c) {
            if (e->Channel(c).handle <= 0 || !e->Channel(c).playing) continue;
            const std::string name = e->Entry(e->Channel(c).soundIndex).name;
            const int soldier = std::atoi(name.c_str() + 1);
            const std::string stem = name.substr(2);
            for (int category = 1; category < 14; ++category)
                if (stem.compare(0, std::strlen(kLines[category].stem), kLines[category].stem) == 0 &&
                    (kLines[category].variants == 0 ? stem.size() == std::strlen(kLines[category].stem) + 4
                                                    : stem.size() == std::strlen(kLines[category].stem) + 5))
                    heard.push_back(soldier * 100 + category);
        }
        return heard;
    }
    // Silences what plays.
    void Clear() {
        CS_StopAllSounds();
        CDSnd* e = soundtest::Engine();
        for (int32_t c = 0; c < e->ChannelCount(); ++c) e->Channel(c).playing = 0;
    }

private:
    struct Line {
        const char* stem;
        int variants;
    };
    // The file name of each category's line after the voice: fixed, or
    // followed by the number drawn.
    static constexpr Line kLines[14] = {{"", -1},     {"Charg1", 0}, {"Die", 0},   {"Enemy", 2}, {"Flame1", 0},
                                        {"Frend", 2}, {"Grena", 2},  {"Hit", 2},   {"Injur", 4}, {"Item", 2},
                                        {"Mishn", 3}, {"Motiv", 3},  {"Neg", 2},   {"Tank", 2}};
};

}  // namespace combattest
