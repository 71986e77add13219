#include "combat/hit_table.h"

#include <cstdio>
#include <cstring>

#include "combat/combat.h"
#include "platform/platform.h"

namespace {
ShotImpactTable g_table;
HitRecord g_none;
}  // namespace

ShotImpactTable* HitTable = nullptr;

int16_t CreateHitTable() {
    HitTable = &g_table;
    g_table.count = 0;
    g_table.dumpSwitch = 0;
    return 1;
}
void DestroyHitTable() { HitTable = nullptr; }

void HitTableClear() {
    if (HitTable) HitTable->count = 0;
}

void HitTableAdd(int16_t x, int16_t y, int16_t level, int16_t kind, int16_t soldier, int16_t damage) {
    if (!HitTable || HitTable->count < 0 || HitTable->count >= kHitRecords) return;
    HitTable->records[HitTable->count++] = HitRecord{x, y, level, kind, soldier, damage};
}

void HitTableAddClosing(int16_t x, int16_t y, int16_t level, int16_t kind) {
    if (!HitTable) return;
    if (HitTable->count < 0) HitTable->count = 0;
    if (HitTable->count >= kHitRecords) HitTable->count = kHitRecords - 1;
    HitTable->records[HitTable->count++] = HitRecord{x, y, level, kind, -1, 0};
}

int32_t HitTableCount() { return HitTable ? HitTable->count : 0; }

HitRecord& HitTableGet(int32_t index) {
    if (!HitTable || index < 0 || index >= HitTable->count || index >= kHitRecords) {
        g_none = HitRecord{0, 0, 0, 0, -1, 0};
        return g_none;
    }
    return HitTable->records[index];
}

void HitTableSetExtra(int32_t value) {
    if (HitTable) HitTable->dumpSwitch = value;
}
int32_t HitTableGetExtra() { return HitTable ? HitTable->dumpSwitch : 0; }

void HitTableDumpText(char* out, int32_t size) {
    if (!out || size <= 0) return;
    out[0] = 0;
    const int32_t count = HitTableCount();
    // Each piece goes in only when it fits whole, so a long table is cut at a
    // record boundary rather than mid-line.
    auto append = [&](const char* piece) {
        const size_t have = std::strlen(out), add = std::strlen(piece);
        if (have + add < size_t(size)) std::memcpy(out + have, piece, add + 1);
    };
    char line[96];
    std::snprintf(line, sizeof line, "Objects in the Table %d\n", int(count));
    append(line);
    for (int32_t i = 0; i < count && i < kHitRecords; ++i) {
        const HitRecord& r = HitTable->records[i];
        int n = std::snprintf(line, sizeof line, "Cell: %d,%d,%d ", r.x, r.y, r.level);
        const char* kind = "";
        char soldier[32];
        switch (r.kind) {
            case 0: kind = " Surface\n"; break;
            case 1: kind = " Left \n"; break;
            case 2: kind = " Right \n"; break;
            case 3: kind = " Center \n"; break;
            case kHitSoldier:
                std::snprintf(soldier, sizeof soldier, " Character %d\n", r.soldier);
                kind = soldier;
                break;
            case kHitExplosion: kind = " Explosion \n"; break;
            case kHitMaxRange: kind = " Max Range\n"; break;
            default: break;
        }
        std::snprintf(line + n, sizeof line - size_t(n), "%s", kind);
        append(line);
    }
}

void HitTableDump() {
    if (!HitTable || !HitTable->dumpSwitch) return;
    char text[512];
    HitTableDumpText(text, sizeof text);
    plat::MessageBox(text, "Shot Damage", 0);
}
