// The computer opponent's per-order work: rebuilding the influence map with
// 0, 10 and 40 visible enemies against memset of its 364,000 bytes (aims
// 1.3, 1.6 and 2.5), and a post with replacement plus a take on a full queue
// against memcpy of the 20 x 36 queue bytes (aim at most 3).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "ai/ai.h"
#include "bench_support.h"

namespace {

void InfluenceBuild(benchmark::State& state) {
    const int32_t enemies = int32_t(state.range(0));
    ResetSoldierRecordsForTests();
    AIResetForTests();
    AIInitInfluenceWeights();
    for (int32_t i = 0; i < enemies; ++i) {
        MsnChar& c = g_MsnChar[i];
        c.cell[0] = int16_t(5 + (i * 37) % 120);
        c.cell[1] = int16_t(5 + (i * 53) % 90);
        c.cell[2] = int16_t(i % 3);
        AIVisibleEnemies[i] = i;
    }
    AIVisibleEnemyCount = enemies;
    static int32_t scratch[kInfluenceCells];
    bench::RunWithBaseline(
        state, sizeof AIInfluenceMap, [] { AIBuildInfluenceMap(); },
        [] {
            std::memset(scratch, 0, sizeof scratch);
            benchmark::DoNotOptimize(scratch);
        });
    AIResetForTests();
}
BENCHMARK(InfluenceBuild)->Arg(0)->Arg(10)->Arg(40);

void QueuePostAndTake(benchmark::State& state) {
    ResetSoldierRecordsForTests();
    AIResetForTests();
    constexpr int32_t kSoldier = 5;
    for (uint32_t i = 0; i < kAIEventLimit; ++i)
        PostCharacterEvent(MakeAIEvent(100 + (i * 7) % 19, 11, 1, kSoldier));
    static AIEvent copy[kAIEvents];
    uint32_t priority = 200;
    bench::RunWithBaseline(
        state, sizeof copy,
        [&] {
            // Full queue: the new event replaces the lowest, the take removes
            // the top, and the queue is full again for the next round.
            PostCharacterEvent(MakeAIEvent(priority++, 15, 1, kSoldier));
            PostCharacterEvent(MakeAIEvent(150, 16, 1, kSoldier));
            AIEvent out;
            TakeCharacterEvent(&out, kSoldier, 1);
            benchmark::DoNotOptimize(out);
        },
        [] {
            std::memcpy(copy, g_MsnChar[kSoldier].aiEvents, sizeof copy);
            benchmark::DoNotOptimize(copy);
        });
    AIResetForTests();
}
BENCHMARK(QueuePostAndTake);

}  // namespace
