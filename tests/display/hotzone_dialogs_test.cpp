// The hot-zone dialog kit: dialogs driven by posted mouse and key messages,
// the one-line editor and the text and frame helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "display/hotzone_dialogs.h"
#include "display_fixture.h"
#include "font_fixture.h"

namespace {

class HotZoneDialogs : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        std::vector<fonttest::Bytes> fonts(5, fonttest::BuildFont(fonttest::SmallGlyphs()));
        fonttest::WriteFontFiles(fonts);
        ASSERT_EQ(LoadFonts(), 5);
        PortClear(&ScreenPort, 0);
        PortClear(&PicPort, 0);
        // Pictures in PIC: the off look in colour 20, the on look in 30.
        Rect16 off{0, 400, 40, 420}, on{40, 400, 80, 420};
        PortFillRect(&PicPort, &off, 20);
        PortFillRect(&PicPort, &on, 30);
    }
    static HotZone Zone(int16_t kind, int16_t value, int16_t x, int16_t y, void* data = nullptr) {
        HotZone z;
        z.kind = kind;
        z.value = value;
        z.screen = Rect16{x, y, int16_t(x + 40), int16_t(y + 20)};
        z.pictures[kZonePictureOff] = Rect16{0, 400, 40, 420};
        z.pictures[kZonePictureOn] = Rect16{40, 400, 80, 420};
        z.data = data;
        return z;
    }
    static void Click(const HotZone& z) {
        int x = z.screen.left + 5, y = z.screen.top + 5;
        plat::InjectMouseButton(1, true, x, y, 1);
        plat::InjectMouseButton(1, false, x, y, 1);
    }
    static void Type(const std::string& text) {
        plat::InjectText(text);
    }
    static void Enter() {
        plat::InjectKey(plat::VK_RETURN, 0x1C, true);
        plat::InjectKey(plat::VK_RETURN, 0x1C, false);
    }
    static uint8_t Pic(int x, int y) { return PicPort.pixels[size_t(y) * PicPort.pitch + x]; }
};

TEST_F(HotZoneDialogs, RunEndsOnANonZeroButtonAndHandsBackTheZones) {
    char field[kTextFieldBufferSize] = "old text";
    char number[kTextFieldBufferSize] = "12";
    HotZone zones[] = {
        Zone(kZoneButton, 0, 10, 10),          // value 0: never ends the dialog
        Zone(kZoneButton, 1, 60, 10),          // OK
        Zone(kZoneRadio, 150, 10, 40),
        Zone(kZoneRadio, 120, 60, 40),
        Zone(kZoneRadio, 199, 110, 40),
        Zone(kZoneRadio, 250, 160, 40),
        Zone(kZoneCheckBox, 0, 10, 70),
        Zone(kZoneTextField, 0, 10, 100, field),
        Zone(kZoneNumericField, 0, 60, 100, number),
    };
    zones[3].state = 1;
    zones[4].state = 1;
    zones[5].state = 1;
    HotZoneDialog dialog{0, Rect16{0, 0, 300, 200}, int16_t(std::size(zones))};
    g_HotZoneCount = 0;
    g_HotZoneLeftClicked = 7;

    Click(zones[0]);
    Click(zones[2]);   // 150: 100..198 off, 199 and 250 stay on
    Click(zones[6]);
    Click(zones[7]);
    Type("ab~c");
    Enter();
    Click(zones[8]);
    Type("x-1.5y");
    Enter();
    Click(zones[1]);
    EXPECT_EQ(RunHotZoneDialog(&dialog, zones, 1), 1);

    EXPECT_EQ(zones[2].state, 1);
    EXPECT_EQ(zones[3].state, 0);
    EXPECT_EQ(zones[4].state, 1);   // 199 lies outside 100..198
    EXPECT_EQ(zones[5].state, 1);
    EXPECT_EQ(zones[6].state, 1);
    EXPECT_STREQ(field, "ab~c");    // the old contents are discarded
    EXPECT_STREQ(number, "-1.5");
    // The live table, its count and the clicked zone are as before.
    EXPECT_EQ(g_HotZoneCount, 0);
    EXPECT_EQ(g_HotZoneLeftClicked, 7);
    EXPECT_EQ(g_HotZoneScreenInPic, 0);
    // The looks were copied into PIC: radio 150 on, 120 off, the box on.
    EXPECT_EQ(Pic(15, 45), 30);
    EXPECT_EQ(Pic(65, 45), 20);
    EXPECT_EQ(Pic(15, 75), 30);

    // Clicking 199 switches off 100..198 as well; a button of value 2 ends
    // the dialog with 0.
    zones[1].value = 2;
    Click(zones[4]);
    Click(zones[1]);
    EXPECT_EQ(RunHotZoneDialog(&dialog, zones, 0), 0);
    EXPECT_EQ(zones[2].state, 0);
    EXPECT_EQ(zones[4].state, 1);
}

TEST_F(HotZoneDialogs, OpeningDrawsByKindAndActivationRepaints) {
    char label[] = "AB";
    HotZone zones[] = {Zone(kZoneRadio, 100, 10, 10), Zone(kZoneCheckBox, 0, 60, 10), Zone(kZoneLabel, 0, 110, 10, label)};
    zones[0].state = 1;
    zones[2].pictures[3] = Rect16{9, 0, 0, 0};   // colour 9, font 0
    HotZoneDialog dialog{0, Rect16{0, 0, 200, 50}, 3};
    EXPECT_EQ(ShowHotZoneDialog(&dialog, zones), 1);
    EXPECT_EQ(g_HotZoneScreenInPic, 1);
    EXPECT_EQ(g_HotZoneCount, 3);
    EXPECT_EQ(Pic(15, 15), 30);
    EXPECT_EQ(Pic(65, 15), 20);
    EXPECT_EQ(Pic(111, 10), 9);   // "A" row 0: .XX.
    const std::vector<uint8_t>& frame = plat::PresentedFrame();
    EXPECT_EQ(frame[size_t(15) * 640 + 15], 30);

    // The window's activation copies the dialog from PIC to the display.
    PortCopyRect(&ScreenPort, &DisplayPort, &ScreenRect, &ScreenRect);
    EXPECT_EQ(plat::PresentedFrame()[size_t(15) * 640 + 15], 0);
    HotZoneScreenRefresh();
    EXPECT_EQ(plat::PresentedFrame()[size_t(15) * 640 + 15], 30);

    EXPECT_EQ(HideHotZoneDialog(&dialog, zones, 1), 1);
    EXPECT_EQ(g_HotZoneScreenInPic, 0);
    EXPECT_EQ(plat::PresentedFrame()[size_t(15) * 640 + 15], 0);   // the screen port again
}

TEST_F(HotZoneDialogs, EditTextFieldFiltersAndBoundsItsBuffer) {
    Rect16 rect{100, 100, 300, 120}, source{0, 400, 200, 420};
    struct Case {
        bool numeric;
        std::string typed;
        std::string expected;
    };
    const Case cases[] = {
        {false, "Hello, World!", "Hello, World!"},
        {false, "ab\bc", "ac"},
        {false, "\b\bq", "q"},
        {true, "a+1,2-3.4e", "+1,2-3.4"},
        {false, std::string(200, 'z'), std::string(128, 'z')},
    };
    for (const Case& c : cases) {
        char buffer[kTextFieldBufferSize + 8];
        std::memset(buffer, 'G', sizeof(buffer));
        std::strcpy(buffer, "previous");
        for (char ch : c.typed) {
            if (ch == '\b') {
                plat::InjectKey(plat::VK_BACK, 0x0E, true);
                plat::InjectKey(plat::VK_BACK, 0x0E, false);
            } else {
                Type(std::string(1, ch));
            }
        }
        Enter();
        EditTextField(&PicPort, &ScreenPort, &source, &rect, buffer, kTextFieldBufferSize, c.numeric, 0);
        EXPECT_EQ(std::string(buffer), c.expected);
        for (size_t i = kTextFieldBufferSize; i < sizeof(buffer); ++i) EXPECT_EQ(buffer[i], 'G') << i;
    }
    // A smaller buffer holds its size less the cursor and terminator; a
    // left click ends the editing.
    char small[6];
    Type("abcdefgh");
    plat::InjectMouseButton(1, true, 5, 5, 1);
    EditTextField(&PicPort, &ScreenPort, &source, &rect, small, sizeof(small), 0, 0);
    EXPECT_STREQ(small, "abcd");
}

TEST_F(HotZoneDialogs, TextAndFrameHelpers) {
    Rect16 r{0, 0, 12, 10};
    EXPECT_EQ(FitTextLength("AAA", &r, 0), 2);   // 5 + 5 <= 12 < 15
    EXPECT_EQ(FitTextLength("", &r, 0), 0);
    Rect16 tiny{0, 0, 4, 10};
    EXPECT_EQ(FitTextLength("A", &tiny, 0), 0);

    // The longest tail whose widths plus 2 a character fit: "iA" is 2 + 2 +
    // 5 + 2 = 11 <= 12, "AiA" 18 is not.
    DrawTextTail(&ScreenPort, "AiA", 20, 20, 9, 0, &r);
    auto at = [](int x, int y) { return ScreenPort.pixels[size_t(y) * ScreenPort.pitch + x]; };
    EXPECT_EQ(at(20, 22), 9);   // "i" first
    EXPECT_EQ(at(23, 20), 9);   // then "A": .XX. from 22
    EXPECT_EQ(ScreenPort.font, 0);
    PortClear(&ScreenPort, 0);
    std::string tooLong(129, 'A');
    DrawTextTail(&ScreenPort, tooLong.c_str(), 20, 20, 9, 0, &r);
    DrawTextTail(&ScreenPort, "", 20, 20, 9, 0, &r);
    for (int i = 0; i < ScreenPort.pitch * ScreenPort.rows; ++i) ASSERT_EQ(ScreenPort.pixels[i], 0);

    // Frames: thickness 3 on 4 x 4 draws two rings and stops; on 6 x 6
    // thickness 2 leaves the middle 2 x 2.
    Rect16 four{10, 10, 14, 14};
    DrawFrame(&ScreenPort, &four, 5, 3);
    int painted = 0;
    for (int y = 8; y < 16; ++y)
        for (int x = 8; x < 16; ++x) painted += at(x, y) == 5;
    EXPECT_EQ(painted, 16);
    Rect16 six{30, 30, 36, 36};
    DrawFrame(&ScreenPort, &six, 6, 2);
    EXPECT_EQ(at(30, 30), 6);
    EXPECT_EQ(at(31, 34), 6);
    EXPECT_EQ(at(32, 32), 0);
    EXPECT_EQ(at(33, 33), 0);
    EXPECT_EQ(at(36, 36), 0);

    void* b = AllocWorkBuffer(4096);
    ASSERT_NE(b, nullptr);
    FreeWorkBuffer(b);
    FreeWorkBuffer(nullptr);
}

TEST_F(HotZoneDialogs, WrapTextFromTextAndFileImages) {
    Rect16 r{0, 0, 4 + 14, 100};
    WrappedTextLine lines[8];
    const char text[] = "AA A~1A iiiiiiiiii";
    EXPECT_EQ(WrapText(text, sizeof(text), lines, 8, &r, 0, 0), 4);
    EXPECT_EQ(GetWrappedLineCount(), 4);
    EXPECT_EQ(std::string(lines[0].start, lines[0].breakAt), "AA");
    EXPECT_EQ(lines[0].width, 10);
    EXPECT_EQ(lines[0].height, 5);
    EXPECT_EQ(std::string(lines[1].start, lines[1].breakAt), "A~1A");
    EXPECT_EQ(lines[1].height, 5);   // fonts 0 and 1 are the same here
    EXPECT_EQ(std::string(lines[2].start, lines[2].breakAt), "iiiiiii");   // forced: 7 x 2 = 14
    EXPECT_EQ(lines[2].font, 1);
    EXPECT_EQ(std::string(lines[3].start, lines[3].breakAt), "iii");
    EXPECT_EQ(lines[4].start, nullptr);

    // Too few entries: the last one stays the terminator.
    EXPECT_EQ(WrapText(text, sizeof(text), lines, 2, &r, 0, 0), 1);
    EXPECT_EQ(lines[1].start, nullptr);

    // A file image: the length comes from header bytes 14 and 15 and is
    // bounded by the buffer.
    std::string image(128, '\0');
    image += "AA\r\nAA AA";
    image[14] = 9;
    EXPECT_EQ(WrapText(image.data(), int32_t(image.size()), lines, 8, &r, 0, 1), 3);
    EXPECT_EQ(std::string(lines[1].start, lines[1].breakAt), "AA");
    image[14] = char(0xFF), image[15] = char(0x7F);
    EXPECT_EQ(WrapText(image.data(), int32_t(image.size()), lines, 8, &r, 0, 1), 3);
    EXPECT_EQ(WrapText(image.data(), 100, lines, 8, &r, 0, 1), 0);

    PortClear(&ScreenPort, 0);
    WrapText(text, sizeof(text), lines, 8, &r, 0, 0);
    Rect16 box{50, 50, 90, 62};   // room for two lines of 6
    EXPECT_EQ(DrawWrappedText(&ScreenPort, lines, &box, 0, 9, 1, 3), 3);
    auto at = [](int x, int y) { return ScreenPort.pixels[size_t(y) * ScreenPort.pitch + x]; };
    EXPECT_EQ(at(51, 50), 9);   // line 1 "A" at the top
    EXPECT_EQ(at(50, 56), 9);   // line 2 "i" one line lower
    EXPECT_EQ(at(89, 61), 3);   // background
    EXPECT_EQ(at(50, 62), 0);
    EXPECT_EQ(DrawWrappedText(&ScreenPort, lines, &box, 0, 9, 6, -1), 4);   // past the end
}

}  // namespace
