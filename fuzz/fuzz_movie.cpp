// The movie reader: the header reader and the whole decoder (pictures and
// sound) on arbitrary bytes. The input is tried as it is, and spliced into a
// valid movie from our writer (the first two bytes name the offset), so the
// fuzzer reaches the frames at once.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "display/movie.h"
#include "movies.h"
#include "platform/movie.h"

namespace {

class NullSound : public plat::MovieSound {
public:
    void Queue(int, const int16_t*, size_t, int, int) override {}
    void SetVolume(int, int, int) override {}
    void Stop(int) override {}
};

std::vector<uint8_t> MakeBase() {
    smkwrite::Movie m = testsupport::PatternMovie(24, 16, 4, 50);
    m.tracks.push_back({11025, 8, 1});
    m.tracks.push_back({22050, 16, 2});
    for (smkwrite::Frame& f : m.frames) {
        for (int i = 0; i < 40; ++i) f.audio[0].push_back(uint8_t(i * 7));
        for (int i = 0; i < 40; ++i) f.audio[1].push_back(uint8_t(i * 13));
    }
    return testsupport::EncodeMovie(m);
}

void Play(const uint8_t* data, size_t size) {
    SmackInfo info;
    SmackReadInfoFromMemory(data, size, &info);
    plat::Smack* m = plat::SmackOpenMemory(data, size, plat::kSmackAllTracks);
    if (!m) return;
    std::vector<uint8_t> dest(40 * 30);
    plat::SmackToBuffer(m, -3, 5, 40, 30, dest.data(), 0);
    for (int i = 0; i < 16; ++i) {
        plat::SmackDoFrame(m);
        while (plat::SmackToBufferRect(m, 0)) {
        }
        if (m->FrameNum + 1 >= m->Frames) break;
        plat::SmackNextFrame(m);
    }
    plat::SmackClose(m);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope endInput;
    static NullSound sound;
    static const std::vector<uint8_t> base = MakeBase();
    plat::SmackSoundUseOutput(&sound);
    Play(data, size);
    if (size >= 2) {
        std::vector<uint8_t> spliced = base;
        size_t at = (size_t(data[0]) | size_t(data[1]) << 8) % spliced.size();
        for (size_t i = 2; i < size && at < spliced.size(); ++i, ++at) spliced[at] = data[i];
        Play(spliced.data(), spliced.size());
    }
    return 0;
}
