// The builder's mini map ("Map"): the map engine's minimap drawn at two
// pixels a cell into the GENERAL port from row 480 on, shown in a window
// the size of the playable area; a click centres the view there.
#pragma once
#include <cstdint>

// The cell a click at x, y of the window's client area centres on.
void MiniMapCellAt(int32_t x, int32_t y, int16_t* cellX, int16_t* cellY);
// The minimap and its view frame drawn again while the window exists
// (after every copy of the view).
void RefreshMiniMapWindow();
// The Map window painted again (after a minimap refresh), while it is open.
void RepaintMiniMapWindow();
void ResetMiniMapForTests();
