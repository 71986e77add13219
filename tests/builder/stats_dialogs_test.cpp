// Character Stats with the equipment screen, and the Weapons Locker.
#include <gtest/gtest.h>

#include <cstring>

#include "builder/dlg_stats.h"
#include "builder/equipmnu.h"
#include "builder_fixture.h"
#include "dlg_script.h"
#include "map/characters.h"
#include "records/pools.h"
#include "rules/equipment.h"
#include "rules/item_rules.h"
#include "rules/mesh.h"

namespace {

using buildertest::BuilderTest;
using namespace dlgs;

class StatsDialogs : public BuilderTest {
protected:
    void SetUp() override {
        BuilderTest::SetUp();
        Start();
        PoolClearAll();
        g_ViewState.cursor.x = 20;
        g_ViewState.cursor.y = 20;
        g_ViewState.cursor.level = 0;
    }
    int16_t SoldierHere(int16_t n) {
        ResetMsnChar(n);
        EXPECT_EQ(PlaceCharacterAtCell(n, 20, 20, 0), 1);
        SetCharacterClassCode(n, 16);
        SetCharNation(n, 0);
        SetCharRank(n, 2);
        SetCharPlayerControlled(n, 1);
        SetCharAIType(n, 3);
        SetCharPrimaryClass(n, 2);
        SetCharSecondaryClass(n, 1);
        SetCharPresenceChance(n, 80);
        SetCharMedic(n, 0);
        SetCharPlayerSlot(n, 0);
        SetCharENC(n, 20);
        return n;
    }
};

int16_t MasterOf(const char* name) {
    for (int16_t m = 0; m < GetMasterCount(); ++m) {
        int16_t c = -1, d = -1;
        char buf[kEquipNameSize];
        GetMasterListEntry(m, &c, &d);
        GetItemName(c, d, buf, sizeof buf);
        if (std::strcmp(buf, name) == 0) return m;
    }
    ADD_FAILURE() << name << " is not in the master list";
    return -1;
}

TEST_F(StatsDialogs, CharacterStatsStoresOnDoneOnly) {
    const int16_t n = SoldierHere(5);
    // The close box and Esc do nothing: the dialog stays open for "&Done".
    SetBuilderDialogScript(102, {Sel(1014, 0), Sel(1015, 6), Sel(1017, 4), Sel(1018, 5), Text(1211, "45"),
                                 Click(1012), Click(1011), Close(), Esc(), Click(1114)});
    EXPECT_EQ(RunCharacterStatsDialog(), 1);
    EXPECT_TRUE(BuilderDialogScriptsEmpty());
    EXPECT_EQ(GetCharPlayerControlled(n), 0);
    EXPECT_EQ(GetCharAIType(n), 6);
    EXPECT_EQ(GetCharPrimaryClass(n), 4);
    EXPECT_EQ(GetCharSecondaryClass(n), 5);
    EXPECT_EQ(GetCharPresenceChance(n), 45);
    EXPECT_EQ(GetCharMedic(n), 1);
    EXPECT_EQ(GetCharPlayerSlot(n), 0) << "the replacement mark is hidden";
    EXPECT_EQ(GetCharRank(n), 2);
    EXPECT_EQ(GetCharNation(n), 0);

    // Out of range or no number: the old presence chance.
    SetBuilderDialogScript(102, {Text(1211, "101"), Click(1114)});
    RunCharacterStatsDialog();
    EXPECT_EQ(GetCharPresenceChance(n), 45);
    SetBuilderDialogScript(102, {Text(1211, "lots"), Click(1114)});
    RunCharacterStatsDialog();
    EXPECT_EQ(GetCharPresenceChance(n), 45);
}

TEST_F(StatsDialogs, ChangingTheNationalityRefillsTheRanks) {
    const int16_t n = SoldierHere(7);
    SetBuilderDialogScript(102, {Sel(1045, 1), Click(1114)});
    RunCharacterStatsDialog();
    EXPECT_EQ(GetCharNation(n), 1);
    EXPECT_EQ(GetCharRank(n), 0) << "the German group's first rank";
    SetBuilderDialogScript(102, {Sel(1045, 3), SelText(1047, "Sergent"), Click(1114)});
    RunCharacterStatsDialog();
    EXPECT_EQ(GetCharNation(n), 3);
    EXPECT_EQ(GetCharRank(n), 2);
    // Ranks of another nation's group are not offered.
    SetBuilderDialogScript(102, {SelText(1047, "Hauptmann"), Click(1114)});
    RunCharacterStatsDialog();
    EXPECT_EQ(GetCharRank(n), 2);

    BuilderDialog dlg;
    DlgControl ranks;
    ranks.id = 1047;
    ranks.kind = CtlKind::Combo;
    dlg.controls = {ranks};
    FillSoldierList(&dlg);
    FillCharacterControl(&dlg, 1045, 1);
    EXPECT_EQ(dlg.controls[0].items,
              (std::vector<std::string>{"Schuetze", "Gefreiter", "Unteroffizier", "Leutnant", "Hauptmann"}));
    FillCharacterControl(&dlg, 1045, 9);
    EXPECT_TRUE(dlg.controls[0].items.empty()) << "a nation without a group";
}

TEST_F(StatsDialogs, EncumbranceIsWrittenOnEachScrollAndNeverBelowTheLoad) {
    const int16_t n = SoldierHere(2);
    ASSERT_EQ(GiveItemToChar(n, kCatFirearms, 0, 0), 1);
    const int16_t load = GetCharLoad(n);
    ASSERT_GT(load, 0);
    SetBuilderDialogScript(102, {Up(1214, -30), Click(1114)});
    RunCharacterStatsDialog();
    EXPECT_EQ(GetCharENC(n), load);
    SetBuilderDialogScript(102, {Up(1214, 40), Click(1114)});
    RunCharacterStatsDialog();
    EXPECT_EQ(GetCharENC(n), 30);
    SetBuilderDialogScript(102, {Text(1213, std::to_string(load - 1)), Click(1114)});
    RunCharacterStatsDialog();
    EXPECT_EQ(GetCharENC(n), 30) << "below the load is refused";
    SetBuilderDialogScript(102, {Text(1213, "25"), Click(1114)});
    RunCharacterStatsDialog();
    EXPECT_EQ(GetCharENC(n), 25);
}

TEST_F(StatsDialogs, CharacterStatsWithoutASoldier) {
    g_ViewState.cursor.x = 40;
    SetBuilderDialogScript(102, {Sel(1045, 1), Click(1115), Up(1214, 1), Click(1114)});
    EXPECT_EQ(RunCharacterStatsDialog(), 1);
    EXPECT_TRUE(BuilderDialogScriptsEmpty());
}

TEST_F(StatsDialogs, OutfittingChangesTheSoldiersKit) {
    const int16_t n = SoldierHere(4);
    SetCharENC(n, 30);
    SetCharPortrait(n, -1);
    const int16_t knife = MasterOf("Field Knife");
    SetBuilderDialogScript(102, {Click(1115), Click(1114)});
    // Weapons tab: the knife is the last row group; take it from the
    // equipment tab instead, where the first row is known.
    SetEquipMenuScript({{EquipMenuAction::Left, 2, 2, {}},     // portrait: image 3 -> 6
                        {EquipMenuAction::Right, 2, 2, {}},    // back to 3
                        {EquipMenuAction::Right, 2, 2, {}},    // wraps to 264
                        {EquipMenuAction::Left, 20, 3, {}},    // equipment tab
                        {EquipMenuAction::Left, 6, 1, {}},     // take its first row
                        {EquipMenuAction::Left, 7, 1, {}},     // into location 0 (2 x 6)
                        {EquipMenuAction::Left, 20, 1, {}}});
    RunCharacterStatsDialog();
    EXPECT_TRUE(BuilderDialogScriptsEmpty());
    EXPECT_EQ(GetCharPortrait(n), 88);
    EXPECT_EQ(CountCarriedItems(n), 1);
    const int16_t item = GetCharMeshCell(n, 0, 0, 0);
    ASSERT_GE(item, 0);
    int16_t c = -1, d = -1;
    GetMasterListEntry(GetItemMasterIndex(item), &c, &d);
    EXPECT_EQ(c, kCatEquipment);
    (void)knife;
}

TEST_F(StatsDialogs, EquipmentScreenTakesLiftsAndReturns) {
    const int16_t n = SoldierHere(8);
    SetCharENC(n, 30);
    ASSERT_EQ(OpenEquipmentScreen(n), 1);
    EquipMenuLeftClick(20, 3);
    const int16_t first = EquipMenuRowMaster(1);
    ASSERT_GE(first, 0);
    EXPECT_EQ(EquipMenuCurrent().stock[first], 550);
    EquipMenuLeftClick(6, 1);
    EXPECT_EQ(EquipMenuCurrent().held, first);
    EXPECT_EQ(EquipMenuCurrent().stock[first], 549);
    // A click on an occupied cell while holding changes nothing.
    EquipMenuLeftClick(7, 1);
    EXPECT_EQ(EquipMenuCurrent().held, -1);
    EquipMenuLeftClick(6, 1);
    EquipMenuLeftClick(7, 1);
    EXPECT_EQ(EquipMenuCurrent().held, first) << "never swapped";
    // A right click anywhere returns what is held.
    EquipMenuRightClick(15, 1);
    EXPECT_EQ(EquipMenuCurrent().held, -1);
    EXPECT_EQ(EquipMenuCurrent().stock[first], 549);
    // Lifting from the mesh frees the instance; the return slot takes it back.
    EquipMenuLeftClick(7, 1);
    EXPECT_EQ(EquipMenuCurrent().held, first);
    EXPECT_EQ(CountCarriedItems(n), 0);
    EquipMenuLeftClick(6, 6);
    EXPECT_EQ(EquipMenuCurrent().stock[first], 550);
    // The screen leaves with nothing on the pointer.
    EquipMenuLeftClick(6, 1);
    CloseEquipmentScreen();
    EXPECT_EQ(EquipMenuCurrent().stock[first], 550);
    EXPECT_FALSE(EquipMenuCurrent().open);
    EXPECT_EQ(OpenEquipmentScreen(-1), 0);
    EXPECT_EQ(OpenEquipmentScreen(40), 0);
}

TEST_F(StatsDialogs, LockerLinesAndTabs) {
    // Names of 7 and 17 characters, for a firearm and another item.
    struct Case {
        const char* item;
        int16_t q, rounds;
        const char* rename;
        int tabsBeforeQty;
    } cases[] = {{"Machine Pistol 06", 3, 12, nullptr, 1}, {"Satchel", 2, 0, nullptr, 3},
                 {"Pistol 02", 1, 0, "Pistol7", 3},        {"Heavy Charge", 4, 0, "Heavy Charge 1234", 2},
                 {"Automatic Rifle 21", 0, 5, nullptr, 1}, {"Hand Grenade", 0, 0, nullptr, -1}};
    for (const Case& c : cases) {
        const int16_t m = MasterOf(c.item);
        int16_t cat = -1, def = -1;
        GetMasterListEntry(m, &cat, &def);
        EquipDef* d = const_cast<EquipDef*>(EquipDefAt(cat, def));
        if (c.rename) std::snprintf(d->name, sizeof d->name, "%s", c.rename);
        PoolClearAll();
        for (int i = 0; i < c.q; ++i) PoolAdd(0, cat, def);
        const int16_t ammo = cat == kCatFirearms ? GetFirearmAmmoDef(def) : int16_t(-1);
        for (int i = 0; i < c.rounds; ++i) PoolAdd(0, kCatAmmo, ammo);
        const std::string line = LockerLine(m);
        if (c.tabsBeforeQty < 0) {
            EXPECT_EQ(line, "") << c.item;
            continue;
        }
        char qty[16];
        std::snprintf(qty, sizeof qty, "[Qty %2d]", c.q);
        std::string want = std::string(d->name) + std::string(size_t(c.tabsBeforeQty), '\t') + qty;
        if (cat == kCatFirearms) {
            char ammoName[kEquipNameSize];
            GetItemName(kCatAmmo, ammo, ammoName, sizeof ammoName);
            char rounds[300];
            std::snprintf(rounds, sizeof rounds, "\t[%s X %3d]", ammoName, c.rounds);
            want += rounds;
        }
        EXPECT_EQ(line, want) << c.item;
    }
    ResetEquipDefs();
}

TEST_F(StatsDialogs, WeaponsLockerSetsThePool) {
    const int16_t pistol = MasterOf("Pistol 02");
    const int16_t knife = MasterOf("Field Knife");
    int16_t pc = -1, pd = -1, kc = -1, kd = -1;
    GetMasterListEntry(pistol, &pc, &pd);
    GetMasterListEntry(knife, &kc, &kd);
    const int16_t ammo = GetFirearmAmmoDef(pd);
    // The item box lists every definition but ammunition, in master order.
    auto boxIndex = [](int16_t master) {
        int32_t k = 0;
        for (int16_t m = 0; m < master; ++m) {
            int16_t c = -1, d = -1;
            GetMasterListEntry(m, &c, &d);
            if (c != kCatAmmo) ++k;
        }
        return k;
    };
    SetBuilderDialogScript(136, {Sel(1049, boxIndex(pistol)), Text(1191, "3"), Text(1193, "9"), Click(1117),
                                 Sel(1049, boxIndex(knife)), Text(1191, "2"), Text(1193, "7"), Click(1117), Close()});
    EXPECT_EQ(RunWeaponsLockerDialog(), 0);
    EXPECT_EQ(PoolGetCount(0, pc, pd), 3);
    EXPECT_EQ(PoolGetCount(0, kCatAmmo, ammo), 9) << "a knife has no rounds: Ammo stays disabled";
    EXPECT_EQ(PoolGetCount(0, kc, kd), 2);

    // Quantity 0: the pistol's line stays while its rounds remain; a click
    // on a line chooses its item.
    SetBuilderDialogScript(136, {Sel(1184, 0), Text(1191, "0"), Click(1117), Click(1114)});
    RunWeaponsLockerDialog();
    EXPECT_EQ(PoolGetCount(0, pc, pd), 0);
    EXPECT_NE(LockerLine(pistol), "");
    SetBuilderDialogScript(136, {Sel(1049, boxIndex(pistol)), Text(1193, "0"), Click(1117), Click(1114)});
    RunWeaponsLockerDialog();
    EXPECT_EQ(LockerLine(pistol), "");

    // A full pool refuses a new item without looping.
    PoolClearAll();
    for (int16_t i = 0; i < kPoolEntries; ++i) g_EquipPools[0][i] = {kCatExplosives, i, 1};
    SetBuilderDialogScript(136, {Sel(1049, boxIndex(knife)), Text(1191, "5"), Click(1117), Click(1114)});
    RunWeaponsLockerDialog();
    EXPECT_EQ(PoolGetCount(0, kc, kd), 0);
    EXPECT_TRUE(BuilderDialogScriptsEmpty());
}

}  // namespace
