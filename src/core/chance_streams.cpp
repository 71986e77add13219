// The additive generator. Every value in the table stays within
// 0..99,999,999, and the arithmetic is unsigned or 64-bit, so nothing can
// overflow and every machine computes the same sequence.
#include "core/chance.h"
#include "platform/platform.h"

namespace {

constexpr uint32_t kHalf = 10000;
constexpr uint32_t kMultiplier = 31415821;

// One stream: its table and index.
struct Stream {
    int32_t table[kRandomTableSize] = {};
    int32_t index = 0;
};
Stream g_main;     // the main thread's
Stream g_worker;   // the sight worker's

void Seed(Stream& st, int32_t seed) {
    int32_t* t = st.table;
    t[0] = RandomReduceSeed(seed);
    st.index = 0;
    for (int i = 1; i < kRandomTableSize; ++i)
        t[i] = int32_t((uint32_t(RandomMult(t[i - 1], int32_t(kMultiplier))) + 1u) % uint32_t(kRandomModulus));
}

int32_t Next(Stream& st, int32_t n) {
    int32_t* t = st.table;
    st.index = (st.index + 1) % kRandomTableSize;
    uint32_t a = uint32_t(t[(st.index + 23) % kRandomTableSize]) + uint32_t(t[(st.index + 54) % kRandomTableSize]);
    t[st.index] = int32_t(a % uint32_t(kRandomModulus));
    // Only the upper four decimal digits decide the draw.
    int64_t high = t[st.index] / int32_t(kHalf);
    return int32_t(high * n / int64_t(kHalf));
}

}  // namespace

int32_t RandomReduceSeed(int32_t seed) { return int32_t(uint32_t(seed) % uint32_t(kRandomModulus)); }

int32_t RandomMult(int32_t p, int32_t q) {
    // Both factors are reduced first; then no partial product leaves 32 bits.
    uint32_t up = uint32_t(p) % uint32_t(kRandomModulus), uq = uint32_t(q) % uint32_t(kRandomModulus);
    uint32_t p1 = up / kHalf, p0 = up % kHalf, q1 = uq / kHalf, q0 = uq % kHalf;
    return int32_t((((p0 * q1 + p1 * q0) % kHalf) * kHalf + p0 * q0) % uint32_t(kRandomModulus));
}

void RandomSeed(int32_t seed) { Seed(g_main, seed); }
int32_t RandomNext(int32_t n) { return Next(g_main, n); }
void RandomSeedWorker(int32_t seed) { Seed(g_worker, seed); }
int32_t RandomNextWorker(int32_t n) { return Next(g_worker, n); }

const int32_t* RandomTable() { return g_main.table; }
int32_t RandomIndex() { return g_main.index; }
int32_t RandomWorkerIndex() { return g_worker.index; }

void RandomResetForTests() {
    g_main = Stream{};
    g_worker = Stream{};
}
KEZ_REGISTER_TEST_RESET(g_randomResetRegistered, Core, &RandomResetForTests);
