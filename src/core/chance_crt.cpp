// The run-time library's generator of the rules (core/chance.h).
#include "core/chance.h"
#include "platform/platform.h"

#include <atomic>

namespace {
// Starting at 1 makes a run that never calls CrtSrand draw as after CrtSrand(1).
std::atomic<uint32_t> g_state{1};
}

void CrtSrand(uint32_t seed) { g_state.store(seed, std::memory_order_relaxed); }

int32_t CrtRand() {
    uint32_t s = g_state.load(std::memory_order_relaxed);
    const int32_t value = CrtRandNext(&s);
    g_state.store(s, std::memory_order_relaxed);
    return value;
}

int16_t RandomRange(int16_t n) {
    if (n <= 0) return 0;
    // After seed 1 the first draw is 41, so n of 6 gives 5.
    return int16_t(CrtRand() % n);
}

KEZ_REGISTER_TEST_RESET(g_crtRandResetRegistered, Core, [] { CrtSrand(1); });
