// Placing, removing and the undo ring: round trips compared by map hashes,
// steps, drop groups and the full ring, damaged macro rings.
#include "edit_fixture.h"
#include "support/recorders.h"

using namespace maptest;

namespace {

class Editing : public EditTest {};

// Each edit, applied over a rectangle, then undone and redone: undo brings
// back the map before it bit for bit, redo the map after it.
TEST_F(Editing, PlaceRemoveUndoRedoRoundTrips) {
    struct Edit {
        const char* what;
        bool remove;
        int16_t tool, set, index, x0, y0, x1, y1, level;
        int entries;   // recorded into the ring
    };
    const Edit edits[] = {
        {"ground tile", false, 0, kPlainSet, 12, 20, 20, 20, 20, 0, 1},
        {"ground over a rectangle", false, 0, kPlainSet, 3, 10, 10, 13, 12, 0, 12},
        {"left wall on level 1", false, 1, kPlainSet, 4, 30, 30, 31, 30, 1, 2},
        {"centre object", false, 3, kPlainSet, 5, 40, 40, 40, 40, 0, 1},
        {"macro ring", false, 3, kMacroSet, 10, 50, 50, 50, 50, 0, 3},
        {"macro ring on a higher level", false, 2, kMacroSet, 11, 60, 60, 60, 60, 3, 3},
        {"ground removed on level 2", true, 0, kPlainSet, 1, 70, 70, 70, 70, 2, 1},
        {"ground removed on level 0 (never)", true, 0, kPlainSet, 1, 71, 71, 72, 71, 0, 0},
        {"all four slots removed", true, 4, kPlainSet, 1, 80, 80, 80, 80, 1, 4},
        {"macro removed through one of its cells", true, 3, kMacroSet, 10, 91, 90, 91, 90, 0, 3},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        ResetEngine();
        DefineSets();
        // Something to remove: ground on level 2, all four slots on level 1,
        // a macro ring at (90, 90).
        Put(70, 70, 2, 0, Tile(kPlainSet, 6));
        for (int s = 0; s < 4; ++s) Put(80, 80, 1, s, Tile(kPlainSet, 7 + s));
        SetBrush(3, kMacroSet, 10);
        g_ViewState.cursor.editX = 90;
        ASSERT_EQ(DropAnObject(90, 90, 0), 1);
        ClearUndoRing();
        g_UndoRing.locked = 0;
        const uint64_t before = MapHash();
        SetBrush(e.tool, e.set, e.index);
        Select(e.x0, e.y0, e.x1, e.y1, e.level);
        if (e.remove) DeleteInSelection(); else ApplyToolToSelection();
        const uint64_t after = MapHash();
        EXPECT_EQ(UndoEntryCount(), e.entries);
        if (e.entries == 0) {
            EXPECT_EQ(after, before);
            continue;
        }
        EXPECT_NE(after, before);
        EXPECT_EQ(g_MapCells[1][80][80].layer, 0xFF);   // never a slot past the fourth
        const size_t beeps = Beeps();
        Undo();
        EXPECT_EQ(MapHash(), before);
        Redo();
        EXPECT_EQ(MapHash(), after);
        Undo();
        EXPECT_EQ(MapHash(), before);
        EXPECT_EQ(Beeps(), beeps);
    }
}

TEST_F(Editing, SingleTileStepsAndTheRedoHistory) {
    EXPECT_EQ(g_UndoRing.locked, 1);
    Undo();   // right after a reset: locked
    EXPECT_EQ(Beeps(), 1u);
    const uint64_t start = MapHash();
    SetBrush(1, kPlainSet, 4);
    Select(5, 5, 5, 5, 0);
    ApplyToolToSelection();
    EXPECT_EQ(UndoEntryCount(), 1);
    const uint64_t placed = MapHash();
    SetBrush(2, kPlainSet, 5);
    Select(5, 5, 5, 5, 0);
    ApplyToolToSelection();
    const uint64_t second = MapHash();
    Undo();
    EXPECT_EQ(MapHash(), placed);
    Undo();
    EXPECT_EQ(MapHash(), start);
    Undo();   // nothing left
    EXPECT_EQ(Beeps(), 2u);
    Redo();
    Redo();
    EXPECT_EQ(MapHash(), second);
    Redo();   // nothing to redo
    EXPECT_EQ(Beeps(), 3u);
    // A new change after an undo ends the redo history.
    Undo();
    SetBrush(3, kPlainSet, 6);
    Select(6, 5, 6, 5, 0);
    ApplyToolToSelection();
    Redo();
    EXPECT_EQ(Beeps(), 4u);
}

// 511 entries fit; the 512th drops exactly the oldest, and a macro's whole
// drop group leaves at once.
TEST_F(Editing, FullRingDropsTheOldestWholeGroup) {
    SetBrush(3, kMacroSet, 10);
    g_ViewState.cursor.editX = 0;
    ASSERT_EQ(DropAnObject(2, 2, 0), 1);   // entries 0..2: one drop group
    SetBrush(1, kPlainSet, 3);
    for (int16_t n = 0; n < 508; ++n) {
        g_ViewState.cursor.editX = n % 100;
        ASSERT_EQ(DropAnObject(int16_t(n % 100 + 10), int16_t(10 + n / 100), 0), 1);
    }
    EXPECT_EQ(UndoEntryCount(), 511);
    EXPECT_EQ(g_UndoRing.oldest, 0);
    ASSERT_EQ(DropAnObject(5, 60, 0), 1);
    EXPECT_EQ(g_UndoRing.oldest, 3);   // the three entries of the ring left together
    EXPECT_EQ(UndoEntryCount(), 509);
    for (int16_t n = 0; n < 2; ++n) ASSERT_EQ(DropAnObject(int16_t(6 + n), 60, 0), 1);
    EXPECT_EQ(UndoEntryCount(), 511);
    ASSERT_EQ(DropAnObject(9, 60, 0), 1);
    EXPECT_EQ(g_UndoRing.oldest, 4);   // now single entries: one at a time
    EXPECT_EQ(UndoEntryCount(), 511);
    // Undo walks back to the oldest entry still held and stops there.
    for (int n = 0; n < 600 && UndoEntryCount() > 0; ++n) Undo();
    EXPECT_EQ(UndoEntryCount(), 0);
}

// A corrupt entry stops Undo where it is and beeps.
TEST_F(Editing, CorruptEntryStopsUndo) {
    SetBrush(1, kPlainSet, 3);
    Select(5, 5, 7, 5, 0);
    ApplyToolToSelection();
    g_UndoRing.entries[1].kind = 7;
    Undo();
    EXPECT_EQ(Beeps(), 1u);
    EXPECT_EQ(g_UndoRing.write, 1);
    EXPECT_EQ(g_UndoRing.redoCount, 0);
    EXPECT_EQ(SlotIndex(g_MapCells[0][5][7].slot[1]), 0);   // the last cell was undone
    EXPECT_TRUE(SlotPresent(g_MapCells[0][5][6].slot[1]));
}

TEST_F(Editing, MacroPlacementRules) {
    SetBrush(2, kMacroSet, 10);
    EXPECT_EQ(DropAnObject(10, 10, 0), 1);
    for (auto [x, y, index] : {std::tuple{10, 10, 10}, {11, 10, 11}, {11, 11, 12}}) {
        EXPECT_EQ(g_MapCells[0][y][x].slot[2], Tile(kMacroSet, index)) << x << "," << y;
    }
    // Overlapping an existing ring in the same slot, leaving the map, or a
    // present tile in any ring cell: refused, nothing changed.
    const uint64_t before = MapHash();
    const int16_t entries = UndoEntryCount();
    EXPECT_EQ(DropAnObject(10, 9, 0), -1);
    EXPECT_EQ(DropAnObject(129, 5, 0), -1);
    EXPECT_EQ(DropAnObject(5, 99, 0), -1);
    Put(31, 31, 0, 2, Tile(kPlainSet, 2));
    EXPECT_EQ(DropAnObject(30, 30, 0), -1);
    g_MapCells[0][31][31].slot[2] = 0;
    EXPECT_EQ(MapHash(), before);
    EXPECT_EQ(UndoEntryCount(), entries);
    // Removing one cell takes the whole ring: present bits off, set and index kept.
    RemoveObjectAt(11, 11, 0, 2);
    for (auto [x, y, index] : {std::tuple{10, 10, 10}, {11, 10, 11}, {11, 11, 12}})
        EXPECT_EQ(g_MapCells[0][y][x].slot[2], Tile(kMacroSet, index) & ~kSlotPresent) << x << "," << y;
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(Editing, LinkedTilesAndMacroDefinitions) {
    SetBrush(1, kMacroSet, 10);
    ASSERT_EQ(DropAnObject(20, 20, 2), 1);
    int16_t x = 20, y = 20, l = 2, index, set;
    EXPECT_EQ(GetMacroLinkedTile(&x, &y, &l, 1, &index, &set), 1);
    EXPECT_EQ(std::tuple(x, y, l, index, set), std::tuple(21, 20, 2, 11, kMacroSet));
    EXPECT_EQ(GetMacroLinkedTile(&x, &y, &l, 0, &index, &set), -1);   // the ground is a single tile
    EXPECT_EQ(std::tuple(x, y, l, index, set), std::tuple(21, 20, 2, -1, -1));
    EXPECT_EQ(IsMacroDefinition(kMacroSet, 10), 1);
    EXPECT_EQ(IsMacroDefinition(kPlainSet, 10), 0);
    g_TileDefinitions[kMacroSet][10].flags = TD_TREATASNONMACRO;
    EXPECT_EQ(IsMacroDefinition(kMacroSet, 10), 0);
    EXPECT_EQ(IsMacroDefinition(200, 0), 0);
}

// Damaged rings: the box once, nothing placed, no step outside the map, and
// every walk ends.
TEST_F(Editing, BrokenRingsAreRefusedWithTheirBox) {
    struct Case {
        int16_t index;
        bool box;
    };
    for (Case c : {Case{1, true}, Case{5, true}, Case{8, false}}) {
        SCOPED_TRACE(c.index);
        plat::ClearMessageBoxLog();
        const uint64_t before = MapHash();
        SetBrush(3, kBrokenSet, c.index);
        EXPECT_EQ(DropAnObject(40, 40, 0), -1);
        EXPECT_EQ(MapHash(), before);
        if (c.box) {
            ASSERT_EQ(BoxTexts().size(), 1u);
            EXPECT_EQ(BoxTexts()[0], "Engine:DropAnObject(): Error: Bad Macro Link. flc:3 spr:" + std::to_string(c.index));
        } else {
            EXPECT_TRUE(BoxTexts().empty());   // 8 -> 9 runs off the map's bottom before it could close
        }
    }
    // Slots already holding broken rings (a damaged map): recording and
    // removing end, inside the map.
    Put(127, 5, 0, 3, Tile(kBrokenSet, 1));
    Put(128, 5, 0, 3, Tile(kBrokenSet, 2));
    Put(129, 5, 0, 3, Tile(kBrokenSet, 3));
    plat::ClearMessageBoxLog();
    g_ViewState.cursor.editX = 0;
    SaveMacroToStack(127, 5, 0, 3, 0);
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts()[0], "Engine:SaveMacroToStack(): Error: Bad Macro Link in flc:3");
    RemoveObjectAt(127, 5, 0, 3);
    EXPECT_FALSE(SlotPresent(g_MapCells[0][5][127].slot[3]));
    EXPECT_FALSE(SlotPresent(g_MapCells[0][5][129].slot[3]));
}

// The grids are reloaded for every ring cell and its lower neighbours; a
// broken ring found while refreshing gets the "MACRO ERROR" box. Without
// grids (the builder) nothing is walked.
TEST_F(Editing, RefreshReloadsTheGridsOfEveryRingCell) {
    testsupport::RecordMapCombatCalls({"RefreshBlockingCell", "RefreshVisibilityCell", "MarkCharsToRedraw", "RedrawMarkedChars"});
    RefreshObjectCells(0, 5, 0, 3, kMacroSet, 10);
    EXPECT_EQ(testsupport::JoinedCalls(), "");
    g_MapCombatSeat.Reset();

    struct GridsKept final : HeadlessMapCombat {
        bool KeepsGrids() override { return true; }
    } grids;
    ScopedUse use(g_MapCombatSeat, grids);
    testsupport::RecordMapCombatCalls({"RefreshBlockingCell", "RefreshVisibilityCell", "MarkCharsToRedraw", "RedrawMarkedChars"});
    RefreshObjectCells(0, 5, 0, 3, kMacroSet, 10);
    EXPECT_EQ(testsupport::JoinedCalls(),
              "MarkCharsToRedraw,"
              "RefreshBlockingCell:0,5,0,RefreshBlockingCell:0,4,0,"
              "RefreshVisibilityCell:0,5,0,RefreshVisibilityCell:0,4,0,"
              "RefreshBlockingCell:1,5,0,RefreshBlockingCell:0,5,0,RefreshBlockingCell:1,4,0,"
              "RefreshVisibilityCell:1,5,0,RefreshVisibilityCell:0,5,0,RefreshVisibilityCell:1,4,0,"
              "RefreshBlockingCell:1,6,0,RefreshBlockingCell:0,6,0,RefreshBlockingCell:1,5,0,"
              "RefreshVisibilityCell:1,6,0,RefreshVisibilityCell:0,6,0,RefreshVisibilityCell:1,5,0,"
              "RedrawMarkedChars");
    testsupport::Calls().clear();
    RefreshObjectCells(0, 5, 0, 3, kBrokenSet, 5);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"MACRO ERROR: Error: Bad Macro Link. See flc:3 spr:-1"});
}

// The all-slots delete records each slot under its own number, so undo
// never writes past the fourth slot.
TEST_F(Editing, AllSlotsDeleteUndoesIntoTheFourSlots) {
    for (int s = 0; s < 4; ++s) Put(8, 8, 1, s, Tile(kPlainSet, 1 + s));
    g_MapCells[1][8][8].layer = 0x5A;
    g_UndoRing.locked = 0;
    const uint64_t before = MapHash();
    SetBrush(4, kPlainSet, 0);
    Select(8, 8, 8, 8, 1);
    DeleteInSelection();
    for (int s = 0; s < 4; ++s) EXPECT_EQ(g_UndoRing.entries[s].tool, s);
    Undo();
    EXPECT_EQ(MapHash(), before);
    // Applying it places nothing (there is no fifth slot) and says so.
    Select(8, 8, 8, 8, 1);
    ApplyToolToSelection();
    EXPECT_EQ(MapHash(), before);
    EXPECT_EQ(Beeps(), 1u);
}

TEST_F(Editing, SlopeAndCollisionRules) {
    Attr(1).flags = uint16_t(1 << TA_GRADIENT_SHIFT);   // a straight slope
    Attr(2).flags = uint16_t(2 << TA_GRADIENT_SHIFT);   // a corner slope
    Attr(3).flags = TA_NOTENTERABLE;
    Define(kPlainSet, 30, 1);
    Define(kPlainSet, 31, 2);
    Define(kPlainSet, 32, 3);
    Attr(4).flags = uint16_t(TA_NOTENTERABLE | (2 << TA_GRADIENT_SHIFT));
    Define(kPlainSet, 33, 4);
    Define(kPlainSet, 34, 3);
    PlaceCharacterAtCell(0, 10, 10, 0);
    SetCellOccupied(10, 10, 0, 1);
    SetCellCanister(12, 10, 0, 1);
    SetCellBit(13, 10, 0, CELL_INFO_TOK, 1);
    const struct {
        int16_t tool, index, x;
        int16_t result;
    } cases[] = {
        {0, 30, 10, -1}, {0, 30, 12, -1}, {0, 30, 13, -1}, {0, 30, 14, 1},
        {0, 31, 12, 1},  {0, 31, 13, -1}, {0, 31, 10, 1},
        {0, 33, 10, 1},  {0, 34, 10, -1},                  // a blocking slope under a character: only as ground
        {3, 32, 10, -1}, {3, 32, 11, 1},  {1, 30, 12, 1},   // slope rules only for ground
    };
    for (const auto& c : cases) {
        SetBrush(c.tool, kPlainSet, c.index);
        EXPECT_EQ(DropAnObject(c.x, 10, 0), c.result) << c.tool << " " << c.index << " " << c.x;
    }
}

}  // namespace
