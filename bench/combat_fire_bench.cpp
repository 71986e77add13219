// Firing: one aimed bullet of a fire order (no animation engine, no pause
// between shots) against a bare line walk of 130 sub-cells; the hit
// estimate for a standing target against four such walks; and a rifle
// grenade thrown at a wall it cannot clear, against bare walks of the same
// steps.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "bench_anim.h"
#include "bench_field.h"
#include "bench_support.h"
#include "combat/anim_slots.h"
#include "combat/attack_choice.h"
#include "combat/combat.h"
#include "combat/firing.h"
#include "combat/hit_areas.h"
#include "combat/hit_table.h"
#include "combat/stop_bits.h"
#include "combat/traces.h"
#include "core/shell.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/upward.h"
#include "map/tiles.h"
#include "records/items.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/equipment.h"
#include "rules/install.h"
#include "rules/mesh.h"
#include "rules/rules.h"
#include "rules/teams.h"

namespace {

constexpr int16_t kX = 40, kY = 50;

std::vector<uint8_t>& Bits() {
    static std::vector<uint8_t> bits(390 * 300 * 21 / 8 + 1, 0);
    return bits;
}

// A plain walk of n sub-cells along x over a bit array: what a trace costs
// without the grid, the records or the hooks.
int64_t BareWalk(int n) {
    int64_t sum = 0;
    const std::vector<uint8_t>& bits = Bits();
    for (int k = 1; k <= n; ++k) {
        const int x = (kX * 3 + 1 + k) % 390, y = kY * 3 + 1, z = 4;
        const int b = (z * 300 + y) * 390 + x;
        sum += (bits[size_t(b >> 3)] >> (b & 7)) & 1;
    }
    return sum;
}

void Soldier(int16_t n, int16_t x, int16_t facing, int16_t team) {
    PlaceCharacterAtCell(n, x, kY, 0);
    MsnChar* c = MsnCharAt(n);
    c->posture = 4;
    c->facing = facing;
    c->team = team;
    c->cell[0] = x, c->cell[1] = kY, c->cell[2] = 0;
    c->heldItem = -1;
    c->ap = 50;
    c->nationBit = team == 0 ? 1 : 2;
    c->alliedMask = team == 0 ? 13 : 22;
    for (auto& loc : c->mesh)
        for (auto& col : loc)
            for (int16_t& v : col) v = -1;
    SetCellOccupied(x, kY, 0, 1);
}

// Open ground, a rifleman at (40, 50) facing east and an enemy 12 cells away.
void BuildRange() {
    bench::ClearMapAndSoldiers();
    ResetItemRecordsForTests();
    ClearAllItems();
    ResetEquipDefs();
    if (!g_HitTable) CreateHitTable();
    bench::LayGround(0, uint16_t(7 << TA_DR_SHIFT));
    static RulesOnMap rules;   // the soldiers stand in their cells
    g_MapRulesSeat.Use(&rules);
    SB_RebuildGrid();
    for (int16_t side = 0; side < 2; ++side) {
        InitTeamRecord(side);
        g_TeamTable[side].inPlay = 1;
        g_TeamTable[side].control = 1;
    }
    CurrentSide = 0;
    EquipDef& gun = *const_cast<EquipDef*>(EquipDefAt(kCatFirearms, 0));
    gun.W = gun.H = 1;
    gun.AT = 1;
    gun.PENT = 20;
    gun.DR = 2;
    gun.ACC = 10;
    gun.ROFLow = gun.ROFHigh = 1;
    gun.TOF = kTofSS;
    Soldier(0, kX, 3, 0);
    Soldier(1, int16_t(kX + 12), 7, 1);
    g_TeamTable[0].soldier = 0;
    GiveItemToChar(0, kCatFirearms, 0, 3);
    for (int16_t i = 0; i < kItemInstances; ++i)
        if (g_ItemTable[i].locKind == kItemCarried) {
            g_ItemTable[i].fireMode = kTofSS;
            g_MsnChar[0].heldItem = i;
        }
}

void Fire_OneBullet(benchmark::State& state) {
    BuildRange();
    // Watched by a side that does not see him: the order makes none of the
    // pauses it makes for the viewer, and the shot-sound pacing is reset.
    ViewingSide = 1;
    g_TeamTable[1].seenMask = 0;
    bench::StartAnimEngineFromSample();
    ResetAnimSlotsForTests();
    ResetAnimQueueForTests();
    CreateCharAnims();
    g_AnimPacing = 0;
    plat::UseFakeClock(true, 1000);
    g_TestPumpPass = [] { plat::AdvanceFakeTime(1); };
    const int16_t item = g_MsnChar[0].heldItem;
    int64_t sum = 0;
    bench::RunWithBaseline(state, 130, [&] {
        g_ItemTable[item].rounds = 30;
        g_MsnChar[1].damage = 0;
        ResetFiringForTests();
        sum += Target_ShootWeapon(0, int16_t(kX + 12), kY, 0);
    }, [&] {
        sum += BareWalk(130);
        benchmark::ClobberMemory();
    });
    g_TestPumpPass = nullptr;
    plat::UseFakeClock(false);
    ViewingSide = 0;
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(Fire_OneBullet);

void Fire_EstimateStandingTarget(benchmark::State& state) {
    BuildRange();
    const int16_t item = g_MsnChar[0].heldItem;
    g_ItemTable[item].rounds = 30;
    int64_t sum = 0;
    bench::RunWithBaseline(state, 4 * 130, [&] {
        sum += Target_CheckLineOfFire(0, int16_t(kX + 12), kY, 0);
    }, [&] {
        for (int i = 0; i < 4; ++i) sum += BareWalk(130);
        benchmark::ClobberMemory();
    });
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(Fire_EstimateStandingTarget);

// A wall as high as the map across the throw: every apex height is tried
// and none clears it, the worst a throw can cost.
void Throw_RifleGrenadeAgainstAWall(benchmark::State& state) {
    BuildRange();
    g_TileAttributes[2] = TileAttribute{0, uint16_t(0 | (12 << TA_PROTECTION_SHIFT) | (8 << TA_DR_SHIFT)), 0x7FFFFFF,
                                        0x7FFFFFF};
    g_TileDefinitions[3][2].attribute = 2;
    g_TileDefinitions[3][2].type = 33;
    for (int l = 0; l < kMapLevels; ++l)
        for (int y = kY - 5; y <= kY + 5; ++y)
            g_MapCells[l][y][kX + 6].slot[3] = uint16_t(kSlotPresent | (2 << kSlotIndexShift) | 3);
    SB_RebuildGrid();
    const int16_t ax = kX * 3 + 1, ay = kY * 3 + 1, az = 4, bx = (kX + 12) * 3 + 1, bz = 1;
    const int16_t rise = 20;
    // The steps the throw walks: both halves of the arc for every apex
    // height from halfway up to the top.
    const int low = az + (bz - az) / 2, high = az + rise;
    int steps = 0;
    for (int h = low; h <= high; ++h) {
        const int mx = (ax + bx) / 2 + 1;
        steps += std::max(std::abs(mx - ax), std::abs(h - az)) + std::max(std::abs(bx - mx), std::abs(h - bz));
    }
    int64_t sum = 0;
    bench::RunWithBaseline(state, size_t(steps), [&] {
        SB_ThrowGrenade(ax, ay, az, 3, 200, rise, bx, ay, bz);
        sum += HitTableCount();
    }, [&] {
        sum += BareWalk(steps);
        benchmark::ClobberMemory();
    });
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(Throw_RifleGrenadeAgainstAWall);

}  // namespace
