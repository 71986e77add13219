// The soldier record decoders with their checks: the CHARACTER payload, the
// roster-flags payload, the saved game's block of 40 slots and the map
// body's block. An accepted image must come back byte for byte (padding and
// the bytes not set as zero); a refused one must leave every slot as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_support.h"
#include "record_patch.h"
#include "records/items.h"
#include "records/soldier.h"
#include "records/soldier_codec.h"

namespace {

std::vector<uint8_t> SavedBlock() {
    std::vector<uint8_t> out(kSoldierBlockBytes);
    EncodeSoldierBlock(out.data());
    return out;
}

std::vector<uint8_t> MapBlock() {
    std::vector<uint8_t> out(kSoldierMapBlockBytes);
    EncodeSoldierMapBlock(out.data());
    return out;
}

// Bytes of a record image written as zero whatever was read: the padding.
std::vector<bool> RecordPadding(size_t records, size_t offset, size_t size) {
    std::vector<bool> mask(size, false);
    for (size_t r = 0; r < records; ++r)
        for (size_t i = 1746; i < 1752; ++i) mask[offset + r * kMsnCharBytes + i] = true;
    return mask;
}

void Fresh() {
    ResetSoldierRecordsForTests();
    ResetItemRecordsForTests();
    ResetAllMsnChars();
}

// The saved block of the fresh state every run starts from.
const std::vector<uint8_t>& FreshSavedBlock() {
    static const std::vector<uint8_t> block = [] {
        Fresh();
        return SavedBlock();
    }();
    return block;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope endInput;
    if (size < 1) return 0;
    const uint8_t mode = data[0] % 8;
    const bool patch = data[0] & 8;
    ++data, --size;
    Fresh();

    std::vector<uint8_t> image;
    switch (mode % 4) {
        case 0: {   // CHARACTER payload
            if (patch) {
                image.resize(kCharacterPayloadBytes);
                EncodeCharacterPayload(int16_t(size ? data[0] % 40 : 0), image.data());
                fuzzsupport::ApplyPatches(image, data, size);
            } else {
                image.assign(data, data + size);
            }
            const std::vector<uint8_t>& before = FreshSavedBlock();
            if (ApplyCharacterPayload(image.data(), int32_t(image.size()))) {
                std::vector<uint8_t> again(kCharacterPayloadBytes);
                if (!EncodeCharacterPayload(int16_t(image[0]), again.data())) std::abort();
                std::vector<bool> mask = RecordPadding(1, 8, kCharacterPayloadBytes);
                for (int i = 4; i < 8; ++i) mask[i] = true;
                std::vector<uint8_t> want = image;
                for (int i = 4; i < 8; ++i) want[i] = 0;
                fuzzsupport::RequireSameImage(again, want, mask);
            } else if (SavedBlock() != before) {
                std::abort();
            }
            break;
        }
        case 1: {   // roster-flags payload
            image.assign(data, data + size);
            if (ApplyRosterFlagsPayload(image.data(), int32_t(image.size()))) {
                std::vector<uint8_t> again(80);
                EncodeRosterFlagsPayload(again.data());
                if (again != image) std::abort();
            }
            break;
        }
        case 2: {   // the saved game's block
            image = FreshSavedBlock();
            fuzzsupport::ApplyPatches(image, data, size);
            const std::vector<uint8_t>& before = FreshSavedBlock();
            if (DecodeSoldierBlock(image.data())) {
                static const std::vector<bool> padding = RecordPadding(kMissionSlots, 0, kSoldierBlockBytes);
                fuzzsupport::RequireSameImage(SavedBlock(), image, padding);
            } else if (SavedBlock() != before) {
                std::abort();
            }
            break;
        }
        case 3: {   // the map body's block
            image = MapBlock();
            if (patch) fuzzsupport::ApplyPatches(image, data, size);
            else if (size >= size_t(kSoldierMapBlockBytes)) image.assign(data, data + kSoldierMapBlockBytes);
            const std::vector<uint8_t>& before = FreshSavedBlock();
            if (DecodeSoldierMapBlock(image.data())) {
                if (MapBlock() != image) std::abort();
                for (int s = 0; s < kMissionSlots; ++s)
                    if (g_MsnChar[s].rosterLink != -1) std::abort();
            } else if (SavedBlock() != before) {
                std::abort();
            }
            break;
        }
    }
    return 0;
}
