// The map-body decoder on patched bodies (see fuzz_body_patch.h).
#include "fuzz_body_patch.h"
#include "fuzz_map_state.h"
#include "fuzz_support.h"

namespace {
std::vector<uint8_t> g_base;
fuzzbody::Tables g_tables;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzmap::ResetForLoad();
    EncodeMapBody(&g_base);
    fuzzmap::RequireAccepted("map body", g_base, CheckMapBody);
    // The tables a refused input must leave: as the base decoded leaves them.
    if (!DecodeMapBody(g_base.data(), g_base.size(), nullptr)) std::abort();
    g_tables.Take();
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzbody::Run(g_base, data, size, EncodeMapBody, DecodeMapBody, &g_tables);
    fuzzsupport::EndInput();
    return 0;
}
