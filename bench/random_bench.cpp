// The game's chance draw (the draw flag, the thread check and the count
// around the generator) against a bare draw of the generator in the same
// run. Counter "ratio": the game's draw over the bare draw; aim at most 2.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench_support.h"
#include "core/chance.h"
#include "game/gameflow.h"

namespace {

constexpr int kDrawsPerPass = 1000;

void BM_random_draw(benchmark::State& state) {
    SeedGameRandom(1234);
    int64_t sum = 0;
    bench::RunWithBaseline(
        state, kDrawsPerPass * sizeof(int32_t),
        [&] {
            for (int i = 0; i < kDrawsPerPass; ++i) sum += Random(100);
            benchmark::DoNotOptimize(sum);
        },
        [&] {
            for (int i = 0; i < kDrawsPerPass; ++i) sum += RandomNext(100);
            benchmark::DoNotOptimize(sum);
        });
    if (RandomMainDrawCount() <= 0) state.SkipWithError("the game's draws were not counted");
}
BENCHMARK(BM_random_draw);

}  // namespace
