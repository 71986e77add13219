// "Stats.txt" on any content: the table keeps its shape (titles ended,
// nation bits and rows of the record's own place) and the result is 0 or 1.
#include <cstring>

#include "fuzz_support.h"
#include "fuzz_soldier_files.h"
#include "rules/stats.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsoldiers::Enter("stats");
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope endInput;
    ResetStatsForTests();
    const std::string path = fuzzsoldiers::Put("Stats.txt", data, size);
    const int16_t r = ReadInStats(path.c_str());
    if (r != 0 && r != 1) std::abort();
    for (int n = 0; n < kStatNations; ++n)
        for (int row = 0; row < kStatRows; ++row) {
            const StatRangeRecord& rec = g_StatRangeTable[n][row];
            if (strnlen(rec.title, kStatTitleSize) >= size_t(kStatTitleSize)) std::abort();
            if (rec.nationBit != 0 && (rec.nationBit != (1 << n) || rec.row != row)) std::abort();
        }
    return 0;
}
