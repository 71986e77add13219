// The computer opponent's per-order work: rebuilding the influence map with
// 0, 10 and 40 visible enemies against memset of its 364,000 bytes (aims
// 1.3, 1.6 and 2.5), a post with replacement plus a take on a full queue
// against memcpy of the 20 x 36 queue bytes (aim at most 3), the wander
// search's worst case and a whole side turn.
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
        g_AIVisibleEnemies[i] = i;
    }
    g_AIVisibleEnemyCount = enemies;
    static int32_t scratch[kInfluenceCells];
    bench::RunWithBaseline(
        state, sizeof g_AIInfluenceMap, [] { AIBuildInfluenceMap(); },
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

// ---- The wander search's worst case -----------------------------------------------
// Nothing the wander search proposes is reachable, so each of its 120
// candidates is searched on all seven levels (840 searches per call):
// - open field (0): the soldier stands on open ground (level 1) whose every
//   wander candidate is a hole; each search fails only once the path pool
//   is full;
// - boxed in (1): nothing around his own cell has ground; each search ends
//   at once.
// As a ratio to one open-field path search of 60 cells on the same map; the
// searches per call are reported as a counter.
#include "ai/searches.h"
#include "bench_field.h"
#include "combat/path.h"
#include "combat/path_display.h"
#include "game/wiring.h"
#include "records/team.h"

namespace {

constexpr int16_t kWanderer = 0;
constexpr int16_t kWanderSide = 1;

// Ground everywhere on level 1 but on the cells within 7 of (60, 50) that
// the wander search can pick, so the soldier still stands in the open.
void BuildHoledField(bool boxedIn) {
    bench::ClearMapAndSoldiers();
    ResetTeamRecordsForTests();
    ResetPathForTests();
    AIResetForTests();
    bench::LayGround(1);
    // Every cell the search proposes is recorded by a stand-in search first.
    static std::vector<std::pair<int, int>> holes;
    holes.clear();
    g_AICalls.findPath = [](int16_t, int16_t x, int16_t y, int16_t) -> int16_t {
        holes.push_back({x, y});
        return -1;
    };
    PlaceCharacterAtCell(kWanderer, 60, 50, 1);
    MsnChar* c = MsnCharAt(kWanderer);
    c->cell[0] = 60;
    c->cell[1] = 50;
    c->cell[2] = 1;
    c->posture = 4;
    c->moveMode = 1;
    c->team = kWanderSide;
    TeamAt(kWanderSide)->control = 0;
    AIState_CommonWander(MakeAIEvent(20, 25, kWanderSide, kWanderer));
    AIUseRealCombatCalls();
    for (const auto& h : holes) g_MapCells[1][h.second][h.first].slot[0] = 0;
    if (boxedIn)
        for (int y = 43; y <= 57; ++y)
            for (int x = 53; x <= 67; ++x)
                if (x != 60 || y != 50) g_MapCells[1][y][x].slot[0] = 0;
    bench::RebuildBlocking();
}

void WanderNothingReachable(benchmark::State& state) {
    BuildHoledField(state.range(0) == 1);
    static std::vector<PathNode> pool(kPathPoolNodes);
    int32_t sum = 0;
    g_AIStats = AIStats{};
    bench::RunWithBaseline(
        state, 0,
        [] {
            AIState_CommonWander(MakeAIEvent(20, 25, kWanderSide, kWanderer));
            g_MsnChar[kWanderer].aiEventCount = 0;
        },
        [&] { sum += FindPathEx(pool.data(), kPathPoolNodes, 10, 20, 1, 3, 70, 20, 1, 4, kWanderer); });
    state.counters["searches"] = double(g_AIStats.searches) / double(state.iterations());
    benchmark::DoNotOptimize(sum);
    AIResetForTests();
}
BENCHMARK(WanderNothingReachable)->Arg(0)->Arg(1)->ArgNames({"boxed_in"})->Unit(benchmark::kMillisecond);

}  // namespace

#include "combat/sight.h"
#include "game/tactical_redraw.h"
#include "platform/platform.h"
#include "records/action_code.h"

// ---- A whole side turn ------------------------------------------------------------------
// Twenty computer soldiers of every role against ten enemies they all see,
// on an open 130 x 100 field; the orders are carried out by a stand-in
// that spends their points and puts a mover on his target cell, so the
// computer's own work is measured. Baseline: one open-field path search of
// 60 cells in the same run (aim: at most 300 typical, under 50 ms). The
// worst case (boxed_in 1): every computer soldier stands on an island of
// ground in a sea of holes that reaches past the ring of wander cells, so
// every search he makes fails, each only once the path pool is full
// (aim: under 2 s a turn). Counters per turn: orders, path searches, traces
// and sight tests of the searches.

namespace {

constexpr int16_t kAISide = 1, kEnemySide = 2;

void OpenFieldForTurns() {
    bench::ClearMapAndSoldiers();
    ResetTeamRecordsForTests();
    ResetSightForTests();
    AIResetForTests();
    AIInitInfluenceWeights();
    bench::LayGround(0);
    bench::RebuildBlocking();
}

void Put(int16_t n, int16_t side, int16_t role, int16_t x, int16_t y) {
    ResetMsnChar(n);
    PlaceCharacterAtCell(n, x, y, 0);
    MsnChar* c = MsnCharAt(n);
    const bool american = side == kEnemySide;
    c->team = side;
    c->nationBit = american ? 1 : 2;
    c->alliedMask = american ? 13 : 22;
    c->spriteType = american ? 0 : 8;
    c->aiType = role;
    c->baseAP = c->ap = 50;
    c->posture = 4;
    c->facing = 3;
    c->heldItem = -1;
    c->cell[0] = x;
    c->cell[1] = y;
    c->cell[2] = 0;
}

void SideTurnWorld(bool boxedIn) {
    OpenFieldForTurns();
    for (int16_t i = 0; i < 20; ++i) Put(i, kAISide, int16_t(i % 8), int16_t(20 + (i % 5) * 3), int16_t(30 + (i / 5) * 3));
    if (boxedIn) {
        // Holes round the squad's block, one cell of ground left under each
        // soldier: no cell but his own can be reached.
        for (int y = 20; y <= 52; ++y)
            for (int x = 10; x <= 42; ++x) g_MapCells[0][y][x].slot[0] = 0;
        for (int16_t i = 0; i < 20; ++i)
            g_MapCells[0][g_MsnChar[i].cell[1]][g_MsnChar[i].cell[0]].slot[0] =
                uint16_t(kSlotPresent | (1 << kSlotIndexShift));
        SB_RebuildGrid();
    }
    for (int16_t i = 0; i < 10; ++i) Put(int16_t(20 + i), kEnemySide, 5, int16_t(80 + (i % 5) * 2), int16_t(40 + (i / 5) * 4));
    TeamRecord& t = g_TeamTable[kAISide];
    t.inPlay = 1;
    t.control = 0;
    g_TeamTable[kEnemySide].inPlay = 1;
    AIBuildSideMembers(kAISide);
    AIInitMission();
    for (int16_t i = 0; i < 20; ++i)
        for (int16_t e = 20; e < 30; ++e) SightMatrix[i][e] = 1;
}

// One side turn; the orders carried out by the stand-in. Returns the orders.
int64_t PlayOneSideTurn() {
    for (int16_t i = 0; i < 20; ++i) {
        MsnChar& c = g_MsnChar[i];
        c.ap = c.baseAP;
    }
    AIAlertSideMembers(kAISide);
    TeamRecord& t = g_TeamTable[kAISide];
    int64_t orders = 0;
    for (; orders < 5000; ++orders) {
        RunAITurn(kAISide);
        if (t.action == ACTION_ENDTURN) break;
        MsnChar* c = MsnCharAt(t.soldier);
        if (!c) continue;
        if (t.action == ACTION_MOVE && CellAt(t.targetX, t.targetY, t.targetZ) &&
            FindCharacterAtCell(t.targetX, t.targetY, t.targetZ) < 0) {
            PlaceCharacterAtCell(t.soldier, t.targetX, t.targetY, t.targetZ);
            c->cell[0] = t.targetX;
            c->cell[1] = t.targetY;
            c->cell[2] = t.targetZ;
            c->ap = int16_t(c->ap - 10);
        } else {
            c->ap = int16_t(c->ap - 4);
        }
    }
    return orders;
}

void WholeSideTurn(benchmark::State& state) {
    SideTurnWorld(state.range(0) == 1);
    // The hooks the game plays a turn with: soldiers' bodies in the blocking
    // cells a search refreshes, and the sight matrix the sightings read.
    InstallTurnRules();
    SB_RebuildGrid();
    // The baseline's searcher: a soldier of another side, 60 cells of
    // open ground to go.
    Put(35, 3, 5, 10, 80);
    const AIStats before = g_AIStats;
    int64_t turns = 0;
    bench::RunWithBaseline(
        state, 0,
        [&] {
            benchmark::DoNotOptimize(PlayOneSideTurn());
            ++turns;
        },
        [] { benchmark::DoNotOptimize(FindPathForCharacter(35, 70, 80, 0)); });
    if (turns > 0) {
        const double n = double(turns);
        state.counters["orders"] = double(g_AIStats.orders - before.orders) / n;
        state.counters["searches"] = double(g_AIStats.searches - before.searches) / n;
        state.counters["traces"] = double(g_AIStats.traces - before.traces) / n;
        state.counters["sight_tests"] = double(g_AIStats.sightTests - before.sightTests) / n;
    }
    // The game's hooks go: the benchmarks after this one start without them.
    plat::RunRegisteredResets();
}
BENCHMARK(WholeSideTurn)->Arg(0)->Arg(1)->ArgNames({"boxed_in"})->Unit(benchmark::kMillisecond);

}  // namespace
