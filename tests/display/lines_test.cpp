// Lines, the clipper, point lists and the rectangle helpers.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "display_fixture.h"
#include "sprite/areas.h"
#include "sprite/lines.h"
#include "sprite/sprite.h"
#include "sprite_files.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// Every test starts on a screen port cleared to colour 0, so any pixel found in the line colour
// was put there by the test itself. Tests clear the port again between lines for the same reason.
class Lines : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        PortClear(&ScreenPort, 0);
    }
    // Every pixel of the screen port in colour.
    static Pixels Painted(uint8_t colour) {
        // The scan covers the full pitch of each row, so a pixel written past the visible width
        // would be caught too. The set sorts by x first and then y, and it drops duplicates.
        Pixels out;
        for (int y = 0; y < ScreenPort.rows; ++y)
            for (int x = 0; x < ScreenPort.pitch; ++x)
                if (ScreenPort.pixels[size_t(y) * ScreenPort.pitch + x] == colour) out.insert({x, y});
        return out;
    }
    // last is the index of the last used entry and -1 when the list is empty, hence the <=. Unlike
    // Painted, this keeps the order of recording and the repeated points.
    static std::vector<std::pair<int, int>> Recorded(const PointList& l) {
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i <= l.last; ++i) out.push_back({l.points[i].x, l.points[i].y});
        return out;
    }
};

TEST_F(Lines, PlainAndRecordedStepping) {
    struct Case {
        int x1, y1, x2, y2;
        Pixels plain, recorded;
    };
    // In (0, 0) to (4, 2) the exact y at x = 1 is 0.5: the drawn line stays at 0, the recorded one
    // goes to 1. Steps count from the start point, so the reversed line covers other pixels: at x
    // = 3 it has y = 2 drawn and 1 recorded. In the steep case both stay at x = 10 for the halfway
    // point at y = 12.
    const Case cases[] = {
        {5, 5, 5, 5, {{5, 5}}, {{5, 5}}},
        {0, 0, 3, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        // Shallow lines step the minor axis on > when drawn, on >= when recorded.
        {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {4, 2, 0, 0, {{4, 2}, {3, 2}, {2, 1}, {1, 1}, {0, 0}}, {{4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
        {10, 10, 11, 14, {{10, 10}, {10, 11}, {10, 12}, {11, 13}, {11, 14}},
         {{10, 10}, {10, 11}, {10, 12}, {11, 13}, {11, 14}}},
    };
    PointEntry storage[64];
    PointList list{storage, storage, -1, 64};
    // The line routines take no list argument; they record into the list set here.
    SetPointList(&list);
    for (const Case& c : cases) {
        PortClear(&ScreenPort, 0);
        PortDrawLine(&ScreenPort, int16_t(c.x1), int16_t(c.y1), int16_t(c.x2), int16_t(c.y2), 9);
        EXPECT_EQ(Painted(9), c.plain) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        PortClear(&ScreenPort, 0);
        // Without this the entries of the previous case would still count in the check on last
        // below.
        ClearPointList();
        DrawLineSaving(&ScreenPort, int16_t(c.x1), int16_t(c.y1), int16_t(c.x2), int16_t(c.y2), 9);
        EXPECT_EQ(Painted(9), c.recorded);
        // The end points are handled twice: the list gets the major length + 3.
        int major = std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1));
        // A line of major length 4 covers 5 pixels, and both ends are entered once more, which
        // makes 7 entries. A single point still makes 3.
        EXPECT_EQ(list.last + 1, major + 3);
    }

    // (0, 0) to (3, 0) recorded: (0, 0) twice, then 1, 2, 3, then (3, 0) again.
    PortClear(&ScreenPort, 4);
    ClearPointList();
    SaveUnderLine(&ScreenPort, 0, 0, 3, 0, 9);
    EXPECT_EQ(Recorded(list), (std::vector<std::pair<int, int>>{{0, 0}, {0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 0}}));
    // Entry 3 is the point (2, 0). It holds the 4 that was in the port, not the 9 passed as line
    // colour.
    EXPECT_EQ(list.points[3].colour, 4);
    EXPECT_EQ(Painted(9).size(), 0u);   // recording only
    // current points at the entry written last, not at the next free one.
    EXPECT_EQ(list.current, &list.points[5]);
}

TEST_F(Lines, ClippedLines) {
    struct Case {
        int x1, y1, x2, y2, left, right, top, bottom;
        Pixels expected;
    };
    auto row = [](int y, int from, int to) {
        Pixels p;
        for (int x = from; x <= to; ++x) p.insert({x, y});
        return p;
    };
    // right and bottom are exclusive: with right = 20 the last column drawn is 19.
    const Case cases[] = {
        {3, 3, 3, 3, 0, 20, 0, 20, {}},                              // zero length: nothing
        {-10, 5, 30, 5, 0, 20, 0, 10, row(5, 0, 19)},               // cut at right - 1
        {2, 2, 6, 2, 0, 20, 0, 20, row(2, 2, 6)},                   // inside: unclipped
        {0, 0, 10, 3, 0, 5, 0, 20, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}}},   // y 1.2 truncates to 1
        {-5, 30, 40, 30, 0, 20, 0, 10, {}},                         // below the bounds
        {630, 100, 700, 100, 600, 2000, 0, 480, row(100, 630, 639)},  // bounds beyond the port are cut to it
    };
    for (const Case& c : cases) {
        PortClear(&ScreenPort, 0);
        DrawClippedLine(&ScreenPort, int16_t(c.x1), int16_t(c.y1), int16_t(c.x2), int16_t(c.y2), int16_t(c.left),
                        int16_t(c.right), int16_t(c.top), int16_t(c.bottom), 9, 0, 0);
        EXPECT_EQ(Painted(9), c.expected) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
    // A diagonal through the whole rectangle ends on its corners.
    PortClear(&ScreenPort, 0);
    DrawClippedLine(&ScreenPort, -5, -5, 25, 25, 0, 20, 0, 20, 9, 0, 0);
    // Pixels sorts by x, so on this rising diagonal the first and last elements are the two ends
    // of the line.
    Pixels p = Painted(9);
    EXPECT_EQ(*p.begin(), std::make_pair(0, 0));
    EXPECT_EQ(*p.rbegin(), std::make_pair(19, 19));

    // The four calls share one parameter range, as in Liang-Barsky clipping, and each crossing is
    // the second argument divided by the first. A positive first argument raises tEnter (2.5 / 10
    // = 0.25), a negative one lowers tLeave (-2 / -10 = 0.2). The last call fails only because
    // tEnter is still 0.25 from the call before, so the order matters.
    float tEnter = 0, tLeave = 1;
    EXPECT_EQ(LineClipTest(0, 1, &tEnter, &tLeave), 0);   // parallel and outside
    EXPECT_EQ(LineClipTest(0, -1, &tEnter, &tLeave), 1);
    EXPECT_EQ(LineClipTest(10, 2.5f, &tEnter, &tLeave), 1);
    EXPECT_FLOAT_EQ(tEnter, 0.25f);
    EXPECT_EQ(LineClipTest(-10, -2, &tEnter, &tLeave), 0);   // leaves (0.2) before it enters
}

TEST_F(Lines, PointListsRestoreWhatTheLinesCovered) {
    FillPattern(&ScreenPort);
    const std::vector<uint8_t> clean = Snapshot(ScreenPort);
    PointEntry storage[900];
    // last starts at 0, which would count as one used entry; ClearPointList has to bring it to -1
    // before the first playback.
    PointList list{storage, storage, 0, 900};
    SetPointList(&list);
    ClearPointList();
    EXPECT_EQ(PlotPointList(&ScreenPort, 0, 0), 1);   // empty: writes nothing
    EXPECT_EQ(Snapshot(ScreenPort), clean);

    // The minimap's frame: record under the frame, draw it, then move it.
    auto frame = [](int x, int y, bool recordOnly) {
        const int16_t l = int16_t(x), t = int16_t(y), r = int16_t(x + 30), b = int16_t(y + 20);
        for (auto [x1, y1, x2, y2] : {std::array<int16_t, 4>{l, t, r, t}, {r, t, r, b}, {r, b, l, b}, {l, b, l, t}})
            DrawClippedLine(&ScreenPort, x1, y1, x2, y2, 0, 640, 0, 480, 200, 1, int16_t(recordOnly));
    };
    frame(100, 100, false);
    EXPECT_NE(Snapshot(ScreenPort), clean);
    EXPECT_EQ(PlotPointList(&ScreenPort, 0, 0), 1);
    // Playback also empties the list, so the same points cannot be put back twice.
    EXPECT_EQ(list.last, -1);
    // Every corner was recorded twice; played back last-first the clean
    // colour wins.
    EXPECT_EQ(Snapshot(ScreenPort), clean);

    ClearPointList();
    frame(10, 10, true);
    EXPECT_EQ(Snapshot(ScreenPort), clean);   // recorded only
    // Played back with an offset the pixels land shifted.
    PlotPointList(&ScreenPort, 1, 0);
    // The entry recorded at (10, 10) is written at (11, 10) and still carries the colour of its
    // old place.
    EXPECT_EQ(ScreenPort.pixels[size_t(10) * ScreenPort.pitch + 11], Pattern(10, 10));
}

TEST_F(Lines, AFullListStopsRecordingAndDrawsNothingItCannotRestore) {
    FillPattern(&ScreenPort);
    const std::vector<uint8_t> clean = Snapshot(ScreenPort);
    PointEntry storage[8];
    PointEntry guard[4] = {};
    PointList list{storage, storage, -1, 5};   // room for 5 of the 8
    SetPointList(&list);
    DrawLineSaving(&ScreenPort, 0, 0, 20, 0, 200);   // 23 entries wanted
    // The start point takes two of the five entries, so the list ends at x = 3. Had the line gone
    // on to x = 4, the snapshot comparison after the playback would show it.
    EXPECT_EQ(list.last, 4);
    for (int x = 5; x <= 20; ++x) EXPECT_NE(ScreenPort.pixels[x], 200) << x;
    PlotPointList(&ScreenPort, 0, 0);
    EXPECT_EQ(Snapshot(ScreenPort), clean);
    for (const PointEntry& g : guard) EXPECT_EQ(g.x, 0);

    // No list set: nothing is recorded and nothing drawn.
    SetPointList(nullptr);
    DrawLineSaving(&ScreenPort, 0, 0, 20, 0, 200);
    EXPECT_EQ(Snapshot(ScreenPort), clean);
    // Playback returns 1 with no list as well, so its result does not tell whether anything was
    // restored.
    EXPECT_EQ(PlotPointList(&ScreenPort, 0, 0), 1);
}

TEST_F(Lines, RectangleHelpers) {
    struct Disjoint {
        Rect16 a, b;
        int16_t expected;
    };
    // The test is not symmetric: touching edges count as disjoint when b lies left of or above a,
    // but not when b lies right of or below it. Swapping the arguments can therefore change the
    // answer.
    const Disjoint cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, 0},
        {{0, 0, 10, 10}, {11, 0, 20, 10}, 1},   // a.right < b.left
        {{0, 0, 10, 10}, {10, 0, 20, 10}, 0},   // a.right == b.left: touching
        {{10, 0, 20, 10}, {0, 0, 10, 10}, 1},   // b.right <= a.left
        {{0, 10, 10, 20}, {0, 0, 10, 10}, 1},   // a.top >= b.bottom
        {{0, 0, 10, 10}, {0, 10, 10, 20}, 0},   // b.top == a.bottom: touching
        {{0, 0, 10, 10}, {0, 11, 10, 20}, 1},
    };
    for (const Disjoint& c : cases) EXPECT_EQ(RectsDisjoint(&c.a, &c.b), c.expected);

    Rect16 u;
    Rect16 a{5, 6, 10, 12}, b{-2, 8, 7, 20};
    // The smaller left and top and the larger right and bottom win, here -2 from b, 6 and 10 from
    // a and 20 from b.
    RectUnion(&a, &b, &u);
    EXPECT_EQ(u.left, -2);
    EXPECT_EQ(u.top, 6);
    EXPECT_EQ(u.right, 10);
    EXPECT_EQ(u.bottom, 20);

    const Rect16 bounds{0, 0, 100, 100};
    Rect16 same = bounds;
    // The result is -1 for wholly outside, 0 for inside and 1 for crossing. A rectangle equal to
    // the bounds already counts as crossing.
    EXPECT_EQ(ClipRectToRect(&same, &bounds, 1), 1);   // strict right and bottom tests
    Rect16 inside{10, 10, 50, 50};
    EXPECT_EQ(ClipRectToRect(&inside, &bounds, 1), 0);
    Rect16 outside{200, 0, 300, 10};
    EXPECT_EQ(ClipRectToRect(&outside, &bounds, 1), -1);
    Rect16 across{-10, 50, 150, 120};
    // With 0 as last argument the rectangle is only classified, so left is still -10 for the next
    // call, which does cut it.
    EXPECT_EQ(ClipRectToRect(&across, &bounds, 0), 1);
    EXPECT_EQ(across.left, -10);
    EXPECT_EQ(ClipRectToRect(&across, &bounds, 1), 1);
    EXPECT_EQ(across.left, 0);
    EXPECT_EQ(across.right, 100);
    EXPECT_EQ(across.bottom, 100);
    EXPECT_EQ(across.top, 50);

    PortClear(&ScreenPort, 3);
    Rect16 r{630, 470, 700, 500};
    // Only the part of the rectangle on the screen is recoloured: (639, 479) changes, while row
    // 469 lies just above the rectangle and keeps its 3.
    EXPECT_EQ(PortReplaceColour(&ScreenPort, &r, 3, 7), 1);
    EXPECT_EQ(ScreenPort.pixels[size_t(479) * ScreenPort.pitch + 639], 7);
    EXPECT_EQ(ScreenPort.pixels[size_t(469) * ScreenPort.pitch + 639], 3);
    Rect16 off{700, 0, 800, 10};
    EXPECT_EQ(PortReplaceColour(&ScreenPort, &off, 3, 7), 0);
    EXPECT_EQ(PortReplaceColour(&DisplayPort, &r, 3, 7), 0);
}

TEST_F(Lines, ASpriteMovedAlongALineEndsDrawnAtTheEnd) {
    testsupport::TempDir dir;
    spritetest::WriteBytes("moved.obj", spritetest::SpriteFile({{6, 5}}));
    InitSpriteTables();
    ResetObjectAreas();
    ASSERT_EQ(LoadObject("moved.obj"), 0);
    ASSERT_EQ(SpriteAreaLoadFailed(), 0);
    SetRect16(&ClipRect, 0, 0, 640, 480);
    MoveSpriteAlongLine(10, 10, 60, 30, 0, 5, objareas[0], 0);
    // The line ends at (60, 30), so screen pixel (62, 31) shows the sprite's pixel (2, 1). The
    // presented frame must agree, which proves the last step also reached the display.
    EXPECT_EQ(ScreenPort.pixels[size_t(31) * ScreenPort.pitch + 62], spritetest::SpritePixel(0, 2, 1));
    EXPECT_EQ(plat::PresentedFrame()[size_t(31) * 640 + 62], spritetest::SpritePixel(0, 2, 1));
}

}  // namespace
