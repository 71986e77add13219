// The shot-impact table: what the last trace met, in the order it met it.
// Each trace (and each caller before one) empties it. It holds 25 records;
// a trace that meets more drops the surplus, but its closing record (an
// explosion or the end of its range) always takes the last place, so the
// combat code always learns where the trace ended.
#pragma once
#include <cstdint>

constexpr int kHitRecords = 25;

// Record kinds besides the tile slots 0..3.
constexpr int16_t kHitSoldier = -1;
constexpr int16_t kHitExplosion = -2;
constexpr int16_t kHitMaxRange = -3;
constexpr int16_t kHitUnexplained = -4;

struct HitRecord {
    int16_t x, y, level, kind, soldier, damage;
};

struct ShotImpactTable {
    HitRecord records[kHitRecords];
    int32_t count;
    int32_t dumpSwitch;
};

extern ShotImpactTable* g_HitTable;

void HitTableClear();
// Appends a record; a 26th is dropped.
void HitTableAdd(int16_t x, int16_t y, int16_t level, int16_t kind, int16_t soldier, int16_t damage);
// Appends the record that ends a trace; with a full table it replaces the last.
void HitTableAddClosing(int16_t x, int16_t y, int16_t level, int16_t kind);
int32_t HitTableCount();
// The record at the index; an index outside the records in use gives a
// record of kind 0 with soldier -1 that reads as "nothing".
HitRecord& HitTableGet(int32_t index);
void HitTableSetExtra(int32_t value);
int32_t HitTableGetExtra();
// The dump text (as the debug box shows it); shows the box when the dump
// switch is set.
void HitTableDumpText(char* out, int32_t size);
void HitTableDump();
