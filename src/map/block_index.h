// The block index: for 8 x 8-cell blocks, whether any cell is still hidden,
// and per direction whether a block within two blocks that way is, so the
// sight code can skip view cones over ground already seen.
#pragma once
#include <cstdint>

constexpr int kBlockColumns = 17;
constexpr int kBlockRows = 13;
extern uint8_t g_BlockHidden[kBlockColumns * kBlockRows];
extern uint8_t g_BlockPattern[kBlockColumns * kBlockRows];

void RebuildBlockIndex();
void ResetBlockIndex();
// Bit k of the direction mask of the block holding cell (x, y); 0 for a
// cell outside the map or k outside 0..7.
int16_t IsBlockPatternSet(int16_t x, int16_t y, int16_t k);
void ResetBlockIndexForTests();
