// The per-turn fuse work with nothing due: the countdown and the
// detonation scan over the 1,700 items, against a copy of the item table.
#include <cstring>
#include <vector>

#include "bench_support.h"
#include "combat/ammo.h"
#include "records/items.h"
#include "rules/equipment.h"

namespace {

void FillWithNothingDue() {
    ClearAllItems();
    // Half the table carried or lying about, none of it an armed charge.
    for (int i = 0; i < kItemInstances; i += 2) {
        ItemInstance& it = g_ItemTable[i];
        it.locKind = kItemOnCell;
        it.category = int16_t(i % 3 == 0 ? kCatExplosives : kCatFirearms);
        it.state = 0;
        it.rounds = 3;
    }
}

template <void (*Scan)()>
void FuseScan(benchmark::State& state) {
    FillWithNothingDue();
    std::vector<ItemInstance> copy(kItemInstances);
    bench::RunWithBaseline(state, sizeof g_ItemTable, [] { Scan(); },
                           [&] { std::memcpy(copy.data(), g_ItemTable, sizeof g_ItemTable); });
    ClearAllItems();
}
BENCHMARK(FuseScan<CountDownFuses>)->Name("CountDownFusesNothingDue");
BENCHMARK(FuseScan<DetonateExplosives>)->Name("DetonateExplosivesNothingDue");

}  // namespace
