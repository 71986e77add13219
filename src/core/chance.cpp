// The game's chance draws. The main thread and the sight worker draw from
// streams of their own (the worker's draws never move the main stream); a
// draw flag keeps them from drawing at once, and each thread's draws are
// counted apart so that network players can compare the main thread's count.
#include "core/chance.h"

#include <atomic>
#include <chrono>
#include <cstring>

#include "core/identity.h"
#include "core/log.h"
#include "core/worker.h"
#include "platform/platform.h"

WorkerThread g_SightWorker;
std::FILE* g_RandomLogFile = nullptr;
std::FILE* g_RandomWorkerLogFile = nullptr;
bool (*g_TestRandomDraw)(int32_t n, int32_t* value) = nullptr;
void (*g_TestRandomTag)(const char* text) = nullptr;

namespace {
std::atomic_flag g_drawing = ATOMIC_FLAG_INIT;
std::atomic<int32_t> g_mainDraws{0};
std::atomic<int32_t> g_workerDraws{0};
// The sight hand-off's state (see RandomSetHandOver).
std::atomic<int32_t> g_handOver{0};
// Each thread writes only its own tag, and reads it only inside a draw.
char g_mainTag[64] = {};
char g_workerTag[64] = {};

// The clock column only places a draw in time when reading a trace, so a
// plain monotonic millisecond count serves (the sight worker's own build
// links no window clock).
void TraceDraw(std::FILE* f, int32_t count, int32_t value, const char* tag) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch()).count();
    std::fprintf(f, "%d: %d %s %ld\n", count - 1, value, tag, long(uint32_t(ms)));
}
}  // namespace

int32_t RandomOpenTrace(const char* workerPath, const char* mainPath) {
    RandomCloseTrace();
    if (!workerPath || !mainPath) return 0;
    std::FILE* worker = std::fopen(workerPath, "we");
    std::FILE* main = worker ? std::fopen(mainPath, "we") : nullptr;
    if (!main) {
        if (worker) std::fclose(worker);
        return 0;
    }
    // Taken while no draw runs, so a draw never sees half a pair.
    while (g_drawing.test_and_set(std::memory_order_acquire)) {
    }
    g_RandomWorkerLogFile = worker;
    g_RandomLogFile = main;
    g_drawing.clear(std::memory_order_release);
    return 1;
}

void RandomCloseTrace() {
    while (g_drawing.test_and_set(std::memory_order_acquire)) {
    }
    std::FILE* worker = g_RandomWorkerLogFile;
    std::FILE* main = g_RandomLogFile;
    g_RandomWorkerLogFile = nullptr;
    g_RandomLogFile = nullptr;
    g_mainTag[0] = '\0';
    g_workerTag[0] = '\0';
    g_drawing.clear(std::memory_order_release);
    if (worker) std::fclose(worker);
    if (main) std::fclose(main);
}

void RandomSetHandOver(int32_t state) { g_handOver.store(state, std::memory_order_release); }

int32_t Random(int32_t n) {
    // The builder's chances come from the run-time library's generator:
    // nothing it places is kept in step with another machine.
    if (CoreIsBuilder()) {
        const int16_t bound = int16_t(n > 32767 ? 32767 : n);
        return bound > 0 ? CrtRand() % bound : 0;
    }
    // A count below 0 is no count: the draw still happens and gives 0.
    const int32_t count = n > 0 ? n : 0;
    while (g_drawing.test_and_set(std::memory_order_acquire)) {
    }
    int32_t value = 0;
    int32_t handOver = g_handOver.load(std::memory_order_acquire);
    const bool onWorker = WorkerIsCurrentThread(&g_SightWorker);
    // While a pass runs on the worker the main thread must not draw. Should
    // it, the draw is its own, from the main stream, and says so: the
    // worker's stream and count stay the worker's.
    if (handOver == 1 && !onWorker) {
        LogErr("Random: the main thread drew while the sight worker ran", __FILE__, __LINE__);
        handOver = 0;
    }
    // A handed-over pass counts its draws as the worker's wherever it runs.
    const bool scripted = g_TestRandomDraw && g_TestRandomDraw(n, &value);
    if (onWorker || handOver != 0) {
        // Only the holder of the draw flag writes a count: no locked add.
        const int32_t drawn = g_workerDraws.load(std::memory_order_relaxed) + 1;
        g_workerDraws.store(drawn, std::memory_order_relaxed);
        if (!scripted) value = RandomNextWorker(count);
        if (g_RandomWorkerLogFile) TraceDraw(g_RandomWorkerLogFile, drawn, value, g_workerTag);
    } else {
        const int32_t drawn = g_mainDraws.load(std::memory_order_relaxed) + 1;
        g_mainDraws.store(drawn, std::memory_order_relaxed);
        if (!scripted) value = RandomNext(count);
        if (g_RandomLogFile) TraceDraw(g_RandomLogFile, drawn, value, g_mainTag);
    }
    g_drawing.clear(std::memory_order_release);
    return value;
}

// The tag names the next draws of the calling thread in its trace; it is
// kept only while the trace is open.
void RandomSetTag(const char* text) {
    if (g_TestRandomTag) g_TestRandomTag(text);
    const bool worker = WorkerIsCurrentThread(&g_SightWorker);
    std::FILE* stream = worker ? g_RandomWorkerLogFile : g_RandomLogFile;
    if (!stream) return;
    char* tag = worker ? g_workerTag : g_mainTag;
    std::snprintf(tag, sizeof g_mainTag, "%s", text ? text : "");
}

void LogRandomSeeds(int32_t seed) {
    if (!g_RandomWorkerLogFile || !g_RandomLogFile) return;
    std::fprintf(g_RandomWorkerLogFile, "Thread Seed: %d\n", seed);
    std::fprintf(g_RandomLogFile, "Main Seed: %d\n", seed);
}

void SeedGameRandom(int32_t seed) {
    const int32_t reduced = RandomReduceSeed(seed);
    LogRandomSeeds(reduced);
    CrtSrand(uint32_t(reduced));
    RandomSeed(reduced);
    RandomSeedWorker(reduced);
}

int32_t RandomMainDrawCount() { return g_mainDraws.load(std::memory_order_relaxed); }
int32_t RandomWorkerDrawCount() { return g_workerDraws.load(std::memory_order_relaxed); }

void RandomResetDrawCounts() {
    g_handOver.store(0, std::memory_order_relaxed);
    g_mainDraws.store(0, std::memory_order_relaxed);
    g_workerDraws.store(0, std::memory_order_relaxed);
}
KEZ_REGISTER_TEST_RESET(g_drawCountsResetRegistered, Core, [] {
    RandomResetDrawCounts();
    g_TestRandomDraw = nullptr;
    g_TestRandomTag = nullptr;
});
