/*
 * Checks the typed message box through the platform layer's log of shown boxes: which types show a
 * box, which light the palette first, what the question returns and how the fatal type ends the
 * program. The log is emptied before each fixture test, so the counts start from zero. The last
 * test is separate and covers the flush that takes mouse and keyboard messages out of the queue
 * and leaves the others in order.
 */
#include <gtest/gtest.h>

#include <string>

#include "display_fixture.h"

namespace {

class MessageBoxTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        GamePalette[1] = PalEntry{10, 20, 30, 1};
        plat::ClearMessageBoxLog();
    }
};

TEST_F(MessageBoxTest, EachTypeAsTabled) {
    struct Case {
        int16_t type;
        bool shown;
        bool fades;
    };
    const Case cases[] = {{kBoxError, true, true}, {kBoxInformation, true, true}, {kBoxErrorNoFade, true, false},
                          {4, false, false},       {6, false, false},           {-1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Each case starts dark. Without this reset the no-fade case would find the PaletteShown
        // of 1 left by the information box before it.
        PaletteFadeOut(1);
        PaletteShown = 0;
        plat::ClearMessageBoxLog();
        // The result is 1 even for types that show no box, so it does not tell a caller whether
        // anything was seen.
        EXPECT_EQ(MessageBoxTyped("Object not loaded ", "Function: PresetCursors", c.type), 1);
        EXPECT_EQ(PaletteShown, c.fades ? 1 : 0);
        if (c.shown) {
            ASSERT_EQ(plat::MessageBoxLog().size(), 1u);
            EXPECT_EQ(plat::MessageBoxLog()[0].text, "Object not loaded Function: PresetCursors");
            EXPECT_EQ(plat::MessageBoxLog()[0].caption, "LogErr");
        } else {
            EXPECT_TRUE(plat::MessageBoxLog().empty());
        }
    }
}

TEST_F(MessageBoxTest, TheQuestionReturnsTheButton) {
    // The script answers the boxes in order, Yes and then No, which come back as 6 and 7.
    plat::SetMessageBoxScript({plat::IDYES, plat::IDNO});
    EXPECT_EQ(MessageBoxTyped("Overwrite the map? ", "", kBoxQuestion), 6);
    EXPECT_EQ(MessageBoxTyped("Overwrite the map? ", "", kBoxQuestion), 7);
    ASSERT_EQ(plat::MessageBoxLog().size(), 2u);
    const plat::BoxRecord& box = plat::MessageBoxLog()[0];
    EXPECT_EQ(box.text, "Overwrite the map? ");
    EXPECT_EQ(box.caption, "* QUESTION *");
    EXPECT_EQ(box.flags, plat::MB_YESNO | plat::MB_ICONQUESTION);
    EXPECT_EQ(PaletteShown, 0);   // no fade-in before a question
}

// A message longer than the system's buffer (a long path, and why the file
// cannot be used after it) is shown whole.
TEST_F(MessageBoxTest, ALongMessageIsShownWhole) {
    std::string name = "/" + std::string(200, 'x') + "/Data/equip.def: Is a directory";
    MessageBoxTyped("Could Not Load File ", name.c_str(), kBoxErrorNoFade);
    ASSERT_EQ(plat::MessageBoxLog().size(), 1u);
    EXPECT_EQ(plat::MessageBoxLog()[0].text, "Could Not Load File " + name);
    // Null parts count as empty strings, and the box is still shown.
    MessageBoxTyped(nullptr, nullptr, kBoxErrorNoFade);
    EXPECT_EQ(plat::MessageBoxLog()[1].text, "");
}

TEST(MessageBoxDeathTest, TheFatalTypeEndsTheProgram) {
    // The threadsafe style starts the test binary again for the child, which therefore builds its
    // own state with ResetAll.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            testsupport::ResetAll();
            MessageBoxTyped("Could Not Load File ", "kez.OPT", kBoxFatal);
        },
        ::testing::ExitedWithCode(kExitFatal), "\\[LogErr\\] Could Not Load File kez\\.OPT");
}

TEST_F(MessageBoxTest, FlushDropsOnlyInput) {
    plat::InjectMouseMove(5, 5);
    plat::InjectMouseButton(1, true, 5, 5, 1);
    plat::InjectMouseButton(3, false, 5, 5, 1);
    plat::InjectKey('A', 30, true);
    plat::InjectText("a");
    plat::InjectKey('A', 30, false);
    plat::PostMessage(g_MainWindow, plat::WM_PAINT, 0, 0);
    plat::PostMessage(g_MainWindow, plat::WM_USER + 1, 0, 0);
    plat::PostMessage(g_MainWindow, plat::WM_TIMER, 1, 0);
    FlushInputMessages();
    std::vector<uint32_t> left;
    plat::Msg m;
    while (plat::PeekMessage(&m, 0, 0, 0, true)) left.push_back(m.message);
    EXPECT_EQ(left, (std::vector<uint32_t>{plat::WM_PAINT, plat::WM_USER + 1, plat::WM_TIMER}));
}

}  // namespace
