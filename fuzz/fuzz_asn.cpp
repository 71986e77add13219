// An assignment file from any bytes: only the 256 definitions of the set
// being read change, every stored link and attribute index lies within its
// table, and every macro ring walk ends.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "fuzz_support.h"
#include "map/tiles.h"
#include "platform/platform.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::EnterWorkFolder("asn");
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope endInput;
    {
        std::ofstream f("set.asn", std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    ClearTileDefinitions();
    ReadInDefAssignments("set.asn", g_TileDefinitions[5]);
    for (int set : {4, 6})
        for (const TileDefinition& d : g_TileDefinitions[set])
            if (d.attribute != 0 || d.macroNext != -1 || d.soundType != 255) std::abort();
    for (int16_t i = 0; i < kTilesPerSet; ++i) {
        const TileDefinition& d = g_TileDefinitions[5][i];
        if (d.attribute < 0 || d.attribute >= kTileAttributes) std::abort();
        for (int16_t link : {d.damageLink1, d.damageLink2, d.specialLink, d.macroNext})
            if (link < -1 || link >= kTilesPerSet) std::abort();
        const int16_t n = MacroRingLength(5, i);
        if (n == 0 || n > kMacroRingLimit) std::abort();
    }
    return 0;
}
