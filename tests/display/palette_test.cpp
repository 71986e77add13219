/*
 * Checks how the game palette reaches the display: creation of the logical palette, whole and
 * partial fills, full and range fades, and the channel effects used for lightning. The platform
 * layer records each palette that is applied, so a test runs one effect and then reads the record
 * step by step. The fades share the flag PaletteShown, which decides whether a fade runs at all,
 * so the order of calls within a test matters. GamePalette is the target the effects work from,
 * while g_LogPalette holds what is live.
 */
#include <gtest/gtest.h>

#include "display_fixture.h"
#include "support/pass_clock.h"

namespace {

class PaletteTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // A palette with every kind of component: 0, 59 (the rounding case), 255.
        for (int i = 0; i < 256; ++i)
            GamePalette[i] = PalEntry{uint8_t(i), uint8_t(255 - i), uint8_t(i % 2 ? 59 : 255), 1};
        // Turning recording on also starts an empty record. Tests call it again in the middle to
        // count the next effect from index 0.
        plat::RecordPalettes(true);
    }
    void TearDown() override {
        plat::RecordPalettes(false);
        DisplayTest::TearDown();
    }
    static const std::vector<std::vector<plat::RGB>>& Applied() { return plat::RecordedPalettes(); }
    static bool Is(const plat::RGB& c, int r, int g, int b) { return c.r == r && c.g == g && c.b == b; }
};

TEST_F(PaletteTest, CreateFillsTheLogicalPaletteAsTabled) {
    CreateGamePalette();
    EXPECT_EQ(g_LogPalette.version, 0x300);
    EXPECT_EQ(g_LogPalette.count, 256);
    // The first and last entries carry other flags than the 254 between them, and the blackout
    // test below shows that they also keep their colours.
    EXPECT_EQ(g_LogPalette.entries[0].flags, PC_EXPLICIT);
    EXPECT_EQ(g_LogPalette.entries[255].flags, PC_EXPLICIT);
    EXPECT_EQ(g_LogPalette.entries[255].red, 255);
    for (int i = 1; i < 255; ++i) ASSERT_EQ(g_LogPalette.entries[i].flags, PC_RESERVED | PC_NOCOLLAPSE) << i;
    EXPECT_TRUE(Applied().empty());   // nothing is applied by the creation
}

TEST_F(PaletteTest, FillGodPaletteMakesAllEntriesLive) {
    PalEntry table[256];
    // The 9 here, and the 0 in entry 0, must not reach the logical palette, whose own flags are
    // checked below.
    for (int i = 0; i < 256; ++i) table[i] = PalEntry{uint8_t(i), 2, 3, 9};
    table[0] = PalEntry{10, 20, 30, 0};
    FillGodPalette(table);
    ASSERT_EQ(Applied().size(), 1u);
    EXPECT_TRUE(Is(Applied()[0][0], 10, 20, 30));
    EXPECT_TRUE(Is(Applied()[0][200], 200, 2, 3));
    // The logical palette takes the colours and keeps its flags.
    EXPECT_EQ(g_LogPalette.entries[0].red, 10);
    EXPECT_EQ(g_LogPalette.entries[0].flags, PC_EXPLICIT);
    EXPECT_EQ(g_LogPalette.entries[7].flags, PC_RESERVED | PC_NOCOLLAPSE);
    // The bitmaps' colour table: blue, green, red, reserved 1.
    EXPECT_EQ(g_DibHeader.colours[0][0], 30);
    EXPECT_EQ(g_DibHeader.colours[0][1], 20);
    EXPECT_EQ(g_DibHeader.colours[0][2], 10);
    EXPECT_EQ(g_DibHeader.colours[0][3], 1);
    EXPECT_TRUE(plat::MessageBoxLog().empty());
}

TEST_F(PaletteTest, FadeInAppliesSixtyTwoPalettesUpToTheGamePalette) {
    PaletteFadeIn(1);
    // Steps 0 to 60 make 61 palettes, and a last full application makes 62.
    ASSERT_EQ(Applied().size(), 62u);
    for (int step = 0; step <= 60; ++step)
        for (int i = 0; i < 256; ++i) {
            const PalEntry& g = GamePalette[i];
            // The product comes before the division. Dividing first would turn 59 / 60 into 0 and
            // keep that component dark at every step.
            ASSERT_TRUE(Is(Applied()[step][i], g.red * step / 60, g.green * step / 60, g.blue * step / 60))
                << "step " << step << " entry " << i;
        }
    // A component of 59 stays 0 for two steps and is whole at the end.
    EXPECT_EQ(Applied()[0][1].b, 0);
    EXPECT_EQ(Applied()[1][1].b, 0);
    EXPECT_EQ(Applied()[2][1].b, 1);
    EXPECT_EQ(Applied()[60][1].b, 59);
    EXPECT_EQ(Applied()[30][0].g, 127);
    // The last application repeats step 60, so the fade ends on the exact game colours.
    EXPECT_TRUE(Applied()[61] == Applied()[60]);
    EXPECT_EQ(PaletteShown, 1);
    EXPECT_EQ(PaletteBlack, 0);

    // A second fade in the same direction does nothing.
    PaletteFadeIn(1);
    EXPECT_EQ(Applied().size(), 62u);
}

TEST_F(PaletteTest, FadeOutRunsOnlyWhenShownAndKeepsTheGamePalette) {
    PaletteFadeOut(1);   // the display starts dark
    EXPECT_TRUE(Applied().empty());
    PaletteFadeIn(1);
    plat::RecordPalettes(true);
    PaletteFadeOut(1);
    ASSERT_EQ(Applied().size(), 62u);
    for (int k = 0; k <= 60; ++k) {
        // The fade out walks the same steps backwards, so record k holds step 60 - k, and record
        // 60 is already black.
        int step = 60 - k;
        for (int i = 0; i < 256; i += 17) {
            const PalEntry& g = GamePalette[i];
            ASSERT_TRUE(Is(Applied()[k][i], g.red * step / 60, g.green * step / 60, g.blue * step / 60)) << k;
        }
    }
    // All 256 entries go dark here, including 0 and 255, which BlackoutPalette leaves alone.
    for (const plat::RGB& c : Applied()[61]) ASSERT_TRUE(Is(c, 0, 0, 0));
    EXPECT_EQ(PaletteShown, 0);
    EXPECT_EQ(PaletteBlack, 1);
    EXPECT_EQ(GamePalette[200].red, 200);
    // Only the live palette is dark. GamePalette keeps its 200, or the next fade in would have
    // nothing to rise to.
    EXPECT_EQ(g_LogPalette.entries[200].red, 0);
    PaletteFadeOut(1);
    EXPECT_EQ(Applied().size(), 62u);
}

TEST_F(PaletteTest, AFadeRepresentsTheLastFrameWithoutARedraw) {
    PortClear(&ScreenPort, 0);
    Rect16 r{0, 0, 10, 10};
    PortFillRect(&ScreenPort, &r, 200);
    PaintScreenToDisplay();
    int presents = plat::PresentCount();
    PaletteFadeIn(1);
    // The frame holds indices, so a new palette changes the window's colours without another
    // present. Index 200 shows as 200, 55, 255.
    EXPECT_EQ(plat::PresentCount(), presents);
    std::vector<uint8_t> rgb;
    int w, h;
    ASSERT_TRUE(plat::ReadWindowRGB(&rgb, &w, &h));
    EXPECT_EQ(rgb[0], 200);
    EXPECT_EQ(rgb[1], 55);
    EXPECT_EQ(rgb[2], 255);
    // Pixel 20 of the top row lies right of the 10-pixel square and shows index 0, whose red is 0.
    EXPECT_EQ(rgb[size_t(20) * 3], 0);
}

TEST_F(PaletteTest, APaletteThatCannotBeAppliedIsReportedOnce) {
    DeleteGamePalette();
    PaletteFadeIn(1);
    PaletteFadeOut(1);
    ASSERT_EQ(plat::MessageBoxLog().size(), 1u);
    EXPECT_EQ(plat::MessageBoxLog()[0].text, "Bad..");
    EXPECT_EQ(plat::MessageBoxLog()[0].caption, "FillGodPalette");
    // The colours still went live.
    EXPECT_EQ(Applied().size(), 124u);
    // A new palette that fails again is reported again, once.
    CreateGamePalette();
    DeleteGamePalette();
    PaletteFadeIn(1);
    EXPECT_EQ(plat::MessageBoxLog().size(), 2u);
    // The range variant never reports.
    FillGodPaletteRange(GamePalette, 0, 256);
    EXPECT_EQ(plat::MessageBoxLog().size(), 2u);
}

TEST_F(PaletteTest, BlackoutRangeAndCopyBack) {
    PalEntry table[256];
    for (int i = 0; i < 256; ++i) table[i] = PalEntry{50, 60, 70, 0};
    FillGodPalette(table);
    BlackoutPalette();
    // Entries 0 and 255 keep the live colours set by the fill above, not those of GamePalette.
    EXPECT_TRUE(Is(Applied().back()[0], 50, 60, 70));
    EXPECT_TRUE(Is(Applied().back()[1], 0, 0, 0));
    EXPECT_TRUE(Is(Applied().back()[254], 0, 0, 0));
    EXPECT_TRUE(Is(Applied().back()[255], 50, 60, 70));
    EXPECT_EQ(PaletteBlack, 1);
    EXPECT_EQ(PaletteShown, 0);

    FillGodPaletteRange(GamePalette, 250, 100);   // cut at the last entry
    EXPECT_TRUE(Is(Applied().back()[249], 0, 0, 0));
    EXPECT_TRUE(Is(Applied().back()[250], 250, 5, 255));
    EXPECT_TRUE(Is(Applied().back()[255], 255, 0, 59));
    // The range variant leaves flags of 1 on the entries it writes, where FillGodPalette keeps the
    // flags already there.
    EXPECT_EQ(g_LogPalette.entries[250].flags, 1);
    EXPECT_EQ(g_LogPalette.entries[249].flags, PC_RESERVED | PC_NOCOLLAPSE);

    // This overwrites the fade target with what is live. Entry 5 was blacked out, so its red of 5
    // is lost and becomes 0.
    CopyLivePaletteToGame();
    EXPECT_EQ(GamePalette[255].blue, 59);
    EXPECT_EQ(GamePalette[5].red, 0);
    EXPECT_EQ(GamePalette[5].flags, 1);   // flags are not copied
}

TEST_F(PaletteTest, ClearAndFadeInShowsIndexOne) {
    ClearAndFadeIn();
    // The pristine port is larger than the 640 x 480 window, and the clear covers it beyond the
    // visible part too.
    EXPECT_EQ(PortGetPixel(&PristinePort, 1000, 700), 1);
    EXPECT_EQ(plat::PresentedFrame()[size_t(479) * 640 + 639], 1);
    EXPECT_EQ(PaletteShown, 1);
    EXPECT_EQ(Applied().size(), 62u);
}

TEST_F(PaletteTest, RangeFadesStepByStep) {
    PaletteRangeFadeOut(0, 10, 20);   // dark already: nothing
    EXPECT_TRUE(Applied().empty());
    PaletteRangeFadeIn(0, 10, 20);
    // The range fade in runs s from 1 to 16 and then applies the full colours once more, which
    // makes 17.
    ASSERT_EQ(Applied().size(), 17u);
    for (int s = 1; s <= 16; ++s) {
        const std::vector<plat::RGB>& p = Applied()[s - 1];
        EXPECT_TRUE(Is(p[9], 9, 246, 59));   // outside the range: the game colours throughout
        EXPECT_TRUE(Is(p[21], 21, 234, 59));
        EXPECT_TRUE(Is(p[20], 20 * s / 16, 235 * s / 16, 255 * s / 16)) << s;
    }
    // Entry 10 is 10, 245, 255. At s = 1 the integer division by 16 gives 0, 15, 15.
    EXPECT_TRUE(Is(Applied()[0][10], 0, 15, 15));
    EXPECT_TRUE(Is(Applied()[16][15], 15, 240, 59));
    EXPECT_EQ(PaletteShown, 1);
    PaletteRangeFadeIn(0, 10, 20);   // lit already: nothing
    EXPECT_EQ(Applied().size(), 17u);

    plat::RecordPalettes(true);
    PaletteRangeFadeOut(0, 10, 20);
    // The fade out includes s = 0, so it has 17 steps and the final application, one more than the
    // fade in.
    ASSERT_EQ(Applied().size(), 18u);
    EXPECT_TRUE(Is(Applied()[0][12], 12, 243, 255));   // s = 16
    EXPECT_TRUE(Is(Applied()[8][12], 6, 121, 127));    // s = 8
    EXPECT_TRUE(Is(Applied()[16][12], 0, 0, 0));       // s = 0
    for (int i = 0; i < 256; ++i) {
        bool in = i >= 10 && i <= 20;
        const PalEntry& g = GamePalette[i];
        ASSERT_TRUE(Is(Applied()[17][i], in ? 0 : g.red, in ? 0 : g.green, in ? 0 : g.blue)) << i;
    }
    // Range fades use the same flag as full fades: the display counts as dark although the entries
    // outside 10 to 20 are still lit.
    EXPECT_EQ(PaletteShown, 0);
}

TEST_F(PaletteTest, ChannelRiseRaisesOnlyItsChannelBelow256) {
    GamePalette[0] = PalEntry{250, 100, 0, 0};
    GamePalette[1] = PalEntry{100, 249, 7, 0};
    PaletteChannelRise(0, 3, kChannelRed);
    ASSERT_EQ(Applied().size(), 3u);
    // Each step adds 6, but only where the sum still fits a byte. Red 250 would become 256, so it
    // stays at 250, while the red of entry 1 goes 100, 106, 112, 118.
    EXPECT_TRUE(Is(Applied()[0][0], 250, 100, 0));
    EXPECT_TRUE(Is(Applied()[2][1], 118, 249, 7));
    plat::RecordPalettes(true);
    // The second rise starts again from GamePalette: entry 1 has red 106 after one step, not 124,
    // so the first rise did not change the game colours.
    PaletteChannelRise(0, 2, kChannelWhite);
    EXPECT_TRUE(Is(Applied()[0][1], 106, 255, 13));   // 249 + 6 is still a byte
    EXPECT_TRUE(Is(Applied()[1][1], 112, 255, 19));
    EXPECT_TRUE(Is(Applied()[1][0], 250, 112, 12));
}

TEST_F(PaletteTest, ChannelFlashFallsBackToTheGameColours) {
    GamePalette[0] = PalEntry{100, 250, 0, 0};
    GamePalette[1] = PalEntry{252, 0, 0, 0};
    PaletteChannelFlash(0, 0, kChannelWhite);
    // The step count is inclusive: 0 gives one step, 2 gives three, and the restore of the game
    // colours follows.
    ASSERT_EQ(Applied().size(), 2u);   // one step, then the restore
    // A flash starts the chosen channels at 255 and takes off 6 a step, but only while the result
    // stays above the game colour. Green 250 cannot drop to 249, so it holds 255 until the
    // restore.
    EXPECT_TRUE(Is(Applied()[0][0], 249, 255, 249));
    EXPECT_TRUE(Is(Applied()[0][1], 255, 249, 249));   // 255 - 6 is not above 252
    EXPECT_TRUE(Is(Applied()[1][0], 100, 250, 0));

    plat::RecordPalettes(true);
    PaletteChannelFlash(0, 2, kChannelGreen);
    ASSERT_EQ(Applied().size(), 4u);
    EXPECT_TRUE(Is(Applied()[0][1], 252, 249, 0));
    // Third step of the fall: 255 - 3 * 6 is 237. Red is not part of the green flash and stays at
    // 252.
    EXPECT_TRUE(Is(Applied()[2][1], 252, 237, 0));
    EXPECT_TRUE(Is(Applied()[2][0], 100, 255, 0));   // 249 is not above 250
    EXPECT_TRUE(Is(Applied()[3][1], 252, 0, 0));

    // Codes 0 and 5 change nothing but still apply every step.
    for (int16_t code : {int16_t(0), int16_t(5)}) {
        plat::RecordPalettes(true);
        PaletteChannelFlash(0, 1, code);
        PaletteChannelRise(0, 1, code);
        // The flash gives two steps and a restore, the rise one step.
        ASSERT_EQ(Applied().size(), 4u);
        for (const auto& p : Applied()) EXPECT_TRUE(Is(p[0], 100, 250, 0));
    }
}

TEST_F(PaletteTest, LightningBrightensJumpsToWhiteAndSinksBack) {
    GamePalette[3] = PalEntry{100, 200, 240, 0};
    PaletteChannelRise(0, 5, kChannelWhite);
    PaletteChannelFlash(0, 5, kChannelWhite);
    // Five steps of the rise, six of the flash because its count is inclusive, and one restore.
    ASSERT_EQ(Applied().size(), 5u + 6u + 1u);
    EXPECT_TRUE(Is(Applied()[4][3], 130, 230, 252));   // 252 + 6 would leave a byte
    EXPECT_TRUE(Is(Applied()[5][3], 249, 249, 249));
    // Six steps take 36 off 255, which gives 219. Blue stops at 243, because 237 would fall below
    // its game value of 240.
    EXPECT_TRUE(Is(Applied()[10][3], 219, 219, 243));
    EXPECT_TRUE(Is(Applied()[11][3], 100, 200, 240));
}

int g_ticks = 0;
void Tick() { ++g_ticks; }

TEST_F(PaletteTest, StepsWaitTheirTicks) {
    plat::UseFakeClock(true, 5000);
    CoreResetClocks();
    g_ticks = 0;
    // The fake clock moves on only when the waiting code makes a pass, and Tick counts those
    // passes, so the test needs no real time.
    testsupport::AdvanceClockEachPass(100, Tick);
    PaletteRangeFadeIn(2, 0, 255);
    // Sixteen steps wait two ticks each. The closing application of the full colours adds no wait.
    EXPECT_EQ(g_ticks, 16 * 2);
    g_ticks = 0;
    PaletteChannelFlash(1, 3, kChannelRed);
    // A count of 3 means four steps of one tick, and the restore does not wait either.
    EXPECT_EQ(g_ticks, 4);
}

}  // namespace
