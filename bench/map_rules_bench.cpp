// The end-of-turn rules in their worst cases against a copy of the 38,080
// bytes of the side table: 40 captives none of whom has a guard (every
// captive looks at every soldier), and 40 computer objective soldiers on
// one spot, each alerting the 39 others.
#include <cstring>

#include "bench_support.h"
#include "map/characters.h"
#include "map/tokens.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/map_rules.h"
#include "rules/upward.h"

namespace {

// The computer opponent takes every event it is told of.
class TakingOpponent final : public HeadlessComputerOpponent {
public:
    int32_t PostCharacterEvent(AIEvent e) override { return int32_t(e.soldier); }
};
TakingOpponent g_takingOpponent;

void ForgetTheSides() {
    g_ComputerOpponentSeat.Reset();
    std::memset(SightMatrix, 0, sizeof SightMatrix);
}
TeamRecord g_copy[kSides];

void SetUpSoldiers(int16_t captured) {
    ClearCharacterPlacements();
    ClearInfoTokens();
    for (int16_t i = 0; i < 40; ++i) {
        MsnChar& c = g_MsnChar[i];
        c.team = int16_t(i % 2);
        c.nationBit = i % 2 ? 2 : 1;
        c.alliedMask = i % 2 ? 22 : 13;
        c.spriteType = i % 2 ? 8 : 0;
        c.damage = 0;
        c.removed = 0;
        c.busy = 0;
        c.captured = captured;
        c.cell[0] = 50;
        c.cell[1] = 50;
        c.cell[2] = 0;
        PlaceCharacterAtCell(i, 50, 50, 0);
        g_TeamTable[i].control = 0;
        g_TeamTable[i].inPlay = 1;
        g_InfoTokens[i].tokenCell = 0;
        SetInfoTokenLocation(i, kTokenModeCharacter, i);
        SetInfoTokenRange(i, 5);
        SetInfoTokenCondition(i, 1);
        SetInfoTokenMet(i, 0);
    }
    std::memset(SightMatrix, 0, sizeof SightMatrix);   // nobody sees anybody
    g_ComputerOpponentSeat.Use(&g_takingOpponent);
}

void Baseline() {
    std::memcpy(g_copy, g_TeamTable, sizeof g_copy);
    benchmark::DoNotOptimize(g_copy);
}

void BM_ReleaseUnguardedCaptives(benchmark::State& state) {
    SetUpSoldiers(1);
    bench::RunWithBaseline(
        state, sizeof g_copy,
        [] {
            for (MsnChar& c : g_MsnChar) c.captured = 1;
            benchmark::DoNotOptimize(ReleaseUnguardedCaptives());
        },
        Baseline);
    ForgetTheSides();
}
BENCHMARK(BM_ReleaseUnguardedCaptives);

void BM_CheckAIWatchZones(benchmark::State& state) {
    SetUpSoldiers(0);
    bench::RunWithBaseline(state, sizeof g_copy, [] { CheckAIWatchZones(); }, Baseline);
    ForgetTheSides();
}
BENCHMARK(BM_CheckAIWatchZones);

}  // namespace
