// Object-set list files and the definition-set table: a list written and
// read back, damaged files, and the name operations at their edges.
#include <filesystem>
#include <string>
#include <vector>

#include "map/objset_files.h"
#include "map_fixture.h"
#include "platform/platform.h"
#include "test_support.h"

using namespace maptest;

namespace {

// Exercises object-set lists in three ways: through files, through the operations that search, add
// and remove names, and against the table of definition sets. A list keeps its names in one flat
// array, and four counts divide that array into consecutive groups, so every position is worked
// out from the counts. The tests build a list with List, run one operation and compare names and
// counts. Errors reach the tests through the platform's message box log, which LastBox turns into
// one string.
class ObjSetFiles : public MapTest {
protected:
    // A list of these names with these counts.
    static ObjectSetList List(const std::vector<std::string>& names, int16_t s, int16_t l, int16_t r, int16_t c) {
        // Zeroing first leaves every place that gets no name as an empty string. The counts are
        // stored as given and never checked against the names, which lets a test build lists that
        // contradict themselves.
        ObjectSetList list{};
        for (size_t i = 0; i < names.size(); ++i) std::snprintf(list.names[i], kObjSetNameSize, "%s", names[i].c_str());
        list.counts[0] = s, list.counts[1] = l, list.counts[2] = r, list.counts[3] = c;
        return list;
    }
    static std::string LastBox() {
        return plat::MessageBoxLog().empty() ? ""
                                             : plat::MessageBoxLog().back().caption + ": " +
                                                   testsupport::WithoutCurrentFolder(plat::MessageBoxLog().back().text);
    }
};

TEST_F(ObjSetFiles, WrittenListsReadBack) {
    // The counts 1 + 1 + 1 + 2 add up to the five names.
    const ObjectSetList list = List({"ground", "lwall", "rwall", "objects", "hedges"}, 1, 1, 1, 2);
    ASSERT_EQ(SaveObjSet("sample.lst", list), 1);
    const std::string text = testsupport::ReadFile("sample.lst");
    EXPECT_EQ(text, "# sample.lst Set\n\nDefs# Set Of Definitions\n\n1 1 1 2 # Surfaces/Left/Right/Center\n"
                    "ground\nlwall\nrwall\nobjects\nhedges\n");
    // The file was saved in lower case, so finding it here shows that the lookup ignores case.
    EXPECT_EQ(GetFileLength("SAMPLE.LST"), int32_t(text.size()));
    // Starting from a wrong name and counts of 9 proves that loading replaces both.
    ObjectSetList back = List({"x"}, 9, 9, 9, 9);
    ASSERT_EQ(LoadObjSet("sample.lst", &back), 1);
    EXPECT_EQ(CountObjSetNames(back), 5);
    // Positions are flat and count from zero across all groups; the comparison is case-sensitive,
    // unlike the file lookup above.
    EXPECT_EQ(FindObjSetName("objects", back), 3);
    EXPECT_EQ(FindObjSetName("Objects", back), -1);
    EXPECT_STREQ(back.names[4], "hedges");
    EXPECT_EQ(back.counts[3], 2);
    EXPECT_TRUE(plat::MessageBoxLog().empty()) << LastBox();
}

TEST_F(ObjSetFiles, DamagedListFilesChangeNothing) {
    // In the fourth case 20 + 20 + 1 makes 41, one more than the 40 places.
    const struct {
        const char* what;
        const char* text;
        const char* box;
    } cases[] = {
        {"only the first line", "Defs\n", "EngineIO.c:LoadObjSet(): Error Parsing l.lst"},
        {"three counts", "Defs\n1 1 1\na\nb\nc\n", "EngineIO.c:LoadObjSet(): Error Parsing l.lst"},
        {"a negative count", "Defs\n2 -1 0 0\na\n", "EngineIO.c:LoadObjSet(): Error Parsing l.lst"},
        {"more than 40 names", "Defs\n20 20 1 0\na\n", "EngineIO.c:LoadObjSet(): Error Parsing l.lst"},
        {"a name missing", "Defs\n2 0 0 0\na\n", "EngineIO.c:LoadObjSet(): Error Parsing l.lst"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::WriteFile("l.lst", c.text);
        // The caller's list must survive a failed load, so a file has to be checked to its last
        // name before anything is copied out.
        ObjectSetList list = List({"keep"}, 1, 0, 0, 0);
        plat::ClearMessageBoxLog();
        EXPECT_EQ(LoadObjSet("l.lst", &list), 0);
        EXPECT_EQ(LastBox(), c.box);
        EXPECT_STREQ(list.names[0], "keep");
        EXPECT_EQ(list.counts[0], 1);
    }
    ObjectSetList list{};
    EXPECT_EQ(LoadObjSet("missing.lst", &list), 0);
    EXPECT_EQ(LastBox(), "EngineIO.c:LoadObjSet(): Error Opening missing.lst");
    EXPECT_EQ(GetFileLength("missing.lst"), -1);
    // A name longer than a place keeps its first 79 characters.
    testsupport::WriteFile("long.lst", "Defs\n1 0 0 0\n" + std::string(100, 'n') + "\n");
    ASSERT_EQ(LoadObjSet("long.lst", &list), 1);
    EXPECT_EQ(std::string(list.names[0]), std::string(79, 'n'));
    // Counts no list can have are not written, and the old file stays.
    testsupport::WriteFile("old.lst", "old");
    // 30 + 11 is 41, one too many; the next call fails on a negative count. Both must be refused
    // before the file is opened for writing, or its old text would be lost.
    EXPECT_EQ(SaveObjSet("old.lst", List({"a"}, 30, 11, 0, 0)), 0);
    EXPECT_EQ(SaveObjSet("old.lst", List({"a"}, -1, 0, 0, 0)), 0);
    EXPECT_EQ(testsupport::ReadFile("old.lst"), "old");
    // A folder of that name cannot be opened as a file, so saving reports 0.
    std::filesystem::create_directory("folder");
    EXPECT_EQ(SaveObjSet("folder", List({"a"}, 1, 0, 0, 0)), 0);
}

TEST_F(ObjSetFiles, RemovingTakesTheNameOutOfItsGroup) {
    // The groups are a b, then c, then an empty one, then d e. Index 2 is c, so the second count
    // drops to 0 and d and e move down one place. Index 5 is one past the last name and is
    // refused.
    const struct {
        int16_t index;
        int16_t result;
        int16_t counts[4];
        const char* first4[4];
    } cases[] = {
        {0, 1, {1, 1, 0, 2}, {"b", "c", "d", "e"}},
        {2, 1, {2, 0, 0, 2}, {"a", "b", "d", "e"}},
        {4, 1, {2, 1, 0, 1}, {"a", "b", "c", "d"}},
        {5, 0, {2, 1, 0, 2}, {"a", "b", "c", "d"}},
        {-1, 0, {2, 1, 0, 2}, {"a", "b", "c", "d"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        ObjectSetList list = List({"a", "b", "c", "d", "e"}, 2, 1, 0, 2);
        EXPECT_EQ(RemoveObjSetName(c.index, &list), c.result);
        for (int g = 0; g < 4; ++g) EXPECT_EQ(list.counts[g], c.counts[g]) << g;
        for (int i = 0; i < 4; ++i) EXPECT_STREQ(list.names[i], c.first4[i]) << i;
        if (c.result) {
            // The place freed at the end of the array receives a single space, not an empty
            // string.
            EXPECT_STREQ(list.names[kObjSetNames - 1], " ");
        }
    }
    // Counts that no list can have never lead outside the 40 places.
    ObjectSetList wild = List({"a"}, 30000, 30000, -5, 0);
    EXPECT_EQ(FindObjSetName("nothing", wild), -1);
    // Place 39 is the last in the array and counts as filled under these counts; 40 lies outside
    // and is refused.
    EXPECT_EQ(RemoveObjSetName(39, &wild), 1);
    EXPECT_EQ(RemoveObjSetName(40, &wild), 0);
}

TEST_F(ObjSetFiles, DefinitionSetTable) {
    EXPECT_EQ(DefinitionSetCount(), 0);
    std::snprintf(g_DefinitionSets[0].name, kObjSetNameSize, "Hedges and walls");
    std::snprintf(g_DefinitionSets[0].lookup, kObjSetNameSize, "hedges");
    g_DefinitionSetCount = 1;
    // The search compares the lookup field, never the displayed name.
    EXPECT_EQ(FindDefinitionSet("hedges"), 0);
    EXPECT_EQ(FindDefinitionSet("Hedges and walls"), -1);
    DefinitionSetEntry e{};
    EXPECT_EQ(CopyDefinitionSetEntry(0, &e), 1);
    EXPECT_STREQ(e.name, "Hedges and walls");
    EXPECT_EQ(CopyDefinitionSetEntry(1, &e), 0);
    EXPECT_EQ(CopyDefinitionSetEntry(-1, &e), 0);

    // The counts cover only a and b, so c lies just past the counted names. Inserting writes
    // "hedges" at place 2 and pushes c to 3, but the total stays 2: raising a group's count is
    // left to the caller.
    ObjectSetList list = List({"a", "b", "c"}, 1, 1, 0, 0);
    ASSERT_EQ(InsertObjSetName(0, &list), 1);
    EXPECT_STREQ(list.names[2], "hedges");
    EXPECT_STREQ(list.names[3], "c");
    EXPECT_EQ(CountObjSetNames(list), 2);
    EXPECT_EQ(InsertObjSetName(1, &list), 0);
    ObjectSetList full = List({}, 40, 0, 0, 0);
    EXPECT_EQ(InsertObjSetName(0, &full), 0);
    g_DefinitionSetCount = 500;   // a count beyond the table reads nothing beyond it
    EXPECT_EQ(FindDefinitionSet("x"), -1);
    // 150 is below the claimed count of 500 and is still refused, so the limit does not come from
    // the count alone.
    EXPECT_EQ(CopyDefinitionSetEntry(150, &e), 0);
}

}  // namespace
