/*
 * Checks the drawing ports, the rectangle and hotspot helpers and the input waits against exact
 * pixels and pass counts. The port tests share global ports, so a case that depends on old
 * contents first refills them with a known pattern or value, draws, then looks for changes inside
 * and outside the expected area. Buffers are 1024 x 768 while the window and the screen port are
 * 640 x 480, so many cases probe the gap between the two. The wait tests run on a fake clock that
 * a per-pass hook moves forward, which makes the number of pump passes exact.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/log.h"
#include "display_fixture.h"
#include "sprite/cursor.h"
#include "support/pass_clock.h"

namespace {

using PortsTest = DisplayTest;

TEST_F(PortsTest, StartUpMakesSixClearedPortsAndTheWorkBuffers) {
    // ports[i] and ids[i] are matched by position, so both arrays must keep the same order. The
    // copy cases further down name their ports by these ids.
    const Port* ports[] = {&ScreenPort, &PristinePort, &PicPort, &ButtonPort, &GeneralPort, &ScreenBufferPort};
    const int32_t ids[] = {0, 1, 2, 3, 4, 5};
    for (int i = 0; i < 6; ++i) {
        const Port& p = *ports[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(p.id, ids[i]);
        // This has to be an ASSERT: the pixel loop below would read through a null pointer if the
        // test went on.
        ASSERT_NE(p.pixels, nullptr);
        EXPECT_EQ(p.pitch, 1024);
        EXPECT_EQ(p.rows, 768);
        EXPECT_EQ(p.font, -1);
        EXPECT_EQ(p.lockCount, 0);
        // The loop runs over the whole buffer, not width x height, because the screen port's 640 x
        // 480 would leave most of its buffer unchecked. FAIL leaves the test at the first bad
        // pixel.
        for (size_t k = 0; k < size_t(1024) * 768; ++k)
            if (p.pixels[k] != 0) FAIL() << "pixel " << k << " not cleared";
    }
    // The screen port follows the window; the others keep 1024 x 768.
    EXPECT_EQ(ScreenPort.width, 640);
    EXPECT_EQ(ScreenPort.height, 480);
    EXPECT_EQ(PicPort.width, 1024);
    EXPECT_EQ(PicPort.bounds.bottom, 768);
    EXPECT_EQ(DisplayPort.id, -1);
    EXPECT_EQ(DisplayPort.window, g_MainWindow);
    EXPECT_EQ(DisplayPort.pixels, nullptr);
    EXPECT_EQ(DisplayPort.width, 640);

    EXPECT_EQ(ScratchPixels, GeneralPort.pixels);
    EXPECT_EQ(ClipRect.left, 0);
    EXPECT_EQ(ClipRect.right, 1344);
    EXPECT_EQ(ClipRect.bottom, 672);
    for (int i = 0; i < kWorkBufferCount; ++i) EXPECT_NE(g_WorkBuffers[i], nullptr) << i;
    EXPECT_EQ(WorkBufferSize(kWorkObjAreas), 8600000);
    EXPECT_EQ(WorkBufferSize(kWorkScaledSaves), 400000);
    const int32_t* saveList = static_cast<const int32_t*>(g_WorkBuffers[kWorkSaveList]);
    EXPECT_EQ(saveList[0], -1);
    EXPECT_EQ(saveList[1], -1);

    // The bitmaps' colour table: black with the reserved byte 1, white last.
    EXPECT_EQ(g_DibHeader.colours[0][3], 1);
    EXPECT_EQ(g_DibHeader.colours[254][2], 0);
    EXPECT_EQ(g_DibHeader.colours[255][0], 255);
    EXPECT_EQ(g_DibHeader.colours[255][2], 255);
    EXPECT_EQ(g_DibOrientation, -1);
}

TEST_F(PortsTest, ReleaseFreesEveryByteItAllocated) {
    // The fixture has already allocated the ports and work buffers, so they are released first.
    // Otherwise the starting total would include them and the difference below would be wrong.
    CoreReleaseScreenPorts();
    CoreFreeWorkBuffers();
    int32_t before = CoreAllocRunningTotal();
    ASSERT_EQ(CoreAllocScreenBuffers(), 1);
    int32_t work = 0;
    for (int i = 0; i < kWorkBufferCount; ++i) work += WorkBufferSize(i);
    // Six ports of one byte per pixel take 6 * 1024 * 768 = 4,718,592 bytes on top of the work
    // buffers.
    EXPECT_EQ(CoreAllocRunningTotal() - before, work + 6 * 1024 * 768);
    CoreReleaseScreenPorts();
    CoreFreeWorkBuffers();
    EXPECT_EQ(CoreAllocRunningTotal(), before);
    EXPECT_EQ(ScreenPort.pixels, nullptr);
    EXPECT_EQ(ScratchPixels, nullptr);
    for (void* b : g_WorkBuffers) EXPECT_EQ(b, nullptr);
    // A released port is never drawn into.
    Rect16 all{0, 0, 640, 480};
    // The port's pixels are null by now, so the fill and the put must return without writing, and
    // the read must answer 0.
    PortFillRect(&ScreenPort, &all, 9);
    PortPutPixel(&ScreenPort, 1, 1, 9);
    EXPECT_EQ(PortGetPixel(&ScreenPort, 1, 1), 0);
}

// A buffer that cannot be had ends the program with the report of its row.
TEST(PortsDeathTest, FailedBuffersEndWithTheirCode) {
    // The threadsafe style starts the test program afresh for each death check instead of only
    // forking, so the child does not depend on threads of the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        // This many allocations succeed and the next one fails, so 0 makes the very first one
        // fail. The numbers follow the allocation order in CoreAllocScreenBuffers; changing that
        // order means changing this table.
        int allocationsBefore;
        const char* report;
    };
    // The reports are regular expressions matched against the child's error output, hence the
    // escaped brackets.
    const Case cases[] = {
        {0, "\\[LogErr\\] \\(E0\\) - Cannot find file:"},    // object areas
        {3, "\\[LogErr\\] \\(E4\\) - Cannot find file:"},    // the first reserved block of code 4
        {11, "\\[LogErr\\] \\(E4\\) - Cannot find file:"},   // the last one
        {12, "\\[LogErr\\] \\(E0\\) - Cannot find file:"},   // misc areas
        {16, "\\[LogErr\\] \\(E0\\) - Cannot find file:"},   // the PRISTINE port's buffer
        {21, "\\[LogErr\\] \\(E0\\) - Cannot find file:"},   // the GENERAL port's buffer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.allocationsBefore);
        // The block runs in a child process, so neither the reset nor the armed allocation failure
        // reaches the tests that follow.
        EXPECT_EXIT(
            {
                testsupport::ResetAll();
                CoreAllocFailAfter(c.allocationsBefore);
                CoreAllocScreenBuffers();
            },
            ::testing::ExitedWithCode(kExitFatal), c.report);
    }
}

// One copy and its expected result. For Rect, s holds edges and only the left and top of d matter
// as the target position. src and dst are port ids, with -1 for the display.
struct CopyCase {
    const char* name;
    enum { Rect, Block } kind;
    int32_t src, dst;
    Rect16 s, d;   // Block: s holds sx, sy, width, height; d holds dx, dy
    bool copies;
    // Worked out by hand after clipping. A Rect from x 700 to 800 starts at 640 but keeps its
    // width of 100, while 300 columns placed at x 500 of the screen port are cut to 640 - 500 =
    // 140. A Block is not held to the display: from (1000, 760) it gets 1024 - 1000 = 24 columns
    // and 768 - 760 = 8 rows. Unused when copies is false.
    int sx, sy, dx, dy, w, h;   // what lands where
};

// The display is 640 x 480 and so is the screen port; PIC and GENERAL are 1024 x 768.
const CopyCase kCopyCases[] = {
    {"plain", CopyCase::Rect, 2, 4, {10, 20, 110, 70}, {200, 300, 0, 0}, true, 10, 20, 200, 300, 100, 50},
    {"display limit on source x", CopyCase::Rect, 2, 4, {700, 5, 800, 15}, {0, 0, 0, 0}, true, 640, 5, 0, 0, 100, 10},
    {"display limit on width", CopyCase::Rect, 2, 4, {0, 0, 1000, 4}, {0, 0, 0, 0}, true, 0, 0, 0, 0, 640, 4},
    {"display limit on destination y", CopyCase::Rect, 2, 4, {0, 0, 10, 10}, {0, 600, 0, 0}, true, 0, 0, 0, 480, 10, 10},
    {"cut at the destination's right edge", CopyCase::Rect, 2, 0, {0, 0, 300, 10}, {500, 0, 0, 0}, true, 0, 0, 500, 0,
     140, 10},
    {"cut at the destination's bottom", CopyCase::Rect, 2, 0, {0, 400, 50, 480}, {0, 450, 0, 0}, true, 0, 400, 0, 450, 50,
     30},
    {"cut at the source's right edge", CopyCase::Rect, 0, 4, {600, 0, 700, 10}, {10, 10, 0, 0}, true, 600, 0, 10, 10, 40,
     10},
    {"start at the source's right edge", CopyCase::Rect, 0, 4, {640, 0, 650, 10}, {0, 0, 0, 0}, false, 0, 0, 0, 0, 0, 0},
    {"negative source x", CopyCase::Rect, 2, 4, {-5, 0, 10, 10}, {0, 0, 0, 0}, false, 0, 0, 0, 0, 0, 0},
    {"negative destination y", CopyCase::Rect, 2, 4, {0, 0, 10, 10}, {0, -1, 0, 0}, false, 0, 0, 0, 0, 0, 0},
    {"negative width", CopyCase::Rect, 2, 4, {50, 0, 40, 10}, {0, 0, 0, 0}, false, 0, 0, 0, 0, 0, 0},
    {"zero height", CopyCase::Rect, 2, 4, {0, 5, 10, 5}, {0, 0, 0, 0}, false, 0, 0, 0, 0, 0, 0},
    {"from the display", CopyCase::Rect, -1, 4, {0, 0, 100, 100}, {0, 0, 0, 0}, false, 0, 0, 0, 0, 0, 0},
    {"block beyond the display", CopyCase::Block, 2, 4, {700, 600, 100, 10}, {900, 0, 0, 0}, true, 700, 600, 900, 0, 100,
     10},
    {"block cut at both ports", CopyCase::Block, 2, 4, {1000, 760, 100, 100}, {10, 10, 0, 0}, true, 1000, 760, 10, 10, 24,
     8},
    {"block of width 0", CopyCase::Block, 2, 4, {0, 0, 0, 10}, {0, 0, 0, 0}, false, 0, 0, 0, 0, 0, 0},
    {"block of negative height", CopyCase::Block, 2, 4, {0, 0, 10, -3}, {0, 0, 0, 0}, false, 0, 0, 0, 0, 0, 0},
    {"block beyond the source", CopyCase::Block, 2, 4, {1025, 0, 10, 10}, {0, 0, 0, 0}, false, 0, 0, 0, 0, 0, 0},
};

TEST_F(PortsTest, CopiesClipToBothPortsAndTheDisplay) {
    for (const CopyCase& c : kCopyCases) {
        SCOPED_TRACE(c.name);
        Port* src = PortById(c.src);
        Port* dst = PortById(c.dst);
        // Both ports that serve as sources are refilled for every case, since an earlier case may
        // have used one as its destination. This must come before the memset, which would
        // otherwise be undone when the screen port is the destination.
        for (Port* p : {&ScreenPort, &PicPort}) FillPattern(p);
        std::memset(dst->pixels, 0xEE, size_t(dst->pitch) * dst->rows);
        // The expected image starts as the whole marked buffer, and the copied area is then laid
        // over it. Comparing complete buffers also catches writes beyond the port's width or
        // height.
        std::vector<uint8_t> expected = Snapshot(*dst);
        if (c.copies)
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x)
                    expected[size_t(c.dy + y) * dst->pitch + c.dx + x] = Pattern(c.sx + x, c.sy + y);
        // A Block case passes width and height first, then the source position, then the
        // destination position, so s.right and s.bottom are sizes here and not edges.
        if (c.kind == CopyCase::Rect)
            PortCopyRect(src, dst, &c.s, &c.d);
        else
            PortCopyBlock(src, dst, c.s.right, c.s.bottom, c.s.left, c.s.top, c.d.left, c.d.top);
        EXPECT_TRUE(Snapshot(*dst) == expected);
    }
}

TEST_F(PortsTest, KeyedCopyLeavesKeyPixelsOfTheDestination) {
    // Even columns hold the key 5 and odd ones 200, so after the copy the even columns must still
    // show the destination's 7.
    for (int x = 0; x < 16; ++x) PicPort.pixels[x] = x % 2 ? 200 : 5;
    std::memset(GeneralPort.pixels, 7, 16);
    Rect16 s{0, 0, 16, 1}, d{0, 0, 0, 0};
    PortCopyRectKeyed(&PicPort, &GeneralPort, &s, &d, 5);
    for (int x = 0; x < 16; ++x) EXPECT_EQ(GeneralPort.pixels[x], x % 2 ? 200 : 7) << x;
}

TEST_F(PortsTest, OverlappingCopiesWithinOnePort) {
    FillPattern(&PicPort);
    // Scrolling down by 10 rows needs the bottom-up copy.
    PortCopyBlockBottomUp(&PicPort, &PicPort, 300, 100, 0, 0, 0, 10);
    // Row 10 must hold old row 0, and row 20 old row 10. Copying top-down would overwrite row 10
    // before it was read, repeating the first ten rows down the area. Every 37th column is
    // sampled.
    for (int y = 10; y < 110; ++y)
        for (int x = 0; x < 300; x += 37) ASSERT_EQ(PortGetPixel(&PicPort, x, y), Pattern(x, y - 10)) << x << "," << y;
    // The previous copy changed the source pixels, so the pattern is laid down again before the
    // next one.
    FillPattern(&PicPort);
    // Scrolling up by 10 rows and left by 5 columns: top-down, each row moved overlap-safe.
    PortCopyBlockTopDown(&PicPort, &PicPort, 300, 100, 5, 10, 0, 0);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 300; x += 37) ASSERT_EQ(PortGetPixel(&PicPort, x, y), Pattern(x + 5, y + 10)) << x << "," << y;
    FillPattern(&PicPort);
    // A shift to the right within each row.
    PortCopyBlockTopDown(&PicPort, &PicPort, 100, 1, 0, 0, 5, 0);
    // Pixel 5 must hold old pixel 0. A plain left-to-right byte copy would read pixels it had just
    // written and repeat the first five.
    for (int x = 5; x < 105; ++x) ASSERT_EQ(PortGetPixel(&PicPort, x, 0), Pattern(x - 5, 0)) << x;
}

TEST_F(PortsTest, FillsStayInsideThePort) {
    struct Case {
        const char* name;
        Rect16 r;
        bool fills;
        // The clipped area, with right and bottom exclusive: {630, 470, 700, 500} leaves 10 x 10
        // pixels. It is ignored when fills is false.
        Rect16 filled;
    };
    const Case cases[] = {
        {"inside", {10, 20, 30, 25}, true, {10, 20, 30, 25}},
        {"negative left and top clamp to 0", {-5, -3, 4, 2}, true, {0, 0, 4, 2}},
        {"past the right and bottom", {630, 470, 700, 500}, true, {630, 470, 640, 480}},
        {"whole port", {0, 0, 640, 480}, true, {0, 0, 640, 480}},
        {"right of the port", {640, 0, 700, 10}, false, {}},
        {"left of the port", {-20, 0, -10, 10}, false, {}},
        {"negative width", {50, 0, 40, 10}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The full buffer is cleared and checked, so a fill that spills into columns 640 to 1023
        // or rows from 480 on is noticed.
        std::memset(ScreenPort.pixels, 0, size_t(1024) * 768);
        PortFillRect(&ScreenPort, &c.r, 9);
        int count = 0;
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x) {
                bool in = c.fills && x >= c.filled.left && x < c.filled.right && y >= c.filled.top && y < c.filled.bottom;
                uint8_t v = ScreenPort.pixels[size_t(y) * 1024 + x];
                // Wrong pixels are counted and reported once per case, rather than with one
                // failure for each pixel.
                if (v != (in ? 9 : 0)) ++count;
            }
        EXPECT_EQ(count, 0);
    }
}

TEST_F(PortsTest, ClearCoversTheWindowSizeOfTheScreenPort) {
    FillPattern(&ScreenPort);
    PortClear(&ScreenPort, 3);
    EXPECT_EQ(PortGetPixel(&ScreenPort, 639, 479), 3);
    // Column 640 of the last cleared row and the first pixel of row 480 lie in the buffer but
    // outside the port, so both must keep the pattern.
    EXPECT_EQ(ScreenPort.pixels[size_t(479) * 1024 + 640], Pattern(640, 479));
    EXPECT_EQ(ScreenPort.pixels[size_t(480) * 1024], Pattern(0, 480));
}

TEST_F(PortsTest, PortSizesNeverReachBeyondTheBuffer) {
    // A caller may set any size; drawing still stays within the buffer.
    SetScreenPortSize(2000, 2000);
    EXPECT_EQ(ScreenPort.width, 1024);
    EXPECT_EQ(ScreenPort.height, 768);
    // Writing the fields directly bypasses that limit, so the drawing functions themselves must
    // hold to pitch and rows.
    PicPort.width = 3000;
    PicPort.height = 1000;
    Rect16 all{0, 0, 3000, 1000};
    PortFillRect(&PicPort, &all, 4);
    PortClear(&PicPort, 4);
    PortPutPixel(&PicPort, 2000, 10, 4);
    EXPECT_EQ(PortGetPixel(&PicPort, 1023, 767), 4);
    // Without the pitch check this read would return the first pixel of row 1, which is 4, instead
    // of 0.
    EXPECT_EQ(PortGetPixel(&PicPort, 1024, 0), 0);
    Rect16 s{0, 0, 3000, 1000}, d{0, 0, 0, 0};
    PortCopyRectKeyed(&PicPort, &GeneralPort, &s, &d, 0);
    EXPECT_EQ(PortGetPixel(&GeneralPort, 1023, 767), 4);
}

TEST_F(PortsTest, PixelsOutsideThePortAreIgnored) {
    struct Case {
        int16_t x, y;
        bool inside;
    };
    // (1023, 767) exists in the buffer but lies outside the 640 x 480 port, so it counts as
    // outside. Unchecked, (-1, 5) would land at the end of row 4.
    const Case cases[] = {{0, 0, true},   {639, 479, true}, {640, 0, false}, {0, 480, false},
                          {-1, 5, false}, {5, -1, false},   {1023, 767, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // The snapshot covers the whole buffer, so a rejected write that ended up elsewhere in it
        // still shows.
        std::vector<uint8_t> before = Snapshot(ScreenPort);
        PortPutPixel(&ScreenPort, c.x, c.y, 77);
        EXPECT_EQ(PortGetPixel(&ScreenPort, c.x, c.y), c.inside ? 77 : 0);
        if (!c.inside) {
            EXPECT_TRUE(Snapshot(ScreenPort) == before);
        }
    }
}

TEST_F(PortsTest, PresentsClipToTheSourceAndTheWindow) {
    FillPattern(&ScreenPort);
    // The count is taken as a baseline, because only the difference made by the next copy matters.
    int presents = plat::PresentCount();
    // Whatever the destination's right and bottom say, one present of the display's size.
    Rect16 big{0, 0, 2000, 2000};
    PortCopyRect(&ScreenPort, &DisplayPort, &big, &big);
    EXPECT_EQ(plat::PresentCount(), presents + 1);
    // Held by reference: the checks after each later blit read the new frame through this same
    // name.
    const std::vector<uint8_t>& frame = plat::PresentedFrame();
    ASSERT_EQ(frame.size(), size_t(640) * 480);
    for (int y = 0; y < 480; y += 7)
        for (int x = 0; x < 640; x += 5) ASSERT_EQ(frame[size_t(y) * 640 + x], Pattern(x, y));

    // A destination above and left of the window moves the source with it.
    PortClear(&ScreenPort, 0);
    // The window is blanked from a cleared port before the pattern returns, so non-zero pixels in
    // the frame must come from the blits under test.
    PortBlit(&DisplayPort, 0, 0, 640, 480, &ScreenPort, 0, 0);
    FillPattern(&ScreenPort);
    PortBlit(&DisplayPort, -10, -20, 50, 50, &ScreenPort, 0, 0);
    // Of the 50 x 50 block placed at (-10, -20), 40 columns and 30 rows remain visible. The
    // window's corner therefore shows source pixel (10, 20), and the last visible pixel, (39, 29),
    // shows (49, 49).
    EXPECT_EQ(frame[0], Pattern(10, 20));
    EXPECT_EQ(frame[size_t(29) * 640 + 39], Pattern(49, 49));
    EXPECT_EQ(frame[size_t(30) * 640], 0);
    EXPECT_EQ(frame[40], 0);

    // A source near the buffer's corner presents only what the buffer holds.
    PortBlit(&DisplayPort, 0, 100, 100, 100, &ScreenPort, 1000, 700);
    // From (1000, 700) the buffer holds 1024 - 1000 = 24 columns and 768 - 700 = 68 rows, so
    // window columns 0 to 23 and rows 100 to 167 change. The limit is the buffer, not the port's
    // 640 x 480.
    EXPECT_EQ(frame[size_t(100) * 640 + 23], Pattern(1023, 700));
    EXPECT_EQ(frame[size_t(100) * 640 + 24], 0);
    EXPECT_EQ(frame[size_t(167) * 640], Pattern(1000, 767));
    EXPECT_EQ(frame[size_t(168) * 640], 0);
}

TEST_F(PortsTest, PaintingCopiesTheWholeScreenPort) {
    FillPattern(&ScreenPort);
    PaintScreenToDisplay();
    const std::vector<uint8_t>& frame = plat::PresentedFrame();
    // Rows are compared one at a time because the frame is packed at 640 bytes per row while the
    // port steps by 1024.
    for (int y = 0; y < 480; ++y)
        ASSERT_EQ(std::memcmp(&frame[size_t(y) * 640], ScreenPort.pixels + size_t(y) * 1024, 640), 0) << y;
}

TEST_F(PortsTest, CheckRectClampsAndSaysWhetherItChanged) {
    struct Case {
        Rect16 in, out;
        // 1 means the rectangle was left as it was, 0 that it was clamped or emptied. The largest
        // edges allowed are 1023 and 767, and a rectangle wholly outside in either direction
        // becomes all zeros, as with a top of 770.
        int16_t result;
    };
    const Case cases[] = {
        {{0, 0, 1024, 768}, {0, 0, 1023, 767}, 0},
        {{1030, 5, 1040, 20}, {0, 0, 0, 0}, 0},
        {{10, 10, 20, 20}, {10, 10, 20, 20}, 1},
        {{-4, 770, 20, 800}, {0, 0, 0, 0}, 0},
        {{-4, -2, 20, 30}, {0, 0, 20, 30}, 0},
    };
    for (const Case& c : cases) {
        Rect16 r = c.in;
        EXPECT_EQ(CheckRect(&PicPort, &r), c.result);
        EXPECT_EQ(r.left, c.out.left);
        EXPECT_EQ(r.top, c.out.top);
        EXPECT_EQ(r.right, c.out.right);
        EXPECT_EQ(r.bottom, c.out.bottom);
    }
}

TEST_F(PortsTest, RectangleHelpers) {
    Rect16 r;
    SetRect16(&r, 10, 20, 30, 40);
    // Left and top belong to the rectangle, right and bottom do not: (29, 39) is inside, x 30 and
    // y 40 are not.
    EXPECT_TRUE(PointInRect16(Point16{10, 20}, &r));
    EXPECT_TRUE(PointInRect16(Point16{29, 39}, &r));
    EXPECT_FALSE(PointInRect16(Point16{30, 25}, &r));
    EXPECT_FALSE(PointInRect16(Point16{15, 40}, &r));
    OffsetRect16(&r, -15, 5);
    EXPECT_EQ(r.left, -5);
    EXPECT_EQ(r.bottom, 45);
    Rect32 wide;
    EXPECT_EQ(Rect16ToRect(&wide, &r), 1);
    EXPECT_EQ(wide.left, -5);
    // Centring rounds down, also below 0: (0 + 5 - 10) / 2 is -3.
    Rect16 outer{0, 0, 5, 100}, inner{0, 0, 10, 11};
    // The inner rectangle moves and keeps its size, so right is -3 + 10 = 7. Vertically (0 + 100 -
    // 11) / 2 = 44.5 gives 44. Plain integer division would turn -2.5 into -2.
    CentreRect16(&outer, &inner);
    EXPECT_EQ(inner.left, -3);
    EXPECT_EQ(inner.right, 7);
    EXPECT_EQ(inner.top, 44);
    EXPECT_EQ(ClampShort(5, 10, 20), 10);
    EXPECT_EQ(ClampShort(25, 10, 20), 20);
    EXPECT_EQ(ClampShortAdd(15, 10, 10, 20), 20);
    EXPECT_EQ(ClampShortSub(15, 10, 10, 20), 10);
    char bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The source comes first and the destination second, the reverse of memmove. The ranges
    // overlap by three bytes, and a forward byte loop would give 1 2 1 2 1 2 1 8.
    EXPECT_EQ(MemMoveBytes(bytes, bytes + 2, 5), 0);
    EXPECT_EQ(std::string(bytes, 8), std::string("\x01\x02\x01\x02\x03\x04\x05\x08", 8));
}

TEST_F(PortsTest, HotspotsShowThePictureOfTheirState) {
    g_HotZoneCount = 1;
    HotZone& z = g_HotZones[0];
    z.screen = Rect16{100, 100, 120, 110};
    for (int i = 0; i < 4; ++i) {
        // Four 20 x 10 pictures lie side by side at the same place in both ports. The fill value
        // tells which was drawn: 10 + i from the button port, 30 + i from the other.
        z.pictures[i] = Rect16{int16_t(i * 20), 0, int16_t(i * 20 + 20), 10};
        Rect16 pic = z.pictures[i];
        PortFillRect(&ButtonPort, &pic, uint8_t(10 + i));
        PortFillRect(&PicPort, &pic, uint8_t(30 + i));
    }
    struct Case {
        int16_t single, disabled;
        int state;
        int picture;   // -1: nothing drawn
    };
    // Without singlePicture the index is disabled * 2 + state, so disabled 1 with state 1 gives
    // picture 3. With singlePicture set it is 1 in both rows. Values outside 0 and 1 draw nothing.
    const Case cases[] = {{0, 0, 0, 0}, {0, 0, 1, 1}, {0, 1, 0, 2}, {0, 1, 1, 3},
                          {1, 0, 0, 1}, {1, 1, 1, 1}, {0, 0, 5, -1}, {0, 2, 0, -1}};
    const std::vector<uint8_t>& frame = plat::PresentedFrame();
    for (int inPic = 0; inPic < 2; ++inPic) {
        g_HotZoneScreenInPic = int16_t(inPic);
        Port* composed = inPic ? &PicPort : &ScreenPort;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(inPic) + ": " + std::to_string(c.single) + std::to_string(c.disabled) +
                         std::to_string(c.state));
            z.singlePicture = c.single;
            z.disabled = c.disabled;
            Rect16 screen = z.screen;
            // The zone is blanked in the port and in the window, so a picture left by the previous
            // case cannot pass for a new one.
            PortFillRect(composed, &screen, 0);
            PortCopyRect(composed, &DisplayPort, &screen, &screen);
            DrawHotspot(0, c.state);
            uint8_t want = c.picture < 0 ? 0 : uint8_t((inPic ? 30 : 10) + c.picture);
            EXPECT_EQ(PortGetPixel(composed, 100, 100), want);
            EXPECT_EQ(PortGetPixel(composed, 119, 109), want);
            // A pixel of the presented frame is checked too, since DrawHotspot must bring the
            // picture to the window as well as into the composed port.
            EXPECT_EQ(frame[size_t(105) * 640 + 110], want);
        }
    }
    // A zone beyond the count, or without area, draws nothing.
    g_HotZoneScreenInPic = 0;
    // With both flags at 0, a wrongly accepted zone would draw picture 0 with value 10, which the
    // final read would notice. Index 1 equals the count and is thus already out of range.
    z.disabled = z.singlePicture = 0;
    PortClear(&ScreenPort, 0);
    DrawHotspot(1, 0);
    DrawHotspot(-1, 0);
    z.screen.right = z.screen.left;
    DrawHotspot(0, 0);
    EXPECT_EQ(PortGetPixel(&ScreenPort, 100, 100), 0);
}

// Each pump pass moves the fake clock by one tick, so a wait of n ticks
// takes n passes.
int g_passes = 0;
// While set, each pass queues a left-button release, which is how a click arrives in the middle of
// a wait.
bool g_injectRelease = false;
void CountPass() {
    ++g_passes;
    if (g_injectRelease) plat::InjectMouseButton(1, false, 3, 3, 1);
}

class WaitTest : public DisplayTest {
protected:
    // The counter and the flag are globals that outlive a test, so they are reset here before the
    // hook that uses them is installed.
    void SetUp() override {
        DisplayTest::SetUp();
        plat::UseFakeClock(true, 5000);
        CoreResetClocks();
        g_passes = 0;
        g_injectRelease = false;
        testsupport::AdvanceClockEachPass(100, CountPass);
    }
};

TEST_F(WaitTest, WaitTicksPumpsUntilTheClockRunsOut) {
    // Zero and negative waits must return without pumping at all.
    WaitTicks(0);
    WaitTicks(-3);
    EXPECT_EQ(g_passes, 0);
    WaitTicks(3);
    EXPECT_EQ(g_passes, 3);
    EXPECT_EQ(CountdownClocks[0], 0);
}

TEST_F(WaitTest, PollsReportButtonEventsOfOnePass) {
    EXPECT_EQ(PollLeftButtonUp(), 0);
    plat::InjectMouseButton(1, false, 3, 3, 1);
    EXPECT_EQ(PollLeftButtonUp(), 1);
    // The first poll used up the release, so a second one finds nothing.
    EXPECT_EQ(PollLeftButtonUp(), 0);
    plat::InjectMouseButton(1, true, 3, 3, 1);
    EXPECT_EQ(PollLeftButtonUp(), 0);
    // The press is injected again because the poll for a release has already spent its pass on the
    // previous one.
    plat::InjectMouseButton(1, true, 3, 3, 1);
    EXPECT_EQ(PollLeftButtonDown(), 1);
    plat::InjectMouseButton(1, true, 3, 3, 2);
    // A press with click count 2 is reported by the release poll, not by the press poll after it.
    EXPECT_EQ(PollLeftButtonUp(), 1);
    EXPECT_EQ(CoreInput.doubleClick, 1);   // still there for its own readers
    EXPECT_EQ(PollLeftButtonDown(), 0);
}

TEST_F(WaitTest, WaitTicksOrClickStopsAtARelease) {
    EXPECT_EQ(WaitTicksOrClick(4, 2), 0);
    EXPECT_EQ(g_passes, 4 * 3);   // two ticks and one poll per step
    g_passes = 0;
    g_injectRelease = true;
    EXPECT_EQ(WaitTicksOrClick(4, 0), 1);
    // With 0 ticks each step is a single poll. The release queued during the first pass is seen in
    // the second, ending the wait after two of four steps.
    EXPECT_EQ(g_passes, 2);
}

TEST_F(WaitTest, WaitForButtonDownPumpsUntilAButtonIsHeld) {
    // A stale held flag is planted: if the wait trusted it, it would return before pumping. Three
    // passes are expected, one for each queued event, with the press last.
    CoreInput.anyDown = 1;
    plat::InjectMouseMove(1, 1);
    plat::InjectMouseMove(2, 2);
    plat::InjectMouseButton(3, true, 2, 2, 1);
    WaitForButtonDown();
    EXPECT_EQ(g_passes, 3);
    EXPECT_EQ(CoreInput.rightDown, 1);
}

}  // namespace

namespace {

TEST_F(PortsTest, ProbeWithoutADataDriveLeavesThePrefixEmpty) {
    testsupport::TempDir dir;
    // Planting a character shows that the probe itself empties the prefix; one that was already
    // empty would prove nothing.
    g_ProbedDrivePrefix[0] = 'Q';
    ProbeDataDrive();
    EXPECT_EQ(std::string(g_ProbedDrivePrefix), "");
}

}  // namespace
