// The map renderer on the sample map: golden frames, partial redraws equal
// to full ones, scrolling, the cursor coming off without a trace, the
// cursor's pieces, the moving-sprite repaint and the art that keeps partial
// redraws seamless.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cell_hooks.h"
#include "core/core.h"
#include "core/identity.h"
#include "display/display.h"
#include "display/ports.h"
#include "map/map.h"
#include "map/upward.h"
#include "map/object_sets.h"
#include "map/renderer.h"
#include "map/view.h"
#include "map_fixture.h"
#include "mkdata/sample_map.h"
#include "platform/dialog.h"
#include "platform/platform.h"
#include "sprite/save_list.h"
#include "sprite/sprite.h"
#include "support/test_support.h"

namespace {

using namespace maptest;

constexpr uint8_t kSentinel = 255;

class RendererTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        InitSpriteTables();
        plat::ProcessInit(0, nullptr);
        g_StartDirectory = plat::ProgramFolder();
        InstallCellHooks(false);
        Open(openWidth_, openHeight_);
        plat::ClearMessageBoxLog();
        ReadInMissionFlcs("Msn01");
        ASSERT_TRUE(plat::MessageBoxLog().empty()) << plat::MessageBoxLog()[0].text;
        ASSERT_EQ(LoadOcclusionList(), 1);
        mkdata::BuildSampleMap();
    }
    void TearDown() override {
        MapTest::TearDown();
    }

    // The display mode SetUp opens.
    int openWidth_ = 640, openHeight_ = 480;
    void Open(int w, int h) {
        ASSERT_EQ(DisplayOpenForTests(w, h), 1);
        SetViewRect(0, 0, int16_t(w), int16_t(h));
    }
    void View(int16_t zoom) {
        SetZoomScale(zoom);
        CentreViewOnCell(65, 50, 0);
    }
    static void Fill(uint8_t c) {
        for (int y = 0; y < ScreenPort.height; ++y)
            std::memset(ScreenPort.pixels + size_t(y) * size_t(ScreenPort.pitch), c, size_t(ScreenPort.width));
    }
    static std::vector<uint8_t> Pixels() {
        std::vector<uint8_t> out;
        for (int y = 0; y < ScreenPort.height; ++y) {
            const uint8_t* row = ScreenPort.pixels + size_t(y) * size_t(ScreenPort.pitch);
            out.insert(out.end(), row, row + ScreenPort.width);
        }
        return out;
    }
    static uint8_t& At(int x, int y) { return ScreenPort.pixels[size_t(y) * size_t(ScreenPort.pitch) + size_t(x)]; }
    static uint64_t Hash(const std::vector<uint8_t>& px) {
        uint64_t h = 1469598103934665603ull;
        for (uint8_t b : px) h = (h ^ b) * 1099511628211ull;
        return h;
    }
    static void ClipView() { SetDirtyRect(0, 0, ScreenPort.width, ScreenPort.height); }
    // The whole view redrawn over a sentinel.
    static std::vector<uint8_t> Full() {
        Fill(kSentinel);
        ClipView();
        RedrawView();
        return Pixels();
    }
};

// ---- Golden frames -------------------------------------------------------------------
// Regenerate on purpose only: print the hashes with KEZ_PRINT_HASHES=1.
TEST_F(RendererTest, GoldenFramesOfTheSampleMapAtEveryZoomAndScreenSize) {
    struct Case {
        int w, h;
        int16_t zoom;
        uint64_t hash;
    } cases[] = {
#include "renderer_golden.inc"
    };
    const bool print = std::getenv("KEZ_PRINT_HASHES") != nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " zoom " << c.zoom);
        openWidth_ = c.w;
        openHeight_ = c.h;
        StartAgain();
        View(c.zoom);
        const uint64_t h = Hash(Full());
        if (print) std::printf("    {%d, %d, %d, 0x%016llxull},\n", c.w, c.h, c.zoom, (unsigned long long)h);
        EXPECT_EQ(h, c.hash);
    }
}

// Hand checks that do not depend on the walk: the view centre shows the
// start cell's ground, every pixel of the view is painted at every zoom,
// and a floor one level up sits exactly one level step higher.
TEST_F(RendererTest, TheStartCellLandsOnTheViewCentreAndEveryPixelIsPainted) {
    for (int16_t zoom : {1, 2, 4, 10, 16}) {
        SCOPED_TRACE(zoom);
        View(zoom);
        const std::vector<uint8_t> full = Full();
        for (size_t i = 0; i < full.size(); ++i)
            ASSERT_NE(full[i], kSentinel) << "pixel " << i % 640 << "," << i / 640 << " left unpainted";
        // The road tile alone, drawn where the projection puts (65, 50, 0).
        const uint8_t centre = At(320, 240);
        Fill(kSentinel);
        int32_t vx, vy;
        CellToView(65, 50, 0, &vx, &vy);
        DrawTileSprite(0, mkdata::samplemap::kRoad, vx, vy);
        EXPECT_EQ(At(320, 240), centre);
    }
    View(1);
    int32_t x0, y0, x1, y1;
    CellToView(60, 44, 0, &x0, &y0);
    CellToView(60, 44, 1, &x1, &y1);
    EXPECT_EQ(x1, x0);
    EXPECT_EQ(y0 - y1, 48);
    EXPECT_EQ(x0 + 64, 320 + (60 - 44 - 65 + 50) * 64);
}

// ---- Partial redraws -------------------------------------------------------------------
// Outside the clip rectangle nothing changes; inside, the pixels are those
// of a redraw of the whole view.
TEST_F(RendererTest, ARedrawInsideAnyRectangleEqualsTheFullRedrawThere) {
    const Rect16 rects[] = {
        {0, 0, 640, 20},    {0, 460, 640, 480}, {0, 0, 80, 480},    {560, 0, 640, 480}, {0, 0, 1, 1},
        {639, 479, 640, 480}, {320, 240, 321, 241}, {256, 159, 384, 257}, {287, 255, 353, 273},
        {100, 50, 317, 333}, {13, 377, 601, 401}, {444, 10, 459, 470},  {200, 200, 440, 280},
    };
    for (int16_t zoom : {1, 2, 4, 10, 16}) {
        View(zoom);
        const std::vector<uint8_t> full = Full();
        for (const Rect16& r : rects) {
            SCOPED_TRACE(::testing::Message() << "zoom " << zoom << " rect " << r.left << "," << r.top << ","
                                              << r.right << "," << r.bottom);
            Fill(kSentinel);
            ASSERT_EQ(SetDirtyRect(r.left, r.top, r.right, r.bottom), 1);
            RedrawView();
            int wrong = 0;
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 640; ++x) {
                    const bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                    const uint8_t want = inside ? full[size_t(y) * 640 + size_t(x)] : kSentinel;
                    if (At(x, y) != want && wrong++ < 10) ADD_FAILURE() << x << "," << y << " " << int(At(x, y)) << " want " << int(want);
                }
            EXPECT_EQ(wrong, 0);
        }
    }
}

// A painter that knows nothing of the walk: every cell of a generous range,
// rows of y, x growing, each stack clipped. The walk must paint the same.
TEST_F(RendererTest, TheWalkPaintsWhatANaivePainterOfEveryCellPaints) {
    for (int16_t zoom : {1, 2, 4, 10}) {
        SCOPED_TRACE(zoom);
        View(zoom);
        const std::vector<uint8_t> walk = Full();
        Fill(kSentinel);
        ClipView();
        for (int y = -20; y < 120; ++y)
            for (int x = -20; x < 150; ++x) {
                int32_t sx = (x - y) * g_Projection.half - g_Projection.half - g_ViewState.view.originX;
                int32_t sy = (x + y) * g_Projection.halfHeight - g_Projection.halfHeight - g_ViewState.view.originY;
                if (x < 0 || y < 0 || x >= kMapWidth || y >= kMapHeight || !InPlayableArea(x, y))
                    DrawTileSprite(0, 0, sx, sy);
                else
                    DrawCellStack(GetViewLevel(), sx, sy, int16_t(x), int16_t(y));
            }
        EXPECT_TRUE(Pixels() == walk);
    }
}

TEST_F(RendererTest, ScrollingEqualsAFullRedrawAtTheNewOrigin) {
    const int steps[][2] = {{20, 0}, {-20, 0}, {0, 10}, {0, -10}, {80, 40}, {-80, -40},
                            {80, -40}, {-80, 40}, {0, 0}, {640, 0}, {-700, 30}, {10, 480}};
    for (int16_t zoom : {1, 2}) {
        for (const auto& s : steps) {
            SCOPED_TRACE(::testing::Message() << "zoom " << zoom << " step " << s[0] << "," << s[1]);
            View(zoom);
            Full();
            ScrollViewBy(s[0], s[1]);
            const std::vector<uint8_t> scrolled = Pixels();
            EXPECT_TRUE(scrolled == Full());
        }
    }
}

// ---- The cursor ---------------------------------------------------------------------------
TEST_F(RendererTest, TheCursorComesOffLeavingTheViewExactlyAsItWas) {
    struct Case {
        int16_t zoom, level, ex, ey, el, preview, tool, brushFlag;
    } cases[] = {
        {1, 0, 0, 0, 0, 0, 0, 1}, {2, 0, 0, 0, 0, 0, 0, 1}, {4, 0, 0, 0, 0, 0, 0, 1},
        {1, 1, 2, 2, 1, 0, 0, 1}, {1, 0, 0, 0, 0, 1, 0, 1}, {2, 0, 1, 1, 0, 1, 0, 0},
        {4, 2, 0, 0, 0, 1, 10, 1}, {1, 0, 0, 0, 0, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "zoom " << c.zoom << " level " << c.level << " preview " << c.preview
                                          << " tool " << c.tool << " flag " << c.brushFlag);
        View(c.zoom);
        CursorBlock& cur = g_ViewState.cursor;
        cur.x = 64, cur.y = 51, cur.level = c.level;   // behind a soldier
        cur.extentX = c.ex, cur.extentY = c.ey, cur.extentLevel = c.el;
        cur.brushSet = 1, cur.brushIndex = 3, cur.brushSetFlag = c.brushFlag;
        g_BrushPreview = c.preview;
        g_EditTool = c.tool;
        const std::vector<uint8_t> before = Full();
        RedrawCursor(0);
        EXPECT_EQ(g_CursorRedrawPending, 1);
        EXPECT_FALSE(Pixels() == before) << "no cursor drawn";
        PresentFrame();
        FlipView();
        EXPECT_TRUE(Pixels() == before);
        // Drawn again and moved: the first comes off before the second.
        RedrawCursor(0);
        cur.x = 65;
        RedrawCursor(0);
        PresentFrame();
        FlipView();
        EXPECT_TRUE(Pixels() == before);
    }
}

// The pieces a cursor draws, read from the save-under list (misc area 0's
// image numbers), in order.
std::vector<int> DrawnPieces() {
    const SpriteSet misc = MiscAreaSet(0);
    std::vector<int> kinds;
    for (int i = 0; i < ScaledSaveCount; ++i)
        for (int n = 0; n < misc.count; ++n)
            if (ScaledSaveList[i].sprite == misc.images[n]) kinds.push_back(n);
    return kinds;
}

TEST_F(RendererTest, CursorPiecesFollowTheFootprintAndTheLevelsBelow) {
    InstallCellHooks(true);
    View(1);
    Full();
    CursorBlock& cur = g_ViewState.cursor;
    struct Case {
        int16_t level, ex, ey, shape;
        std::vector<int> pieces;
        int shapes;
    } cases[] = {
        {0, 0, 0, 0, {2, 9}, 1},
        {2, 0, 0, 0, {12, 15, 12, 15, 2, 9}, 1},
        {0, 0, 0, 2, {2, 38, 9}, 1},
        // 2 x 1: the rear cell carries the both-edges floor and the top
        // frame on the front y edge, the front cell its rear-y floor and the
        // top frame of the front corner.
        {0, 1, 0, 0, {2, 7, 1, 9}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << " extent " << c.ex << "," << c.ey);
        testsupport::Calls().clear();
        cur.x = 65, cur.y = 50, cur.level = c.level, cur.extentX = c.ex, cur.extentY = c.ey, cur.shape = c.shape;
        RedrawCursor(0);
        EXPECT_EQ(DrawnPieces(), c.pieces);
        int shapes = 0;
        for (const std::string& s : testsupport::Calls()) shapes += s.rfind("DrawCursorShape:", 0) == 0;
        EXPECT_EQ(shapes, c.shapes);
        PresentFrame();
        FlipView();
    }
    // Hidden: nothing at all, whatever the mode; a cursor parked off the map
    // neither.
    HideEditCursor();
    const std::vector<uint8_t> before = Pixels();
    for (int16_t mode : {0, 1, 2}) RedrawCursor(mode);
    EXPECT_EQ(ScaledSaveCount, 0);
    ShowEditCursor();
    cur.x = -1;
    RedrawCursor(1);
    EXPECT_EQ(ScaledSaveCount, 0);
    EXPECT_TRUE(Pixels() == before);
    EXPECT_EQ(DrawEditCursor(45), 0);
}

// ---- Moving sprites -------------------------------------------------------------------
TEST_F(RendererTest, TheRepaintAroundAMovingSpritePaintsOnlyCellsInFrontOfIt) {
    InstallCellHooks(true);
    View(1);
    const std::vector<uint8_t> full = Full();
    int32_t vx, vy;
    CellToView(64, 52, 0, &vx, &vy);
    const Rect16 box{int16_t(vx), int16_t(vy - 80), int16_t(vx + 128), int16_t(vy + 64)};
    struct Case {
        int16_t x0, y0, x1, y1;
        bool horizontal;
    } cases[] = {{64, 52, 65, 51, true}, {63, 52, 64, 52, false}, {64, 51, 64, 52, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1);
        Fill(kSentinel);
        testsupport::Calls().clear();
        ASSERT_EQ(SetDirtyRect(box.left, box.top, box.right, box.bottom), 1);
        RedrawAroundSprite(c.x0, c.y0, 0, c.x1, c.y1, 0);
        int outside = 0, differs = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const bool inside = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
                if (!inside) outside += At(x, y) != kSentinel;
            }
        EXPECT_EQ(outside, 0);
        // Every character drawn stands in front of the move.
        for (const std::string& s : testsupport::Calls()) {
            int x, y, l;
            ASSERT_EQ(std::sscanf(s.c_str(), "DrawCharacterAtCell:%d,%d,%d", &x, &y, &l), 3) << s;
            if (c.horizontal)
                EXPECT_GT(x + y, c.x0 + c.y0) << s;
            else
                EXPECT_TRUE(x >= std::min(c.x0, c.x1) && y >= std::min(c.y0, c.y1)) << s;
        }
        (void)differs;
        (void)full;
    }
}

// ---- Per-cell routines ------------------------------------------------------------------
TEST_F(RendererTest, CharacterFramesArePlacedFromTheirAnchorAtTheZoom) {
    // One pixel of colour 77 at offsets (200, 300).
    static const uint8_t rows[] = {0x81, 77, 0x00};
    Sprite frame;
    frame.x = 200, frame.y = 300, frame.width = 1, frame.height = 1;
    frame.rowBytes = sizeof(rows);
    frame.rows = rows;
    struct Case {
        int16_t zoom;
        int32_t sx, y;
        int wantX, wantY;
    } cases[] = {
        {1, 100, 100, 90, 79},
        {2, 100, 124, 95, 114},       // (200 - 210) / 2 = -5, (300 - 321) / 2 = -10
        {4, 100, 112, 98, 106},       // -2, -5, one pixel higher from a divisor of 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        SetZoomScale(c.zoom);
        Fill(0);
        ClipView();
        DrawCharacterFrame(&frame, c.sx, c.y, false);
        EXPECT_EQ(At(c.wantX, c.wantY), 77);
    }
}

TEST_F(RendererTest, MarkersAndHiddenCellsFollowTheDisplayOptions) {
    View(4);
    const std::vector<uint8_t> all = Full();
    // Without characters, vehicles or walls the frame differs; with them
    // back it is the same again.
    for (int bit : {1, 2, 3, 7, 11}) {
        SCOPED_TRACE(bit);
        DisplayOptions = uint16_t(0x3FFF & ~(1u << bit));
        EXPECT_FALSE(Full() == all);
        DisplayOptions = 0x3FFF;
        EXPECT_TRUE(Full() == all);
    }
    // Bad values from files draw nothing wrong: a reinforcement side, a
    // vehicle image and a tile index the sets do not hold.
    g_ReinforcementPoints[0].side = 9999;
    g_Vehicles[0].cells[4].sprite = -7;
    g_MapCells[0][50][66].slot[3] = mkdata::samplemap::Tile(120, 200);
    g_ViewState.view.topLevel = 40;
    Full();
    g_ViewState.view.topLevel = 6;
    SetZoomScale(99);
    EXPECT_EQ(GetZoomScale(), 16);
}

// ---- Art that keeps partial redraws seamless ------------------------------------------------
// The tiles of the sample sets stay inside their cell's 128-pixel column
// (2 pixels of rounding to the left, 6 to the right); ground, walls and
// markers reach at most one storey (48 pixels) above the diamond's top and
// 16 below its bottom. (The objects' tree reaches further down.)
TEST_F(RendererTest, SampleArtStaysInsideItsCellColumn) {
    const struct {
        int16_t set;
        bool vertical;
        int16_t skip;
    } sets[] = {{0, true, -1}, {1, true, -1}, {2, true, -1}, {3, false, 1}, {9, true, -1}, {10, true, -1}, {12, false, -1}};
    for (const auto& t : sets) {
        const SpriteSet s = ObjAreaSet(t.set);
        ASSERT_GT(s.count, 0) << t.set;
        for (int16_t n = 0; n < s.count; ++n) {
            if (n == t.skip) continue;
            const Sprite* p = s.images[n];
            SCOPED_TRACE(::testing::Message() << "set " << t.set << " image " << n);
            EXPECT_GE(p->x, -2);
            EXPECT_LE(p->x + p->width, 128 + 6);
            if (!t.vertical) continue;
            EXPECT_GE(p->y, -48 - 2);
            EXPECT_LE(p->y + p->height, 64 + 16);
        }
    }
}

}  // namespace

namespace {
// Hidden cells: enclosed ones paint nothing below the top visible level;
// those on the top level or facing a visible neighbour get their cover.
TEST_F(RendererTest, HiddenCellsAreCoveredUnlessEnclosedBelowTheTopLevel) {
    View(1);
    // The shed's inside (70..72 x 53..55) hidden on levels 0 and 1.
    for (int y = 53; y <= 55; ++y)
        for (int x = 70; x <= 72; ++x) g_MapCells[1][y][x].layer = 0;
    struct Case {
        int16_t x, y, level, top;
        bool painted;
    } cases[] = {
        {70, 53, 0, 6, false},   // above, right and front hidden
        {70, 53, 0, 0, true},    // on the top level
        {72, 53, 0, 6, true},    // right neighbour outside the shed
        {70, 55, 0, 6, true},    // front neighbour outside
        {70, 53, 1, 6, true},    // nothing hidden above level 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << "," << c.level << " top " << c.top);
        g_ViewState.view.topLevel = c.top;
        Fill(kSentinel);
        ClipView();
        DrawHiddenCell(c.x, c.y, c.level, 300, 200);
        const std::vector<uint8_t> px = Pixels();
        bool changed = false;
        for (uint8_t p : px) changed |= p != kSentinel;
        EXPECT_EQ(changed, c.painted);
    }
    g_ViewState.view.topLevel = 6;
    EXPECT_EQ(DrawCellLevel(-1, 5, 0), -1);
    EXPECT_EQ(DrawOccluderFrame(5, -1, 0), -1);
    EXPECT_EQ(DrawCellSlotsPlain(5, 5, -1), -1);
    EXPECT_EQ(DrawCellLevel(65, 50, 0), 1);
}
}  // namespace

namespace {
// The builder's markers each follow their own option bit; the game's set
// shows the found mine, not the laid one.
TEST_F(RendererTest, TheBuildersMarkersFollowTheirOptionBits) {
    View(1);
    const std::vector<uint8_t> plain = Full();
    CoreSetBuilder(true);
    const std::vector<uint8_t> builderPlain = Full();
    CoreSetBuilder(false);
    g_MapCells[0][50][66].flags |= CELL_MINE | CELL_INFO_TOK | CELL_MEDICAL;
    EXPECT_TRUE(Full() == plain) << "the game draws none of these";
    CoreSetBuilder(true);
    const std::vector<uint8_t> marked = Full();
    EXPECT_FALSE(marked == builderPlain);
    DisplayOptions = uint16_t(0x3FFF & ~((1u << 6) | (1u << 5) | (1u << 10)));
    EXPECT_TRUE(Full() == builderPlain);
}

// A wall strip repaint stays inside its strip and the clip it was given,
// and gives the clip back.
TEST_F(RendererTest, AWallStripRepaintKeepsToItsStripAndRestoresTheClip) {
    View(1);
    int32_t vx, vy;
    CellToView(58, 44, 0, &vx, &vy);
    for (int16_t slot : {1, 2}) {
        SCOPED_TRACE(slot);
        Fill(kSentinel);
        ASSERT_EQ(SetDirtyRect(0, 0, 640, 480), 1);
        RedrawCellSlot(58, 44, 0, slot);
        EXPECT_EQ(ClipRect.right, 640);
        const int32_t l = slot == 1 ? vx : vx + 96, r = slot == 1 ? vx + 32 : vx + 128;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (x < l || x >= r || y < vy - 48 || y >= vy + 48) {
                    ASSERT_EQ(At(x, y), kSentinel) << x << "," << y;
                }
    }
}

// Over a whole redraw, a wall strip repaint changes nothing: what the whole
// redraw paints over the wall goes back over it too, the roof above it (the
// levels above shown or cut off) and the tile of the next cell reaching a
// pixel into the strip at a reduced zoom.
TEST_F(RendererTest, AWallStripRepaintLeavesAWholeRedrawAsItWas) {
    for (int16_t zoom : {1, 2, 4}) {
        for (int16_t top : {6, 1, 0}) {
            SetZoomScale(zoom);
            CentreViewOnCell(58, 44, 0);
            g_ViewState.view.topLevel = top;
            const std::vector<uint8_t> whole = Full();
            for (int16_t slot : {1, 2}) {
                SCOPED_TRACE(::testing::Message() << "zoom " << zoom << " top level " << top << " slot " << slot);
                RedrawCellSlot(58, 44, 0, slot);
                EXPECT_TRUE(Pixels() == whole);
            }
        }
    }
}
}  // namespace
