// The isometric projection at a zoom divisor, the view state, the edge-scroll
// steps and scrolling by a pixel offset.
#include <cstdlib>

#include "display/ports.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/queries.h"
#include "map/view.h"
#include "platform/platform.h"
#include "records/soldier.h"
#include "sound/ambient.h"

// Turns map cells into screen and view positions, picks cells back from points, and scrolls the
// drawn picture. The zoomed conversions read g_Projection, which SetZoomScale fills; the picking
// divides by its steps, so they have to be non-zero. CellToView subtracts the origin in
// g_ViewState.view, and ScrollViewBy moves that origin before it shifts the pixels and repaints
// the uncovered strips.
ViewState g_ViewState;
uint16_t DisplayOptions = 0x3FFF;
ProjectionSteps g_Projection;
ScrollSteps g_ScrollSteps;
int16_t g_PendingGlassSound = 0;


// Leaves *sx and *sy untouched on -1, which CellToView relies on. At zoom 1, cell (3, 1) on level
// 1 gives sx = 2 * 64 - 64 = 64 and sy = 4 * 32 - 32 - 48 = 48.
int16_t CellToScreen(int32_t x, int32_t y, int32_t level, int32_t* sx, int32_t* sy) {
    if (x < 0 || y < 0 || level < 0) return -1;
    const int32_t w = g_Projection.half, h = g_Projection.halfHeight, l = g_Projection.level;
    *sx = (x - y) * w - w;
    *sy = (x + y) * h - h - l * level;
    return 1;
}

int16_t CellToScreenUnzoomed(int32_t x, int32_t y, int32_t level, int32_t* sx, int32_t* sy) {
    if (x < 0 || y < 0 || level < 0) return -1;
    *sx = (x - y) * 64 - 64;
    *sy = (x + y) * 32 - 32 - 48 * level;
    return 1;
}

void CellToView(int32_t x, int32_t y, int32_t level, int32_t* vx, int32_t* vy) {
    // These far-off values become the result for a negative coordinate, so such a cell fails
    // IsCellInView-style range tests.
    int32_t sx = -0x4000000, sy = -0x4000000;
    if (CellToScreen(x, y, level, &sx, &sy) < 0) {
        *vx = sx;
        *vy = sy;
        return;
    }
    *vx = sx - g_ViewState.view.originX;
    *vy = sy - g_ViewState.view.originY;
}

static int16_t Clamp16(int32_t v) { return int16_t(v < -32767 ? -32767 : v > 32767 ? 32767 : v); }

void ViewPointToMap(int32_t px, int32_t py, int16_t* vx, int16_t* vy) {
    const int32_t n = g_Projection.zoom;
    *vx = Clamp16(px / n - g_ViewState.view.originX);
    *vy = Clamp16(py / n - g_ViewState.view.originY);
}

// Rounds to the nearest whole number, half-way going down; truncation toward
// zero first, as the picking always did.
static int32_t PickRound(float g) {
    // Only a step up is possible, so 2.5 gives 2 and 2.6 gives 3, while a negative value just
    // loses its fraction: -0.7 gives 0.
    int32_t v = int32_t(g);
    if (float(v) + 0.5f < g) ++v;
    return v;
}

// Inverts CellToScreen for a point inside the tile. At zoom 1, (128, 80) on level 1 gives u = 1, g
// = (80 + 48) / 64 + 1 = 3 and k = 3 - 2 = 1: cell (3, 1).
int16_t PickCellAtSteps(int32_t px, int32_t py, int16_t level, const ProjectionSteps& steps, int16_t* x, int16_t* y) {
    const float u = float(px) / float(steps.tile);
    const float lift = float(steps.level) * float(level);
    const float g = (float(py) + lift) / float(steps.pickHalf) + u;
    const float k = g - 2.0f * u;
    // Far outside the map the float is beyond any 16-bit cell; keep it there.
    const auto toCell = [](float v) -> int16_t {
        // The negated test also catches NaN, which must not reach the integer conversion.
        if (!(v > -30000.0f)) return -30000;
        if (!(v < 30000.0f)) return 30000;
        return int16_t(PickRound(v));
    };
    *x = toCell(g);
    *y = toCell(k);
    // Both outputs are written even on -1, and the map's upper edges are not checked here.
    return (*x < 0 || *y < 0) ? -1 : 1;
}

// The point must already include the view origin, as WalkClipCells passes it.
int16_t ViewToCell(int32_t px, int32_t py, int16_t* x, int16_t* y, int16_t level) {
    return PickCellAtSteps(px, py, level, g_Projection, x, y);
}

void CellToScreenRaised(int16_t x, int16_t y, int16_t level, int32_t* sx, int32_t* sy) {
    *sx = (int32_t(x) - y) * 64 - 64;
    *sy = (int32_t(x) + y) * 32 - 32 - 48 * int32_t(level);
    // Sloping ground lifts the point by half a level; flat (0) and missing (-1) ground do not.
    if (GetCellBaseClass(x, y, level) > 0) *sy -= 24;
}

void GetCharacterScreenPos(int16_t n, int32_t* sx, int32_t* sy) {
    const MsnChar* c = MsnCharAt(n);
    if (!c) {
        *sx = *sy = 0;
        return;
    }
    CellToScreenRaised(c->cell[0], c->cell[1], c->cell[2], sx, sy);
}

// Tests just the cell's projected point, edges included, not the extent of its tile.
int16_t IsCellInView(int32_t x, int32_t y, int32_t level) {
    int32_t vx, vy;
    if (x < 0 || y < 0 || level < 0) return 0;
    CellToView(x, y, level, &vx, &vy);
    return vx >= 0 && vx <= g_ViewState.view.width && vy >= 0 && vy <= g_ViewState.view.height ? 1 : 0;
}

// Each step is cut to a whole number: n = 3 gives tile 42, half 21, halfHeight 10 and level 16.
// The limit of 16 keeps every step above zero.
void SetZoomScale(int16_t n) {
    if (n <= 0) n = 1;
    if (n > 16) n = 16;
    g_Projection.tile = int16_t(128 / n);
    g_Projection.pickHalf = int16_t(64 / n);
    g_Projection.half = int16_t(64 / n);
    g_Projection.halfHeight = int16_t(32 / n);
    g_Projection.level = int16_t(48 / n);
    g_Projection.zoom = n;
}

int16_t GetZoomScale() { return g_Projection.zoom; }

void ScrollViewBy(int32_t dx, int32_t dy) {
    // A zero offset or a refused move still flips and redraws.
    if ((dx == 0 && dy == 0) || MoveViewOrigin(dx, dy) < 0) {
        FlipView();
        RedrawView();
        return;
    }
    if (g_CursorRedrawPending) {
        PresentFrame();
        FlipView();
    }
    const ViewBlock& v = g_ViewState.view;
    const int32_t W = v.width, H = v.height;
    const int32_t adx = std::abs(dx), ady = std::abs(dy);
    if (adx >= W || ady >= H) {
        // Nothing of the old picture stays in view.
        SetDirtyRect(v.left, v.top, v.right, v.bottom);
        RedrawView();
        SetDirtyRect(v.left, v.top, v.right, v.bottom);
        return;
    }
    // The view need not start at the port's corner (the builder's menu bar
    // lies over the port's top rows): what is kept and what is drawn anew
    // are both taken within the view rectangle.
    const int32_t L = v.left, T = v.top;
    // With dx = 10 and dy = 0 in a 640 x 480 view, a 630 x 480 block moves from L + 10 to L.
    const int16_t bw = int16_t(W - adx), bh = int16_t(H - ady);
    const int16_t sx = int16_t(L + (dx > 0 ? dx : 0)), sy = int16_t(T + (dy > 0 ? dy : 0));
    const int16_t tx = int16_t(L + (dx < 0 ? -dx : 0)), ty = int16_t(T + (dy < 0 ? -dy : 0));
    Port* p = MapPort();
    // Source and target overlap in one port, so the copy order matters: when the picture moves
    // down, lower rows must be copied before they are overwritten.
    if (dy < 0)
        PortCopyBlockBottomUp(p, p, bw, bh, sx, sy, tx, ty);
    else if (dx < 0)
        PortCopyBlockTopDown(p, p, bw, bh, sx, sy, tx, ty);
    else
        PortCopyBlock(p, p, bw, bh, sx, sy, tx, ty);
    const auto strip = [L, T](int32_t l, int32_t t, int32_t r, int32_t b) {
        if (SetDirtyRect(int16_t(L + l), int16_t(T + t), int16_t(L + r), int16_t(T + b)) > 0) RedrawView();
    };
    const auto vertical = [&](int32_t t) {
        if (dx > 0) strip(W - dx, t, W, H);
        else if (dx < 0) strip(0, t, -dx, H);
    };
    if (dy == 0) {
        vertical(0);
    } else if (dx == 0) {
        if (dy > 0) strip(0, H - dy, W, H);
        else strip(0, 0, W, -dy);
    } else if (dy > 0) {
        // The corner is painted once: for dx = 10, dy = 5 in 640 x 480, the right strip takes its
        // full height and the bottom one stops at column 630.
        vertical(0);
        if (dx > 0) strip(0, H - dy, W - dx, H);
        else strip(-dx, H - dy, W, H);
    } else {
        // Here the top strip takes the full width, so the side strip starts below it.
        strip(0, 0, W, -dy);
        vertical(-dy);
    }
    // The strips narrowed the dirty rectangle; widen it to the whole view again.
    SetDirtyRect(v.left, v.top, v.right, v.bottom);
}

void ClipCursorToView() {
    // The view rectangle from the window's origin, two rows short at the bottom.
    const ViewBlock& v = g_ViewState.view;
    plat::ConfinePointerTo(0, 0, v.right, v.bottom - 2);
}

// A speed of 3 gives 12, 24, 48 across and 6, 12, 24 down; GetScrollSpeed recovers it as slowX /
// 4.
void SetScrollSpeed(int16_t b) {
    if (b < 0) return;
    g_ScrollSteps = {int16_t(4 * b), int16_t(8 * b), int16_t(16 * b), int16_t(2 * b), int16_t(4 * b), int16_t(8 * b)};
}

int16_t GetScrollSpeed() { return int16_t(g_ScrollSteps.slowX >> 2); }

void IncreaseScrollSpeed() {
    ScrollSteps& s = g_ScrollSteps;
    s = {int16_t(s.slowX + 4), int16_t(s.mediumX + 8), int16_t(s.fastX + 16), int16_t(s.slowY + 2),
         int16_t(s.mediumY + 4), int16_t(s.fastY + 8)};
}

void DecreaseScrollSpeed() {
    ScrollSteps& s = g_ScrollSteps;
    // Speed 1 (slowX 4) is the lowest reached by stepping down, though SetScrollSpeed accepts 0.
    if (s.slowX < 5) return;
    s = {int16_t(s.slowX - 4), int16_t(s.mediumX - 8), int16_t(s.fastX - 16), int16_t(s.slowY - 2),
         int16_t(s.mediumY - 4), int16_t(s.fastY - 8)};
}

CharacterPlacement* GetPlacementSlot(int16_t i) {
    return i >= 0 && i < kMissionSlots ? &g_CharacterPlacements[i] : nullptr;
}

// Requests made between two calls merge into one sound, since the flag holds no count.
void PlayPendingTileSound() {
    if (!g_PendingGlassSound) return;
    PlayEffectSound(703);
    g_PendingGlassSound = 0;
}
