// LoadGAME on patched saved games (header and block; see
// fuzz_body_patch.h): a refused file changes nothing, an accepted one saves
// and loads again to the same block.
#include <fstream>

#include "fuzz_body_patch.h"
#include "fuzz_map_state.h"
#include "fuzz_support.h"
#include "rules/mapfiles.h"

namespace {
std::vector<uint8_t> g_base;

void Write(const std::vector<uint8_t>& bytes) {
    std::ofstream f("f.SAV", std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::EnterWorkFolder("sav_file");
    fuzzmap::ResetForLoad();
    ResetMapFilesForTests();
    EncodeSaveFile(&g_base);
    Write(g_base);
    if (LoadGAME("f.SAV") != 1) {
        std::fprintf(stderr, "saved game: the base file is refused\n");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::vector<uint8_t> input, block, again;
    fuzzbody::PatchInto(g_base, data, size, &input);
    Write(input);
    static fuzzbody::Tables before, after;
    before.Take();
    if (LoadGAME("f.SAV") != 1) {
        after.Take();
        if (!(before == after)) std::abort();
        return 0;
    }
    EncodeEngineBlock(&block);
    if (SaveGAME("g.SAV") != 1 || LoadGAME("g.SAV") != 1) std::abort();
    EncodeEngineBlock(&again);
    if (block != again) std::abort();
    return 0;
}
