// A screen shot of the sample data root's fonts and the sprite cursor
// through a real window (run under a display server, e.g. xvfb-run, with
// KEZ_SHOT_DIR set and KEZ_HEADLESS unset); skipped otherwise. Without a
// display the same picture is composed and checked for ink, so the test
// always runs its drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/dataroot.h"
#include "core/files.h"
#include "platform/dialog.h"
#include "sprite/cursor.h"
#include "sprite/spritefont.h"
#include "sprite_data_fixture.h"
#include "support/png_check.h"
#include "support/sample_palette.h"

namespace {

class TextScreenShot : public SpriteDataTest {
protected:
    void SetUp() override {
        SpriteDataTest::SetUp();
        plat::ProcessInit(0, nullptr);
        g_StartDirectory = plat::ProgramFolder();
    }
};

TEST_F(TextScreenShot, EveryFontAndTheSpriteCursor) {
    const char* dir = std::getenv("KEZ_SHOT_DIR");
    const bool shoot = dir && *dir && !plat::IsHeadless();
    if (shoot) plat::ShowWindow(g_MainWindow, true);
    testsupport::LoadSamplePalette();
    ASSERT_EQ(LoadFonts(), 5);
    ASSERT_EQ(PresetCursors(nullptr), 1);

    // Sand background, a dark band for the lighter fonts.
    Rect16 all{0, 0, 640, 480}, band{0, 250, 640, 480};
    PortFillRect(&ScreenPort, &all, 88);
    PortFillRect(&ScreenPort, &band, 40);
    int y = 6;
    for (int16_t font = 0; font < kTextFontCount; ++font) {
        // "~" and 0xBF: colour 0xBF - 65 = 126, red.
        std::string line = std::string(kTextFontFileNames[font]) + ": The quick brown fox, 0123456789 ~\xBFin red";
        DrawTextEscaped(&ScreenPort, line.c_str(), 8, int16_t(y), 1, font);
        y += g_TextFontHeights[font] + 4;
    }
    Rect16 box{400, 6, 632, 120};
    WrapTextLines("Wrapped text in font 0: the lines break at blanks and fit the box, centred.", &box, 0);
    DrawTextLines(&ScreenPort, &box, 1, 1);

    y = 262;
    for (const char* name : {"fn11numb", "fnmenu14", "fnhead20"}) {
        std::string fnt = std::string(name) + ".FNT", spr = std::string(name) + ".SPR";
        ASSERT_EQ(MakeDataPath(&fnt, 18), 1);
        ASSERT_EQ(MakeDataPath(&spr, 18), 1);
        std::vector<uint64_t> block(size_t(FontBlockBytes(GetFileSizeByName(spr)) / 8 + 1));
        auto* record = reinterpret_cast<FontRecord*>(block.data());
        ASSERT_EQ(LoadFont(fnt.c_str(), record, int64_t(block.size() * 8), nullptr, 0, nullptr, 0, 0, nullptr), 1);
        std::string text = std::string(name) + ": Soldiers ^C238 12 AP^C, ^U126underlined^U, Gr\xFC\xDF" "e";
        DrawFontText(record, text.c_str(), 8, y);
        y += FontLineHeight(record) + 8;
    }
    int ink = 0;
    for (int yy = 0; yy < 480; ++yy)
        for (int x = 0; x < 640; ++x) {
            uint8_t v = ScreenPort.pixels[size_t(yy) * ScreenPort.pitch + size_t(x)];
            ink += v != 88 && v != 40;
        }
    EXPECT_GT(ink, 5000);

    PortCopyRect(&ScreenPort, &DisplayPort, &ScreenRect, &ScreenRect);
    const std::vector<uint8_t> composed(ScreenPort.pixels, ScreenPort.pixels + size_t(ScreenPort.pitch) * 480);
    // The pointer: cursor 0 drawn twice (the first draw only records its box).
    EnableSpriteCursor(0);
    SetCursorHotSpotMode(kHotSpotTopLeft);
    for (int step = 0; step < 2; ++step) {
        CoreInput.mouseX = int16_t(300 + step * 20);
        CoreInput.mouseY = int16_t(200 + step * 10);
        DrawCursorSprite();
    }
    EXPECT_TRUE(std::equal(composed.begin(), composed.end(), ScreenPort.pixels));
    int pointer = 0;
    for (int yy = 210; yy < 240; ++yy)
        for (int x = 320; x < 345; ++x)
            pointer += plat::PresentedFrame()[size_t(yy) * 640 + size_t(x)] != composed[size_t(yy) * ScreenPort.pitch + size_t(x)];
    EXPECT_GT(pointer, 50);

    if (!shoot) GTEST_SKIP() << "set KEZ_SHOT_DIR and run with a display to write the picture";
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    ASSERT_TRUE(plat::ReadWindowRGB(&rgb, &w, &h));
    std::string path = std::string(dir) + "/fonts_and_cursor_640x480.png";
    ASSERT_TRUE(testsupport::WriteCheckedShot(path, rgb, w, h));
    std::printf("screen shot %s: %d x %d\n", path.c_str(), w, h);
}

}  // namespace
