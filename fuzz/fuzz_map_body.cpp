// The map-body decoder on patched bodies (see fuzz_body_patch.h).
#include "fuzz_body_patch.h"
#include "records/game_tables.h"

namespace {
std::vector<uint8_t> g_base;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ResetGameTablesForTests();
    EncodeMapBody(&g_base);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzbody::Run(g_base, data, size, EncodeMapBody, DecodeMapBody);
    return 0;
}
