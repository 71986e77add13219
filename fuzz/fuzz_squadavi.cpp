// "Squadavi.dat" on any content: 1 or -1, and 1 only with 15 lines read.
#include "fuzz_support.h"
#include "fuzz_soldier_files.h"
#include "rules/stats.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsoldiers::Enter("squadavi");
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope endInput;
    ResetStatsForTests();
    fuzzsoldiers::Put("Squadavi.dat", data, size);
    const int16_t r = ReadSquadAvailability();
    if (r != 1 && r != -1) std::abort();
    if (r == 1 && size < 29) std::abort();   // 15 lines: a character each, 14 line ends
    return 0;
}
