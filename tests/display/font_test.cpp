// The text fonts: loading and checking the font files, glyph decoding,
// plain, escaped, centred and wrapped text, and the text-buffer helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "display_fixture.h"
#include "font_fixture.h"

namespace {

using fonttest::Bytes;

class Fonts : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        PortClear(&ScreenPort, 0);
    }
    // Loads the small font as fonts 0 to 4 (font n gets its glyphs n + 1
    // pixels taller through a taller "A", so heights tell them apart).
    void LoadSmallFonts(int count = 5) {
        std::vector<Bytes> fonts;
        for (int n = 0; n < count; ++n) {
            auto glyphs = fonttest::SmallGlyphs();
            for (int r = 0; r < n; ++r) glyphs['A'].rows.push_back("X..X");
            fonts.push_back(fonttest::BuildFont(glyphs));
        }
        fonttest::WriteFontFiles(fonts);
        ASSERT_EQ(LoadFonts(), count);
    }
    // The pixels of a rectangle of the screen port as rows of "X" (the
    // colour) and "." (0); any other value shows as "?".
    static std::vector<std::string> Mask(int x, int y, int w, int h, uint8_t colour) {
        std::vector<std::string> rows;
        for (int r = 0; r < h; ++r) {
            std::string row;
            for (int c = 0; c < w; ++c) {
                uint8_t v = ScreenPort.pixels[size_t(y + r) * ScreenPort.pitch + x + c];
                row += v == colour ? 'X' : v == 0 ? '.' : '?';
            }
            rows.push_back(row);
        }
        return rows;
    }
    static int InkCount() {
        int n = 0;
        for (int i = 0; i < ScreenPort.pitch * ScreenPort.rows; ++i) n += ScreenPort.pixels[i] != 0;
        return n;
    }
};

TEST_F(Fonts, GlyphsDecodeBothRowEndsAndEveryRunForm) {
    // Rows ending with a 0 byte, rows ending when their width is covered,
    // skips, repeat runs and literal runs.
    Bytes font(512, 0);
    Bytes g = {4, 0, 4, 0,
               0x80, 1, 0x02, 7, 0,             // .XX.  ends with 0
               0x84, 1, 2, 3, 4,                // XXXX  covered, no 0
               0x01, 9, 0x80, 2, 0x01, 9,       // X..X  covered, no 0
               0x80, 3, 0x01, 5};               // ...X  covered, no 0
    for (int c = 0; c < 256; ++c) font[size_t(2 * c)] = 0, font[size_t(2 * c + 1)] = 2;   // offset 512
    font.insert(font.end(), g.begin(), g.end());
    fonttest::WriteFontFiles({font});
    ASSERT_EQ(LoadFonts(), 1);
    EXPECT_EQ(g_TextFontWidths[0][uint8_t('Q')], 5);
    EXPECT_EQ(g_TextFontHeights[0], 4);
    TextClipRect = Rect16{0, 0, 640, 480};
    DrawGlyph(&ScreenPort, TextFontData(0), 'Q', 10, 20, 7);
    EXPECT_EQ(Mask(9, 19, 6, 6, 7), (std::vector<std::string>{"......", "..XX..", ".XXXX.", ".X..X.", "....X.", "......"}));
}

TEST_F(Fonts, PlainEscapedAndCentredText) {
    LoadSmallFonts();
    EXPECT_EQ(TextWidth("", 0), 0);
    EXPECT_EQ(TextWidth("AB", 0), 5 + 4);
    EXPECT_EQ(TextWidth("AB", 7), 0);

    DrawTextToScreen("AiB", 2, 3, 9, 0);
    EXPECT_EQ(Mask(2, 3, 11, 5, 9), (std::vector<std::string>{".XX..X.XX..", "X..X...X.X.", "XXXX.X.XX..",
                                                                "X..X.X.X.X.", "X..X.X.XX.."}));
    EXPECT_EQ(ScreenPort.font, 0);

    struct Case {
        const char* text;
        int font;         // the font the letters are drawn in (its "A" is font + 5 rows)
        uint8_t colour;   // the colour they are drawn in
    };
    const Case cases[] = {
        {"~1AB", 1, 9},   // a digit selects that font
        {"~CAB", 0, 2},   // "C" - 65 = 2
        {"~AAB", 0, 9},   // "A" is the call's colour
        {"~4AB", 4, 9},
    };
    for (const Case& c : cases) {
        PortClear(&ScreenPort, 0);
        DrawTextEscaped(&ScreenPort, c.text, 100, 100, 9, 0);
        EXPECT_EQ(Mask(100, 100, 4, 1, c.colour)[0], ".XX.") << c.text;
        EXPECT_EQ(Mask(100, 100 + 5 + c.font - 1, 4, 1, c.colour)[0], "X..X") << c.text;
        EXPECT_EQ(Mask(105, 100, 3, 1, c.colour)[0], "XX.") << c.text;   // "B" after the 5-pixel "A"
        EXPECT_EQ(InkCount(), 12 + 2 * c.font + 10) << c.text;
    }

    // Fonts 5 to 9 are never loaded: the text after such an escape draws
    // nothing and does not advance.
    PortClear(&ScreenPort, 0);
    DrawTextEscaped(&ScreenPort, "~7AB~0i", 100, 100, 9, 0);
    EXPECT_EQ(Mask(100, 100, 2, 5, 9), (std::vector<std::string>{"X.", "..", "X.", "X.", "X."}));
    EXPECT_EQ(InkCount(), 4);

    // An escape at the very end stops at the terminator.
    for (const char* tail : {"A~", "A~1", "A~C"}) {
        PortClear(&ScreenPort, 0);
        DrawTextEscaped(&ScreenPort, tail, 100, 100, 9, 0);
        EXPECT_EQ(InkCount(), 12) << tail;
    }

    // Centring takes half of the whole text's width, escapes included:
    // "~1A" measures 3 + 3 + 5 = 11 in font 0, so "A" starts at 50 - 5.
    PortClear(&ScreenPort, 0);
    DrawTextEscapedCentred(&ScreenPort, "~1A", 50, 10, 9, 0);
    EXPECT_EQ(Mask(43, 10, 6, 1, 9)[0], "...XX.");
    PortClear(&ScreenPort, 0);
    DrawTextToScreenCentred("A", 50, 10, 9, 0);   // 5 / 2 = 2
    EXPECT_EQ(Mask(47, 10, 6, 1, 9)[0], "..XX..");
}

TEST_F(Fonts, TextStaysInsideItsClipAndThePort) {
    LoadSmallFonts(1);
    // The screen routines never write column 639 or row 479.
    DrawTextToScreen("AAAA", 630, 476, 9, 0);
    for (int y = 0; y < 480; ++y) EXPECT_EQ(ScreenPort.pixels[size_t(y) * ScreenPort.pitch + 639], 0) << y;
    for (int x = 0; x < 640; ++x) EXPECT_EQ(ScreenPort.pixels[size_t(479) * ScreenPort.pitch + x], 0) << x;
    EXPECT_GT(InkCount(), 0);

    // A port smaller than the display: the clip is cut to the port, so the
    // escaped text writes nothing beyond its pixels.
    std::vector<uint8_t> pixels(8 * 4 + 64, 0xEE);
    Port small;
    small.pixels = pixels.data();
    small.width = small.pitch = 8;
    small.height = small.rows = 4;
    DrawTextEscaped(&small, "AAAA", 5, 1, 9, 0);
    for (size_t i = 32; i < pixels.size(); ++i) EXPECT_EQ(pixels[i], 0xEE) << i;
    EXPECT_EQ(pixels[1 * 8 + 6], 9);   // row 0 of "A" at x 5: .XX.
    EXPECT_EQ(pixels[1 * 8 + 7], 9);

    // Glyphs above the clip's top pass over their rows, below the bottom stop.
    PortClear(&ScreenPort, 0);
    TextClipRect = Rect16{0, 12, 640, 14};
    DrawGlyph(&ScreenPort, TextFontData(0), 'A', 20, 10, 9);
    EXPECT_EQ(Mask(20, 10, 4, 5, 9), (std::vector<std::string>{"....", "....", "XXXX", "X..X", "...."}));
    // Data that is not a loaded font draws nothing.
    PortClear(&ScreenPort, 0);
    Bytes copy(TextFontData(0), TextFontData(0) + TextFontSize(0));
    TextClipRect = Rect16{0, 0, 640, 480};
    DrawGlyph(&ScreenPort, copy.data(), 'A', 20, 10, 9);
    DrawGlyph(&ScreenPort, nullptr, 'A', 20, 10, 9);
    EXPECT_EQ(InkCount(), 0);
}

TEST_F(Fonts, DrawTextShownPresentsItsRectangle) {
    LoadSmallFonts(1);
    DrawTextShown("AB", 10, 10, 9, 0);
    EXPECT_EQ(DisplayPort.font, 0);
    const std::vector<uint8_t>& frame = plat::PresentedFrame();
    ASSERT_EQ(frame.size(), size_t(640) * 480);
    EXPECT_EQ(frame[size_t(10) * 640 + 11], 9);
    EXPECT_EQ(frame[size_t(10) * 640 + 15], 9);   // "B"
}

TEST_F(Fonts, LoadingStopsAtTheFirstMissingDamagedOrOversizedFile) {
    Bytes good = fonttest::BuildFont(fonttest::SmallGlyphs());
    Bytes badOffset = good;
    badOffset[2 * 'A'] = 0xF0, badOffset[2 * 'A' + 1] = 0xFF;   // beyond the file
    Bytes badRows = good;
    badRows.resize(badRows.size() - 1);   // the last glyph's rows run past the end
    Bytes tiny(100, 0);
    Bytes huge = good;
    huge.resize(70000, 0);
    struct Case {
        std::vector<Bytes> files;
        int loaded;
        bool reported;
    };
    const Case cases[] = {
        {{good, good, good, good, good}, 5, false},
        {{good, good, {}, good, good}, 2, false},   // missing: silent
        {{good, badOffset, good, good, good}, 1, true},
        {{good, good, badRows, good, good}, 2, true},
        {{tiny, good, good, good, good}, 0, true},
        {{huge, huge, good, good, good}, 1, true},   // 120,000 bytes do not hold two of 70,000
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all("tarrow");
        plat::ClearMessageBoxLog();
        fonttest::WriteFontFiles(c.files);
        EXPECT_EQ(LoadFonts(), c.loaded);
        EXPECT_EQ(g_TextFontCount, c.loaded);
        EXPECT_EQ(!plat::MessageBoxLog().empty(), c.reported);
        for (int n = 0; n < 5; ++n) {
            EXPECT_EQ(TextFontData(int16_t(n)) != nullptr, n < c.loaded) << n;
            EXPECT_EQ(TextWidth("A", int16_t(n)), n < c.loaded ? 5 : 0) << n;
        }
        // An unloaded font draws nothing.
        PortClear(&ScreenPort, 0);
        DrawTextToScreen("AB", 10, 10, 9, int16_t(c.loaded));
        EXPECT_EQ(InkCount(), 0);
    }
}

TEST_F(Fonts, WrapTextLinesAndDrawTextLines) {
    LoadSmallFonts(1);   // "A" 5, "B" 4, "i" 2, blank 3 wide; height 5, lines 6 apart
    Rect16 rect{10, 10, 10 + 4 + 21, 10 + 4 + 40};
    EXPECT_EQ(WrapTextLines("AA BB AAAA i\rBi", &rect, 0), 4);
    EXPECT_STREQ(WrappedLines[0], "AA BB");   // 5 + 5 + 3 + 4 + 4 = 21 fits, the blank after it does not
    EXPECT_STREQ(WrappedLines[1], "AAAA");
    EXPECT_STREQ(WrappedLines[2], "i");
    EXPECT_STREQ(WrappedLines[3], "Bi");
    EXPECT_EQ(WrappedFont, 0);

    // Without blanks an over-long text makes empty lines, each dropping one
    // character, until the height limit: 40 - 4 = 36 holds 5 lines of 6
    // before 6 more would reach it.
    Rect16 narrow{0, 0, 4 + 8, 4 + 36};
    EXPECT_EQ(WrapTextLines("AAAAAAAAAAAA", &narrow, 0), 5);
    for (int i = 0; i < 5; ++i) EXPECT_STREQ(WrappedLines[i], "") << i;

    // A tall rectangle stops at 40 lines; a long line is cut to 127 characters.
    Rect16 tall{0, 0, 4 + 2000, 30000};
    std::string many;
    for (int i = 0; i < 60; ++i) many += "i\r";
    EXPECT_EQ(WrapTextLines(many.c_str(), &tall, 0), 40);
    std::string longLine(300, 'i');
    Rect16 wide{0, 0, 4 + 1000, 100};
    EXPECT_EQ(WrapTextLines(longLine.c_str(), &wide, 0), 1);
    EXPECT_EQ(std::strlen(WrappedLines[0]), 127u);

    // Drawing: left from the top, centred one font height lower, right
    // against the right edge unless the line is too wide.
    Rect16 box{100, 100, 140, 160};
    WrapTextLines("A\rAA", &box, 0);
    DrawTextLines(&ScreenPort, &box, 9, 0);
    EXPECT_EQ(Mask(100, 100, 4, 1, 9)[0], ".XX.");
    EXPECT_EQ(Mask(100, 106, 8, 1, 9)[0], ".XX...XX");
    PortClear(&ScreenPort, 0);
    DrawTextLines(&ScreenPort, &box, 9, 1);
    EXPECT_EQ(Mask(118, 105, 4, 1, 9)[0], ".XX.");   // 120 - 5 / 2, one height lower
    EXPECT_EQ(Mask(115, 111, 8, 1, 9)[0], ".XX...XX");
    PortClear(&ScreenPort, 0);
    DrawTextLines(&ScreenPort, &box, 9, 2);
    EXPECT_EQ(Mask(135, 100, 4, 1, 9)[0], ".XX.");
    EXPECT_EQ(Mask(130, 106, 8, 1, 9)[0], ".XX...XX");
    PortClear(&ScreenPort, 0);
    Rect16 thin{200, 100, 204, 160};
    WrapTextLines("A", &box, 0);
    DrawTextLines(&ScreenPort, &thin, 9, 2);   // as wide as the rectangle: at the left
    EXPECT_EQ(Mask(200, 100, 4, 1, 9)[0], ".XX.");
    PortClear(&ScreenPort, 0);
    DrawTextLines(&ScreenPort, &box, 9, 3);
    EXPECT_EQ(InkCount(), 0);
}

TEST_F(Fonts, BufferReplaceAndSubstitution) {
    char buf[32] = "one %s two %s";
    EXPECT_EQ(BufferReplace(buf, sizeof(buf), 0, "%s", 2, "XYZ", 3), 7);
    EXPECT_STREQ(buf, "one XYZ two %s");
    EXPECT_EQ(BufferReplace(buf, sizeof(buf), 7, "%s", 2, nullptr, 0), 12);   // found, nothing replaced
    EXPECT_EQ(BufferReplace(buf, sizeof(buf), 0, "nope", 4, "x", 1), -1);
    EXPECT_EQ(BufferReplace(buf, sizeof(buf), 4, nullptr, -1, "end", 3), 7);   // the rest of the text
    EXPECT_STREQ(buf, "one end");

    // A replacement that does not fit is cut at the capacity.
    char small[12] = "ab%scd";
    EXPECT_EQ(BufferReplace(small, sizeof(small), 0, "%s", 2, "0123456789", 10), 11);
    EXPECT_STREQ(small, "ab012345678");

    std::strcpy(g_TextArgTable[0], "red");
    std::strcpy(g_TextArgTable[1], "blue");
    EXPECT_STREQ(FormatWithArgTable("%s and %s"), "red and blue");
    char sub[16] = "%s-%s-%s";
    SubstituteStrings(sub, sizeof(sub), "%%");   // two "%" in the pattern: two replacements
    EXPECT_STREQ(sub, "red-blue-%s");
    std::string big(2000, 'x');
    big += "%s";
    EXPECT_EQ(std::strlen(FormatWithArgTable(big.c_str())), size_t(kFormatBufferSize - 1));
}

TEST_F(Fonts, SampleFontsLoadAndMeasure) {
    plat::ProcessInit(0, nullptr);
    g_StartDirectory = plat::ProgramFolder();
    ASSERT_EQ(LoadFonts(), 5);
    for (int n = 0; n < 5; ++n) {
        EXPECT_GT(g_TextFontHeights[n], 8) << n;
        EXPECT_GT(TextWidth("Morvane", int16_t(n)), 20) << n;
        if (n > 0) {
            EXPECT_GT(g_TextFontHeights[n], g_TextFontHeights[n - 1]) << n;
        }
    }
    DrawTextToScreen("Morvane", 10, 10, 255, 2);
    EXPECT_GT(InkCount(), 50);
}

}  // namespace
