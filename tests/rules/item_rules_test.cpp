// Item instances in play: creation until the table is full, canisters on map
// cells, loading weapons, the equipment pools and the byte images of items
// and pools.
#include <cstring>
#include <string>
#include <vector>

#include "core/identity.h"
#include "core/texts.h"
#include "fixture.h"
#include "map/cells.h"
#include "map/characters.h"
#include "platform/platform.h"
#include "random_script.h"
#include "records/item_codec.h"
#include "records/items.h"
#include "records/pools.h"
#include "records/soldier.h"
#include "rules/equipment.h"
#include "rules/item_rules.h"
#include "test_support.h"

namespace {

// Runs the item and pool rules against the global tables g_ItemTable and g_EquipPools, with a
// small text list and five equipment definitions written to disk and loaded before each test. The
// rule tests create, drop, take or load items through the public calls, then read the tables and
// the message box log to see what changed. The byte image tests encode a table, reset or refill
// memory, decode the image and compare encodings. Instance numbers and definition numbers are
// positions in those tables, so the expected values depend on the order of creation and on the
// order of the definitions in SetUp.
class Items : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        testsupport::SeedRandom(1);
        plat::ClearMessageBoxLog();
        // The text table: 101 the caption, 119 the message with one number.
        std::string texts;
        // A text's number is its line in the file counted from 0, so the loop writes 120 lines to
        // make 119 exist. Leaving one out would shift both the caption and the message.
        for (int i = 0; i < 120; ++i) {
            if (i == 101) texts += "Item table full\n";
            else if (i == 119) texts += "No more than %d items\n";
            else texts += "Text " + std::to_string(i) + "\n";
        }
        testsupport::WriteFile(dir.path() + "/kez.txt", texts);
        ASSERT_EQ(LoadTextList(dir.path() + "/kez.txt"), 1);
        // A definition's number is its place within its own section: Rifle is firearm 0, Ten Shot
        // 1 and Stray 2, while Clip is ammunition 0 and Grenade explosive 0. AT names the
        // ammunition by that number, so Rifle uses Clip with its capacity of 5, and Stray's 250
        // matches no ammunition here.
        const std::string defs =
            "FIREARMS\n"
            "NAME=Rifle\nW=1 H=4 TOF=SS AT=0\n"
            "NAME=Ten Shot\nW=1 H=4 TOF=SA AT=0\n"
            "NAME=Stray\nW=1 H=4 TOF=A AT=250\n"
            "AMMO\nNAME=Clip\nW=1 H=1 CAPACITY=5\n"
            "EXPLOSIVES\nNAME=Grenade\nW=1 H=1\n"
            "END\n";
        testsupport::WriteFile(dir.path() + "/equip.def", defs);
        // A failed ASSERT in SetUp keeps the test body from running, so no test goes on with
        // missing definitions.
        ASSERT_EQ(ReadInEquipDefs((dir.path() + "/equip.def").c_str()), 1);
    }
    void TearDown() override {
        FreshTest::TearDown();
    }
    static size_t BoxCount() { return plat::MessageBoxLog().size(); }
};

TEST_F(Items, CreationFillsTheTableThenReportsOnceAndReusesTheLowestFree) {
    for (int i = 0; i < kItemInstances; ++i) ASSERT_EQ(CreateCarriedItem(2, kCatAmmo, 0), i);
    EXPECT_EQ(BoxCount(), 0u);
    EXPECT_EQ(CreateCarriedItem(2, kCatAmmo, 0), -1);
    ASSERT_EQ(BoxCount(), 1u);
    EXPECT_EQ(plat::MessageBoxLog()[0].caption, "Item table full");
    EXPECT_EQ(plat::MessageBoxLog()[0].text, "No more than 500 items");
    // Entry 5 is now the only gap in a full table, so the next creation must land there. The new
    // firearm has rounds -1, since creating it does not load it.
    ClearItem(5);
    EXPECT_EQ(CreateCarriedItem(3, kCatFirearms, 1), 5);
    const ItemInstance& it = g_ItemTable[5];
    EXPECT_EQ(it.locKind, kItemCarried);
    EXPECT_EQ(it.location, 3);
    EXPECT_EQ(it.rounds, -1);
    EXPECT_EQ(GetItemLocShort(5), 3);
    // The same box for a drop with no free instance.
    EXPECT_EQ(DropItemIntoCanister(kCatAmmo, 0, 1, 1, 0), -1);
    EXPECT_EQ(BoxCount(), 2u);
}

TEST_F(Items, TheBuilderCreatesOnlyInTheInstancesAMapStores) {
    CoreSetBuilder(true);
    // In builder mode creation stops after instances 0 to 499. The drop that follows names a cell
    // on the map, so its -1 comes from this limit, and entry 500 is still free.
    for (int i = 0; i < 500; ++i) ASSERT_EQ(CreateCarriedItem(0, kCatAmmo, 0), i);
    EXPECT_EQ(DropItemIntoCanister(kCatAmmo, 0, 4, 4, 0), -1);
    EXPECT_EQ(BoxCount(), 1u);
    EXPECT_EQ(g_ItemTable[500].locKind, kItemFree);
}

// A text table whose message holds other conversions is printed as it stands.
TEST_F(Items, AMessageWithForeignConversionsIsShownLiterally) {
    std::string texts;
    // The caller has one number to pass, which would match neither %s nor %n. The expected text
    // therefore keeps even %d unreplaced instead of filling in only the part that fits.
    for (int i = 0; i < 120; ++i) texts += i == 119 ? "Full %s %d %n\n" : "T\n";
    testsupport::WriteFile(dir.path() + "/bad.txt", texts);
    ASSERT_EQ(LoadTextList(dir.path() + "/bad.txt"), 1);
    CoreSetBuilder(true);
    for (int i = 0; i < 500; ++i) CreateCarriedItem(0, kCatAmmo, 0);
    EXPECT_EQ(CreateCarriedItem(0, kCatAmmo, 0), -1);
    ASSERT_EQ(BoxCount(), 1u);
    EXPECT_EQ(plat::MessageBoxLog()[0].text, "Full %s %d %n");
}

TEST_F(Items, ACanisterIsMarkedOnceAndClearedWithItsLastItem) {
    // The first drop marks the cell and draws 5, which ends up in the low four bits of the cell
    // code. The second drop finds the cell already marked and draws nothing, so the scripted 2
    // stays unused; a second draw would show up in both the code and the draw count.
    testsupport::ScriptRandom({5, 2});
    const int16_t a = DropItemIntoCanister(kCatAmmo, 0, 10, 20, 1);
    const int16_t b = DropItemIntoCanister(kCatExplosives, 0, 10, 20, 1);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(IsCellCanister(10, 20, 1), 1);
    EXPECT_EQ(GetCellCode(10, 20, 1) & 15, 5);   // drawn once
    EXPECT_EQ(testsupport::RandomDrawCount(), 1);
    // The count and the numbered lookups below take no coordinates and work on the current cell,
    // so it has to be set first. Their numbers start at 0: with two items, 1 is the second and 2
    // is already past the end.
    SetCurrentCell(10, 20, 1);
    EXPECT_EQ(CountCanisterItems(), 2);
    int16_t c = 0, d = 0;
    EXPECT_EQ(GetNthCanisterItem(1, &c, &d), b);
    EXPECT_EQ(c, kCatExplosives);
    EXPECT_EQ(GetNthCanisterItem(2, &c, &d), -1);
    EXPECT_EQ(GetCellItemOrdinal(b, 10, 20, 1), 1);
    char name[16];
    EXPECT_EQ(GetCanisterItemName(0, name, sizeof name), 1);
    EXPECT_STREQ(name, "Clip");
    EXPECT_EQ(GetItemCellKey(a), PackCellIndex(10, 20, 1));
    // The iterator visits both, then reports the end.
    EXPECT_EQ(NextCanisterItem(&c, &d, 1), a);
    EXPECT_EQ(NextCanisterItem(&c, &d, 0), b);
    EXPECT_EQ(NextCanisterItem(&c, &d, 0), -1);
    EXPECT_EQ(c, -1);
    // An argument of -1 matches any category or definition. With (-1, 0) both items qualify, and
    // the lower instance is returned.
    EXPECT_EQ(FindLooseItem(kCatExplosives, 0), b);
    EXPECT_EQ(FindLooseItem(-1, 0), a);
    // Taking the clip leaves the grenade behind, so the cell stays marked. A second try for a clip
    // finds none, and only taking the grenade clears the mark.
    EXPECT_EQ(TakeItemFromCell(kCatAmmo, 0, 10, 20, 1), a);
    EXPECT_EQ(IsCellCanister(10, 20, 1), 1);
    EXPECT_EQ(TakeItemFromCell(kCatAmmo, 0, 10, 20, 1), -1);
    EXPECT_EQ(TakeItemFromCell(kCatExplosives, 0, 10, 20, 1), b);
    EXPECT_EQ(IsCellCanister(10, 20, 1), 0);
    EXPECT_EQ(FindLooseItem(-1, -1), -1);
    // A cell off the map takes no item.
    EXPECT_EQ(DropItemIntoCanister(kCatAmmo, 0, 130, 0, 0), -1);
    EXPECT_EQ(DropItemIntoCanister(kCatAmmo, 0, -1, 0, 0), -1);
    EXPECT_EQ(BoxCount(), 2u);
}

// A carried item's location is a slot number, which reads as a cell of row
// 0 on level 0: taking items from such a cell must leave it with its carrier.
TEST_F(Items, TakingFromACellNeverTakesACarriedItem) {
    const int16_t carried = CreateCarriedItem(3, kCatAmmo, 0);
    // Slot 3 and cell (3, 0, 0) are the same number, so location alone cannot tell them apart.
    // Every search by cell has to check locKind too.
    ASSERT_EQ(g_ItemTable[carried].location, PackCellIndex(3, 0, 0));
    EXPECT_EQ(TakeItemFromCell(kCatAmmo, 0, 3, 0, 0), -1);
    EXPECT_EQ(g_ItemTable[carried].locKind, kItemCarried);
    SetCurrentCell(3, 0, 0);
    EXPECT_EQ(CountCanisterItems(), 0);
    EXPECT_EQ(TakeNthCanisterItem(0), -1);
    EXPECT_EQ(FindLooseItem(-1, -1), -1);
}

TEST_F(Items, TheCanisterFlagStaysOnABodyUnlessForced) {
    // The flag is set by hand on a cell without items. Groups 0 and 2 keep it when nothing is
    // forced, while group 3, a force of 1 or builder mode lets it go.
    struct Case {
        int16_t group;
        int16_t force;
        bool builder;
        int16_t flag;
    } cases[] = {{0, 0, false, 1}, {2, 0, false, 1}, {3, 0, false, 0}, {1, 1, false, 0}, {1, 0, true, 0}};
    for (const Case& c : cases) {
        CoreSetBuilder(c.builder);
        SetCellCanister(5, 5, 0, 1);
        SetCellCodeGroup(5, 5, 0, c.group, 1);
        UpdateCanisterFlag(5, 5, 0, c.force);
        EXPECT_EQ(IsCellCanister(5, 5, 0), c.flag) << c.group << " " << c.force << " " << c.builder;
    }
    // An item still lying there keeps the flag whatever the group.
    CoreSetBuilder(false);
    SetCellCodeGroup(6, 6, 0, 3, 0);
    DropItemIntoCanister(kCatAmmo, 0, 6, 6, 0);
    // Group 3 and the force would each clear an empty cell, so only the item lying there can
    // explain why the flag stays.
    UpdateCanisterFlag(6, 6, 0, 1);
    EXPECT_EQ(IsCellCanister(6, 6, 0), 1);
    RemoveCellItems(6, 6, 0);
    EXPECT_EQ(IsCellCanister(6, 6, 0), 0);
    EXPECT_EQ(FindLooseItem(-1, -1), -1);
}

TEST_F(Items, CarriedItemsAreFoundWhereTheirCarrierIs) {
    const int16_t item = CreateCarriedItem(4, kCatAmmo, 0);
    EXPECT_EQ(GetItemCellKey(item), -1);   // the carrier is not on the map
    PlaceCharacterAtCell(4, 7, 8, 2);
    EXPECT_EQ(GetItemCellKey(item), PackCellIndex(7, 8, 2));
    // Carried by soldier 9, who stands elsewhere.
    SetCharacterPlacementType(4, kPlacementCarried);
    // For a carried character the cell field holds the slot of the one who carries him. The lookup
    // therefore goes from the item to soldier 4, on to soldier 9 and then to cell (1, 2, 0).
    SetCharacterCell(4, 9);
    PlaceCharacterAtCell(9, 1, 2, 0);
    EXPECT_EQ(GetItemCellKey(item), PackCellIndex(1, 2, 0));
    // 1699 is a valid entry that is free, and 1700 is the first number past the table. Both give
    // -1.
    EXPECT_EQ(GetItemCellKey(1699), -1);
    EXPECT_EQ(GetItemCellKey(1700), -1);
}

TEST_F(Items, WeaponsLoadByTheirDefinition) {
    struct Case {
        int16_t category, def, kind, rounds;
    } cases[] = {
        {kCatFirearms, 0, kItemCarried, 5},       // the clip's capacity
        {kCatFirearms, kFirearmTenRounds, kItemOnCell, 10},
        {kCatFirearms, kFirearmOneRound, kItemCarried, 1},
        {kCatFirearms, kFirearmFlameFirst, kItemCarried, 5},
        {kCatFirearms, kFirearmFlameLast, kItemCarried, 5},
        {kCatFirearms, 2, kItemCarried, -1},      // ammunition type outside the table
        {kCatExplosives, 0, kItemCarried, -1},
        {kCatFirearms, 0, kItemFree, -1},
    };
    for (const Case& c : cases) {
        // The entry is cleared for each case so that rounds from the one before cannot pass for a
        // result. Stray, for instance, follows a case that ends with 5 and must show -1.
        ClearItem(0);
        g_ItemTable[0].locKind = c.kind;
        g_ItemTable[0].location = 0;
        g_ItemTable[0].category = c.category;
        g_ItemTable[0].def = c.def;
        LoadAllWeapons();
        EXPECT_EQ(g_ItemTable[0].rounds, c.rounds) << c.category << "/" << c.def;
    }
    LoadWeaponItem(-1);
    LoadWeaponItem(1700);
}

TEST_F(Items, FieldAccessorsRefuseNumbersOutsideTheTable) {
    for (int16_t bad : {int16_t(-1), int16_t(1700)}) {
        EXPECT_EQ(GetItemLocKind(bad), -1);
        EXPECT_EQ(SetItemRounds(bad, 4), -1);
        EXPECT_EQ(GetItemRounds(bad), -1);
        EXPECT_EQ(SetItemLocation(bad, 4), -1);
        EXPECT_EQ(GetItemInstanceName(bad, nullptr, 0), -1);
    }
    // The short form keeps the low 16 bits of the location: 0x12345 becomes 0x2345.
    g_ItemTable[3].location = 0x12345;
    EXPECT_EQ(GetItemLocShort(3), 0x2345);
    SetItemFireMode(3, 2);
    EXPECT_EQ(GetItemFireMode(3), 2);
    // After a map load every firearm starts in its definition's fire mode.
    ClearItem(3);
    g_ItemTable[3].locKind = kItemOnCell;
    g_ItemTable[3].category = kCatFirearms;
    g_ItemTable[3].def = 1;
    SetItemFireModesFromDefs(500);
    EXPECT_EQ(GetItemFireMode(3), kTofSA);
}

TEST_F(Items, PoolsCountDefinitionsAndFreeEmptiedEntries) {
    PoolClearAll();
    EXPECT_EQ(PoolAdd(1, kCatAmmo, 0), 1);
    EXPECT_EQ(PoolAdd(1, kCatAmmo, 0), 2);
    EXPECT_EQ(PoolAdd(1, kCatFirearms, 3), 1);
    EXPECT_EQ(PoolFind(1, kCatFirearms, 3), 1);
    EXPECT_EQ(PoolGetCount(1, kCatAmmo, 0), 2);
    EXPECT_EQ(PoolGetCount(0, kCatAmmo, 0), 0);
    // The two adds gave this entry a count of 2, so the first removal leaves 1 and the second
    // frees entry 0. The firearm stays in entry 1, and the next free entry is 0 again.
    EXPECT_EQ(PoolRemove(1, kCatAmmo, 0), 1);
    EXPECT_EQ(PoolRemove(1, kCatAmmo, 0), 0);
    EXPECT_EQ(PoolFind(1, kCatAmmo, 0), -1);
    EXPECT_EQ(PoolGetCount(1, kCatAmmo, 0), 0);
    EXPECT_EQ(PoolRemove(1, kCatAmmo, 0), 0);
    EXPECT_EQ(PoolFindFree(1), 0);
    // A full pool takes no new definition but still counts the ones it has.
    for (int16_t d = 0; d < 99; ++d) ASSERT_GE(PoolAdd(2, kCatEquipment, d), 1);
    EXPECT_EQ(PoolAdd(2, kCatAmmo, 1), 1);
    EXPECT_EQ(PoolAdd(2, kCatAmmo, 2), -1);
    EXPECT_EQ(PoolAdd(2, kCatAmmo, 1), 2);
    EXPECT_EQ(PoolFindFree(2), -1);
    for (int16_t bad : {-1, 3, 100}) {
        EXPECT_EQ(PoolAdd(bad, kCatAmmo, 0), -1);
        EXPECT_EQ(PoolFind(bad, kCatAmmo, 0), -1);
        EXPECT_EQ(PoolFindFree(bad), -1);
        EXPECT_EQ(PoolGetCount(bad, kCatAmmo, 0), 0);
        EXPECT_EQ(PoolRemove(bad, kCatAmmo, 0), 0);
    }
    // Clearing frees every entry and keeps the counts.
    PoolClearAll();
    // Entry 99 still holds the count of 2 from ammunition 1. A count means something only while
    // the category is not -1.
    EXPECT_EQ(g_EquipPools[2][99].category, -1);
    EXPECT_EQ(g_EquipPools[2][99].count, 2);
}

// ---- Byte images -------------------------------------------------------------

TEST_F(Items, TheItemRecordHasItsFieldsAtTheirOffsets) {
    // Each byte of the fields has its own value, so a swapped or shifted field shows up at once.
    // Fields are written low byte first: 0x0102 becomes 02 01.
    ItemInstance it{};
    it.locKind = 0x0102;
    it.location = 0x03040506;
    it.state = 0x0708;
    it.category = 0x090A;
    it.def = 0x0B0C;
    it.rounds = 0x0D0E;
    it.fireMode = 0x0F10;
    it.startFireMode = 0x1112;
    it.reserved = 0x13141516;
    // The padding is filled with 0xEE to show that the encoder writes zeros there instead of
    // copying what memory holds.
    std::memset(it.padding0, 0xEE, sizeof it.padding0);
    std::memset(it.padding1, 0xEE, sizeof it.padding1);
    uint8_t b[kItemRecordBytes];
    EncodeItemRecord(it, b);
    const uint8_t expected[kItemRecordBytes] = {0x02, 0x01, 0,    0,    0x06, 0x05, 0x04, 0x03, 0x08, 0x07,
                                                0x0A, 0x09, 0x0C, 0x0B, 0x0E, 0x0D, 0x10, 0x0F, 0x12, 0x11,
                                                0,    0,    0,    0,    0x16, 0x15, 0x14, 0x13};
    EXPECT_EQ(std::memcmp(b, expected, sizeof b), 0);
    ItemInstance back;
    DecodeItemRecord(b, &back);
    EXPECT_EQ(back.location, it.location);
    EXPECT_EQ(back.reserved, it.reserved);
    EXPECT_EQ(back.startFireMode, it.startFireMode);
}

// A table of varied valid records goes out and comes back byte for byte.
void FillVariedItems() {
    // Entries go by i % 3: free, on a cell, carried. The remainders keep cells, slots and
    // definitions within their tables, and each call builds the same table again.
    for (int i = 0; i < kItemInstances; ++i) {
        ItemInstance& it = g_ItemTable[i];
        std::memset(&it, 0, sizeof it);
        switch (i % 3) {
            case 0: ClearItem(int16_t(i)); break;
            case 1:
                it = {kItemOnCell, {}, PackCellIndex(int16_t(i % 130), int16_t(i % 100), int16_t(i % 7)), 1, 1,
                      int16_t(i % 100), int16_t(i), 2, 2, {}, i};
                break;
            case 2: it = {kItemCarried, {}, i % 40, -1, 5, 10, -1, -1, -1, {}, -1}; break;
        }
    }
}

TEST_F(Items, TheTableAndTheMapBodyGoOutAndComeBackExactly) {
    FillVariedItems();
    std::vector<uint8_t> table(kItemTableBytes), again(kItemTableBytes);
    EncodeItemTable(table.data());
    // Memory is reset before decoding; otherwise a decoder that did nothing would still give an
    // equal image.
    StartAgain();
    ASSERT_EQ(DecodeItemTable(table.data(), table.size()), 1);
    EncodeItemTable(again.data());
    EXPECT_TRUE(table == again);
    // 1697 % 3 is 2, so this entry is a carried one, in slot 17.
    EXPECT_EQ(g_ItemTable[1697].location, 1697 % 40);

    std::vector<uint8_t> map(kMapItemsBytes), mapAgain(kMapItemsBytes);
    EncodeMapItems(map.data());
    // A record in the map body takes 18 bytes and has no padding after the kind, so the second
    // record's location starts at byte 20.
    EXPECT_EQ(map[18 + 2], uint8_t(g_ItemTable[1].location));   // location of the second record
    StartAgain();
    ASSERT_EQ(DecodeMapItems(map.data(), map.size()), 1);
    EncodeMapItems(mapAgain.data());
    EXPECT_TRUE(map == mapAgain);
    EXPECT_EQ(g_ItemTable[1].fireMode, -1);     // not in the map body
    // The map body holds instances 0 to 499 only. Entry 500 was a carried item before the reset
    // and stays free after decoding.
    EXPECT_EQ(g_ItemTable[500].locKind, -1);

    std::vector<uint8_t> pools(kAllPoolsBytes), poolsAgain(kAllPoolsBytes);
    PoolClearAll();
    PoolAdd(0, kCatAmmo, 3);
    PoolAdd(2, kCatEquipment, 10);
    EncodeAllPools(pools.data());
    StartAgain();
    ASSERT_EQ(DecodeAllPools(pools.data(), pools.size()), 1);
    EncodeAllPools(poolsAgain.data());
    EXPECT_TRUE(pools == poolsAgain);
    EXPECT_EQ(PoolGetCount(2, kCatEquipment, 10), 1);
    std::vector<uint8_t> locker(kPoolBytes);
    EncodePool(0, locker.data());
    EXPECT_TRUE(std::equal(locker.begin(), locker.end(), pools.begin()));
}

// A record that names a place or a definition outside the tables refuses
// the whole image; nothing in memory changes.
TEST_F(Items, ImagesWithABadRecordAreRefusedWhole) {
    // Most cases sit just past a limit: slots run from 0 to 39, definitions end at 99, and cells
    // end at 90999, as 130 columns by 100 rows by 7 levels make 91000.
    struct Case {
        const char* what;
        void (*spoil)(ItemInstance&);
    } cases[] = {
        {"carried by slot 40", [](ItemInstance& it) { it = {kItemCarried, {}, 40, 0, 1, 0, 0, 0, 0, {}, 0}; }},
        {"carried by slot -1", [](ItemInstance& it) { it = {kItemCarried, {}, -1, 0, 1, 0, 0, 0, 0, {}, 0}; }},
        {"a cell beyond the map", [](ItemInstance& it) { it = {kItemOnCell, {}, 91000, 0, 1, 0, 0, 0, 0, {}, 0}; }},
        {"an unknown kind", [](ItemInstance& it) { it = {3, {}, 0, 0, 1, 0, 0, 0, 0, {}, 0}; }},
        {"category 6", [](ItemInstance& it) { it = {kItemOnCell, {}, 0, 0, 6, 0, 0, 0, 0, {}, 0}; }},
        {"definition 100", [](ItemInstance& it) { it = {kItemCarried, {}, 0, 0, 1, 100, 0, 0, 0, {}, 0}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FillVariedItems();
        std::vector<uint8_t> table(kItemTableBytes), map(kMapItemsBytes), before(kItemTableBytes),
            after(kItemTableBytes);
        ItemInstance bad{};
        c.spoil(bad);
        // Entry 400 lies in all three images: the full table, the map's first 500 and the block of
        // 380 to 429. One bad record thus tests each decoder.
        g_ItemTable[400] = bad;
        EncodeItemTable(table.data());
        EncodeMapItems(map.data());
        std::vector<uint8_t> block(kItemRecordBytes * 50);
        EncodeItemBlock(380, 50, block.data(), block.size());
        // This puts a valid record back into entry 400, so memory differs from the table image
        // only there, and the comparison shows whether the bad record got in.
        FillVariedItems();
        EncodeItemTable(before.data());
        EXPECT_EQ(DecodeItemTable(table.data(), table.size()), 0);
        EXPECT_EQ(DecodeMapItems(map.data(), map.size()), 0);
        EXPECT_EQ(DecodeItemBlock(380, 50, block.data(), block.size()), 0);
        EncodeItemTable(after.data());
        EXPECT_TRUE(before == after);
    }
    // Pools naming a category or definition outside the tables.
    std::vector<uint8_t> pools(kAllPoolsBytes);
    PoolClearAll();
    g_EquipPools[1][5] = {6, 0, 1};
    EncodeAllPools(pools.data());
    PoolClearAll();
    EXPECT_EQ(DecodeAllPools(pools.data(), pools.size()), 0);
    EXPECT_EQ(g_EquipPools[1][5].category, -1);
    EXPECT_EQ(DecodeAllPools(pools.data(), pools.size() - 1), 0);
    EXPECT_EQ(DecodePool(3, pools.data(), kPoolBytes), 0);
}

// The network's item block: the start, the count and the frame's length are
// checked before a record is copied.
TEST_F(Items, ItemBlocksStayInsideTheTable) {
    FillVariedItems();
    std::vector<uint8_t> buffer(kItemRecordBytes * 51);
    // A block holds at most 50 records, must end by 1700 and needs a size of exactly count times
    // the record size. So 1650 + 50 passes and 1651 + 50 does not, and an empty block at 1700 is
    // allowed. INT32_MAX + 1 would overflow a 32-bit sum, yet must be refused.
    struct Case {
        int32_t start, count;
        size_t size;
        int16_t result;
    } cases[] = {
        {0, 50, kItemRecordBytes * 50, 1},    {1650, 50, kItemRecordBytes * 50, 1},
        {1699, 1, kItemRecordBytes, 1},       {1700, 0, 0, 1},
        {1651, 50, kItemRecordBytes * 50, 0}, {0, 51, kItemRecordBytes * 51, 0},
        {-1, 1, kItemRecordBytes, 0},         {0, -1, 0, 0},
        {0, 2, kItemRecordBytes * 3, 0},      {1700, 1, kItemRecordBytes, 0},
        {INT32_MAX, 1, kItemRecordBytes, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeItemBlock(c.start, c.count, buffer.data(), c.size), c.result) << c.start << "+" << c.count;
        EXPECT_EQ(DecodeItemBlock(c.start, c.count, buffer.data(), c.size), c.result) << c.start << "+" << c.count;
    }
    // A block lands on its own instances.
    EncodeItemBlock(0, 2, buffer.data(), kItemRecordBytes * 2);
    // Entry 101 was carried by slot 21 until now, so it matches entry 1, an item on a cell, only
    // if the block was written at its new start.
    ASSERT_EQ(DecodeItemBlock(100, 2, buffer.data(), kItemRecordBytes * 2), 1);
    EXPECT_EQ(g_ItemTable[101].location, g_ItemTable[1].location);
}

}  // namespace
