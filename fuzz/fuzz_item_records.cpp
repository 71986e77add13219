// The item and pool decoders on any bytes: an image is taken whole or not at
// all, and whatever is taken names only places and definitions that exist.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "records/item_codec.h"
#include "records/pools.h"

namespace {

void CheckTable() {
    for (const ItemInstance& it : g_ItemTable)
        if (!ItemRecordValid(it)) std::abort();
    for (const auto& pool : g_EquipPools)
        for (const EquipPoolEntry& e : pool)
            if (e.category >= 0 && (e.category > 5 || e.def < 0 || e.def >= 100)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope endInput;
    ClearAllItems();
    PoolClearAll();
    if (size < 8) return 0;
    int32_t start, count;
    std::memcpy(&start, data, 4);
    std::memcpy(&count, data + 4, 4);
    const uint8_t* body = data + 8;
    const size_t bytes = size - 8;
    // Each image at its own size, built by repeating the input.
    auto image = [&](size_t n) {
        std::vector<uint8_t> v(n);
        for (size_t i = 0; i < n && bytes; ++i) v[i] = body[i % bytes];
        return v;
    };
    DecodeItemBlock(start, count, body, bytes);
    CheckTable();
    const std::vector<uint8_t> table = image(kItemTableBytes);
    DecodeItemTable(table.data(), table.size());
    CheckTable();
    const std::vector<uint8_t> map = image(kMapItemsBytes);
    DecodeMapItems(map.data(), map.size());
    CheckTable();
    const std::vector<uint8_t> pools = image(kAllPoolsBytes);
    DecodeAllPools(pools.data(), pools.size());
    DecodePool(int16_t(start), pools.data(), kPoolBytes);
    CheckTable();
    // What was taken goes out again as the same bytes.
    std::vector<uint8_t> out(kItemTableBytes);
    if (DecodeItemTable(table.data(), table.size())) {
        EncodeItemTable(out.data());
        for (size_t i = 0; i < kItemTableBytes; ++i) {
            const size_t at = i % kItemRecordBytes;
            const bool padding = (at >= 2 && at < 4) || (at >= 20 && at < 24);
            if (!padding && out[i] != table[i]) std::abort();
        }
    }
    return 0;
}
