// The list stack, its attributes, and the row operations.
#include "menu_fixture.h"

namespace {

using namespace menutest;

// Checks the menu list functions through one shared stack that holds the entries of every list,
// kept in key order. The fixture's helpers add entries to that stack and read it back as plain
// vectors, so a test compares the whole order at once. Tests that look at rows must first load the
// menu file and build the draw stack, then fill list 5, since the row calls copy entries from the
// list into the items of the menu with the same number. Entry and row numbers count from 1, stack
// slots from 0.
class MenuLists : public MenuTest {
protected:
    // Menu 5 with four rows of type 40 and a scroll bar; menu 27 a grid of
    // code 27 (3 x 3).
    void LoadListMenu() {
        // The second argument of MenuLines is the kind: menu 1 gets 0, menu 5 keeps the default 2,
        // and menu 27 gets 27, which the grid test relies on.
        std::string text = HeaderLines() + MenuLines(1, 0) + MenuLines(5);
        for (int r = 1; r <= 4; ++r) text += ItemLines(r, 40);
        text += ItemLines(5, 45);
        text += MenuLines(27, 27);
        WriteMenu("l.mnu", text + "~\n");
        ASSERT_EQ(MenuLoad("l.mnu"), 1);
        ASSERT_EQ(MenuBuildDrawStack(), 1);
    }
    // An ASSERT needs a void function and leaves only that function, so a failed add is reported
    // while the calling test runs on.
    static void Add(int16_t key, int16_t data, const char* text = "", int16_t icon = -1) {
        MenuListEntry e;
        MenuListEntryInit(&e);
        e.listKey = key;
        e.data = data;
        e.icon = icon;
        // snprintf cuts the text to the field and always ends it with a null.
        std::snprintf(e.text, sizeof(e.text), "%s", text);
        ASSERT_EQ(MenuListAdd(&e), 1);
    }
    static std::vector<int16_t> Keys() {
        std::vector<int16_t> keys;
        // MenuListCount gives the last used slot, not a number of entries, hence the <=. An empty
        // stack gives -1, so the loop does not run and the vector stays empty.
        for (int16_t s = 0; s <= MenuListCount(); ++s) keys.push_back(MenuListSlot(s)->listKey);
        return keys;
    }
    static std::vector<int16_t> Data() {
        std::vector<int16_t> data;
        for (int16_t s = 0; s <= MenuListCount(); ++s) data.push_back(MenuListSlot(s)->data);
        return data;
    }
    // The entries rows 1..4 of menu 5 show.
    static std::vector<int16_t> Rows() {
        std::vector<int16_t> rows;
        // The found item is dereferenced unchecked, so LoadListMenu has to come first. A row's
        // state holds the number of the entry it shows.
        for (int16_t r = 1; r <= 4; ++r) rows.push_back(MenuFindItem(5, r)->state);
        return rows;
    }
    void FillList(int n) {
        // Data is i and icon is 100 + i, so a row showing entry 3 can be recognised by its sprite
        // 103.
        for (int i = 1; i <= n; ++i) Add(5, int16_t(i), ("entry " + std::to_string(i)).c_str(), int16_t(100 + i));
    }
};

TEST_F(MenuLists, OrderedByKeyStableWithinAKey) {
    Add(5, 1);
    Add(3, 2);
    Add(5, 3);
    EXPECT_EQ(Keys(), (std::vector<int16_t>{3, 5, 5}));
    EXPECT_EQ(Data(), (std::vector<int16_t>{2, 1, 3}));
    int16_t slot = -1;
    // The third argument picks the entry within the list: the second entry of list 5 lies behind
    // the one entry of list 3, in slot 2.
    ASSERT_EQ(MenuListFind(5, &slot, 2), 1);
    EXPECT_EQ(slot, 2);
    EXPECT_EQ(MenuListFind(5, &slot, 3), 0);
    // Moving an entry to another list: into a higher key it leads, into a
    // lower key it follows, as a stable sort leaves it.
    Add(7, 4);
    // The stack holds data 2, 1, 3, 4 under keys 3, 5, 5, 7. Entry 2 gets key 7 while still in
    // slot 0, ahead of the old 7, so the stable order becomes 1, 3, 2, 4.
    ASSERT_EQ(MenuListSetAttr(3, 1, kListAttrKey, 7, nullptr), 1);
    EXPECT_EQ(Keys(), (std::vector<int16_t>{5, 5, 7, 7}));
    EXPECT_EQ(Data(), (std::vector<int16_t>{1, 3, 2, 4}));
    // Data 4 is now the second entry of list 7. With key 5 it sorts behind 1 and 3, which stood
    // before it.
    ASSERT_EQ(MenuListSetAttr(7, 2, kListAttrKey, 5, nullptr), 1);
    EXPECT_EQ(Data(), (std::vector<int16_t>{1, 3, 4, 2}));
}

TEST_F(MenuLists, AttributesByCode) {
    int16_t n = 77;
    EXPECT_EQ(MenuListGetAttr(4, 1, kListAttrCount, &n), 0);
    // A failed count leaves the caller's variable as it was, unlike the failed link id search
    // further down, which writes 0.
    EXPECT_EQ(n, 77);
    Add(4, 10, "first", 3);
    Add(4, 11, "second", 3);
    ASSERT_EQ(MenuListGetAttr(4, 1, kListAttrCount, &n), 1);
    EXPECT_EQ(n, 2);
    struct Set {
        int16_t code, value, get;
    };
    // The last two values show the width kept: emphasis 0x101 comes back as its low byte 1, and
    // highlighted 0xFF as the signed byte -1.
    for (const Set s : {Set{kListAttrTag, 9, 9}, Set{kListAttrQuantity, 8, 8}, Set{kListAttrData, 7, 7},
                        Set{kListAttrIconRemap, 2, 2}, Set{kListAttrLinkId, 6, 6}, Set{kListAttrIcon, 5, 5},
                        Set{kListAttrEmphasis, 0x101, 1}, Set{kListAttrHighlighted, 0xFF, -1}}) {
        ASSERT_EQ(MenuListSetAttr(4, 2, s.code, s.value, nullptr), 1) << s.code;
        int16_t out = 0;
        ASSERT_EQ(MenuListGetAttr(4, 2, s.code, &out), 1) << s.code;
        EXPECT_EQ(out, s.get) << s.code;
    }
    constexpr int16_t kNoSuchCode = 99;
    EXPECT_EQ(MenuListSetAttr(4, 2, kNoSuchCode, 1, nullptr), 0);
    EXPECT_EQ(MenuListSetAttr(4, 3, kListAttrTag, 1, nullptr), 0);
    int16_t out = 0;
    // Asked through entry 1, yet it answers with the 9 that the loop stored in entry 2.
    ASSERT_EQ(MenuListGetAttr(4, 1, kListAttrLastTag, &out), 1);
    EXPECT_EQ(out, 9);   // the last entry's tag
    ASSERT_EQ(MenuListGetAttr(4, 2, kListAttrSlot, &out), 1);
    EXPECT_EQ(out, 1);
    // Searches: the last entry with that data or icon, the first with that
    // link id; "none" is visible as 0.
    ASSERT_EQ(MenuListGetAttr(4, 10, kListFindData, &out), 1);
    EXPECT_EQ(out, 1);
    ASSERT_EQ(MenuListGetAttr(4, 3, kListFindIcon, &out), 1);
    EXPECT_EQ(out, 1);
    ASSERT_EQ(MenuListGetAttr(4, 6, kListFindLinkId, &out), 1);
    EXPECT_EQ(out, 2);
    // A value other than 0 goes in first, so that the 0 written by the failed search can be seen.
    out = 5;
    EXPECT_EQ(MenuListGetAttr(4, 99, kListFindLinkId, &out), 0);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(MenuListGetAttr(4, 99, kListFindData, &out), 0);
    // Texts are cut to their fields.
    const std::string longText(400, 'y');
    ASSERT_EQ(MenuListSetAttr(4, 1, kListAttrText, 0, longText.c_str()), 1);
    char text[300];
    // The buffer of 300 is larger than the result, so the cut to 255 characters comes from the
    // entry's field and not from this call.
    ASSERT_EQ(MenuListGetText(4, 1, text, sizeof(text)), 1);
    EXPECT_EQ(std::strlen(text), 255u);
    ASSERT_EQ(MenuListSetColumn(4, 1, kListAttrColumnText, 0, 5, longText.c_str()), 1);
    ASSERT_EQ(MenuListGetColumn(4, 1, kListAttrColumnText, nullptr, 5, text, sizeof(text)), 1);
    EXPECT_EQ(std::strlen(text), 127u);
    char small[8];
    ASSERT_EQ(MenuListGetColumn(4, 1, kListAttrColumnText, nullptr, 5, small, sizeof(small)), 1);
    EXPECT_STREQ(small, "yyyyyyy");
    // Column 5 was accepted above and 6 is refused.
    EXPECT_EQ(MenuListSetColumn(4, 1, kListAttrColumnImage, 3, 6, nullptr), 0);
    ASSERT_EQ(MenuListSetColumn(4, 1, kListAttrColumnImage, 3, 0, nullptr), 1);
    ASSERT_EQ(MenuListGetColumn(4, 1, kListAttrColumnImage, &out, 0, nullptr, 0), 1);
    EXPECT_EQ(out, 3);
}

TEST_F(MenuLists, RemoveFormsAndTheChatList) {
    Add(600, 1);
    Add(3, 2);
    Add(600, 3);
    Add(8, 4);
    Add(3, 5);
    // The stack before this call is data 2, 5, 4, 1, 3 under keys 3, 3, 8, 600, 600.
    ASSERT_EQ(MenuListRemove(3, 1), 1);   // stack slot 1: the second entry of list 3
    EXPECT_EQ(Data(), (std::vector<int16_t>{2, 4, 1, 3}));
    EXPECT_EQ(MenuListRemove(3, 50), 1);   // a slot outside the stack frees nothing
    EXPECT_EQ(MenuListRemove(3, -7), 1);
    EXPECT_EQ(MenuListCount(), 3);
    ASSERT_EQ(MenuListRemove(-1, 0), 1);   // the general clear spares list 600
    EXPECT_EQ(Data(), (std::vector<int16_t>{1, 3}));
    EXPECT_EQ(MenuListRemoveEntry(600, 3), 0);
    ASSERT_EQ(MenuListRemoveEntry(600, 1), 1);
    EXPECT_EQ(Data(), (std::vector<int16_t>{3}));
    // With a list key, -1 as the second argument removes the whole list; with 0 or more it names a
    // stack slot.
    ASSERT_EQ(MenuListRemove(600, -1), 1);
    EXPECT_EQ(MenuListCount(), -1);
    EXPECT_EQ(MenuListSort(), 0);
}

// A full stack is never refused: the warning, then every list emptied (the
// chat's list 600 as well), and the new entry alone in the stack; the stack
// then fills again to the full size before the next warning. In the game's
// 2000 entries and in the builder's 500.
TEST_F(MenuLists, AFullStackIsEmptiedAndTakesTheNewEntry) {
    for (const auto& [profile, capacity] :
         {std::pair{MenuProfileKind::Game, 2000}, std::pair{MenuProfileKind::Builder, 500}}) {
        // Both passes use the same stack and message log, so each starts by emptying them;
        // otherwise the box counts of the second profile would include the first's.
        MenuListResetAll();
        plat::ClearMessageBoxLog();
        MenuUseProfile(profile);
        for (int i = 0; i < capacity - 1; ++i) Add(int16_t(1 + i % 7), int16_t(i));
        Add(600, 1000);
        // The last slot is in use and no warning has come: filling the stack is allowed, and only
        // the next add overflows it.
        ASSERT_EQ(MenuListCount(), capacity - 1);
        EXPECT_EQ(BoxCount("WARNING: List stack is FULL."), 0);
        MenuListEntry e;
        e.listKey = 9;
        e.data = 77;
        EXPECT_EQ(MenuListAdd(&e), 1);
        EXPECT_EQ(BoxCount("WARNING: List stack is FULL."), 1);
        EXPECT_EQ(MenuListCount(), 0) << "one entry left: the new one";
        EXPECT_EQ(Data(), (std::vector<int16_t>{77}));
        int16_t n = -5;
        EXPECT_EQ(MenuListGetAttr(600, 1, kListAttrCount, &n), 0) << "the chat's list is emptied too";
        EXPECT_EQ(MenuListGetAttr(1, 1, kListAttrCount, &n), 0);
        ASSERT_EQ(MenuListGetAttr(9, 1, kListAttrCount, &n), 1);
        EXPECT_EQ(n, 1);
        // Together with the one entry left, capacity - 1 adds fill the stack exactly, so the
        // warning count stays at 1 until the add after the loop.
        for (int i = 1; i < capacity; ++i) Add(3, int16_t(i));
        EXPECT_EQ(BoxCount("WARNING: List stack is FULL."), 1);
        Add(3, 5000);
        EXPECT_EQ(BoxCount("WARNING: List stack is FULL."), 2);
        EXPECT_EQ(Data(), (std::vector<int16_t>{5000}));
    }
}

TEST_F(MenuLists, ScrollingFourRowsOverTenEntries) {
    LoadListMenu();
    FillList(10);
    ASSERT_EQ(MenuListFillRows(5, 4), 1);
    EXPECT_EQ(Rows(), (std::vector<int16_t>{1, 2, 3, 4}));
    char text[256];
    ASSERT_EQ(MenuGetItemText(5, 3, text, sizeof(text)), 1);
    EXPECT_STREQ(text, "entry 3");
    EXPECT_EQ(MenuFindItem(5, 3)->sprite, 103);   // type 40 rows show the icon
    // Direction 1 is towards the start and 0 towards the end. At the first page both calls answer
    // -3 and the rows stay put.
    EXPECT_EQ(MenuListCanScroll(1, 5, 4), -3);
    EXPECT_EQ(MenuListScroll(1, 5, 4), -3);
    struct Step {
        int16_t first;      // window start
        int16_t canForward;
    };
    // With ten entries, 5..8 leaves two below, 6..9 leaves one and 7..10 none. The -2 at 6..9 does
    // not stop a scroll: the forward scroll from there, further down, returns 1 and reaches 7..10.
    for (const Step s : {Step{5, 1}, Step{6, -2}, Step{7, 0}}) {
        ASSERT_EQ(MenuListShowAt(5, 4, s.first), 1);
        EXPECT_EQ(MenuListCanScroll(0, 5, 4), s.canForward) << s.first;
        EXPECT_EQ(MenuListCanScroll(1, 5, 4), 1) << s.first;
    }
    EXPECT_EQ(MenuListScroll(0, 5, 4), -2);
    ASSERT_EQ(MenuListScroll(1, 5, 4), 1);
    EXPECT_EQ(Rows(), (std::vector<int16_t>{6, 7, 8, 9}));
    ASSERT_EQ(MenuListScroll(0, 5, 4), 1);
    EXPECT_EQ(Rows(), (std::vector<int16_t>{7, 8, 9, 10}));
    // Show-from pulls the window back to a full last page.
    ASSERT_EQ(MenuListShowFrom(5, 4, 9), 1);
    EXPECT_EQ(Rows(), (std::vector<int16_t>{7, 8, 9, 10}));
    EXPECT_EQ(MenuListShowFrom(5, 4, 11), 0);
    // Paging forward from 5..8 leaves two rows empty.
    ASSERT_EQ(MenuListShowAt(5, 4, 5), 1);
    // The -2 comes back although the page did move; emptied rows get state 0 and sprite -1.
    EXPECT_EQ(MenuSelectRow(0, 5, 4), -2);
    EXPECT_EQ(Rows(), (std::vector<int16_t>{9, 10, 0, 0}));
    EXPECT_EQ(MenuFindItem(5, 3)->sprite, -1);
}

TEST_F(MenuLists, PagingAndShowLast) {
    LoadListMenu();
    FillList(12);
    ASSERT_EQ(MenuListShowAt(5, 4, 9), 1);
    ASSERT_EQ(MenuSelectRow(1, 5, 4), 1);
    EXPECT_EQ(Rows(), (std::vector<int16_t>{5, 6, 7, 8}));
    ASSERT_EQ(MenuSelectRow(0, 5, 4), 1);
    EXPECT_EQ(Rows(), (std::vector<int16_t>{9, 10, 11, 12}));
    // The scroll bar's thumb follows the first row: 9 x 100 / (12 - 4 + 1) = 100.
    EXPECT_EQ(MenuFindItem(5, 5)->sliderValue, 100);

    MenuListRemove(5, -1);
    FillList(2);
    ASSERT_EQ(MenuListShowAt(5, 4, 1), 0);
    // Marker values show which rows MenuListShowLast writes: with two entries it leaves rows 3 and
    // 4 alone, where paging forward clears such rows.
    MenuFindItem(5, 3)->state = 33;
    MenuFindItem(5, 4)->state = 44;
    ASSERT_EQ(MenuListShowLast(5, 4), 1);
    EXPECT_EQ(Rows(), (std::vector<int16_t>{1, 2, 33, 44}));
    MenuListRemove(5, -1);
    EXPECT_EQ(MenuListFillRows(5, 4), 0);
    EXPECT_EQ(MenuListShowLast(5, 4), 0);
    EXPECT_EQ(MenuListScroll(0, 5, 4), -1);
}

TEST_F(MenuLists, ScrollBarThumb) {
    LoadListMenu();
    // 20 entries, 4 rows, the first row showing entry 9: 9 x 100 / 17 = 52.
    FillList(20);
    ASSERT_EQ(MenuListShowAt(5, 4, 9), 1);
    EXPECT_EQ(MenuFindItem(5, 5)->sliderValue, 52);
    // The top is a case of its own: the formula would give 1 x 100 / 17 = 5, but the thumb has to
    // sit at 0.
    ASSERT_EQ(MenuListShowAt(5, 4, 1), 1);
    EXPECT_EQ(MenuFindItem(5, 5)->sliderValue, 0);
    EXPECT_EQ(MenuListUpdateScrollBar(27), 0);   // no scroll bar
}

TEST_F(MenuLists, GridShapes) {
    LoadListMenu();
    struct Shape {
        int16_t code, columns, rows;
    };
    // The shapes follow from code - 5: tens plus 1 are the columns, units plus 1 the rows. Code 27
    // gives 22, so 3 x 3; code 44 gives 39, so 4 x 10. The codes 4 and 45 just outside are
    // refused.
    for (const Shape s : {Shape{5, 1, 1}, Shape{14, 1, 10}, Shape{15, 2, 1}, Shape{44, 4, 10}, Shape{27, 3, 3}}) {
        int16_t c = 0, r = 0;
        ASSERT_EQ(MenuGridShape(s.code, &c, &r), 1);
        EXPECT_EQ(c, s.columns) << s.code;
        EXPECT_EQ(r, s.rows) << s.code;
    }
    EXPECT_EQ(MenuGridShape(4, nullptr, nullptr), 0);
    EXPECT_EQ(MenuGridShape(45, nullptr, nullptr), 0);
    int16_t column = -1, row = -1, m = 0;
    // The cell calls take a menu id, not a code; menu 27 also has kind 27. Entry 7 is the seventh
    // cell counted row by row, so 6 / 3 = row 2 and 6 % 3 = column 0.
    ASSERT_EQ(MenuGridCellOfEntry(27, 7, &column, &row), 1);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(row, 2);
    // The way back gives 2 x 3 + 0 = 6, one less than the entry number 7 used above.
    ASSERT_EQ(MenuGridEntryOfCell(27, 0, 2, 1, &m), 1);
    EXPECT_EQ(m, 6);
    EXPECT_EQ(MenuGridCellOfEntry(5, 1, &column, &row), 0);   // kind 2 is no grid
}

}  // namespace
