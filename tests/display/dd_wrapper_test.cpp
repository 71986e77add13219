// The full-screen wrapper: creation, the display mode, destruction and the
// slot accessors.
#include <algorithm>

#include "core/core.h"
#include "dd_support.h"
#include "display/dd/ddclip.h"
#include "display/dd/dderr.h"
#include "display/dd/ddpal.h"

namespace {

using WrapperTest = DDTest;

TEST_F(WrapperTest, FullScreenTakesTheWindowExclusivelyAtTheConfiguredMode) {
    CoreDD* dd = CoreDD_Create(plat::kMainWindow, 800, 600, 8, 1, 1);
    ASSERT_NE(dd, nullptr);
    // CoreDD_SetDisplayMode takes no wrapper argument and works through this global, so it has to
    // be set before the later switch.
    g_CoreDD = dd;
    // The log is compared whole, so the order counts: the exclusive level is taken before the mode
    // is set. 0x53 combines DirectDraw's full-screen (0x01), allow-reboot (0x02), exclusive (0x10)
    // and allow-mode-X (0x40) flags.
    EXPECT_EQ(plat::DisplayCallLog(),
              (std::vector<std::string>{"DisplayCreate", "SetCooperativeLevel 0x53", "SetMode 800x600x8"}));
    EXPECT_TRUE(plat::IsFullScreen());
    int w = 0, h = 0;
    plat::GetClientSize(plat::kMainWindow, &w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    EXPECT_EQ(dd->rect.right, 800);
    EXPECT_EQ(CoreDD_IsInitialized(dd), 0);   // no second interface: nothing but the mode

    // A later switch goes through the wrapper of the game window.
    EXPECT_EQ(CoreDD_SetDisplayMode(1024, 768, 8), 1);
    plat::GetClientSize(plat::kMainWindow, &w, &h);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(CoreDD_SetDisplayMode(1000, 700, 8), 0);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"[SetDisplaymode Failure - Initialized Constructor] "
                                                 "DirDraw does NOT support the requested mode!"}));

    // The exit: one exclamation beep and no release.
    plat::ClearDisplayCallLog();
    CoreDD_Destroy(dd);
    EXPECT_EQ(plat::BeepLog(), (std::vector<unsigned>{plat::MB_ICONEXCLAMATION}));
    EXPECT_TRUE(plat::DisplayCallLog().empty());
    // This exit leaves the global as it was; the full release in DestroyReleasesEverythingInOrder
    // sets it to null.
    EXPECT_EQ(g_CoreDD, dd);
}

TEST_F(WrapperTest, WindowedKeepsTheNormalLevelAndTheClientArea) {
    // The logical size differs from the 640 x 480 asked for below, so the checks on rect show
    // which of the two a windowed wrapper takes: 800 x 600.
    plat::SetLogicalSize(800, 600);
    CoreDD* dd = CoreDD_Create(plat::kMainWindow, 640, 480, 8, 0, 1);
    ASSERT_NE(dd, nullptr);
    g_CoreDD = dd;
    EXPECT_EQ(plat::DisplayCallLog(), (std::vector<std::string>{"DisplayCreate", "SetCooperativeLevel 0x8"}));
    EXPECT_FALSE(plat::IsFullScreen());
    EXPECT_EQ(dd->rect.right, 800);
    EXPECT_EQ(dd->rect.bottom, 600);
}

TEST_F(WrapperTest, CreationFailures) {
    // No window: a log report and no device call.
    EXPECT_EQ(CoreDD_Create(0, 640, 480, 8, 1, 1), nullptr);
    EXPECT_TRUE(plat::DisplayCallLog().empty());
    // The level refused: its box, nothing left behind.
    plat::FailNextDisplayCall("SetCooperativeLevel", DDERR_EXCLUSIVEMODEALREADYSET);
    EXPECT_EQ(CoreDD_Create(plat::kMainWindow, 640, 480, 8, 1, 1), nullptr);
    EXPECT_EQ(plat::LiveDisplayObjects(), 0);
    // The mode refused: its box, and the wrapper still comes back.
    plat::FailNextDisplayCall("SetMode", DDERR_INVALIDMODE);
    g_CoreDD = CoreDD_Create(plat::kMainWindow, 640, 480, 8, 1, 1);
    EXPECT_NE(g_CoreDD, nullptr);
    // The boxes of all three creations gather in one list, in the order of the calls; the missing
    // window gives only the general report.
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "[LogErr] DD Error",
                           "[SetCooperativeLevel Failure - Initialized Constructor!] Cooperative level already set to "
                           "exclusive!",
                           "[SetDisplaymode Failure - Initialized Constructor] DirDraw does NOT support the requested "
                           "mode!"}));
    // Without a wrapper a mode switch does nothing and says nothing.
    StartAgain();
    EXPECT_EQ(CoreDD_SetDisplayMode(800, 600, 8), 0);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(WrapperTest, DestroyReleasesEverythingInOrder) {
    CoreDD* dd = WithSurfaces(true);
    // Slots 1 and 7 leave a gap, so the release has to pass over empty slots instead of stopping
    // at the first.
    AddSurface(dd, 1);
    AddSurface(dd, 7);
    PalEntry table[256] = {};
    ASSERT_EQ(CoreDD_CreatePalette(dd, table, 256, 0), 1);
    // A clipper of its own on the back buffer, as the windowed set-up makes one.
    dd->clipper = DDClip_CreateClipper(dd->directDraw2, dd->backBuffer, plat::kMainWindow);
    ASSERT_NE(dd->clipper, nullptr);
    plat::ClearDisplayCallLog();
    CoreDD_Destroy(dd);
    EXPECT_EQ(g_CoreDD, nullptr);
    // The mode goes back first, then surfaces, palette and clipper, and the display interfaces
    // last. The 3 and 4 are not slot numbers: those surfaces sit in slots 1 and 7.
    EXPECT_EQ(plat::DisplayCallLog(),
              (std::vector<std::string>{"RestoreMode", "Release off-screen 3", "Release off-screen 4",
                                        "Release back buffer", "Release primary", "PaletteRelease", "ClipperRelease",
                                        "DisplayRelease 1", "DisplayRelease 0"}));
    EXPECT_EQ(plat::LiveDisplayObjects(), 0);
    EXPECT_FALSE(plat::IsFullScreen());
    EXPECT_EQ(plat::BeepLog().size(), 1u);
}

TEST_F(WrapperTest, SurfaceIndicesAreCheckedEverywhere) {
    CoreDD* dd = WithSurfaces(false);
    plat::Surface* s = CoreDD_CreateOffScreenSurface(dd, 8, 8);
    // Emptied here so that the count at the end of the test covers only the calls from here on.
    plat::ClearMessageBoxLog();
    // Indices outside -1 to 25, and the two fixed surfaces, are no slots.
    for (int32_t index : {-2, -1, 0, 26, 1000}) {
        // A refused surface stays with the caller, which is why s can be offered five times and
        // still go into slot 25 later.
        EXPECT_EQ(CoreDD_AddOffScreen(dd, s, index), 0) << index;
        EXPECT_EQ(CoreDD_IsSurfaceSlotUsed(dd, index), 0) << index;
    }
    for (int32_t index : {-2, 26, -1000})
        EXPECT_EQ(CoreDD_FetchSurface(dd, index), nullptr) << index;
    EXPECT_EQ(CoreDD_LockSurface(dd, 26, nullptr, 1), nullptr);
    EXPECT_EQ(CoreDD_GetSurfaceInfo(dd, 26), nullptr);
    // A slot in use is not overwritten.
    ASSERT_EQ(CoreDD_AddOffScreen(dd, s, 25), 1);
    plat::Surface* other = CoreDD_CreateOffScreenSurface(dd, 4, 4);
    EXPECT_EQ(CoreDD_AddOffScreen(dd, other, 25), 0);
    EXPECT_EQ(CoreDD_FetchSurface(dd, 25), s);
    EXPECT_EQ(CoreDD_GetOffScreenCount(dd), 1);
    // This surface never got a slot, so releasing the slots would not reach it and the test gives
    // it back itself.
    plat::SurfaceRelease(other);

    // Slot 25 holds a surface yet has no info; the primary and back buffer
    // infos come without any slot test.
    EXPECT_EQ(CoreDD_IsSurfaceSlotUsed(dd, 25), 1);
    // A null info does not mean an empty slot: the width of slot 25 is still 8.
    EXPECT_EQ(CoreDD_GetSurfaceInfo(dd, 25), nullptr);
    EXPECT_EQ(CoreDD_GetSurfaceWidth(dd, 25), 8);
    ASSERT_NE(CoreDD_GetSurfaceInfo(dd, -1), nullptr);
    EXPECT_EQ(CoreDD_GetSurfaceInfo(dd, -1)->width, 640);
    EXPECT_EQ(CoreDD_GetSurfaceInfo(dd, 0)->height, 480);
    EXPECT_EQ(CoreDD_IsSurfaceInSystemMemory(dd, 25), 1);
    auto boxes = Boxes();
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), "[LockSurface() - FetchSurface] Direct Draw OK!"), boxes.end());
    // Seventeen calls above answer 0 or null but only ten of these boxes are expected, so a
    // refusal is not always reported this way.
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), "[LogErr] DD Error"), 5 + 3 + 1 + 1);
}

TEST_F(WrapperTest, TheTwentyFifthRegistrationIsRefused) {
    CoreDD* dd = WithSurfaces(false);
    for (int32_t i = 1; i <= 24; ++i) AddSurface(dd, i, 2, 2);
    EXPECT_EQ(CoreDD_GetOffScreenCount(dd), 24);
    plat::Surface* s = CoreDD_CreateOffScreenSurface(dd, 2, 2);
    plat::ClearMessageBoxLog();
    // Index 25 is valid and its slot is empty; what refuses the surface is the count, already at
    // the limit of 24.
    EXPECT_EQ(CoreDD_AddOffScreen(dd, s, 25), 0);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"[LogErr] Too many OffScreens!"}));
    plat::SurfaceRelease(s);
    // A released slot makes room again.
    CoreDD_ReleaseSurface(dd, 3);
    // Slot 3 stays empty rather than being filled from the slots after it, and the count of 23
    // lets index 25 in.
    EXPECT_EQ(CoreDD_GetNumOffScreens(dd), 23);
    EXPECT_EQ(CoreDD_FetchSurface(dd, 3), nullptr);
    AddSurface(dd, 25, 2, 2);
}

TEST_F(WrapperTest, AccessorsOfAMissingRecordReportAndGiveZero) {
    EXPECT_EQ(CoreDD_IsFullScreen(nullptr), 0);
    EXPECT_EQ(CoreDD_GetWidth(nullptr), 0);
    EXPECT_EQ(CoreDD_GetWindow(nullptr), 0);
    EXPECT_EQ(CoreDD_HasPalette(nullptr), 0);
    EXPECT_EQ(CoreDD_IsInitialized(nullptr), 0);
    EXPECT_EQ(CoreDD_GetSurfaceInfo(nullptr, 0), nullptr);
    CoreDD_Destroy(nullptr);
    // Seven calls, six boxes: one of them says nothing. The empty beep log shows that destroying a
    // null record skips the beep of the other exits.
    EXPECT_EQ(Boxes().size(), 6u);
    EXPECT_TRUE(plat::BeepLog().empty());

    CoreDD* dd = Wrapper(true, 800, 600);
    EXPECT_EQ(CoreDD_GetWidth(dd), 800);
    EXPECT_EQ(CoreDD_GetHeight(dd), 600);
    EXPECT_EQ(CoreDD_GetBitDepth(dd), 8);
    EXPECT_EQ(CoreDD_IsFullScreen(dd), 1);
    EXPECT_EQ(CoreDD_GetWindow(dd), plat::kMainWindow);
    EXPECT_EQ(CoreDD_IsInitialized(dd), 1);
}

TEST_F(WrapperTest, InitStartsOverOnTheGameWindowAt640By480) {
    // CoreDD_Init is given no window, so the game window has to be set before the call.
    g_MainWindow = plat::kMainWindow;
    CoreDD* dd = WithSurfaces(true);
    AddSurface(dd, 2);
    plat::ClearDisplayCallLog();
    ASSERT_EQ(CoreDD_Init(dd), 1);
    EXPECT_EQ(dd->primary, nullptr);
    EXPECT_EQ(dd->offScreens[2], nullptr);
    EXPECT_EQ(dd->offScreenCount, 0u);
    // 0x13 is the level CoreDD_Create asked for, 0x53, without the 0x40 bit.
    EXPECT_EQ(CountLog("SetCooperativeLevel 0x13"), 1);
    EXPECT_EQ(CountLog("SetMode 640x480x8"), 1);
    // Only the new device is left.
    EXPECT_EQ(plat::LiveDisplayObjects(), 1);
}

}  // namespace
