// LoadGAME on patched saved games (header and block; see
// fuzz_body_patch.h), written as a gzip stream of stored blocks (the reader
// takes nothing else): a refused file changes nothing, an accepted one saves
// and loads again to the same block.
#include <cstring>

#include "fuzz_body_patch.h"
#include "fuzz_map_state.h"
#include "fuzz_support.h"
#include "rules/mapfiles.h"

KEZ_FUZZ_SHORT_QUARANTINE

namespace {
std::vector<uint8_t> g_base;
fuzzbody::Tables g_tables;   // as the last accepted file left them

fuzzbody::PatchedImage g_image;   // the input's file
fuzzbody::ImageFile g_file("f.SAV");
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::EnterWorkFolder("sav_file");
    fuzzmap::MakeEmptyDataRoot();
    fuzzmap::ResetForLoad();
    ResetMapFilesForTests();
    EncodeSaveFile(&g_base);
    // The base goes the whole way: saved with its mission text (which every
    // input's load then reads), loaded, and encoded again to the same bytes.
    std::vector<uint8_t> again;
    if (SaveGAME("f.SAV") != 1 || LoadGAME("f.SAV") != 1 || (EncodeSaveFile(&again), again != g_base)) {
        std::fprintf(stderr, "saved game: the base file is refused\n");
        std::abort();
    }
    g_tables.Take();
    fuzzsupport::QuietOutput();
    return 0;
}

namespace {
// One input: true when the file was accepted.
bool Run(const uint8_t* data, size_t size) {
    static std::vector<uint8_t> block, again;
    const std::vector<uint8_t>& input = g_image.Apply(g_base, data, size);
    const std::vector<uint8_t>& stream = fuzzsupport::Gzip(input.data(), input.size(), 0);
    g_file.WriteOther(stream.data(), stream.size());
    const bool loaded = LoadGAME("f.SAV") == 1;
    fuzzsupport::EndInput();
    if (!loaded) {
        fuzzbody::NeedUnchanged(g_tables);
        return false;
    }
    EncodeEngineBlock(&block);
    // A file whose data encodes back to itself has just made the round
    // trip (a save would write these bytes, a load read them again); only
    // one whose data changed on the way is saved and loaded once more.
    if (block.size() + kFileHeaderBytes != input.size() ||
        std::memcmp(block.data(), input.data() + kFileHeaderBytes, block.size()) != 0) {
        if (SaveGAME("g.SAV") != 1 || LoadGAME("g.SAV") != 1) std::abort();
        EncodeEngineBlock(&again);
        if (block != again) std::abort();
    }
    g_tables.Take();
    fuzzsupport::EndInput();
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const bool loaded = Run(data, size);
    if (fuzzsupport::RunTwice()) {
        static fuzzbody::Tables first;
        first = g_tables;
        if (Run(data, size) != loaded || !(g_tables == first)) std::abort();
    }
    return 0;
}
