// The display device: levels and modes, surfaces in memory, copies, fills,
// keys, clippers, locks, flips, palettes and the release of everything.
#include <gtest/gtest.h>

#include <vector>

#include "platform/platform.h"
#include "platform/surface.h"
#include "support/fixture.h"

namespace {

using namespace plat;

// Gives each test a 640 by 480 main window and a display device, and checks at the end that no
// display object is left. A test must therefore release every surface, clipper and palette it
// obtained, or TearDown fails it.
class SurfaceTest : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        WindowDesc d;
        d.width = 640;
        d.height = 480;
        CreateMainWindow(d);
        ASSERT_EQ(DisplayCreate(&dev_), kSurfOk);
    }
    void TearDown() override {
        // The device counts as a live object itself, so it goes before the count is taken. dev_ is
        // null here after the test that releases the device on its own.
        DisplayRelease(dev_);
        EXPECT_EQ(LiveDisplayObjects(), 0);
        FreshTest::TearDown();
    }
    // The caller owns the surface and must release it. A failed creation is only recorded, since
    // ASSERT cannot leave a function that returns a value. The default capabilities ask for system
    // memory; tests of display memory pass their own.
    Surface* OffScreen(uint32_t w, uint32_t h, uint32_t caps = kCapsOffScreenPlain | kCapsSystemMemory) {
        SurfaceDesc d;
        d.size = kSurfaceDescSize;
        d.flags = kDescCaps | kDescWidth | kDescHeight;
        d.width = w;
        d.height = h;
        d.caps = caps;
        Surface* s = nullptr;
        EXPECT_EQ(SurfaceCreate(dev_, &d, &s), kSurfOk);
        return s;
    }
    static uint8_t Pixel(Surface* s, int x, int y) {
        int32_t pitch = 0;
        const uint8_t* p = SurfacePixelsForTests(s, &pitch);
        // Rows lie pitch bytes apart, which need not equal the width. Nothing checks x and y, so
        // they must lie within the surface.
        return p[y * pitch + x];
    }
    static void Paint(Surface* s, uint8_t base) {
        SurfaceDesc d;
        d.size = kSurfaceDescSize;
        // The lock fills in the width, height, pitch and pixel pointer that the loops use; only
        // the size field has to be set beforehand.
        ASSERT_EQ(SurfaceLock(s, nullptr, &d, kLockWait), kSurfOk);
        for (uint32_t y = 0; y < d.height; ++y)
            for (uint32_t x = 0; x < d.width; ++x) d.pixels[y * d.pitch + x] = uint8_t(base + x + y * 16);
        ASSERT_EQ(SurfaceUnlock(s, d.pixels), kSurfOk);
    }
    DisplayDevice* dev_ = nullptr;
};

TEST_F(SurfaceTest, ExclusiveLevelAndModesTakeTheWindowFullScreenAndBack) {
    // Modes need the exclusive level; only the three 8-bit modes exist.
    EXPECT_EQ(DisplaySetMode(dev_, 800, 600, 8), kSurfNoExclusiveMode);
    // kCoopExclusive by itself is refused, while the value 0x53 two lines down is accepted.
    EXPECT_EQ(DisplaySetCooperativeLevel(dev_, kMainWindow, kCoopExclusive), kSurfInvalidParams);
    EXPECT_EQ(DisplaySetCooperativeLevel(dev_, 0, kCoopNormal), kSurfInvalidParams);
    ASSERT_EQ(DisplaySetCooperativeLevel(dev_, kMainWindow, 0x53), kSurfOk);
    EXPECT_TRUE(IsFullScreen());
    // The first row fails on its depth alone, as 800 by 600 is a valid size at 8 bits; the second
    // fails on its size and the third on having none.
    for (auto [w, h, bits] : {std::tuple{800, 600, 16}, {720, 400, 8}, {0, 0, 8}})
        EXPECT_EQ(DisplaySetMode(dev_, w, h, bits), kSurfInvalidMode) << w << "x" << h << "x" << bits;
    ASSERT_EQ(DisplaySetMode(dev_, 1024, 768, 8), kSurfOk);
    int w = 0, h = 0;
    GetClientSize(kMainWindow, &w, &h);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    // Restoring does two things: the window gets back the 640 by 480 it had from SetUp, and full
    // screen ends.
    ASSERT_EQ(DisplayRestoreMode(dev_), kSurfOk);
    GetClientSize(kMainWindow, &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_FALSE(IsFullScreen());
}

TEST_F(SurfaceTest, ReleasingTheDeviceLeavesFullScreenAndOrphansItsSurfaces) {
    DisplayDevice* second = nullptr;
    // The second pointer is another reference to the same device: releasing it returns 1, the
    // references left, and full screen ends only with the release that returns 0.
    ASSERT_EQ(DisplayQuerySecond(dev_, &second), kSurfOk);
    ASSERT_EQ(DisplaySetCooperativeLevel(dev_, kMainWindow, 0x53), kSurfOk);
    ASSERT_EQ(DisplaySetMode(dev_, 800, 600, 8), kSurfOk);
    Surface* s = OffScreen(8, 8);
    EXPECT_EQ(DisplayRelease(second), 1u);
    EXPECT_TRUE(IsFullScreen());
    EXPECT_EQ(DisplayRelease(dev_), 0u);
    // The last reference is gone, so TearDown must not release this pointer again.
    dev_ = nullptr;
    EXPECT_FALSE(IsFullScreen());
    SurfaceDesc d;
    d.size = kSurfaceDescSize;
    // The surface object outlives its device but can no longer be used; it still has to be
    // released to bring the live count to zero.
    EXPECT_EQ(SurfaceLock(s, nullptr, &d, 0), kSurfInvalidObject);
    EXPECT_EQ(SurfaceRelease(s), 0u);
}

TEST_F(SurfaceTest, PrimaryChainFlipsAndPresentsTheBackBuffer) {
    SurfaceDesc d;
    d.size = kSurfaceDescSize;
    d.flags = kDescCaps | kDescBackBufferCount;
    d.caps = 0x218;
    d.backBufferCount = 1;
    Surface* front = nullptr;
    // The same description is refused at the normal level and accepted after the exclusive one, so
    // the level is what decides.
    ASSERT_EQ(DisplaySetCooperativeLevel(dev_, kMainWindow, kCoopNormal), kSurfOk);
    EXPECT_EQ(SurfaceCreate(dev_, &d, &front), kSurfNoExclusiveMode);
    ASSERT_EQ(DisplaySetCooperativeLevel(dev_, kMainWindow, 0x53), kSurfOk);
    ASSERT_EQ(SurfaceCreate(dev_, &d, &front), kSurfOk);
    Surface* other = nullptr;
    EXPECT_EQ(SurfaceCreate(dev_, &d, &other), kSurfPrimaryExists);
    Surface* back = nullptr;
    // The attached surface comes with a reference of its own, which is why back is released
    // separately from front below.
    ASSERT_EQ(SurfaceGetAttached(front, kCapsBackBuffer, &back), kSurfOk);
    BltEffects fx;
    fx.size = 100;
    fx.fillColour = 0x1234;   // an 8-bit surface takes the low byte
    ASSERT_EQ(SurfaceBlt(back, nullptr, nullptr, nullptr, kBltColourFill, &fx), kSurfOk);
    int before = PresentCount();
    ASSERT_EQ(SurfaceFlip(front, nullptr, 0), kSurfOk);
    EXPECT_GT(PresentCount(), before);
    // Index 640 * 479 + 639 is the last pixel of the 640 by 480 frame, so the fill reached the far
    // corner.
    EXPECT_EQ(PresentedFrame()[640 * 479 + 639], 0x34);
    // A flip exchanges the pictures, not the pointers: front now holds the fill, and back holds
    // the zeros that front had before.
    EXPECT_EQ(Pixel(front, 0, 0), 0x34);
    EXPECT_EQ(Pixel(back, 0, 0), 0);
    // A surface that is not a front buffer cannot flip.
    EXPECT_EQ(SurfaceFlip(back, nullptr, 0), kSurfNotFlippable);
    SurfaceRelease(back);
    SurfaceRelease(front);
}

TEST_F(SurfaceTest, CopiesPlainKeyedStretchedAndWithinOneSurface) {
    ASSERT_EQ(DisplaySetCooperativeLevel(dev_, kMainWindow, kCoopNormal), kSurfOk);
    Surface* src = OffScreen(4, 4);
    Surface* dst = OffScreen(8, 8);
    Paint(src, 1);   // pixel (x, y) = 1 + x + 16 y
    // The right and bottom edges are exclusive: 2 to 6 is four pixels, the same size as the
    // source, so this copy does not stretch.
    SurfRect from{0, 0, 4, 4}, to{2, 2, 6, 6};
    EXPECT_EQ(SurfaceBlt(dst, &to, src, &from, kBltKeySource, nullptr), kSurfColorKeyNotSet);
    ASSERT_EQ(SurfaceBlt(dst, &to, src, &from, kBltWait, nullptr), kSurfOk);
    EXPECT_EQ(Pixel(dst, 2, 2), 1);
    // Source pixel (3, 3), value 52, lands at (3 + 2, 3 + 2).
    EXPECT_EQ(Pixel(dst, 5, 5), 1 + 3 + 48);
    EXPECT_EQ(Pixel(dst, 1, 1), 0);

    // Keyed: source pixels equal to the key leave the destination alone.
    BltEffects fx;
    fx.size = 100;
    // 200 does not occur in the source, whose values run from 1 to 52, so a pixel still at 200 was
    // left alone by the keyed copy.
    fx.fillColour = 200;
    ASSERT_EQ(SurfaceBlt(dst, nullptr, nullptr, nullptr, kBltColourFill, &fx), kSurfOk);
    // Low and high bounds are both 18, the value of source pixel (1, 1), which lands at (3, 3).
    // Its neighbour (2, 1) has 19 and is copied to (4, 3).
    ASSERT_EQ(SurfaceSetColourKey(src, kKeySourceBlt, 1 + 1 + 16, 1 + 1 + 16), kSurfOk);
    ASSERT_EQ(SurfaceBlt(dst, &to, src, &from, kBltKeySource, nullptr), kSurfOk);
    EXPECT_EQ(Pixel(dst, 3, 3), 200);
    EXPECT_EQ(Pixel(dst, 4, 3), 1 + 2 + 16);

    // Stretched to twice the size: each source pixel covers two by two.
    SurfRect big{0, 0, 8, 8};
    // The key is still set on src but has no effect, because kBltKeySource is not passed.
    ASSERT_EQ(SurfaceBlt(dst, &big, src, &from, 0, nullptr), kSurfOk);
    EXPECT_EQ(Pixel(dst, 7, 7), 1 + 3 + 48);
    EXPECT_EQ(Pixel(dst, 6, 1), 1 + 3);

    // Overlapping copy within one surface reads the picture before the copy.
    SurfRect left{0, 0, 6, 1}, right{2, 0, 8, 1};
    std::vector<uint8_t> row(8);
    // The row is saved before the copy changes it. It holds 1 1 2 2 3 3 4 4, and pixels 2 to 7
    // must become 1 1 2 2 3 3; copying pixel by pixel from the left would instead repeat the first
    // two values all along the row.
    for (int x = 0; x < 8; ++x) row[x] = Pixel(dst, x, 0);
    ASSERT_EQ(SurfaceBlt(dst, &right, dst, &left, 0, nullptr), kSurfOk);
    for (int x = 2; x < 8; ++x) EXPECT_EQ(Pixel(dst, x, 0), row[x - 2]) << x;

    // Rectangles outside their surfaces are refused when nothing clips them.
    SurfRect outside{6, 6, 10, 10};
    EXPECT_EQ(SurfaceBlt(dst, &outside, src, &from, 0, nullptr), kSurfInvalidRect);
    SurfRect badSource{2, 2, 5, 5};
    // The source is 4 by 4, so an edge at 5 lies outside it, although the destination rectangle is
    // valid.
    EXPECT_EQ(SurfaceBlt(dst, &to, src, &badSource, 0, nullptr), kSurfInvalidRect);
    SurfaceRelease(src);
    SurfaceRelease(dst);
}

TEST_F(SurfaceTest, ClipperLimitsWritesToItsListOrTheWindow) {
    ASSERT_EQ(DisplaySetCooperativeLevel(dev_, kMainWindow, kCoopNormal), kSurfOk);
    Surface* dst = OffScreen(16, 16);
    Clipper* c = nullptr;
    // Window 0 leaves the clipper with neither a window nor a list. Attached like this it does not
    // mean unlimited drawing: the fill below is refused until a list is set.
    ASSERT_EQ(ClipperCreate(dev_, 0, &c), kSurfOk);
    ASSERT_EQ(SurfaceSetClipper(dst, c), kSurfOk);
    BltEffects fx;
    fx.size = 100;
    fx.fillColour = 9;
    EXPECT_EQ(SurfaceBlt(dst, nullptr, nullptr, nullptr, kBltColourFill, &fx), kSurfNoClipList);
    // The second rectangle reaches past the 16 by 16 surface, so writes are limited by the list
    // and by the surface's edges together: (15, 15) is filled, while (5, 5) lies between the two
    // rectangles.
    std::vector<SurfRect> list{{0, 0, 4, 4}, {10, 10, 20, 20}};
    ASSERT_EQ(ClipperSetClipList(c, &list, 0), kSurfOk);
    // A destination partly outside the surface is clipped, not refused.
    SurfRect all{-5, -5, 30, 30};
    ASSERT_EQ(SurfaceBlt(dst, &all, nullptr, nullptr, kBltColourFill, &fx), kSurfOk);
    EXPECT_EQ(Pixel(dst, 3, 3), 9);
    EXPECT_EQ(Pixel(dst, 5, 5), 0);
    EXPECT_EQ(Pixel(dst, 15, 15), 9);

    uint32_t n = 0;
    // Without a buffer the call only reports how many rectangles there are.
    ASSERT_EQ(ClipperGetClipList(c, nullptr, nullptr, &n), kSurfOk);
    EXPECT_EQ(n, 2u);
    SurfRect one[1];
    n = 1;
    EXPECT_EQ(ClipperGetClipList(c, nullptr, one, &n), kSurfRegionTooSmall);
    SurfRect limit{0, 0, 2, 2};
    // The count goes in as the room in the buffer and comes out as the number of rectangles, so it
    // is set again before each call.
    n = 1;
    // The limit meets only the first rectangle, so one entry is enough now, and it comes back cut
    // to the limit: its right edge is 2, not 4.
    ASSERT_EQ(ClipperGetClipList(c, &limit, one, &n), kSurfOk);
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(one[0].right, 2);

    int32_t changed = 0;
    ASSERT_EQ(ClipperSetWindow(c, 0, kMainWindow), kSurfOk);
    // Once a window is set, the clip list follows from it and can no longer be given by hand.
    EXPECT_EQ(ClipperSetClipList(c, &list, 0), kSurfClipperUsingWindow);
    ASSERT_EQ(ClipperIsClipListChanged(c, &changed), kSurfOk);
    EXPECT_EQ(changed, 1);
    // Asking clears the mark: the first question after the window was set answers 1, this one 0,
    // until the change of the logical size sets it again.
    ASSERT_EQ(ClipperIsClipListChanged(c, &changed), kSurfOk);
    EXPECT_EQ(changed, 0);
    SetLogicalSize(800, 600);
    ASSERT_EQ(ClipperIsClipListChanged(c, &changed), kSurfOk);
    EXPECT_EQ(changed, 1);
    ClipperRelease(c);
    SurfaceRelease(dst);
}

TEST_F(SurfaceTest, LocksLostSurfacesAndBusySurfaces) {
    ASSERT_EQ(DisplaySetCooperativeLevel(dev_, kMainWindow, kCoopNormal), kSurfOk);
    Surface* s = OffScreen(8, 4);
    SurfaceDesc d;
    d.size = 0;
    EXPECT_EQ(SurfaceLock(s, nullptr, &d, 0), kSurfInvalidParams);
    d.size = kSurfaceDescSize;
    SurfRect r{2, 1, 4, 3};
    ASSERT_EQ(SurfaceLock(s, &r, &d, 0), kSurfOk);
    // Locking a rectangle gives a pointer to its top left pixel, but the pitch stays that of the
    // whole surface, so stepping down a row still adds 8.
    EXPECT_EQ(d.pitch, 8);
    d.pixels[0] = 77;   // (2, 1)
    SurfaceDesc again;
    again.size = kSurfaceDescSize;
    EXPECT_EQ(SurfaceLock(s, nullptr, &again, 0), kSurfBusy);
    BltEffects fx;
    fx.size = 100;
    // The fill colour is left unset because only the refusal matters: a locked surface takes no
    // blits.
    EXPECT_EQ(SurfaceBlt(s, nullptr, nullptr, nullptr, kBltColourFill, &fx), kSurfBusy);
    ASSERT_EQ(SurfaceUnlock(s, d.pixels), kSurfOk);
    EXPECT_EQ(SurfaceUnlock(s, nullptr), kSurfNotLocked);
    EXPECT_EQ(Pixel(s, 2, 1), 77);

    SetSurfaceBusy(s, 2);
    // Without kLockWait a busy surface is reported at once, and this lock is not held, so the next
    // one can succeed.
    EXPECT_EQ(SurfaceLock(s, nullptr, &d, 0), kSurfStillDrawing);
    ASSERT_EQ(SurfaceLock(s, nullptr, &d, kLockWait), kSurfOk);   // waiting finds it idle
    SurfaceUnlock(s, d.pixels);

    LoseSurface(s);
    // Waiting helps against a busy surface but not a lost one; only SurfaceRestore makes it usable
    // again.
    EXPECT_EQ(SurfaceLock(s, nullptr, &d, kLockWait), kSurfLost);
    EXPECT_EQ(SurfaceBlt(s, nullptr, nullptr, nullptr, kBltColourFill, &fx), kSurfLost);
    ASSERT_EQ(SurfaceRestore(s), kSurfOk);
    EXPECT_EQ(Pixel(s, 2, 1), 0);   // the restored memory holds nothing of the old picture
    // Page locks are kept apart from pixel locks: unlocking needs a page lock first, even on a
    // surface that was locked and unlocked before.
    EXPECT_EQ(SurfacePageUnlock(s, 0), kSurfNotPageLocked);
    EXPECT_EQ(SurfacePageLock(s, 0), kSurfOk);
    EXPECT_EQ(SurfacePageUnlock(s, 0), kSurfOk);
    SurfaceRelease(s);
}

TEST_F(SurfaceTest, OffScreenSurfacesUseDisplayMemoryWhileItLasts) {
    ASSERT_EQ(DisplaySetCooperativeLevel(dev_, kMainWindow, kCoopNormal), kSurfOk);
    // With 1000 bytes, a takes 20 * 20 = 400 and leaves 600. The 900 bytes of b do not fit, so it
    // goes to system memory without an error, and the free figure stays at 600.
    SetDisplayMemoryForTests(1000);
    Surface* a = OffScreen(20, 20, kCapsOffScreenPlain);   // 400 bytes of display memory
    Surface* b = OffScreen(30, 30, kCapsOffScreenPlain);   // 900: no room, system memory
    SurfaceDesc d;
    d.size = kSurfaceDescSize;
    ASSERT_EQ(SurfaceGetDesc(a, &d), kSurfOk);
    EXPECT_TRUE(d.caps & kCapsVideoMemory);
    ASSERT_EQ(SurfaceGetDesc(b, &d), kSurfOk);
    EXPECT_TRUE(d.caps & kCapsSystemMemory);
    uint32_t total = 0, free = 0;
    ASSERT_EQ(DisplayGetAvailableMemory(dev_, 0, &total, &free), kSurfOk);
    EXPECT_EQ(total, 1000u);
    EXPECT_EQ(free, 600u);
    // Releasing a gives its 400 bytes back; b never took any, so the whole 1000 are free although
    // b still exists.
    SurfaceRelease(a);
    ASSERT_EQ(DisplayGetAvailableMemory(dev_, 0, &total, &free), kSurfOk);
    EXPECT_EQ(free, 1000u);
    SurfaceRelease(b);
}

TEST_F(SurfaceTest, PaletteOnThePrimaryIsTheDisplaysPalette) {
    ASSERT_EQ(DisplaySetCooperativeLevel(dev_, kMainWindow, kCoopNormal), kSurfOk);
    PaletteEntry table[256];
    // Entry i has red i and nothing else, so an entry that was replaced or forced to white is easy
    // to tell from the rest.
    for (int i = 0; i < 256; ++i) table[i] = PaletteEntry{uint8_t(i), 0, 0, 0};
    DevicePalette* limited = nullptr;
    DevicePalette* full = nullptr;
    EXPECT_EQ(PaletteCreate(dev_, 0, table, &full), kSurfUnsupported);
    ASSERT_EQ(PaletteCreate(dev_, kPalCaps8Bit, table, &limited), kSurfOk);
    ASSERT_EQ(PaletteCreate(dev_, kPalCaps8Bit | kPalCapsAllow256, table, &full), kSurfOk);
    PaletteEntry e[2];
    ASSERT_EQ(PaletteGetEntries(limited, 0, 254, 2, e), kSurfOk);
    EXPECT_EQ(e[0].red, 254);
    EXPECT_EQ(e[1].green, 255);   // entry 255 stays white without the 256-entry capability
    // Entries 250 to 256 would be seven, one past the last index of 255; the whole call is
    // refused.
    EXPECT_EQ(PaletteSetEntries(full, 0, 250, 7, table), kSurfInvalidParams);

    SurfaceDesc d;
    d.size = kSurfaceDescSize;
    d.flags = kDescCaps;
    d.caps = kCapsPrimary;
    Surface* primary = nullptr;
    ASSERT_EQ(SurfaceCreate(dev_, &d, &primary), kSurfOk);
    ASSERT_EQ(SurfaceSetPalette(primary, full), kSurfOk);
    PaletteEntry green{0, 200, 0, 0};
    // The palette is changed after it was attached, and the display follows: entry 7 turns green,
    // while entry 9 keeps its red of 9.
    ASSERT_EQ(PaletteSetEntries(full, 0, 7, 1, &green), kSurfOk);
    RGB shown[256];
    GetPalette(shown);
    EXPECT_EQ(shown[7].g, 200);
    EXPECT_EQ(shown[9].r, 9);
    PaletteRelease(limited);
    PaletteRelease(full);   // the primary still holds it
    // The three are the device, the primary and the full palette; limited had no other holder and
    // is gone. Releasing the primary then lets go of the palette, so TearDown counts none.
    EXPECT_EQ(LiveDisplayObjects(), 3);
    SurfaceRelease(primary);
}

TEST_F(SurfaceTest, InjectedFailuresReachTheCallerOnce) {
    // The failure waits for the next call of that name and is used up by it, so the same call
    // succeeds the second time.
    FailNextDisplayCall("SetCooperativeLevel", kSurfGeneric);
    EXPECT_EQ(DisplaySetCooperativeLevel(dev_, kMainWindow, kCoopNormal), kSurfGeneric);
    EXPECT_EQ(DisplaySetCooperativeLevel(dev_, kMainWindow, kCoopNormal), kSurfOk);
    const auto& log = DisplayCallLog();
    // The entries are indexed below, so a shorter log must end the test here.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "DisplayCreate");
    // This is the call that was made to fail: it is logged all the same, with its level in
    // hexadecimal. The entry before it comes from SetUp.
    EXPECT_EQ(log[1], "SetCooperativeLevel 0x8");
}

}  // namespace
