// LoadMAP on patched map files (header and body; see fuzz_body_patch.h),
// written plain or as a gzip stream: a refused file changes nothing, an
// accepted one saves and loads again to the same body.
#include <fstream>

#include "core/arch.h"
#include "fuzz_body_patch.h"
#include "fuzz_support.h"
#include "records/game_tables.h"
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
    ResetGameTablesForTests();
    EncodeMapFile(&g_base);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::vector<uint8_t> input = fuzzbody::Patched(g_base, data + 1, size - 1);
    Write(input, data[0] & 1);
    static fuzzbody::Tables before, after;
    before.Take();
    if (LoadMAP("f.MAP") != 1) {
        after.Take();
        if (before.bytes != after.bytes) std::abort();
        return 0;
    }
    std::vector<uint8_t> body, again;
    EncodeMapBody(&body);
    if (SaveMAP("g.MAP") != 1 || LoadMAP("g.MAP") != 1) std::abort();
    EncodeMapBody(&again);
    if (body != again) std::abort();
    return 0;
}
