/*
 * Steps two streams of one generator: CrtSrand starts both alike, then each draw moves only its
 * own state, so the shown draws leave the rules' numbers alone.
 */
#include "core/crt_rand.h"
#include "platform/platform.h"

#include <atomic>

namespace {
std::atomic<uint32_t> g_state{1};
std::atomic<uint32_t> g_shownState{1};
}

void CrtSrand(uint32_t seed) {
    g_state.store(seed, std::memory_order_relaxed);
    g_shownState.store(seed, std::memory_order_relaxed);
}

int32_t CrtRand() {
    uint32_t s = g_state.load(std::memory_order_relaxed) * 214013u + 2531011u;   // wraps modulo 2^32
    g_state.store(s, std::memory_order_relaxed);
    // After seed 1 the state is 2745024, whose upper half gives 41.
    return int32_t((s >> 16) & 0x7FFF);
}

int32_t CrtRandShown() {
    uint32_t s = g_shownState.load(std::memory_order_relaxed);
    const int32_t value = CrtRandNext(&s);
    g_shownState.store(s, std::memory_order_relaxed);
    return value;
}

KEZ_REGISTER_TEST_RESET(g_crtRandResetRegistered, Core, [] { CrtSrand(1); });
