// The software cursor: loading the set, the draw and erase protocol against
// the screen and display ports, hot spots, the system-pointer fallbacks and
// the mouse utilities.
#include <gtest/gtest.h>

#include <string>

#include "core/core.h"
#include "core/identity.h"
#include "sprite/cursor.h"
#include "sprite_data_fixture.h"

namespace {

// The test set: 0 is 8 x 6, 1 is 4 x 4, 2 is 300 x 300 (larger than the
// 64,000 bytes a buffer starts with), 3 is 1100 x 800 (larger than the
// buffer ever grows).
constexpr int kW0 = 8, kH0 = 6;

class Cursor : public SpriteDataTest {
protected:
    void SetUp() override {
        SpriteDataTest::SetUp();
        SpriteFileImage image;
        auto pixel = [](int x, int y) { return uint8_t((x + y) % 3 == 0 ? 0 : 200 + (x + 2 * y) % 50); };
        spritetest::AddSprite(&image, kW0, kH0, pixel);
        spritetest::AddSprite(&image, 4, 4, pixel);
        spritetest::AddSprite(&image, 300, 300, [](int, int) { return uint8_t(201); });
        spritetest::AddSprite(&image, 1100, 800, [](int, int) { return uint8_t(202); });
        spritetest::WriteBytes("tarrow/Cursor/test.cur", image.Finish());
        ASSERT_EQ(PresetCursors("test.cur"), 1);
        FillPattern(&ScreenPort);
        PortCopyRect(&ScreenPort, &DisplayPort, &ScreenRect, &ScreenRect);
        clean = Snapshot(ScreenPort);
    }
    static void MoveMouse(int x, int y) {
        CoreInput.mouseX = int16_t(x);
        CoreInput.mouseY = int16_t(y);
    }
    static uint8_t Shown(int x, int y) { return plat::PresentedFrame()[size_t(y) * 640 + size_t(x)]; }
    // Whether the display shows cursor 0 with its top-left corner at x, y:
    // every opaque pixel in its colour, every clear one the screen's.
    static bool ShowsCursorAt(int x, int y) {
        for (int r = 0; r < kH0; ++r)
            for (int c = 0; c < kW0; ++c) {
                uint8_t want = (c + r) % 3 == 0 ? Pattern(x + c, y + r) : uint8_t(200 + (c + 2 * r) % 50);
                if (Shown(x + c, y + r) != want) return false;
            }
        return true;
    }
    std::vector<uint8_t> clean;
};

TEST_F(Cursor, LoadingSizesTheSaveBufferFromTheLargestCursor) {
    EXPECT_EQ(g_CursorCount, 4);
    EXPECT_EQ(CursorSaveBufferSize(), kCursorMaxPixels);   // grown for cursor 3, up to a whole port
    EXPECT_EQ(CursorSprite(1)->width, 4);
    EXPECT_EQ(CursorSprite(4), nullptr);
    EXPECT_EQ(FreeCursorBuffers(), 1);
    EXPECT_EQ(FreeCursorBuffers(), 0);   // nothing left to free
    EXPECT_EQ(g_CursorCount, 0);
    plat::ClearMessageBoxLog();
    EXPECT_EQ(PresetCursors("missing.cur"), 0);
    EXPECT_EQ(g_CursorCount, 0);
    // Said once, with the place it belongs in and why.
    ASSERT_EQ(plat::MessageBoxLog().size(), 1u);
    EXPECT_NE(plat::MessageBoxLog()[0].text.find("/tarrow/Cursor/missing.cur: No such file or directory."),
              std::string::npos)
        << plat::MessageBoxLog()[0].text;

    // A damaged set reports and leaves no cursor to draw.
    std::vector<uint8_t> bad = spritetest::SpriteFile({{4, 4}, {4, 4}});
    spritetest::Put32(&bad, 32 + 8, 0x7FFFFFF0);
    spritetest::WriteBytes("tarrow/Cursor/bad.cur", bad);
    plat::ClearMessageBoxLog();
    EXPECT_EQ(PresetCursors("bad.cur"), 0);
    ASSERT_FALSE(plat::MessageBoxLog().empty());
    EXPECT_EQ(plat::MessageBoxLog().back().text,
              "Index problem\n" + dir.path() +
                  "/tarrow/Cursor/bad.cur: record outside the file (1).\nThe program goes on with the system's "
                  "pointer.\nFunction: PresetCursors");
    EXPECT_EQ(g_CursorCount, 0);
    EnableSpriteCursor(0);
    MoveMouse(100, 100);
    DrawCursorSprite();
    EXPECT_EQ(Snapshot(ScreenPort), clean);
}

TEST_F(Cursor, DrawsOnTheDisplayOnlyAndFollowsTheMouse) {
    EnableSpriteCursor(0);
    const int before = plat::PresentCount();
    MoveMouse(100, 50);
    DrawCursorSprite();
    // The first draw copies nothing; the screen port is clean again.
    EXPECT_EQ(plat::PresentCount(), before);
    EXPECT_EQ(Snapshot(ScreenPort), clean);
    EXPECT_EQ(g_CursorDrawn, 0);
    EXPECT_EQ(g_CursorLastBox.left, 100 - kW0 / 2);
    EXPECT_EQ(g_CursorLastBox.bottom, 50 - kH0 / 2 + kH0);

    // From the second draw the display shows the pointer at the mouse less
    // the hot spot, and the old box is clean.
    MoveMouse(200, 80);
    DrawCursorSprite();
    EXPECT_TRUE(ShowsCursorAt(200 - kW0 / 2, 80 - kH0 / 2));
    EXPECT_EQ(Snapshot(ScreenPort), clean);
    MoveMouse(300, 90);
    DrawCursorSprite();
    EXPECT_TRUE(ShowsCursorAt(300 - kW0 / 2, 90 - kH0 / 2));
    for (int r = 0; r < kH0; ++r)
        for (int c = 0; c < kW0; ++c) ASSERT_EQ(Shown(196 + c, 77 + r), Pattern(196 + c, 77 + r));

    // Unmoved: nothing happens unless forced.
    const int presents = plat::PresentCount();
    DrawCursorSprite();
    EXPECT_EQ(plat::PresentCount(), presents);
    RedrawCursorSprite();
    EXPECT_GT(plat::PresentCount(), presents);
    EXPECT_EQ(g_CursorForceRedraw, 0);

    // Hot spots: bottom-right and top-left.
    struct Case {
        int16_t mode;
        int dx, dy;
    };
    for (const Case& c : {Case{kHotSpotBottomRight, kW0, kH0}, Case{kHotSpotTopLeft, 0, 0}, Case{kHotSpotCentre, 4, 3}}) {
        SetCursorHotSpotMode(c.mode);
        MoveMouse(400, 200);
        RedrawCursorSprite();
        EXPECT_TRUE(ShowsCursorAt(400 - c.dx, 200 - c.dy)) << c.mode;
        EXPECT_EQ(Snapshot(ScreenPort), clean);
    }
    // Top-left hot spot with the mouse on column 0: nothing is drawn.
    SetCursorHotSpotMode(kHotSpotTopLeft);
    MoveMouse(0, 100);
    const int p0 = plat::PresentCount();
    RedrawCursorSprite();
    EXPECT_EQ(plat::PresentCount(), p0);

    // The sprite cursor off: the system arrow.
    CursorRefreshScreen();
    EXPECT_EQ(g_SpriteCursorOn, 0);
    EXPECT_EQ(Shown(400, 200), Pattern(400, 200));
    plat::SetSystemPointer(plat::IDC_WAIT);
    ShowCurrentCursor();
    EXPECT_EQ(plat::SystemPointer(), plat::IDC_ARROW);
}

TEST_F(Cursor, EraseModeTwoKeepsThePointerUntilErased) {
    SetCursorEraseMode(2);
    EnableSpriteCursor(0);
    SetCursorHotSpotMode(kHotSpotTopLeft);
    MoveMouse(50, 60);
    DrawCursorSprite();
    EXPECT_EQ(g_CursorDrawn, 1);
    EXPECT_NE(Snapshot(ScreenPort), clean);
    EXPECT_EQ(ScreenPort.pixels[size_t(60) * ScreenPort.pitch + 51], 200 + 1 % 50);
    // A second draw before the erase takes the first out: no trail.
    MoveMouse(52, 61);
    DrawCursorSprite();
    EnableSpriteCursor(1);   // the erase still matches what was drawn
    EraseCursorSprite();
    EXPECT_EQ(g_CursorDrawn, 0);
    EXPECT_EQ(Snapshot(ScreenPort), clean);
    // The caller's clip rectangle is kept by the erase.
    EnableSpriteCursor(0);
    MoveMouse(80, 80);
    DrawCursorSprite();
    SetRect16(&ClipRect, 0, 0, 10, 10);
    EraseCursorSprite();
    EXPECT_EQ(Snapshot(ScreenPort), clean);
    EXPECT_EQ(ClipRect.right, 10);
}

TEST_F(Cursor, DrawingKeepsTheCallersClipRectangle) {
    // The pointer is drawn against the whole display whatever clip the
    // caller has set, and the caller finds its clip as it left it, in every
    // erase mode and when the pointer is cut at the display's edge.
    for (int16_t mode : {int16_t(0), int16_t(1), int16_t(2)}) {
        SetCursorEraseMode(mode);
        SetCursorHotSpotMode(kHotSpotTopLeft);
        EnableSpriteCursor(0);
        for (auto [x, y] : {std::pair{637, 478}, {100, 100}, {200, 150}}) {
            SetRect16(&ClipRect, 10, 20, 30, 40);
            MoveMouse(x, y);
            DrawCursorSprite();
            EXPECT_EQ(ClipRect.left, 10) << mode << " " << x;
            EXPECT_EQ(ClipRect.top, 20) << mode << " " << x;
            EXPECT_EQ(ClipRect.right, 30) << mode << " " << x;
            EXPECT_EQ(ClipRect.bottom, 40) << mode << " " << x;
        }
        if (mode == 2) {
            // Kept in the screen port until erased: drawn outside the caller's clip.
            EXPECT_EQ(ScreenPort.pixels[size_t(150) * ScreenPort.pitch + 201], 200 + 1 % 50);
            EraseCursorSprite();
        } else {
            EXPECT_TRUE(ShowsCursorAt(200, 150)) << mode;
        }
        EXPECT_EQ(Snapshot(ScreenPort), clean) << mode;
        EXPECT_EQ(ClipRect.right, 30);
    }
}

TEST_F(Cursor, LargeCursorsAndTheEdges) {
    // Larger than 64,000 pixels but held by the grown buffer.
    EnableSpriteCursor(2);
    SetCursorHotSpotMode(kHotSpotTopLeft);
    MoveMouse(10, 10);
    DrawCursorSprite();
    MoveMouse(20, 20);
    DrawCursorSprite();
    EXPECT_EQ(Shown(25, 25), 201);
    EXPECT_EQ(Snapshot(ScreenPort), clean);
    // Larger than any save-under buffer: refused, nothing written.
    EnableSpriteCursor(3);
    const int presents = plat::PresentCount();
    MoveMouse(30, 30);
    DrawCursorSprite();
    EXPECT_EQ(plat::PresentCount(), presents);
    EXPECT_EQ(Snapshot(ScreenPort), clean);
    EXPECT_EQ(g_CursorWidth, 300);
    // A cursor number outside the set draws nothing.
    EnableSpriteCursor(9);
    MoveMouse(40, 40);
    DrawCursorSprite();
    EnableSpriteCursor(-1);
    DrawCursorSprite();
    EXPECT_EQ(plat::PresentCount(), presents);
    // Hanging over the right and bottom edges: cut at the display.
    EnableSpriteCursor(0);
    MoveMouse(636, 477);
    DrawCursorSprite();
    MoveMouse(637, 478);
    DrawCursorSprite();
    EXPECT_EQ(g_CursorLastBox.right, 640);
    EXPECT_EQ(g_CursorLastBox.bottom, 480);
    EXPECT_EQ(Snapshot(ScreenPort), clean);
    // Over the left and top edges with the centre hot spot.
    SetCursorHotSpotMode(kHotSpotCentre);
    MoveMouse(2, 1);
    DrawCursorSprite();
    EXPECT_EQ(g_CursorLastBox.left, 0);
    EXPECT_EQ(g_CursorLastBox.right, 2 - kW0 / 2 + kW0);
    EXPECT_EQ(g_CursorLastBox.top, 0);
    EXPECT_EQ(Snapshot(ScreenPort), clean);
}

TEST_F(Cursor, SizesPortsAndSystemPointers) {
    EXPECT_EQ(GetCursorWidth(), 32);
    EXPECT_EQ(GetCursorHeight(), 32);
    EnableSpriteCursor(0);
    MoveMouse(100, 100);
    DrawCursorSprite();
    EXPECT_EQ(GetCursorWidth(), kW0);
    for (auto [mode, height] : {std::pair<int16_t, int>{kHotSpotCentre, kH0 / 2}, {kHotSpotBottomRight, 0},
                                {kHotSpotTopLeft, kH0}}) {
        SetCursorHotSpotMode(mode);
        EXPECT_EQ(GetCursorHeight(), height) << mode;
    }
    EXPECT_EQ(SetCursorPorts(nullptr, &DisplayPort), 0);
    EXPECT_EQ(SetCursorPorts(&PicPort, nullptr), 0);
    MoveMouse(120, 100);
    DrawCursorSprite();   // the old ports stay in use
    EXPECT_EQ(Snapshot(ScreenPort), clean);

    // SetCursorSprite and the busy and arrow pointers.
    SetCursorSprite(1);
    EXPECT_EQ(g_CurrentCursor, 1);
    EXPECT_EQ(g_PreviousCursor, 0);
    ShowBusyCursor();
    EXPECT_EQ(plat::SystemPointer(), plat::IDC_WAIT);
    EXPECT_EQ(g_CurrentCursor, 1);
    CoreSetBuilder(true);
    EnableSpriteCursor(0);
    ShowBusyCursor();
    EXPECT_EQ(g_CurrentCursor, 1);
    ShowArrowCursor();
    EXPECT_EQ(g_CurrentCursor, 0);
    CoreSetBuilder(false);
    CursorRefreshScreen();
    SetCursorSprite(1);
    EXPECT_EQ(plat::SystemPointer(), plat::IDC_WAIT);
    SelectCursor(int16_t(plat::IDC_CROSS));
    EXPECT_EQ(plat::SystemPointer(), plat::IDC_CROSS);
    SelectCursor(12345);
    EXPECT_EQ(plat::SystemPointer(), plat::IDC_ARROW);

    ShowCursorOff();
    EXPECT_TRUE(CursorHidWindowsCursor());
    EXPECT_EQ(g_SpriteCursorOn, 0);
    ShowCursorOn();
    EXPECT_FALSE(CursorHidWindowsCursor());
    EXPECT_EQ(g_SpriteCursorOn, 1);
}

TEST_F(Cursor, MouseUtilities) {
    EXPECT_EQ(PopMouseEvent(), 0);
    for (int i = 0; i < 3; ++i) g_MouseEvents[i][0] = uint16_t(10 + i);
    g_MouseEventCount = 3;
    EXPECT_EQ(PopMouseEvent(), 10);
    EXPECT_EQ(PopMouseEvent(), 11);
    EXPECT_EQ(g_MouseEventCount, 1);
    EXPECT_EQ(g_MouseEvents[kMouseEventQueue - 1][0], 0);
    FlushMouseMessages();
    EXPECT_EQ(g_MouseEventCount, 0);

    plat::InjectMouseMove(5, 6);
    plat::InjectKey(plat::VK_SPACE, 0x39, true);
    plat::InjectMouseButton(1, true, 7, 8, 1);
    FlushMouseMessages();
    plat::Msg m;
    ASSERT_TRUE(plat::PeekMessage(&m, 0, 0, 0, true));
    EXPECT_EQ(m.message, plat::WM_KEYDOWN);
    while (plat::PeekMessage(&m, 0, 0, 0, true)) EXPECT_NE(m.message, plat::WM_LBUTTONDOWN);
    // The press is gone, the pointer's place is kept.
    EXPECT_EQ(CoreInput.mouseX, 7);
    EXPECT_EQ(CoreInput.mouseY, 8);
    EXPECT_EQ(CoreInput.mouseMoved, 1);
    EXPECT_EQ(CoreInput.leftDown + CoreInput.leftPressed + CoreInput.anyDown, 0);

    Point16 p;
    GetMousePointer(&p);
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(p.y, 8);
    MoveMousePointer(30, 40);
    GetMousePointer(&p);
    EXPECT_EQ(p.x, 30);
    EXPECT_EQ(p.y, 40);
}

TEST_F(Cursor, SampleCursorSetLoads) {
    plat::ProcessInit(0, nullptr);
    g_StartDirectory = plat::ProgramFolder();
    FreeCursorBuffers();
    ASSERT_EQ(PresetCursors(nullptr), 1);
    EXPECT_GE(g_CursorCount, 5);
    EXPECT_EQ(CursorSaveBufferSize(), kCursorSaveBytes);
}

}  // namespace
