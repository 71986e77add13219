// The edit cursor: pieces drawn with save-under on the footprint's cells,
// each followed by a repaint of the neighbour cells that stand in front of
// it, confined to two small rectangles around the piece.
#include "display/ports.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/occlusion.h"
#include "map/object_sets.h"
#include "map/queries.h"
#include "map/edit.h"
#include "map/renderer.h"
#include "map/upward.h"
#include "map/view.h"
#include "sprite/save_list.h"
#include "sprite/sprite_sets.h"
#include "platform/platform.h"

int16_t g_CursorShown = 1;
int16_t g_BrushPreview = 0;

namespace {

// The clip rectangles BuildCursorRects sets for the current piece, a wide one and a narrow one
// under it; RepaintOccluders draws only inside these two.
Rect16 g_Rect1, g_Rect2;
// Inside out at the start, so the first Grow replaces all four edges.
Rect16 g_CursorBox{2000, 2000, -2000, -2000};

// Widens the box to take in a rectangle and never shrinks it, so only a reset to the inside-out
// value drops old areas.
void Grow(Rect16* box, int32_t l, int32_t t, int32_t r, int32_t b) {
    if (l < box->left) box->left = int16_t(l);
    if (t < box->top) box->top = int16_t(t);
    if (r > box->right) box->right = int16_t(r);
    if (b > box->bottom) box->bottom = int16_t(b);
}

// The highest level being shown, held to 0..6 whatever the view block contains; occluders above it
// are not drawn.
int16_t Top() {
    const int16_t t = g_ViewState.view.topLevel;
    return t < 0 ? 0 : t > 6 ? 6 : t;
}

void ClipToView() {
    const ViewBlock& v = g_ViewState.view;
    SetDirtyRect(v.left, v.top, v.right, v.bottom);
}

// The EditCell and its view position in the cursor block.
void SetEditCell(int16_t x, int16_t y, int16_t level) {
    CursorBlock& c = g_ViewState.cursor;
    c.editX = x, c.editY = y, c.editLevel = level;
    CellToView(x, y, level, &c.editViewX, &c.editViewY);
}

// The pieces still on the map come off; the box grows over them so that
// the copy to the window takes their place too.
void TakeOffPieces() {
    for (int i = 0; i < ScaledSaveCount && i < kScaledSaveEntries; ++i) {
        const SaveListEntry& e = ScaledSaveList[i];
        if (e.sprite) Grow(&g_CursorBox, e.x, e.y, e.x + e.sprite->width, e.y + e.sprite->height);
    }
    PresentFrame();
    FlipView();
}

void DrawBrushPreview() {
    const CursorBlock& c = g_ViewState.cursor;
    int32_t vx, vy;
    CellToView(c.x, c.y, c.level, &vx, &vy);
    // The preview is not confined to the two cursor rectangles. This wide clip is still set on
    // return; RepaintOccluders narrows it again and ends with the view's own.
    SetDirtyRect(0, 0, 1024, 764);
    const int16_t tool = g_EditTool;
    if (tool >= 0 && tool <= 4) {
        if (c.brushSetFlag == 1) {
            DrawTileSaved(c.brushSet, c.brushIndex, int16_t(vx), int16_t(vy), 0);
            return;
        }
        // The silhouette covers exactly the pixels of the image drawn at the
        // zoom, so the image's own scaled save keeps what both cover; a
        // full-size save would miss pixels of a reduced draw.
        if (!DrawTileSaved(c.brushSet, c.brushIndex, int16_t(vx), int16_t(vy), 0)) return;
        const SpriteSet s = ObjAreaSet(c.brushSet);
        const Sprite* sprite = SpriteSetImage(&s, c.brushIndex);
        if (!sprite) return;
        const int16_t n = g_Projection.zoom;
        // Division cuts toward zero, so a negative offset at a zoom above 2 goes one line further
        // up: with vy 100, offset -10 and zoom 4, 100 - 2 gives 98 and then 97.
        int32_t y = vy + sprite->y / n;
        if (sprite->y < 0 && n > 2) --y;
        DrawSetImageSilhouette(MapPort(), &s, c.brushIndex, int16_t(vx + sprite->x / n), int16_t(y), 250, n);
        return;
    }
    // These tools show an image of the token set, with the brush index choosing it; the tools in
    // neither group have no preview.
    const bool token = tool == 6 || (tool >= 10 && tool <= 16) || tool == 23 || (tool >= 25 && tool <= 28);
    if (token) DrawTileSaved(GetTokenSetNumber(), c.brushIndex, int16_t(vx), int16_t(vy), 0);
}

// With first 0, entries 0 to 2 of the list get the special drawing below and the rest a plain cell
// redraw. Any other value skips the special part and redraws from that entry on, and kind then
// plays no part.
void RepaintOccluders(int16_t kind, int first) {
    const OcclusionList& list = g_OcclusionList;
    const CursorBlock& c = g_ViewState.cursor;
    const int16_t top = Top();
    const int count = list.count < 0 ? 0 : list.count > kOcclusionCapacity ? kOcclusionCapacity : list.count;
    const Rect16* rects[2] = {&g_Rect1, &g_Rect2};
    if (first == 0) {
        // Entries on the level of the first one count as base level. With the edit cell on level 2
        // and a first dz of 0, an entry with dz 1 lies on level 3 and takes the other branch.
        const int16_t base = int16_t(c.editLevel + (count > 0 ? list.entries[0].dz : 0));
        for (int i = 0; i < 3 && i < count; ++i) {
            const OcclusionEntry& d = list.entries[i];
            const int16_t ox = int16_t(c.editX + d.dx), oy = int16_t(c.editY + d.dy), ol = int16_t(c.editLevel + d.dz);
            // An entry above the top level shown ends this loop, while one off the map is only
            // passed over.
            if (ol > top) break;
            if (ox < 0 || ox >= kMapWidth || oy < 0 || oy >= kMapHeight || ol < 0) continue;
            // Each neighbour is drawn once per rectangle with the clip set to it, so nothing
            // outside the two is touched. A negative answer from SetDirtyRect skips that
            // rectangle.
            for (const Rect16* r : rects) {
                if (SetDirtyRect(r->left, r->top, r->right, r->bottom) < 0) continue;
                if (kind < 3) {
                    if (ol == base)
                        DrawOccluderFloorBase(ox, oy, ol);
                    else
                        DrawOccluderFloor(ox, oy, ol);
                } else if (ol == base) {
                    // The frame crosses the cell's own markers; they go back
                    // over it, as over the floor pieces.
                    DrawMarkersOverCursor(ox, oy, ol);
                    int32_t vx, vy;
                    CellToView(ox, oy, ol, &vx, &vy);
                    const uint32_t f = CellFlagsAt(ox, oy, ol);
                    if ((f & CELL_OCCUPIED) && GetCellBaseClass(ox, oy, ol) > 0)
                        MapProgram().DrawCharacterAtCell(ox, oy, ol, vx, vy - g_Projection.level);
                    if (f & CELL_VEHICLE) DrawVehicleAtCell(ox, oy, ol, vx, vy);
                } else {
                    DrawOccluderFrame(ox, oy, ol);
                }
            }
        }
    }
    // Entries 0 to 2 were dealt with above when first is 0, so the plain redraw takes over at 3.
    for (int i = first == 0 ? 3 : first; i < count; ++i) {
        const OcclusionEntry& d = list.entries[i];
        const int16_t ox = int16_t(c.editX + d.dx), oy = int16_t(c.editY + d.dy), ol = int16_t(c.editLevel + d.dz);
        if (!InPlayableArea(ox, oy) || ol < 0 || ol > 6 || ol > top) continue;
        for (const Rect16* r : rects) {
            RedrawCellLevelInRect(ox, oy, ol, r);
            if (g_OccluderFill) PortFillRect(MapPort(), r, uint8_t(g_OccluderFillColour));
        }
    }
    // The loops leave the clip on one small rectangle; without this later drawing would be cut to
    // it.
    ClipToView();
}

}  // namespace

void ShowEditCursor() { g_CursorShown = 1; }

// Once the flag is 0 RedrawCursor returns at once, in every mode, until ShowEditCursor sets it
// again.
void HideEditCursor() {
    PresentFrame();
    FlipView();
    g_CursorShown = 0;
}

// The box around the current piece alone: the sides and top come from the wide rectangle, the
// bottom from the lower one. At zoom 1 that is sx to sx + 128 and sy - 49 to sy + 65.
void GetCursorScreenBox(Rect16* box) { SetRect16(box, g_Rect1.left, g_Rect1.top, g_Rect1.right, g_Rect2.bottom); }
void GetCursorBox(Rect16* box) { *box = g_CursorBox; }

// Sets both rectangles from the view position of a cell. At zoom 1 they overlap by two rows, sy +
// 47 to sy + 49. When reduced, the divisions round down, so the right and bottom edges get one
// pixel more: at zoom 2 the first runs from sx to sx + 65 and from sy - 24 to sy + 25.
void BuildCursorRects(int32_t sx, int32_t sy) {
    const int32_t n = g_Projection.zoom;
    if (n <= 1) {
        SetRect16(&g_Rect1, int16_t(sx), int16_t(sy - 49), int16_t(sx + 128), int16_t(sy + 49));
        SetRect16(&g_Rect2, int16_t(sx + 31), int16_t(sy + 47), int16_t(sx + 97), int16_t(sy + 65));
    } else {
        SetRect16(&g_Rect1, int16_t(sx), int16_t(sy - 49 / n), int16_t(sx + 128 / n + 1), int16_t(sy + 49 / n + 1));
        SetRect16(&g_Rect2, int16_t(sx + 31 / n + 1), int16_t(sy + 47 / n + 1), int16_t(sx + 97 / n + 1),
                  int16_t(sy + 65 / n + 1));
    }
    // The box collects each piece's rectangles, so that RedrawCursor can copy them to the window
    // in one go.
    Grow(&g_CursorBox, g_Rect1.left, g_Rect1.top, g_Rect1.right, g_Rect1.bottom);
    Grow(&g_CursorBox, g_Rect2.left, g_Rect2.top, g_Rect2.right, g_Rect2.bottom);
}

// Chooses the piece for the edit cell from the footprint edges it lies on, or -1 when it lies on
// none. With k 0 it looks at the low x and low y edges: 0 for x alone, 1 for y alone, 2 for the
// corner.
int16_t GetCursorPieceKind(int16_t k) {
    const CursorBlock& c = g_ViewState.cursor;
    if (k == 0) {
        const int16_t v = int16_t(2 * (c.editY == c.y - c.extentY) + (c.editX == c.x - c.extentX));
        return v == 0 ? -1 : int16_t(v - 1);
    }
    // The other side: the high y edge counts 1, the high x edge 2 and the top level 4, giving
    // pieces 3 to 9. A cursor of a single cell has all three, 7 + 2, so piece 9.
    const int16_t v =
        int16_t(2 * (c.editX == c.x) + (c.editY == c.y) + 4 * (c.editLevel == c.level + c.extentLevel));
    return v == 0 ? -1 : int16_t(v + 2);
}

int16_t DrawEditCursor(int16_t kind) {
    if (kind > 44 || kind < 0) return 0;
    // DrawCursorCells leaves this flag set. The old pieces must come off before a new one is
    // drawn, or the new one would save them as background.
    if (g_CursorRedrawPending) TakeOffPieces();
    // Only pieces 0 to 2 and 9 bring the brush image with them; the pieces under the cursor,
    // numbered from 10, do not.
    if (g_BrushPreview && (kind < 3 || kind == 9)) DrawBrushPreview();
    const CursorBlock& c = g_ViewState.cursor;
    DrawMiscSaved(0, kind, int16_t(c.editViewX), int16_t(c.editViewY), 0);
    return -1;
}

void RedrawCursorOccluders(int16_t kind) { RepaintOccluders(kind, 0); }

// Lends the cell to the cursor block, because RepaintOccluders reads its position there, and gives
// the block back afterwards. The two rectangles stay on this cell and the box has grown over them.
void RedrawOccludersAt(int16_t x, int16_t y, int16_t level) {
    int32_t vx, vy;
    CellToView(x, y, level, &vx, &vy);
    const CursorBlock saved = g_ViewState.cursor;
    g_ViewState.cursor.editX = x, g_ViewState.cursor.editY = y, g_ViewState.cursor.editLevel = level;
    BuildCursorRects(vx, vy);
    RepaintOccluders(3, 1);
    g_ViewState.cursor = saved;
}

// Draws the outline on the levels under the cursor, from 0 up to the one below it, with piece
// numbers 10 higher. A single-cell cursor on level 2 gets pieces 12 and 15 on levels 0 and 1.
void DrawCursorBelow() {
    const CursorBlock c = g_ViewState.cursor;
    for (int16_t y = int16_t(c.y - c.extentY); y <= c.y; ++y)
        for (int16_t x = int16_t(c.x - c.extentX); x <= c.x; ++x)
            for (int16_t l = 0; l < c.level; ++l)
                for (int16_t k = 0; k < 2; ++k) {
                    SetEditCell(x, y, l);
                    const int16_t s = GetCursorPieceKind(k);
                    if (s < 0) continue;
                    BuildCursorRects(g_ViewState.cursor.editViewX, g_ViewState.cursor.editViewY);
                    DrawEditCursor(int16_t(s + 10));
                    // The occluders take the number without the added 10, since kinds under 3
                    // choose the floor drawing there.
                    RedrawCursorOccluders(s);
                }
}

void DrawCursorCells() {
    const CursorBlock c = g_ViewState.cursor;
    for (int16_t y = int16_t(c.y - c.extentY); y <= c.y; ++y)
        for (int16_t x = int16_t(c.x - c.extentX); x <= c.x; ++x)
            for (int16_t l = c.level; l <= c.level + c.extentLevel; ++l) {
                SetEditCell(x, y, l);
                int16_t s = GetCursorPieceKind(0);
                if (s < 0) continue;
                BuildCursorRects(g_ViewState.cursor.editViewX, g_ViewState.cursor.editViewY);
                DrawEditCursor(s);
                RedrawCursorOccluders(s);
                const int16_t b = GetCellBaseClass(x, y, l);
                // On a cell of base class 0 the shape goes between the back and front pieces; on
                // others it follows the front piece.
                if (b == 0) MapProgram().DrawCursorShape();
                s = GetCursorPieceKind(1);
                if (s >= 0) {
                    DrawEditCursor(s);
                    RedrawCursorOccluders(s);
                    if (b != 0) MapProgram().DrawCursorShape();
                }
            }
    g_CursorRedrawPending = 1;
}

// Mode 0 only draws, mode 2 only copies the box to the window, and any other mode does both. A
// separate copy relies on the box left by the last drawing.
void RedrawCursor(int16_t mode) {
    if (!g_CursorShown) return;
    const CursorBlock& c = g_ViewState.cursor;
    // A cursor that has not found a cell of the map (the game parks it at
    // -1) draws nothing and reads nothing.
    const bool onMap = c.x >= 0 && c.y >= 0 && c.x < kMapWidth && c.y < kMapHeight && c.level >= 0 && c.level <= 6;
    if (mode != 2 && onMap) {
        // Emptied before the first piece is drawn: TakeOffPieces then adds the places of the old
        // pieces, so the copy wipes them from the window too.
        g_CursorBox = Rect16{2000, 2000, -2000, -2000};
        DrawCursorBelow();
        DrawCursorCells();
        // The marker flag may have been drawn over by the cursor, so it is drawn again, clipped to
        // the box.
        if (SetDirtyRect(g_CursorBox.left, g_CursorBox.top, g_CursorBox.right, g_CursorBox.bottom) > 0)
            DrawMarkerFlag();
        ClipToView();
    }
    if (mode != 0) {
        if (SetDirtyRect(g_CursorBox.left, g_CursorBox.top, g_CursorBox.right, g_CursorBox.bottom) > 0) BlitView();
        ClipToView();
    }
}

void ResetRendererForTests() {
    g_CursorShown = 1;
    g_BrushPreview = 0;
    g_EditTool = 0;
    g_Rect1 = g_Rect2 = Rect16{};
    g_CursorBox = Rect16{2000, 2000, -2000, -2000};
    g_RedrawSpriteFlag = 0;
    g_RedrawSpriteChar = 0;
    g_CharacterDrawing = 1;
}
KEZ_REGISTER_TEST_RESET(g_rendererResetRegistered, Map, &ResetRendererForTests);
