// The colour-cycle table from any text file or cache, then cycling steps
// over whatever ranges it holds.
//
// The first byte chooses: bit 0 set, the rest is the cache; clear, the text
// file in the data root's Data folder, where the loader looks for it, and
// with bit 1 set it follows a table mkdata writes (a reader that reached
// the table's end and its store's limit).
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
#include "mkdata/encoders.h"

namespace {
std::string g_text;   // the text file's path
std::string g_base;   // a table as mkdata writes it

void WriteFile(const std::string& path, const std::string& head, const uint8_t* data, size_t size) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << head;
    f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string root = fuzzsupport::EnterWorkFolder("cycle").string();
    std::filesystem::create_directories(root + "/tarrow/Data");
    g_StartDirectory = root;
    g_text = root + "/tarrow/Data/cycle.cyc";
    CreateGamePalette();
    g_base = mkdata::CycleTableText({{16, 20, 1, 3, 60}, {200, 210, 1, 1, 100}}, "fuzz");
    WriteFile(g_text, g_base, nullptr, 0);
    if (LoadCycleText("cycle.cyc") != 1 || g_CycleTable.start[1] != 200) {
        std::fprintf(stderr, "cycle: the base table is not read\n");
        std::abort();
    }
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope endInput;
    if (size < 1) return 0;
    const bool cache = data[0] & 1;
    std::filesystem::remove("cycle.CCP");
    std::filesystem::remove(g_text);
    if (cache) {
        // The cache as the programs write it: a gzip stream.
        const std::vector<uint8_t>& stream = fuzzsupport::Gzip(data + 1, size - 1, 0);
        WriteFile("cycle.CCP", "", stream.data(), stream.size());
    }
    else WriteFile(g_text, data[0] & 2 ? g_base : std::string(), data + 1, size - 1);
    // With no text file beside it, a table loaded from a cache passed its
    // checks. A table that is not read whole (a cache that fails its checks,
    // a text that is no text or is cut mid-range) leaves the reset table.
    const bool loaded = LoadCycleText("cycle.cyc");
    if (cache && loaded) {
        for (int i = 0; i < kCycleRanges; ++i)
            if (g_CycleTable.chance[i] < 0 || g_CycleTable.chance[i] > 100 || GetCycleStart(int16_t(i)) > 255 ||
                GetCycleStart(int16_t(i)) < -1 || g_CycleTable.end[i] < -1 || g_CycleTable.end[i] > 255)
                std::abort();
    } else if (!loaded) {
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
