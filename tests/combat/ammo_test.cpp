// Rounds in hand, burst sizes, the fire-mode toggle, reloads, fuses and
// detonation, and the vehicle guns' first shell.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "combat/ammo.h"
#include "rules/tactical_screen.h"
#include "combat/blast.h"
#include "combat_fixture.h"
#include "core/core.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/vehicles.h"
#include "platform/platform.h"
#include "random_script.h"
#include "records/items.h"
#include "records/packed_cell.h"
#include "records/soldier.h"
#include "rules/equipment.h"
#include "rules/mesh.h"
#include "test_support.h"
#include "support/pass_clock.h"
#include "support/recorders.h"

namespace {

using combattest::CombatTest;


// Write access to the shared definition table, by casting away const. The pointer is used
// unchecked, so the definition has to exist.
EquipDef& Def(int16_t category, int16_t index) { return *const_cast<EquipDef*>(EquipDefAt(category, index)); }

// A small world for weapons and charges: a few definitions written straight into the table, flat
// ground from (0, 0) to (12, 12) and soldier 0 at (4, 4). Hold puts a weapon in his hand, Carry
// gives him other items, and ArmCharge lays a charge on the ground.
class AmmoTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        ClearAllItems();
        // The game's control panel is not linked here.
        testsupport::RecordTacticalViewCalls({"RefreshPanelWeaponModes"});

        // Firearm 0: bursts of 3 to 5, "A", magazine 1 of 30 rounds.
        EquipDef& gun = Def(kCatFirearms, 0);
        gun.W = gun.H = 1;
        gun.ROFLow = 3;
        gun.ROFHigh = 5;
        gun.TOF = kTofA;
        // AT is the number of the ammunition definition the gun accepts, so magazine 2 below
        // serves as the wrong calibre that a reload must pass over.
        gun.AT = 1;
        for (int16_t a : {1, 2}) {
            EquipDef& mag = Def(kCatAmmo, a);
            mag.W = mag.H = 1;
            mag.CAPACITY = int16_t(a == 1 ? 30 : 8);
        }
        Def(kCatMelee, 0).W = Def(kCatMelee, 0).H = 1;
        // Charge 3 (kind 1), smoke 5 (kind 2).
        for (int16_t e : {3, 5}) {
            EquipDef& x = Def(kCatExplosives, e);
            x.W = x.H = 1;
            x.DR = 6;
            x.TYPE = int16_t(e == 3 ? 1 : 2);
            x.radiusInner = 75;
            // The outer radius of 0 is what limits the smoke to one blast area, while charge 3 has
            // two; the fuse test counts on that difference.
            x.radiusOuter = int16_t(e == 3 ? 300 : 0);
        }
        combattest::Ground(0, 0, 12, 12, 0);
        ResetMsnChar(0);
        combattest::PlaceSoldier(0, 4, 4, 0, 4, 3);
        plat::UseFakeClock(true, 1000);
        testsupport::AdvanceClockEachPass(100);
    }
    void TearDown() override {
        testsupport::StopClockEachPass();
        plat::UseFakeClock(false);
        CombatTest::TearDown();
    }
    // A carried item of the definition placed in the location; its number.
    static int16_t Carry(int16_t category, int16_t def, int16_t loc) {
        // GiveItemToChar answers only whether it worked, so the new item's number is found by
        // comparing which entries were carried before and after.
        std::vector<bool> had(kItemInstances);
        for (int i = 0; i < kItemInstances; ++i) had[i] = g_ItemTable[i].locKind == kItemCarried;
        if (GiveItemToChar(0, category, def, loc) != 1) return -1;
        for (int16_t i = 0; i < kItemInstances; ++i)
            if (!had[i] && g_ItemTable[i].locKind == kItemCarried) return i;
        return -1;
    }
    static int16_t Hold(int16_t category, int16_t def, int16_t mode, int16_t rounds) {
        // The old weapon is taken away first, so that repeated calls in a loop don't fill up
        // location 3.
        if (GetItemLocKind(g_MsnChar[0].heldItem) == kItemCarried) RemoveCarriedItem(0, g_MsnChar[0].heldItem);
        const int16_t item = Carry(category, def, 3);
        EXPECT_GE(item, 0);
        g_ItemTable[item].fireMode = mode;
        g_ItemTable[item].rounds = rounds;
        g_MsnChar[0].heldItem = item;
        return item;
    }
    // Writes the item record directly instead of going through a soldier. It takes the lowest free
    // entry, so charges armed one after another get rising numbers; -1 means the table is full.
    // The fuse is kept in the rounds field.
    static int16_t ArmCharge(int16_t def, int16_t fuse, int16_t x, int16_t y) {
        for (int16_t i = 0; i < kItemInstances; ++i) {
            if (g_ItemTable[i].locKind != kItemFree) continue;
            ItemInstance& it = g_ItemTable[i];
            // Clears the whole record, so nothing of an earlier item in this entry shows through.
            it = ItemInstance{};
            it.locKind = kItemOnCell;
            it.location = PackCellIndex(x, y, 0);
            it.category = kCatExplosives;
            it.def = def;
            it.state = 1;
            it.rounds = fuse;
            return i;
        }
        return -1;
    }
};

TEST_F(AmmoTest, BulletsPerBurstAndTheirRange) {
    struct Case {
        const char* name;
        int16_t category, mode, rounds;
        std::vector<int32_t> script, bounds;
        int16_t shots, low, high;
    };
    // A burst is the low rate plus a draw below high - low + 1, here 5 - 3 + 1 = 3, and is then
    // capped by the rounds left. In the first case the draw of 2 gives 3 + 2 = 5, cut to the 2
    // rounds present. The bounds column checks that a burst weapon draws exactly once, even when
    // empty, and that the other cases don't draw.
    const Case cases[] = {
        {"burst capped by the rounds, draw made all the same", kCatFirearms, kTofA, 2, {2}, {3}, 2, 2, 2},
        {"burst, low draw", kCatFirearms, kTofA, 10, {0}, {3}, 3, 3, 5},
        {"burst, high draw", kCatFirearms, kTofA, 10, {2}, {3}, 5, 3, 5},
        {"semi-automatic bursts too", kCatFirearms, kTofSA, 10, {1}, {3}, 4, 3, 5},
        {"empty weapon in burst mode", kCatFirearms, kTofA, 0, {1}, {3}, 0, 0, 0},
        {"single shot", kCatFirearms, kTofSS, 5, {}, {}, 1, 1, 1},
        {"single shot, empty", kCatFirearms, kTofSS, 0, {}, {}, 0, 0, 0},
        {"bolt action", kCatFirearms, kTofBA, 1, {}, {}, 1, 1, 1},
        {"breech loader", kCatFirearms, kTofBR, 1, {}, {}, 1, 1, 1},
        {"unknown mode", kCatFirearms, 7, 10, {}, {}, 0, 0, 0},
        {"a knife fires nothing", kCatMelee, kTofA, 10, {}, {}, 0, 0, 0},
        {"a firearm the table lacks fires nothing", kCatFirearms, kTofA, 10, {}, {}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearAllItems();
        ResetMsnChar(0);
        combattest::PlaceSoldier(0, 4, 4, 0, 4, 3);
        const int16_t held = Hold(c.category, 0, c.mode, c.rounds);
        // Changed only after Hold, which needs a real definition to place the item. The case is
        // picked out by the word in its name, so renaming it changes what is tested.
        if (std::string(c.name).find("lacks") != std::string::npos) g_ItemTable[held].def = 100;
        testsupport::SeedRandom(1);
        testsupport::ScriptRandom(c.script);
        EXPECT_EQ(GetNumShotsFired(0), c.shots);
        EXPECT_EQ(testsupport::RandomBounds(), c.bounds);
        // Values no case expects, so a range function that left its outputs unwritten would fail
        // even where 0 is the answer.
        int16_t low = -9, high = -9;
        GetNumBulletsRange(0, &low, &high);
        EXPECT_EQ(low, c.low);
        EXPECT_EQ(high, c.high);
        EXPECT_EQ(testsupport::RandomBounds(), c.bounds);   // the range draws nothing
    }
}

TEST_F(AmmoTest, EmptyHandHasNoRoundsAndFiresNothing) {
    g_MsnChar[0].heldItem = -1;
    testsupport::SeedRandom(1);
    EXPECT_EQ(GetWeaponAmmo(0), -1);
    EXPECT_EQ(GetWeaponAmmo(-1), -1);
    SetWeaponAmmo(0, 5);
    EXPECT_EQ(GetNumShotsFired(0), 0);
    int16_t low = 1, high = 1;
    GetNumBulletsRange(0, &low, &high);
    EXPECT_EQ(low + high, 0);
    EXPECT_EQ(GetNumShotsFired(40), 0);
    // Unlike an empty weapon in burst mode, an empty hand must not use up a random number, as that
    // would shift all later draws.
    EXPECT_EQ(testsupport::RandomDrawCount(), 0);
    const int16_t gun = Hold(kCatFirearms, 0, kTofA, 4);
    SetWeaponAmmo(0, 9);
    EXPECT_EQ(g_ItemTable[gun].rounds, 9);
    EXPECT_EQ(GetWeaponAmmo(0), 9);
}

TEST_F(AmmoTest, FireModeToggle) {
    struct Case {
        int16_t tof, mode, next;
    };
    // Only the two types that can fire bursts go from mode 1 to 2. From 0, 2, 3 or 4 the toggle
    // comes back to 1, and single-shot types stay there.
    const Case cases[] = {
        {kTofSA, 1, 2}, {kTofA, 1, 2}, {kTofA, 2, 1}, {kTofSA, 0, 1}, {kTofSS, 1, 1},
        {kTofA, 3, 1},  {kTofA, 4, 1}, {kTofBA, 1, 1}, {kTofBR, 1, 1},
    };
    for (const Case& c : cases) {
        Def(kCatFirearms, 0).TOF = c.tof;
        const int16_t gun = Hold(kCatFirearms, 0, c.mode, 10);
        const int before = testsupport::CountHookCalls("RefreshPanelWeaponModes");
        EXPECT_EQ(prim_ToggleFireMode(0), 1);
        EXPECT_EQ(g_ItemTable[gun].fireMode, c.next) << "TOF " << c.tof << " mode " << c.mode;
        EXPECT_EQ(testsupport::CountHookCalls("RefreshPanelWeaponModes") - before, 1);
    }
    const int before = testsupport::CountHookCalls("RefreshPanelWeaponModes");
    g_MsnChar[0].heldItem = -1;
    EXPECT_EQ(prim_ToggleFireMode(0), 0);
    // The panel is refreshed even when there was no weapon to switch.
    EXPECT_EQ(testsupport::CountHookCalls("RefreshPanelWeaponModes") - before, 1);
}

TEST_F(AmmoTest, ReloadTakesTheLastMagazineOfTheFirstLocationHoldingOne) {
    EXPECT_EQ(ReloadHeldWeapon(0), -1);   // nothing in hand
    const int16_t other = Carry(kCatAmmo, 2, 0);   // another calibre, first in location 0
    const int16_t first = Carry(kCatAmmo, 1, 0);
    const int16_t last = Carry(kCatAmmo, 1, 0);
    const int16_t later = Carry(kCatAmmo, 1, 2);
    ASSERT_TRUE(other >= 0 && first >= 0 && last >= 0 && later >= 0);
    // Items in a location are counted from 1, and the third is the newest one given. This pins
    // down the layout that the expected order of use below depends on.
    ASSERT_EQ(GetNthMeshItem(0, 3, 0), last);
    const int16_t gun = Hold(kCatFirearms, 0, kTofA, 7);
    g_ItemTable[last].rounds = 2;   // a part-used magazine still fills the weapon
    EXPECT_EQ(ReloadHeldWeapon(0), 1);
    EXPECT_EQ(g_ItemTable[gun].rounds, 30);
    EXPECT_EQ(g_ItemTable[last].locKind, kItemFree);
    EXPECT_EQ(g_ItemTable[first].locKind, kItemCarried);
    EXPECT_EQ(g_ItemTable[later].locKind, kItemCarried);
    // Location 0 is used up from its newest magazine back before location 2 is touched, so the
    // order is last, first, later.
    EXPECT_EQ(ReloadHeldWeapon(0), 1);
    EXPECT_EQ(g_ItemTable[first].locKind, kItemFree);
    EXPECT_EQ(ReloadHeldWeapon(0), 1);
    EXPECT_EQ(g_ItemTable[later].locKind, kItemFree);
    // Only the wrong calibre is left by now, so the reload fails and must leave that magazine
    // where it is.
    EXPECT_EQ(ReloadHeldWeapon(0), -1);
    EXPECT_EQ(g_ItemTable[other].locKind, kItemCarried);
    // A knife in hand has no ammunition type.
    Hold(kCatMelee, 0, 0, 0);
    EXPECT_EQ(ReloadHeldWeapon(0), -1);
}

TEST_F(AmmoTest, NthCarriedItemInItemOrder) {
    const int16_t a = Carry(kCatAmmo, 1, 2);
    const int16_t g = Carry(kCatFirearms, 0, 0);
    const int16_t b = Carry(kCatAmmo, 2, 0);
    // The search follows item numbers, not locations or the order of giving. Taking min and max
    // keeps the test from assuming which numbers the table handed out.
    EXPECT_EQ(FindNthCarriedAmmo(0, 1), std::min(a, b));
    EXPECT_EQ(FindNthCarriedAmmo(0, 2), std::max(a, b));
    EXPECT_EQ(FindNthCarriedAmmo(0, 3), -1);
    // Counting starts at 1, so 0 finds nothing.
    EXPECT_EQ(FindNthCarriedAmmo(0, 0), -1);
    EXPECT_EQ(FindNthCarriedFirearm(0, 1), g);
    EXPECT_EQ(FindNthCarriedFirearm(1, 1), -1);
}

// How many blasts the charges set off since the call log was cleared.
int BlastCalls(const char* tag) {
    int n = 0;
    // Counts blast areas rather than charges: a charge with an inner and an outer radius logs the
    // tag twice.
    for (const std::string& c : testsupport::Calls()) n += c == std::string("RandomSetTag:") + tag;
    return n;
}

TEST_F(AmmoTest, FuseTimeline) {
    ResetMsnChar(1);
    combattest::PlaceSoldier(1, 5, 5, 0, 4, 3);
    const int16_t two = ArmCharge(3, 2, 5, 5);
    const int16_t zero = ArmCharge(5, 0, 8, 8);
    const int16_t unarmed = ArmCharge(3, 0, 9, 9);
    // State 0 means not armed, so its fuse of 0 must not set it off in any of the detonations
    // below.
    g_ItemTable[unarmed].state = 0;
    testsupport::Calls().clear();
    DetonateExplosives();   // the fuse-0 charge goes at once: smoke, inner radius only
    EXPECT_EQ(g_ItemTable[zero].locKind, kItemFree);
    EXPECT_EQ(g_ItemTable[two].rounds, 2);
    EXPECT_EQ(BlastCalls("Target_DamageBlastArea"), 1);
    EXPECT_NE(GetCellSmoke(9, 8, 0), 0);
    EXPECT_NE(GetCellSmoke(8, 7, 0), 0);
    EXPECT_EQ(GetCellSmoke(5, 5, 0), 0);
    EXPECT_EQ(g_MsnChar[1].damage, 0);
    testsupport::Calls().clear();
    CountDownFuses();
    EXPECT_EQ(g_ItemTable[two].rounds, 1);
    // Counting down and detonating are separate steps, and a charge goes off only at 0. With 1
    // left this call must do nothing.
    DetonateExplosives();
    EXPECT_EQ(BlastCalls("Target_DamageBlastArea"), 0);
    CountDownFuses();
    CountDownFuses();   // stays at 0
    EXPECT_EQ(g_ItemTable[two].rounds, 0);
    DetonateExplosives();
    EXPECT_EQ(BlastCalls("Target_DamageBlastArea"), 2);   // inner and outer
    EXPECT_EQ(g_ItemTable[two].locKind, kItemFree);
    EXPECT_GE(g_MsnChar[1].damage, 99);   // he stood on the charge
    // The dead man no longer holds his cell, so others looking it up find nobody.
    EXPECT_EQ(FindCharacterAtCell(5, 5, 0), -1);
    EXPECT_EQ(g_ItemTable[unarmed].locKind, kItemOnCell);
    EXPECT_EQ(g_ItemTable[unarmed].state, 0);
}

TEST_F(AmmoTest, CarriedChargeGoesOffWithItsCarrier) {
    const int16_t charge = Carry(kCatExplosives, 3, 0);
    ASSERT_GE(charge, 0);
    // A carried charge uses the same state and fuse fields as one on the ground, but the blast is
    // centred on its carrier's cell.
    g_ItemTable[charge].state = 1;
    g_ItemTable[charge].rounds = 0;
    DetonateExplosives();
    EXPECT_EQ(CountCarriedItems(0), 0);
    EXPECT_GE(g_MsnChar[0].damage, 99);
    EXPECT_EQ(FindCharacterAtCell(4, 4, 0), -1);
}

TEST_F(AmmoTest, ChargeWithoutAPlaceIsReportedAndEndsTheScan) {
    const int16_t lost = ArmCharge(3, 0, 5, 5);
    // Gets a higher entry than the lost charge, so the scan meets the lost one first and stops
    // before reaching this one.
    const int16_t next = ArmCharge(3, 0, 6, 6);
    g_ItemTable[lost].locKind = 3;
    plat::ClearMessageBoxLog();
    DetonateExplosives();
    ASSERT_EQ(plat::MessageBoxLog().size(), 1u);
    EXPECT_EQ(plat::MessageBoxLog()[0].text, "Can't Detonate - No Assignment");
    EXPECT_EQ(plat::MessageBoxLog()[0].caption, "ERROR");
    // State -1 takes the charge out of later scans, which is why the second call below gets past
    // it and reports nothing more.
    EXPECT_EQ(g_ItemTable[lost].state, -1);
    EXPECT_EQ(g_ItemTable[next].state, 1);   // waits for the next call
    DetonateExplosives();
    EXPECT_EQ(g_ItemTable[next].locKind, kItemFree);
    int reports = 0;
    for (const plat::BoxRecord& b : plat::MessageBoxLog()) reports += b.text == "Can't Detonate - No Assignment";
    EXPECT_EQ(reports, 1);
}

TEST_F(AmmoTest, CarrierWhoIsNowhereLosesTheChargeWithoutABlast) {
    const int16_t charge = Carry(kCatExplosives, 3, 0);
    g_ItemTable[charge].state = 1;
    g_ItemTable[charge].rounds = 0;
    // He keeps the item but has no cell any more, so there is no place for a blast to be centred
    // on.
    SetCharacterPlacementType(0, kPlacementFree);
    testsupport::Calls().clear();
    DetonateExplosives();
    EXPECT_EQ(g_ItemTable[charge].state, -1);
    EXPECT_EQ(BlastCalls("Target_DamageBlastArea"), 0);
}

TEST_F(AmmoTest, VehicleGunsTakeOneShellFromTheirReserve) {
    ClearVehicles();
    // Loading is expected below although inUse is 0 for each vehicle: the reserve alone decides.
    for (Vehicle& v : g_Vehicles) v.inUse = 0;
    SetVehicleAmmo(0, 3);
    SetVehicleAmmo(1, 1);
    SetVehicleLoaded(1, 1);   // already loaded: takes one all the same
    SetVehicleAmmo(2, 0);
    // The reserves go from 3 to 2 and from 1 to 0, and both guns end up loaded. The empty one
    // stays at 0 instead of going negative, and its gun stays unloaded.
    LoadVehicleGuns();
    EXPECT_EQ(GetVehicleAmmo(0), 2);
    EXPECT_EQ(GetVehicleLoaded(0), 1);
    EXPECT_EQ(GetVehicleAmmo(1), 0);
    EXPECT_EQ(GetVehicleLoaded(1), 1);
    EXPECT_EQ(GetVehicleAmmo(2), 0);
    EXPECT_EQ(GetVehicleLoaded(2), 0);
}

}  // namespace
