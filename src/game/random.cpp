// The game's chance draws. The main thread and the sight worker draw from
// one generator; a draw flag keeps them from drawing at once, and each
// thread's draws are counted apart so that network players can compare the
// main thread's count.
#include <atomic>
#include <climits>
#include <cstdio>

#include "core/crt_rand.h"
#include "core/hooks.h"
#include "core/worker.h"
#include "combat/combat.h"
#include "display/random.h"
#include "game/gameflow.h"
#include "map/characters.h"
#include "records/soldier.h"

WorkerThread g_SightWorker;
std::FILE* g_RandomLogFile = nullptr;

namespace {
std::atomic_flag g_drawing = ATOMIC_FLAG_INIT;
std::atomic<int32_t> g_mainDraws{0};
std::atomic<int32_t> g_workerDraws{0};
}  // namespace

int32_t Random(int32_t n) {
    // A count below 0 is no count: the draw still happens and gives 0.
    const int32_t count = n > 0 ? n : 0;
    while (g_drawing.test_and_set(std::memory_order_acquire)) {
    }
    int32_t value;
    if (WorkerIsCurrentThread(&g_SightWorker)) {
        g_workerDraws.fetch_add(1, std::memory_order_relaxed);
        value = RandomNext(count);
    } else {
        g_mainDraws.fetch_add(1, std::memory_order_relaxed);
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
    g_mainDraws.store(0, std::memory_order_relaxed);
    g_workerDraws.store(0, std::memory_order_relaxed);
}

void AddCharacterDamage(int16_t soldier, int16_t points) {
    MsnChar* c = MsnCharAt(soldier);
    if (!c) return;
    // Saturates: a wrapped sum would bring a dead soldier back.
    const int32_t sum = int32_t(c->damage) + int32_t(points);
    c->damage = int16_t(sum > INT16_MAX ? INT16_MAX : (sum < INT16_MIN ? INT16_MIN : sum));
    const int16_t linked = GetCharacterLink(soldier);
    MsnChar* l = MsnCharAt(linked);
    if (!l) return;
    l->cell[0] = c->cell[0];
    l->cell[1] = c->cell[1];
    l->cell[2] = c->cell[2];
    KillSoldier(linked);
}
