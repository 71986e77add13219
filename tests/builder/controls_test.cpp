// The builder's control routines and its list files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "builder/dialogs.h"
#include "builder/dlg_lists.h"
#include "core/core.h"
#include "platform/files.h"
#include "support/fixture.h"
#include "support/sample_root.h"

namespace {

// The tests call the dialog routines on BuilderDialog values built in memory by the helpers here,
// then read the controls back to see what changed. DlgSpin, DlgCombo, DlgList and DlgEditInt each
// take an operation number, which has its own meaning in each routine. The list-file tests write
// small text files below the test's directory, let the Fill readers load them, and compare two
// results: the entries in the boxes and the shared DlgListTable, which FindDlgList searches by
// control id. That table outlives a single dialog, so what one reader leaves there matters to the
// next. The last test reads the sample root's own soldier list.
DlgControl Ctl(int32_t id, CtlKind kind, const std::string& text = "") {
    DlgControl c;
    c.id = id;
    c.kind = kind;
    c.text = text;
    return c;
}

// A dialog with an edit 10 and its up-down 11 (0..100 at 7), a third control
// 12, a combo 20 and a list 30.
BuilderDialog SpinDialog() {
    BuilderDialog d;
    d.controls.push_back(Ctl(10, CtlKind::Edit, "7"));
    DlgControl ud = Ctl(11, CtlKind::UpDown);
    // The up-down names its edit by id, and the edit's text "7" agrees with the position, so a
    // test starts from a matching pair.
    ud.buddy = 10;
    ud.lo = 0;
    ud.hi = 100;
    ud.pos = 7;
    d.controls.push_back(ud);
    d.controls.push_back(Ctl(12, CtlKind::Static, "label"));
    d.controls.push_back(Ctl(20, CtlKind::Combo));
    d.controls.push_back(Ctl(30, CtlKind::List));
    return d;
}

class BuilderControls : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
    }
};

TEST_F(BuilderControls, NumbersReadAsSigned32BitDecimal) {
    struct Case {
        const char* text;
        bool ok;
        int32_t value;
    } cases[] = {{"12", true, 12},           {"  -5", true, -5},        {"+9", true, 9},  {"", false, 0},
                 {"abc", false, 0},          {"12x", false, 0},         {"0x10", false, 0},
                 {"2147483647", true, INT32_MAX}, {"2147483648", false, 0}, {"-2147483648", true, INT32_MIN}};
    for (const Case& c : cases) {
        // The 99 shows that a failed parse still writes to its target: "12x" must leave 0 there,
        // not the old value.
        int32_t v = 99;
        EXPECT_EQ(ParseDlgNumber(c.text, &v), c.ok) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
}

TEST_F(BuilderControls, SpinOperations) {
    BuilderDialog d = SpinDialog();
    DlgControl* ud = DlgItem(&d, 11);
    // Operation 2 moves the up-down to 42 and writes the same number into the buddy edit.
    EXPECT_EQ(DlgSpin(&d, 2, 11, 10, 0, 42, 0), 1);
    EXPECT_EQ(ud->pos, 42);
    EXPECT_EQ(GetDlgItemText(&d, 10), "42");

    // Operation 7 sets the range to 20..130 and shows its low end in the edit, but the position
    // stays at 42, which the read-back below returns.
    EXPECT_EQ(DlgSpin(&d, 7, 11, 10, 0, 20, 130), 0);
    EXPECT_EQ(ud->lo, 20);
    EXPECT_EQ(ud->hi, 130);
    EXPECT_EQ(GetDlgItemText(&d, 10), "20");

    // Read back: the position wins over what the edit shows.
    SetDlgItemText(&d, 10, "99");
    EXPECT_EQ(DlgSpin(&d, 6, 11, 10, 0, 0, 0), 42);
    EXPECT_EQ(GetDlgItemText(&d, 10), "42");
    // The dialog has no control 55, so the result is 0 although the up-down itself still holds 42.
    EXPECT_EQ(DlgSpin(&d, 6, 11, 55, 0, 0, 0), 0) << "no buddy";

    // Operation 3 switches off the up-down, its edit and the third control passed after them.
    // Operation 4 switches on the controls it is given, so with 0 in that place control 12 stays
    // off.
    DlgSpin(&d, 3, 11, 10, 12, 0, 0);
    EXPECT_FALSE(DlgItem(&d, 10)->enabled);
    EXPECT_FALSE(DlgItem(&d, 11)->enabled);
    EXPECT_FALSE(DlgItem(&d, 12)->enabled);
    DlgSpin(&d, 4, 11, 10, 0, 0, 0);
    EXPECT_TRUE(DlgItem(&d, 10)->enabled);
    EXPECT_FALSE(DlgItem(&d, 12)->enabled) << "no third control given";
}

// Operation 8 returns the typed number as it is, while the position is held to 20..130: 140
// returns 140 but leaves the position at 130. Text that is no number returns the old position, 30.
TEST_F(BuilderControls, SpinValidatesTypedValues) {
    struct Case {
        const char* typed;
        int32_t returned, pos;
        const char* shown;
    } cases[] = {
        {"50", 50, 50, "50"},
        {"abc", 30, 30, "30"},   // not a number: the position is shown again and kept
        {"", 30, 30, "30"},
        {"5", 5, 20, "30"},      // below the range: the edit shows the position again
        {"140", 140, 130, "140"},
    };
    for (const Case& c : cases) {
        // Each case needs a dialog of its own, because operation 8 can change both the position
        // and the text.
        BuilderDialog d = SpinDialog();
        DlgSpin(&d, 5, 11, 10, 0, 20, 130);
        DlgSpin(&d, 2, 11, 10, 0, 30, 0);
        SetDlgItemText(&d, 10, c.typed);
        EXPECT_EQ(DlgSpin(&d, 8, 11, 10, 0, 0, 0), c.returned) << c.typed;
        EXPECT_EQ(DlgItem(&d, 11)->pos, c.pos) << c.typed;
        EXPECT_EQ(GetDlgItemText(&d, 10), c.shown) << c.typed;
    }
}

TEST_F(BuilderControls, ComboAndListOperations) {
    BuilderDialog d = SpinDialog();
    // Operation 4 appends and operation 7 inserts at the given index, so "a" at index 0 ends up
    // before "b", "c" and "d".
    for (const char* t : {"b", "c", "d"}) DlgCombo(&d, 4, 20, 0, 0, t);
    DlgCombo(&d, 7, 20, 0, 0, "a");
    DlgCombo(&d, 7, 20, 0, -1, "x");   // negative index: nothing
    EXPECT_EQ(DlgItem(&d, 20)->items, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(DlgCombo(&d, 8, 20, 0, 0, nullptr), -1);
    // This selects "c" at index 2. Once entry 0 is deleted below, "c" sits at index 1 and the
    // selection reads 1; the delete at -3 changes nothing.
    DlgCombo(&d, 1, 20, 0, 2, nullptr);
    EXPECT_EQ(DlgCombo(&d, 8, 20, 0, 0, nullptr), 2);
    DlgCombo(&d, 5, 20, 0, 0, nullptr);
    DlgCombo(&d, 5, 20, 0, -3, nullptr);
    EXPECT_EQ(DlgItem(&d, 20)->items, (std::vector<std::string>{"b", "c", "d"}));
    EXPECT_EQ(DlgCombo(&d, 8, 20, 0, 0, nullptr), 1) << "the selection follows its entry";
    DlgCombo(&d, 2, 20, 12, 0, nullptr);
    EXPECT_FALSE(DlgItem(&d, 20)->enabled);
    EXPECT_FALSE(DlgItem(&d, 12)->enabled);
    // Clearing the entries also clears the selection, so operation 8 gives -1 again, the same
    // answer as for a box that is absent.
    DlgCombo(&d, 6, 20, 0, 0, nullptr);
    EXPECT_TRUE(DlgItem(&d, 20)->items.empty());
    EXPECT_EQ(DlgCombo(&d, 8, 20, 0, 0, nullptr), -1);
    EXPECT_EQ(DlgCombo(&d, 8, 99, 0, 0, nullptr), -1) << "absent box";

    // The list routine numbers its operations differently from the combo's: 4 appends, 6 selects,
    // 3 reads the selection and 5 clears.
    DlgList(&d, 4, 30, 0, 0, "one");
    DlgList(&d, 4, 30, 0, 0, "two");
    DlgList(&d, 6, 30, 0, 1, nullptr);
    EXPECT_EQ(DlgList(&d, 3, 30, 0, 0, nullptr), 1);
    // With two entries, index 5 is out of range and removes the selection instead of leaving it at
    // 1.
    DlgList(&d, 6, 30, 0, 5, nullptr);
    EXPECT_EQ(DlgList(&d, 3, 30, 0, 0, nullptr), -1);
    DlgList(&d, 5, 30, 0, 0, nullptr);
    EXPECT_TRUE(DlgItem(&d, 30)->items.empty());

    // The edit shows the value as unsigned 32-bit, so -1 becomes 2^32 - 1.
    DlgEditInt(&d, 3, 10, 0, -1);
    EXPECT_EQ(GetDlgItemText(&d, 10), "4294967295");
    DlgEditInt(&d, 2, 10, 12, 0);
    EXPECT_FALSE(DlgItem(&d, 10)->enabled);
    // Control 12 has been off since the combo's operation 2 above, so finding it on proves that
    // operation 1 reaches the third control too.
    DlgEditInt(&d, 1, 10, 12, 0);
    EXPECT_TRUE(DlgItem(&d, 12)->enabled);
}

TEST_F(BuilderControls, SortedBoxesInsertCaseInsensitivelyAfterEqualEntries) {
    DlgControl c = Ctl(1, CtlKind::Combo);
    c.sorted = true;
    // "alpha" equals "Alpha" when case is ignored and goes behind it, in order of arrival. "_x"
    // comes first because the underscore sorts before the lower-case letters; compared in upper
    // case it would come last.
    for (const char* t : {"beta", "Alpha", "alpha", "Gamma", "_x", "delta"}) AddDlgEntry(&c, t);
    EXPECT_EQ(c.items, (std::vector<std::string>{"_x", "Alpha", "alpha", "beta", "delta", "Gamma"}));
}

TEST_F(BuilderControls, TextsConvertBetweenLatin1AndUtf8) {
    const std::string latin = "Sch\xFC" "tze \xE9t\xE9";
    EXPECT_EQ(Latin1ToUtf8(latin), "Sch\xC3\xBC" "tze \xC3\xA9t\xC3\xA9");
    EXPECT_EQ(Utf8ToLatin1(Latin1ToUtf8(latin)), latin);
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // \xAC escape.
    EXPECT_EQ(Utf8ToLatin1("a\xE2\x82\xAC" "b"), "ab") << "beyond Latin-1: dropped";
}

// ---- List files --------------------------------------------------------------------
TEST_F(BuilderControls, ListTextsParse) {
    // The first line of a text is a header and the first line of each list is its title; neither
    // becomes an entry. [EMPTY] stands for an entry of one space, and [END LIST] or the end of the
    // text closes a list.
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::vector<std::string>> lists;
    } cases[] = {
        {"two lists", "hdr\nA\nx\ny\n[END LIST]\nB\n[EMPTY]\nz\n[END LIST]\n", {{"x", "y"}, {" ", "z"}}},
        {"CR LF", "hdr\r\nA\r\nx\r\n[END LIST]\r\nB\r\n[EMPTY]\r\n[END LIST]\r\n", {{"x"}, {" "}}},
        {"end of file ends the file", "hdr\nA\nx\ny", {{"x", "y"}}},
        {"fewer lists", "hdr\nA\nx\n[END LIST]\n", {{"x"}}},
        {"empty", "", {}},
        {"header only", "hdr\n", {}},
        {"more lists than asked", "h\nA\n1\n[END LIST]\nB\n2\n[END LIST]\nC\n3\n[END LIST]\nD\n4\n[END LIST]\n",
         {{"1"}, {"2"}, {"3"}}},
    };
    // At most three lists are asked for, so in the last case list D is dropped.
    for (const Case& c : cases) EXPECT_EQ(ParseDlgListText(c.text, 3), c.lists) << c.name;
    // An entry is cut at 78 characters, so 78 of these 120 remain.
    const std::string longLine(120, 'q');
    const auto cut = ParseDlgListText("h\nA\n" + longLine + "\n[END LIST]\n", 1);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0][0], std::string(78, 'q'));
}

// Points the start directory and the list of fixed drives at the test's own directory, so the
// readers find the files that Write puts there.
class BuilderListFiles : public BuilderControls {
protected:
    void SetUp() override {
        BuilderControls::SetUp();
        g_StartDirectory = dir.path();
        setenv("KEZ_CDROM", "", 1);
        fixed_ = {dir.path()};
        // The drive list is a member, so the pointer handed over here stays valid for the whole
        // test.
        plat::SetFixedDrivesForTests(&fixed_);
    }
    void TearDown() override {
        unsetenv("KEZ_CDROM");
        BuilderControls::TearDown();
    }
    void Write(const char* name, const std::string& text) {
        testsupport::WriteFile(dir.path() + "/tarrow/Data/" + name, text);
        // The data root is found by a file of its own.
        testsupport::WriteFile(dir.path() + "/tarrow/Tarrow.pal", std::string(768, '\0'));
    }
    static BuilderDialog Boxes(std::initializer_list<int32_t> ids, std::initializer_list<int32_t> sorted = {}) {
        BuilderDialog d;
        for (int32_t id : ids) {
            DlgControl c = Ctl(id, CtlKind::Combo);
            // The flag is accumulated with "or", so a later id that does not match cannot undo an
            // earlier match.
            for (int32_t s : sorted) c.sorted = c.sorted || s == id;
            d.controls.push_back(c);
        }
        return d;
    }
    std::vector<std::string> fixed_;
};

TEST_F(BuilderListFiles, ReadersFillTheirBoxesAndSlots) {
    Write("INFO.txt", "Info\nConditions\n[EMPTY]\nCapture\nDestroy\n[END LIST]\nCauses\n[EMPTY]\nWin\n[END LIST]\n");
    Write("Ending.txt", "End\nNations\nAmerican\nGerman\n[END LIST]\n");
    BuilderDialog d = Boxes({1009, 1010, 1014});
    FillInfoList(&d);
    FillEndingList(&d);
    EXPECT_EQ(DlgItem(&d, 1009)->items, (std::vector<std::string>{" ", "Capture", "Destroy"}));
    EXPECT_EQ(DlgItem(&d, 1010)->items, (std::vector<std::string>{" ", "Win"}));
    EXPECT_EQ(DlgItem(&d, 1014)->items, (std::vector<std::string>{"American", "German"}));
    // Slots do not follow the order of the calls: the ending list takes slot 0 although the info
    // lists, in slots 1 and 2, were read first.
    EXPECT_EQ(FindDlgList(1014), 0);
    EXPECT_EQ(FindDlgList(1009), 1);
    EXPECT_EQ(FindDlgList(1010), 2);
    // Indexes count from 0 and include the blank entry: 0 is " ", 1 "Capture" and 2 "Destroy".
    EXPECT_EQ(DlgListText(1009, 2), "Destroy");
    EXPECT_EQ(DlgListText(1009, 7), "#7") << "past the list";
    EXPECT_EQ(FindDlgList(1047), -1);
    EXPECT_EQ(DlgListText(1047, 3), "#3") << "no such list";

    // A reader that clears first forgets the other reader's list.
    Write("Soldier.txt", "S\nController\n0 Computer\n1 Player\n[END LIST]\n");
    BuilderDialog s = Boxes({1014, 1045, 1047, 1015, 1017, 1018});
    FillSoldierList(&s);
    EXPECT_EQ(FindDlgList(1009), -1);
    EXPECT_EQ(FindDlgList(1045), 1) << "fewer lists than expected: the box stays empty";
    EXPECT_TRUE(DlgItem(&s, 1045)->items.empty());
    ClearDlgLists();
    EXPECT_EQ(FindDlgList(1014), -1);
}

TEST_F(BuilderListFiles, AMissingFileLeavesBoxesEmpty) {
    Write("Ending.txt", "End\nNations\nAmerican\n[END LIST]\n");
    BuilderDialog d = Boxes({1014, 1017, 1018, 1019});
    FillEndingList(&d);
    ASSERT_EQ(FindDlgList(1014), 0);
    // The box is emptied by hand so that the check below shows the failed read added nothing to
    // it.
    DlgItem(&d, 1014)->items.clear();
    FillReinforceList(&d, "reinfora.txt");
    for (int32_t id : {1014, 1017, 1018, 1019}) EXPECT_TRUE(DlgItem(&d, id)->items.empty()) << id;
    EXPECT_EQ(FindDlgList(1014), -1) << "the ids were cleared before the file failed";
    EXPECT_STREQ(DlgListTable[0].entries[0].text, "American") << "the entries themselves stay";
}

TEST_F(BuilderListFiles, TableKeeps200EntriesOf37CharactersButTheBoxAll) {
    std::string text = "Soldier\nController\n";
    // With the long line added below, the file has 202 entries, two more than the table holds.
    for (int i = 0; i < 201; ++i) text += "entry " + std::to_string(i) + "\n";
    text += std::string(60, 'L') + "\n[END LIST]\n";
    Write("Soldier.txt", text);
    BuilderDialog d = Boxes({1014, 1045, 1047, 1015, 1017, 1018}, {1014});
    FillSoldierList(&d);
    const int s = FindDlgList(1014);
    ASSERT_EQ(s, 0);
    EXPECT_EQ(DlgListTable[s].count, kDlgListEntries);
    // The table keeps the order of the file even though box 1014 is sorted: a sorted box would not
    // have "entry 199" at index 199.
    EXPECT_STREQ(DlgListTable[s].entries[199].text, "entry 199");
    EXPECT_EQ(DlgItem(&d, 1014)->items.size(), 202u);
    // The long line is the last in the file, past the table's 200.
    BuilderDialog e = Boxes({1014});
    // Here the long line is entry 0, so it lies within the table's limit: the table cuts it to 37
    // characters while the box keeps all 60.
    Write("Ending.txt", "h\nt\n" + std::string(60, 'L') + "\n");
    FillEndingList(&e);
    EXPECT_EQ(std::string(DlgListTable[0].entries[0].text), std::string(37, 'L'));
    EXPECT_EQ(DlgItem(&e, 1014)->items[0], std::string(60, 'L'));
}

// The stats dialog's role combo is sorted and stores the sorted index as
// the soldier's role, so the names of the generated list must sort into
// role order.
TEST(BuilderSampleLists, TheRoleNamesOfTheSoldierListSortIntoRoleOrder) {
    std::ifstream in(testsupport::SampleRoot() + "/Data/Soldier.txt", std::ios::binary);
    ASSERT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    // The lists in the order the stats dialog fills its boxes; the fourth
    // is the role combo's.
    const auto lists = ParseDlgListText(text.str(), 6);
    ASSERT_EQ(lists.size(), 6u);
    const std::vector<std::string> expected = {"0 Follower", "1 Patroller", "2 Hider", "3 Machine gunner",
                                               "4 Medic",    "5 Assault",   "6 Guard", "7 Hunter"};
    // A copy is sorted, because the combo below must be filled in the file's own order.
    std::vector<std::string> names = lists[3];
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, expected) << "the eight roles, each once";
    // The sorted box, filled in the file's order, puts role r at index r.
    DlgControl combo = Ctl(1015, CtlKind::Combo);
    combo.sorted = true;
    for (const std::string& name : lists[3]) AddDlgEntry(&combo, name);
    EXPECT_EQ(combo.items, expected);
}

}  // namespace
