// The occlusion list: what its reader keeps of whole, short, long and
// malformed files, and the list mkdata writes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "core/texts.h"
#include "core/types.h"
#include "map/occlusion.h"
#include "platform/platform.h"
#include "support/sample_root.h"
#include "support/test_support.h"
#include "map_fixture.h"
#include "mkdata/mkdata.h"

namespace {

using namespace maptest;
using OcclusionTest = MapTest;

// Tests the occlusion list at three levels: the reader on text held in temporary streams, the
// sample list that mkdata generates, and LoadOcclusionList working on a file below tarrow/Misc.
// The reader returns a result and also fills a problem text, and the two are independent: a
// damaged list can return 1, keep its good entries and still report a problem. LoadOcclusionList
// is stricter, since a cut list ends the process, while a missing count only raises a message box.
std::FILE* TextFile(const std::string& text) {
    std::FILE* f = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), f);
    std::rewind(f);
    return f;
}

// The stream is opened and closed here, so the reader must neither close it nor keep it. The list
// is not reset first, which lets a test see whether the reader left it alone.
int16_t Read(const std::string& text, OcclusionList* list, std::string* problem) {
    std::FILE* f = TextFile(text);
    const int16_t r = ReadOcclusionList(f, list, problem);
    std::fclose(f);
    return r;
}

TEST_F(OcclusionTest, ReaderKeepsWhatIsValid) {
    std::string many = "80\n";
    // Each entry's first number is its own index, so a kept entry shows which line it came from.
    for (int i = 0; i < 80; ++i) many += std::to_string(i) + " 1 2\n";
    struct Case {
        const char* name;
        std::string text;
        int16_t result;
        int16_t count;   // -2: unchanged
        bool problem;
    } cases[] = {
        {"whole", "# list\n2\n0 0 0\r\n1 -2 3 ; comment\n", 1, 2, false},
        {"keep", "-1\n", 1, -2, false},
        {"empty", "", 0, -2, true},
        {"not a number", "many\n1 2 3\n", 0, -2, true},
        {"negative count", "-4\n", 0, -2, true},
        {"short", "3\n1 2 3\n", 1, 1, true},
        {"malformed entry", "3\n1 2 3\n4 x 6\n7 8 9\n", 1, 1, true},
        {"too few numbers", "1\n1 2\n", 1, 0, true},
        {"out of range", "1\n1 2 99999\n", 1, 0, true},
        {"too long", many, 1, 75, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OcclusionList list;
        // No case expects a count of 9, so finding it afterwards means the reader did not touch
        // the count.
        list.count = 9;
        std::string problem;
        EXPECT_EQ(Read(c.text, &list, &problem), c.result);
        EXPECT_EQ(list.count, c.count == -2 ? 9 : c.count);
        EXPECT_EQ(!problem.empty(), c.problem) << problem;
    }
    OcclusionList list;
    std::string problem;
    Read("# list\n2\n0 0 0\r\n1 -2 3 ; comment\n", &list, &problem);
    EXPECT_EQ(list.entries[1].dx, 1);
    EXPECT_EQ(list.entries[1].dy, -2);
    EXPECT_EQ(list.entries[1].dz, 3);
    Read(many, &list, &problem);
    // Of 80 entries 75 are kept, and index 74 is the last of them.
    EXPECT_EQ(list.entries[74].dx, 74);
}

TEST_F(OcclusionTest, SampleListHoldsTheCellsInFrontOfAPiece) {
    OcclusionList list;
    std::string problem;
    ASSERT_EQ(Read(mkdata::OcclusionListText(), &list, &problem), 1);
    // A result of 1 is also given for a damaged list, so only an empty problem text shows that the
    // whole list was accepted.
    EXPECT_TRUE(problem.empty()) << problem;
    ASSERT_EQ(list.count, 73);
    // The list opens with the piece's own column, at levels 0, 1 and 2.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list.entries[i].dx, 0);
        EXPECT_EQ(list.entries[i].dy, 0);
        EXPECT_EQ(list.entries[i].dz, i);
    }
    std::map<int, int> perLevel;
    for (int i = 3; i < list.count; ++i) {
        const OcclusionEntry& e = list.entries[i];
        EXPECT_GE(e.dx, 0);
        EXPECT_GE(e.dy, 0);
        EXPECT_FALSE(e.dx == 0 && e.dy == 0);
        ++perLevel[e.dz];
        // Nearer cells come later.
        if (i > 3) {
            const OcclusionEntry& p = list.entries[i - 1];
            // The order is strict by dy, then dx, then dz, which also rules out duplicate entries.
            EXPECT_TRUE(std::tie(p.dy, p.dx, p.dz) < std::tie(e.dy, e.dx, e.dz)) << i;
        }
    }
    // These add up to 70, the 73 entries less the three of the own column.
    const std::map<int, int> want = {{0, 5}, {1, 8}, {2, 9}, {3, 12}, {4, 12}, {5, 12}, {6, 12}};
    EXPECT_EQ(perLevel, want);
}

}  // namespace

namespace {
using OcclusionDeathTest = maptest::MapTest;
// Without the list neither program can draw its cursor: the start-up ends
// with the fatal code, never silently with success, and says which file it
// could not read and why. So does a list cut short.
TEST_F(OcclusionDeathTest, AMissingOrCutListEndsWithTheFatalCodeNamingTheFile) {
    const char* list = "tarrow/Misc/occlusio.lis";
    // Each make puts something unreadable at the path and returns 0 on success, as mkdir, mkfifo
    // and symlink do. The link names itself, so following it never ends.
    struct Case {
        std::function<int()> make;
        const char* why;
    } const cases[] = {
        {[] { return 0; }, "Misc/occlusio.lis: No such file or directory"},
        {[&] { return mkdir(list, 0700); }, "Misc/occlusio.lis: Is a directory"},
        {[&] { return mkfifo(list, 0600); }, "Misc/occlusio.lis: not a regular file"},
        {[&] { return symlink("occlusio.lis", list); }, "Misc/occlusio.lis: Too many levels of symbolic links"},
        {[&] {
             testsupport::WriteFile(list, "3\n1 2 3\n");
             return 0;
         },
         "Misc/occlusio.lis: entry 2 of 3 missing or malformed"},
    };
    std::filesystem::create_directories("tarrow/Misc");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // What the last case left must go first, or mkdir, mkfifo and symlink would fail because
        // the path exists. A link is removed itself, not followed.
        std::filesystem::remove(list);
        ASSERT_EQ(c.make(), 0);
        // The call runs in a child process, so its exit does not end the test run; the pattern is
        // matched against what the child writes to stderr.
        EXPECT_EXIT(LoadOcclusionList(), ::testing::ExitedWithCode(kExitFatal), c.why);
    }
}

// A list without its count is said once with the file, and the program goes
// on with the list it had.
TEST_F(OcclusionTest, AListWithoutItsCountIsSaidAndLeavesTheListAsItWas) {
    ASSERT_EQ(LoadTextList(testsupport::SampleRoot() + "/Data/KEZ.TXT"), 1);
    testsupport::WriteFile("tarrow/Misc/occlusio.lis", "# nothing\n");
    // A count of 4 set beforehand shows whether the failed load changed the global list.
    g_OcclusionList.count = 4;
    plat::ClearMessageBoxLog();
    EXPECT_EQ(LoadOcclusionList(), 0);
    EXPECT_EQ(g_OcclusionList.count, 4);
    ASSERT_EQ(plat::MessageBoxLog().size(), 1u);
    // Only the end of the path is compared, because the part before it depends on where the test
    // runs.
    EXPECT_NE(plat::MessageBoxLog()[0].text.find("/tarrow/Misc/occlusio.lis: it does not begin with its count of entries."),
              std::string::npos)
        << plat::MessageBoxLog()[0].text;
}
}  // namespace
