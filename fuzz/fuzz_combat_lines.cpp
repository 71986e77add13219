// Traces, step and height tests and sight lines with any coordinates, as
// they may arrive from a saved game or a peer: nothing is read or written
// outside the grids and the map, the shot-impact table never holds more
// than its 25 records, and outputs stay where they belong.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_support.h"
#include "combat/combat.h"
#include "combat/hit_table.h"
#include "combat/sight.h"
#include "combat/sight_lines.h"
#include "combat/step_tests.h"
#include "combat/stop_bits.h"
#include "combat/traces.h"
#include "map/cells.h"
#include "map/tiles.h"
#include "map/view.h"

// Drives the combat geometry calls over one synthetic map, which the setup fills once from four
// tile kinds and then turns into grids. An input is read as a run of 16-bit values: the first ten
// go to the calls as they are, and later draws are folded into ranges. Counts and coordinates that
// come back are checked, and a bad one aborts. The missile call's points feed the flame calls, so
// their order matters.
void ResetMapModelForTests();

namespace {

struct Reader {
    const uint8_t* data;
    size_t size, at = 0;
    int16_t Next() {
        int16_t v = 0;
        // Past the end the value stays 0 and the position still advances, so a short input yields
        // zeros and every call is still made; an odd last byte is dropped.
        if (at + 2 <= size) std::memcpy(&v, data + at, 2);
        at += 2;
        return v;
    }
    // Within [lo, hi]: keeps each call's running time small.
    int16_t Within(int16_t lo, int16_t hi) {
        const int32_t span = hi - lo + 1;
        // A C++ remainder takes the sign of its dividend, so the span is added and the remainder
        // taken again. For [-2, 20] the span is 23: a drawn -5 becomes 18, then 16. Exhausted
        // input gives lo.
        return int16_t(lo + ((int32_t(Next()) % span) + span) % span);
    }
};

uint16_t Tile(int a) { return uint16_t(kSlotPresent | (a << kSlotIndexShift)); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ResetMapModelForTests();
    ResetStopBitsForTests();
    CreateHitTable();
    g_TileAttributes[1] = TileAttribute{0, 0xF0F1, 0x1EF, 0x1EF};
    g_TileAttributes[2] = TileAttribute{uint16_t(TA_INVERTED | (8u << TA_GRADIENT_SHIFT)), 0xF0F1, 0x1EF, 0x1EF};
    // 0x49 sets bits 0, 3 and 6; the third value repeats that in three groups of nine bits, the
    // fourth leaves out the middle group.
    g_TileAttributes[3] = TileAttribute{TA_WINDOW, 0xF0A0, 0x49 | (0x49 << 9) | (0x49 << 18), 0x49 | (0x49 << 18)};
    g_TileAttributes[4] = TileAttribute{0, 0x50C0, 1u << 13, 1u << 22};
    for (int a = 1; a <= 4; ++a) g_TileDefinitions[0][a].attribute = int16_t(a);
    g_TileDefinitions[0][3].type = 32;
    for (int l = 0; l < kMapLevels; ++l)
        for (int y = 0; y < kMapHeight; ++y)
            for (int x = 0; x < kMapWidth; ++x) {
                MapCell& c = g_MapCells[l][y][x];
                // Level 0 is filled everywhere, higher levels only on every fifth diagonal, which
                // leaves gaps. Row 0 and column 0 take tile 2 there, their product being 0.
                if (l == 0 || (x + y + l) % 5 == 0) c.slot[0] = Tile((x * y) % 11 == 0 ? 2 : 1);
                if (x % 7 == 0) {
                    c.slot[1] = Tile(3);
                    c.flags |= CELL_SIDE_WALL | ((y % 3 == 0) ? CELL_LOCKED_DOOR : 0);
                }
                if ((x + y) % 9 == 0) c.slot[3] = Tile(4);
                if ((x * 3 + y) % 13 == 0) c.flags |= uint32_t(7) << CELL_BURN_SMOKE_SHIFT;
            }
    // The grids are rebuilt only after the attributes, definitions and cells are all in place.
    SB_RebuildGrid();
    VisRebuildGrid();
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope endInput;
    Reader r{data, size};
    int16_t v[10];
    for (int16_t& x : v) x = r.Next();
    int16_t points[3 * 16] = {};
    SB_ShootGun(v[0], v[1], v[2], 0, v[3], v[4], v[5], v[6], r.Within(0, 500));
    if (HitTableCount() > kHitRecords) std::abort();
    const int16_t n = SB_ShootGunEx(v[0], v[1], v[2], 0, v[3], v[4], v[5], v[6], r.Within(0, 500), points, 16);
    if (n < 0 || n > 16) std::abort();
    // The coordinate triples swap places compared with the shots above. The same array is passed
    // again, so from here m, not n, bounds its points.
    const int16_t m = SB_ShootMissileEx(v[3], v[4], v[5], 0, v[0], v[1], v[2], v[7], r.Within(0, 500), points, 16);
    if (m < 0 || m > 16) std::abort();
    SB_DropMissile(v[8], v[9], 0, v[7]);
    SB_ThrowGrenade(r.Within(-50, 450), r.Within(-50, 350), r.Within(-30, 50), 0, v[6], r.Within(-30, 60),
                    r.Within(-50, 450), r.Within(-50, 350), r.Within(-30, 50));
    // The table must hold a record by now, or the index count - 1 below would be -1.
    if (HitTableCount() > kHitRecords || HitTableCount() < 1) std::abort();
    const HitRecord& last = HitTableGet(HitTableCount() - 1);
    if (last.x < 0 || last.x >= kMapWidth || last.y < 0 || last.y >= kMapHeight || last.level < 0 ||
        last.level >= kMapLevels)
        std::abort();
    int16_t cells[6];
    // The count is the caller's: at most the points written.
    const int16_t written = v[8] > m ? m : v[8];
    // A negative count goes through unchanged: v[8] of -3 stays -3, while 200 with m at 5 becomes
    // 5.
    FlameSegmentCells(points, written, v[9], cells, cells + 3);
    FlameSegmentCellsByMode(points, written, v[9], cells, cells + 3);
    // -7 lies outside each accepted range, so a step reported as possible with an output left
    // unset aborts.
    int16_t ox = -7, oy = -7, ol = -7;
    if (SB_CanStep(v[0], v[1], v[2], v[3], v[4], &ox, &oy, &ol, v[5]) &&
        (ox < 0 || ox >= kMapWidth || oy < 0 || oy >= kMapHeight || ol < 0 || ol >= 6))
        std::abort();
    SB_CheckHeight(v[0], v[1], v[2], uint8_t(v[3]), uint8_t(v[4]));
    const int16_t s = CheckLineOfSight(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
    if (s < 0 || s > 15) std::abort();
    VisObscurity(v[7], v[8], v[9]);
    SetLayerFilter(int16_t(v[9] & 7));
    VisMarkViewAround(r.Within(-5, 135), r.Within(-5, 105), r.Within(-2, 9), v[8], r.Within(-2, 20));
    HitTableSetExtra(0);
    HitTableDump();
    return 0;
}
