// LoadMAP on patched map files (header and body; see fuzz_body_patch.h),
// written as a gzip stream of stored blocks (the reader takes nothing else)
// or, for one input in 64, as the plain bytes: a refused file changes
// nothing, an accepted one saves and loads again to the same body.
#include <cstring>

#include "core/arch.h"
#include "fuzz_body_patch.h"
#include "fuzz_map_state.h"
#include "fuzz_support.h"
#include "rules/mapfiles.h"

KEZ_FUZZ_SHORT_QUARANTINE

namespace {
std::vector<uint8_t> g_base;
fuzzbody::Tables g_tables;   // as the last accepted file left them
fuzzbody::PatchedImage g_image;   // the input's file, plain
fuzzbody::ImageFile g_file("f.MAP");

void Write(bool plain) {
    if (plain) return g_file.Write(&g_image);
    const std::vector<uint8_t>& stream = fuzzsupport::Gzip(g_image.bytes().data(), g_image.bytes().size(), 0);
    g_file.WriteOther(stream.data(), stream.size());
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::EnterWorkFolder("map_file");
    fuzzmap::MakeEmptyDataRoot();
    fuzzmap::ResetForLoad();
    ResetMapFilesForTests();
    EncodeMapFile(&g_base);
    // The base goes the whole way: saved with its mission text (which every
    // input's load then reads), loaded, and encoded again to the same bytes.
    std::vector<uint8_t> again;
    if (SaveMAP("f.MAP") != 1 || LoadMAP("f.MAP") != 1 || (EncodeMapFile(&again), again != g_base)) {
        std::fprintf(stderr, "map file: the base file is refused\n");
        std::abort();
    }
    g_tables.Take();
    fuzzsupport::QuietOutput();
    return 0;
}

namespace {
// One input: true when the file was accepted.
bool Run(const uint8_t* data, size_t size) {
    static std::vector<uint8_t> body, again;
    const std::vector<uint8_t>& input = g_image.Apply(g_base, data + 1, size - 1);
    // A gzip stream, its blocks stored: compressing a megabyte cost more
    // than all the rest of an input, and the reader is the same for any
    // content. One input in 64 is the plain file, which the reader refuses.
    Write((data[0] & 0x3F) == 1);
    const bool loaded = LoadMAP("f.MAP") == 1;
    fuzzsupport::EndInput();
    if (!loaded) {
        fuzzbody::NeedUnchanged(g_tables);
        return false;
    }
    EncodeMapBody(&body);
    // A file whose data encodes back to itself has just made the round
    // trip (a save would write these bytes, a load read them again); only
    // one whose data changed on the way is saved and loaded once more.
    if (body.size() + kFileHeaderBytes != input.size() ||
        std::memcmp(body.data(), input.data() + kFileHeaderBytes, body.size()) != 0) {
        if (SaveMAP("g.MAP") != 1 || LoadMAP("g.MAP") != 1) std::abort();
        EncodeMapBody(&again);
        if (body != again) std::abort();
    }
    g_tables.Take();
    fuzzsupport::EndInput();
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool loaded = Run(data, size);
    if (fuzzsupport::RunTwice()) {
        static fuzzbody::Tables first;
        first = g_tables;
        if (Run(data, size) != loaded || !(g_tables == first)) std::abort();
    }
    return 0;
}
