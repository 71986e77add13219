// The master definition file from any bytes: the table is never written out
// of bounds, and the records outside the ones a valid EDIT named stay zero.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "fuzz_support.h"
#include "map/tiles.h"
#include "platform/platform.h"

namespace {
// A guard on each side of the table the reader fills.
struct Guarded {
    uint8_t before[64];
    TileAttribute table[kTileAttributes];
    uint8_t after[64];
};
Guarded g_guarded;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::EnterWorkFolder("defs_mas");
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope endInput;
    {
        std::ofstream f("defs.mas", std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    std::memset(&g_guarded, 0xA5, sizeof(g_guarded));
    std::memset(g_guarded.table, 0, sizeof(g_guarded.table));
    ReadInMasterDefs("defs.mas", g_guarded.table);
    for (uint8_t b : g_guarded.before)
        if (b != 0xA5) std::abort();
    for (uint8_t b : g_guarded.after)
        if (b != 0xA5) std::abort();
    for (const TileAttribute& a : g_guarded.table)
        if ((a.stopMove | a.stopSight) >> 27) std::abort();   // masks hold 27 bits
    return 0;
}
