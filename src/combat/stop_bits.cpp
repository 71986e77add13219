// The sub-cell grids: layout, filling from the map and the wrappers.
#include "combat/stop_bits.h"

#include <array>

#include "combat/combat.h"
#include "map/cells.h"
#include "map/queries.h"
#include "platform/platform.h"

static_assert(kSubZ == 3 * kMapLevels, "three sub-levels to a level");
static_assert(kGridCellsX == kMapWidth && kGridCellsY == kMapHeight, "one grid cell to a map cell");

namespace {
// Bit n of a nine-bit value moved to bit 6 n: one layer of a block spread
// over the six sub-levels' places of its nine columns.
constexpr std::array<uint64_t, 512> kSpread = [] {
    std::array<uint64_t, 512> t{};
    for (uint32_t v = 0; v < 512; ++v)
        for (int n = 0; n < 9; ++n)
            if ((v >> n) & 1u) t[v] |= uint64_t(1) << (6 * n);
    return t;
}();

// The levels whose body room holds a stop of a cell whose nine columns,
// or'ed, are `any`.
// A body's room on level l is the sub-levels 3 l + 1 .. 3 l + 6: shifted
// down by one, the three-bit groups l and l + 1.
uint8_t BusyLevels(uint32_t any) {
    static_assert(BodyRoomMask(0) == 0x7Eu, "a body's room is two levels' thirds");
    const uint32_t a = any >> 1;
    const uint32_t group = a | a >> 1 | a >> 2;     // bit 3 k: group k holds a stop
    uint32_t x = (group | group >> 3) & 0x49249u;   // bit 3 l: level l is busy
    // Bits 0, 3, .., 18 gathered into bits 0 .. 6.
    x = (x | x >> 2) & 0xC30C3u;
    x = (x | x >> 4) & 0x0F00Fu;
    x = (x | x >> 8) & 0x000FFu;
    return uint8_t(x);
}

// Static storage: creation cannot fail, and a destroyed grid's pointer is
// simply null again.
constinit StopBits g_blocking(0);
constinit Vis g_visibility;
}  // namespace

StopBits* BlockingGrid = nullptr;
Vis* VisibilityGrid = nullptr;
TraceBoundsRecord TraceBounds;

void StopBits::Clear() {
    for (uint32_t& c : columns_) c = 0;
    for (uint8_t& b : busy_) b = 0;
}

void StopBits::RefreshAllBusy() {
    if (selector_ != kStopMove) return;
    for (int32_t cy = 0; cy < kGridCellsY; ++cy)
        for (int32_t cx = 0; cx < kGridCellsX; ++cx) RefreshBusy(cx, cy);
}

void StopBits::RefreshBusy(int32_t cx, int32_t cy) {
    if (selector_ != kStopMove) return;
    const uint32_t* c = &columns_[3 * cx * kSubY + 3 * cy];
    uint32_t any = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) any |= c[i * kSubY + j];
    busy_[cy * kGridCellsX + cx] = BusyLevels(any);
}

StopBits::CellColumns StopBits::GetCellColumns(int16_t x, int16_t y) const {
    CellColumns c;
    if (!Inside(3 * x, 3 * y, 0) || !Inside(3 * x + 2, 3 * y + 2, 0)) return c;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) c.columns[3 * i + j] = columns_[(3 * x + i) * kSubY + 3 * y + j];
    c.busy = busy_[y * kGridCellsX + x];
    return c;
}

void StopBits::PutCellColumns(int16_t x, int16_t y, const CellColumns& c) {
    if (!Inside(3 * x, 3 * y, 0) || !Inside(3 * x + 2, 3 * y + 2, 0)) return;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) columns_[(3 * x + i) * kSubY + 3 * y + j] = c.columns[3 * i + j];
    busy_[y * kGridCellsX + x] = c.busy;
}

uint32_t StopBits::GetStopBlock(int16_t x, int16_t y, int16_t level) const {
    uint32_t block = 0;
    int bit = 0;
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i, ++bit)
                if (TestStopBit(int16_t(3 * x + i), int16_t(3 * y + j), int16_t(3 * level + k))) block |= 1u << bit;
    return block;
}

void StopBits::SetStopBlock(int16_t x, int16_t y, int16_t level, uint32_t block) {
    // A cell lies wholly inside the grid or wholly outside.
    if (WriteBlock(x, y, level, block)) RefreshBusy(x, y);
}

bool StopBits::WriteBlock(int16_t x, int16_t y, int16_t level, uint32_t block) {
    // The grid's 21 sub-levels are the seven levels' three each: a level is
    // wholly inside or wholly outside. Each of the nine columns then takes its
    // three sub-levels (block bits b, b + 9 and b + 18) in one write.
    if (!Inside(0, 0, 3 * level)) return false;
    const int32_t z0 = 3 * level;
    const uint32_t keep = ~(7u << z0);
    const int32_t sx0 = 3 * x, sy0 = 3 * y;
    const bool whole = Inside(sx0, sy0, 0) && Inside(sx0 + 2, sy0 + 2, 0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            if (!whole && !Inside(sx0 + i, sy0 + j, 0)) continue;
            const uint32_t b = block >> (3 * j + i);
            const uint32_t three = (b & 1u) | ((b >> 8) & 2u) | ((b >> 16) & 4u);
            uint32_t& c = columns_[(sx0 + i) * kSubY + sy0 + j];
            c = (c & keep) | (three << z0);
        }
    return whole;
}

int16_t StopBits::TestBlockBit(int16_t x, int16_t y, int16_t level, uint32_t bit) const {
    if (bit == 0 || (bit & (bit - 1)) != 0 || (bit & ~kSubCellBlockMask) != 0) return 0;
    const int b = __builtin_ctz(bit);
    return TestStopBit(int16_t(3 * x + b % 3), int16_t(3 * y + (b / 3) % 3), int16_t(3 * level + b / 9));
}

void StopBits::Rebuild() {
    Clear();
    for (int16_t level = 0; level < kMapLevels; ++level)
        for (int32_t y = g_MapBounds.y_min; y < g_MapBounds.y_max; ++y)
            for (int32_t x = g_MapBounds.x_min; x < g_MapBounds.x_max; ++x)
                WriteBlock(int16_t(x), int16_t(y), level,
                           GetCellBlockMask(int16_t(x), int16_t(y), level, selector_) & kSubCellBlockMask);
    RefreshAllBusy();
}

void StopBits::RefreshCell(int16_t x, int16_t y, int16_t level) {
    if (!CellAt(x, y, level)) return;
    SetStopBlock(x, y, level, GetCellBlockMask(x, y, level, selector_) & kSubCellBlockMask);
}

void StopBits::RefreshCellAndAbove(int16_t x, int16_t y, int16_t level) {
    const int32_t sx0 = 3 * x, sy0 = 3 * y;
    if (!CellAt(x, y, level) || level >= 6 || !Inside(sx0, sy0, 0) || !Inside(sx0 + 2, sy0 + 2, 0)) {
        RefreshCell(x, y, level);
        if (level < 6) RefreshCell(x, y, int16_t(level + 1));
        return;
    }
    // The masks read the cells, never the grid: both are made before either
    // is written. The cell above's own stop mask serves both. What the
    // neighbours lend never reads a body's centre column, so their tiles
    // alone are asked: only the two cells' own masks ask for the soldiers.
    // The tiles' masks of the cell (0), the cell above (1) and the one above
    // that (2), and of the x and y neighbours on the two levels (3 to 6).
    // The blocking grid takes them from the masks kept beside the map:
    // a search refreshes the cells of every soldier before and after it runs.
    const int16_t up = int16_t(level + 1);
    const bool nextX = x + 1 < kMapWidth, nextY = y + 1 < kMapHeight, third = up + 1 < kMapLevels;
    uint32_t t[7];
    if (selector_ == kStopMove) {
        const uint32_t* m = CellTileMoveMasks() + (level * kCellsPerLevel + y * kMapWidth + x);
        t[0] = m[0];
        t[1] = m[kCellsPerLevel];
        t[2] = third ? m[2 * kCellsPerLevel] : 0;
        t[3] = nextX ? m[1] : 0;
        t[4] = nextY ? m[kMapWidth] : 0;
        t[5] = nextX ? m[kCellsPerLevel + 1] : 0;
        t[6] = nextY ? m[kCellsPerLevel + kMapWidth] : 0;
    } else {
        t[0] = GetCellTileStopMask(x, y, level, selector_);
        t[1] = GetCellTileStopMask(x, y, up, selector_);
        t[2] = GetCellTileStopMask(x, y, int16_t(up + 1), selector_);
        t[3] = GetCellTileStopMask(int16_t(x + 1), y, level, selector_);
        t[4] = GetCellTileStopMask(x, int16_t(y + 1), level, selector_);
        t[5] = GetCellTileStopMask(int16_t(x + 1), y, up, selector_);
        t[6] = GetCellTileStopMask(x, int16_t(y + 1), up, selector_);
    }
    const uint32_t upMask = t[1] | CellBodyStopMask(x, y, up, selector_);
    const uint32_t low =
        (t[0] | CellBodyStopMask(x, y, level, selector_) | NeighbourStopBits(upMask, t[3], t[4])) & kSubCellBlockMask;
    const uint32_t high = (upMask | NeighbourStopBits(t[2], t[5], t[6])) & kSubCellBlockMask;
    // Column 3 j + i takes bit 3 j + i of each of the six layers (three of
    // the cell, three of the one above), bottom first.
    const uint64_t six = kSpread[low & 511] | kSpread[(low >> 9) & 511] << 1 | kSpread[low >> 18] << 2 |
                         kSpread[high & 511] << 3 | kSpread[(high >> 9) & 511] << 4 | kSpread[high >> 18] << 5;
    const int32_t z0 = 3 * level;
    const uint32_t keep = ~(63u << z0);
    uint32_t any = 0;
    const auto put = [&](uint32_t* c, int k) {
        *c = (*c & keep) | (uint32_t((six >> (6 * k)) & 63u) << z0);
        any |= *c;
    };
    uint32_t* c = &columns_[sx0 * kSubY + sy0];
    put(c, 0), put(c + 1, 3), put(c + 2, 6);
    c += kSubY;
    put(c, 1), put(c + 1, 4), put(c + 2, 7);
    c += kSubY;
    put(c, 2), put(c + 1, 5), put(c + 2, 8);
    if (selector_ == kStopMove) busy_[y * kGridCellsX + x] = BusyLevels(any);
}

int16_t StopBitsCreate() {
    BlockingGrid = &g_blocking;
    g_blocking.SetDebugRequest(0);
    return 1;
}
void StopBitsDestroy() { BlockingGrid = nullptr; }
int16_t CreateVisibility() {
    VisibilityGrid = &g_visibility;
    g_visibility.SetDebugRequest(0);
    return 1;
}
void DestroyVisibility() { VisibilityGrid = nullptr; }

void SetStopGridBounds(int16_t x0, int16_t x1, int16_t y0, int16_t y1) {
    TraceBounds.xMin = int16_t(3 * x0);
    TraceBounds.xLimit = int16_t(3 * x1 + 2);
    TraceBounds.yMin = int16_t(3 * y0);
    TraceBounds.yLimit = int16_t(3 * y1 + 2);
}

void SB_RebuildGrid() {
    if (BlockingGrid) BlockingGrid->Rebuild();
}
void SB_RefreshCell(int16_t x, int16_t y, int16_t level) {
    if (BlockingGrid) BlockingGrid->RefreshCell(x, y, level);
}
void SB_RefreshCellAndAbove(int16_t x, int16_t y, int16_t level) {
    if (BlockingGrid) BlockingGrid->RefreshCellAndAbove(x, y, level);
}
void SB_SetStopBit(int16_t sx, int16_t sy, int16_t sz, int16_t on) {
    if (!BlockingGrid) return;
    if (on)
        BlockingGrid->SetStopBit(sx, sy, sz);
    else
        BlockingGrid->ClearStopBit(sx, sy, sz);
}
uint32_t SB_GetStopBlock(int16_t x, int16_t y, int16_t level) {
    return BlockingGrid ? BlockingGrid->GetStopBlock(x, y, level) : 0;
}
void SB_SetDebugRequest(int32_t value) {
    if (BlockingGrid) BlockingGrid->SetDebugRequest(value);
}
int32_t SB_GetDebugRequest() { return BlockingGrid ? BlockingGrid->GetDebugRequest() : 0; }

void VisRebuildGrid() {
    if (VisibilityGrid) VisibilityGrid->Rebuild();
}
void VisRefreshCell(int16_t x, int16_t y, int16_t level) {
    if (VisibilityGrid) VisibilityGrid->RefreshCell(x, y, level);
}
int16_t VisTestStopBit(int16_t sx, int16_t sy, int16_t sz) {
    return VisibilityGrid ? VisibilityGrid->TestStopBit(sx, sy, sz) : 0;
}
uint32_t VisGetStopBlock(int16_t x, int16_t y, int16_t level) {
    return VisibilityGrid ? VisibilityGrid->GetStopBlock(x, y, level) : 0;
}
void VisSetDebugRequest(int32_t value) {
    if (VisibilityGrid) VisibilityGrid->SetDebugRequest(value);
}
int32_t VisGetDebugRequest() { return VisibilityGrid ? VisibilityGrid->GetDebugRequest() : 0; }

void ResetStopBitsForTests() {
    StopBitsCreate();
    CreateVisibility();
    g_blocking.Clear();
    g_visibility.Clear();
    TraceBounds = TraceBoundsRecord{};
}
KEZ_REGISTER_TEST_RESET(g_stopBitsResetRegistered, Combat, &ResetStopBitsForTests);
