#include "core/chance_shown.h"

#include <atomic>

#include "core/chance.h"
#include "platform/platform.h"

namespace {

std::atomic<uint32_t> g_state{0};

// A bijective mix of the seed (an odd constant added, then the 32-bit
// finaliser of MurmurHash3): equal seeds of the two streams start them far
// apart in the generator's one cycle.
uint32_t MixSeed(uint32_t x) {
    x += 0x9E3779B9u;
    x ^= x >> 16;
    x *= 0x85EBCA6Bu;
    x ^= x >> 13;
    x *= 0xC2B2AE35u;
    x ^= x >> 16;
    return x;
}

}  // namespace

void SeedShownRandom(uint32_t seed) { g_state.store(MixSeed(seed), std::memory_order_relaxed); }

int16_t RandomRangeShown(int16_t n) {
    // One step of the state per draw, whichever thread draws.
    uint32_t was = g_state.load(std::memory_order_relaxed), next = was;
    int32_t value = 0;
    do {
        next = was;
        value = CrtRandNext(&next);
    } while (!g_state.compare_exchange_weak(was, next, std::memory_order_relaxed));
    return n > 0 ? int16_t(value % n) : 0;
}

KEZ_REGISTER_TEST_RESET(g_shownRandomResetRegistered, Core, [] { SeedShownRandom(1); });
