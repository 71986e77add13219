// The weapon in hand at placement: the carried firearm of the highest
// rating, the first of equals, never one rated 0 or below, never another
// category.
#include <string>

#include "fixture.h"
#include "map/cells.h"
#include "random_script.h"
#include "records/items.h"
#include "records/soldier.h"
#include "rules/equipment.h"
#include "rules/item_rules.h"
#include "rules/mesh.h"
#include "rules/rules.h"
#include "test_support.h"

namespace {

class BestWeapon : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        ResetAllMsnChars();
        testsupport::SeedRandom(1);
        // Firearms rated 5, 9, 9, 0 and -3; a knife rated 20.
        testsupport::WriteFile(dir.path() + "/equip.def",
                               "FIREARMS\nNAME=Pistol\nW=1 H=1 PRI=5\nNAME=Rifle\nW=1 H=1 PRI=9\n"
                               "NAME=Carbine\nW=1 H=1 PRI=9\nNAME=Flare\nW=1 H=1 PRI=0\n"
                               "NAME=Broken\nW=1 H=1 PRI=-3\n"
                               "MELEE\nNAME=Knife\nW=1 H=1 PRI=20\nEND\n");
        ASSERT_EQ(ReadInEquipDefs((dir.path() + "/equip.def").c_str()), 1);
    }
    void TearDown() override {
        FreshTest::TearDown();
    }
    // Carries a new item of the category and definition in the next free
    // cell of the belt and pack locations.
    int16_t Carry(int16_t slot, int16_t category, int16_t def) {
        const int16_t item = CreateCarriedItem(slot, category, def);
        for (int16_t loc = 0; loc < kMeshLocations; ++loc)
            for (int16_t c = 0; c < kMeshWidth[loc]; ++c)
                for (int16_t r = 0; r < kMeshHeight[loc]; ++r)
                    if (PlaceItemInMeshChecked(slot, loc, c, r, item) == 1) return item;
        ADD_FAILURE() << "no room";
        return -1;
    }
};

TEST_F(BestWeapon, HighestRatedFirearmInHand) {
    const int16_t pistol = Carry(3, kCatFirearms, 0);
    const int16_t rifle = Carry(3, kCatFirearms, 1);
    Carry(3, kCatFirearms, 2);  // rated as the rifle, found later
    Carry(3, kCatMelee, 0);     // rated higher, but no firearm
    SelectBestWeapon(3);
    EXPECT_EQ(g_MsnChar[3].heldItem, rifle);

    ResetMsnChar(4);
    Carry(4, kCatFirearms, 3);
    Carry(4, kCatFirearms, 4);
    Carry(4, kCatMelee, 0);
    g_MsnChar[4].heldItem = pistol;
    SelectBestWeapon(4);
    EXPECT_EQ(g_MsnChar[4].heldItem, -1);
}

TEST_F(BestWeapon, EverySlotAndNoneOutside) {
    const int16_t a = Carry(0, kCatFirearms, 0);
    const int16_t b = Carry(39, kCatFirearms, 1);
    g_MsnChar[7].heldItem = 123;
    SelectBestWeaponAll();
    EXPECT_EQ(g_MsnChar[0].heldItem, a);
    EXPECT_EQ(g_MsnChar[39].heldItem, b);
    EXPECT_EQ(g_MsnChar[7].heldItem, -1);
    SelectBestWeapon(-1);
    SelectBestWeapon(40);
}

}  // namespace
