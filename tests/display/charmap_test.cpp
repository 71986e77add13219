// The character map "Asc2Map": its text file in the Data folder.
#include <gtest/gtest.h>

#include <string>

#include "core/core.h"
#include "display/display.h"
#include "platform/platform.h"
#include "sprite/spritefont.h"
#include "support/fixture.h"

namespace {

class CharMap : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        g_StartDirectory = dir.path();
    }
    static void Write(const std::string& text) { testsupport::WriteFile("tarrow/Data/Asc2Map.txt", text); }
    // Entry c = 255 - c, one "%hd," line each, line ends as given.
    static std::string Reversed(int lines, const char* eol) {
        std::string out = std::string("# reversed") + eol;
        for (int c = 0; c < lines; ++c) out += std::to_string(255 - c) + "," + eol;
        return out;
    }
};

TEST_F(CharMap, LoadsEachLineIntoItsEntry) {
    struct Case {
        std::string file;
        int loaded;        // entries 0 .. loaded - 1 are 255 - c
        int filledWith;    // the rest hold this value (-1: identity)
        bool warned;
    };
    const Case cases[] = {
        {Reversed(256, "\n") + "~\n", 256, -1, false},
        {Reversed(256, "\r\n") + "~\r\n", 256, -1, false},
        {Reversed(10, "\r\n") + "~\r\n", 10, -1, false},
        {Reversed(257, "\n") + "~\n", 256, -1, true},
        // Without a "~" the last line stands for the rest and the warning ends it.
        {Reversed(3, "\n"), 3, 253, true},
        {"# only a comment\n\n", 0, -1, false},
        {"", 0, -1, false},
        {"~\n1,\n", 0, -1, false},
        {"65,300\n-1,\nx\n70000,\n99999999999999999999,\n~\n", 0, -1, false},   // checked below
    };
    for (const Case& c : cases) {
        StartAgain();
        Write(c.file);
        EXPECT_EQ(Load_Asc2Map("Asc2Map"), 1);
        if (&c == &cases[8]) {
            EXPECT_EQ(Asc2Map[0], 65);
            EXPECT_EQ(Asc2Map[1], 255);   // the low byte of -1
            EXPECT_EQ(Asc2Map[2], 2);     // not a number: the entry is left alone
            EXPECT_EQ(Asc2Map[3], 3);     // beyond 16 bits: left alone too
            EXPECT_EQ(Asc2Map[4], 4);
            continue;
        }
        for (int e = 0; e < 256; ++e) {
            int want = e < c.loaded ? 255 - e : (c.filledWith >= 0 ? c.filledWith : e);
            ASSERT_EQ(Asc2Map[e], want) << e << " of case " << (&c - cases);
        }
        int warnings = 0;
        for (const plat::BoxRecord& box : plat::MessageBoxLog())
            warnings += box.text.rfind("WARNING: Should only be 255 lines\n" + dir.path() + "/tarrow/Data/Asc2Map.txt: ", 0) == 0;
        EXPECT_EQ(warnings, c.warned ? 1 : 0) << "case " << (&c - cases);
    }
}

TEST_F(CharMap, MissingFileKeepsTheMapAndTheExtensionIsForced) {
    Write(Reversed(256, "\n") + "~\n");
    EXPECT_EQ(Load_Asc2Map("Nothing"), 0);
    EXPECT_EQ(Asc2Map[7], 7);
    EXPECT_EQ(Load_Asc2Map("asc2map.dat"), 1);   // any case, ".txt" in place of the extension
    EXPECT_EQ(Asc2Map[7], 248);
    EXPECT_EQ(Load_Asc2Map(nullptr), 0);
}

TEST_F(CharMap, SampleMapIsTheIdentity) {
    plat::ProcessInit(0, nullptr);
    g_StartDirectory = plat::ProgramFolder();
    for (int c = 0; c < 256; ++c) Asc2Map[c] = 0;
    ASSERT_EQ(Load_Asc2Map("Asc2Map"), 1);
    for (int c = 0; c < 256; ++c) ASSERT_EQ(Asc2Map[c], c);
    EXPECT_TRUE(plat::MessageBoxLog().empty());
}

}  // namespace
