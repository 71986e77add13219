// The map renderer. Every redraw is confined to the clip rectangle: the walk
// visits only the cells whose sprites can reach it, row by row (constant y,
// x growing), rows in growing y, which paints every pair of overlapping
// cells back to front; each cell is painted level by level, bottom up.
#include "map/renderer.h"

#include "core/identity.h"
#include "display/ports.h"
#include "map/cells.h"
#include "map/upward.h"
#include "map/object_sets.h"
#include "map/queries.h"
#include "map/tiles.h"
#include "map/tokens.h"
#include "map/view.h"
#include "sprite/sprite_sets.h"

namespace {

constexpr int16_t kTopLevel = 6;

// The builder's eight markers instead of the game's.

// How one level is painted: the plain stack, and the variants of the column
// repaint, the single-level repaints and the cursor's occluder repaints.
enum class Paint { Stack, Column, Level, FloorBase, Floor, Frame, AroundSprite };

bool Option(int bit) { return (DisplayOptions >> bit) & 1; }

// The top visible level as far as the cell array can hold it.
int16_t TopLevel() {
    const int16_t t = g_ViewState.view.topLevel;
    return t < 0 ? 0 : t > kTopLevel ? kTopLevel : t;
}

bool Hidden(const MapCell* c) { return IsCellLayerUnmarked(c) != 0; }

bool GroundPresent(int16_t x, int16_t y, int16_t level) { return SlotPresent(CellSlotAt(x, y, level, 0)); }
bool SlotHere(int16_t x, int16_t y, int16_t level, int slot) { return SlotPresent(CellSlotAt(x, y, level, slot)); }

int16_t GroundGradient(const MapCell& c) {
    const uint16_t g = c.slot[0];
    return SlotPresent(g) ? GetTileGradient(SlotSet(g), SlotIndex(g)) : 0;
}

void DrawSlotTile(const MapCell& c, int slot, int32_t sx, int32_t sy) {
    const uint16_t s = c.slot[slot];
    if (!SlotPresent(s)) return;
    if (c.flags & CELL_ALT_WALLS)
        DrawTileStippled(SlotSet(s), SlotIndex(s), int16_t(sx), int16_t(sy));
    else
        DrawTileSprite(SlotSet(s), SlotIndex(s), sx, sy);
}

// Step 2: the ground and what lies on it.
void PaintGround(const MapCell& c, int16_t x, int16_t y, int16_t k, int32_t sx, int32_t yL, bool levelMarks) {
    const uint16_t g = c.slot[0];
    const int16_t cover = int16_t((c.flags & CELL_OCCLUSION) >> CELL_OCCLUSION_SHIFT);
    if (cover <= TopLevel() || !SlotPresent(g) || !Option(0)) return;
    const int16_t set = SlotSet(g), index = SlotIndex(g);
    DrawTileSprite(set, index, sx, yL);
    if (g_ViewState.view.tileOverlay) DrawSlopeMarker(sx, yL, set, index);
    const bool path = (c.flags & CELL_PATH_SHOWN) != 0;
    if (path) DrawSlopeMarkerSilhouette(sx, yL, set, index, 254);
    if ((c.flags & CELL_OCCUPIED) && !(levelMarks && path))
        MapProgram().DrawNetPlayerMarker(sx, yL, set, index, x, y, k);
}

// Step 3: a soldier on the slope diagonally behind reaches into this cell.
void PaintSlopeCharacter(int16_t x, int16_t y, int16_t k, int32_t sx, int32_t yL) {
    if (k <= 0 || x <= 0 || y <= 0) return;
    const MapCell* b = CellAt(x - 1, y - 1, k - 1);
    if (!b || !(b->flags & CELL_OCCUPIED)) return;
    const int16_t g = GroundGradient(*b);
    if (g == 1) {
        if (SlotHere(x, int16_t(y - 1), int16_t(k - 1), 1) || SlotHere(int16_t(x - 1), y, int16_t(k - 1), 2)) return;
    } else if (g == 2 || g == 8) {
        if (SlotHere(int16_t(x - 1), y, int16_t(k - 1), 2) || SlotHere(x, int16_t(y - 1), k, 1)) return;
    } else {
        return;
    }
    MapProgram().DrawCharacterAtCell(int16_t(x - 1), int16_t(y - 1), int16_t(k - 1), sx, yL - g_Projection.pickHalf);
}

void PaintCharacters(const MapCell& c, int16_t x, int16_t y, int16_t k, int32_t sx, int32_t yL) {
    if (!Option(2)) return;
    const int32_t l = g_Projection.level;
    if ((c.flags & CELL_OCCUPIED) && (k == TopLevel() || (k + 1 < 7 && GroundPresent(x, y, int16_t(k + 1)))))
        MapProgram().DrawCharacterAtCell(x, y, k, sx, yL - l);
    if (k > 0 && (CellFlagsAt(x, y, k - 1) & CELL_OCCUPIED) && !SlotPresent(c.slot[0]))
        MapProgram().DrawCharacterAtCell(x, y, int16_t(k - 1), sx, yL);
}

void PaintMarkers(int16_t x, int16_t y, int16_t k, int32_t sx, int32_t yL) {
    if (CoreIsBuilder())
        DrawCellMarkersBuilder(x, y, k, sx, yL);
    else
        DrawCellMarkers(x, y, k, sx, yL);
}

// What level k of cell (x, y) paints from its wall slot `first` on: the
// walls from that one, the markers, the characters and the vehicle.
void PaintFromWallSlot(const MapCell& c, int16_t x, int16_t y, int16_t k, int32_t sx, int32_t yL, int first) {
    if (Option(1))
        for (int s = first; s <= 3; ++s) DrawSlotTile(c, s, sx, yL);
    PaintMarkers(x, y, k, sx, yL);
    DrawReinforcementMarker(x, y, k, sx, yL);
    PaintCharacters(c, x, y, k, sx, yL);
    if (c.flags & CELL_VEHICLE) DrawVehicleAtCell(x, y, k, sx, yL);
}

// One level k of cell (x, y) at (sx, yL), in the painting order.
void PaintLevel(int16_t x, int16_t y, int16_t k, int32_t sx, int32_t yL, Paint mode, bool withGround = true) {
    const MapCell* cp = CellAt(x, y, k);
    if (!cp) return;
    const MapCell& c = *cp;
    if (Option(11) && Hidden(&c)) {
        DrawHiddenCell(x, y, k, sx, yL);
        return;
    }
    const bool levelMarks = mode == Paint::Level || mode == Paint::FloorBase || mode == Paint::AroundSprite;
    if (withGround && (mode != Paint::FloorBase || GroundGradient(c) != 0))
        PaintGround(c, x, y, k, sx, yL, levelMarks);
    PaintSlopeCharacter(x, y, k, sx, yL);
    if (mode != Paint::Frame) {
        PaintFromWallSlot(c, x, y, k, sx, yL, 1);
        return;
    }
    for (int s = 1; s <= 3; ++s) DrawSlotTile(c, s, sx, yL);
    PaintMarkers(x, y, k, sx, yL);
    DrawReinforcementMarker(x, y, k, sx, yL);
    if (c.flags & CELL_VEHICLE) DrawVehicleAtCell(x, y, k, sx, yL);
    if (Option(2) && (c.flags & CELL_OCCUPIED)) MapProgram().DrawCharacterAtCell(x, y, k, sx, yL - g_Projection.level);
}

// Levels from..top of a cell with level 0 at (sx, sy); the first level
// without its ground when asked. A level is painted while the one below it
// reaches into the view: its pass draws the man standing on that level,
// down to the foot of his cell's diamond.
void PaintStack(int16_t from, int16_t top, int32_t sx, int32_t sy, int16_t x, int16_t y, Paint mode,
                bool firstWithoutGround, int16_t skipUpTo = -1) {
    const int32_t l = g_Projection.level, h = g_Projection.halfHeight;
    int32_t yL = sy - (from - 1) * l;
    for (int16_t k = from; k <= top && yL > -2 * h; ++k) {
        yL -= l;
        if (k <= skipUpTo) continue;
        PaintLevel(x, y, k, sx, yL, mode, !(firstWithoutGround && k == from));
    }
}

// A single level at the cell's own view position.
int16_t PaintOwnLevel(int16_t x, int16_t y, int16_t level, Paint mode) {
    if (x < 0 || y < 0 || level < 0) return -1;
    int32_t sx, sy;
    CellToView(x, y, level, &sx, &sy);
    PaintLevel(x, y, level, sx, sy, mode);
    return 1;
}

void DrawSetTile(const SpriteSet& s, int16_t index, int32_t sx, int32_t sy, bool raise) {
    const Sprite* sprite = SpriteSetImage(&s, index);
    if (!sprite) return;
    const int16_t n = g_Projection.zoom;
    if (n <= 1) {
        DrawSetImage(MapPort(), &s, index, int16_t(sx + sprite->x), int16_t(sy + sprite->y));
        return;
    }
    int32_t y = sy + sprite->y / n;
    if (raise && sprite->y < 0 && n > 2) --y;
    DrawSetImageSlot2(MapPort(), &s, index, int16_t(sx + sprite->x / n), int16_t(y), int16_t(n - 1));
}

}  // namespace

void DrawTileSprite(int16_t set, int16_t index, int32_t sx, int32_t sy) {
    DrawSetTile(ObjAreaSet(set), index, sx, sy, true);
}

void DrawMiscSprite(int16_t area, int16_t index, int32_t sx, int32_t sy) {
    DrawSetTile(MiscAreaSet(area), index, sx, sy, false);
}

// The cells that can reach the clip rectangle, back to front. The row
// starts move by twice the half steps, so every cell is placed exactly
// where the projection puts it at every zoom.
template <class F>
void WalkClipCells(F paintCell) {
    const int32_t w = g_Projection.half, h = g_Projection.halfHeight, l = g_Projection.level;
    const int32_t t = 2 * w, d = 2 * h;
    const int32_t L = ClipRect.left, T = ClipRect.top, R = ClipRect.right, B = ClipRect.bottom;
    const int32_t ox = g_ViewState.view.originX, oy = g_ViewState.view.originY;
    if (w <= 0 || h <= 0 || R <= L || B <= T) return;
    const int32_t bottom = (TopLevel() + 1) * l + B;
    // A reduced tile is w / n rounded up wide, a pixel more than its column
    // at divisors that do not divide 128 (10): the rows start one pixel
    // further left, so the pixel it reaches into the next column is
    // repainted too.
    const int32_t A = L - w - 1, A2 = L - t - 1;
    int16_t px16, py16;
    ViewToCell(R + ox, T + oy, &px16, &py16, 0);
    int32_t cx = px16 - 2, cy = py16 - 2;
    if ((cx + cy) * h - w <= T + oy) ++cx;
    int32_t sx = (cx - cy) * w - w - ox, sy = (cx + cy) * h - h - oy;
    int32_t x = cx, y = cy, px = sx, py = sy;
    const auto restart = [&] { x = cx, y = cy, px = sx, py = sy; };
    while (sx > A) {
        if (px < R && py < bottom) {
            paintCell(x, y, px, py);
            ++x, px += w, py += h;
            continue;
        }
        --cx, ++cy, sx -= t;
        if (sx <= A2) ++cx, sx += w, sy += h;
        restart();
    }
    while (sy < bottom) {
        if (px < R && py < bottom) {
            paintCell(x, y, px, py);
            ++x, px += w, py += h;
            continue;
        }
        ++cx, ++cy, sy += d;
        restart();
    }
}

static bool InsideArray(int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < kMapWidth && y < kMapHeight; }

static void DrawOutsideTile(int32_t px, int32_t py) { DrawTileSprite(0, 0, px, py); }

namespace {
uint32_t g_viewRedraws = 0;
}  // namespace

uint32_t ViewRedrawCount() { return g_viewRedraws; }

// One cell of a walk over the clip, as the whole view paints it.
static void PaintWalkedCell(int16_t top, int32_t x, int32_t y, int32_t px, int32_t py) {
    if (!InsideArray(x, y) || !InPlayableArea(x, y))
        DrawOutsideTile(px, py);
    else
        DrawCellStack(top, px, py, int16_t(x), int16_t(y));
}

void RedrawView() {
    ++g_viewRedraws;
    const int16_t top = TopLevel();
    WalkClipCells([top](int32_t x, int32_t y, int32_t px, int32_t py) { PaintWalkedCell(top, x, y, px, py); });
    DrawMarkerFlag();
}

void DrawCellStack(int16_t top, int32_t sx, int32_t sy, int16_t x, int16_t y) {
    if (top > kTopLevel) top = kTopLevel;
    PaintStack(0, top, sx, sy, x, y, Paint::Stack, false);
}

void DrawCellColumn(int16_t x, int16_t y, int16_t start) {
    if (x < 0 || y < 0 || start < 0 || start > kTopLevel) return;
    const MapCell* c = CellAt(x, y, start);
    if (!c) return;
    int32_t sx, sy;
    CellToView(x, y, start, &sx, &sy);
    const bool flatGround = SlotPresent(c->slot[0]) && GroundGradient(*c) == 0;
    // Level 0 at the stack's own origin: PaintStack counts levels from there.
    const int32_t base = sy + start * g_Projection.level;
    PaintStack(flatGround ? int16_t(start + 1) : start, TopLevel(), sx, base, x, y, Paint::Column, !flatGround);
}

int16_t DrawCellLevel(int16_t x, int16_t y, int16_t level) { return PaintOwnLevel(x, y, level, Paint::Level); }
int16_t DrawOccluderFloorBase(int16_t x, int16_t y, int16_t level) { return PaintOwnLevel(x, y, level, Paint::FloorBase); }
int16_t DrawOccluderFloor(int16_t x, int16_t y, int16_t level) { return PaintOwnLevel(x, y, level, Paint::Floor); }
int16_t DrawOccluderFrame(int16_t x, int16_t y, int16_t level) { return PaintOwnLevel(x, y, level, Paint::Frame); }

// One level of a cell painted by `paint` at the cell's own view position,
// unless the cell is hidden: -1 for a negative coordinate, else 1.
template <class PaintFn>
static int16_t PaintShownLevel(int16_t x, int16_t y, int16_t level, PaintFn paint) {
    if (x < 0 || y < 0 || level < 0) return -1;
    const MapCell* c = CellAt(x, y, level);
    if (!c || (Option(11) && Hidden(c))) return 1;
    int32_t sx, sy;
    CellToView(x, y, level, &sx, &sy);
    paint(*c, sx, sy);
    return 1;
}

int16_t DrawMarkersOverCursor(int16_t x, int16_t y, int16_t level) {
    return PaintShownLevel(x, y, level, [&](const MapCell&, int32_t sx, int32_t sy) {
        PaintMarkers(x, y, level, sx, sy);
        DrawReinforcementMarker(x, y, level, sx, sy);
    });
}

int16_t RedrawCellLevelInRect(int16_t x, int16_t y, int16_t level, const Rect16* rect) {
    if (SetDirtyRect(rect->left, rect->top, rect->right, rect->bottom) > 0) DrawCellLevel(x, y, level);
    return 1;
}

int16_t DrawCellSlotsPlain(int16_t x, int16_t y, int16_t level) {
    return PaintShownLevel(x, y, level, [](const MapCell& c, int32_t sx, int32_t sy) {
        for (int s = 0; s < 4; ++s)
            if (SlotPresent(c.slot[s])) DrawTileSprite(SlotSet(c.slot[s]), SlotIndex(c.slot[s]), sx, sy);
    });
}

void RedrawCellSlot(int16_t x, int16_t y, int16_t level, int16_t slot) {
    if (slot != 1 && slot != 2) return;
    const MapCell* c = CellAt(x, y, level);
    if (!c) return;
    const Rect16 saved = ClipRect;
    const int32_t n = g_Projection.zoom;
    int32_t vx, vy;
    CellToView(x, y, level, &vx, &vy);
    int32_t l = slot == 1 ? vx : vx + 96 / n, r = slot == 1 ? vx + 32 / n : vx + 128 / n;
    int32_t t = vy - 48, b = vy + 48 / n;
    if (l < saved.left) l = saved.left;
    if (t < saved.top) t = saved.top;
    if (r > saved.right) r = saved.right;
    if (b > saved.bottom) b = saved.bottom;
    if (r <= l || b <= t || level > TopLevel()) return;
    if (SetDirtyRect(int16_t(l), int16_t(t), int16_t(r), int16_t(b)) < 0) return;
    // The wall goes back in front of the sprite, and with it what a whole
    // redraw paints over that wall: the rest of its level (a man standing
    // before it), the levels above (the roof over it) and the cells painted
    // after this one (a neighbour's tile reaching into the strip).
    const int16_t top = TopLevel();
    if (Option(11) && Hidden(c))
        DrawHiddenCell(x, y, level, vx, vy);
    else
        PaintFromWallSlot(*c, x, y, level, vx, vy, slot);
    PaintStack(int16_t(level + 1), top, vx, vy + level * g_Projection.level, x, y, Paint::Stack, false);
    WalkClipCells([&](int32_t cx, int32_t cy, int32_t px, int32_t py) {
        if (cy > y || (cy == y && cx > x)) PaintWalkedCell(top, cx, cy, px, py);
    });
    ClipRect = saved;
}

void DrawHiddenCell(int16_t x, int16_t y, int16_t k, int32_t sx, int32_t sy) {
    const MapCell* c = CellAt(x, y, k);
    if (!c) return;
    const auto hiddenAt = [](int32_t cx, int32_t cy, int32_t cl) { return Hidden(CellAt(cx, cy, cl)); };
    const bool above = k + 1 <= TopLevel() && hiddenAt(x, y, k + 1);
    const bool right = InPlayableArea(x + 1, y) && hiddenAt(x + 1, y, k);
    const bool front = InPlayableArea(x, y + 1) && hiddenAt(x, y + 1, k);
    if (above && right && front && k < TopLevel()) return;
    const bool left = !InPlayableArea(x - 1, y) || hiddenAt(x - 1, y, k);
    const bool back = !InPlayableArea(x, y - 1) || hiddenAt(x, y - 1, k);
    bool leftWall = false, rightWall = false;
    if (Option(1) && (!left || !back)) {
        DrawSlotTile(*c, 0, sx, sy);
        if (!left && SlotPresent(c->slot[1])) {
            DrawSlotTile(*c, 1, sx, sy);
            leftWall = true;
        }
        if (!back && SlotPresent(c->slot[2])) {
            DrawSlotTile(*c, 2, sx, sy);
            rightWall = true;
        }
    }
    const int16_t cover = leftWall && rightWall ? 36 : leftWall ? 35 : rightWall ? 34 : 33;
    DrawMiscSprite(0, cover, sx, sy);
}

void DrawCellMarkers(int16_t x, int16_t y, int16_t k, int32_t sx, int32_t sy) {
    const MapCell* c = CellAt(x, y, k);
    if (!c) return;
    const int16_t tokens = GetTokenSetNumber();
    const uint32_t f = c->flags;
    if ((f & CELL_MSN_EXIT) && Option(8)) DrawTileSprite(tokens, 6, sx, sy);
    if (f & CELL_MINE_FOUND) DrawTileSprite(tokens, 4, sx, sy - (GroundGradient(*c) >= 1 ? 24 : 0));
    if (f & CELL_CANISTER)
        DrawTileSprite(GetCanisterSetNumber(), int16_t((f & CELL_CODE) >> CELL_CODE_SHIFT), sx, sy);
    const int16_t s = int16_t((f & CELL_BURN_SMOKE) >> CELL_BURN_SMOKE_SHIFT);
    if (s) DrawTileSprite(tokens, int16_t(12 + s), sx, sy);
}

void DrawCellMarkersBuilder(int16_t x, int16_t y, int16_t k, int32_t sx, int32_t sy) {
    const MapCell* c = CellAt(x, y, k);
    if (!c) return;
    const int16_t tokens = GetTokenSetNumber();
    const uint32_t f = c->flags;
    if ((f & CELL_MSN_EXIT) && Option(8)) DrawTileSprite(tokens, 6, sx, sy);
    if ((f & CELL_MINE) && Option(6)) DrawTileSprite(tokens, 4, sx, sy - (GroundGradient(*c) >= 1 ? 24 : 0));
    const int16_t p = int16_t((f & CELL_START_PLAYER) >> CELL_START_PLAYER_SHIFT);
    if (p > 0 && Option(9)) DrawTileSprite(tokens, int16_t(p - 1), sx, sy);
    if ((f & CELL_INFO_TOK) && Option(5)) DrawTileSprite(tokens, 5, sx, sy);
    if ((f & CELL_CANISTER) && Option(4))
        DrawTileSprite(GetCanisterSetNumber(), int16_t((f & CELL_CODE) >> CELL_CODE_SHIFT), sx, sy);
    if ((f & CELL_MEDICAL) && Option(10)) DrawTileSprite(tokens, 10, sx, sy);
    if ((f & CELL_LOCKED_DOOR) && Option(12)) DrawTileSprite(tokens, 12, sx, sy);
    const int16_t s = int16_t((f & CELL_BURN_SMOKE) >> CELL_BURN_SMOKE_SHIFT);
    if (s > 0 && Option(13)) DrawTileSprite(tokens, int16_t(12 + s), sx, sy);
}

void DrawReinforcementMarker(int16_t x, int16_t y, int16_t k, int32_t sx, int32_t sy) {
    if (!(CellFlagsAt(x, y, k) & CELL_REINFORCE) || !Option(7)) return;
    const int16_t n = FindReinforcementPointAtCell(x, y, k);
    if (n < 0 || n >= kReinforcementPoints) return;
    // The side field doubles as the token image; the set check bounds it.
    DrawTileSprite(GetTokenSetNumber(), g_ReinforcementPoints[n].side, sx, sy);
}

// ---- Partial redraws around a moving sprite -------------------------------------------
void RedrawAroundSprite(int16_t x0, int16_t y0, int16_t level0, int16_t x1, int16_t y1, int16_t level1) {
    const bool horizontal = (y1 - y0) == (x0 - x1);
    const int16_t minX = x0 < x1 ? x0 : x1, minY = y0 < y1 ? y0 : y1;
    const int16_t maxX = x0 > x1 ? x0 : x1, maxY = y0 > y1 ? y0 : y1;
    const int16_t maxL = level0 > level1 ? level0 : level1;
    const int32_t rowSum = int32_t(x0) + y0;
    const int16_t top = TopLevel();
    WalkClipCells([&](int32_t x, int32_t y, int32_t px, int32_t py) {
        if (horizontal ? x + y <= rowSum : (x < minX || y < minY)) return;
        if (!InsideArray(x, y) || !InPlayableArea(x, y)) {
            DrawOutsideTile(px, py);
            return;
        }
        // Levels behind or under the sprite stay as they are.
        const bool behind = !horizontal && x <= maxX && y <= maxY;
        PaintStack(0, top, px, py, int16_t(x), int16_t(y), Paint::AroundSprite, false, behind ? maxL : int16_t(-1));
    });
    DrawMarkerFlag();
}

