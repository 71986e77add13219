// The saved-game block decoder on patched blocks (see fuzz_body_patch.h).
#include "fuzz_body_patch.h"
#include "fuzz_map_state.h"

namespace {
std::vector<uint8_t> g_base;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzmap::ResetForLoad();
    EncodeEngineBlock(&g_base);
    fuzzmap::RequireAccepted("saved-game block", g_base, CheckEngineBlock);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzbody::Run(g_base, data, size, EncodeEngineBlock, DecodeEngineBlock);
    return 0;
}
