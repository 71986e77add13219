// The message dialog of the sample data root ("gendial.mnu") over the
// backdrop picture, run by the menu frame as the dialog runs it: a text
// wrapped into its list, buttons 13 and 15 (type 1). Under a display server (xvfb-run, KEZ_SHOT_DIR set, KEZ_HEADLESS
// unset) the picture is written as a PNG.
#include <cstdio>
#include <cstdlib>

#include "core/dataroot.h"
#include "core/files.h"
#include "display/palette.h"
#include "display/pcx.h"
#include "menu/game_dialog.h"
#include "platform/dialog.h"
#include "sample_fixture.h"

namespace {

using menutest::SampleMenuTest;
using MenuDialogScreenShot = SampleMenuTest;

TEST_F(MenuDialogScreenShot, MessageDialogOverThePicture) {
    const char* dir = std::getenv("KEZ_SHOT_DIR");
    const bool shoot = dir && *dir && !plat::IsHeadless();
    if (shoot) plat::ShowWindow(g_MainWindow, true);
    std::string pal = "Tarrow.pal";
    ASSERT_EQ(MakeDataPath(&pal, 27), 1);
    std::vector<uint8_t> bytes(8 + 768);
    int32_t handle = kCoreFileNone, count = int32_t(bytes.size());
    ASSERT_EQ(CoreFileOpen(pal, &handle, kFileRead), 1);
    ASSERT_EQ(CoreFileRead(handle, bytes.data(), &count), 1);
    CoreFileClose(handle);
    for (int i = 0; i < 256; ++i)
        GamePalette[i] = PalEntry{bytes[size_t(8 + 3 * i)], bytes[size_t(9 + 3 * i)], bytes[size_t(10 + 3 * i)], 1};
    FillGodPalette(GamePalette);

    ASSERT_EQ(LoadPcxToPort("Backdrop", &ScreenPort), 1);
    const uint8_t corner = PortGetPixel(&ScreenPort, 10, 10);
    // What the dialog does before its loop: the screen kept in PIC, its
    // menus built over it.
    PortCopyRect(&ScreenPort, &PicPort, &ScreenRect, &ScreenRect);
    GameDialogBuild(
        "The enemy holds the bridge. Reinforcements will not arrive before dawn. Hold the village with what "
        "you have, or fall back to the river crossing and wait for the armour.",
        1, 0);
    EXPECT_EQ(MenuFindItem(2, 13)->enabled, 1);
    EXPECT_EQ(MenuFindItem(2, 15)->enabled, 1);
    EXPECT_EQ(MenuFindItem(2, 14)->enabled, 0);
    int16_t pm = 0, pi = 0;
    for (int i = 0; i < 3; ++i) MenuUpdate(&ScreenPort, &GeneralPort, &PristinePort, &PicPort, &pm, &pi);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(PortGetPixel(&ScreenPort, 10, 10), corner) << "the picture stays around the dialog";
    EXPECT_NE(PortGetPixel(&ScreenPort, 320, 110), PortGetPixel(&PicPort, 320, 110)) << "the panel";

    PortCopyRect(&ScreenPort, &DisplayPort, &ScreenRect, &ScreenRect);
    if (!shoot) GTEST_SKIP() << "set KEZ_SHOT_DIR and run with a display to write the picture";
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    ASSERT_TRUE(plat::ReadWindowRGB(&rgb, &w, &h));
    const std::string path = std::string(dir) + "/menu_gendial_640x480.png";
    ASSERT_TRUE(plat::WritePng(path, rgb, w, h));
    std::printf("screen shot %s: %d x %d\n", path.c_str(), w, h);
}

// The number of colours on the screen port inside the rectangle.
int ColoursIn(const Rect16& r) {
    bool seen[256] = {};
    int n = 0;
    for (int16_t y = r.top; y < r.bottom; ++y)
        for (int16_t x = r.left; x < r.right; ++x) {
            const uint8_t p = PortGetPixel(&ScreenPort, x, y);
            if (!seen[p]) seen[p] = true, ++n;
        }
    return n;
}

// A message offers only the answers its type allows: the other buttons are
// not drawn at all (their place shows the bare panel, one or two colours),
// not drawn greyed out with their words on them.
TEST_F(MenuDialogScreenShot, OnlyTheAnswersOfTheTypeAreShown) {
    struct Case {
        int16_t type;
        bool shown[3];   // items 13, 14, 15
    } cases[] = {{0, {true, false, false}}, {4, {true, false, false}}, {1, {true, false, true}},
                 {2, {true, true, false}}, {3, {false, false, false}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        PortClear(&ScreenPort, 0);
        PortCopyRect(&ScreenPort, &PicPort, &ScreenRect, &ScreenRect);
        GameDialogBuild("Game saved.", c.type, 0);
        int16_t pm = 0, pi = 0;
        for (int i = 0; i < 3; ++i) MenuUpdate(&ScreenPort, &GeneralPort, &PristinePort, &PicPort, &pm, &pi);
        for (int16_t n = 0; n < 3; ++n) {
            const SubMenu* item = MenuFindItem(2, int16_t(13 + n));
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(ColoursIn(menutest::ItemRect(*item)) > 2, c.shown[n]) << "item " << 13 + n;
        }
        MenuUnload();
    }
}

}  // namespace
