// The loading screen as the player sees it. Under a display server
// (xvfb-run, KEZ_SHOT_DIR set, KEZ_HEADLESS unset) the window is written as
// a PNG; otherwise the same screen is drawn and checked, and the test skips
// the writing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "core/core.h"
#include "display/display.h"
#include "game/flow_steps.h"
#include "step_doubles.h"
#include "game/gameflow.h"
#include "platform/platform.h"
#include "support/fixture.h"
#include "support/png_check.h"
#include "support/sample_root.h"
#include "support/script_driver.h"

namespace {

class LoadingScreenShot : public testsupport::FreshTest {};

TEST_F(LoadingScreenShot, TheLoadingPictureCentredInTheWindow) {
    const char* dir = std::getenv("KEZ_SHOT_DIR");
    const bool shoot = dir && *dir && !plat::IsHeadless();
    ASSERT_EQ(DisplayOpenForTests(640, 480), 1);
    if (shoot) plat::ShowWindow(g_MainWindow, true);
    ASSERT_TRUE(testsupport::CopySampleFiles(this->dir.path() + "/tarrow", {"Pic/loadpica.PCX"}));
    g_FlowDoubles.PlaySoundAtVolume = [](int32_t, int32_t, int32_t, int32_t) -> int32_t { return 0; };

    ASSERT_EQ(BeginLoadingScreen(), 1);
    const std::vector<uint8_t>& frame = plat::PresentedFrame();
    ASSERT_EQ(frame.size(), size_t(640 * 480));
    // The picture's border runs round the whole display; its middle holds
    // the lettering in another colour than the field.
    EXPECT_NE(frame[0], frame[size_t(240 * 640 + 20)]);
    EXPECT_EQ(frame[0], frame[size_t(479 * 640 + 639)]);
    std::printf("loading screen frame hash %s\n", testsupport::PresentedFrameHash().c_str());

    if (!shoot) GTEST_SKIP() << "set KEZ_SHOT_DIR and run with a display to write the picture";
    for (int i = 0; i < 5; ++i) CorePumpMessage();
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    ASSERT_TRUE(plat::ReadWindowRGB(&rgb, &w, &h));
    const std::string path = std::string(dir) + "/game_loading_screen_640x480.png";
    ASSERT_TRUE(testsupport::WriteCheckedShot(path, rgb, w, h));
    std::printf("screen shot %s: %d x %d\n", path.c_str(), w, h);
}

}  // namespace
