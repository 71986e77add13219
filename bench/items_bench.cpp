// The item instances: the saved game's image of the table and a canister
// scan over the 1,700 records, each against memcpy of the 47,600 bytes of
// the table in the same run. Counter "ratio": aims at most 10 for encoding,
// 15 for decoding with its checks, 2 for the scan.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_support.h"
#include "map/cells.h"
#include "records/item_codec.h"
#include "records/packed_cell.h"
#include "records/soldier.h"
#include "rules/item_rules.h"
#include "rules/mesh.h"

namespace {

// Half the table free, the rest spread over cells and carriers.
void FillItems() {
    ClearAllItems();
    for (int i = 0; i < kItemInstances; i += 2) {
        ItemInstance& it = g_ItemTable[i];
        it.locKind = (i / 2) % 3 ? kItemOnCell : kItemCarried;
        it.location = it.locKind == kItemOnCell ? PackCellIndex(int16_t(i % 13), int16_t(i % 11), 0) : i % 40;
        it.category = 1;
        it.def = int16_t(i % 37);
    }
}

void BM_items_encode_table(benchmark::State& state) {
    FillItems();
    std::vector<uint8_t> out(kItemTableBytes), copy(kItemTableBytes);
    bench::RunWithBaseline(
        state, kItemTableBytes, [&] { EncodeItemTable(out.data()); },
        [&] { std::memcpy(copy.data(), g_ItemTable, kItemTableBytes); });
}
BENCHMARK(BM_items_encode_table);

void BM_items_decode_table(benchmark::State& state) {
    FillItems();
    std::vector<uint8_t> in(kItemTableBytes), copy(kItemTableBytes);
    EncodeItemTable(in.data());
    bench::RunWithBaseline(
        state, kItemTableBytes,
        [&] {
            if (!DecodeItemTable(in.data(), in.size())) state.SkipWithError("refused");
        },
        [&] { std::memcpy(copy.data(), in.data(), kItemTableBytes); });
}
BENCHMARK(BM_items_decode_table);

void BM_items_canister_scan(benchmark::State& state) {
    FillItems();
    SetCurrentCell(4, 4, 0);
    std::vector<uint8_t> copy(kItemTableBytes);
    int64_t sum = 0;
    bench::RunWithBaseline(
        state, kItemTableBytes,
        [&] {
            sum += CountCanisterItems();
            benchmark::DoNotOptimize(sum);
        },
        [&] { std::memcpy(copy.data(), g_ItemTable, kItemTableBytes); });
}
BENCHMARK(BM_items_canister_scan);

}  // namespace

namespace {

// The mesh queries of the outfitting screen against memcpy of the 384-byte
// mesh. Counter "ratio": aim at most 5.
void BM_mesh_queries(benchmark::State& state) {
    ClearAllItems();
    MsnChar& c = g_MsnChar[0];
    for (auto& loc : c.mesh)
        for (auto& col : loc)
            for (int16_t& cell : col) cell = -1;
    // A full kit: a 1 x 4 item in location 0, single cells elsewhere.
    for (int r = 0; r < 4; ++r) c.mesh[0][0][r] = 1;
    for (int16_t loc = 1; loc < kMeshLocations; ++loc) c.mesh[loc][0][0] = int16_t(loc + 1);
    int16_t copy[kMeshLocations * kMeshColumns * kMeshRows];
    int64_t sum = 0;
    bench::RunWithBaseline(
        state, sizeof copy,
        [&] {
            sum += GetCharLoad(0) + GetNthCarriedItem(0, 5) + CountCarriedItems(0);
            benchmark::DoNotOptimize(sum);
        },
        [&] {
            std::memcpy(copy, c.mesh, sizeof copy);
            benchmark::DoNotOptimize(copy);
        });
}
BENCHMARK(BM_mesh_queries);

}  // namespace
