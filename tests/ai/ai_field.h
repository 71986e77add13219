// A flat field for the computer opponent's searches: one ground tile kind
// and one wall kind in tile set 1, cells filled through the map model, the
// blocking grids rebuilt; path searches and steps run on it as in a game.
#pragma once
#include <cstdint>

namespace aitest {

// Flat ground over x0..x1 x y0..y1 on level 0, playable bounds around it,
// and the grids rebuilt.
void OpenField(int16_t x0, int16_t y0, int16_t x1, int16_t y1);
// A cell nobody can enter (walls on every side) on level 0.
void BlockCell(int16_t x, int16_t y);
// After the cells changed.
void RebuildFieldGrids();

}  // namespace aitest
