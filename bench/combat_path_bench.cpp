// The path search that exhausts its pool of 4,000 nodes (an unreachable
// target on an open map), as a ratio to a memcpy of the node pool in the same
// run. Aim with the heap: at most 150. The sorted list it replaces is
// measured alongside for comparison.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_support.h"
#include "combat/combat.h"
#include "combat/path.h"
#include "combat/stop_bits.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/map_hooks.h"
#include "map/tiles.h"
#include "records/soldier.h"

void ResetMapModelForTests();

namespace {

constexpr int16_t kPoolNodes = 4000;
constexpr size_t kPoolBytes = sizeof(PathNode) * kPoolNodes;

void BuildOpenMap() {
    ResetMapModelForTests();
    ResetStopBitsForTests();
    ResetSoldierRecordsForTests();
    ClearCharacterPlacements();
    ResetPathForTests();
    const uint32_t bottom = 0x1EF;
    g_TileAttributes[1] = TileAttribute{0, uint16_t(1 | (15 << TA_PROTECTION_SHIFT) | (15 << TA_VISIBILITY_SHIFT)),
                                        bottom, bottom};
    g_TileDefinitions[0][1].attribute = 1;
    g_TileDefinitions[0][1].type = 33;
    for (int y = 0; y < kMapHeight; ++y)
        for (int x = 0; x < kMapWidth; ++x) g_MapCells[0][y][x].slot[0] = uint16_t(kSlotPresent | (1 << kSlotIndexShift));
    MapHooks.GetCellOccupantFlags = nullptr;
    SB_RebuildGrid();
    PlaceCharacterAtCell(0, 60, 50, 0);
    MsnCharAt(0)->posture = 4;
    MsnCharAt(0)->moveMode = 1;
}

void FindPath_4000(benchmark::State& state) {
    BuildOpenMap();
    PathUseSortedList(state.range(0) == 1);
    static std::vector<PathNode> pool(kPoolNodes), copy(kPoolNodes);
    int32_t sum = 0;
    bench::RunWithBaseline(state, kPoolBytes, [&] {
        // Level 1 has no ground: the target is never reached.
        sum += FindPathSimple(pool.data(), kPoolNodes, 60, 50, 0, 3, 10, 10, 1, 4, 0);
    }, [] { std::memcpy(copy.data(), pool.data(), kPoolBytes); });
    PathUseSortedList(false);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(FindPath_4000)->Arg(0)->Arg(1)->ArgNames({"sorted_list"});

}  // namespace
