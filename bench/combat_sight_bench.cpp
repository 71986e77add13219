// The combat grids' hot paths, each as a ratio to a memcpy of the 468,000
// bytes of one grid in the same run. Aims for one modern core:
// - 1,000 sight lines of up to 91 steps through open ground, walls and
//   smoke: at most 25;
// - the full 40 x 40 sight matrix, 40 soldiers packed in a 40 x 40-cell area:
//   at most 25; spread over the map: at most 8;
// - one whole sight pass (matrix, the mover's cone, checks): at most 60;
// - the view cone of range 16 on open ground: at most 20;
// - a 130-cell gun trace: at most 2; a throw over a wall no arc clears: at
//   most 20;
// - a million step tests over slopes, doors and walls: at most 3,000;
// - rebuilding both grids from a full map: at most 1,500.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_support.h"
#include "combat/combat.h"
#include "combat/hit_table.h"
#include "combat/sight.h"
#include "combat/sight_lines.h"
#include "combat/step_tests.h"
#include "combat/stop_bits.h"
#include "combat/traces.h"
#include "map/block_index.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/upward.h"
#include "map/tiles.h"
#include "map/view.h"
#include "records/soldier.h"

void ResetMapModelForTests();

namespace {

constexpr size_t kGridBytes = size_t(kSubX) * kSubY * 4;

uint16_t Tile(int index) { return uint16_t(kSlotPresent | (index << kSlotIndexShift)); }

void Attribute(int n, uint16_t flags, int prot, int vis, uint32_t move, uint32_t sight, uint8_t type) {
    g_TileAttributes[n] = TileAttribute{flags, uint16_t(1 | (prot << TA_PROTECTION_SHIFT) | (vis << TA_VISIBILITY_SHIFT)),
                                        move, sight};
    g_TileDefinitions[0][n].attribute = int16_t(n);
    g_TileDefinitions[0][n].type = type;
}

// One generated 130 x 100 map: ground, a town of walls and doors with upper
// floors, slopes, smoke; the grids built from it.
void BuildMap() {
    ResetMapModelForTests();
    ResetStopBitsForTests();
    CreateHitTable();
    const uint32_t bottom = 0x1EF, left = 0x49 | (0x49 << 9) | (0x49 << 18), right = 0x7 | (0x7 << 9) | (0x7 << 18);
    Attribute(1, 0, 15, 15, bottom, bottom, 33);
    Attribute(2, 1 << TA_GRADIENT_SHIFT, 15, 15, bottom, bottom, 33);
    Attribute(3, 0, 10, 15, left, left, 33);
    Attribute(4, 0, 10, 15, right, right, 32);
    Attribute(5, 0, 0, 5, (1u << 13), (1u << 13), 33);
    for (int y = 0; y < kMapHeight; ++y)
        for (int x = 0; x < kMapWidth; ++x) {
            MapCell& c = g_MapCells[0][y][x];
            c.slot[0] = Tile((x * 7 + y * 3) % 13 == 0 ? 2 : 1);
            if (x % 12 == 0 && y % 12 < 8) {
                c.slot[1] = Tile(3);
                c.flags |= CELL_SIDE_WALL;
            }
            if (y % 12 == 0 && x % 12 < 8) {
                c.slot[2] = Tile(4);
                c.flags |= CELL_SIDE_WALL;
            }
            if ((x + 2 * y) % 17 == 0) c.slot[3] = Tile(5);
            if (x % 12 < 6 && y % 12 < 6) g_MapCells[1][y][x].slot[0] = Tile(1);
            if ((x / 5 + y / 7) % 11 == 0) SetCellSmokeRaw(int16_t(x), int16_t(y), 0, 6);
        }
    SB_RebuildGrid();
    VisRebuildGrid();
    ResetBlockIndex();
}

void PlaceSoldiers(bool packed) {
    ResetSoldierRecordsForTests();
    ClearCharacterPlacements();
    for (int16_t n = 0; n < 40; ++n) {
        const int16_t x = packed ? int16_t(40 + (n % 7) * 6) : int16_t(3 + (n * 37) % 124);
        const int16_t y = packed ? int16_t(30 + (n / 7) * 6) : int16_t(3 + (n * 53) % 94);
        PlaceCharacterAtCell(n, x, y, 0);
        MsnChar* c = MsnCharAt(n);
        c->posture = n % 3 == 0 ? 1 : 4;
        c->facing = int16_t(n % 8);
    }
}

std::vector<uint8_t>& Source() {
    static std::vector<uint8_t> bytes(kGridBytes, 7);
    return bytes;
}
std::vector<uint8_t>& Sink() {
    static std::vector<uint8_t> bytes(kGridBytes);
    return bytes;
}
void Baseline() { std::memcpy(Sink().data(), Source().data(), kGridBytes); }

void LOS_1000x91(benchmark::State& state) {
    BuildMap();
    int32_t sum = 0;
    bench::RunWithBaseline(state, kGridBytes, [&] {
        for (int i = 0; i < 1000; ++i) {
            const int16_t ex = int16_t(30 + (i * 13) % 300), ey = int16_t(30 + (i * 29) % 230);
            sum += CheckLineOfSight(ex, ey, 4, 3, int16_t(ex + 64), int16_t(ey + (i % 60) - 30), int16_t(1 + i % 18));
        }
    }, Baseline);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(LOS_1000x91);

void SightMatrix_full(benchmark::State& state) {
    BuildMap();
    PlaceSoldiers(state.range(0) == 1);
    bench::RunWithBaseline(state, kGridBytes, [] { RefreshSightMatrix(); }, Baseline);
}
BENCHMARK(SightMatrix_full)->Arg(1)->Arg(0)->ArgNames({"packed"});

void SightPass_whole(benchmark::State& state) {
    BuildMap();
    PlaceSoldiers(true);
    g_SightMover = 3;
    bench::RunWithBaseline(state, kGridBytes, [] { SightWorker(nullptr); }, Baseline);
}
BENCHMARK(SightPass_whole);

void ViewCone16(benchmark::State& state) {
    BuildMap();
    bench::RunWithBaseline(state, kGridBytes, [] {
        SetLayerFilter(1);
        VisMarkViewCone(60, 50, 0, 3, 16);
    }, Baseline);
}
BENCHMARK(ViewCone16);

void Trace_gun130(benchmark::State& state) {
    BuildMap();
    bench::RunWithBaseline(state, kGridBytes, [] { SB_ShootGun(4, 150, 4, 0, 394, 150, 4, 200, 390); }, Baseline);
}
BENCHMARK(Trace_gun130);

void ThrowGrenade_blocked(benchmark::State& state) {
    BuildMap();
    // A wall on every level that no arc clears: every apex is tried.
    for (int16_t l = 0; l < 7; ++l)
        for (int16_t y = 40; y <= 60; ++y) {
            g_MapCells[l][y][66].slot[1] = Tile(3);
            g_MapCells[l][y][66].flags |= CELL_SIDE_WALL;
        }
    SB_RebuildGrid();
    bench::RunWithBaseline(state, kGridBytes, [] { SB_ThrowGrenade(181, 151, 1, 0, 3, 19, 217, 151, 1); }, Baseline);
}
BENCHMARK(ThrowGrenade_blocked);

void CanStep_1M(benchmark::State& state) {
    BuildMap();
    int32_t sum = 0;
    bench::RunWithBaseline(state, kGridBytes, [&] {
        for (int i = 0; i < 1000000; ++i) {
            int16_t x, y, l;
            sum += SB_CanStep(int16_t(1 + (i * 7) % 127), int16_t(1 + (i * 11) % 97), int16_t(i % 2), int16_t(i & 7),
                              int16_t(i % 3 == 0 ? 1 : 4), &x, &y, &l, 0);
        }
    }, Baseline);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(CanStep_1M)->Unit(benchmark::kMillisecond);

void Rebuild_both(benchmark::State& state) {
    BuildMap();
    g_MapRulesSeat.Reset();   // no occupant flags asked
    bench::RunWithBaseline(state, kGridBytes, [] {
        SB_RebuildGrid();
        VisRebuildGrid();
    }, Baseline);
}
BENCHMARK(Rebuild_both)->Unit(benchmark::kMillisecond);

}  // namespace
