// Moving the view and the cursor over the map, the layer marks that record
// what has been seen, and the cover levels that decide which ground shows.
#include "core/core.h"
#include "display/ports.h"
#include "map/cells.h"
#include "map/upward.h"
#include "records/game_state.h"
#include "map/queries.h"
#include "map/tiles.h"
#include "map/view.h"
#include "menu/menu.h"
#include "platform/platform.h"
#include "platform/pointer_place.h"
#include "records/soldier.h"
#include "sprite/areas.h"

namespace {
using ScrollFn = int16_t (*)(int16_t*, int16_t*);
// Called without a null check, so it must point at a handler at any time; NoScrollHandler stands
// for scrolling switched off.
ScrollFn g_ScrollHandler = NoScrollHandler;
// The pointer scrolls the view once it is beyond one of these lines. The defaults fit a 640 by 480
// view, and SetViewRect applies the same margins to a new one. It fills the fields by position, so
// their order matters.
struct ZoneLines {
    int16_t right = 640 - 16, left = 16, bottom = 480 - 32, top = 30;
};
ZoneLines g_Zones;
// 0 to 7 choose a single bit of a cell's layer byte, 8 means all eight together.
int16_t g_LayerFilter = 8;
}  // namespace

void EnableEdgeScroll() { g_ScrollHandler = EdgeScrollHandler; }
void DisableEdgeScroll() { g_ScrollHandler = NoScrollHandler; }

int16_t CallScrollHandler(int16_t* dx, int16_t* dy) { return g_ScrollHandler(dx, dy); }

int16_t NoScrollHandler(int16_t* dx, int16_t* dy) {
    *dx = *dy = 0;
    return -1;
}

// Returns 1 when either axis scrolls, else -1. An axis that does not scroll leaves its output
// untouched, so the caller must set both to 0 beforehand.
int16_t EdgeScrollHandler(int16_t* dx, int16_t* dy) {
    const int16_t x = CoreInput.mouseX, y = CoreInput.mouseY;
    // A pointer gone off to another window (or a window out of sight) is not
    // resting in an edge zone: its last place there would scroll on unseen.
    if (x < 0 || y < 0 || !plat::PointerInWindow()) return -1;
    const ScrollSteps& s = g_ScrollSteps;
    int16_t ox = 0, oy = 0;
    if (x > g_Zones.right) {
        const int d = x - g_Zones.right;
        // The step grows with the distance past the line. With the line at 624, x = 630 is slow,
        // 633 medium and 637 fast.
        ox = d > 12 ? s.fastX : d > 8 ? s.mediumX : s.slowX;
    } else if (x < g_Zones.left) {
        // Steps to the left are negative: x = 12 is slow, 6 medium and 2 fast.
        ox = int16_t(-(x < 4 ? s.fastX : x < 8 ? s.mediumX : s.slowX));
    }
    if (y > g_Zones.bottom) {
        const int d = y - g_Zones.bottom;
        // The bottom zone is deeper than the side ones. With the line at 448, y = 460 is slow, 463
        // medium and 477 fast.
        oy = d > 28 ? s.fastY : d > 14 ? s.mediumY : s.slowY;
    } else if (y < g_Zones.top) {
        oy = int16_t(-(y < 2 ? s.fastY : y < 14 ? s.mediumY : s.slowY));
    }
    if (ox) *dx = ox;
    if (oy) *dy = oy;
    return ox == 0 && oy == 0 ? -1 : 1;
}

int16_t SetViewRect(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    // A refused rectangle leaves the view and the scroll zones as they were.
    if (right < left || bottom < top || left < 0 || top < 0 || right < 0 || bottom < 0) return -1;
    if (right > ScreenPort.width) right = ScreenPort.width;
    if (bottom > ScreenPort.height) bottom = ScreenPort.height;
    // Trimming can pull the right edge past the left: 800..900 on a screen 640 wide becomes
    // 640..640, a view of width 0 and not a negative one.
    if (left > right) left = right;
    if (top > bottom) top = bottom;
    ViewBlock& v = g_ViewState.view;
    v.left = left;
    v.top = top;
    v.right = right;
    v.bottom = bottom;
    v.width = int16_t(right - left);
    v.height = int16_t(bottom - top);
    g_Zones = {int16_t(right - 16), int16_t(left + 16), int16_t(bottom - 32), int16_t(top + 30)};
    SetDirtyRect(left, top, right, bottom);
    return 1;
}

bool ViewOriginCanMove(int32_t dx, int32_t dy) {
    const ViewBlock& v = g_ViewState.view;
    // Cut to 16 bits just as MoveViewOrigin stores them, so the test judges the origin that would
    // really result.
    const int32_t nx = int16_t(v.originX + dx), ny = int16_t(v.originY + dy);
    int16_t cx, cy;
    // The cell under the middle of the view, picked on level 6, decides whether the move is
    // allowed. The limits at the far ends let it run six cells past the bounds.
    ViewToCell(v.left + v.width / 2 + nx, v.top + v.height / 2 + ny, &cx, &cy, 6);
    return cx >= g_MapBounds.x_min && cy >= g_MapBounds.y_min && cx <= g_MapBounds.x_max + 6 &&
           cy <= g_MapBounds.y_max + 6;
}

// All or nothing: if the combined move is refused, neither axis moves and the ambient sound is not
// updated.
int16_t MoveViewOrigin(int32_t dx, int32_t dy) {
    if (!ViewOriginCanMove(dx, dy)) return -1;
    ViewBlock& v = g_ViewState.view;
    v.originX = int16_t(v.originX + dx);
    v.originY = int16_t(v.originY + dy);
    MapMission().UpdateAmbientSound();
    return 1;
}

// A cell outside the playable area or the levels 0..6 is ignored without a report, and the view
// stays where it is.
static void CentreOn(int16_t x, int16_t y, int16_t level, bool panel) {
    if (!InPlayableArea(x, y) || level < 0 || level > 6) return;
    ViewBlock& v = g_ViewState.view;
    int32_t sx = 0, sy = 0;
    CellToScreen(x, y, level, &sx, &sy);
    v.originX = sx;
    v.originY = sy;
    // Moving the origin right by half the panel's width shows the cell that much further left: a
    // clip 200 wide shifts it by 100 pixels.
    if (panel && g_PanelState == 2) {
        Rect16 clip;
        MenuGetClipRect(&clip);
        v.originX += (clip.right - clip.left) / 2;
    }
    // Takes the origin from the tile's corner back to half a view before the tile's middle. A tile
    // at 1000 with half = 64 in a view 640 wide gives 1000 - (320 - 64) = 744, and 744 + 320 is
    // the tile's middle, 1064.
    v.originX -= v.width / 2 - g_Projection.half;
    v.originY -= v.height / 2 - g_Projection.halfHeight;
    // An edge scroll due at this moment is added at once. Only this extra step goes through the
    // limits of MoveViewOrigin.
    int16_t dx = 0, dy = 0;
    if (CallScrollHandler(&dx, &dy) > 0) MoveViewOrigin(dx, dy);
}

void CentreViewOnCell(int16_t x, int16_t y, int16_t level) { CentreOn(x, y, level, false); }
void CentreViewOnCellPanel(int16_t x, int16_t y, int16_t level) { CentreOn(x, y, level, true); }

void GetViewCentreCell(int16_t* x, int16_t* y) {
    const ViewBlock& v = g_ViewState.view;
    ViewToCell(v.originX + v.width / 2, v.originY + v.height / 2, x, y, 0);
}

// Redraws the view before the cursor, so that the cursor lies on top. Callers that need the result
// on the screen use RefreshView, which adds the blit.
void RefreshViewNoBlit() {
    FlipView();
    RedrawView();
    RedrawCursor(0);
}

void RefreshView() {
    RefreshViewNoBlit();
    BlitView();
}

int16_t EnableTileOverlay() {
    g_ViewState.view.tileOverlay = 1;
    RefreshView();
    return 1;
}
int16_t DisableTileOverlay() {
    g_ViewState.view.tileOverlay = 0;
    RefreshView();
    return 1;
}
int16_t ToggleTileOverlay() {
    g_ViewState.view.tileOverlay = g_ViewState.view.tileOverlay ? 0 : 1;
    RefreshView();
    return 1;
}

int16_t UpdateCursorFromMouse() {
    const ViewBlock& v = g_ViewState.view;
    const int16_t px = CoreInput.mouseX, py = CoreInput.mouseY;
    // The comparisons are strict, so a pointer exactly on the view's border does not move the
    // cursor.
    if (!(v.left < px && px < v.right && v.top < py && py < v.bottom)) return 0;
    CursorBlock& c = g_ViewState.cursor;
    int16_t cx, cy;
    // The same pixel means different cells on different levels, so the pick uses the level the
    // cursor is on.
    ViewToCell(px + v.originX, py + v.originY, &cx, &cy, c.level);
    const int16_t ox = c.x, oy = c.y;
    // Each axis is accepted by itself, which lets the cursor slide along the map's edge. The
    // footprint reaches towards lower coordinates, so with x_min = 20 and an extent of 2 the
    // lowest x is 22.
    if (g_MapBounds.x_min + c.extentX <= cx && cx < g_MapBounds.x_max) c.x = cx;
    if (g_MapBounds.y_min + c.extentY <= cy && cy < g_MapBounds.y_max) c.y = cy;
    return c.x != ox || c.y != oy ? 1 : 0;
}

// After a move, puts the cursor on the highest visible level that has opaque ground or hidden
// cover at the new cell. If there is none, it goes to level 0.
int16_t UpdateCursorFromMouseHugging() {
    const int16_t moved = UpdateCursorFromMouse();
    if (!moved) return 0;
    CursorBlock& c = g_ViewState.cursor;
    int16_t target = 0;
    for (int16_t l = g_ViewState.view.topLevel; l >= 0; --l) {
        const MapCell* cell = CellAt(c.x, c.y, l);
        if (!cell) continue;
        const uint16_t g = cell->slot[0];
        const bool opaque = SlotPresent(g) && !(SlotAttribute(g).flags & TA_TRANSPARENT);
        if (opaque || ((DisplayOptions & (1u << 11)) && IsCellLayerUnmarked(cell))) {
            target = l;
            break;
        }
    }
    // Each step is bounded by the level range, so a refused step ends the walk.
    while (c.level < target)
        if (CursorLevelUp() < 0) break;
    while (c.level > target)
        if (CursorLevelDown() < 0) break;
    return moved;
}

static void MovePointerBy(int dy) {
    int x = 0, y = 0;
    plat::GetPointerPosition(&x, &y);
    plat::WarpPointer(x, y + dy);
}

int16_t CursorLevelUp() {
    CursorBlock& c = g_ViewState.cursor;
    // The top of the footprint may not pass level 6: with a level extent of 2 the cursor stops at
    // level 4.
    if (c.level + c.extentLevel >= 6) return -1;
    // The pointer moves with the cursor by the height of one level, so that the next pick, made on
    // the new level, finds the same cell.
    MovePointerBy(-g_Projection.level);
    ++c.level;
    ViewBlock& v = g_ViewState.view;
    // The view opens upwards to keep the cursor visible. CursorLevelDown does not lower it again.
    if (c.level > v.topLevel && v.topLevel != 6) ++v.topLevel;
    return 1;
}

int16_t CursorLevelDown() {
    CursorBlock& c = g_ViewState.cursor;
    if (c.level <= 0) return -1;
    MovePointerBy(g_Projection.level);
    --c.level;
    return 1;
}

int16_t GetCursorCell(int16_t* x, int16_t* y, int16_t* level) {
    *x = g_ViewState.cursor.x;
    *y = g_ViewState.cursor.y;
    *level = g_ViewState.cursor.level;
    return 1;
}

int16_t GetCursorFootprint(int16_t* x, int16_t* y, int16_t* level) {
    *x = g_ViewState.cursor.extentX;
    *y = g_ViewState.cursor.extentY;
    *level = g_ViewState.cursor.extentLevel;
    return 1;
}

// The arguments run level, y, x, the reverse of GetCursorFootprint. An extent counts the cells
// beyond the cursor's own, so 0 is a single cell and 2 makes three.
int16_t SetCursorFootprint(int16_t level, int16_t y, int16_t x) {
    if (level < 0 || level > 2 || y < 0 || y > 2 || x < 0 || x > 2) return -1;
    g_ViewState.cursor.extentX = x;
    g_ViewState.cursor.extentY = y;
    g_ViewState.cursor.extentLevel = level;
    return 1;
}

int16_t SetCursorShape(int16_t n) {
    if (n < 0 || n > 7) return -1;
    g_ViewState.cursor.shape = n;
    return 1;
}
int16_t GetCursorShape() { return g_ViewState.cursor.shape; }

int16_t GetMouseButtons() {
    // Left is 1 and right is 2, so both together give 3.
    return int16_t((CoreInput.leftDown ? 1 : 0) | (CoreInput.rightDown ? 2 : 0));
}

int16_t GetViewLevel() { return g_ViewState.view.topLevel; }

// Out of range stores the nearest end and still returns -1. In range, 0 means the level was
// already set and 1 that it changed.
int16_t SetViewLevel(int16_t n) {
    int16_t& top = g_ViewState.view.topLevel;
    if (n < 0) {
        top = 0;
        return -1;
    }
    if (n > 6) {
        top = 6;
        return -1;
    }
    if (n == top) return 0;
    top = n;
    return 1;
}

int16_t SetViewLevelToCharacter(int16_t n) {
    const MsnChar* m = MsnCharAt(n);
    if (!m) return -1;
    const int16_t x = m->cell[0], y = m->cell[1], l = m->cell[2];
    const MapCell* cell = CellAt(x, y, l);
    if (!cell) return -1;
    // Looks one level higher when the character's own cell is unmarked or has a base class above
    // 0: a character on level 2 gives view level 3, one on level 6 stays at 6.
    if ((IsCellLayerUnmarked(cell) || GetCellBaseClass(x, y, l) > 0) && l < 6) return SetViewLevel(int16_t(l + 1));
    return SetViewLevel(l);
}

// ---- Layer marks --------------------------------------------------------------------
int16_t SetLayerFilter(int16_t n) {
    if (n < 0 || n > 8) return -1;
    g_LayerFilter = n;
    return 1;
}
int16_t GetLayerFilter() { return g_LayerFilter; }

int16_t MarkCellLayer(int16_t x, int16_t y, int16_t level) {
    MapCell* c = CellAt(x, y, level);
    if (!c) return 0;
    if (g_LayerFilter >= 0 && g_LayerFilter <= 7) {
        const uint8_t bit = uint8_t(1u << g_LayerFilter);
        // A mark that is already there ends the call with 0 and asks for no redraw. The filter
        // value 8 has no such shortcut and returns 1 each time.
        if (c->layer & bit) return 0;
        c->layer |= bit;
    } else if (g_LayerFilter == 8) {
        c->layer = 0xFF;
    }
    // A redraw is requested only if none is waiting and the cell can be seen: inside the view and
    // not above its top level.
    if (!g_ViewRefreshRequest && IsCellInView(x, y, level) && level <= g_ViewState.view.topLevel)
        g_ViewRefreshRequest = 1;
    return 1;
}

// Every cell of the playable area, on every level, carries every layer mark:
// nothing is hidden whichever layer the filter chooses.
void RevealMap() {
    for (int32_t l = 0; l < kMapLevels; ++l)
        for (int32_t y = g_MapBounds.y_min; y < g_MapBounds.y_max; ++y)
            for (int32_t x = g_MapBounds.x_min; x < g_MapBounds.x_max; ++x)
                if (MapCell* c = CellAt(x, y, l)) c->layer = 0xFF;
}

// The highlighted cells (drawn in the highlight colour) lose their mark.
void ClearSelectionMarks() {
    // Runs over the whole cell array, not just the playable area.
    for (auto& level : g_MapCells)
        for (auto& row : level)
            for (MapCell& c : row) c.flags &= ~CELL_PATH_SHOWN;
}

// The counterpart of MarkCellLayer, but it requests no redraw; the caller has to see to that.
int16_t UnmarkCellLayer(int16_t x, int16_t y, int16_t level) {
    MapCell* c = CellAt(x, y, level);
    if (!c) return 0;
    if (g_LayerFilter >= 0 && g_LayerFilter <= 7)
        c->layer &= uint8_t(~(1u << g_LayerFilter));
    else if (g_LayerFilter == 8)
        c->layer = 0;
    return 1;
}

int16_t IsCellLayerUnmarked(const MapCell* cell) {
    if (!cell) return 1;
    if (g_LayerFilter >= 0 && g_LayerFilter <= 7) return (cell->layer >> g_LayerFilter) & 1 ? 0 : 1;
    // Filter 8 needs all eight marks: a layer byte of 0x7F still counts as unmarked.
    if (g_LayerFilter == 8) return cell->layer == 0xFF ? 0 : 1;
    return 1;
}

// ---- Cover levels -------------------------------------------------------------------
namespace {
// The four probes 2 pixels inside the corners of a cell's full-size
// diamond: top, bottom, right, left. Full-size steps are used directly, so
// the shared zoom never changes while another thread may read it.
void Probes(int16_t x, int16_t y, int16_t level, int32_t px[4], int32_t py[4]) {
    int32_t sx = 0, sy = 0;
    CellToScreenUnzoomed(x, y, level, &sx, &sy);
    px[0] = sx + 64, py[0] = sy + 2;
    px[1] = sx + 64, py[1] = sy + 62;
    px[2] = sx + 126, py[2] = sy + 32;
    px[3] = sx + 2, py[3] = sy + 32;
}

// Full-size picking: the sums of ViewToCell with the zoom-1 steps, so the
// shared zoom never changes while another thread may read it.
void PickFull(int32_t px, int32_t py, int16_t level, int16_t* x, int16_t* y) {
    PickCellAtSteps(px, py, level, ProjectionSteps{}, x, y);
}
}  // namespace

// Stores the lowest level above the cell by which opaque tiles have covered all four probes, or 7
// if that never happens.
void ComputeCoverLevel(int16_t x, int16_t y, int16_t level) {
    if (!InPlayableArea(x, y) || level < 0 || level > 6) return;
    // Cells with a base class above 0 keep the cover level they have.
    if (GetCellBaseClass(x, y, level) > 0) return;
    int32_t px[4], py[4];
    Probes(x, y, level, px, py);
    // The marks are kept from level to level, since different tiles may share the covering: two
    // probes hidden on level 3 and the other two on level 5 give cover level 5.
    bool marked[4] = {false, false, false, false};
    for (int16_t lv = int16_t(level + 1); lv <= 6; ++lv) {
        for (int p = 0; p < 4; ++p) {
            int16_t cx, cy;
            PickFull(px[p], py[p], lv, &cx, &cy);
            // A pick outside the array has no tile to hide anything.
            const MapCell* c = CellAt(cx, cy, lv);
            if (!c) continue;
            const uint16_t g = c->slot[0];
            if (!SlotPresent(g) || (SlotAttribute(g).flags & TA_TRANSPARENT)) continue;
            if (cx < 0 || cx >= g_MapBounds.x_max || cy < 0 || cy >= g_MapBounds.y_max) break;
            marked[p] = true;
        }
        if (marked[0] && marked[1] && marked[2] && marked[3]) {
            SetCellCoverLevel(x, y, level, lv);
            return;
        }
    }
    SetCellCoverLevel(x, y, level, 7);
}

// Run it after the tile here has changed, as ComputeCoverLevel reads the tiles as they are now.
// The probes are followed down through each lower level to the cells this tile can hide. Two
// probes may meet the same cell, which is then just computed again.
void UpdateCoverLevelsBelow(int16_t x, int16_t y, int16_t level) {
    int32_t px[4], py[4];
    Probes(x, y, level, px, py);
    for (int16_t lv = int16_t(level - 1); lv >= 0; --lv)
        for (int p = 0; p < 4; ++p) {
            int16_t cx, cy;
            PickFull(px[p], py[p], lv, &cx, &cy);
            ComputeCoverLevel(cx, cy, lv);
        }
}

// The answer 0 is also given for a set or index outside the table.
int16_t GetTileGradient(int16_t set, int16_t index) {
    if (set < 0 || set >= kTileSets || index < 0 || index >= kTilesPerSet) return 0;
    return AttributeGradient(DefinitionAttribute(g_TileDefinitions[set][index]));
}

static int16_t SlopeMarkerImage(int16_t set, int16_t index) {
    if (set < 0 || set >= kTileSets || index < 0 || index >= kTilesPerSet) return -1;
    const TileAttribute& a = DefinitionAttribute(g_TileDefinitions[set][index]);
    const int16_t g = AttributeGradient(a);
    // Inverted slopes use images from 29 on and take two gradients per image: gradient 4 gives 31
    // when inverted, otherwise 24.
    return (a.flags & TA_INVERTED) ? int16_t(29 + g / 2) : int16_t(20 + g);
}

// Returns 1 even when there is no image to draw.
int16_t DrawSlopeMarker(int32_t sx, int32_t sy, int16_t set, int16_t index) {
    const int16_t m = SlopeMarkerImage(set, index);
    const SpriteSet s = MiscAreaSet(0);
    if (m < 0 || !SpriteSetImage(&s, m)) return 1;
    const int16_t z = g_Projection.zoom;
    // The stored image offsets are for full size, so they are divided by the zoom: an offset of 30
    // becomes 15 at zoom 2.
    const int16_t x = int16_t(sx + GetSetImageOffset(&s, m, 0) / z);
    const int16_t y = int16_t(sy + GetSetImageOffset(&s, m, 1) / z);
    if (z > 1)
        DrawSlot2(MapPort(), SpriteSetImage(&s, m), x, y, z - 1);
    else
        DrawSpriteAt(MapPort(), SpriteSetImage(&s, m), x, y);
    return 1;
}

// Places the image exactly as DrawSlopeMarker does. Change the offsets in both, or the silhouette
// will no longer match the marker.
int16_t DrawSlopeMarkerSilhouette(int32_t sx, int32_t sy, int16_t set, int16_t index, int32_t colour) {
    const int16_t m = SlopeMarkerImage(set, index);
    const SpriteSet s = MiscAreaSet(0);
    if (m < 0 || !SpriteSetImage(&s, m)) return 1;
    const int16_t z = g_Projection.zoom;
    const int16_t x = int16_t(sx + GetSetImageOffset(&s, m, 0) / z);
    const int16_t y = int16_t(sy + GetSetImageOffset(&s, m, 1) / z);
    DrawSetImageSilhouette(MapPort(), &s, m, x, y, colour, z);
    return 1;
}

void ResetViewForTests() {
    g_ViewState = ViewState{};
    // Sets the low fourteen bits, among them bit 11, so cells without their layer mark count as
    // hidden after a reset.
    DisplayOptions = 0x3FFF;
    g_Projection = ProjectionSteps{};
    g_ScrollSteps = ScrollSteps{};
    g_PendingGlassSound = 0;
    g_ScrollHandler = NoScrollHandler;
    g_Zones = ZoneLines{};
    g_LayerFilter = 8;
    g_CursorRedrawPending = 0;
    g_OccluderFill = 0;
    g_OccluderFillColour = 250;
    EngineInput = EngineInputRecord{};
}
KEZ_REGISTER_TEST_RESET(g_viewResetRegistered, Map, &ResetViewForTests);
