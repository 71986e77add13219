// Team sighting over 40 soldiers (two sides of 20 on the map, a third of the
// pairs seeing each other) against a copy of the 1,600-entry sight matrix:
// it runs after every step of a move.
#include <cstring>

#include "bench_support.h"
#include "map/characters.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/predicates.h"
#include "rules/upward.h"

namespace {

int16_t g_sightMatrix[40 * 40];
int16_t g_matrixCopy[40 * 40];

void SetUpSides() {
    ClearCharacterPlacements();
    for (int16_t i = 0; i < 40; ++i) {
        MsnChar& c = g_MsnChar[i];
        c.team = int16_t(i / 20);
        c.nationBit = i < 20 ? 1 : 2;
        c.alliedMask = i < 20 ? 13 : 22;
        c.spriteType = i < 20 ? 0 : 8;
        c.damage = 0;
        c.removed = 0;
        c.posture = 4;
        c.cell[0] = int16_t(10 + i);
        c.cell[1] = 20;
        c.cell[2] = 0;
        PlaceCharacterAtCell(i, c.cell[0], 20, 0);
    }
    for (int v = 0; v < 40; ++v)
        for (int t = 0; t < 40; ++t) g_sightMatrix[v * 40 + t] = int16_t((v + t) % 3 == 0 ? 1 + (v % 15) : 0);
    std::memcpy(SightMatrix, g_sightMatrix, sizeof SightMatrix);
    ViewingSide = 0;
}

void BM_ComputeTeamSighting(benchmark::State& state) {
    SetUpSides();
    bench::RunWithBaseline(
        state, sizeof g_sightMatrix,
        [] {
            for (int16_t& o : g_TeamTable[0].sightingOrder) o = -1;
            ComputeTeamSighting();
            benchmark::DoNotOptimize(g_ViewSeenMask);
        },
        [] {
            std::memcpy(g_matrixCopy, g_sightMatrix, sizeof g_sightMatrix);
            benchmark::DoNotOptimize(g_matrixCopy);
        });
    std::memset(SightMatrix, 0, sizeof SightMatrix);
}
BENCHMARK(BM_ComputeTeamSighting);

}  // namespace
