// The wrapper's surface operations on in-memory surfaces: creation, fills,
// keyed and plain copies, copies of memory pixels, locks, restores, the
// present and the release of everything.
#include <algorithm>

#include "dd_support.h"
#include "display/dd/dderr.h"

namespace {

using SurfaceOpsTest = DDTest;

TEST_F(SurfaceOpsTest, PrimaryAndBackBufferInBothModes) {
    CoreDD* dd = WithSurfaces(true);
    ASSERT_NE(dd->primary, nullptr);
    ASSERT_NE(dd->backBuffer, nullptr);
    EXPECT_EQ(dd->newSurface, nullptr);
    EXPECT_EQ(dd->primaryDesc.caps, 0x218u);
    EXPECT_EQ(dd->backInfo.width, 640);
    EXPECT_EQ(dd->clipper, nullptr);
    CoreDD_Destroy(dd);
    EXPECT_EQ(plat::LiveDisplayObjects(), 0);

    // Windowed: a back buffer in system memory and a clipper on the window.
    dd = WithSurfaces(false);
    ASSERT_NE(dd->clipper, nullptr);
    plat::SurfaceDesc desc;
    desc.size = plat::kSurfaceDescSize;
    ASSERT_EQ(CoreDD_GetSurfaceDesc(dd, 0, &desc), 1);
    EXPECT_TRUE(desc.caps & plat::kCapsSystemMemory);
    EXPECT_EQ(dd->primaryDesc.caps, 0x200u);
}

TEST_F(SurfaceOpsTest, OperationsWithoutTheSecondInterfaceReportAndFail) {
    CoreDD* dd = CoreDD_Create(plat::kMainWindow, 640, 480, 8, 1, 1);
    g_CoreDD = dd;
    plat::ClearMessageBoxLog();
    EXPECT_EQ(CoreDD_InitPrimAndBack(dd, 640, 480, 1), DDERR_GENERIC);
    EXPECT_EQ(CoreDD_CreateOffScreenSurface(dd, 8, 8), nullptr);
    EXPECT_EQ(CoreDD_LockSurface(dd, 0, nullptr, 1), nullptr);
    EXPECT_EQ(CoreDD_Present(dd), 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>(4, "[LogErr] DD Error"));
    // A fill finds no surface: the fetch box carries code 0.
    plat::ClearMessageBoxLog();
    EXPECT_EQ(CoreDD_FillSurface(dd, 1, 5), 0);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"[FillSurface() - FetchSurface] Direct Draw OK!"}));
}

TEST_F(SurfaceOpsTest, FillsWriteTheirColourAndOnlyTheirRectangle) {
    CoreDD* dd = WithSurfaces(false);
    plat::Surface* s = AddSurface(dd, 1, 16, 8);
    ASSERT_EQ(CoreDD_FillSurface(dd, 1, 0x2A), 1);
    EXPECT_EQ(Pixel(s, 15, 7), 0x2A);
    ASSERT_EQ(CoreDD_FillSurfaceRect(dd, 1, 4, 2, 8, 5, 7), 1);
    EXPECT_EQ(Pixel(s, 4, 2), 7);
    EXPECT_EQ(Pixel(s, 7, 4), 7);
    EXPECT_EQ(Pixel(s, 8, 4), 0x2A);
    EXPECT_EQ(Pixel(s, 4, 5), 0x2A);
    // The colour reference's blue ends up in the low byte.
    ASSERT_EQ(CoreDD_FillSurfaceRGB(dd, 1, 0x00332211), 1);
    EXPECT_EQ(Pixel(s, 0, 0), 0x33);
    ASSERT_EQ(CoreDD_ClearSurface(dd, 1), 1);
    EXPECT_EQ(Pixel(s, 3, 3), 0);
    // A rectangle outside the surface fills nothing and is a failure.
    plat::ClearMessageBoxLog();
    EXPECT_EQ(CoreDD_FillSurfaceRect(dd, 1, 10, 0, 20, 4, 9), 0);
    EXPECT_EQ(Pixel(s, 15, 0), 0);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"[CoreDD - FillSurfaceRect()] Invalid rectangle!"}));
}

TEST_F(SurfaceOpsTest, AFillThatMeetsALostSurfaceRestoresItAndFillsAgain) {
    CoreDD* dd = WithSurfaces(false);
    plat::Surface* s = AddSurface(dd, 2);
    plat::LoseSurface(s);
    ASSERT_EQ(CoreDD_FillSurface(dd, 2, 11), 1);
    EXPECT_EQ(Pixel(s, 0, 0), 11);
    EXPECT_EQ(CountLog("Restore off-screen"), 1);

    // A restore that fails: its own box, the fill's restore box, and 0.
    plat::LoseSurface(s);
    plat::FailNextDisplayCall("Restore", DDERR_WRONGMODE);
    plat::ClearMessageBoxLog();
    EXPECT_EQ(CoreDD_FillSurface(dd, 2, 12), 0);
    auto expected = std::vector<std::string>{
        "[RestoreSurface() - Restore] This surface can not be restored because it was created in a different mode.",
        "[FillSurface() - RestoreSurface] This surface can not be restored because it was created in a different "
        "mode."};
    EXPECT_EQ(Boxes(), expected);

    // Any other failure is a failure too, with its text.
    plat::FailNextDisplayCall("Blt", DDERR_UNSUPPORTED);
    plat::ClearMessageBoxLog();
    EXPECT_EQ(CoreDD_ClearSurface(dd, 2), 0);
    EXPECT_EQ(Boxes().size(), 1u);
    // Still drawing: the fill waits its turn.
    plat::SetSurfaceBusy(s, 3);
    EXPECT_EQ(CoreDD_FillSurface(dd, 2, 13), 1);
    EXPECT_EQ(Pixel(s, 0, 0), 13);
}

TEST_F(SurfaceOpsTest, KeyedAndPlainCopies) {
    CoreDD* dd = WithSurfaces(false);
    plat::Surface* src = AddSurface(dd, 1, 4, 4);
    plat::Surface* dst = AddSurface(dd, 2, 8, 8);
    ASSERT_EQ(CoreDD_FillSurface(dd, 1, 5), 1);
    ASSERT_EQ(CoreDD_FillSurfaceRect(dd, 1, 1, 1, 3, 3, 0), 1);   // a hole of the key colour
    ASSERT_EQ(CoreDD_FillSurface(dd, 2, 9), 1);
    plat::SurfRect from{0, 0, 4, 4};

    ASSERT_EQ(CoreDD_BlitRect(dd, src, dst, 2, 2, &from, DDBLTFAST_WAIT), 1);
    EXPECT_EQ(Pixel(dst, 3, 3), 0);
    EXPECT_EQ(Pixel(dst, 2, 2), 5);
    EXPECT_EQ(Pixel(dst, 6, 6), 9);

    ASSERT_EQ(CoreDD_FillSurface(dd, 2, 9), 1);
    plat::ClearMessageBoxLog();
    ASSERT_EQ(CoreDD_SetTransparentColor(dd, 1, 0), 1);
    ASSERT_EQ(CoreDD_SetTransparentColor(dd, 1, 0), 1);
    // The success notice comes once, not per call.
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"[SetTransparentColor()] SetColorKey - SUCCESS"}));
    EXPECT_EQ(dd->keyed[1], 1);
    ASSERT_EQ(CoreDD_BlitRect(dd, src, dst, 2, 2, &from, DDBLTFAST_WAIT | DDBLTFAST_SRCCOLORKEY), 1);
    EXPECT_EQ(Pixel(dst, 3, 3), 9);
    EXPECT_EQ(Pixel(dst, 2, 2), 5);

    // Into the back buffer: keyed because the surface's key was set.
    ASSERT_EQ(CoreDD_FillSurface(dd, 0, 1), 1);
    ASSERT_EQ(CoreDD_BlitImage(dd, 10, 20, 1, &from), 1);
    EXPECT_EQ(Pixel(dd->backBuffer, 11, 21), 1);
    EXPECT_EQ(Pixel(dd->backBuffer, 10, 20), 5);
    // Stretched into a destination rectangle.
    plat::SurfRect to{100, 100, 108, 108};
    ASSERT_EQ(CoreDD_BlitImageRect(dd, &to, 1, &from), 1);
    EXPECT_EQ(Pixel(dd->backBuffer, 107, 107), 5);
    EXPECT_EQ(Pixel(dd->backBuffer, 103, 103), 1);
    // An empty index has nothing to copy.
    plat::ClearMessageBoxLog();
    EXPECT_EQ(CoreDD_BlitImage(dd, 0, 0, 9, &from), 0);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"[BlitImage() - FetchSurface] Direct Draw OK!"}));
}

TEST_F(SurfaceOpsTest, ACopyMeetingALostSurfaceRestoresAllAndCopies) {
    CoreDD* dd = WithSurfaces(false);
    plat::Surface* src = AddSurface(dd, 1, 4, 4);
    plat::Surface* dst = AddSurface(dd, 5, 4, 4);
    ASSERT_EQ(CoreDD_FillSurface(dd, 1, 3), 1);
    plat::LoseSurface(dst);
    plat::ClearMessageBoxLog();
    plat::SurfRect from{0, 0, 4, 4};
    // Slots 2 to 4 and 6 to 25 are empty: they count for nothing.
    ASSERT_EQ(CoreDD_BlitRect(dd, src, dst, 0, 0, &from, DDBLTFAST_WAIT), 1);
    EXPECT_EQ(Pixel(dst, 3, 3), 3);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(CoreDD_RestoreOffScreens(dd), DD_OK);

    // Asked for directly, an empty index is an error with its box.
    EXPECT_EQ(CoreDD_RestoreSurface(dd, 9), DDERR_INVALIDPARAMS);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"[RestoreSurface() - Restore] Invalid parameters!"}));
}

TEST_F(SurfaceOpsTest, LocksPairWithUnlocks) {
    CoreDD* dd = WithSurfaces(false);
    plat::Surface* s = AddSurface(dd, 3, 16, 8);
    plat::SurfRect part{4, 2, 8, 4};
    uint8_t* p = CoreDD_LockSurface(dd, 3, &part, 1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(dd->offScreenPixels[3], p);
    p[0] = 44;        // (4, 2)
    p[16 + 3] = 45;   // (7, 3): the stride is the width
    ASSERT_EQ(CoreDD_UnlockSurface(dd, 3), 1);
    EXPECT_EQ(dd->offScreenPixels[3], nullptr);
    EXPECT_EQ(Pixel(s, 4, 2), 44);
    EXPECT_EQ(Pixel(s, 7, 3), 45);
    // Not locked: 0 and no box.
    plat::ClearMessageBoxLog();
    EXPECT_EQ(CoreDD_UnlockSurface(dd, 3), 0);
    EXPECT_TRUE(Boxes().empty());
    // Lost: restored, and the lock fails.
    plat::LoseSurface(s);
    EXPECT_EQ(CoreDD_GetSurfaceMemory(dd, 3, nullptr), nullptr);
    EXPECT_EQ(Boxes().back(), std::string("[CoreDD - LockSurface()] ") + DDErrorText(DDERR_SURFACELOST));
    EXPECT_NE(CoreDD_GetSurfaceMemory(dd, 3, nullptr), nullptr);
    EXPECT_EQ(CoreDD_ReleaseSurfaceMemory(dd, 3), 1);
}

TEST_F(SurfaceOpsTest, BlitBitsCopiesMemoryRowsAndRefusesABadCount) {
    CoreDD* dd = WithSurfaces(false);
    plat::Surface* s = AddSurface(dd, 4, 16, 8);
    std::vector<uint8_t> memory(10 * 6);
    for (size_t i = 0; i < memory.size(); ++i) memory[i] = uint8_t(i);
    // The rectangle 2, 1, 5, 4 of a 10-wide block, to 8, 3.
    plat::ClearMessageBoxLog();
    EXPECT_EQ(CoreDD_BlitBits(dd, 8, 3, 4, memory.data(), 10, 2, 1, 5, 4, 10), 0);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"[LogErr] DD Error"}));
    EXPECT_EQ(Pixel(s, 8, 3), 0);
    ASSERT_EQ(CoreDD_BlitBits(dd, 8, 3, 4, memory.data(), 9, 2, 1, 5, 4, 10), 1);
    EXPECT_EQ(Pixel(s, 8, 3), 12);
    EXPECT_EQ(Pixel(s, 10, 5), 34);
    EXPECT_EQ(Pixel(s, 11, 5), 0);
    // Rows that would read before the block or overlap are refused.
    EXPECT_EQ(CoreDD_BlitBits(dd, 0, 0, 4, memory.data(), 9, -1, 1, 2, 4, 10), 0);
    EXPECT_EQ(CoreDD_BlitBits(dd, 0, 0, 4, memory.data(), 9, 2, 1, 5, 4, 4), 0);
    // A rectangle beyond the surface: the lock refuses it, nothing is written.
    EXPECT_EQ(CoreDD_BlitBits(dd, 14, 0, 4, memory.data(), 9, 2, 1, 5, 4, 10), 0);
    EXPECT_EQ(Pixel(s, 15, 0), 0);
    // Index 25 has no info to give the stride.
    AddSurface(dd, 25, 16, 8);
    plat::ClearMessageBoxLog();
    EXPECT_EQ(CoreDD_BlitBits(dd, 0, 0, 25, memory.data(), 9, 2, 1, 5, 4, 10), 0);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "[CoreDD - CoreDDBlitBits() - Unable to get SurfaceDesc] Generic Failure!!!!!"}));
}

TEST_F(SurfaceOpsTest, PresentShowsTheBackBufferInBothModes) {
    CoreDD* dd = WithSurfaces(true);
    ASSERT_EQ(CoreDD_FillSurfaceRect(dd, 0, 0, 0, 10, 10, 77), 1);
    int before = plat::PresentCount();
    ASSERT_EQ(CoreDD_Present(dd), 1);
    EXPECT_GT(plat::PresentCount(), before);
    EXPECT_EQ(plat::PresentedFrame()[5 * 640 + 5], 77);
    EXPECT_EQ(plat::PresentedFrame()[20 * 640 + 20], 0);
    // Lost memory is restored and the flip made again.
    plat::LoseSurface(dd->primary);
    EXPECT_EQ(CoreDD_Present(dd), 1);
    // The flip waits while the display is still drawing.
    plat::SetSurfaceBusy(dd->primary, 2);
    EXPECT_EQ(CoreDD_Present(dd), 1);
    EXPECT_EQ(CoreDD_FlipToGDISurface(dd), 1);
    CoreDD_Destroy(dd);

    dd = WithSurfaces(false);
    ASSERT_EQ(CoreDD_FillSurface(dd, 0, 31), 1);
    ASSERT_EQ(CoreDD_Present(dd), 1);
    EXPECT_EQ(plat::PresentedFrame()[479 * 640 + 639], 31);
    EXPECT_EQ(CoreDD_FlipToGDISurface(dd), 1);   // windowed: nothing to do
}

TEST_F(SurfaceOpsTest, PageLocksOnlyForSystemMemory) {
    g_CoreDDForceSystemMemory = 0;
    CoreDD* dd = WithSurfaces(false);
    AddSurface(dd, 1, 8, 8);   // fits the display memory
    plat::ClearMessageBoxLog();
    EXPECT_EQ(CoreDD_PageLock(dd, 1), 0);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"[LogErr] Surface is NOT in SYSTEM MEMORY!"}));
    g_CoreDDForceSystemMemory = 1;
    AddSurface(dd, 2, 8, 8);
    EXPECT_EQ(CoreDD_PageLock(dd, 2), 1);
    EXPECT_EQ(CoreDD_PageUnlock(dd, 2), 1);
    plat::ClearMessageBoxLog();
    EXPECT_EQ(CoreDD_PageUnlock(dd, 2), 0);
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].rfind("[CoreDD - PageUnlock()] ", 0), 0u);
}

TEST_F(SurfaceOpsTest, ReleaseAllLeavesNothingForALaterDestroyToReleaseTwice) {
    CoreDD* dd = WithSurfaces(true);
    AddSurface(dd, 1);
    PalEntry table[256] = {};
    ASSERT_EQ(CoreDD_CreatePalette(dd, table, 256, 1), 1);
    plat::ClearMessageBoxLog();
    CoreDD_ReleaseAll(dd);
    EXPECT_EQ(dd->primary, nullptr);
    EXPECT_EQ(dd->offScreens[1], nullptr);
    EXPECT_EQ(dd->palette, nullptr);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"[ReleaseAll()] RestoreDisplayMode - SUCCESS"}));
    EXPECT_FALSE(plat::IsFullScreen());
    CoreDD_Destroy(dd);
    EXPECT_EQ(plat::LiveDisplayObjects(), 0);
}

TEST_F(SurfaceOpsTest, SetClientRectRecreatesTheWindowedBackBuffer) {
    CoreDD* dd = WithSurfaces(false);
    ASSERT_EQ(CoreDD_SetClientRect(dd, -1, -1, 320, -1), 1);
    EXPECT_EQ(dd->rect.right, 320);
    EXPECT_EQ(dd->rect.bottom, 480);
    EXPECT_EQ(dd->backInfo.width, 320);
    // Copies into the back buffer take its new stride.
    std::vector<uint8_t> row(320, 6);
    ASSERT_EQ(CoreDD_BlitBits(dd, 0, 479, 0, row.data(), 320, 0, 0, 320, 1, 320), 1);
    EXPECT_EQ(Pixel(dd->backBuffer, 319, 479), 6);
}

TEST_F(SurfaceOpsTest, SurfacePaletteAndTheAnnouncingSetPalette) {
    CoreDD* dd = WithSurfaces(true);
    EXPECT_EQ(CoreDD_SetSurfacePalette(dd, -1), 0);   // no palette yet
    PalEntry table[256];
    for (int i = 0; i < 256; ++i) table[i] = PalEntry{uint8_t(i), uint8_t(255 - i), 0, 0};
    ASSERT_EQ(CoreDD_CreatePalette(dd, table, 256, 0), 1);
    EXPECT_EQ(CoreDD_HasPalette(dd), 1);
    ASSERT_EQ(CoreDD_SetSurfacePalette(dd, -1), 1);
    plat::RGB shown[256];
    plat::GetPalette(shown);
    EXPECT_EQ(shown[200].r, 200);
    EXPECT_EQ(shown[200].g, 55);
    BgrEntry bgr[256] = {};
    plat::ClearMessageBoxLog();
    EXPECT_EQ(CoreDD_SetPalette(dd, 0, bgr), 1);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"[SetPalette()] About to Set Primary Palette",
                                                 "[SetPalette()] About to Set Back Buffer Palette",
                                                 "[SetPalette()] Set Palette for Back Buf"}));
    plat::GetPalette(shown);
    EXPECT_EQ(shown[200].r, 200);
}

}  // namespace
