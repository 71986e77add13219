// The side record decoders with their checks: the ACTION payload and the
// saved game's table of 40 sides. An accepted image must come back byte for
// byte (padding and the bytes not set as zero); a refused one must leave
// every side as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_support.h"
#include "record_patch.h"
#include "records/team.h"

namespace {

std::vector<uint8_t> Table() {
    std::vector<uint8_t> out(kTeamTableBytes);
    EncodeTeamTable(out.data());
    return out;
}

std::vector<bool> Padding(size_t records, size_t offset, size_t size) {
    std::vector<bool> mask(size, false);
    for (size_t r = 0; r < records; ++r)
        for (size_t i : {30, 31, 934, 935}) mask[offset + r * kTeamRecordBytes + i] = true;
    return mask;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope endInput;
    uint8_t mode = 0;
    if (!fuzzsupport::TakeMode(&data, &size, &mode)) return 0;
    ResetTeamRecordsForTests();

    std::vector<uint8_t> image;
    static const std::vector<uint8_t> before = Table();   // every run starts from the zero table
    if (mode % 2 == 0) {   // ACTION payload
        if (mode & 2) {
            image.resize(kActionPayloadBytes);
            EncodeActionPayload(mode % 40, image.data());
            fuzzsupport::ApplyPatches(image, data, size);
        } else {
            image.assign(data, data + size);
        }
        if (ApplyActionPayload(image.data(), int32_t(image.size()))) {
            const int32_t side = int32_t(image[0] | (image[1] << 8) | (image[2] << 16) | (uint32_t(image[3]) << 24));
            std::vector<uint8_t> again(kActionPayloadBytes);
            if (!EncodeActionPayload(side, again.data())) std::abort();
            std::vector<bool> mask = Padding(1, 8, kActionPayloadBytes);
            for (int i = 4; i < 8; ++i) mask[i] = true;
            fuzzsupport::RequireSameImage(again, image, mask);
        } else if (Table() != before) {
            std::abort();
        }
    } else {   // the saved table
        image = before;
        fuzzsupport::ApplyPatches(image, data, size);
        if (DecodeTeamTable(image.data())) {
            static const std::vector<bool> padding = Padding(kSides, 0, kTeamTableBytes);
            fuzzsupport::RequireSameImage(Table(), image, padding);
        } else if (Table() != before) {
            std::abort();
        }
    }
    return 0;
}
