// The inventory mesh: placement and its refusals, origins and counts across
// locations, removal, and dropping everything on the soldier's cell.
#include <string>
#include <vector>

#include "core/identity.h"
#include "fixture.h"
#include "map/cells.h"
#include "platform/platform.h"
#include "random_script.h"
#include "records/items.h"
#include "records/soldier.h"
#include "rules/equipment.h"
#include "rules/item_rules.h"
#include "rules/mesh.h"
#include "test_support.h"
#include "sound_watch.h"

namespace {

// The effect sounds the engine started so far in the test.
std::vector<int16_t>& Sounds() {
    // The list is static and grows: each call first moves the sounds started since the previous
    // call into it, then returns everything gathered so far. A test can therefore check the total
    // at several points, as the load limit test does when it expects the size to stay at 1.
    static std::vector<int16_t> sounds;
    for (const testsupport::StartedSound& s : testsupport::TakeStartedSounds()) sounds.push_back(int16_t(s.id));
    return sounds;
}

// Gives each test cleared soldier records, a fixed random seed, a watched sound engine and four
// equipment definitions of known footprint, so expected cells and loads can be worked out by hand.
class Mesh : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        ResetAllMsnChars();
        testsupport::SeedRandom(1);
        ASSERT_TRUE(testsupport::StartWatchedSoundEngine());
        // The list outlives a test, so it is emptied here. The call also pulls in sounds still
        // waiting in the watcher, and clear() drops them with the rest.
        Sounds().clear();
        // Equipment 0 is 2 x 3, 1 is 1 x 1, 2 is 2 x 1, 3 has no footprint.
        testsupport::WriteFile(dir.path() + "/equip.def",
                               "EQUIPMENT\nNAME=Pack\nW=2 H=3\nNAME=Tin\nW=1 H=1\nNAME=Bar\nW=2 H=1\n"
                               "NAME=Ghost\nSPR=1\nEND\n");
        ASSERT_EQ(ReadInEquipDefs((dir.path() + "/equip.def").c_str()), 1);
        plat::ClearMessageBoxLog();
    }
    void TearDown() override {
        FreshTest::TearDown();
    }
    // The new item belongs to the slot at once but lies in no mesh cell until a test places it.
    int16_t New(int16_t def, int16_t slot = 1) { return CreateCarriedItem(slot, kCatEquipment, def); }
};

TEST_F(Mesh, PlacementFillsTheRectangleOrRefusesWithoutAChange) {
    const int16_t pack = New(0);
    ASSERT_EQ(PlaceItemInMeshChecked(1, 0, 0, 0, pack), 1);
    for (int16_t c = 0; c < 2; ++c)
        for (int16_t r = 0; r < 3; ++r) EXPECT_EQ(GetCharMeshCell(1, 0, c, r), pack);
    // Row 3 is the first row below the pack, and -1 marks an empty cell.
    EXPECT_EQ(GetCharMeshCell(1, 0, 0, 3), -1);
    EXPECT_EQ(CountMeshItems(1, 0), 1);
    // Despite its name this counts occupied cells, 2 x 3 = 6, where CountMeshItems above counts
    // the pack once.
    EXPECT_EQ(CountMeshLocationItems(1, 0), 6);
    // Starting at 9 proves that the search writes both outputs, since the expected origin is 0, 0.
    int16_t col = 9, row = 9;
    EXPECT_EQ(FindMeshCellOfValue(1, 0, pack, &col, &row), 1);
    EXPECT_EQ(col, 0);
    EXPECT_EQ(row, 0);

    // The pack still covers columns 0 and 1, rows 0 to 2 of location 0. The tin in the second case
    // thus meets the pack's last cell, while the pack in the first would need columns 1 and 2 and
    // rows 4 to 6.
    struct Case {
        const char* what;
        int16_t loc, col, row, def;
    } refusals[] = {
        {"past the location's rows and columns", 0, 1, 4, 0},
        {"over another item", 0, 1, 2, 1},
        {"location 8", 8, 0, 0, 1},
        {"a negative location", -1, 0, 0, 1},
        {"a negative column", 1, -1, 0, 1},
        {"a column beyond the width", 3, 1, 0, 1},
        {"a row beyond the height", 1, 0, 2, 1},
        {"an item without a footprint", 1, 0, 0, 3},
        {"a bar wider than location 2 leaves room", 2, 1, 0, 2},
    };
    for (const Case& c : refusals) {
        const int16_t item = New(c.def);
        EXPECT_EQ(PlaceItemInMeshChecked(1, c.loc, c.col, c.row, item), -1) << c.what;
        // The refused item already exists and belongs to soldier 1, yet the load stays at the
        // pack's 6: only placed cells weigh.
        EXPECT_EQ(GetCharLoad(1), 6) << c.what;
        ClearItem(item);
    }
    EXPECT_EQ(PlaceItemInMeshChecked(40, 0, 0, 0, New(1)), -1);
    EXPECT_EQ(PlaceItemInMeshChecked(1, 1, 0, 0, 1700), -1);
    // Refusals over position, footprint or a bad number are silent, unlike the one for load in the
    // next test.
    EXPECT_TRUE(Sounds().empty());
    // The same definition twice side by side: two origins.
    const int16_t t1 = New(1), t2 = New(1);
    EXPECT_EQ(PlaceItemInMeshChecked(1, 7, 0, 0, t1), 1);
    EXPECT_EQ(PlaceItemInMeshChecked(1, 7, 1, 0, t2), 1);
    EXPECT_EQ(CountMeshItems(1, 7), 2);
    EXPECT_EQ(CountMeshItemsOfCategory(1, 7, kCatEquipment, 1), 2);
    EXPECT_EQ(FindCarriedItemOfCategory(1, kCatEquipment, 1), t1);
}

TEST_F(Mesh, TheLoadLimitRefusesWithItsSoundInTheGameOnly) {
    // The limit is inclusive: from a load of 30, a bar of 2 cells reaches 32 and is taken, while a
    // pack of 6 would make 36 and is refused.
    g_MsnChar[1].ENC = 32;
    // A load of 30: three packs, four tins and four bars.
    for (int16_t loc : {0, 0, 2}) ASSERT_EQ(GiveItemToChar(1, kCatEquipment, 0, loc), 1);
    for (int16_t i = 0; i < 4; ++i) ASSERT_EQ(GiveItemToChar(1, kCatEquipment, 1, 2), 1);
    for (int16_t i = 0; i < 4; ++i) ASSERT_EQ(GiveItemToChar(1, kCatEquipment, 2, 1), 1);
    // This bar would bring the load to exactly 32, so it is space and not weight that refuses it.
    EXPECT_EQ(GiveItemToChar(1, kCatEquipment, 2, 1), -1);   // location 1 is full
    ASSERT_EQ(GetCharLoad(1), 30);
    const int16_t pack = New(0);
    EXPECT_EQ(PlaceItemInMeshChecked(1, 1, 0, 0, pack), -1);
    EXPECT_EQ(Sounds(), std::vector<int16_t>{178});
    const int16_t bar = New(2);
    EXPECT_EQ(PlaceItemInMeshChecked(1, 7, 0, 0, bar), 1);
    EXPECT_EQ(GetCharLoad(1), 32);
    // The soldier now stands at the limit, so even a tin is too much. The builder refuses it as
    // the game does, but starts no sound.
    CoreSetBuilder(true);
    EXPECT_EQ(PlaceItemInMeshChecked(1, 3, 0, 0, New(1)), -1);
    EXPECT_EQ(Sounds().size(), 1u);
    // A new instance refused for its load is freed again (no sound).
    CoreSetBuilder(false);
    EXPECT_EQ(PlaceNewEquipInMeshLocation(1, 3, 1, 0, 0), -1);
    EXPECT_EQ(Sounds().size(), 1u);
}

TEST_F(Mesh, NthItemsCountAcrossLocationsInOrder) {
    int16_t items[4];
    for (int i = 0; i < 4; ++i) items[i] = New(1);
    // The last two items go in against reading order, so counting by creation order or item number
    // would give a different answer below.
    PlaceItemInMeshChecked(1, 0, 0, 0, items[0]);
    PlaceItemInMeshChecked(1, 0, 1, 5, items[1]);
    PlaceItemInMeshChecked(1, 1, 3, 1, items[2]);
    PlaceItemInMeshChecked(1, 1, 0, 0, items[3]);
    EXPECT_EQ(CountCarriedItems(1), 4);
    // Counting starts at 1, and both 0 and a number past the last item give -1.
    EXPECT_EQ(GetNthCarriedItem(1, 1), items[0]);
    EXPECT_EQ(GetNthCarriedItem(1, 2), items[1]);
    EXPECT_EQ(GetNthCarriedItem(1, 3), items[3]);   // column 0 comes first in location 1
    EXPECT_EQ(GetNthCarriedItem(1, 4), items[2]);
    EXPECT_EQ(GetNthCarriedItem(1, 5), -1);
    EXPECT_EQ(GetNthCarriedItem(1, 0), -1);
    // The count comes before the location here: the second item of location 1.
    EXPECT_EQ(GetNthMeshItem(1, 2, 1), items[2]);
    EXPECT_EQ(CountCarriedItemsOfCategory(1, kCatEquipment, 1), 4);
    // Master-list placement and first-fit placement.
    EXPECT_EQ(PlaceNewEquipInMeshLocation(1, 2, 0, 0, 0), 1);   // master 0: the pack
    EXPECT_EQ(FindMeshSpace(1, kCatEquipment, 0, 2), 0);         // 2 x 3 no longer fits in 2 x 5
    // The pack took rows 0 to 2, and the two rows left still hold a bar.
    EXPECT_EQ(FindMeshSpace(1, kCatEquipment, 2, 2), 1);
    EXPECT_EQ(PlaceNewEquipInMeshLocation(1, 2, 99, 0, 0), -1);
    EXPECT_EQ(GiveItemToChar(1, kCatEquipment, 3, 4), -1);       // no footprint
}

TEST_F(Mesh, RemovalFreesOnlyWhatTheSoldierHeld) {
    const int16_t mine = New(0, 1), other = New(1, 2);
    PlaceItemInMeshChecked(1, 0, 0, 0, mine);
    PlaceItemInMeshChecked(2, 3, 0, 0, other);
    // A wrong argument: soldier 1 never held the other soldier's item.
    EXPECT_EQ(RemoveCarriedItem(1, other), 1);
    EXPECT_EQ(g_ItemTable[other].locKind, kItemCarried);
    EXPECT_EQ(GetCharMeshCell(2, 3, 0, 0), other);
    // This empties the cells and hands back the item number, but leaves the item's record as
    // carried; freeing it is a separate step.
    EXPECT_EQ(ClearMeshItemAt(1, 0, mine), mine);
    EXPECT_EQ(CountCarriedItems(1), 0);
    EXPECT_EQ(g_ItemTable[mine].locKind, kItemCarried);
    // Carried by this slot though no cell holds it any more: freed.
    EXPECT_EQ(RemoveMeshItemAt(1, 0, mine), 1);
    EXPECT_EQ(g_ItemTable[mine].locKind, kItemFree);
    EXPECT_EQ(RemoveNthMeshItem(2, 1, 3), 1);
    EXPECT_EQ(g_ItemTable[other].locKind, kItemFree);
    // The first removal emptied location 3, so there is no first item left to find.
    EXPECT_EQ(RemoveNthMeshItem(2, 1, 3), -1);
}

TEST_F(Mesh, DumpingLaysEverythingOnTheSoldiersCell) {
    struct Case {
        const char* what;
        int16_t damage;
        int32_t spriteType;
        int16_t flag, group;
    } cases[] = {
        {"a dead German leaves his body", 100, 8, 1, 1},
        {"a living soldier leaves a pile", 20, 0, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartAgain();
        ResetAllMsnChars();
        MsnChar& s = g_MsnChar[5];
        s.damage = c.damage;
        s.spriteType = c.spriteType;
        s.cell[0] = 12;
        s.cell[1] = 13;
        s.cell[2] = 1;
        // The map is indexed by level, then row, then column, the reverse of the order in the
        // soldier's cell.
        g_MapCells[1][13][12].slot[0] = kSlotPresent;   // a ground tile
        const int16_t a = New(0, 5), b = New(1, 5);
        PlaceItemInMeshChecked(5, 0, 0, 0, a);
        PlaceItemInMeshChecked(5, 4, 0, 0, b);
        testsupport::ScriptRandom({4});
        DumpCharItemsToTile(5);
        EXPECT_EQ(CountCarriedItems(5), 0);
        EXPECT_EQ(g_ItemTable[a].locKind, kItemOnCell);
        EXPECT_EQ(g_ItemTable[b].location, PackCellIndex(12, 13, 1));
        // Both cases set the canister flag, so only the code group tells a body, 1, from a pile,
        // 3.
        EXPECT_EQ(IsCellCanister(12, 13, 1), c.flag);
        EXPECT_EQ(GetCellCodeGroup(12, 13, 1), c.group);
    }
    // A cell that does not exist keeps the items with the soldier.
    MsnChar& s = g_MsnChar[6];
    // Column 200 lies outside the map. The dump must find this out before it empties the mesh, or
    // the item would end up neither carried nor on a cell.
    s.cell[0] = 200;
    const int16_t kept = New(1, 6);
    PlaceItemInMeshChecked(6, 3, 0, 0, kept);
    DumpCharItemsToTile(6);
    EXPECT_EQ(g_ItemTable[kept].locKind, kItemCarried);
    EXPECT_EQ(CountCarriedItems(6), 1);
}

}  // namespace
