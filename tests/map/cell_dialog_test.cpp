// The cell inspector's model: what Refresh shows, what Set writes back and
// what it refuses, and the 27 mask boxes.
#include <set>

#include "map/cell_dialog.h"
#include "map/switches.h"
#include "map/view.h"
#include "map_fixture.h"
#include "platform/dialog.h"
#include "records/game_tables.h"
#include "support/recorders.h"

namespace {

using maptest::Tile;

// Checks the inspector through its data model: a test fills a dialog from the cursor cell with
// Refresh, edits text and check fields as a user would, then calls Apply or GoTo and compares the
// map's globals. Refresh has to come before the edits, since it writes the fields over. The
// fixture gives the cursor cell (12, 20, level 1) distinct values, so a field read from the wrong
// place shows up. Most tests use the fixture's own dialog; the last one sends commands to the
// dialog procedure, which works on the global g_CellInspector.
class CellInspectorTest : public maptest::MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        g_GameFlowBlock.gameMode = 2;   // a custom mission's block, as the loaders take it
        g_ViewState.cursor.x = 12;
        g_ViewState.cursor.y = 20;
        g_ViewState.cursor.level = 1;
        // The array is indexed level, y, x, the reverse of the x, y, level order that the
        // functions take.
        MapCell& c = g_MapCells[1][20][12];
        c.slot[0] = Tile(3, 200);
        // Only the present bit is cleared. The slot keeps set 1 and index 4, so the inspector must
        // still show the area of an empty slot.
        c.slot[1] = uint16_t(Tile(1, 4) & ~kSlotPresent);
        c.slot[3] = Tile(127, 255);
        // The canister flag stays off although items are put on the cell below, so the box and the
        // item count are checked apart.
        c.flags = CELL_BUILDING | CELL_MINE | CELL_TRACK | (37u << CELL_CODE_SHIFT) | (5u << CELL_BURN_SMOKE_SHIFT);
        SetBrushState(1, 9, 2, 300);
        SetItemOnCell(4, PackCellIndex(12, 20, 1));
        SetItemOnCell(9, PackCellIndex(12, 20, 1));
    }
    void TearDown() override {
        MapTest::TearDown();
    }
    CellInspectorDialog d;
};

TEST_F(CellInspectorTest, RefreshShowsTheCursorCellAndSetWithoutEditsChangesNothing) {
    CellInspectorRefresh(&d);
    EXPECT_TRUE(d.shown);
    EXPECT_EQ("12", d.text[kInspX]);
    EXPECT_EQ(std::to_string(PackCellIndex(12, 20, 1)), d.text[kInspCellId]);
    EXPECT_EQ("200", d.text[kInspSprite[0]]);
    EXPECT_EQ("1", d.text[kInspArea[1]]);
    EXPECT_FALSE(d.check[kInspPresent0 + 1]);
    EXPECT_TRUE(d.check[kInspBuilding]);
    EXPECT_FALSE(d.check[kInspCanister]);
    EXPECT_EQ("2", d.text[kInspItemCount]);
    EXPECT_EQ("37", d.text[kInspCellCode]);
    EXPECT_EQ("9", d.text[kInspMode]);
    EXPECT_EQ("300", d.text[kInspBrushSprite]);
    EXPECT_FALSE(d.check[kInspCharacter]);
    // This is 2^32 - 1, the text of -1 read as an unsigned 32-bit number.
    EXPECT_EQ("4294967295", d.text[kInspCharacterNo]);

    // These are copies because Apply writes to the globals; a reference would compare the cell
    // with itself.
    const MapCell before = g_MapCells[1][20][12];
    const CursorBlock cursor = g_ViewState.cursor;
    EXPECT_EQ(1, CellInspectorApply(&d));
    const MapCell& after = g_MapCells[1][20][12];
    for (int s = 0; s < 4; ++s) EXPECT_EQ(before.slot[s], after.slot[s]) << s;
    EXPECT_EQ(before.flags, after.flags);
    EXPECT_EQ(9, GetEditMode());
    EXPECT_EQ(cursor.brushIndex, g_ViewState.cursor.brushIndex);
    EXPECT_EQ(cursor.brushSet, g_ViewState.cursor.brushSet);
    EXPECT_EQ(cursor.brushSetFlag, g_ViewState.cursor.brushSetFlag);
}

TEST_F(CellInspectorTest, SetWritesTheCellCodeNeverTheItemCount) {
    CellInspectorRefresh(&d);
    // The count is only shown: two items lie on the cell, and after Set there must still be two,
    // while the code goes from 37 to 48.
    d.text[kInspItemCount] = "5";
    d.text[kInspCellCode] = "48";
    d.text[kInspSprite[3]] = "7";
    d.check[kInspCanister] = true;
    d.check[kInspPresent0 + 1] = true;
    EXPECT_EQ(1, CellInspectorApply(&d));
    EXPECT_EQ(48, GetCellCode(12, 20, 1));
    EXPECT_EQ(7, SlotIndex(g_MapCells[1][20][12].slot[3]));
    EXPECT_TRUE(SlotPresent(g_MapCells[1][20][12].slot[1]));
    EXPECT_EQ(1, IsCellCanister(12, 20, 1));
    EXPECT_EQ(2, CountCanisterItems(12, 20, 1));
}

TEST_F(CellInspectorTest, SetAndGoToRefuseFieldsThatAreNoNumberAndCellsOutsideTheMap) {
    struct Case {
        int id;
        const char* value;
    };
    // Each case spoils one field. 130, 100 and 7 are one past the last x, y and level (129, 99,
    // 6). 4294967295 would turn into -1 if cut to a signed 32-bit number, 99999999999 does not fit
    // 32 bits at all, and "1x" starts like a number but does not end as one.
    const Case cases[] = {{kInspZ, "one"}, {kInspZ, ""},        {kInspX, "130"},  {kInspY, "100"},
                          {kInspZ, "7"},   {kInspX, "4294967295"}, {kInspArea[2], "1x"}, {kInspMode, "-1"},
                          {kInspCellCode, "99999999999"}};
    for (const Case& c : cases) {
        // Refreshing in every round repairs the field the previous case spoiled, so just one is
        // bad at a time.
        CellInspectorRefresh(&d);
        d.text[c.id] = c.value;
        // The cell has a mine, so this is a valid edit waiting beside the bad field. If Apply
        // wrote anything before refusing, the flags would differ.
        d.check[kInspMine] = false;
        const MapCell before = g_MapCells[1][20][12];
        const ViewBlock view = g_ViewState.view;
        EXPECT_EQ(0, CellInspectorApply(&d)) << c.id << " " << c.value;
        EXPECT_EQ(before.flags, g_MapCells[1][20][12].flags) << c.id << " " << c.value;
        if (c.id == kInspX || c.id == kInspY || c.id == kInspZ) {
            EXPECT_EQ(0, CellInspectorGoTo(&d)) << c.value;
            EXPECT_EQ(view.originX, g_ViewState.view.originX);
        }
    }
    CellInspectorRefresh(&d);
    d.text[kInspX] = "100";
    d.text[kInspY] = "90";
    const int32_t originX = g_ViewState.view.originX;
    EXPECT_EQ(1, CellInspectorGoTo(&d));
    EXPECT_NE(originX, g_ViewState.view.originX);
}

TEST_F(CellInspectorTest, BoxesWithoutAFlagChangeNothing) {
    CellInspectorRefresh(&d);
    // These boxes have no bit in the cell's flags: Set still succeeds, and the next Refresh
    // unticks them.
    d.check[kInspNetStart] = true;
    d.check[kInspSmoke] = true;
    d.check[kInspFlag] = true;
    const uint32_t flags = g_MapCells[1][20][12].flags;
    EXPECT_EQ(1, CellInspectorApply(&d));
    EXPECT_EQ(flags, g_MapCells[1][20][12].flags);
    CellInspectorRefresh(&d);
    EXPECT_FALSE(d.check[kInspNetStart]);
}

TEST_F(CellInspectorTest, MaskBoxesShowTheGridTheCheckBoxChooses) {
    // A set drops duplicates, so a size of 27 proves that no two mask bits share a box.
    std::set<int> ids(std::begin(kInspMaskBox), std::end(kInspMaskBox));
    EXPECT_EQ(27u, ids.size());
    for (int id : ids) EXPECT_TRUE((id >= 1242 && id <= 1250) || (id >= 1260 && id <= 1277)) << id;
    // Combat's grids are not linked here: the check box chooses which one
    // is asked for (the last argument), and the answer is what the boxes show.
    testsupport::RecordMapCombatCalls({"GetGridStopBlock"});
    auto askedFor = [] {
        // A recorded call is text with its arguments parted by commas, so what follows the last
        // comma is the last argument.
        const std::vector<std::string> calls = testsupport::HookCalls("GetGridStopBlock");
        return calls.empty() ? std::string() : calls.back().substr(calls.back().rfind(',') + 1);
    };
    for (int shownBit = 0; shownBit < 27; ++shownBit) {
        // One bit at a time is answered, and all 27 boxes are compared, so a swapped pair of boxes
        // cannot pass.
        testsupport::SetHookAnswer("GetGridStopBlock", int64_t(1) << shownBit);
        d.check[kInspVisibleBits] = false;
        CellInspectorRefresh(&d);
        EXPECT_EQ(askedFor(), "0") << "the blocking grid";
        for (int bit = 0; bit < 27; ++bit) EXPECT_EQ(bit == shownBit, d.check[kInspMaskBox[bit]]) << bit;
        // The answer drops to 0 before the second Refresh, which must therefore untick the box the
        // first one ticked.
        testsupport::SetHookAnswer("GetGridStopBlock", 0);
        d.check[kInspVisibleBits] = true;
        CellInspectorRefresh(&d);
        EXPECT_EQ(askedFor(), "1") << "the visibility grid";
        EXPECT_FALSE(d.check[kInspMaskBox[shownBit]]);
    }
    // Middle layer N is the box 1249, top layer S 1273, bottom layer W 1260.
    EXPECT_EQ(1249, kInspMaskBox[9]);
    // Nine bits make a layer, counted from the bottom: 26 / 9 = 2 is the top, 9 / 9 = 1 the middle
    // and 6 / 9 = 0 the bottom.
    EXPECT_EQ(1273, kInspMaskBox[26]);
    EXPECT_EQ(1260, kInspMaskBox[6]);
}

TEST_F(CellInspectorTest, ExitHidesAndRefreshShowsAgainWithFreshValues) {
    CellInspectorDialogProc(kInspRefresh);
    EXPECT_TRUE(g_CellInspector.shown);
    EXPECT_EQ(1, CellInspectorDialogProc(kInspExit));
    EXPECT_FALSE(g_CellInspector.shown);
    g_ViewState.cursor.x = 13;
    CellInspectorDialogProc(kInspRefresh);
    EXPECT_TRUE(g_CellInspector.shown);
    EXPECT_EQ("13", g_CellInspector.text[kInspX]);
    // Command 2, the usual number of a dialog's Cancel, hides the inspector as Exit does.
    EXPECT_EQ(1, CellInspectorDialogProc(2));
    EXPECT_FALSE(g_CellInspector.shown);
    // An unknown command answers 0, where the handled ones answer 1.
    EXPECT_EQ(0, CellInspectorDialogProc(4242));
}

}  // namespace
