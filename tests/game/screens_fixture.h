// Screens of the game on the sample data root with a scripted player: each
// pump pass moves the fake clock one menu tick, and the player presses and
// releases the mouse at the scripted points, one click every four passes.
// Past the script the player clicks the fallback point, so no screen hangs.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/dataroot.h"
#include "core/shell.h"
#include "display/display.h"
#include "display/flc.h"
#include "display/palette.h"
#include "menu/menu.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "records/items.h"
#include "rules/rules.h"
#include "sprite/sprite.h"
#include "support/fixture.h"
#include "support/png_check.h"
#include "support/sample_root.h"

namespace screentest {

struct Click {
    int x, y;
};

struct Player {
    std::vector<Click> clicks;
    Click fallback{5, 5};
    int fallbackAfter = 400;
    int passes = 0;
    // Called on every pass (after the clock moved) with the pass number.
    void (*watch)(int pass) = nullptr;
};
inline Player* g_player = nullptr;

inline void PlayPass() {
    Player& p = *g_player;
    const int step = p.passes++;
    plat::AdvanceFakeTime(100);
    if (p.watch) p.watch(step);
    const size_t k = size_t(step / 4);
    const bool scripted = k < p.clicks.size();
    if (!scripted && step < p.fallbackAfter) return;
    const Click at = scripted ? p.clicks[k] : p.fallback;
    if (step % 4 == 0) plat::InjectMouseButton(1, true, at.x, at.y, 1);
    if (step % 4 == 2) plat::InjectMouseButton(1, false, at.x, at.y, 1);
}

// A centring layout of a loaded screen: menu 1 ends up centred on the
// display, menus 2 to last move by menu 1's new position, every other menu
// stays where it was.
inline void ExpectCentredOnMenuOne(int16_t (*layout)(), int16_t last) {
    struct Place {
        int16_t menu, x, y;
    };
    // Menu 1 first pushed off its place, so its centring shows.
    int16_t x1 = 0, y1 = 0;
    ASSERT_EQ(MenuGetAttr(1, 0, kMenuAttrX, &x1), 1);
    ASSERT_EQ(MenuGetAttr(1, 0, kMenuAttrY, &y1), 1);
    MenuSetAttr(1, 0, kMenuAttrX, int16_t(x1 + 3));
    MenuSetAttr(1, 0, kMenuAttrY, int16_t(y1 + 2));
    std::vector<Place> before;
    for (int16_t m = 1; m <= 60; ++m) {
        int16_t x = 0, y = 0;
        if (MenuGetAttr(m, 0, kMenuAttrX, &x) && MenuGetAttr(m, 0, kMenuAttrY, &y)) before.push_back({m, x, y});
    }
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(before[0].menu, 1);
    ASSERT_GT(before.size(), 2u);
    int16_t w = 0, h = 0;
    ASSERT_EQ(MenuGetAttr(1, 0, kMenuAttrWidth, &w), 1);
    ASSERT_EQ(MenuGetAttr(1, 0, kMenuAttrHeight, &h), 1);
    const int16_t cx = int16_t((DisplayPort.width - w) / 2), cy = int16_t((DisplayPort.height - h) / 2);
    ASSERT_TRUE(cx != 0 && cy != 0) << "on a screen larger than the menus the move shows";
    ASSERT_EQ(layout(), 1);
    for (const Place& p : before) {
        const bool moved = p.menu >= 2 && p.menu <= last;
        const int16_t x = p.menu == 1 ? cx : moved ? int16_t(p.x + cx) : p.x;
        const int16_t y = p.menu == 1 ? cy : moved ? int16_t(p.y + cy) : p.y;
        int16_t ax = 0, ay = 0;
        MenuGetAttr(p.menu, 0, kMenuAttrX, &ax);
        MenuGetAttr(p.menu, 0, kMenuAttrY, &ay);
        EXPECT_EQ(ax, x) << "menu " << p.menu;
        EXPECT_EQ(ay, y) << "menu " << p.menu;
    }
}

class ScreenTest : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        // A window of SDL's (dummy) desktop where the test asks for one.
        if (onDesktop_) setenv("KEZ_HEADLESS", "0", 1);
        const int32_t opened = DisplayOpenForTests(displayWidth_, displayHeight_);
        if (onDesktop_) setenv("KEZ_HEADLESS", "1", 1);
        ASSERT_EQ(opened, 1);
        if (Shooting()) plat::ShowWindow(g_MainWindow, true);
        InitSpriteTables();
        g_StartDirectory = testsupport::ProgramFolder();
        setenv("KEZ_CDROM", "", 1);
        fixed_ = {testsupport::ProgramFolder()};
        plat::SetFixedDrivesForTests(&fixed_);
        const std::string obj = testsupport::SampleRoot() + "/Obj/";
        ASSERT_EQ(LoadWeaponSprites((obj + "Weapons.obj").c_str()), 1);
        ASSERT_EQ(LoadPortraitSprites((obj + "Portrait.obj").c_str()), 1);
        // The game's colours, as start-up loads them.
        ASSERT_NE(LoadPaletteFile((testsupport::SampleRoot() + "/Tarrow.pal").c_str(), GamePalette), 0);
        FillGodPalette(GamePalette);
        plat::UseFakeClock(true, 1000);
        g_player = &player;
        g_TestPumpPass = PlayPass;
    }
    void TearDown() override {
        g_TestPumpPass = nullptr;
        g_player = nullptr;
        MenuUnload();
        plat::SetFixedDrivesForTests(nullptr);
        unsetenv("KEZ_CDROM");
        FreshTest::TearDown();
    }
    // Under a display server with KEZ_SHOT_DIR set: the window as a PNG.
    static bool Shooting() {
        const char* dir = std::getenv("KEZ_SHOT_DIR");
        return dir && *dir && !plat::IsHeadless();
    }
    static void Shoot(const char* name) {
        if (!Shooting()) return;
        std::vector<uint8_t> rgb;
        int w = 0, h = 0;
        if (!plat::ReadWindowRGB(&rgb, &w, &h)) return;
        const std::string path = std::string(std::getenv("KEZ_SHOT_DIR")) + "/" + name;
        EXPECT_TRUE(testsupport::WriteCheckedShot(path, rgb, w, h));
        std::printf("screen shot %s: %d x %d\n", path.c_str(), w, h);
    }
    Player player;
    std::vector<std::string> fixed_;
    // The screen's size; a test may set another in its constructor.
    int displayWidth_ = 640, displayHeight_ = 480;
    // Set in a test's constructor: the screen opens a window on the desktop.
    bool onDesktop_ = false;
};

}  // namespace screentest
