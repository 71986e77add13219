// Mission set-up's own work (combat, sight and animation left out: their
// hooks are empty) on 40 placed soldiers, against a copy of the 70,560-byte
// soldier block; the victory check with 40 objects of every kind and the
// reinforcement run with 40 entries, against a copy of the 38,080-byte side
// table. Set-up runs once per mission, the other two once per full turn.
#include <cstring>
#include <vector>

#include "bench_support.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/tokens.h"
#include "records/mission.h"
#include "records/packed_cell.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/mission_start.h"
#include "rules/upward.h"
#include "rules/victory.h"

namespace {

void PlaceForty() {
    ResetMapModelForTests();
    g_MapBounds = MapBounds{45, 85, 35, 65};   // the sample mission's playable area
    ResetAllMsnChars();
    g_RulesCombatSeat.Reset();
    g_ComputerOpponentSeat.Reset();
    g_NetLinkSeat.Reset();
    g_GameFlowSeat.Reset();
    for (int16_t s = 0; s < kMissionSlots; ++s) {
        const int16_t code = s < 20 ? int16_t(3) : int16_t(66);
        InitSoldierByClass(s, code);
        PlaceCharacterAtCell(s, int16_t(45 + s), int16_t(40 + s % 7), 0);
        SetCharacterClassCode(s, code);
        g_PresenceChance[s] = 100;
    }
}

void BM_SetupMission(benchmark::State& state) {
    PlaceForty();
    std::vector<uint8_t> a(sizeof g_MsnChar), b(sizeof g_MsnChar);
    bench::RunWithBaseline(
        state, sizeof g_MsnChar, [] { SetupMission(); },
        [&] { std::memcpy(b.data(), a.data(), a.size()); });
}
BENCHMARK(BM_SetupMission);

void BM_CheckMissionEnd(benchmark::State& state) {
    PlaceForty();
    SetupMission();
    PlayerNationPresent() = 1;
    // Modes and kinds in turn, every one required and none fulfilled, so
    // the check looks at all 40.
    const int16_t kinds[][2] = {{kTokenModeCell, 2}, {kTokenModeCell, 3}, {kTokenModeCell, 4},
                                {kTokenModeCharacter, 1}, {kTokenModeCharacter, 2}, {kTokenModeItem, 1}};
    for (int16_t t = 0; t < kInfoTokens; ++t) {
        const int16_t mode = kinds[t % 6][0];
        const int32_t location = mode == kTokenModeCell ? PackCellIndex(int16_t(60 + t), 60, 0) : mode == kTokenModeItem ? t : 20 + t % 20;
        SetInfoTokenLocation(t, mode, location);
        SetInfoTokenCondition(t, kinds[t % 6][1]);
        SetInfoTokenCause(t, 3);
        SetInfoTokenRange(t, 3);
    }
    std::vector<uint8_t> a(sizeof g_TeamTable), b(sizeof g_TeamTable);
    bench::RunWithBaseline(
        state, sizeof g_TeamTable, [] { benchmark::DoNotOptimize(CheckMissionEnd()); },
        [&] { std::memcpy(b.data(), a.data(), a.size()); });
}
BENCHMARK(BM_CheckMissionEnd);

void BM_RunReinforcements(benchmark::State& state) {
    PlaceForty();
    SetupMission();
    // Every entry triggered, none with a point on the map: each is looked
    // at and counts down.
    std::vector<uint8_t> a(sizeof g_TeamTable), b(sizeof g_TeamTable);
    bench::RunWithBaseline(
        state, sizeof g_TeamTable,
        [] {
            for (int16_t e = 0; e < kReinforcements; ++e)
                SetReinforcement(e, 2, 0, 100, 0, 0, int16_t(e % 7), 0, 5);
            RunReinforcements();
        },
        [&] { std::memcpy(b.data(), a.data(), a.size()); });
}
BENCHMARK(BM_RunReinforcements);

}  // namespace
