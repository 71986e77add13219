// The mission record and reinforcement table decoders with their checks: the
// saved record, the map body's subset and the table. An accepted image must
// come back byte for byte (the record's gaps as zero); a refused one must
// leave the record and the table as they were.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "record_patch.h"
#include "records/mission.h"

namespace {

// Encodes whatever the global mission record holds at the time of the call, so calling it before
// and after a decode shows what the decode changed.
std::vector<uint8_t> Record() {
    std::vector<uint8_t> out(kMissionRecordBytes);
    EncodeMissionBlock(out.data());
    return out;
}

std::vector<uint8_t> MapRecord() {
    std::vector<uint8_t> out(kMissionRecordMapBytes);
    EncodeMissionMapBlock(out.data());
    return out;
}

std::vector<uint8_t> Table() {
    std::vector<uint8_t> out(kReinforcementTableBytes);
    EncodeReinforcementTable(out.data());
    return out;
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
    // The record and table are globals that outlive a run, so they are reset before anything is
    // encoded; otherwise a result would depend on earlier inputs.
    ResetMissionRecordsForTests();
    InitMissionRecord();
    ClearAllReinforcements();
    // Bit 2 fills every third entry, so patches land on a table with both filled and cleared
    // entries.
    if (mode & 4)
        for (int16_t e = 0; e < kReinforcements; e += 3) SetReinforcementDefaults(e, int16_t(7 + e % 3));

    // Taken before any decode: a refusal is judged against these.
    const std::vector<uint8_t> record = Record();
    const std::vector<uint8_t> table = Table();
    std::vector<uint8_t> image;
    const bool raw = mode & 8;
    // The remainder picks the decoder while bits 2 and 3 keep their own meaning: mode 12 fills
    // entries, asks for raw bytes and, as 12 % 3 is 0, tests the full record.
    switch (mode % 3) {
        case 0: {
            image = record;
            // Raw input needs a full record's worth of bytes and ignores the excess; anything
            // shorter is applied as patches instead.
            if (raw && size >= size_t(kMissionRecordBytes)) image.assign(data, data + kMissionRecordBytes);
            else fuzzsupport::ApplyPatches(image, data, size);
            if (DecodeMissionBlock(image.data())) {
                std::vector<bool> mask(image.size(), false);
                // The gap bytes encode as zero whatever the image held, so they are masked.
                for (int i : {10, 11, 22, 23}) mask[i] = true;
                fuzzsupport::RequireSameImage(Record(), image, mask);
            } else if (Record() != record) {
                std::abort();
            }
            break;
        }
        case 1: {
            image = MapRecord();
            if (raw && size >= size_t(kMissionRecordMapBytes)) image.assign(data, data + kMissionRecordMapBytes);
            else fuzzsupport::ApplyPatches(image, data, size);
            // Acceptance compares the map subset, but refusal compares the full record, which also
            // catches a stray write outside the subset.
            if (DecodeMissionMapBlock(image.data())) {
                if (MapRecord() != image) std::abort();
            } else if (Record() != record) {
                std::abort();
            }
            break;
        }
        case 2: {
            image = table;
            if (raw && size >= size_t(kReinforcementTableBytes)) image.assign(data, data + kReinforcementTableBytes);
            else fuzzsupport::ApplyPatches(image, data, size);
            // No mask here: every byte of an accepted table must survive the round trip.
            if (DecodeReinforcementTable(image.data())) {
                if (Table() != image) std::abort();
            } else if (Table() != table) {
                std::abort();
            }
            break;
        }
    }
    return 0;
}
