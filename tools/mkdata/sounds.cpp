// Stream WAVE files of the sample data root, written through the game's own
// WAVE writer: the six mission themes "Wav/Tarrow<n>st.wav", each a tone of
// its own pitch in the channel format the game plays (22,050 Hz, 16-bit,
// mono), so a listener or a test can tell them apart. Integer arithmetic
// only: the bytes are the same on every machine.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "mkdata/mkdata.h"
#include "sound/wave.h"

namespace fs = std::filesystem;

namespace mkdata {

int32_t ToneSample(uint32_t hz, uint32_t i, int32_t amplitude) {
    // Phase in 1/65536 of a period; a half wave by a classic rational
    // approximation of the sine (within 0.2 %).
    constexpr int64_t kHalf = 32768;
    const uint32_t phase = uint32_t((uint64_t(i) * hz * 65536 / kThemeRate) & 0xFFFF);
    const int64_t p = phase & (kHalf - 1);
    const int64_t x = p * (kHalf - p);
    const int64_t v = 4 * x * amplitude / (5 * kHalf * kHalf / 4 - x);
    return int32_t(phase < kHalf ? v : -v);
}

uint32_t ThemeFrequency(int n) { return uint32_t(200 + 60 * n); }

// A tone with short ramps at both ends (no click).
std::vector<uint8_t> Tone(uint32_t hz, uint32_t frames) {
    const uint32_t ramp = kThemeRate / 200;   // 5 ms
    std::vector<uint8_t> out;
    out.reserve(size_t(frames) * 2);
    for (uint32_t i = 0; i < frames; ++i) {
        int32_t v = ToneSample(hz, i, 8000);
        const uint32_t edge = std::min(i, frames - 1 - i);
        if (edge < ramp) v = v * int32_t(edge) / int32_t(ramp);
        out.push_back(uint8_t(uint16_t(int16_t(v)) & 0xFF));
        out.push_back(uint8_t(uint16_t(int16_t(v)) >> 8));
    }
    return out;
}

// Writes a WAVE file with the game's writer into a private folder and takes
// its bytes; empty on failure.
Bytes WaveBytes(const WaveFormat& format, const std::vector<uint8_t>& samples) {
    std::error_code ec;
    std::random_device seed;
    fs::path dir;
    for (int attempt = 0; attempt < 20; ++attempt) {
        dir = fs::temp_directory_path(ec) / ("kez-mkdata-" + std::to_string(seed()));
        if (!ec && fs::create_directory(dir, ec) && !ec) break;
        dir.clear();
    }
    if (dir.empty()) return {};
    const fs::path file = dir / "out.wav";
    const uint32_t frames = uint32_t(samples.size() / format.blockAlign);
    Bytes bytes;
    if (SaveWaveFile(file.string(), uint32_t(samples.size()), frames, format, samples.data()) == 0) {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    fs::remove_all(dir, ec);
    return bytes;
}

bool MakeSounds(std::vector<NamedFile>* out) {
    const WaveFormat format = PcmWaveFormat(kThemeRate, 16, 1);
    for (int n = 1; n <= kThemeCount; ++n) {
        Bytes bytes = WaveBytes(format, Tone(ThemeFrequency(n), kThemeRate * kThemeSeconds));
        if (bytes.empty()) return false;
        char name[32];
        std::snprintf(name, sizeof name, "Wav/Tarrow%dst.wav", n);
        out->push_back({name, std::move(bytes)});
    }
    return true;
}

}  // namespace mkdata
