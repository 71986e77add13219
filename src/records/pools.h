// The three equipment pools: counted stocks of definitions. Pool 0 is the
// map's weapons locker, pool 1 the stock of the outfitting screens, pool 2
// is only stored.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kEquipPools = 3;
constexpr int kPoolEntries = 100;
constexpr size_t kPoolEntryBytes = 6;
constexpr size_t kPoolBytes = kPoolEntries * kPoolEntryBytes;   // 600
constexpr size_t kAllPoolsBytes = kEquipPools * kPoolBytes;     // 1,800

// {category, def, count}; a free entry has a negative category.
struct EquipPoolEntry {
    int16_t category;
    int16_t def;
    int16_t count;
};
static_assert(sizeof(EquipPoolEntry) == kPoolEntryBytes);

extern EquipPoolEntry g_EquipPools[kEquipPools][kPoolEntries];

// One entry's 6-byte image.
void EncodePoolEntry(const EquipPoolEntry& e, uint8_t* out);
void DecodePoolEntry(const uint8_t* in, EquipPoolEntry* e);

// Every entry of the three pools free (category and def -1; counts kept).
void PoolClearAll();
// The entry holding category and def, -1 when none (or a pool outside 0..2).
int16_t PoolFind(int16_t pool, int16_t category, int16_t def);
// The first free entry, -1 when none.
int16_t PoolFindFree(int16_t pool);
// The entry's count, 0 when absent.
int16_t PoolGetCount(int16_t pool, int16_t category, int16_t def);
// One more: the new count (1 for a new entry), -1 when the pool is full or
// the pool number is bad.
int16_t PoolAdd(int16_t pool, int16_t category, int16_t def);
// One fewer: the new count (an entry that had 1 is freed), 0 when absent.
int16_t PoolRemove(int16_t pool, int16_t category, int16_t def);

// Byte images: one pool (600 bytes, the map body's weapons locker) or all
// three (1,800 bytes, the saved game), three little-endian words an entry.
void EncodePool(int16_t pool, uint8_t* out);
void EncodeAllPools(uint8_t* out);
// Refused whole (0, the pools unchanged) when the size is wrong or an entry
// in use names a category outside 1..5 or a definition outside 0..99.
int16_t DecodePool(int16_t pool, const uint8_t* in, size_t size);
int16_t DecodeAllPools(const uint8_t* in, size_t size);

// Program-start state: every entry zero.
void ResetPoolsForTests();
