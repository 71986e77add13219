// The amplitude of one pitch in a run of the mixer's output (22,050 Hz,
// signed 16-bit mono): a pure tone of amplitude A reads about A, a pitch
// that is not there next to nothing. The sample data's sounds are tones,
// each of a pitch of its own, so this tells which of them is heard.
#pragma once
#include <cmath>
#include <cstdint>
#include <iterator>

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

}  // namespace testsupport
