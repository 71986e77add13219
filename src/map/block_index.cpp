#include "map/block_index.h"

#include <cstring>

#include "map/cells.h"
#include "map/view.h"
#include "platform/platform.h"

uint8_t g_BlockHidden[kBlockColumns * kBlockRows];
uint8_t g_BlockPattern[kBlockColumns * kBlockRows];

namespace {
int Entry(int bx, int by) { return bx * kBlockRows + by; }

// Whether a cell of the block is unmarked on the layer filter, as
// IsCellLayerUnmarked answers for each cell; the filter is read once (a
// rebuild after a load visits every cell of the map).
bool BlockHasHiddenCell(int bx, int by) {
    const int16_t filter = GetLayerFilter();
    if (filter < 0 || filter > 8) return true;   // every cell counts as unmarked
    const uint8_t bit = filter == 8 ? 0 : uint8_t(1u << filter);
    for (int l = 0; l < kMapLevels; ++l)
        for (int y = by * 8; y < by * 8 + 8 && y < kMapHeight; ++y)
            for (int x = bx * 8; x < bx * 8 + 8 && x < kMapWidth; ++x) {
                const uint8_t layer = g_MapCells[l][y][x].layer;
                if (bit ? !(layer & bit) : layer != 0xFF) return true;
            }
    return false;
}

// Column and row offsets of direction box k: from, to.
struct Box {
    int c0, c1, r0, r1;
};
constexpr Box kBoxes[8] = {
    {-2, 0, -2, 0}, {-2, 2, -2, 0}, {0, 2, -2, 0}, {0, 2, -2, 2},
    {0, 2, 0, 2},   {-2, 2, 0, 2},  {-2, 0, 0, 2}, {-2, 0, -2, 2},
};
}  // namespace

void RebuildBlockIndex() {
    for (int bx = 0; bx < kBlockColumns; ++bx)
        for (int by = 0; by < kBlockRows; ++by)
            if (g_BlockHidden[Entry(bx, by)]) g_BlockHidden[Entry(bx, by)] = BlockHasHiddenCell(bx, by) ? 1 : 0;
    for (int bx = 0; bx < kBlockColumns; ++bx)
        for (int by = 0; by < kBlockRows; ++by) {
            uint8_t mask = 0;
            for (int k = 0; k < 8; ++k) {
                const Box& b = kBoxes[k];
                bool any = false;
                for (int c = bx + b.c0; c <= bx + b.c1 && !any; ++c)
                    for (int r = by + b.r0; r <= by + b.r1 && !any; ++r)
                        if (c >= 0 && c < kBlockColumns && r >= 0 && r < kBlockRows && g_BlockHidden[Entry(c, r)])
                            any = true;
                if (any) mask = uint8_t(mask | (1u << k));
            }
            g_BlockPattern[Entry(bx, by)] = mask;
        }
}

void ResetBlockIndex() {
    std::memset(g_BlockHidden, 1, sizeof(g_BlockHidden));
    RebuildBlockIndex();
}

int16_t IsBlockPatternSet(int16_t x, int16_t y, int16_t k) {
    if (x < 0 || y < 0 || x >= kMapWidth || y >= kMapHeight || k < 0 || k > 7) return 0;
    return (g_BlockPattern[Entry(x / 8, y / 8)] >> k) & 1;
}

void ResetBlockIndexForTests() {
    std::memset(g_BlockHidden, 0, sizeof(g_BlockHidden));
    std::memset(g_BlockPattern, 0, sizeof(g_BlockPattern));
}
KEZ_REGISTER_TEST_RESET(g_blockIndexResetRegistered, Map, &ResetBlockIndexForTests);
