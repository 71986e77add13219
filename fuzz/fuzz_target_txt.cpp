// The "Target.txt" parser on any bytes: it ends, answers 0 or 1, writes only
// inside the 3 x 4 x 8 tables (the sanitizers watch the rest), and every
// group keeps a table count the lookups understand.
#include <cstdio>
#include <cstdlib>

#include "combat/hit_areas.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::EnterWorkFolder("target_txt");
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope endInput;
    std::FILE* f = std::fopen("t.txt", "wb");
    if (!f) std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    f = std::fopen("t.txt", "rb");
    if (!f) std::abort();
    ResetHitAreasForTests();
    const int16_t ok = Target_ReadDmgAreasFrom(f, "t.txt");
    std::fclose(f);
    if (ok != 0 && ok != 1) std::abort();
    for (const DmgAreaStance& s : DmgAreaTables)
        if (s.count != 0 && s.count != 1 && s.count != 2 && s.count != 4) std::abort();
    for (int16_t posture : {1, 2, 4})
        for (int16_t zone = -1; zone <= 4; ++zone) {
            const int16_t area = Target_GetTargetArea(posture, zone);
            (void)area;
        }
    return 0;
}
