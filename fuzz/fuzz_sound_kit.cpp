// The sound kit's WAVE reader on any bytes: a whole file handed to a play
// record, played for a few blocks of the (manual) mixer, then discarded.
// Half of the inputs go in behind a RIFF/WAVE header and a PCM format chunk
// of the input's own choosing, so the chunk walk and the conversion of
// every format the kit plays get exercised.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "platform/audio.h"
#include "platform/sound_kit.h"

namespace {

void Put16(std::vector<uint8_t>* b, uint32_t v) {
    for (int i = 0; i < 2; ++i) b->push_back(uint8_t(v >> (8 * i)));
}
void Put32(std::vector<uint8_t>* b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b->push_back(uint8_t(v >> (8 * i)));
}

// A header whose format the input's first byte picks: 8 or 16 bits, one or
// two channels, one of four rates.
std::vector<uint8_t> Wrapped(const uint8_t* data, size_t size) {
    const uint8_t pick = data[0];
    const uint32_t bits = (pick & 1) ? 16 : 8, channels = (pick & 2) ? 2 : 1;
    const uint32_t rates[] = {11025, 22050, 44100, 8000};
    const uint32_t rate = rates[(pick >> 2) & 3], align = channels * bits / 8;
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F'};
    Put32(&b, uint32_t(size - 1 + 36));
    for (char c : {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '}) b.push_back(uint8_t(c));
    Put32(&b, 16);
    Put16(&b, 1);
    Put16(&b, channels);
    Put32(&b, rate);
    Put32(&b, rate * align);
    Put16(&b, align);
    Put16(&b, bits);
    for (char c : {'d', 'a', 't', 'a'}) b.push_back(uint8_t(c));
    Put32(&b, uint32_t(size - 1));
    b.insert(b.end(), data + 1, data + size);
    return b;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::QuietOutput();
    plat::SetAudioManualForTests(true);
    plat::DwsDetectRecord hardware;
    const plat::DwsIdeal ideal{0, 16, 64, 4};
    if (plat::dws_DetectHardWare(&hardware) != 1 || plat::dws_Init(&hardware, &ideal) != 1) __builtin_trap();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> file =
        size > 1 && (data[size - 1] & 1) ? Wrapped(data, size) : std::vector<uint8_t>(data, data + size);
    plat::DwsPlayRecord play;
    play.flags = plat::kDwsSound;
    play.sound = file.data();
    play.length = uint32_t(file.size());
    play.wave = true;
    if (plat::dws_DPlay(&play) != 1) return 0;
    std::vector<int16_t> out(256);
    for (int block = 0; block < 4; ++block) {
        plat::DwsMixerForTests()->Render(out.data(), int(out.size()));
        plat::DwsSettleForTests();
    }
    plat::dws_DDiscard(play.soundNumber);
    plat::DwsSettleForTests();
    return 0;
}
