// The credits file and the encyclopedia file readers on any content: every
// entry comes from the bytes read, times stay in range, nothing is read
// past the end.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "game/credits_file.h"
#include "game/encyclopedia.h"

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
    int16_t page = 0, step = 0;
    ReadCreditsTimes(f, &page, &step);
    if (page < kCreditsTimeMin || page > kCreditsTimeMax || step < kCreditsTimeMin || step > kCreditsTimeMax)
        std::abort();
    CreditsEntry e;
    size_t entries = 0;
    while (ReadCreditsEntryFrom(f, &e) != kCreditsEnd) {
        if (e.text.size() >= 1024) std::abort();
        if (++entries > size) std::abort();   // every entry consumes input
    }
    std::rewind(f);
    std::string heading, description;
    ReadEncyclopediaEntry(f, int16_t(size % 70), &heading, &description);
    if (heading.size() >= 1024 || description.size() >= 1024) std::abort();
    std::fclose(f);
    return 0;
}
