// The selection outline: four lines through the outer corners of the
// selected cells, recorded in a point list as they are drawn.
#include "builder/outline.h"

#include <algorithm>

#include "map/view.h"
#include "platform/platform.h"
#include "sprite/lines.h"

namespace {

PointEntry g_points[kSelectionOutlinePoints];
PointList g_list;
bool g_shown = false;
uint32_t g_drawnAtRedraw = 0;   // ViewRedrawCount when it was drawn

void UseList() {
    if (!g_list.points) {
        g_list.points = g_points;
        g_list.current = g_points;
        g_list.last = -1;
        g_list.capacity = kSelectionOutlinePoints;
    }
    SetPointList(&g_list);
}

}  // namespace

void ForgetSelectionOutline() {
    UseList();
    ClearPointList();
    g_shown = false;
}

void EraseSelectionOutline() {
    if (!g_shown) return;
    if (ViewRedrawCount() != g_drawnAtRedraw) {
        ForgetSelectionOutline();
        return;
    }
    UseList();
    PlotPointList(MapPort(), 0, 0);
    g_shown = false;
}

void DrawSelectionOutline() {
    EraseSelectionOutline();
    const CursorBlock& c = g_ViewState.cursor;
    const ViewBlock& v = g_ViewState.view;
    const int16_t x0 = std::min(c.anchorX, c.x), x1 = std::max(c.anchorX, c.x);
    const int16_t y0 = std::min(c.anchorY, c.y), y1 = std::max(c.anchorY, c.y);
    // A cell's view position is the top left of its diamond's box: the top
    // corner lies half a tile to the right, the side corners half a diamond
    // down, the bottom corner a whole diamond down. The topmost cell of the
    // rectangle is (x0, y0), the rightmost (x1, y0), the lowest (x1, y1),
    // the leftmost (x0, y1).
    const int32_t half = g_Projection.half, down = g_Projection.halfHeight;
    int32_t px[4], py[4];
    CellToView(x0, y0, c.level, &px[0], &py[0]);
    CellToView(x1, y0, c.level, &px[1], &py[1]);
    CellToView(x1, y1, c.level, &px[2], &py[2]);
    CellToView(x0, y1, c.level, &px[3], &py[3]);
    px[0] += half;
    px[1] += 2 * half, py[1] += down;
    px[2] += half, py[2] += 2 * down;
    py[3] += down;
    UseList();
    ClearPointList();
    auto clamp = [](int32_t n) { return int16_t(std::clamp<int32_t>(n, -32000, 32000)); };
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        DrawClippedLine(MapPort(), clamp(px[i]), clamp(py[i]), clamp(px[j]), clamp(py[j]), v.left, v.right, v.top,
                        v.bottom, kSelectionOutlineColour, 1, 0);
    }
    g_shown = true;
    g_drawnAtRedraw = ViewRedrawCount();
}

int32_t SelectionOutlinePixels() { return g_shown && g_list.points ? int32_t(g_list.last) + 1 : 0; }

void ResetSelectionOutlineForTests() {
    g_list = PointList{};
    g_shown = false;
    g_drawnAtRedraw = 0;
    if (CurrentPointList() && CurrentPointList()->points == g_points) SetPointList(nullptr);
}
KEZ_REGISTER_TEST_RESET(g_selectionOutlineResetRegistered, Builder, &ResetSelectionOutlineForTests);
