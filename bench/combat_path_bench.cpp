// The path search that exhausts its pool of 4,000 nodes (an unreachable
// target on an open map), as a ratio to a memcpy of the node pool in the same
// run. Aim: at most 100.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_field.h"
#include "bench_support.h"
#include "combat/combat.h"
#include "combat/path.h"

namespace {

constexpr int16_t kPoolNodes = 4000;
constexpr size_t kPoolBytes = sizeof(PathNode) * kPoolNodes;

void BuildOpenMap() {
    bench::ClearMapAndSoldiers();
    ResetPathForTests();
    bench::LayGround(0);
    bench::RebuildBlocking();
    PlaceCharacterAtCell(0, 60, 50, 0);
    MsnCharAt(0)->posture = 4;
    MsnCharAt(0)->moveMode = 1;
}

void FindPath_4000(benchmark::State& state) {
    BuildOpenMap();
    static std::vector<PathNode> pool(kPoolNodes), copy(kPoolNodes);
    int32_t sum = 0;
    bench::RunWithBaseline(state, kPoolBytes, [&] {
        // Level 1 has no ground: the target is never reached.
        sum += FindPathSimple(pool.data(), kPoolNodes, 60, 50, 0, 3, 10, 10, 1, 4, 0);
    }, [] { std::memcpy(copy.data(), pool.data(), kPoolBytes); });
    benchmark::DoNotOptimize(sum);
}
// sorted_list:0 is the name the ratio has always been known by.
BENCHMARK(FindPath_4000)->Arg(0)->ArgNames({"sorted_list"});

}  // namespace
