// The saved-game block decoder on patched blocks (see fuzz_body_patch.h).
#include "fuzz_body_patch.h"
#include "fuzz_map_state.h"
#include "fuzz_support.h"

namespace {
std::vector<uint8_t> g_base;
fuzzbody::Tables g_tables;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzmap::ResetForLoad();
    EncodeEngineBlock(&g_base);
    fuzzmap::RequireAccepted("saved-game block", g_base, CheckEngineBlock);
    // The tables a refused input must leave: as the base decoded leaves them.
    if (!DecodeEngineBlock(g_base.data(), g_base.size(), nullptr)) std::abort();
    g_tables.Take();
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzbody::Run(g_base, data, size, EncodeEngineBlock, DecodeEngineBlock, &g_tables);
    fuzzsupport::EndInput();
    return 0;
}
