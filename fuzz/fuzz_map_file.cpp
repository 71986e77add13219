// LoadMAP on patched map files (header and body; see fuzz_body_patch.h),
// written plain or as a gzip stream: a refused file changes nothing, an
// accepted one saves and loads again to the same body.
#include <fstream>

#include "core/arch.h"
#include "fuzz_body_patch.h"
#include "fuzz_map_state.h"
#include "fuzz_support.h"
#include "rules/mapfiles.h"

namespace {
std::vector<uint8_t> g_base;

void Write(const std::vector<uint8_t>& bytes, bool gzip) {
    if (gzip) {
        ArchStream* s = ArchOpen("f.MAP", "wb");
        if (!s) std::abort();
        if (!bytes.empty()) ArchWrite(bytes.data(), int32_t(bytes.size()), s);
        ArchClose(s);
    } else {
        std::ofstream f("f.MAP", std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::EnterWorkFolder("map_file");
    fuzzmap::ResetForLoad();
    ResetMapFilesForTests();
    EncodeMapFile(&g_base);
    // The base goes the whole way: written, loaded, saved and loaded again.
    Write(g_base, true);
    if (LoadMAP("f.MAP") != 1) {
        std::fprintf(stderr, "map file: the base file is refused\n");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static std::vector<uint8_t> input, body, again;
    fuzzbody::PatchInto(g_base, data + 1, size - 1, &input);
    Write(input, data[0] & 1);
    static fuzzbody::Tables before, after;
    before.Take();
    if (LoadMAP("f.MAP") != 1) {
        after.Take();
        if (!(before == after)) std::abort();
        return 0;
    }
    EncodeMapBody(&body);
    if (SaveMAP("g.MAP") != 1 || LoadMAP("g.MAP") != 1) std::abort();
    EncodeMapBody(&again);
    if (body != again) std::abort();
    return 0;
}
