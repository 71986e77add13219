// Word wrap into list entries, and text boxes.
#include "menu_fixture.h"

namespace {

using namespace menutest;

// Loads a two-row menu whose width and font each test picks, so expected breaks can be counted in
// glyphs: at 10 pixels each, a width of 80 holds eight characters.
class MenuWrap : public MenuTest {
protected:
    // Menu 2 with a row item 1 whose second sprite is `width` pixels wide,
    // in font area 1 ("fixed10": every glyph 10 pixels wide).
    void LoadRowMenu(int width, const std::string& font = "fixed10") {
        // Both fonts are written before the menu that names one of them is loaded, so `font` may
        // be either.
        WriteFixedFont("fixed10");
        WriteFixedFont("letters", 10, 10, 'A', 'Z');   // no glyph for anything else
        WriteSheet("W.OBJ", SheetOf({{0, 0, width, 12, 9}}));
        WriteMenu("w.mnu", "W.OBJ\n1:-1\n2:253\n3:1\n" + font + "\nNULL\nNULL\nNULL\n" + MenuLines(1, 0) +
                               MenuLines(2) + ItemLines(1, 41, 1, 0) + ItemLines(2, 41, 1, 0) + "~\n");
        ASSERT_EQ(MenuLoad("w.mnu"), 1);
        ASSERT_EQ(MenuBuildDrawStack(), 1);
    }
    // Entries count from 1, and the loop ends at the first number for which no text is returned.
    // Blanks at a row's end are kept.
    static std::vector<std::string> Rows(int16_t key) {
        std::vector<std::string> rows;
        char text[256];
        for (int16_t n = 1; MenuListGetText(key, n, text, sizeof(text)); ++n) rows.push_back(text);
        return rows;
    }
};

TEST_F(MenuWrap, Cases) {
    // `result` is what the call returns and `rows` what the list then holds. They are checked
    // apart because they can differ: "A\r\nB" returns 2 but leaves three rows.
    struct Case {
        const char* name;
        int width;
        // Counted in characters, not pixels. With left 2 and right 3, a 100-pixel row keeps 100 -
        // 50 = 50 pixels, so "aaaa bbbb" breaks after "aaaa ". The hanging indent is written into
        // later rows as blanks; the margins add none.
        int indent, left, right;
        std::string text;
        int16_t result;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"line breaks", 200, 0, 0, 0, "A\r\nB", 2, {"A", " ", "B"}},
        {"escaped breaks", 200, 0, 0, 0, "A\\nB\\tC\\q", 2, {"A", "B Cq"}},
        {"break at a blank", 80, 0, 0, 0, "aaaa bbbb cccc", 3, {"aaaa ", "bbbb ", "cccc"}},
        {"hanging indent", 60, 2, 0, 0, "aaaa bbb ccc ddd", 4, {"aaaa ", "  bbb ", "  ccc ", "  ddd"}},
        {"long word cut", 50, 0, 0, 0, "abcdefghijkl", 3, {"abcde", "fghij", "kl"}},
        {"margins", 100, 0, 2, 3, "aaaa bbbb", 2, {"aaaa ", "bbbb"}},
        {"codes take no width", 50, 0, 0, 0, "^C12abcde^C", 1, {"^C12abcde^C"}},
        // Margins wider than the row: nothing fits, nothing is added.
        {"margins wider than the row", 50, 0, 3, 3, "abc", 0, {}},
        // A glyph wider than the row still makes progress.
        {"glyph wider than the row", 5, 0, 0, 0, "abc", 3, {"a", "b", "c"}},
        // A hanging indent as wide as the row: one character a row.
        {"indent fills the row", 30, 5, 0, 0, "abcd", 2, {"abc", "     d"}},
        {"empty text", 100, 0, 0, 0, "", 0, {}},
    };
    for (const Case& c : cases) {
        // Each case starts with an empty list, and all three settings are set again, zeros
        // included, so nothing carries over from the case before.
        StartAgain();
        LoadRowMenu(c.width);
        MenuWrapSetHangingIndent(int16_t(c.indent));
        MenuWrapSetLeftMargin(int16_t(c.left));
        MenuWrapSetRightMargin(int16_t(c.right));
        EXPECT_EQ(MenuListAddWrapped(2, 1, 4, 250, 1, c.text.c_str(), 0), c.result) << c.name;
        EXPECT_EQ(Rows(2), c.rows) << c.name;
    }
}

TEST_F(MenuWrap, IndentWiderThanTheRowStillEnds) {
    LoadRowMenu(30);
    MenuWrapSetHangingIndent(5);
    // The first row takes "abc" without an indent. The indent of 50 pixels then exceeds the
    // 30-pixel row, so d, e, f and g get a row each: 1 + 4 = 5.
    EXPECT_EQ(MenuListAddWrapped(2, 1, 4, 250, 1, "abcdefg", 0), 5);
    const std::vector<std::string> rows = Rows(2);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], "abc");
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i].substr(0, 5), "     ") << i;
}

TEST_F(MenuWrap, CharactersWithoutGlyphsStillBreakTheRow) {
    LoadRowMenu(100, "letters");
    const std::string digits(1000, '7');   // width 0 each
    const int16_t added = MenuListAddWrapped(2, 1, 4, 250, 1, digits.c_str(), 0);
    // Width never ends these rows, so the length limit must: 1000 characters at up to 255 a row
    // need four rows.
    EXPECT_EQ(added, 4);
    for (const std::string& row : Rows(2)) EXPECT_LE(row.size(), 255u);
}

TEST_F(MenuWrap, EntriesAndFill) {
    LoadRowMenu(80);
    ASSERT_EQ(MenuListAddWrapped(2, 1, 2, 250, 2, "aaaa bbbb cccc", 1), 3);
    int16_t v = 0;
    ASSERT_EQ(MenuListGetAttr(2, 3, kListAttrCount, &v), 1);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(MenuListSlot(0)->textColour, 250);
    EXPECT_EQ(MenuListSlot(0)->textAlign, 2);
    // With the last argument 1, the row items are pointed at the new entries: item 1 shows entry 1
    // and item 2 entry 2. The third entry has no row.
    EXPECT_EQ(MenuFindItem(2, 1)->state, 1);
    EXPECT_EQ(MenuFindItem(2, 2)->state, 2);
    MenuListEntry templ;
    templ.tag = 42;
    templ.listKey = 99;
    // The template's tag is copied, but its list key 99 gives way to the key passed in. Slots
    // count from 0, so this fourth entry is slot 3.
    ASSERT_EQ(MenuListAddWrappedAt(2, 1, 2, &templ, "dd"), 1);
    EXPECT_EQ(MenuListSlot(3)->tag, 42);
    EXPECT_EQ(MenuListSlot(3)->listKey, 2);
    EXPECT_EQ(MenuListAddWrapped(2, 9, 2, 250, 2, "x", 0), 0);   // no such item
    StartAgain();
    EXPECT_EQ(MenuListAddWrapped(2, 1, 2, 250, 2, "x", 0), 0);   // nothing loaded
}

// ---- Text boxes --------------------------------------------------------------------
class TextBoxes : public MenuWrap {
protected:
    // The font file must exist before it is loaded into area 1, and the record is fetched after
    // that. The cleared port makes sure that any ink found was drawn by the test.
    void SetUp() override {
        MenuWrap::SetUp();
        WriteFixedFont("fixed10");
        ASSERT_EQ(MenuLoadFont("fixed10", 1), 1);
        font = MenuFontRecord(1);
        PortClear(&ScreenPort, 0);
    }
    // Glyph pixels are drawn with value 200 and the cleared background is 0.
    static bool Ink(int x, int y) { return PortGetPixel(&ScreenPort, int16_t(x), int16_t(y)) == 200; }
    FontRecord* font = nullptr;
};

TEST_F(TextBoxes, TwoColumnsThreeLinesShowSixSegments) {
    const char* text = "a\nb\nc\nd\ne\nf\ng";
    Rect16 rect{100, 100, 300, 130};
    TextBox box;
    // The 200 by 30 rectangle gives two columns of 100 pixels and 30 / 10 = 3 lines. Seven
    // segments in two columns round up to 4 rows, yet only 3 * 2 = 6 segments have a place.
    ASSERT_EQ(TextBoxInit(&box, text, &rect, 2, 0, 0, font, nullptr, 0, 0), 1);
    EXPECT_EQ(box.lines, 3);
    EXPECT_EQ(box.segments, 7);
    EXPECT_EQ(box.rows, 4);
    EXPECT_EQ(box.maxFirstRow, 0);
    ASSERT_EQ(TextBoxDraw(&box, 0, &ScreenPort), 1);
    for (int line = 0; line < 3; ++line)
        for (int col = 0; col < 2; ++col) EXPECT_TRUE(Ink(100 + col * 100, 101 + line * 10)) << line << "," << col;
    EXPECT_FALSE(Ink(100, 131));   // "g" is not shown
    TextBox empty;
    ASSERT_EQ(TextBoxInit(&empty, "", &rect, 1, 0, 0, font, nullptr, 0, 0), 1);
    EXPECT_EQ(empty.segments, 0);
    ASSERT_EQ(TextBoxInit(&empty, "x\n", &rect, 1, 0, 0, font, nullptr, 0, 0), 1);
    // A line break at the end opens one more, empty segment.
    EXPECT_EQ(empty.segments, 2);
}

TEST_F(TextBoxes, CentredLinesUseTheirOwnWidth) {
    Rect16 rect{0, 0, 200, 20};
    TextBox box;
    // The sixth argument aligns the text: 0 left, 1 centred, 2 right.
    ASSERT_EQ(TextBoxInit(&box, "ab\nabcdefgh", &rect, 1, 0, 1, font, nullptr, 0, 0), 1);
    ASSERT_EQ(TextBoxDraw(&box, 0, &ScreenPort), 1);
    EXPECT_TRUE(Ink(90, 5));   // (200 - 20) / 2
    EXPECT_FALSE(Ink(89, 5));
    EXPECT_TRUE(Ink(60, 15));   // (200 - 80) / 2
    TextBox right;
    PortClear(&ScreenPort, 0);
    ASSERT_EQ(TextBoxInit(&right, "ab", &rect, 1, 0, 2, font, nullptr, 0, 0), 1);
    ASSERT_EQ(TextBoxDraw(&right, 0, &ScreenPort), 1);
    // Right-aligned, the 20-pixel text starts at 200 - 20 = 180.
    EXPECT_TRUE(Ink(180, 5));
    EXPECT_FALSE(Ink(179, 5));
}

TEST_F(TextBoxes, WrappedSegmentRunsDown) {
    Rect16 rect{0, 0, 50, 10};
    TextBox box;
    // The fifth argument turns wrapping on. After "aaa " only 10 of the 50 pixels are left, so
    // "bbb" goes to the next line, at y 10 and below the rectangle, which does not clip it.
    ASSERT_EQ(TextBoxInit(&box, "aaa bbb", &rect, 1, 1, 0, font, nullptr, 0, 0), 1);
    ASSERT_EQ(TextBoxDraw(&box, 0, &ScreenPort), 1);
    EXPECT_TRUE(Ink(0, 5));
    EXPECT_TRUE(Ink(0, 15));   // "bbb" did not fit after "aaa "
    EXPECT_FALSE(Ink(40, 5));
}

TEST_F(TextBoxes, LowRectangleWarnsAndShowsNothing) {
    Rect16 rect{0, 0, 100, 5};
    TextBox box;
    ASSERT_EQ(TextBoxInit(&box, "abc", &rect, 1, 0, 0, font, nullptr, 0, 0), 1);
    // A height of 5 holds no 10-pixel line. Init and draw still return 1; the warning box is the
    // only sign.
    EXPECT_EQ(box.lines, 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Warning bad hotspot Text= abc, font=10 hotspot =5"});
    ASSERT_EQ(TextBoxDraw(&box, 0, &ScreenPort), 1);
    EXPECT_FALSE(Ink(0, 1));
    // A font without a height fits no line and divides nothing by zero.
    TextBox none;
    ASSERT_EQ(TextBoxInit(&none, "abc", &rect, 0, 0, 0, nullptr, nullptr, 0, 0), 1);
    EXPECT_EQ(none.lines, 0);
    // The column count of 0 passed in is raised to 1.
    EXPECT_EQ(none.columns, 1);
}

TEST_F(TextBoxes, ScrollMovesTheFirstSegment) {
    Rect16 rect{0, 0, 100, 20};
    TextBox box;
    ASSERT_EQ(TextBoxInit(&box, "1\n2\n3\n4\n5", &rect, 1, 0, 0, font, nullptr, 0, 0), 1);
    // Five segments less the two lines that fit in 20 pixels.
    EXPECT_EQ(box.maxFirstRow, 3);
    TextBoxScrollDown(&box, 2);
    // `current` points into the whole text at the first shown segment, so it reads on to the end
    // of the text.
    EXPECT_STREQ(box.current, "3\n4\n5");
    TextBoxScrollDown(&box, 9);
    // 2 + 9 is held at maxFirstRow, so the scroll up by 1 that follows lands on row 2 again.
    EXPECT_EQ(box.firstRow, 3);
    TextBoxScrollUp(&box, 1);
    EXPECT_STREQ(box.current, "3\n4\n5");
    TextBoxScrollUp(&box, 9);
    // Compares pointers: scrolling up past the top stops at the very start of the text.
    EXPECT_EQ(box.current, box.text);
}

}  // namespace
