// The game's chance draws. The main thread and the sight worker draw from
// one generator; a draw flag keeps them from drawing at once, and each
// thread's draws are counted apart so that network players can compare the
// main thread's count.
#include <atomic>
#include <cassert>
#include <cstdio>

#include "core/crt_rand.h"
#include "core/hooks.h"
#include "core/worker.h"
#include "display/random.h"
#include "game/gameflow.h"

WorkerThread g_SightWorker;
std::FILE* g_RandomLogFile = nullptr;

namespace {
std::atomic_flag g_drawing = ATOMIC_FLAG_INIT;
std::atomic<int32_t> g_mainDraws{0};
std::atomic<int32_t> g_workerDraws{0};
// The sight hand-off's state (see RandomSetHandOver).
std::atomic<int32_t> g_handOver{0};
}  // namespace

void RandomSetHandOver(int32_t state) { g_handOver.store(state, std::memory_order_release); }

int32_t Random(int32_t n) {
    // A count below 0 is no count: the draw still happens and gives 0.
    const int32_t count = n > 0 ? n : 0;
    while (g_drawing.test_and_set(std::memory_order_acquire)) {
    }
    int32_t value;
    const int32_t handOver = g_handOver.load(std::memory_order_acquire);
    const bool onWorker = WorkerIsCurrentThread(&g_SightWorker);
    // While a pass runs on the worker the main thread draws nothing: its draw
    // would change what the worker's draws give.
    assert(!(handOver == 1 && !onWorker));
    // A handed-over pass counts its draws as the worker's wherever it runs.
    if (onWorker || handOver != 0) {
        // Only the holder of the draw flag writes a count: no locked add.
        g_workerDraws.store(g_workerDraws.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        value = RandomNext(count);
    } else {
        g_mainDraws.store(g_mainDraws.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        value = RandomNextMain(count);
    }
    g_drawing.clear(std::memory_order_release);
    return value;
}

// Draws are not traced: nothing opens the trace, so the tags are not kept.
void RandomSetTag(const char*) {}

void LogRandomSeeds(int32_t) {}

void SeedGameRandom(int32_t seed) {
    const int32_t reduced = RandomReduceSeed(seed);
    LogRandomSeeds(reduced);
    CrtSrand(uint32_t(reduced));
    RandomSeed(reduced);
    RandomSeedMain(reduced);
}

int32_t RandomMainDrawCount() { return g_mainDraws.load(std::memory_order_relaxed); }
int32_t RandomWorkerDrawCount() { return g_workerDraws.load(std::memory_order_relaxed); }

void RandomResetDrawCounts() {
    g_handOver.store(0, std::memory_order_relaxed);
    g_mainDraws.store(0, std::memory_order_relaxed);
    g_workerDraws.store(0, std::memory_order_relaxed);
}
