// A screen shot of the game window taken full screen by the wrapper (run
// under a display server with a window manager, e.g. xvfb-run with openbox,
// with KEZ_SHOT_DIR set and KEZ_HEADLESS unset); skipped otherwise.
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "display_fixture.h"
#include "display/palette.h"
#include "platform/dialog.h"
#include "support/png_check.h"

namespace {

const char* ShotDir() {
    const char* dir = std::getenv("KEZ_SHOT_DIR");
    return dir && *dir && !plat::IsHeadless() ? dir : nullptr;
}

// Lets the window system carry out the switch to full screen.
void Settle() {
    for (int i = 0; i < 50; ++i) {
        plat::Msg m;
        while (plat::PeekMessage(&m, 0, 0, 0, true)) {
        }
        plat::SleepMs(10);
    }
}

class FullScreenShot : public DisplayTest {
protected:
    FullScreenShot() {
        displayWidth_ = 800;
        displayHeight_ = 600;
    }
};

TEST_F(FullScreenShot, GameWindowFullScreenAt800By600) {
    if (!ShotDir()) GTEST_SKIP() << "set KEZ_SHOT_DIR and run with a display";
    plat::ShowWindow(g_MainWindow, true);
    g_CoreDD = CoreDD_Create(g_MainWindow, 800, 600, 8, 1, 1);
    ASSERT_NE(g_CoreDD, nullptr);
    ASSERT_TRUE(plat::IsFullScreen());
    Settle();

    // Nested frames in a colour wheel, so that the scaling and the kept
    // aspect show at the edges.
    for (int i = 0; i < 256; ++i) {
        int phase = i % 64 * 4, part = i / 64;
        uint8_t up = uint8_t(phase), down = uint8_t(255 - phase);
        PalEntry e[4] = {{255, up, 0, 1}, {down, 255, up, 1}, {0, down, 255, 1}, {up, up, up, 1}};
        GamePalette[i] = e[part];
    }
    for (int i = 0; i < 37; ++i) {
        Rect16 r{int16_t(i * 8), int16_t(i * 6), int16_t(800 - i * 8), int16_t(600 - i * 6)};
        PortFillRect(&ScreenPort, &r, uint8_t(i * 7));
    }
    Rect16 mark{380, 280, 420, 320};
    PortFillRect(&ScreenPort, &mark, 255);
    PortCopyRect(&ScreenPort, &DisplayPort, &ScreenRect, &ScreenRect);
    PaletteFadeIn(1);
    Settle();

    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    ASSERT_TRUE(plat::ReadWindowRGB(&rgb, &w, &h));
    std::string path = std::string(ShotDir()) + "/fullscreen_800x600.png";
    ASSERT_TRUE(testsupport::WriteCheckedShot(path, rgb, w, h));
    std::printf("screen shot %s: %d x %d\n", path.c_str(), w, h);
    // The window covers the whole screen, larger than the mode it shows.
    EXPECT_GT(w, 800);

    // The picture fills the screen with its aspect kept, centred between
    // black bars. Without a window manager the switch may be left half done
    // (the picture at its old size in a corner): the shot is then wrong.
    double scale = std::min(w / 800.0, h / 600.0);
    int left = int((w - 800 * scale) / 2), top = int((h - 600 * scale) / 2);
    auto near = [&](int x, int y, PalEntry want) {
        const uint8_t* p = &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
        return std::abs(p[0] - want.red) <= 8 && std::abs(p[1] - want.green) <= 8 && std::abs(p[2] - want.blue) <= 8;
    };
    auto at = [&](int lx, int ly) { return std::pair<int, int>{left + int(lx * scale), top + int(ly * scale)}; };
    const PalEntry outer = GamePalette[0], centre = GamePalette[255], black{0, 0, 0, 0};
    const std::pair<int, int> probes[] = {at(2, 2), at(797, 2), at(2, 597), at(797, 597)};
    for (auto [x, y] : probes) EXPECT_TRUE(near(x, y, outer)) << "outer frame at " << x << ", " << y << " (no window manager?)";
    auto [cx, cy] = at(400, 300);
    EXPECT_TRUE(near(cx, cy, centre)) << "the mark at the centre, " << cx << ", " << cy;
    if (top >= 2) {
        EXPECT_TRUE(near(w / 2, top / 2, black)) << "the bar above";
    }
    if (left >= 2) {
        EXPECT_TRUE(near(left / 2, h / 2, black)) << "the bar at the left";
    }
    CoreDD_Destroy(g_CoreDD);
}

}  // namespace
