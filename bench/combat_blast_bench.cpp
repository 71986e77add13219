// Blasts: collecting the radius-10 shell against a plain loop over its cube,
// and a radius-10 blast of both kinds on an open map against bare line walks
// of the same steps.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "bench_field.h"
#include "bench_support.h"
#include "combat/blast.h"
#include "combat/combat.h"
#include "combat/hit_areas.h"
#include "combat/hit_table.h"

namespace {

constexpr int16_t kCx = 60, kCy = 50, kCl = 0;

void BuildOpenMap() {
    bench::ClearMapAndSoldiers();
    if (!g_HitTable) CreateHitTable();
    // Ground the blast cannot break, so every pass meets the same map.
    bench::LayGround(0, uint16_t(7 << TA_DR_SHIFT));
    bench::RebuildBlocking();
}

void BlastShell_Radius10(benchmark::State& state) {
    BuildOpenMap();
    int64_t sum = 0;
    bench::RunWithBaseline(state, 21 * 21 * 21, [&] {
        Target_CollectBlastShell(10, kCx, kCy, 3);
        sum += g_BlastCells.count;
    }, [&] {
        for (int l = -10; l <= 10; ++l)
            for (int y = -10; y <= 10; ++y)
                for (int x = -10; x <= 10; ++x) sum += (x * x + y * y + l * l == 100) ? 1 : 0;
        benchmark::ClobberMemory();
    });
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BlastShell_Radius10);

void Blast_Radius10_OpenMap(benchmark::State& state) {
    BuildOpenMap();
    Target_CollectBlastShell(10, kCx, kCy, kCl);
    const int cells = g_BlastCells.count;
    // The bare walk: the same lines of sub-cells over a bit array.
    static std::vector<uint8_t> bits(390 * 300 * 21 / 8 + 1, 0);
    int64_t sum = 0;
    bench::RunWithBaseline(state, size_t(cells), [&] {
        Target_ClearHitFlags();
        Target_DamageBlastArea(10, 1, 400, kCx, kCy, kCl, 6, 1);
        Target_DamageBlastArea(10, 4, 700, kCx, kCy, kCl, 6, 1);
    }, [&] {
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i < cells; ++i) {
                const int16_t* e = g_BlastCells.cells[i];
                const int ax = kCx * 3 + 1, ay = kCy * 3 + 1, az = kCl * 3 + 1;
                const int dx = e[0] * 3 + 1 - ax, dy = e[1] * 3 + 1 - ay, dz = e[2] * 3 + 1 - az;
                const int n = std::max(std::abs(dx), std::max(std::abs(dy), std::abs(dz)));
                for (int k = 1; k <= 31 && n > 0; ++k) {
                    const int x = ax + dx * k / n, y = ay + dy * k / n, z = az + dz * k / n;
                    if (x < 0 || y < 0 || z < 0 || x >= 390 || y >= 300 || z >= 21) break;
                    const int b = (z * 300 + y) * 390 + x;
                    sum += (bits[size_t(b >> 3)] >> (b & 7)) & 1;
                }
            }
        }
        benchmark::ClobberMemory();
    });
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(Blast_Radius10_OpenMap);

}  // namespace
