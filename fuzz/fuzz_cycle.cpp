// The colour-cycle table from any text file or cache, then cycling steps
// over whatever ranges it holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/core.h"
#include "display/display.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::EnterWorkFolder("cycle");
    CreateGamePalette();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The first byte chooses: the bytes as the text file, or as the cache (a
    // gzip reader passes plain bytes through as they are).
    const bool cache = data[0] & 1;
    std::filesystem::remove("cycle.CCP");
    std::filesystem::remove("cycle.cyc");
    {
        std::ofstream f(cache ? "cycle.CCP" : "cycle.cyc", std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
    }
    // With no text file beside it, a table loaded from a cache passed its
    // checks, and a cache that fails to read leaves the reset table.
    const bool loaded = LoadCycleText("cycle.cyc");
    if (cache && loaded) {
        for (int i = 0; i < kCycleRanges; ++i)
            if (g_CycleTable.chance[i] < 0 || g_CycleTable.chance[i] > 100 || GetCycleStart(int16_t(i)) > 255 ||
                GetCycleStart(int16_t(i)) < -1 || g_CycleTable.end[i] < -1 || g_CycleTable.end[i] > 255)
                std::abort();
    } else if (cache) {
        CycleTable reset = g_CycleTable;
        ResetCycleTable();
        if (std::memcmp(&reset, &g_CycleTable, sizeof(reset)) != 0) std::abort();
    }
    SetColorCycling(1);
    for (int step = 0; step < 4; ++step) {
        CountdownClocks[kCycleClock] = 0;
        CyclePaletteTick();
    }
    return 0;
}
