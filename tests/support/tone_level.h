// The amplitude of one pitch in a run of the mixer's output (22,050 Hz,
// signed 16-bit mono): a pure tone of amplitude A reads about A, a pitch
// that is not there next to nothing. The sample data's sounds are tones,
// each of a pitch of its own, so this tells which of them is heard. And
// tones made in any sample format.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstddef>
#include <iterator>
#include <vector>

#include "platform/audio.h"

namespace testsupport {

template <class It>
double ToneLevel(It first, It last, double hz) {
    const double k = 2 * std::cos(2 * M_PI * hz / plat::kAudioOutputRate);
    double s1 = 0, s2 = 0;
    const auto n = std::distance(first, last);
    for (; first != last; ++first) {
        const double s = double(int16_t(*first)) + k * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return n > 0 ? 2 * std::sqrt(std::fabs(s1 * s1 + s2 * s2 - k * s1 * s2)) / double(n) : 0;
}

// The root mean square of the samples from..to.
inline double Rms(const std::vector<int16_t>& s, size_t from = 0, size_t to = SIZE_MAX) {
    to = std::min(to, s.size());
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

// `frames` frames of PCM samples in the format, every channel alike: a
// tone of hz at amplitude a (in 16-bit steps), plus one of hz2 at a2.
inline std::vector<uint8_t> ToneBytes(const plat::AudioFormat& f, uint32_t frames, double hz, double a, double hz2 = 0,
                                      double a2 = 0) {
    std::vector<uint8_t> b;
    for (uint32_t k = 0; k < frames; ++k) {
        const double t = double(k) / f.rate;
        const double v = a * std::sin(2 * M_PI * hz * t) + a2 * std::sin(2 * M_PI * hz2 * t);
        for (uint16_t c = 0; c < f.channels; ++c) {
            if (f.bits == 8) {
                b.push_back(uint8_t(std::clamp(128 + std::lround(v / 256), 0L, 255L)));
            } else {
                const auto s = uint16_t(int16_t(std::clamp(std::lround(v), -32768L, 32767L)));
                b.push_back(uint8_t(s & 0xFF));
                b.push_back(uint8_t(s >> 8));
            }
        }
    }
    return b;
}

}  // namespace testsupport
