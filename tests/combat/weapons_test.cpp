// Weapon orders: their costs, refusals and the events a computer side gets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "action_fixture.h"
#include "rules/tactical_screen.h"
#include "combat/prim_common.h"
#include "combat/weapons.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/vehicles.h"
#include "records/items.h"
#include "records/packed_cell.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/equipment.h"
#include "rules/mesh.h"
#include "rules/predicates.h"
#include "voice_ear.h"
#include "support/recorders.h"

namespace {

using combattest::ActionTest;
using combattest::kX0;
using combattest::kY0;

// Runs one weapon order at a time for soldier 0 and checks what it returns, what it costs and what
// it leaves in the global tables. SetUp rewrites the equipment definitions in place through Def,
// so it has to run before Carry hands out items built on them. Carry finds the new item's number,
// Hold puts that item in his hands, and the prim_ call then works on the same global records the
// test reads back. Refusals return -1; what the player or a computer side learns is read from the
// spoken text, the voice channels and the posted events.
EquipDef& Def(int16_t category, int16_t index) { return *const_cast<EquipDef*>(EquipDefAt(category, index)); }

// Five cells in from the fixture's origin on both axes; targets and vehicle cells are given as
// offsets from here, so they follow if it moves.
constexpr int16_t kX = kX0 + 5, kY = kY0 + 5;

// Soldier 0 of side 0 is the subject throughout. Because his number is 0, the voice lines come
// back as 0 * 100 + category, which is why tests compare Heard() with a bare category constant.
class WeaponsTest : public ActionTest {
protected:
    // The base fixture goes first, then the item table is emptied so that Carry starts from
    // nothing, and only then are definitions and soldier filled in.
    void SetUp() override {
        ActionTest::SetUp();
        ClearAllItems();
        ear.Open({0});
        // Rifle 0 (reload 8), machine gun 26 (WA 5), mortar-like 2 (WA 4),
        // magazine 1 of 10 rounds, knife 0, charge 3.
        for (int16_t f : {0, 2, 26, 27}) {
            EquipDef& d = Def(kCatFirearms, f);
            d.W = d.H = 1;
            d.AT = 1;
            d.RT = 8;
            d.TOF = kTofSS;
        }
        Def(kCatFirearms, 2).WA = 4;
        // Definitions 26 and 27 get the same value so that both count as machine guns, which lets
        // a test tell the first one found from a second.
        Def(kCatFirearms, 26).WA = 5;
        Def(kCatFirearms, 27).WA = 5;
        EquipDef& mag = Def(kCatAmmo, 1);
        mag.W = mag.H = 1;
        // The 10 here is the number of rounds a successful load leaves in the rifle.
        mag.CAPACITY = 10;
        Def(kCatMelee, 0).W = Def(kCatMelee, 0).H = 1;
        Def(kCatExplosives, 3).W = Def(kCatExplosives, 3).H = 1;
        Soldier(0, kX, kY, 3, 0);
        CurrentSide = 0;
        // prim_ChangeWeapon is given a side, not a soldier, so the side's record has to name
        // soldier 0.
        g_TeamTable[0].soldier = 0;
    }
    void TearDown() override {
        ActionTest::TearDown();
    }
    combattest::VoiceEar ear;
    static MsnChar& S() { return g_MsnChar[0]; }
    // A carried item of the definition in the location; its number.
    static int16_t Carry(int16_t category, int16_t def, int16_t loc) {
        // GiveItemToChar reports only success, so the new number is found by comparison: note
        // which instances are carried, give the item, then take the first one carried now but not
        // before. With 0 and 1 already carried and 2 added, the answer is 2. A refused gift gives
        // -1.
        std::vector<bool> had(kItemInstances);
        for (int i = 0; i < kItemInstances; ++i) had[i] = g_ItemTable[i].locKind == kItemCarried;
        if (GiveItemToChar(0, category, def, loc) != 1) return -1;
        for (int16_t i = 0; i < kItemInstances; ++i)
            if (!had[i] && g_ItemTable[i].locKind == kItemCarried) return i;
        return -1;
    }
    // Sets heldItem directly instead of going through EquipFirearm, so the posture stays as the
    // test left it.
    static int16_t Hold(int16_t category, int16_t def, int16_t loc = 3) {
        const int16_t item = Carry(category, def, loc);
        EXPECT_GE(item, 0);
        S().heldItem = item;
        return item;
    }
    static void Computer(int16_t side) { g_TeamTable[side].control = kControlComputer; }
    // Looks through everything logged and compares priority and state but not the soldier. A row
    // that expects no event therefore depends on the log having been emptied before it.
    static bool Posted(uint32_t priority, int32_t state) {
        for (const AIEvent& e : combattest::PostedEvents())
            if (e.priority == priority && e.state == state) return true;
        return false;
    }
};

// A load costs 8 points. Without point saving only a negative balance refuses, so 0 goes to -8;
// with pointSave 1, 8 points would end at 0 and are refused, while 9 end at 1 and pass.
TEST_F(WeaponsTest, LoadPaysTheReloadCostOrRefusesUnchanged) {
    struct Case {
        const char* name;
        int16_t ap, pointSave;
        bool magazine, computer, holdKnife;
        int16_t result, apAfter, rounds;
        bool text139, event;
    };
    const Case cases[] = {
        {"loads and pays", 20, 0, true, false, false, 1, 12, 10, false, false},
        {"0 points, no point saving: negative", 0, 0, true, false, false, 1, -8, 10, false, false},
        {"below 0 refused", -1, 0, true, false, false, -1, -1, 0, false, false},
        {"point saving leaves too few", 8, 1, true, false, false, -1, 8, 0, true, false},
        {"point saving with enough", 9, 1, true, false, false, 1, 1, 10, false, false},
        {"no magazine, human", 20, 0, false, false, false, -1, 20, 0, false, false},
        {"no magazine, computer queues 275/5", 20, 0, false, true, false, -1, 20, 0, false, true},
        {"a knife is not loaded", 20, 0, true, false, true, -1, 20, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearAllItems();
        // Takes his body off the map before he is placed again, so that the previous row's marks
        // are not left behind.
        SetSoldierBodyCells(0, 0);
        Soldier(0, kX, kY, 3, 0);
        combattest::ClearActionLog();
        // In these rows control 0 stands for the computer and 1 for a person.
        g_TeamTable[0].control = c.computer ? 0 : 1;
        testsupport::RecordTacticalViewCalls({"RefreshPanelAmmo"});
        // Counted before the order so that the difference below belongs to this row alone.
        const int refreshesBefore = testsupport::CountHookCalls("RefreshPanelAmmo");
        const int16_t gun = c.holdKnife ? Hold(kCatMelee, 0) : Hold(kCatFirearms, 0);
        // Starts empty, so 10 rounds afterwards can only have come from the magazine.
        g_ItemTable[gun].rounds = 0;
        if (c.magazine) Carry(kCatAmmo, 1, 1);
        S().ap = c.ap;
        S().pointSave = c.pointSave;
        EXPECT_EQ(prim_Load(0), c.result);
        EXPECT_EQ(S().ap, c.apAfter);
        EXPECT_EQ(g_ItemTable[gun].rounds, c.rounds);
        // The no-points text goes only with the point-saving refusal; the soldier already below 0
        // is refused without it.
        EXPECT_EQ(Said(kTextNoPoints), c.text139);
        EXPECT_EQ(Posted(275, 5), c.event);
        // The panel is refreshed once for a load that worked and not at all for a refusal.
        EXPECT_EQ(testsupport::CountHookCalls("RefreshPanelAmmo") - refreshesBefore, c.result == 1 ? 1 : 0);
    }
}

TEST_F(WeaponsTest, UnloadAndUnjam) {
    const int16_t gun = Hold(kCatFirearms, 0);
    g_ItemTable[gun].rounds = 7;
    S().ap = 30;
    // Unloading reports success here yet leaves both the rounds and the points alone.
    EXPECT_EQ(prim_Unload(0), 1);
    EXPECT_EQ(g_ItemTable[gun].rounds, 7);
    EXPECT_EQ(S().ap, 30);

    struct Case {
        const char* name;
        int16_t ap, pointSave, stateBefore, result, apAfter, stateAfter;
    };
    // State 2 is jammed and 1 is clear. Clearing costs 25, so 30 leaves 5, and 25 with point
    // saving is refused because nothing would remain.
    const Case cases[] = {
        {"jammed weapon cleared", 30, 0, 2, 1, 5, 1},
        {"a clear weapon still costs 25", 30, 0, 1, 1, 5, 1},
        {"0 points go negative", 0, 0, 2, 1, -25, 1},
        {"below 0 refused", -3, 0, 2, -1, -3, 2},
        {"point saving refuses", 25, 1, 2, -1, 25, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_ItemTable[gun].state = c.stateBefore;
        S().ap = c.ap;
        S().pointSave = c.pointSave;
        EXPECT_EQ(prim_Unjam(0), c.result);
        EXPECT_EQ(S().ap, c.apAfter);
        EXPECT_EQ(g_ItemTable[gun].state, c.stateAfter);
    }
    // Empty hands are refused. The 30 points would cover the 25 even with the last row's point
    // saving still on, so points are not the cause.
    S().heldItem = -1;
    S().ap = 30;
    EXPECT_EQ(prim_Unjam(0), -1);
    EXPECT_EQ(S().ap, 30);
    // Soldier numbers outside 0 to 39 are refused by the three orders; 40 is the first past the
    // end.
    EXPECT_EQ(prim_Unload(-1), -1);
    EXPECT_EQ(prim_Unjam(40), -1);
    EXPECT_EQ(prim_Load(-5), -1);
}

TEST_F(WeaponsTest, MachineGunSetUpAndTakeDown) {
    S().ap = 10;
    EXPECT_EQ(prim_UseMachine(0), -1);   // none carried
    EXPECT_EQ(ear.Heard(), std::vector<int>{kVoiceRefuse});
    EXPECT_TRUE(Said(kTextNoMachineGun));
    EXPECT_EQ(S().ap, 10);

    const int16_t rifle = Hold(kCatFirearms, 0);
    // Given before definition 26 on purpose: the search must still return 26, so the order of
    // definitions decides and not the order of carrying.
    const int16_t mg = Carry(kCatFirearms, 27, 0);
    const int16_t first = Carry(kCatFirearms, 26, 0);
    EXPECT_EQ(FindMachineGun(0), first);   // definitions tried in order
    EXPECT_EQ(IsHoldingMachineGun(0), 0);
    EXPECT_EQ(prim_UseMachine(0), -1);      // holds the rifle
    EXPECT_EQ(S().ap, 10);
    S().heldItem = mg;
    EXPECT_EQ(IsHoldingMachineGun(0), 0);   // not the first machine gun
    S().heldItem = first;
    EXPECT_EQ(IsHoldingMachineGun(0), 1);
    (void)rifle;

    // A slope step left him drifting: setting the gun up and taking it down
    // each start without drift.
    S().animDrift = 2.5;
    // The same order sets up or takes down depending on busy. Setting up costs 16 (10 to -6).
    EXPECT_EQ(prim_UseMachine(0), 1);
    EXPECT_EQ(S().ap, -6);
    EXPECT_EQ(S().busy, 1);
    EXPECT_EQ(S().posture, 2);   // kneels behind it, no extra cost
    EXPECT_EQ(S().animDrift, 0.0);
    S().animDrift = -1.5;
    // Taking down costs 26 (-6 to -32) and is allowed although he is already below 0.
    EXPECT_EQ(prim_UseMachine(0), 1);
    EXPECT_EQ(S().ap, -32);
    EXPECT_EQ(S().busy, 0);
    EXPECT_EQ(S().animDrift, 0.0);
    EXPECT_EQ(FindMachineGun(-1), -1);
    EXPECT_EQ(IsHoldingMachineGun(99), 0);
}

TEST_F(WeaponsTest, ChangeWeaponCyclesThroughCarriedWeapons) {
    const int16_t rifle = Carry(kCatFirearms, 0, 3);
    Carry(kCatAmmo, 1, 1);
    const int16_t knife = Carry(kCatMelee, 0, 1);
    std::vector<int16_t> order;
    // Carried items are counted from 1. The expected order is read from the inventory itself, and
    // the magazine is left out because it is not a weapon to change to.
    for (int16_t i = 1; i <= CountCarriedItems(0); ++i) {
        const int16_t item = GetNthCarriedItem(0, i);
        if (item == rifle || item == knife) order.push_back(item);
    }
    ASSERT_EQ(order.size(), 2u);
    S().heldItem = -1;
    std::vector<int16_t> seen;
    for (int i = 0; i < 4; ++i) {
        prim_ChangeWeapon(0);
        seen.push_back(S().heldItem);
    }
    // Empty hands are one stop in the cycle: first weapon, second, none, then the first again.
    EXPECT_EQ(seen, (std::vector<int16_t>{order[0], order[1], -1, order[0]}));
    EXPECT_EQ(S().ap, 50);   // nothing paid

    S().busy = 1;   // a set-up machine gun keeps his hands
    const int16_t held = S().heldItem;
    prim_ChangeWeapon(0);
    EXPECT_EQ(S().heldItem, held);
    // Nothing is compared afterwards; the calls only have to come back.
    prim_ChangeWeapon(7);   // a side out of range
    prim_ChangeWeapon(-1);
}

TEST_F(WeaponsTest, HeavyWeaponMakesAProneSoldierKneel) {
    // SetUp has already placed him, so his body cells are cleared before he is placed again, this
    // time prone.
    SetSoldierBodyCells(0, 0);
    Soldier(0, kX, kY, 3, 0, false, 1);
    const int16_t heavy = Carry(kCatFirearms, 2, 3);
    const int16_t knife = Carry(kCatMelee, 0, 1);
    // A knife and item -1 are both refused, and the refusal must not raise him from prone.
    EXPECT_EQ(EquipFirearm(0, knife), -1);
    EXPECT_EQ(EquipFirearm(0, -1), -1);
    EXPECT_EQ(S().posture, 1);
    EXPECT_EQ(EquipFirearm(0, heavy), 1);
    EXPECT_EQ(S().heldItem, heavy);
    EXPECT_EQ(S().posture, 2);
}

TEST_F(WeaponsTest, FireGunCostsAndEvents) {
    using Events = std::vector<std::pair<uint32_t, int32_t>>;
    struct Case {
        const char* name;
        int16_t ap, aim, rounds, state;
        bool computer;
        int16_t result, apAfter;
        Events events;
    };
    // An unaimed shot costs 12 and an aimed one 20, and one point is enough to fire: 1 - 20 = -19.
    // Event 250/4 goes to a computer side when the last round leaves or none was there; state 5
    // adds 255/3 after it.
    const Case cases[] = {
        {"unaimed 12", 30, 0, 5, 1, false, 1, 18, {}},
        {"aimed 20", 30, 1, 5, 1, false, 1, 10, {}},
        {"one point left still fires", 1, 1, 5, 1, false, 1, -19, {}},
        {"no points: voice, refused", 0, 0, 5, 1, false, -1, 0, {}},
        {"emptied weapon tells a computer side", 30, 0, 1, 1, true, 1, 18, {{250, 4}}},
        {"empty weapon refused, state 5", 30, 0, 0, 5, true, -1, 30, {{250, 4}, {255, 3}}},
        {"empty weapon refused, state 1", 30, 0, 0, 1, true, -1, 30, {{250, 4}}},
        {"empty weapon, human side", 30, 0, 0, 5, false, -1, 30, {}},
    };
    const int16_t gun = Hold(kCatFirearms, 0);
    g_ItemTable[gun].fireMode = kTofSS;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        combattest::ClearActionLog();
        // Silences the previous row's voice, which would otherwise still be counted as playing.
        ear.Clear();
        g_TeamTable[0].control = c.computer ? 0 : 1;
        g_ItemTable[gun].state = c.state;
        g_ItemTable[gun].rounds = c.rounds;
        S().ap = c.ap;
        S().aimShot = c.aim;
        EXPECT_EQ(prim_FireGun(0, kX + 6, kY, 0), c.result);
        EXPECT_EQ(S().ap, c.apAfter);
        EXPECT_EQ(g_ItemTable[gun].rounds, c.result == 1 ? c.rounds - 1 : c.rounds);
        // Only a side a person commands says why it was refused.
        EXPECT_EQ(ear.Heard().size(), c.ap < 1 && !c.computer ? 1u : 0u);
        Events got;
        for (const AIEvent& e : combattest::PostedEvents()) {
            got.emplace_back(e.priority, e.state);
            EXPECT_EQ(e.soldier, 0);
        }
        // Compared as a list, so the order of the two events matters as well as their number.
        EXPECT_EQ(got, c.events);
    }
    EXPECT_EQ(prim_FireGun(-1, 0, 0, 0), -1);
}

TEST_F(WeaponsTest, FireTankNeedsALoadedShell) {
    ClearVehicles();
    S().ap = 30;
    EXPECT_EQ(prim_FireTank(0, kX, kY + 4, 0), -1);   // not in a vehicle
    Vehicle& p = g_Vehicles[0];
    p.inUse = 0;
    // Lays out a 3 by 3 block centred on (kX + 4, kY + 4): i = 0 gives (kX + 3, kY + 3) and i = 8
    // gives (kX + 5, kY + 5).
    for (int i = 0; i < 9; ++i) {
        p.cells[i].cell = PackCellIndex(int16_t(kX + 4 + i % 3 - 1), int16_t(kY + 4 + i / 3 - 1), 0);
        p.cells[i].sprite = int16_t(1 + i);
    }
    // Soldier 0 is crew of vehicle 0.
    ASSERT_GE(AddCharacterToVehicle(0, 0), 0);
    ASSERT_EQ(GetCharacterPlacementType(0), 8);
    S().ap = 30;
    g_TeamTable[0].control = kControlComputer;
    SetVehicleLoaded(0, 0);
    // Without a shell the order is refused before any points are taken, and the computer side gets
    // the same 250/4 event as for an empty gun.
    EXPECT_EQ(prim_FireTank(0, kX, kY + 4, 0), -1);
    EXPECT_TRUE(Posted(250, 4));
    EXPECT_EQ(S().ap, 30);
    SetVehicleLoaded(0, 1);
    EXPECT_EQ(prim_FireTank(0, kX, kY + 4, 0), 1);
    // Firing uses up the shell and costs 26 points, 30 to 4.
    EXPECT_EQ(GetVehicleLoaded(0), 0);
    EXPECT_EQ(S().ap, 4);
    S().ap = 0;
    // Loaded again so that the 0 points are the only reason left to refuse.
    SetVehicleLoaded(0, 1);
    EXPECT_EQ(prim_FireTank(0, kX, kY + 4, 0), -1);
}

TEST_F(WeaponsTest, PlacingAChargeStartsItsFuse) {
    struct Case {
        const char* name;
        int16_t ap, pointSave, fuse;
        bool carried;
        int16_t def, result, apAfter;
    };
    // Placing costs 22 points: 30 leaves 8, and 1 leaves -21. With point saving, exactly 22 is
    // refused.
    const Case cases[] = {
        {"fuse 1 lands with 0", 30, 0, 1, true, 3, 1, 8, },
        {"fuse 4 lands with 3", 30, 0, 4, true, 3, 1, 8},
        {"one point suffices", 1, 0, 2, true, 3, 1, -21},
        {"no points", 0, 0, 2, true, 3, -1, 0},
        {"point saving", 22, 1, 2, true, 3, -1, 22},
        {"no such charge carried", 30, 0, 2, false, 3, -1, 30},
        {"a definition out of range", 30, 0, 2, true, 100, -1, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearAllItems();
        SetSoldierBodyCells(0, 0);
        Soldier(0, kX, kY, 3, 0);
        ear.Clear();
        // A row that succeeded leaves its canister mark on this cell, so it is cleared before the
        // next one.
        SetCellCanister(kX, kY, 0, 0);
        const int16_t charge = c.carried ? Carry(kCatExplosives, 3, 1) : -1;
        S().ap = c.ap;
        S().pointSave = c.pointSave;
        EXPECT_EQ(prim_Explode(0, c.def, c.fuse), c.result);
        EXPECT_EQ(S().ap, c.apAfter);
        if (c.result == 1) {
            // The carried instance itself moves to the cell; its rounds field then holds the fuse,
            // stored one lower than ordered.
            const ItemInstance& it = g_ItemTable[charge];
            EXPECT_EQ(it.locKind, kItemOnCell);
            EXPECT_EQ(it.location, PackCellIndex(kX, kY, 0));
            EXPECT_EQ(it.rounds, c.fuse - 1);
            EXPECT_EQ(it.state, 1);
            EXPECT_EQ(IsCellCanister(kX, kY, 0), 1);
            EXPECT_EQ(ear.Heard(), std::vector<int>{kVoiceCharge});
        } else {
            EXPECT_EQ(IsCellCanister(kX, kY, 0), 0);
            // The row that carries nothing has no item to look at; in the others a refused charge
            // must still be on him.
            if (charge >= 0) {
                EXPECT_EQ(g_ItemTable[charge].locKind, kItemCarried);
            }
        }
    }
}

}  // namespace
