// Where a scripted player points at the map: the screen point that picks a
// cell, and whether a cell's picture stands in the view beside the panel.
#pragma once
#include <cstdint>

#include "core/types.h"
#include "game/mission.h"
#include "map/view.h"

namespace viewpoints {

// The left edge of what the map shows: the panel's when it is in.
inline int PanelLeft() { return g_PanelState == 2 ? g_PanelClipRect.left : 1 << 20; }

// A screen point that picks the cell (level 0) beside the panel, `margin`
// pixels in from the view's edges (where the pointer scrolls the view): the
// middle of the points that pick it; false when none does.
inline bool CellPoint(int16_t x, int16_t y, int* px, int* py, int margin = 8) {
    const auto& v = g_ViewState.view;
    long sx = 0, sy = 0, n = 0;
    for (int vy = margin; vy < v.height - margin; vy += 2)
        for (int vx = margin; vx < v.width - margin && vx + v.left < PanelLeft() - margin; vx += 2) {
            int16_t cx = -1, cy = -1;
            ViewToCell(vx + v.originX, vy + v.originY, &cx, &cy, 0);
            if (cx == x && cy == y) sx += vx, sy += vy, ++n;
        }
    if (n == 0) return false;
    *px = int(sx / n) + v.left;
    *py = int(sy / n) + v.top;
    return true;
}

// The cell's picture (64 x 32 from its view point) lies in the view, left
// of the panel.
inline bool CellShownBesidePanel(int16_t x, int16_t y, int16_t level) {
    int32_t vx = 0, vy = 0;
    CellToView(x, y, level, &vx, &vy);
    const auto& v = g_ViewState.view;
    return vx >= 0 && vy >= 0 && vx + 64 <= v.width && vy + 32 <= v.height && vx + 64 + v.left <= PanelLeft();
}

}  // namespace viewpoints
