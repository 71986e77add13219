// What the sound tests share: banks and stream files made in the test's own
// data root, an engine on the manual mixer, and rendering that lets the
// notification thread answer every event before the next block is mixed.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fixture.h"
#include "mkdata/mkdata.h"
#include "platform/audio.h"
#include "platform/platform.h"
#include "sound/dsound.h"
#include "sound/sound.h"
#include "sound/wave.h"
#include "tone_level.h"

namespace soundtest {

using Bytes = std::vector<uint8_t>;
using Samples = std::vector<int16_t>;

// Small buffers: a quarter of 2,000 bytes (1,000 frames), so a stream plays
// through in a few thousand frames.
constexpr int32_t kWave = 8000;
constexpr int32_t kQuarter = kWave / 4;

// A pattern of its own for every seed: no two seeds share a run of samples.
inline Samples Pattern(int seed, size_t frames) {
    Samples s(frames);
    for (size_t k = 0; k < frames; ++k) s[k] = int16_t(int32_t((uint32_t(seed) * 7919u + uint32_t(k) * 37u) % 30000u) - 15000);
    for (int16_t& v : s)
        if (v == 0) v = 1;
    return s;
}

inline Bytes ToBytes(const Samples& s) {
    Bytes b(s.size() * 2);
    for (size_t k = 0; k < s.size(); ++k) {
        b[2 * k] = uint8_t(uint16_t(s[k]) & 0xFF);
        b[2 * k + 1] = uint8_t(uint16_t(s[k]) >> 8);
    }
    return b;
}

inline std::string DataRoot() { return (std::filesystem::current_path() / "tarrow").string(); }

inline void WriteBytes(const std::string& relative, const Bytes& b) {
    testsupport::WriteFile(DataRoot() + "/" + relative, std::string(b.begin(), b.end()));
}

// A bank in the test's data root: sound id n is sounds[n - 1].
inline void WriteBank(const std::vector<mkdata::BankSound>& sounds) {
    WriteBytes("Sounds/KezSnd.ds", mkdata::SoundBankFile(sounds));
}

// A bank of count one-shot sounds, id n the pattern of seed n lasting
// frames(n) frames.
inline std::vector<mkdata::BankSound> PatternSounds(int count, size_t frames) {
    std::vector<mkdata::BankSound> sounds;
    for (int n = 1; n <= count; ++n) sounds.push_back({"Sound" + std::to_string(n), false, ToBytes(Pattern(n, frames))});
    return sounds;
}

// A WAVE file in the data root's Wav folder.
inline void WriteWaveFile(const std::string& name, const WaveFormat& f, const Bytes& samples) {
    std::filesystem::create_directories(DataRoot() + "/Wav");
    ASSERT_EQ(SaveWaveFile(DataRoot() + "/Wav/" + name, uint32_t(samples.size()),
                           uint32_t(samples.size() / std::max<uint16_t>(f.blockAlign, 1)), f, samples.data()),
              0u);
}

inline void WriteStreamFile(const std::string& name, const Bytes& samples, uint32_t rate = 22050, uint16_t bits = 16,
                            uint16_t channels = 1) {
    WriteWaveFile(name, PcmWaveFormat(rate, bits, channels), samples);
}

// The extensible format record as ffmpeg writes it (a format chunk of 40
// bytes, above 48 kHz for one): valid bits, the channel mask and the
// sub-format's GUID, of PCM (1) or IEEE float (3) samples.
inline WaveFormat ExtensibleFormat(uint32_t rate, uint16_t bits, uint16_t channels, uint8_t subFormat = 1) {
    WaveFormat f = PcmWaveFormat(rate, bits, channels);
    f.formatTag = plat::kWaveTagExtensible;
    f.extra = {uint8_t(bits), 0, uint8_t(channels == 1 ? 4 : 3), 0, 0, 0, subFormat, 0, 0, 0, 0, 0,
               0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    f.extraSize = uint16_t(f.extra.size());
    return f;
}

// A WAVE file of 32-bit IEEE float samples (a quiet tone) whose format
// chunk is the 16 bytes of a PCM one, with no extra count, as some tools
// write them.
inline Bytes FloatWaveFile(uint32_t rate, uint32_t frames) {
    Bytes b;
    auto put32 = [&b](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    auto text = [&b](const char* t) { b.insert(b.end(), t, t + 4); };
    text("RIFF");
    put32(4 + 24 + 8 + frames * 4);
    text("WAVE");
    text("fmt ");
    put32(16);
    put32(3 | 1u << 16);   // IEEE float, one channel
    put32(rate);
    put32(rate * 4);
    put32(4 | 32u << 16);  // 4 bytes a frame, 32 bits a sample
    text("data");
    put32(frames * 4);
    for (uint32_t k = 0; k < frames; ++k) {
        const float v = 0.25f * float(std::sin(2 * M_PI * 1000.0 * k / rate));
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        put32(bits);
    }
    return b;
}

// Formats of PCM samples as files come, other than the channels': rates,
// sizes and channels, and ffmpeg's extensible record.
struct WaveCase {
    const char* name;
    WaveFormat format;
};
inline std::vector<WaveCase> PcmWaveCases() {
    return {{"U8StereoAt11025", PcmWaveFormat(11025, 8, 2)},     {"S16At44100", PcmWaveFormat(44100, 16, 1)},
            {"S16StereoAt44100", PcmWaveFormat(44100, 16, 2)},   {"U8At22050", PcmWaveFormat(22050, 8, 1)},
            {"S16StereoAt22050", PcmWaveFormat(22050, 16, 2)},   {"U8At8000", PcmWaveFormat(8000, 8, 1)},
            {"ExtensibleAt96000", ExtensibleFormat(96000, 16, 1)}, {"ExtensibleStereoAt48000", ExtensibleFormat(48000, 16, 2)}};
}
inline std::string WaveCaseName(const ::testing::TestParamInfo<WaveCase>& i) { return i.param.name; }

// Files in the Wav folder of samples no back end plays: ADPCM, IEEE float
// (a format chunk of 16 bytes, and the extensible record), 24-bit PCM.
// Their names.
inline std::vector<std::string> WriteUnplayableWaves() {
    WaveFormat adpcm = PcmWaveFormat(22050, 4, 1);
    adpcm.formatTag = 2;
    WriteWaveFile("Coded.wav", adpcm, Bytes(2000, 0x40));
    WriteBytes("Wav/Float.wav", FloatWaveFile(22050, 1000));
    WriteWaveFile("Float2.wav", ExtensibleFormat(22050, 32, 1, 3), Bytes(4000, 0));
    WriteWaveFile("Wide.wav", PcmWaveFormat(22050, 24, 1), Bytes(3000, 0x40));
    return {"Coded.wav", "Float.wav", "Float2.wav", "Wide.wav"};
}

inline CDSnd* Engine() { return static_cast<CDSnd*>(CS_GetEngine()); }

// Renders frames in blocks smaller than a quarter; after each block the
// notification thread has handled everything the block signalled.
inline Samples Render(int frames, int block = 250) {
    Samples out;
    plat::AudioMixer* mixer = CS_GetMixer();
    if (!mixer) return out;
    Samples buf(static_cast<size_t>(block));
    for (int done = 0; done < frames; done += block) {
        const int n = std::min(block, frames - done);
        mixer->Render(buf.data(), n);
        Engine()->Events()->WaitDrained();
        out.insert(out.end(), buf.begin(), buf.begin() + n);
    }
    return out;
}

// How many whole copies of want the output holds.
inline int CountCopies(const Samples& out, const Samples& want) {
    int n = 0;
    auto it = out.begin();
    while ((it = std::search(it, out.end(), want.begin(), want.end())) != out.end()) {
        ++n;
        it += ptrdiff_t(want.size());
    }
    return n;
}

inline bool AllSilent(const Samples& s, size_t from = 0) {
    return std::all_of(s.begin() + ptrdiff_t(std::min(from, s.size())), s.end(), [](int16_t v) { return v == 0; });
}

// The play handles of WM_SOUNDDONE messages waiting for the main window.
inline std::vector<std::pair<int32_t, int32_t>> TakeDoneMessages() {
    std::vector<std::pair<int32_t, int32_t>> done;
    plat::Msg m;
    while (plat::PeekMessage(&m, 0, plat::WM_SOUNDDONE, plat::WM_SOUNDDONE, true))
        done.push_back({int32_t(m.wparam), int32_t(m.lparam)});
    return done;
}

// A chord held for half a beat at 120 beats a minute: 5,512 frames.
constexpr int kShortFrames = 5512;
inline Bytes ShortSong() {
    mkdata::SmfTrack t = {{0, {0xC0, 0}}};
    mkdata::AddNote(&t, 0, 48, 0, 60, 100);
    mkdata::AddNote(&t, 0, 48, 0, 67, 100);
    return mkdata::MidiFile(0, 96, {t});
}

using testsupport::Rms;
using testsupport::ToneBytes;

// A test with a fresh data root and an engine on the manual mixer.
class SoundTest : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        plat::SetAudioManualForTests(true);
    }
    // The engine as the game makes it, on the small test buffers.
    int32_t Init(int32_t channels = 7, int32_t quality = 64, int32_t cache = 7) {
        return CS_InitSoundEngine("KezSnd.ds", kWave, cache, channels, quality, 10, plat::kMainWindow, 0);
    }
};

}  // namespace soundtest
