/*
 * Checks how the text of a fatal graphics error is built from a kind, a detail and a code, and
 * that reporting one ends the process. The file name in the text is the one SetErrorFileName
 * stored, so it has to be set before the report. The ending runs in a child process, as it would
 * otherwise stop the test program.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "display_fixture.h"

namespace {

using FatalTest = DisplayTest;

TEST_F(FatalTest, ReportTexts) {
    struct Case {
        int16_t kind, detail, code;
        const char* text;
    };
    SetErrorFileName("tarrow\\pic\\map.pcx");
    const Case cases[] = {
        {1, 0, 4, "(E4) - Cannot find file:tarrow\\pic\\map.pcx"},
        {2, 0, 7, "(E7) - Error Reading File:tarrow\\pic\\map.pcx"},
        {0, 0, 0, "(E0) - Not Enough Memory For Text."},
        {0, 1, 0, "(E0) - Not Enough Memory For--"},
        {0, 2, 0, "(E0) - Not Enough Memory Forother things"},
        {0, 9, 0, "(E0) - Not Enough Memory For"},
        {3, 12, 0, "(E0) - Error Loading Resource 12"},
        {9, 0, -2, "(E-2) - "},
    };
    for (const Case& c : cases) {
        char text[256];
        int n = FormatGraphicsFatal(text, sizeof(text), c.kind, c.detail, c.code);
        EXPECT_EQ(std::string(text), c.text);
        EXPECT_EQ(n, int(std::string(c.text).size()));
    }
    char small[8];
    // Eight bytes hold seven characters and the closing zero; the result is the length written,
    // not that of the full text.
    EXPECT_EQ(FormatGraphicsFatal(small, sizeof(small), 1, 0, 4), 7);
    EXPECT_EQ(std::string(small), "(E4) - ");
}

TEST_F(FatalTest, ErrorFileNameIsCutToItsBuffer) {
    std::string name127(127, 'a');
    SetErrorFileName(name127.c_str());
    EXPECT_EQ(std::string(g_ErrorFileName), name127);
    std::string name300(300, 'b');
    // A cut name still counts as success: 300 characters go in, 127 are kept and the answer is 1.
    EXPECT_EQ(SetErrorFileName(name300.c_str()), 1);
    EXPECT_EQ(std::string(g_ErrorFileName), std::string(127, 'b'));
}

TEST(FatalDeathTest, TheReportIsShownAndEndsTheProgram) {
    // The threadsafe style starts the test program afresh for the child, so the block sets up its
    // own state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            testsupport::ResetAll();
            SetErrorFileName("Fonts\\icfont10.chr");
            GraphicsFatal(1, 0, 4);
        },
        ::testing::ExitedWithCode(kExitFatal), "\\[LogErr\\] \\(E4\\) - Cannot find file:Fonts\\\\icfont10\\.chr");
}

}  // namespace
