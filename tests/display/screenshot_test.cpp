// Screen shots of a test pattern through a real window (run under a display
// server, e.g. xvfb-run, with KEZ_SHOT_DIR set and KEZ_HEADLESS unset); the
// test is skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "display_fixture.h"
#include "platform/dialog.h"
#include "support/png_check.h"
#include "support/pass_clock.h"

namespace {

const char* ShotDir() {
    const char* dir = std::getenv("KEZ_SHOT_DIR");
    return dir && *dir && !plat::IsHeadless() ? dir : nullptr;
}

// Ramps of red, green, blue and grey, black at 0 and white at 255.
void TestPalette() {
    for (int i = 0; i < 64; ++i) {
        uint8_t v = uint8_t(i * 4 + 3);
        GamePalette[i] = PalEntry{v, 0, 0, 1};
        GamePalette[64 + i] = PalEntry{0, v, 0, 1};
        GamePalette[128 + i] = PalEntry{0, 0, v, 1};
        GamePalette[192 + i] = PalEntry{v, v, v, 1};
    }
    GamePalette[0] = PalEntry{0, 0, 0, 1};
    GamePalette[255] = PalEntry{255, 255, 255, 1};
}

// Four colour ramps, a checkerboard, a grid every 64 pixels, a diagonal and
// a white frame on the port's outermost pixels.
void DrawTestPattern(int w, int h) {
    PortClear(&ScreenPort, 0);
    for (int band = 0; band < 4; ++band) {
        for (int i = 0; i < 64; ++i) {
            Rect16 r{int16_t(i * w / 64), int16_t(band * h / 8), int16_t((i + 1) * w / 64), int16_t((band + 1) * h / 8)};
            PortFillRect(&ScreenPort, &r, uint8_t(band * 64 + i));
        }
    }
    for (int y = h / 2; y < h - 16; y += 16)
        for (int x = 16; x < w / 2; x += 16) {
            Rect16 r{int16_t(x), int16_t(y), int16_t(x + 16), int16_t(y + 16)};
            PortFillRect(&ScreenPort, &r, ((x + y) / 16) % 2 ? 255 : 140);
        }
    for (int x = 0; x < w; x += 64)
        for (int y = 0; y < h; ++y) PortPutPixel(&ScreenPort, int16_t(x), int16_t(y), 100);
    for (int y = 0; y < h; y += 64)
        for (int x = 0; x < w; ++x) PortPutPixel(&ScreenPort, int16_t(x), int16_t(y), 100);
    for (int i = 0; i < h / 2; ++i) PortPutPixel(&ScreenPort, int16_t(w / 2 + i), int16_t(h / 2 + i), 220);
    Rect16 frame[4] = {{0, 0, int16_t(w), 1}, {0, int16_t(h - 1), int16_t(w), int16_t(h)}, {0, 0, 1, int16_t(h)},
                       {int16_t(w - 1), 0, int16_t(w), int16_t(h)}};
    for (Rect16& r : frame) PortFillRect(&ScreenPort, &r, 255);
}

// A faded-out screen is black all over: only then may the shot be blank.
void Shoot(const std::string& name, testsupport::Blank blank = testsupport::Blank::Refused) {
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    ASSERT_TRUE(plat::ReadWindowRGB(&rgb, &w, &h));
    std::string path = std::string(ShotDir()) + "/" + name + ".png";
    ASSERT_TRUE(testsupport::WriteCheckedShot(path, rgb, w, h, blank));
    std::printf("screen shot %s: %d x %d\n", path.c_str(), w, h);
}

using ScreenShots = DisplayTest;

TEST_F(ScreenShots, TestPatternInEachDisplayMode) {
    if (!ShotDir()) GTEST_SKIP() << "set KEZ_SHOT_DIR and run with a display";
    const int modes[3][2] = {{640, 480}, {800, 600}, {1024, 768}};
    for (const auto& m : modes) {
        testsupport::ResetAll();
        OpenDisplay(m[0], m[1]);
        plat::ShowWindow(g_MainWindow, true);
        TestPalette();
        DrawTestPattern(m[0], m[1]);
        PortCopyRect(&ScreenPort, &DisplayPort, &ScreenRect, &ScreenRect);
        auto start = std::chrono::steady_clock::now();
        PaletteFadeIn(1);
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        std::printf("fade-in of 62 palettes at %d x %d: %d ms\n", m[0], m[1], int(ms.count()));
        Shoot("mode_" + std::to_string(m[0]) + "x" + std::to_string(m[1]));
    }
}

bool g_shotTaken = false;
void ShootHalfWay() {
    // The range fade applies the game colours times s / 16; s = 8 is half-way.
    plat::RGB live[256];
    plat::GetPalette(live);
    if (!g_shotTaken && live[255].r == 255 * 8 / 16 && live[191].b == GamePalette[191].blue * 8 / 16) {
        g_shotTaken = true;
        Shoot("fade_half_way_640x480");
    }
}

TEST_F(ScreenShots, HalfWayThroughAFade) {
    if (!ShotDir()) GTEST_SKIP() << "set KEZ_SHOT_DIR and run with a display";
    plat::ShowWindow(g_MainWindow, true);
    TestPalette();
    DrawTestPattern(640, 480);
    PortCopyRect(&ScreenPort, &DisplayPort, &ScreenRect, &ScreenRect);
    PaletteFadeIn(1);
    Shoot("fade_start_640x480");
    g_shotTaken = false;
    testsupport::AdvanceClockEachPass(0, ShootHalfWay);
    PaletteRangeFadeOut(1, 0, 255);
    testsupport::StopClockEachPass();
    EXPECT_TRUE(g_shotTaken);
    Shoot("fade_end_640x480", testsupport::Blank::Expected);
}

}  // namespace
