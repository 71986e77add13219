// The map-body decoder on patched bodies (see fuzz_body_patch.h).
#include "fuzz_body_patch.h"
#include "fuzz_map_state.h"

namespace {
std::vector<uint8_t> g_base;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzmap::ResetForLoad();
    EncodeMapBody(&g_base);
    fuzzmap::RequireAccepted("map body", g_base, CheckMapBody);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzbody::Run(g_base, data, size, EncodeMapBody, DecodeMapBody);
    return 0;
}
