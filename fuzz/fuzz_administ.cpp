// The "Administ.dat" parser on any bytes: it ends, and writes only inside
// its tables (the sanitizers watch the rest).
#include <cstdio>
#include <cstdlib>

#include "fuzz_support.h"
#include "rules/admin.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::EnterWorkFolder("administ");
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope endInput;
    std::FILE* f = std::fopen("a.dat", "wb");
    if (!f) std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    f = std::fopen("a.dat", "rb");
    if (!f) std::abort();
    ResetAdministrationForTests();
    const int16_t ok = ReadAdministration(f);
    std::fclose(f);
    if (ok != 0 && ok != 1) std::abort();
    if (ok != g_PromotionTableLoaded) std::abort();
    return 0;
}
