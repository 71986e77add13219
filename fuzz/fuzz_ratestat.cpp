// "RateStat.dat" on any content: 0 or 1, and a second read over the same
// table behaves the same.
#include "fuzz_support.h"
#include "fuzz_soldier_files.h"
#include "rules/stats.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsoldiers::Enter("ratestat");
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope endInput;
    ResetStatsForTests();
    fuzzsoldiers::Put("RateStat.dat", data, size);
    const int16_t r = ReadRateStats();
    if (r != 0 && r != 1) std::abort();
    if (ReadRateStats() != r) std::abort();
    return 0;
}
