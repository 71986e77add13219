// The map model's hot paths, each against a baseline in the same run:
// - a sweep of every cell's four slots and flags through the accessors
//   against a memcpy of the cell array (aim: ratio at most 3);
// - GetCellBlockMask over the whole map, for movement and for sight,
//   against the same memcpy (aim: at most 100);
// - IsCellWalkable over the whole map against GetCellBlockMask over the
//   whole map, i.e. per call against one block-mask call (aim: at most 10).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_support.h"
#include "map/cells.h"
#include "map/upward.h"
#include "map/queries.h"
#include "map/tiles.h"

namespace {

// A map like a played one: ground everywhere on level 0, a town of walls,
// crates and upper floors, and the occupant query the game installs.
void BuildTownMap() {
    static bool built = false;
    if (built) return;
    built = true;
    ResetMapModelForTests();
    const uint32_t floor = 0x1FF;
    g_TileAttributes[1].stopMove = g_TileAttributes[1].stopSight = floor;
    g_TileAttributes[2].stopMove = floor | (1u << 13);
    g_TileAttributes[2].flags = 1 << TA_GRADIENT_SHIFT;
    g_TileAttributes[3].stopMove = g_TileAttributes[3].stopSight = 0x49 | (0x49 << 9) | (0x49 << 18);
    g_TileAttributes[4].stopMove = (1u << 4) | (1u << 13);
    for (int a = 1; a <= 4; ++a) g_TileDefinitions[0][a].attribute = int16_t(a);
    g_TileDefinitions[0][3].type = kClassWall;
    auto tile = [](int index) { return uint16_t(kSlotPresent | (index << kSlotIndexShift)); };
    for (int y = 0; y < kMapHeight; ++y)
        for (int x = 0; x < kMapWidth; ++x) {
            MapCell& c = g_MapCells[0][y][x];
            c.slot[0] = tile((x * 7 + y * 3) % 13 == 0 ? 2 : 1);
            c.flags = kCellFlagsReset;
            if (x % 10 == 0) c.slot[1] = tile(3);
            if ((x + y) % 9 == 0) c.slot[3] = tile(4);
            if (x % 10 < 5 && y % 10 < 5) g_MapCells[2][y][x].slot[0] = tile(1);
        }
    g_MapRulesSeat.Reset();   // nobody stands anywhere
}

// f(x, y, level) for every cell of the array, in storage order.
template <class F>
void ForEachCell(F f) {
    for (int16_t l = 0; l < kMapLevels; ++l)
        for (int16_t y = 0; y < kMapHeight; ++y)
            for (int16_t x = 0; x < kMapWidth; ++x) f(x, y, l);
}

std::vector<uint8_t>& CopyTarget() {
    static std::vector<uint8_t> to(sizeof(g_MapCells));
    return to;
}

void CopyCells() { std::memcpy(CopyTarget().data(), g_MapCells, sizeof(g_MapCells)); }

void BM_AccessorSweep(benchmark::State& state) {
    BuildTownMap();
    uint32_t sum = 0;
    bench::RunWithBaseline(
        state, sizeof(g_MapCells),
        [&] {
            ForEachCell([&](int16_t x, int16_t y, int16_t l) {
                for (int16_t s = 0; s < 4; ++s) sum += CellSlotAt(x, y, l, s);
                sum += CellFlagsAt(x, y, l);
            });
            benchmark::DoNotOptimize(sum);
        },
        CopyCells);
}
BENCHMARK(BM_AccessorSweep);

void BM_BlockMaskSweep(benchmark::State& state) {
    BuildTownMap();
    const int16_t which = int16_t(state.range(0));
    uint32_t sum = 0;
    bench::RunWithBaseline(
        state, sizeof(g_MapCells),
        [&] {
            ForEachCell([&](int16_t x, int16_t y, int16_t l) { sum ^= GetCellBlockMask(x, y, l, which); });
            benchmark::DoNotOptimize(sum);
        },
        CopyCells);
}
BENCHMARK(BM_BlockMaskSweep)->Arg(0)->Arg(1);

void BM_WalkablePerBlockMask(benchmark::State& state) {
    BuildTownMap();
    int32_t walkable = 0;
    uint32_t sum = 0;
    bench::RunWithBaseline(
        state, sizeof(g_MapCells),
        [&] {
            ForEachCell([&](int16_t x, int16_t y, int16_t l) { walkable += IsCellWalkable(x, y, l); });
            benchmark::DoNotOptimize(walkable);
        },
        [&] {
            ForEachCell([&](int16_t x, int16_t y, int16_t l) { sum ^= GetCellBlockMask(x, y, l, kStopMove); });
            benchmark::DoNotOptimize(sum);
        });
}
BENCHMARK(BM_WalkablePerBlockMask);

}  // namespace
