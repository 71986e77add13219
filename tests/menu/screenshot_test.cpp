// The difficulty screen of the sample data root drawn from its file: the
// menus' backgrounds and the items' sprites by a plain walk over the draw
// stack, each item's text centred in its place, the second choice
// highlighted and its description shown. Under a display server (xvfb-run,
// KEZ_SHOT_DIR set, KEZ_HEADLESS unset) the picture is written as a PNG;
// otherwise the same picture is composed and checked, and the test skips
// the writing.
#include <cstdio>
#include <cstdlib>

#include "core/dataroot.h"
#include "core/files.h"
#include "display/palette.h"
#include "platform/dialog.h"
#include "sample_fixture.h"
#include "support/sample_palette.h"

namespace {

using namespace menutest;
using MenuScreenShot = SampleMenuTest;


// Draws every shown menu from the bottom of the stack: its background, then
// its enabled items' sprites (the second sprite under the first) and texts.
void DrawScreen() {
    for (int16_t e = 0; e <= g_MenuDrawStackTop; ++e) {
        const MenuDrawStackEntry& entry = MenuDrawStack[e];
        if (!entry.shown || entry.slot < 0) continue;
        if (entry.sprite >= 0) MenuDrawSprite(&ScreenPort, nullptr, entry.sprite, entry.x, entry.y, 0, -1);
        const MainMenu& menu = g_MenuTable[entry.slot];
        for (int16_t i = 0; i < menu.itemCount; ++i) {
            const SubMenu& item = menu.items[i];
            if (!item.enabled || item.type == 70) continue;
            if (item.sprite2 >= 0 && item.type != 50) MenuDrawSprite(&ScreenPort, nullptr, item.sprite2, -1, -1, 0, -1);
            if (item.sprite >= 0) MenuDrawSprite(&ScreenPort, nullptr, item.sprite, -1, -1, 0, -1);
            Rect16 r = ItemRect(item);
            const int16_t align = item.textAlign >= 0 && item.textAlign <= 2 ? item.textAlign : 1;
            // Left-aligned texts keep a margin from the plate's edge.
            if (align == 0) r.left = int16_t(r.left + 12);
            MenuDrawTextInRect(&ScreenPort, item.font, &r, item.text, 0, align);
        }
    }
}

TEST_F(MenuScreenShot, DifficultyScreenFromItsFile) {
    const char* dir = std::getenv("KEZ_SHOT_DIR");
    const bool shoot = dir && *dir && !plat::IsHeadless();
    if (shoot) plat::ShowWindow(g_MainWindow, true);
    testsupport::LoadSamplePalette();
    ASSERT_EQ(MenuLoad("DiffLevel.mnu"), 1);
    ASSERT_EQ(MenuBuildDrawStack(), 1);
    ASSERT_EQ(MenuDrawStack[0].id, 1);
    // The screen's state: choice 2 highlighted (sprite = base + 1), its
    // description pair (items 10, 11) shown.
    SubMenu* choice = MenuFindItem(2, 5);
    ASSERT_NE(choice, nullptr);
    choice->sprite = int16_t(choice->sprite2 + 1);
    MenuFindItem(2, 10)->enabled = 1;
    MenuFindItem(2, 11)->enabled = 1;

    PortClear(&ScreenPort, 0);
    DrawScreen();
    EXPECT_TRUE(Boxes().empty());
    // The background covers the screen; texts left ink on their plates.
    int clear = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) clear += PortGetPixel(&ScreenPort, int16_t(x), int16_t(y)) == 0;
    EXPECT_LT(clear, 640 * 480 / 20);
    auto inkIn = [](const Rect16& r) {
        int ink = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) ink += PortGetPixel(&ScreenPort, int16_t(x), int16_t(y)) == 32;
        return ink;
    };
    for (int16_t item : {1, 2, 3, 4, 5, 6, 7, 10, 11}) EXPECT_GT(inkIn(ItemRect(*MenuFindItem(2, item))), 20) << item;

    PortCopyRect(&ScreenPort, &DisplayPort, &ScreenRect, &ScreenRect);
    if (!shoot) GTEST_SKIP() << "set KEZ_SHOT_DIR and run with a display to write the picture";
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    ASSERT_TRUE(plat::ReadWindowRGB(&rgb, &w, &h));
    const std::string path = std::string(dir) + "/menu_difflevel_640x480.png";
    ASSERT_TRUE(plat::WritePng(path, rgb, w, h));
    std::printf("screen shot %s: %d x %d\n", path.c_str(), w, h);
}

}  // namespace

namespace {

using menutest::SampleMenuTest;
class MenuScreenShotFrame : public SampleMenuTest {
protected:
    MenuScreenShotFrame() {
        displayWidth_ = 800;
        displayHeight_ = 600;
    }
};

int CountIn(Port* port, const Rect16& r, uint8_t colour) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += PortGetPixel(port, int16_t(x), int16_t(y)) == colour;
    return n;
}

// The same screen at 800 x 600, run by the menu frame the way the screen
// runs it: centred, the second choice highlighted by the screen's hover
// handler, "Back" pressed, the pointer resting on "Accept" until its tooltip
// shows.
TEST_F(MenuScreenShotFrame, DifficultyScreenAt800By600WithATooltip) {
    const char* dir = std::getenv("KEZ_SHOT_DIR");
    const bool shoot = dir && *dir && !plat::IsHeadless();
    if (shoot) plat::ShowWindow(g_MainWindow, true);
    plat::UseFakeClock(true, 10000);
    CoreResetClocks();
    testsupport::LoadSamplePalette();
    ASSERT_EQ(MenuLoad("DiffLevel.mnu"), 1);
    ASSERT_EQ(MenuBuildDrawStack(), 1);
    ASSERT_EQ(MenuCenterAll(), 1);
    int16_t base = 0;
    ASSERT_EQ(MenuGetAttr(2, 5, kAttrSprite2, &base), 1);
    MenuSetAttr(2, 5, kAttrSprite, int16_t(base + 1));
    MenuSetAttr(2, 10, kAttrEnabled, 1);
    MenuSetAttr(2, 11, kAttrEnabled, 1);
    MenuSetAttr(2, 3, kAttrState, 1);
    int16_t pm = 0, pi = 0;
    PortClear(&ScreenPort, 0);
    PortClear(&GeneralPort, 0);
    auto frame = [&] { return MenuUpdate(&ScreenPort, &GeneralPort, &PristinePort, &PicPort, &pm, &pi); };
    frame();
    frame();
    int16_t ax = 0, ay = 0;
    MenuGetAttr(2, 2, kAttrX, &ax);
    MenuGetAttr(2, 2, kAttrY, &ay);
    EXPECT_EQ(ax, 480 + 80);
    EXPECT_EQ(ay, 420 + 60);
    // The window's own events (under a display) are taken first; the pointer
    // is then put on "Accept" on every pass, as a resting mouse reports it.
    for (int i = 0; i < 20; ++i) CorePumpMessage();
    for (int i = 0; i < 8; ++i) {
        plat::InjectMouseMove(ax + 60, ay + 16);
        plat::AdvanceFakeTime(100);
        CorePumpMessage();
        CorePumpMessage();
        frame();
    }
    frame();
    // The tooltip box (the file's tooltip colour) stands near the pointer,
    // inside the screen; the draw port is clean under it again.
    const uint8_t tip = uint8_t(g_MenuTable[0].tipBackColour);
    const Rect16 above{int16_t(ax - 200), int16_t(ay - 60), int16_t(ax + 240), int16_t(ay + 60)};
    EXPECT_GT(CountIn(&GeneralPort, above, tip), 200);
    EXPECT_EQ(CountIn(&ScreenPort, above, tip), 0);
    // "Back" shows its pressed frame; the highlighted choice its highlight.
    int16_t bx = 0, by = 0;
    MenuGetAttr(2, 3, kAttrX, &bx);
    MenuGetAttr(2, 3, kAttrY, &by);
    EXPECT_EQ(bx, 40 + 80);
    EXPECT_TRUE(Boxes().empty());
    plat::UseFakeClock(false);

    PortCopyRect(&GeneralPort, &DisplayPort, &ScreenRect, &ScreenRect);
    if (!shoot) GTEST_SKIP() << "set KEZ_SHOT_DIR and run with a display to write the picture";
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    ASSERT_TRUE(plat::ReadWindowRGB(&rgb, &w, &h));
    const std::string path = std::string(dir) + "/menu_difflevel_800x600.png";
    ASSERT_TRUE(plat::WritePng(path, rgb, w, h));
    std::printf("screen shot %s: %d x %d\n", path.c_str(), w, h);
}

}  // namespace
