// The equipment-definition reader on any file content: the tables never hold
// more than they can, and every master entry names a definition read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz_support.h"
#include "rules/equipment.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope endInput;
    std::FILE* f = std::tmpfile();
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::rewind(f);
    ReadEquipDefsFrom(f, "equip.def");
    std::fclose(f);
    const int16_t count = GetMasterCount();
    if (count < 0 || count > kMasterListSize) std::abort();
    int total = 0;
    for (int16_t c = kCatFirearms; c <= kCatEquipment; ++c) {
        if (EquipDefCount(c) < 0 || EquipDefCount(c) > kDefsPerCategory) std::abort();
        total += EquipDefCount(c);
    }
    if (total != count) std::abort();
    for (int16_t m = 0; m < count; ++m) {
        int16_t c = -1, i = -1;
        if (GetMasterListEntry(m, &c, &i) != 1 || i < 0 || i >= EquipDefCount(c)) std::abort();
        char name[8];
        if (GetItemName(c, i, name, sizeof name) != 1) std::abort();
    }
    return 0;
}
