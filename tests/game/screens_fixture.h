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
#include "core/hooks.h"
#include "display/display.h"
#include "display/flc.h"
#include "display/palette.h"
#include "menu/menu.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "rules/rules.h"
#include "sprite/sprite.h"
#include "support/graphics_fixture.h"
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

class ScreenTest : public testsupport::FreshGraphicsTest {
protected:
    void SetUp() override {
        FreshGraphicsTest::SetUp();
        MenuResetForTests();   // lists and their rows outlive a menu's unload
        ASSERT_EQ(DisplayOpenForTests(640, 480), 1);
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
        CoreHooks.TestPumpPass = PlayPass;
    }
    void TearDown() override {
        CoreHooks.TestPumpPass = nullptr;
        g_player = nullptr;
        MenuUnload();
        plat::SetFixedDrivesForTests(nullptr);
        unsetenv("KEZ_CDROM");
        FreshGraphicsTest::TearDown();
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
};

}  // namespace screentest
