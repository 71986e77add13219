// The soldier record's reset and the items lying on a cell.
#include <cstring>

#include "fixture.h"
#include "records/items.h"
#include "records/packed_cell.h"
#include "records/soldier.h"

namespace {

// Exercises the calls that keep soldiers and items consistent: ResetMsnChar, which empties a slot
// and frees the items its mesh names, and the lookups that number the items on a map cell. Both
// work on the global tables g_MsnChar and g_ItemTable, which the tests fill directly before each
// call.
class Records : public testsupport::FreshTest {};

TEST_F(Records, ResetEmptiesTheSlotAndFreesWhatItCarried) {
    MsnChar& c = g_MsnChar[3];
    c.nationBit = 2;
    c.ENC = 30;
    c.baseAP = 11;
    c.misconductState[0] = 4;
    c.misconductState[1] = 5;
    std::strcpy(c.name, "Hale");
    // A 2 x 3 item in location 0 and a 1 x 1 item in location 4.
    for (int16_t item : {7, 9}) {
        // Ownership is recorded twice: the item names its slot, and the slot's mesh names the
        // item.
        g_ItemTable[item].locKind = kItemCarried;
        g_ItemTable[item].location = 3;
        g_ItemTable[item].category = 1;
    }
    g_ItemTable[8].locKind = kItemCarried;   // someone else's
    // One item fills several cells with its number, so the reset meets item 7 six times.
    for (int col = 0; col < 2; ++col)
        for (int row = 0; row < 3; ++row) c.mesh[0][col][row] = 7;
    c.mesh[4][0][0] = 9;
    c.mesh[6][3][5] = 8;   // outside the cells location 6 uses
    ResetMsnChar(3);
    EXPECT_EQ(c.nationBit, -1);
    EXPECT_EQ(c.damage, -1);
    EXPECT_EQ(c.team, -1);
    EXPECT_EQ(c.ENC, 32);
    EXPECT_EQ(c.heldItem, -1);
    EXPECT_EQ(c.baseAP, 11);                 // kept
    EXPECT_STREQ(c.name, "Hale");            // kept
    EXPECT_EQ(c.misconductState[0], 4);      // kept
    EXPECT_EQ(c.misconductState[1], -1);
    for (auto& loc : c.mesh)
        for (auto& col : loc)
            for (int16_t v : col) ASSERT_EQ(v, -1);
    EXPECT_EQ(g_ItemTable[7].locKind, kItemFree);
    EXPECT_EQ(g_ItemTable[7].category, -1);
    EXPECT_EQ(g_ItemTable[9].locKind, kItemFree);
    // The stray cell was wiped like the others, but the item it named must stay carried.
    EXPECT_EQ(g_ItemTable[8].locKind, kItemCarried);
}

// Mesh cells from a damaged file may name no item; slots outside the table
// are left alone.
TEST_F(Records, ResetIgnoresNamesOutsideTheItemTable) {
    // The item table ends at 1699, so 1700 is the first number that must not be used as an index.
    g_MsnChar[0].mesh[0][0][0] = 1700;
    g_MsnChar[0].mesh[1][3][1] = 32767;
    ResetMsnChar(0);
    EXPECT_EQ(g_MsnChar[0].mesh[0][0][0], -1);
    // Nothing is asserted: the calls only have to return without touching memory beyond slots 0 to
    // 39.
    ResetMsnChar(-1);
    ResetMsnChar(40);
}

TEST_F(Records, OrdinalCountsOnlyItemsLyingOnThatCell) {
    const int32_t cell = PackCellIndex(4, 5, 1);
    SetItemOnCell(2, cell);
    SetItemOnCell(6, PackCellIndex(4, 5, 0));
    SetItemOnCell(11, cell);
    // The location number equals the cell, but a carried item's location is a slot, so the kind
    // must be checked too.
    g_ItemTable[12].locKind = kItemCarried;
    g_ItemTable[12].location = cell;
    SetItemOnCell(13, cell);
    // The ordinal counts lower-numbered items on the cell from zero, so items 2, 11 and 13 give 0,
    // 1 and 2.
    EXPECT_EQ(GetCellItemOrdinal(2, 4, 5, 1), 0);
    EXPECT_EQ(GetCellItemOrdinal(11, 4, 5, 1), 1);
    EXPECT_EQ(GetCellItemOrdinal(13, 4, 5, 1), 2);
    EXPECT_EQ(GetCellItemOrdinal(12, 4, 5, 1), -1);
    EXPECT_EQ(GetCellItemOrdinal(6, 4, 5, 1), -1);
    EXPECT_EQ(GetCellItemOrdinal(2, 130, 5, 1), -1);
    EXPECT_EQ(GetCellItemOrdinal(2, -4, 5, 1), -1);
    EXPECT_EQ(GetCellItemOrdinal(1700, 4, 5, 1), -1);
    EXPECT_EQ(GetItemLocation(11), cell);
    EXPECT_EQ(GetItemLocation(-1), -1);
    ClearItem(11);
    // With item 11 gone, item 13 moves from 2 to 1; an ordinal holds only until the cell changes.
    EXPECT_EQ(GetCellItemOrdinal(13, 4, 5, 1), 1);
}

}  // namespace
