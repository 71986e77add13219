// Menu font areas, measuring and drawing text, the inline codes.
#include "menu_fixture.h"

namespace {

using namespace menutest;
using MenuFonts = MenuTest;

TEST_F(MenuFonts, Areas) {
    WriteFixedFont("fa");
    WriteFixedFont("fb");
    struct Case {
        const char* name;
        int16_t area;
        int16_t result;
        const char* box;
    };
    // The cases build on each other and must keep their order: "fa" takes area 2, so "fb" is
    // refused there. The warning speaks of memory, but here an occupied area causes it. Areas 0
    // and 10 are out of range and refused without a box.
    const Case cases[] = {
        {"NULL", 3, 0, nullptr},
        {"missing", 3, 0, nullptr},   // no ".SPR": quietly
        {"fa", 0, 0, nullptr},
        {"fa", 10, 0, nullptr},
        {"fa", 2, 1, nullptr},
        {"fb", 2, 0, "WARNING: Could not allocate memory for the Fonts."},
        {"fb", 5, 1, nullptr},
    };
    for (const Case& c : cases) {
        plat::ClearMessageBoxLog();
        EXPECT_EQ(MenuLoadFont(c.name, c.area), c.result) << c.name << " " << c.area;
        EXPECT_EQ(Boxes(), c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{}) << c.name;
    }
    EXPECT_EQ(MenuFontHeight(2), 10);
    EXPECT_EQ(MenuFontHeight(5), 10);
    // Both loads into area 3 failed, and an area without a font has height 0.
    EXPECT_EQ(MenuFontHeight(3), 0);
    EXPECT_EQ(MenuFreeFonts(10), 0);
    // Area 0 cannot hold a font, but here it means all areas: 2 and 5 are both emptied, and "fb"
    // then fits where it was refused before.
    EXPECT_EQ(MenuFreeFonts(0), 1);
    EXPECT_EQ(MenuFontHeight(2), 0);
    EXPECT_EQ(MenuFontHeight(5), 0);
    EXPECT_EQ(MenuLoadFont("fb", 2), 1);
}

TEST_F(MenuFonts, UnreadableDescriptionLeavesTheAreaFree) {
    WriteFixedFont("fa");
    Write("Fonts/bad.SPR", FixedFontSprites(32, 40, 10, 10));
    Write("Fonts/bad.FNT", std::string("bad.SPR\n"));   // maps no character
    EXPECT_EQ(MenuLoadFont("bad", 1), 0);
    ASSERT_EQ(Boxes().size(), 1u);
    // The message holds a path between its fixed parts, so only the start and the end of interest
    // are compared. The spelling is the message's own.
    EXPECT_EQ(Boxes()[0].rfind("Cound Not Load Font ", 0), 0u);
    EXPECT_NE(Boxes()[0].find("bad.FNT Area 1,"), std::string::npos);
    // A failed load must give its area back, or this one would be refused as occupied.
    EXPECT_EQ(MenuLoadFont("fa", 1), 1);
}

TEST_F(MenuFonts, WidthsIgnoreInlineCodes) {
    WriteFixedFont("fa");
    ASSERT_EQ(MenuLoadFont("fa", 1), 1);
    struct Case {
        const char* text;
        const char* stripped;
    };
    // A colour code takes its number along, so "^C128 12" leaves " 12". For 300 only the 3 is
    // passed over and "00x" remains as text. An unknown letter goes with its caret, and in "^^Ba"
    // the second caret still opens a code.
    const Case cases[] = {
        {"plain", "plain"},
        {"^C128 12^C name", " 12 name"},
        {"^Bbold^B", "bold"},
        {"^U7under^U", "under"},
        {"a^Xb", "ab"},
        {"^^Ba", "a"},
        {"^C300x", "00x"},   // out of range: one character passed over
        {"end^", "end"},     // a caret at the very end ends the text
        {"^", ""},
    };
    for (const Case& c : cases) {
        char out[64];
        EXPECT_EQ(StripTextCodes(c.text, out, sizeof(out)), int16_t(std::strlen(c.stripped))) << c.text;
        EXPECT_STREQ(out, c.stripped) << c.text;
        // Measuring and stripping must agree on what a code is, otherwise centred text with codes
        // would sit off centre.
        EXPECT_EQ(MenuTextWidth(1, c.text), MenuTextWidth(1, c.stripped)) << c.text;
    }
    EXPECT_EQ(MenuTextWidth(1, "abc"), 30);
    // A long text is measured whole, without overrunning anything.
    const std::string longText(400, 'x');
    EXPECT_EQ(MenuTextWidth(1, longText.c_str()), 4000);
    char small[4];
    // The result counts the characters written, not the length of the source: 4 bytes hold 3 and
    // the terminator.
    EXPECT_EQ(StripTextCodes("abcdef", small, sizeof(small)), 3);
    EXPECT_STREQ(small, "abc");
    EXPECT_EQ(MenuTextWidth(4, "abc"), 0);
}

TEST_F(MenuFonts, DrawTextInRectCentresTheLine) {
    WriteFixedFont("fa");
    ASSERT_EQ(MenuLoadFont("fa", 1), 1);
    PortClear(&ScreenPort, 0);
    Rect16 rect{100, 40, 300, 60};   // 20 high, the font 10
    ASSERT_EQ(MenuDrawTextInRect(&ScreenPort, 1, &rect, "ab", 0, 0), 1);
    // (20 - 10) / 2 = 5 rows are added to the top, 40 + 5 = 45. A caller that reuses its rectangle
    // for another line starts from the moved one.
    EXPECT_EQ(rect.top, 45);   // the caller's rectangle moved
    // Glyph ink starts one row below the glyph's top.
    EXPECT_EQ(PortGetPixel(&ScreenPort, 100, 46), 200);
    EXPECT_EQ(PortGetPixel(&ScreenPort, 100, 45), 0);
    Rect16 centred{100, 100, 300, 120};
    ASSERT_EQ(MenuDrawTextInRect(&ScreenPort, 1, &centred, "ab", 0, 1), 1);
    EXPECT_EQ(PortGetPixel(&ScreenPort, 190, 106), 200);   // (200 - 20) / 2 = 90
    EXPECT_EQ(PortGetPixel(&ScreenPort, 189, 106), 0);
    Rect16 empty{0, 0, 10, 10};
    // Empty text and an area without a font both return 0, so 0 need not mean a failure in
    // drawing.
    EXPECT_EQ(MenuDrawTextInRect(&ScreenPort, 1, &empty, "", 0, 0), 0);
    EXPECT_EQ(MenuDrawText(&ScreenPort, 6, "x", 0, 0), 0);
}

TEST_F(MenuFonts, ColourCodesColourTheirGlyphs) {
    WriteFixedFont("fa");
    ASSERT_EQ(MenuLoadFont("fa", 1), 1);
    PortClear(&ScreenPort, 0);
    // Glyphs are 10 wide, so the pixels at 4, 14 and 24 belong to a, b and c. The bare ^C ends the
    // colour, and c returns to the font's own 200.
    ASSERT_EQ(MenuDrawText(&ScreenPort, 1, "a^C77b^Cc", 0, 0), 1);
    EXPECT_EQ(PortGetPixel(&ScreenPort, 4, 4), 200);
    EXPECT_EQ(PortGetPixel(&ScreenPort, 14, 4), 77);
    EXPECT_EQ(PortGetPixel(&ScreenPort, 24, 4), 200);
    // The font's own colour mode: every glyph in one colour.
    ASSERT_EQ(MenuSetFontColor(1, 90, 1), 1);
    ASSERT_EQ(MenuDrawText(&ScreenPort, 1, "a", 0, 20), 1);
    EXPECT_EQ(PortGetPixel(&ScreenPort, 4, 24), 90);
    EXPECT_EQ(MenuSetFontColor(7, 90, 1), 0);
}

TEST_F(MenuFonts, TextStaysInsideTheMenuClip) {
    WriteFixedFont("fa");
    ASSERT_EQ(MenuLoadFont("fa", 1), 1);
    PortClear(&ScreenPort, 0);
    Rect16 clip{0, 0, 215, 480};
    MenuSetClipRect(&clip);
    // The clip cuts within a glyph: b covers 210 to 219 and is drawn up to 214, as the right edge
    // 215 is exclusive. The c from 220 on is left out entirely, yet the call still returns 1.
    ASSERT_EQ(MenuDrawText(&ScreenPort, 1, "abcd", 200, 300), 1);
    EXPECT_EQ(PortGetPixel(&ScreenPort, 214, 305), 200);
    EXPECT_EQ(PortGetPixel(&ScreenPort, 215, 305), 0);
    EXPECT_EQ(PortGetPixel(&ScreenPort, 225, 305), 0);
}

}  // namespace
