// The frame services, the projection, the view and its navigation, the layer
// marks and cover levels, the block index and the mine settings.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/core.h"
#include "display/display.h"
#include "display/ports.h"
#include "map/block_index.h"
#include "map/map.h"
#include "map/upward.h"
#include "map/view.h"
#include "map_fixture.h"
#include "menu/menu.h"
#include "platform/platform.h"
#include "records/options_block.h"
#include "sound_watch.h"
#include "sprite/save_list.h"
#include "support/recorders.h"

namespace {

using namespace maptest;

// Each expected position and size below rests on the 640 by 480 display and view opened here. The
// map is reset first by the base fixture. A failed open is fatal in SetUp, so gtest then skips the
// test body. The view rectangle is set again for each test, so one that narrows it does not affect
// the next.
class ViewTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        ASSERT_EQ(DisplayOpenForTests(640, 480), 1);
        SetViewRect(0, 0, 640, 480);
    }
};

// ---- Frame services ----------------------------------------------------------------
// The pointer is held inside the view rectangle, two rows short at the
// bottom, not merely inside the window.
TEST_F(ViewTest, ClipCursorToViewHoldsThePointerInTheView) {
    SetViewRect(0, 0, 400, 300);
    ClipCursorToView();
    const struct {
        int x, y, wantX, wantY;
    } cases[] = {{500, 400, 399, 297}, {100, 100, 100, 100}, {639, 10, 399, 10}, {10, 299, 10, 297}};
    // With a 400 by 300 view the last column is 399 and the last row 299; holding the pointer two
    // rows short gives 297. A pointer already inside passes through unchanged, and each axis is
    // limited on its own: (639, 10) becomes (399, 10).
    for (const auto& k : cases) {
        plat::WarpPointer(k.x, k.y);
        int x = -1, y = -1;
        plat::GetPointerPosition(&x, &y);
        EXPECT_EQ(x, k.wantX) << k.x << "," << k.y;
        EXPECT_EQ(y, k.wantY) << k.x << "," << k.y;
    }
    // Releasing the confinement is checked with the same point that was pulled to (399, 297)
    // above; it must now stay where it was put.
    plat::ConfinePointer(false);
    plat::WarpPointer(500, 400);
    int x = -1, y = -1;
    plat::GetPointerPosition(&x, &y);
    EXPECT_EQ(x, 500);
    EXPECT_EQ(y, 400);
}

// Overhanging edges are cut to the 640 by 480 screen. A rectangle with no area left is refused
// with -1, such as 700..800, which lies wholly past the last column.
TEST_F(ViewTest, DirtyRectClampsToTheScreenAndRefusesEmptyOrBackwardRectangles) {
    struct Case {
        int16_t l, t, r, b;
        int16_t result;
        Rect16 clip;
    } cases[] = {
        {-10, -10, 50, 40, 1, {0, 0, 50, 40}},
        {0, 0, 5000, 5000, 1, {0, 0, 640, 480}},
        {100, 100, 100, 200, -1, {}},
        {700, 0, 800, 100, -1, {}},
        {0, 0, 0, 10, -1, {}},
        {50, 50, 10, 100, -1, {}},   // right left of left
        {50, 50, 100, 10, -1, {}},   // bottom above top
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.l << "," << c.t << "," << c.r << "," << c.b);
        // The odd values 1, 2, 3, 4 are a sentinel: a refused call must leave the former clip
        // untouched, so they are what the refused cases expect back.
        SetRect16(&ClipRect, 1, 2, 3, 4);
        EXPECT_EQ(SetDirtyRect(c.l, c.t, c.r, c.b), c.result);
        const Rect16 want = c.result > 0 ? c.clip : Rect16{1, 2, 3, 4};
        EXPECT_EQ(ClipRect.left, want.left);
        EXPECT_EQ(ClipRect.top, want.top);
        EXPECT_EQ(ClipRect.right, want.right);
        EXPECT_EQ(ClipRect.bottom, want.bottom);
    }
}

// The sampled record reports the right button in both cases. What differs is the shared input
// state: outside the menu panel the press is taken away from the menus, inside it is left for
// them.
TEST_F(ViewTest, SampledRightButtonStaysWithTheMapOffTheMenus) {
    Rect16 panel;
    SetRect16(&panel, 0, 400, 640, 480);
    MenuSetClipRect(&panel);
    struct Case {
        int16_t x, y;
        // The panel covers rows 400 to 480, so y 100 is over the map and the press is cleared,
        // while y 450 is over the menus and it stays.
        int16_t menusSeeRight;
    } cases[] = {{100, 100, 0}, {100, 450, 1}};
    for (const Case& c : cases) {
        CoreInput.mouseX = c.x;
        CoreInput.mouseY = c.y;
        CoreInput.rightDown = 1;
        CoreInput.keyCode = 7;
        g_HotZoneLeftClicked = 3;
        EngineInputRecord r;
        SampleInput(&r);
        EXPECT_EQ(r.rightDown, 1);
        EXPECT_EQ(r.x, c.x);
        EXPECT_EQ(r.hotZone, 3);
        EXPECT_EQ(r.key, 7);
        EXPECT_EQ(CoreInput.rightDown, c.menusSeeRight);
        // Sampling consumes the key and the hot zone click: they move into the record and the
        // globals go back to 0, so a second sample would not report the same event again.
        EXPECT_EQ(CoreInput.keyCode, 0);
        EXPECT_EQ(g_HotZoneLeftClicked, 0);
    }
}

TEST_F(ViewTest, BlitRefreshesTheBuilderStatusBarAndFlipForgetsTheSaves) {
    testsupport::RecordMapEditorCalls({"StatusBarUpdate"});
    EXPECT_EQ(BlitView(), 1);
    EXPECT_EQ(testsupport::CountHookCalls("StatusBarUpdate"), 1);
    // Both values are made non-zero first, so the zeros after the flip show that the pending
    // cursor redraw and the saved-background count were really dropped.
    g_CursorRedrawPending = 1;
    ScaledSaveCount = 4;
    FlipView();
    EXPECT_EQ(g_CursorRedrawPending, 0);
    EXPECT_EQ(ScaledSaveCount, 0);
    EXPECT_EQ(ClearMapPort(), 1);
    EXPECT_EQ(MapPort()->pixels[0], 0);
}

// The colour starts at 250 and turns 0 with the first toggle. After the second toggle the fill
// flag alone is checked.
TEST_F(ViewTest, GridToggleSwitchesTheFillAndBlacksItsColour) {
    EXPECT_EQ(g_OccluderFill, 0);
    EXPECT_EQ(g_OccluderFillColour, 250);
    ToggleGrid();
    EXPECT_EQ(g_OccluderFill, 1);
    EXPECT_EQ(g_OccluderFillColour, 0);
    ToggleGrid();
    EXPECT_EQ(g_OccluderFill, 0);
}

// A draw that fails for want of its sprite set must not add to the save list, or a later restore
// would work on an entry with no picture behind it.
TEST_F(ViewTest, SavedDrawsOfAnUnloadedSetDrawNothingAndKeepTheCount) {
    ScaledSaveListReset();
    EXPECT_EQ(DrawTileSaved(5, 1, 10, 10, 0), 0);
    EXPECT_EQ(DrawMiscSaved(0, 40, 10, 10, 0), 0);
    EXPECT_EQ(ScaledSaveCount, 0);
}

// ---- Projection --------------------------------------------------------------------
TEST_F(ViewTest, ProjectionAtTheZoomsInUse) {
    // At zoom 1 a cell's half width is 64 and its half height 32. The corner is (x - y) * 64 - 64
    // across and (x + y) * 32 - 32 down: cell (65, 50) gives 15 * 64 - 64 = 896 and 115 * 32 - 32
    // = 3648.
    EXPECT_EQ(GetZoomScale(), 1);
    int32_t sx = 0, sy = 0;
    ASSERT_EQ(CellToScreen(0, 0, 0, &sx, &sy), 1);
    EXPECT_EQ(sx, -64);
    EXPECT_EQ(sy, -32);
    CellToScreen(65, 50, 0, &sx, &sy);
    EXPECT_EQ(sx, 896);
    EXPECT_EQ(sy, 3648);
    // Zoom 3 steps by truncated halves: not the full-size position over 3.
    SetZoomScale(3);
    // The halves are 64 / 3 = 21 and 32 / 3 = 10, so cell (10, 0) lands at 10 * 21 - 21 = 189 and
    // 10 * 10 - 10 = 90. Dividing the full-size position (576, 288) by 3 would give 192 and 96,
    // and the error would grow with the distance.
    CellToScreen(10, 0, 0, &sx, &sy);
    EXPECT_EQ(sx, 189);
    EXPECT_EQ(sy, 90);
    // The zoom is 3 when the first bad value arrives, so reading back 1 shows that zero and
    // negative values select full size instead of keeping the former zoom.
    for (int16_t bad : {0, -5}) {
        SetZoomScale(bad);
        EXPECT_EQ(GetZoomScale(), 1);
    }
    // Values above the range stop at 16. There the half height is still 32 / 16 = 2; a half height
    // of 0 would leave the rows with no distance between them.
    SetZoomScale(500);
    EXPECT_EQ(GetZoomScale(), 16);
    EXPECT_GT(g_Projection.halfHeight, 0);
    // A cell outside the map is refused and the output keeps its old value, here 77, so a caller
    // must check the result before using the position.
    sx = sy = 77;
    EXPECT_EQ(CellToScreen(-1, 0, 0, &sx, &sy), -1);
    EXPECT_EQ(sx, 77);
}

// View positions are screen positions less the origin. At zoom 1, 896 - 640 = 256, and adding the
// half width 64 gives column 320; 3648 - 3440 = 208, and adding 32 gives row 240. At zoom 10 the
// truncated halves are 6 and 3, and 314 + 6 and 237 + 3 again meet at (320, 240).
TEST_F(ViewTest, CentringPutsTheCellCentreAtTheViewCentreAtEveryZoom) {
    struct Case {
        int16_t zoom;
        int32_t ox, oy, vx, vy;
    } cases[] = {
        {1, 640, 3440, 256, 208}, {2, 160, 1600, 288, 224}, {4, -80, 680, 304, 232},
        {10, -230, 105, 314, 237}, {16, -260, -10, 316, 238},
    };
    g_MapBounds = {45, 85, 35, 65};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        SetZoomScale(c.zoom);
        CentreViewOnCell(65, 50, 0);
        EXPECT_EQ(g_ViewState.view.originX, c.ox);
        EXPECT_EQ(g_ViewState.view.originY, c.oy);
        int32_t vx, vy;
        CellToView(65, 50, 0, &vx, &vy);
        EXPECT_EQ(vx, c.vx);
        EXPECT_EQ(vy, c.vy);
        int16_t x, y;
        // The way back is checked too: the cell picked at the view centre must be the one that was
        // centred, in spite of the truncated steps.
        GetViewCentreCell(&x, &y);
        EXPECT_EQ(x, 65);
        EXPECT_EQ(y, 50);
    }
}

TEST_F(ViewTest, PickingFindsTheCellUnderAPoint) {
    int16_t x, y;
    // This point is the centre of cell (65, 50): its corner (896, 3648) plus the halves 64 and 32.
    EXPECT_EQ(ViewToCell(960, 3680, &x, &y, 0), 1);
    EXPECT_EQ(x, 65);
    EXPECT_EQ(y, 50);
    // Higher levels are drawn further up the screen, so on level 1 the same point belongs to the
    // cell one further along both axes.
    EXPECT_EQ(ViewToCell(960, 3680, &x, &y, 1), 1);
    EXPECT_EQ(x, 66);
    EXPECT_EQ(y, 51);
    // Every diamond centre picks its own cell, at every zoom in use.
    for (int16_t z : {1, 2, 4, 16}) {
        SetZoomScale(z);
        for (int cy = 0; cy < 100; cy += 7)
            for (int cx = 0; cx < 130; cx += 9) {
                int32_t sx, sy;
                CellToScreen(cx, cy, 0, &sx, &sy);
                // CellToScreen gives the corner of the box around the diamond, and that corner
                // lies outside the diamond itself. Adding both halves moves the point to the
                // centre before picking.
                ASSERT_EQ(ViewToCell(sx + g_Projection.half, sy + g_Projection.halfHeight, &x, &y, 0), 1);
                EXPECT_EQ(x, cx);
                EXPECT_EQ(y, cy);
            }
    }
    SetZoomScale(1);
    // A point off the map returns -1, yet the cell is still written: x held a column from the loop
    // above and is now negative.
    EXPECT_EQ(ViewToCell(-5000, 0, &x, &y, 0), -1);
    EXPECT_LT(x, 0);
    int16_t vx, vy;
    // Huge distances saturate at plus and minus 32767 instead of wrapping in 16 bits, where a
    // wrapped value could look like a cell on the map.
    ViewPointToMap(1 << 30, -(1 << 30), &vx, &vy);
    EXPECT_EQ(vx, 32767);
    EXPECT_EQ(vy, -32767);
}

// Unlike CellToScreen, which leaves its output alone for a bad cell, CellToView writes a position
// far up and left of any view, so visibility tests reject the cell without a separate check.
TEST_F(ViewTest, NegativeCellsProjectFarOffTheView) {
    int32_t vx = 0, vy = 0;
    CellToView(-1, 5, 0, &vx, &vy);
    EXPECT_LT(vx, -100000);
    EXPECT_LT(vy, -100000);
    EXPECT_EQ(IsCellInView(-1, 5, 0), 0);
}

// ---- Scroll steps --------------------------------------------------------------------
TEST_F(ViewTest, ScrollSpeedStepsMoveTogether) {
    SetScrollSpeed(1);
    // Speed 1 is the floor for stepping down: the steps stay at their speed 1 values and the next
    // increase gives 2.
    DecreaseScrollSpeed();
    EXPECT_EQ(g_ScrollSteps.slowX, 4);
    EXPECT_EQ(g_ScrollSteps.fastY, 8);
    IncreaseScrollSpeed();
    EXPECT_EQ(GetScrollSpeed(), 2);
    EXPECT_EQ(g_ScrollSteps.mediumY, 8);
    // A negative speed is ignored and 2 stays in force, but 0 can be set directly and makes the
    // steps 0, a speed that stepping down does not reach.
    SetScrollSpeed(-1);
    EXPECT_EQ(GetScrollSpeed(), 2);
    SetScrollSpeed(0);
    EXPECT_EQ(g_ScrollSteps.fastX, 0);
}

// The nearer the pointer is to an edge, the larger the step. At the right edge column 633 still
// gives the medium step, 632 the slow one and 624 none. The top zones are deeper: row 10 is still
// medium and row 20 still slow. A pointer outside the view, at -1, does not scroll.
TEST_F(ViewTest, EdgeZonesPickTheStep) {
    EnableEdgeScroll();
    struct Case {
        int16_t x, y, dx, dy, result;
    } cases[] = {
        {637, 240, 64, 0, 1}, {633, 240, 32, 0, 1}, {632, 240, 16, 0, 1}, {624, 240, 0, 0, -1},
        {320, 1, 0, -32, 1},  {320, 10, 0, -16, 1}, {320, 20, 0, -8, 1},  {2, 240, -64, 0, 1},
        {-1, 240, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        CoreInput.mouseX = c.x;
        CoreInput.mouseY = c.y;
        int16_t dx = 0, dy = 0;
        EXPECT_EQ(CallScrollHandler(&dx, &dy), c.result);
        EXPECT_EQ(dx, c.dx);
        EXPECT_EQ(dy, c.dy);
    }
    DisableEdgeScroll();
    CoreInput.mouseX = 637;
    // The 5s show that a refused call still writes its outputs: dx comes back as 0, so a caller
    // that ignores the result does not scroll by a stale amount.
    int16_t dx = 5, dy = 5;
    EXPECT_EQ(CallScrollHandler(&dx, &dy), -1);
    EXPECT_EQ(dx, 0);
}

// ---- Scrolling ---------------------------------------------------------------------------
// With nothing drawn, scrolling must move the surviving picture exactly: a
// pattern copied by (-dx, -dy) matches the old picture shifted.
TEST_F(ViewTest, ScrollCopiesWhatStaysVisible) {
    // The bounds span the whole map so that no scroll in the table is refused for leaving the
    // playable area.
    g_MapBounds = {0, 130, 0, 100};
    struct Case {
        int32_t dx, dy;
    } cases[] = {{20, 0}, {-20, 0}, {0, 10}, {0, -10}, {80, 40}, {-80, -40}, {80, -40}, {-80, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.dx << "," << c.dy);
        CentreViewOnCell(65, 50, 0);
        Port* p = MapPort();
        // Neighbouring pixels differ by 7 across and 13 down, so a copy that is off by one column
        // or row cannot match. Rows are addressed through the pitch, which need not equal the
        // width.
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) p->pixels[size_t(y) * p->pitch + x] = uint8_t(x * 7 + y * 13 + 1);
        // The scroll moves the picture inside its own buffer, with source and target overlapping.
        // The comparison therefore needs a snapshot; a copy that overwrote pixels before reading
        // them would show up against it.
        std::vector<uint8_t> before(p->pixels, p->pixels + size_t(p->pitch) * p->rows);
        const int32_t ox = g_ViewState.view.originX, oy = g_ViewState.view.originY;
        ScrollViewBy(c.dx, c.dy);
        EXPECT_EQ(g_ViewState.view.originX, ox + c.dx);
        EXPECT_EQ(g_ViewState.view.originY, oy + c.dy);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const int fx = x + c.dx, fy = y + c.dy;
                // Pixels whose source lies outside the old picture are newly exposed and have
                // nothing to compare with. For dx 20 those are columns 620 to 639.
                if (fx < 0 || fy < 0 || fx >= 640 || fy >= 480) continue;
                ASSERT_EQ(p->pixels[size_t(y) * p->pitch + x], before[size_t(fy) * p->pitch + fx]) << x << "," << y;
            }
        EXPECT_EQ(ClipRect.right, 640);
        EXPECT_EQ(ClipRect.bottom, 480);
    }
}

TEST_F(ViewTest, AScrollAsLargeAsTheViewCopiesNothing) {
    g_MapBounds = {0, 130, 0, 100};
    CentreViewOnCell(65, 50, 0);
    Port* p = MapPort();
    std::memset(p->pixels, 9, size_t(p->pitch) * p->rows);
    // A shift of 640 columns or 480 rows leaves no overlap between the old and the new view, and
    // the last call goes far past both sizes.
    ScrollViewBy(640, 0);
    ScrollViewBy(0, -480);
    ScrollViewBy(-5000, 3000);
    for (size_t i = 0; i < size_t(p->pitch) * p->rows; ++i) ASSERT_EQ(p->pixels[i], 9);
}

TEST_F(ViewTest, OriginMovesOnlyWhileTheCentreCellStaysNearThePlayableArea) {
    g_MapBounds = {45, 85, 35, 65};
    CentreViewOnCell(65, 50, 0);
    const int32_t ox = g_ViewState.view.originX;
    EXPECT_EQ(MoveViewOrigin(64, 0), 1);
    EXPECT_EQ(g_ViewState.view.originX, ox + 64);
    // A refused move is dropped whole, not shortened to the allowed distance: the origin stays at
    // the last accepted position, 64 to the right of the start.
    EXPECT_EQ(MoveViewOrigin(20000, 0), -1);
    EXPECT_EQ(g_ViewState.view.originX, ox + 64);
}

// ---- View settings and the cursor -----------------------------------------------------
TEST_F(ViewTest, ViewRectangleSettings) {
    // Too large a rectangle is cut to the display and accepted. A right edge left of the left one,
    // or a negative left edge, is refused and the former rectangle stays.
    EXPECT_EQ(SetViewRect(0, 0, 2000, 2000), 1);
    EXPECT_EQ(g_ViewState.view.width, 640);
    EXPECT_EQ(g_ViewState.view.bottom, 480);
    EXPECT_EQ(SetViewRect(10, 0, 5, 100), -1);
    EXPECT_EQ(SetViewRect(-1, 0, 5, 100), -1);
    EXPECT_EQ(g_ViewState.view.width, 640);
}

TEST_F(ViewTest, ViewLevelAndCursorSetters) {
    // The result tells three things apart: -1 for a value out of range, 0 for no change and 1 for
    // a change. Out of range still stores the nearest limit, so 9 gives level 6 and -2 gives level
    // 0.
    EXPECT_EQ(SetViewLevel(9), -1);
    EXPECT_EQ(GetViewLevel(), 6);
    EXPECT_EQ(SetViewLevel(6), 0);
    EXPECT_EQ(SetViewLevel(-2), -1);
    EXPECT_EQ(GetViewLevel(), 0);
    EXPECT_EQ(SetViewLevel(3), 1);
    EXPECT_EQ(SetCursorShape(8), -1);
    EXPECT_EQ(SetCursorShape(7), 1);
    EXPECT_EQ(GetCursorShape(), 7);
    EXPECT_EQ(SetCursorFootprint(3, 0, 0), -1);
    EXPECT_EQ(SetCursorFootprint(1, 2, 0), 1);
    int16_t x, y, l;
    GetCursorFootprint(&x, &y, &l);
    EXPECT_EQ(y, 2);
    EXPECT_EQ(l, 1);
}

TEST_F(ViewTest, CursorLevelStepsRespectTheFootprintAndRaiseTheView) {
    CursorBlock& c = g_ViewState.cursor;
    // The cursor covers its own level plus extentLevel more. At level 5 with an extent of 1 it
    // already reaches level 6, the highest, so it cannot rise.
    c.level = 5;
    c.extentLevel = 1;
    EXPECT_EQ(CursorLevelUp(), -1);
    c.level = 4;
    c.extentLevel = 0;
    g_ViewState.view.topLevel = 4;
    EXPECT_EQ(CursorLevelUp(), 1);
    EXPECT_EQ(c.level, 5);
    EXPECT_EQ(g_ViewState.view.topLevel, 5);
    EXPECT_EQ(CursorLevelDown(), 1);
    EXPECT_EQ(c.level, 4);
    // Moving up raises the view's top level with the cursor so that it stays visible; moving down
    // leaves the view as it is.
    EXPECT_EQ(g_ViewState.view.topLevel, 5);
    c.level = 0;
    EXPECT_EQ(CursorLevelDown(), -1);
}

TEST_F(ViewTest, CursorFollowsThePointerInsideTheViewAndTheBounds) {
    g_MapBounds = {45, 85, 35, 65};
    CentreViewOnCell(65, 50, 0);
    CoreInput.mouseX = 320;
    CoreInput.mouseY = 240;
    g_ViewState.cursor.x = 50;
    g_ViewState.cursor.y = 40;
    EXPECT_EQ(UpdateCursorFromMouse(), 1);
    EXPECT_EQ(g_ViewState.cursor.x, 65);
    EXPECT_EQ(g_ViewState.cursor.y, 50);
    // The result reports a change, not success: with the same pointer the cursor is already on
    // (65, 50), so the answer is 0.
    EXPECT_EQ(UpdateCursorFromMouse(), 0);
    CoreInput.mouseX = 0;   // on the left edge: not inside
    g_ViewState.cursor.x = 50;
    EXPECT_EQ(UpdateCursorFromMouse(), 0);
    EXPECT_EQ(g_ViewState.cursor.x, 50);
    // A footprint of 2 keeps the cursor 2 cells inside the minimum.
    g_MapBounds = {64, 85, 35, 65};
    g_ViewState.cursor.extentX = 2;
    CoreInput.mouseX = 320;
    // The pointer is over column 65, but the minimum 64 plus the extent 2 asks for at least 66.
    // The move is refused instead of clamped, so the cursor stays at 50.
    UpdateCursorFromMouse();
    EXPECT_EQ(g_ViewState.cursor.x, 50);
}

// ---- Layer marks ----------------------------------------------------------------------
TEST_F(ViewTest, LayerMarksFollowTheFilter) {
    // As with the view level, a value out of range returns -1 but stores the limit, 8. Under
    // filter 8 marking sets the whole layer byte; under a lower filter one bit is used.
    EXPECT_EQ(SetLayerFilter(9), -1);
    EXPECT_EQ(GetLayerFilter(), 8);
    MapCell* c = CellAt(10, 10, 0);
    c->layer = 0;
    EXPECT_EQ(IsCellLayerUnmarked(c), 1);
    EXPECT_EQ(MarkCellLayer(10, 10, 0), 1);
    EXPECT_EQ(c->layer, 0xFF);
    EXPECT_EQ(IsCellLayerUnmarked(c), 0);
    ASSERT_EQ(SetLayerFilter(3), 1);
    UnmarkCellLayer(10, 10, 0);
    // Filter 3 stands for bit 3, so unmarking clears 0x08 from 0xFF and leaves 0xF7. The other
    // layers keep their marks.
    EXPECT_EQ(c->layer, 0xF7);
    EXPECT_EQ(IsCellLayerUnmarked(c), 1);
    EXPECT_EQ(MarkCellLayer(10, 10, 0), 1);
    EXPECT_EQ(MarkCellLayer(10, 10, 0), 0);
}

TEST_F(ViewTest, MarkingACellInViewRequestsOneRefresh) {
    g_MapBounds = {0, 130, 0, 100};
    CentreViewOnCell(65, 50, 0);
    SetLayerFilter(2);
    // With the view centred on (65, 50) its origin is (640, 3440), so cell (0, 0) lies at (-704,
    // -3472). It is marked, but nothing visible changed and no refresh is requested.
    MarkCellLayer(0, 0, 0);   // far off the view
    EXPECT_EQ(g_ViewRefreshRequest, 0);
    MarkCellLayer(65, 50, 0);
    EXPECT_EQ(g_ViewRefreshRequest, 1);
    g_ViewRefreshRequest = 0;   // the next animation carried it out
    EXPECT_EQ(MarkCellLayer(65, 50, 0), 0);   // already marked
    EXPECT_EQ(g_ViewRefreshRequest, 0);
}

// ---- Cover levels ----------------------------------------------------------------------
TEST_F(ViewTest, CoverLevelIsTheLowestLevelWhoseGroundHidesTheCell) {
    g_MapBounds = {0, 130, 0, 100};
    Define(0, 1, 1);
    Define(0, 2, 2);
    Attr(2).flags = TA_TRANSPARENT;
    Define(0, 3, 3);
    Attr(3).flags = uint16_t(3u << TA_GRADIENT_SHIFT);
    // Nothing above: 7.
    Put(20, 20, 0, 0, Tile(0, 1));
    ComputeCoverLevel(20, 20, 0);
    // Levels run from 0 to 6, so 7 means that no level covers the cell.
    EXPECT_EQ(GetCellCoverLevel(20, 20, 0), 7);
    // A floor on level 2 over the whole diamond: the cells there that the
    // four corners pick.
    for (int y = 15; y < 30; ++y)
        for (int x = 15; x < 30; ++x) Put(x, y, 2, 0, Tile(0, 1));
    ComputeCoverLevel(20, 20, 0);
    EXPECT_EQ(GetCellCoverLevel(20, 20, 0), 2);
    // A transparent floor hides nothing.
    for (int y = 15; y < 30; ++y)
        for (int x = 15; x < 30; ++x) Put(x, y, 2, 0, Tile(0, 2));
    ComputeCoverLevel(20, 20, 0);
    EXPECT_EQ(GetCellCoverLevel(20, 20, 0), 7);
    // A sloped cell keeps what it had.
    Put(20, 20, 0, 0, Tile(0, 3));
    // The floor above is transparent at this point, so a computed result would be 7. Finding 4
    // afterwards shows that the sloped cell was skipped, not computed.
    SetCellCoverLevel(20, 20, 0, 4);
    ComputeCoverLevel(20, 20, 0);
    EXPECT_EQ(GetCellCoverLevel(20, 20, 0), 4);
    // The computation leaves the zoom alone.
    SetZoomScale(4);
    Put(20, 20, 0, 0, Tile(0, 1));
    ComputeCoverLevel(20, 20, 0);
    EXPECT_EQ(GetZoomScale(), 4);
}

TEST_F(ViewTest, CoverLevelsBelowAFloorFollowIt) {
    g_MapBounds = {0, 130, 0, 100};
    Define(0, 1, 1);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 130; ++x) Put(x, y, 0, 0, Tile(0, 1));
    for (int y = 15; y < 30; ++y)
        for (int x = 15; x < 30; ++x) Put(x, y, 1, 0, Tile(0, 1));
    // The floor cell is one further along both axes than the cell it hides, the same shift that
    // picking shows for one level: (21, 21) on level 1 covers (20, 20) on level 0.
    UpdateCoverLevelsBelow(21, 21, 1);
    EXPECT_EQ(GetCellCoverLevel(20, 20, 0), 1);
}

// ---- Block index -------------------------------------------------------------------------
TEST_F(ViewTest, BlockIndexSummarisesHiddenCells) {
    SetLayerFilter(8);
    for (int l = 0; l < 7; ++l)
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 130; ++x) g_MapCells[l][y][x].layer = 0xFF;
    ResetBlockIndex();
    for (int i = 0; i < kBlockColumns * kBlockRows; ++i) {
        EXPECT_EQ(g_BlockHidden[i], 0);
        EXPECT_EQ(g_BlockPattern[i], 0);
    }
    // One unmarked cell on one of the seven levels is enough to make its block count as hidden.
    g_MapCells[6][0][0].layer = 0;
    ResetBlockIndex();
    for (int k = 0; k < 8; ++k) EXPECT_EQ(IsBlockPatternSet(0, 0, int16_t(k)), 1) << k;
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(IsBlockPatternSet(16, 16, int16_t(k)), (k == 0 || k == 1 || k == 7) ? 1 : 0) << k;
    // The pattern takes cell coordinates and blocks are 8 cells wide. From block (0, 0) the hidden
    // state reaches block (2, 2), where bits 0, 1 and 7 are set, but not block (3, 2).
    EXPECT_EQ(IsBlockPatternSet(24, 16, 0), 0);
    // The last column and row hold only the cells 128, 129 and 96..99.
    g_MapCells[0][99][129].layer = 0;
    ResetBlockIndex();
    // The index runs down the rows first: column * kBlockRows + row. Cell (129, 99) falls into
    // column 129 / 8 = 16 and row 99 / 8 = 12.
    EXPECT_EQ(g_BlockHidden[16 * kBlockRows + 12], 1);
    // Uncovering is one-way between resets.
    g_MapCells[6][0][0].layer = 0xFF;
    // RebuildBlockIndex can clear a hidden block but does not set it again, even though the cell
    // is unmarked once more below. Bringing it back takes ResetBlockIndex.
    RebuildBlockIndex();
    EXPECT_EQ(g_BlockHidden[0], 0);
    g_MapCells[6][0][0].layer = 0;
    RebuildBlockIndex();
    EXPECT_EQ(g_BlockHidden[0], 0);
    EXPECT_EQ(IsBlockPatternSet(-1, 0, 0), 0);
    EXPECT_EQ(IsBlockPatternSet(0, 0, 8), 0);
}

// ---- Mine settings and small accessors --------------------------------------------------
TEST_F(ViewTest, MineChancesClampToPercentages) {
    struct Case {
        int16_t (*set)(int16_t);
        int16_t (*get)();
        int16_t value, result, stored;
    } cases[] = {
        {SetMineArmingChance, GetMineArmingChance, 150, -1, 100},
        {SetMineDetonationChance, GetMineDetonationChance, -5, -1, 0},
        {SetMineArmingChance, GetMineArmingChance, 0, 1, 0},
        {SetMineDetonationChance, GetMineDetonationChance, 100, 1, 100},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.set(c.value), c.result) << c.value;
        EXPECT_EQ(c.get(), c.stored) << c.value;
    }
}

TEST_F(ViewTest, MineBitsAndSpareFlag) {
    EXPECT_EQ(MarkCellMine(3, 4, 1), 1);
    EXPECT_EQ(IsCellMine(3, 4, 1), 1);
    // The found mark is a single yes or no: setting it with 3 reads back as 1.
    SetCellMineFound(3, 4, 1, 3);
    EXPECT_EQ(IsCellMineFound(3, 4, 1), 1);
    UnmarkCellMine(3, 4, 1);
    EXPECT_EQ(IsCellMine(3, 4, 1), 0);
    EXPECT_EQ(MarkCellMine(500, 4, 1), 1);   // outside: nothing written
    FreeFilterBuffer();
    EXPECT_EQ(g_ViewState.cursor.spareFlag, 1);
    InvertSpareViewFlag();
    EXPECT_EQ(g_ViewState.cursor.spareFlag, 0);
    SetSpareViewFlag();
    EXPECT_EQ(g_ViewState.cursor.spareFlag, 1);
    ClearSpareViewFlag();
    EXPECT_EQ(g_ViewState.cursor.spareFlag, 0);
    Define(2, 7, 9);
    Attr(9).flags = TA_ICON;
    EXPECT_EQ(IsTileIcon(2, 7), 1);
    // A tile with no definition and a set number beyond the table both count as not being an icon.
    EXPECT_EQ(IsTileIcon(2, 8), 0);
    EXPECT_EQ(IsTileIcon(300, 8), 0);
}

TEST_F(ViewTest, PendingGlassSoundPlaysOnce) {
    GameOptions.soundEffects = 1;
    GameOptions.effectsVolume = 70;
    ASSERT_TRUE(testsupport::StartWatchedSoundEngine());
    PlayPendingTileSound();
    EXPECT_EQ(testsupport::TakeStartedSoundsText(), "");
    g_PendingGlassSound = 1;
    PlayPendingTileSound();
    // The number after the @ equals the effects volume set above. Reading the text also empties
    // the record, so the last check sees just what the third call started.
    EXPECT_EQ(testsupport::TakeStartedSoundsText(), "703,3,1@70");
    // Playing clears the request, which is what keeps the sound from starting again on the next
    // call.
    EXPECT_EQ(g_PendingGlassSound, 0);
    PlayPendingTileSound();
    EXPECT_EQ(testsupport::TakeStartedSoundsText(), "");
}

}  // namespace
