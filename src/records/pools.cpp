// The equipment pools and their byte images.
#include "records/pools.h"

#include <cstring>

#include "records/bytes.h"
#include "platform/platform.h"

EquipPoolEntry g_EquipPools[kEquipPools][kPoolEntries];

// The entry's byte layout as offset and field pairs. The offsets are part of the stored format, so
// moving one would misread existing images.
template <RecordOf<EquipPoolEntry> R, class F>
constexpr void VisitFields(R& e, const F& f) {
    f(0, e.category);
    f(2, e.def);
    f(4, e.count);
}

static_assert(recbytes::Tiles<EquipPoolEntry>(kPoolEntryBytes));

void EncodePoolEntry(const EquipPoolEntry& e, uint8_t* out) { recbytes::Encode(e, out, kPoolEntryBytes); }
void DecodePoolEntry(const uint8_t* in, EquipPoolEntry* e) { recbytes::Decode(in, e); }

namespace {

EquipPoolEntry* Pool(int16_t pool) { return pool >= 0 && pool < kEquipPools ? g_EquipPools[pool] : nullptr; }

// A free entry passes whatever its def holds, since only a negative category marks it free.
bool EntryValid(const EquipPoolEntry& e) {
    if (e.category < 0) return true;
    return e.category >= 1 && e.category <= 5 && e.def >= 0 && e.def < 100;
}

void EncodeEntries(const EquipPoolEntry* entries, uint8_t* out) {
    for (int i = 0; i < kPoolEntries; ++i) EncodePoolEntry(entries[i], out + i * kPoolEntryBytes);
}

// False when an entry is invalid; out is written only when all are valid.
bool DecodeEntries(const uint8_t* in, EquipPoolEntry* out) {
    // Entries are read into a local copy first, so a bad one late in the block leaves out
    // untouched.
    EquipPoolEntry read[kPoolEntries];
    for (int i = 0; i < kPoolEntries; ++i) {
        DecodePoolEntry(in + i * kPoolEntryBytes, &read[i]);
        if (!EntryValid(read[i])) return false;
    }
    std::memcpy(out, read, sizeof read);
    return true;
}

}  // namespace

void PoolClearAll() {
    // The old count may stay because PoolAdd writes a fresh count of 1 when it takes a free entry.
    for (auto& pool : g_EquipPools)
        for (EquipPoolEntry& e : pool) e.category = e.def = -1;
}

int16_t PoolFind(int16_t pool, int16_t category, int16_t def) {
    const EquipPoolEntry* p = Pool(pool);
    if (!p) return -1;
    for (int16_t i = 0; i < kPoolEntries; ++i)
        if (p[i].category == category && p[i].def == def) return i;
    return -1;
}

int16_t PoolFindFree(int16_t pool) {
    const EquipPoolEntry* p = Pool(pool);
    if (!p) return -1;
    for (int16_t i = 0; i < kPoolEntries; ++i)
        if (p[i].category < 0) return i;
    return -1;
}

int16_t PoolGetCount(int16_t pool, int16_t category, int16_t def) {
    const int16_t i = PoolFind(pool, category, def);
    // A found index also proves the pool number, as PoolFind answers -1 for a bad one.
    return i < 0 ? 0 : g_EquipPools[pool][i].count;
}

// Looks for the pair before taking a free entry, so adding the same definition again raises its
// count (2 becomes 3) and uses no second entry.
int16_t PoolAdd(int16_t pool, int16_t category, int16_t def) {
    int16_t i = PoolFind(pool, category, def);
    if (i >= 0) return ++g_EquipPools[pool][i].count;
    i = PoolFindFree(pool);
    if (i < 0) return -1;
    g_EquipPools[pool][i] = {category, def, 1};
    return 1;
}

int16_t PoolRemove(int16_t pool, int16_t category, int16_t def) {
    const int16_t i = PoolFind(pool, category, def);
    if (i < 0) return 0;
    EquipPoolEntry& e = g_EquipPools[pool][i];
    // The last one frees the entry, and the decrement below then leaves its count at 0, which is
    // also the answer.
    if (e.count == 1) e.category = e.def = -1;
    return --e.count;
}

void EncodePool(int16_t pool, uint8_t* out) {
    if (const EquipPoolEntry* p = Pool(pool)) EncodeEntries(p, out);
}

void EncodeAllPools(uint8_t* out) {
    // Pools lie end to end, so pool 2 starts at byte 1,200.
    for (int16_t p = 0; p < kEquipPools; ++p) EncodeEntries(g_EquipPools[p], out + size_t(p) * kPoolBytes);
}

int16_t DecodePool(int16_t pool, const uint8_t* in, size_t size) {
    EquipPoolEntry* p = Pool(pool);
    if (!p || !in || size != kPoolBytes) return 0;
    return DecodeEntries(in, p) ? 1 : 0;
}

int16_t DecodeAllPools(const uint8_t* in, size_t size) {
    if (!in || size != kAllPoolsBytes) return 0;
    // DecodeEntries protects one pool at a time. Without this second copy, a bad entry in pool 2
    // would be refused after pools 0 and 1 had been replaced.
    EquipPoolEntry read[kEquipPools][kPoolEntries];
    for (int p = 0; p < kEquipPools; ++p)
        if (!DecodeEntries(in + size_t(p) * kPoolBytes, read[p])) return 0;
    std::memcpy(g_EquipPools, read, sizeof read);
    return 1;
}

void ResetPoolsForTests() { std::memset(g_EquipPools, 0, sizeof g_EquipPools); }

// The order matters: zeroing alone leaves category 0, which is not negative, so PoolFindFree would
// find no room. PoolClearAll then marks every entry free with its count at 0.
KEZ_REGISTER_TEST_RESET(g_poolsResetRegistered, Records, [] { ResetPoolsForTests(); PoolClearAll(); });
