// LoadGAME on patched saved games (header and block; see
// fuzz_body_patch.h): a refused file changes nothing, an accepted one saves
// and loads again to the same block.
#include <fstream>

#include "fuzz_body_patch.h"
#include "fuzz_support.h"
#include "records/game_tables.h"
#include "rules/mapfiles.h"

namespace {
std::vector<uint8_t> g_base;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::EnterWorkFolder("sav_file");
    ResetGameTablesForTests();
    EncodeSaveFile(&g_base);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> input = fuzzbody::Patched(g_base, data, size);
    {
        std::ofstream f("f.SAV", std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(input.data()), std::streamsize(input.size()));
    }
    static fuzzbody::Tables before, after;
    before.Take();
    if (LoadGAME("f.SAV") != 1) {
        after.Take();
        if (before.bytes != after.bytes) std::abort();
        return 0;
    }
    std::vector<uint8_t> block, again;
    EncodeEngineBlock(&block);
    if (SaveGAME("g.SAV") != 1 || LoadGAME("g.SAV") != 1) std::abort();
    EncodeEngineBlock(&again);
    if (block != again) std::abort();
    return 0;
}
