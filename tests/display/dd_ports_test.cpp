// The ports standing on the wrapper's surfaces: their creation, locks,
// fills, copies with and without a key, and the frame's road to the display.
#include "core/core.h"
#include "core/display.h"
#include "dd_support.h"
#include "display/dd/core2dd.h"
#include "display/dd/dderr.h"
#include "display/dd/ddpal.h"
#include "display/display.h"
#include "display/ports.h"

namespace {

// Checks that drawing through the ports lands in the wrapper's surfaces and, from the screen port,
// on the display. The fixture makes a full-screen wrapper with primary and back buffer, sets up
// the display port and switches the ports to DirectDraw; a test then calls Create to put the
// remaining ports on surfaces. Tests draw with the port functions but read pixels straight from
// the surface behind the port's id, since a port has a pixel pointer only while it is locked.
class DDPortsTest : public DDTest {
protected:
    void SetUp() override {
        DDTest::SetUp();
        g_DisplayWidth = 640;
        g_DisplayHeight = 480;
        g_MainWindow = plat::kMainWindow;
        WithSurfaces(true);
        InitDisplayPort(g_MainWindow, 640, 480);
        int16_t w, h;
        CoreReadClientRect(&w, &h);
        g_UseDirDraw = 1;
        plat::ClearMessageBoxLog();
    }
    void TearDown() override {
        // The ports' pixels are the surfaces': nothing of theirs is freed.
        DDTest::TearDown();
    }
    void Create() {
        // A failed ASSERT in a helper leaves only the helper, so the calling test would still run
        // on.
        ASSERT_EQ(CoreAllocScreenBuffers(), 1);
        plat::ClearMessageBoxLog();
    }
    plat::Surface* SurfaceOf(const Port& p) { return CoreDD_FetchSurface(g_CoreDD, p.id); }
    uint8_t At(const Port& p, int x, int y) { return Pixel(SurfaceOf(p), x, y); }
};

TEST_F(DDPortsTest, CreatePortsPutsEveryPortOnItsSurface) {
    // What a frame left in the back buffer is cleared by the creation.
    ASSERT_EQ(CoreDD_FillSurface(g_CoreDD, 0, 9), 1);
    Create();
    EXPECT_EQ(DisplayPort.wrapper, g_CoreDD);
    EXPECT_EQ(ScreenPort.wrapper, g_CoreDD);
    EXPECT_EQ(ScreenPort.width, 640);
    EXPECT_EQ(ScreenPort.pitch, 640);
    EXPECT_EQ(At(ScreenPort, 100, 100), 0);
    for (Port* p : {&PristinePort, &PicPort, &ButtonPort, &GeneralPort, &ScreenBufferPort}) {
        EXPECT_EQ(p->wrapper, g_CoreDD);
        // The pointer stays null until a lock supplies it.
        EXPECT_EQ(p->pixels, nullptr);
        EXPECT_EQ(p->width, 1024);
        EXPECT_EQ(p->pitch, 1024);
        EXPECT_EQ(p->font, -1);
        EXPECT_EQ(CoreDD_IsSurfaceSlotUsed(g_CoreDD, p->id), 1) << p->id;
        EXPECT_EQ(CoreDD_GetSurfaceWidth(g_CoreDD, p->id), 1024);
    }
    EXPECT_EQ(ScratchPixels, nullptr);
    EXPECT_EQ(ClipRect.right, 1344);
    EXPECT_EQ(ClipRect.bottom, 672);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(DDPortsTest, AFailingPortStopsTheCreation) {
    // PRISTINE's surface is made; PIC's is refused.
    plat::FailNextDisplayCall("SurfaceCreate", DDERR_OUTOFMEMORY, 1);
    EXPECT_EQ(CreatePorts(), 0);
    auto boxes = Boxes();
    // Other boxes may come first, so only the last two are compared.
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_EQ(boxes[boxes.size() - 2], "[LogErr] Unable to create PIC port!!!");
    EXPECT_EQ(boxes.back(), "[LogErr] DD Error");
    // The failure does not roll back: the surface made before it keeps its slot.
    EXPECT_EQ(CoreDD_IsSurfaceSlotUsed(g_CoreDD, kPristinePortId), 1);
    for (int32_t id : {kPicPortId, kScreenBufferPortId, kButtonPortId, kGeneralPortId})
        EXPECT_EQ(CoreDD_IsSurfaceSlotUsed(g_CoreDD, id), 0) << id;
}

TEST_F(DDPortsTest, LocksAreCountedAndThePointerLivesUntilTheLastUnlock) {
    Create();
    uint8_t* p = PortLock(&PicPort);
    ASSERT_NE(p, nullptr);
    // A nested lock hands out the same pointer and only raises the count.
    EXPECT_EQ(PortLock(&PicPort), p);
    EXPECT_EQ(PicPort.lockCount, 2);
    EXPECT_EQ(PortUnlock(&PicPort), 1);
    EXPECT_EQ(PicPort.pixels, p);
    p[5] = 66;   // still locked: the surface's memory
    // The count goes from 1 to 0 here, which unlocks the surface and clears the pointer.
    EXPECT_EQ(PortUnlock(&PicPort), 1);
    EXPECT_EQ(PicPort.pixels, nullptr);
    EXPECT_EQ(At(PicPort, 5, 0), 66);
    // Not locked: 0, nothing changes.
    EXPECT_EQ(PortUnlock(&PicPort), 0);
    EXPECT_EQ(PicPort.lockCount, 0);

    // No lock is held, so the call takes and gives back its own; the null pixels below show that
    // it did.
    PortPutPixel(&ButtonPort, 7, 3, 12);
    EXPECT_EQ(PortGetPixel(&ButtonPort, 7, 3), 12);
    EXPECT_EQ(ButtonPort.pixels, nullptr);
    // A port whose surface cannot be locked draws nothing and says so.
    plat::LoseSurface(SurfaceOf(ButtonPort));
    // The restore is made to fail too, so that the lost surface stays lost during the draw.
    plat::FailNextDisplayCall("Restore", DDERR_WRONGMODE);
    PortPutPixel(&ButtonPort, 7, 3, 13);
    EXPECT_EQ(Boxes().back(), "[LogErr] DD Error");
    // A failed lock must not be counted, or an unlock would be owed for it.
    EXPECT_EQ(ButtonPort.lockCount, 0);
}

TEST_F(DDPortsTest, FillsAreCutToThePort) {
    Create();
    PortClear(&GeneralPort, 4);
    EXPECT_EQ(At(GeneralPort, 1023, 767), 4);
    Rect16 r{1000, 0, 1100, 10};
    // The right edge 1100 is cut to 1024, so columns 1000 to 1023 and rows 0 to 9 are filled.
    // Right and bottom are exclusive, which leaves row 10 at 4.
    PortFillRect(&GeneralPort, &r, 8);
    EXPECT_EQ(At(GeneralPort, 1000, 0), 8);
    EXPECT_EQ(At(GeneralPort, 1023, 9), 8);
    EXPECT_EQ(At(GeneralPort, 999, 0), 4);
    EXPECT_EQ(At(GeneralPort, 1000, 10), 4);
    // A left or top edge before the port fills only what lies inside it.
    Rect16 before{-5, -5, 3, 3};
    // From -5 to 3 only 0 to 2 lies inside, so nine pixels in the corner change.
    PortFillRect(&GeneralPort, &before, 2);
    EXPECT_EQ(At(GeneralPort, 2, 2), 2);
    EXPECT_EQ(At(GeneralPort, 3, 3), 4);
    // The wrapper's own fill refuses a rectangle outside the surface with a box, so an empty log
    // shows that the port cut it beforehand.
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(DDPortsTest, CopiesPlainAndKeyedGoThroughTheSurfaces) {
    Create();
    PortClear(&PicPort, 5);
    // Covers the pixels 2 and 3 on both axes with colour 0, which is the key of the keyed copies
    // below.
    Rect16 hole{2, 2, 4, 4};
    PortFillRect(&PicPort, &hole, 0);
    PortClear(&PristinePort, 9);
    Rect16 from{0, 0, 6, 6}, to{10, 10, 16, 16};
    // The target lies 10 further on both axes, so the hole's (2, 2) arrives at (12, 12). A plain
    // copy writes its 0 like any other colour.
    PortCopyRect(&PicPort, &PristinePort, &from, &to);
    EXPECT_EQ(At(PristinePort, 12, 12), 0);
    EXPECT_EQ(At(PristinePort, 10, 10), 5);
    EXPECT_EQ(At(PristinePort, 16, 16), 9);

    PortClear(&PristinePort, 9);
    // With key 0 the hole is skipped and (12, 12) keeps the 9 beneath it, while (15, 15) gets the
    // 5 of source (5, 5).
    PortCopyRectKeyed(&PicPort, &PristinePort, &from, &to, 0);
    EXPECT_EQ(At(PristinePort, 12, 12), 9);
    EXPECT_EQ(At(PristinePort, 15, 15), 5);
    // The key's notice comes once however many keyed copies follow.
    PortCopyRectKeyed(&PicPort, &PristinePort, &from, &to, 0);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"[SetTransparentColor()] SetColorKey - SUCCESS"}));

    // Copies 4 by 4 pixels from (0, 0) to (100, 50), so (102, 52) is the hole and (103, 53) the
    // last pixel written.
    PortCopyBlock(&PicPort, &ButtonPort, 4, 4, 0, 0, 100, 50);
    EXPECT_EQ(At(ButtonPort, 100, 50), 5);
    EXPECT_EQ(At(ButtonPort, 102, 52), 0);
    EXPECT_EQ(At(ButtonPort, 104, 54), 0);   // not copied: the surface was cleared at creation
}

TEST_F(DDPortsTest, TheFrameReachesTheDisplayAsOneSurfaceCopy) {
    Create();
    Rect16 r{20, 30, 60, 70};
    PortFillRect(&ScreenPort, &r, 77);
    int before = plat::PresentCount();
    // A copy to the display port presents the frame, which is why the present count rises.
    PortCopyRect(&ScreenPort, &DisplayPort, &ScreenRect, &ScreenRect);
    EXPECT_GT(plat::PresentCount(), before);
    // The frame is indexed as y * 640 + x: this is x 30, y 40, inside the filled rectangle.
    EXPECT_EQ(plat::PresentedFrame()[40 * 640 + 30], 77);
    EXPECT_EQ(plat::PresentedFrame()[10 * 640 + 10], 0);
    // Copying from the display copies nothing.
    PortCopyRect(&DisplayPort, &ScreenPort, &ScreenRect, &ScreenRect);
    // The screen port still has its own 77, so nothing was written over it.
    EXPECT_EQ(At(ScreenPort, 30, 40), 77);
}

TEST_F(DDPortsTest, AFadeInShowsTheScreenPortThroughTheSurfaces) {
    Create();
    PortClear(&ScreenPort, 44);
    PalEntry table[256];
    // Only red varies and equals the index, so colour 44 must be shown with red 44.
    for (int i = 0; i < 256; ++i) table[i] = PalEntry{uint8_t(i), 0, 0, 0};
    ASSERT_EQ(CoreDD_CreatePalette(g_CoreDD, table, 256, 0), 1);
    ASSERT_EQ(CoreDD_SetSurfacePalette(g_CoreDD, -1), 1);
    ASSERT_EQ(DDPal_FadeOut(g_CoreDD->palette, 0), DD_OK);
    ASSERT_EQ(DDPal_FadeIn(g_CoreDD->palette, 0), DD_OK);
    // The test never copies the screen port to the display itself; its last pixel gets there
    // through the palette's fades.
    EXPECT_EQ(plat::PresentedFrame()[479 * 640 + 639], 44);
    plat::RGB shown[256];
    plat::GetPalette(shown);
    EXPECT_EQ(shown[44].r, 44);
}

TEST_F(DDPortsTest, ATileObjectIsASecondWindowedWrapper) {
    EXPECT_EQ(CreateTileObject(&DisplayPort, 8), 1);
    ASSERT_NE(g_CoreDDTile, nullptr);
    EXPECT_NE(g_CoreDDTile, g_CoreDD);
    // The first wrapper runs full screen, so this mode must not be taken over from it.
    EXPECT_EQ(g_CoreDDTile->fullScreen, 0);
    EXPECT_EQ(g_CoreDDTile->width, 640);
    Port noWindow;
    // A port without a window is refused with 0.
    EXPECT_EQ(CreateTileObject(&noWindow, 8), 0);
}

}  // namespace
