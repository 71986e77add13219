// Climbing in and out of vehicles, loading, turning and charges on the small
// action map with the real animation engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "action_fixture.h"
#include "combat/prim_common.h"
#include "combat/vehicles.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/vehicles.h"
#include "platform/platform.h"
#include "records/items.h"
#include "records/packed_cell.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/equipment.h"
#include "rules/item_rules.h"
#include "rules/mesh.h"
#include "rules/predicates.h"
#include "rules/upward.h"
#include "test_support.h"

using namespace combattest;

namespace {

// Explosives 0..2: kinds 2, 4 and 1.
constexpr const char* kEquip =
    "EXPLOSIVES\nNAME=Smoke\nW=1 H=1 TYPE=2\nNAME=Crew killer\nW=1 H=1 TYPE=4\nNAME=Charge\nW=1 H=1 TYPE=1\n"
    "END\n";

// Fixture for the vehicle orders, all played on vehicle 0. Tank and Board write the starting state
// directly, so a test pays action points and meets refusals only through the order it is checking.
// The explosives come from a small definition file written afresh in each SetUp, which fixes their
// numbers and kinds for the charge tests.
class VehicleTest : public ActionTest {
protected:
    void SetUp() override {
        ActionTest::SetUp();
        ClearVehicles();
        testsupport::WriteFile(dir.path() + "/equip.def", kEquip);
        // A failed ASSERT leaves only this function; the result 1 shows that the definitions were
        // read before a test relies on explosive numbers 0 to 2.
        ASSERT_EQ(ReadInEquipDefs((dir.path() + "/equip.def").c_str()), 1);
    }
    void TearDown() override {
        ClearVehicles();
        ActionTest::TearDown();
    }
    // Vehicle 0 centred on (x, y, 0), facing 0, one shell in reserve.
    static void Tank(int16_t x, int16_t y) {
        // Fills in the vehicle record alone: just the centre cell is set, the others and the crew
        // places hold -1 for empty. The vehicle bits of the map cells are not touched, so a test
        // that needs them sets them itself.
        Vehicle& v = g_Vehicles[0];
        v.inUse = 0;
        for (VehicleCell& c : v.cells) c.cell = -1;
        v.cells[kVehicleCentre].cell = PackCellIndex(x, y, 0);
        v.crewCount = 0;
        for (int16_t& m : v.crew) m = -1;
        v.facing = 0;
        v.loaded = 0;
        v.ammo = 1;
        v.disabled = 0;
    }
    // Seats soldier n in vehicle 0 without prim_EnterTank, so he pays nothing and no enemy crew is
    // looked for. His body cells are switched off first, while his record still holds the place
    // where he stood.
    static void Board(int16_t n) {
        SetSoldierBodyCells(n, 0);
        ASSERT_GE(AddCharacterToVehicle(n, 0), 0);
    }
    static int16_t Carry(int16_t n, int16_t category, int16_t def) { return CarryNewItem(n, category, def); }
};

TEST_F(VehicleTest, EnteringFillsTheCrewUpToThree) {
    Tank(110, 85);
    // The rows run 84, 85, 86, 84, so all four stand in the column beside the centre and none is
    // refused for distance.
    for (int16_t n = 0; n < 4; ++n) Soldier(n, 109, int16_t(84 + n % 3), 3, 0);
    for (int16_t n = 0; n < 3; ++n) {
        EXPECT_EQ(prim_EnterTank(n, 0, 0, 0), 1) << n;
        EXPECT_EQ(GetCharacterPlacementType(n), kPlacementInVehicle);
        // Climbing in costs 24 of the 50 points: 50 - 24 = 26.
        EXPECT_EQ(MsnCharAt(n)->ap, 26);
    }
    EXPECT_EQ(GetVehicleCrewCount(0), 3);
    // A full vehicle is refused with -1 and a message, and the fourth man keeps all 50 points and
    // his place on the map.
    EXPECT_EQ(prim_EnterTank(3, 0, 0, 0), -1);
    EXPECT_TRUE(Said(kTextVehicleFull));
    EXPECT_EQ(MsnCharAt(3)->ap, 50);
    EXPECT_EQ(GetCharacterPlacementType(3), kPlacementOnMap);
}

// Result 0 is the refusal for distance, -1 the refusal once he is near enough. Column 107 is three
// cells from the centre at 110, column 109 only one. The last row holds exactly the 24 points that
// climbing in costs, yet is refused because point saving is on.
TEST_F(VehicleTest, EnteringRefusals) {
    const struct {
        const char* name;
        int16_t x, ap, save, destroyed;
        int16_t result, text;
    } cases[] = {
        {"too far", 107, 50, 0, 0, 0, 0},
        {"destroyed", 109, 50, 0, 1, -1, kTextVehicleDestroyed},
        {"no points", 109, 0, 0, 0, -1, 0},
        {"saving: 24 points", 109, 24, 1, 0, -1, kTextNoPoints},
    };
    for (const auto& k : cases) {
        // Rebuilds the whole fixture for each row, so no crew, points or messages carry over. The
        // framework's own final TearDown then pairs with the last SetUp made here.
        TearDown();
        SetUp();
        Tank(110, 85);
        g_Vehicles[0].disabled = k.destroyed;
        Soldier(0, k.x, 85, 3, 0);
        // Set after Soldier, which hands out the starting points and would overwrite the row's
        // value.
        MsnCharAt(0)->ap = k.ap;
        MsnCharAt(0)->pointSave = k.save;
        EXPECT_EQ(prim_EnterTank(0, 0, 0, 0), k.result) << k.name;
        EXPECT_EQ(GetVehicleCrewCount(0), 0) << k.name;
        EXPECT_EQ(MsnCharAt(0)->ap, k.ap) << k.name;
        // A text of 0 means the message is not checked, not that none is shown.
        if (k.text) {
            EXPECT_TRUE(Said(k.text)) << k.name;
        }
    }
}

TEST_F(VehicleTest, AnEnemyCrewKillsTheSoldierClimbingInButADeadOneDoesNot) {
    Tank(110, 85);
    Soldier(5, 109, 86, 3, 1, true);
    Board(5);
    Soldier(0, 109, 85, 3, 0);
    Soldier(1, 109, 84, 3, 0);
    // Damage of 100 or more counts as dead, so the enemy crewman does not stop soldier 0 from
    // boarding.
    MsnCharAt(5)->damage = 100;   // dead crewman
    EXPECT_EQ(prim_EnterTank(0, 0, 0, 0), 1);
    MsnCharAt(5)->damage = 0;     // alive again: the first living crewman is an enemy
    // Soldier 0 of the entering man's own side is aboard by now too, but soldier 5 boarded first
    // and decides the outcome.
    EXPECT_EQ(prim_EnterTank(1, 0, 0, 0), -1);
    EXPECT_GE(MsnCharAt(1)->damage, 100);
    EXPECT_TRUE(Said(kTextVehicleEnemyCrew));
}

TEST_F(VehicleTest, LeavingStandsHimNextToTheVehicle) {
    Tank(110, 85);
    // The exit cell has a floor under its centre: a cell one steps out onto.
    PutTile(111, 86, 0, 0, kFullFloor);
    RebuildGrids();
    Soldier(0, 109, 85, 3, 0, false, 1);
    ASSERT_EQ(prim_EnterTank(0, 0, 0, 0), 1);
    // Two cells from the centre: too far.
    EXPECT_EQ(prim_ExitTank(0, 112, 87, 0), 0);
    EXPECT_EQ(testsupport::ShownDialogTexts().back(), "Tile too far away!");
    // The refused exit leaves him in the crew with the 26 points that remained after climbing in.
    EXPECT_EQ(GetVehicleCrewCount(0), 1);
    EXPECT_EQ(MsnCharAt(0)->ap, 26);
    ASSERT_EQ(prim_ExitTank(0, 111, 86, 0), 1);
    const MsnChar* c = MsnCharAt(0);
    EXPECT_EQ(GetVehicleCrewCount(0), 0);
    EXPECT_EQ(GetCharacterPlacementType(0), kPlacementOnMap);
    EXPECT_EQ(c->posture, 4);
    EXPECT_EQ(c->restorePosture, 4);
    EXPECT_EQ(c->cell[0], 111);
    EXPECT_EQ(c->cell[1], 86);
    // Climbing out costs 16: 26 - 16 = 10.
    EXPECT_EQ(c->ap, 10);
    // No longer inside: a second exit is refused.
    EXPECT_EQ(prim_ExitTank(0, 111, 85, 0), 0);
}

TEST_F(VehicleTest, LoadingTakesAShellFromTheReserve) {
    Tank(110, 85);
    Soldier(0, 109, 85, 3, 0);
    EXPECT_EQ(prim_LoadTank(0), 0);   // not inside
    Board(0);
    EXPECT_EQ(prim_LoadTank(0), 1);
    EXPECT_EQ(GetVehicleLoaded(0), 1);
    EXPECT_EQ(GetVehicleAmmo(0), 0);
    // Loading costs 15: 50 - 15 = 35. The refusals below must leave this figure alone.
    EXPECT_EQ(MsnCharAt(0)->ap, 35);
    EXPECT_EQ(prim_LoadTank(0), 0);   // the shell is in the gun
    // Empties the gun, so the next refusal can only come from the reserve, which the first loading
    // brought from 1 to 0.
    SetVehicleLoaded(0, 0);
    EXPECT_EQ(prim_LoadTank(0), 0);   // empty reserve
    EXPECT_EQ(GetVehicleLoaded(0), 0);
    EXPECT_EQ(MsnCharAt(0)->ap, 35);
    EXPECT_TRUE(combattest::PostedEvents().empty());
    // A computer side asks for help when its reserve is empty.
    g_TeamTable[0].control = kControlComputer;
    // The team also needs a selected soldier here; the same refused order then posts one event,
    // where the side without computer control posted none.
    g_TeamTable[0].soldier = 0;
    EXPECT_EQ(prim_LoadTank(0), 0);
    ASSERT_EQ(combattest::PostedEvents().size(), 1u);
    EXPECT_EQ(combattest::PostedEvents()[0].priority, 275u);
    EXPECT_EQ(combattest::PostedEvents()[0].state, 5);
}

TEST_F(VehicleTest, TurningCostsFiveWhateverItsSizeAndTurnsTheCrew) {
    Tank(110, 85);
    // Marks the three by three block around the centre by hand, because Tank leaves the map bits
    // alone; the checks after the turns need them.
    for (int16_t x = 109; x <= 111; ++x)
        for (int16_t y = 84; y <= 86; ++y) SetCellVehicle(x, y, 0, 1);
    Soldier(0, 109, 85, 3, 0);
    Board(0);
    // The team's selected soldier pays for the turn, so one must be chosen before the order.
    g_TeamTable[0].soldier = 0;
    MsnCharAt(0)->ap = 50;
    EXPECT_EQ(prim_TurnVehicle(0, 4), 1);
    EXPECT_EQ(GetVehicleFacing(0), 4);
    EXPECT_EQ(MsnCharAt(0)->facing, 4);
    EXPECT_EQ(MsnCharAt(0)->vehicleHeading, 4);
    EXPECT_EQ(MsnCharAt(0)->ap, 45);
    EXPECT_EQ(prim_TurnVehicle(0, 5), 1);
    // One step from 4 to 5 costs the same five points as the half turn from 0 to 4: 50, 45, 40.
    EXPECT_EQ(MsnCharAt(0)->ap, 40);
    // Turning to the present facing gives -1, a facing outside 0 to 7 gives 0, and neither costs
    // points.
    EXPECT_EQ(prim_TurnVehicle(0, 5), -1);
    EXPECT_EQ(prim_TurnVehicle(0, 8), 0);
    EXPECT_EQ(prim_TurnVehicle(0, -1), 0);
    EXPECT_EQ(MsnCharAt(0)->ap, 40);
    // The vehicle bits come back where they were, and nowhere else.
    EXPECT_EQ(CellBit(110, 85, 0, CELL_VEHICLE), 1);
    EXPECT_EQ(CellBit(110, 85, 1, CELL_VEHICLE), 0);
    EXPECT_EQ(CellBit(112, 85, 0, CELL_VEHICLE), 0);
    // Nobody selected: nobody pays, nothing turns.
    g_TeamTable[0].soldier = -1;
    EXPECT_EQ(prim_TurnVehicle(0, 1), 0);
    // Still 5 from the second turn, so the refused order did not move the vehicle.
    EXPECT_EQ(GetVehicleFacing(0), 5);
    // The turret's own turn is free.
    g_TeamTable[0].soldier = 0;
    EXPECT_EQ(TurnVehicleForFire(0, 1), 1);
    EXPECT_EQ(MsnCharAt(0)->ap, 40);
    EXPECT_EQ(TurnVehicleForFire(0, 1), -1);
}

TEST_F(VehicleTest, ChargesKillTheCrewAndDestroyByTheirKind) {
    // The def column is the explosive's number in the definition file, not its kind: 0 is kind 2,
    // 1 is kind 4 and 2 is kind 1. Fixing a charge costs 30 points in every row, 50 - 30 = 20,
    // even when it does no harm.
    const struct {
        const char* name;
        int16_t def, carried;
        int16_t result, crewDead, destroyed, apAfter;
    } cases[] = {
        {"kind 2 does nothing", 0, 1, 1, 0, 0, 20},
        {"kind 4 kills the crew", 1, 1, 1, 1, 0, 20},
        {"kind 1 kills and destroys", 2, 1, 1, 1, 1, 20},
        // The order still fixes the charge; only the missing item is told.
        {"no charge carried", 2, 0, 1, 1, 1, 20},
    };
    for (const auto& k : cases) {
        TearDown();
        SetUp();
        Tank(110, 85);
        Soldier(5, 111, 86, 3, 1, true);
        Board(5);
        Soldier(0, 109, 85, 3, 0);
        if (k.carried) Carry(0, kCatExplosives, k.def);
        EXPECT_EQ(prim_SecureTank(0, k.def), k.result) << k.name;
        EXPECT_EQ(MsnCharAt(5)->damage >= 100, k.crewDead == 1) << k.name;
        EXPECT_EQ(GetVehicleDisabled(0), k.destroyed) << k.name;
        EXPECT_EQ(MsnCharAt(0)->ap, k.apAfter) << k.name;
        // A carried charge is used up whatever its kind; the row without one starts and ends at
        // zero.
        EXPECT_EQ(CountCarriedItems(0), 0) << k.name;
        const auto& boxes = plat::MessageBoxLog();
        const bool told = std::any_of(boxes.begin(), boxes.end(),
                                      [](const plat::BoxRecord& b) { return b.text == "no grenade found"; });
        EXPECT_EQ(told, k.carried == 0) << k.name;
        // Keeps a box shown in this row out of the search made for the next one.
        plat::ClearMessageBoxLog();
    }
}

TEST_F(VehicleTest, ABlastOnTheVehicleKillsItsCrewByKind) {
    for (int16_t kind : {2, 4, 1}) {
        TearDown();
        SetUp();
        Tank(110, 85);
        Soldier(5, 111, 86, 3, 1, true);
        Board(5);
        // Takes the kind itself, unlike prim_SecureTank, which takes the explosive's number. The
        // result is 1 even for kind 2, which hurts nobody, so the damage and the disabled flag
        // have to be checked separately.
        EXPECT_EQ(KillObjectCrew(kind, 0), 1);
        EXPECT_EQ(MsnCharAt(5)->damage >= 100, kind != 2) << kind;
        EXPECT_EQ(GetVehicleDisabled(0), kind == 1 ? 1 : 0) << kind;
    }
    EXPECT_EQ(KillObjectCrew(1, 44), 1);
}

TEST_F(VehicleTest, SpritesFollowClassAndFacing) {
    // Sprite numbers do not rise with the facing: for class 0, facing 0 gives 41 and facing 4
    // gives 1.
    EXPECT_EQ(VehicleSpriteFor(0, 0), 41);
    EXPECT_EQ(VehicleSpriteFor(0, 4), 1);
    EXPECT_EQ(VehicleSpriteFor(3, 7), 48 + 31);
}

}  // namespace

namespace {

// Soldier and vehicle numbers from a record or a peer are checked before
// use: every order refuses them and changes nothing.
TEST_F(VehicleTest, BadNumbersAreRefused) {
    Tank(110, 85);
    Soldier(0, 109, 85, 3, 0);
    for (int16_t bad : {int16_t(-1), int16_t(40), int16_t(999)}) {
        // Below 1 accepts both refusal values, 0 and -1, since the orders use either.
        EXPECT_LT(prim_EnterTank(bad, 0, 0, 0), 1) << bad;
        EXPECT_LT(prim_ExitTank(bad, 110, 86, 0), 1) << bad;
        EXPECT_LT(prim_LoadTank(bad), 1) << bad;
        EXPECT_LT(prim_SecureTank(bad, 2), 1) << bad;
        EXPECT_EQ(prim_TurnVehicle(bad, 2), 0) << bad;
        EXPECT_EQ(TurnVehicleForFire(bad, 2), 0) << bad;
        EXPECT_EQ(prim_SecureTank(0, bad), 0) << bad;   // no such explosive
    }
    // With a valid soldier selected, the refusal that follows can only be due to the facing of 99.
    g_TeamTable[0].soldier = 0;
    EXPECT_EQ(prim_TurnVehicle(0, 99), 0);
    EXPECT_EQ(GetVehicleFacing(0), 0);
    // Full points, an empty crew and facing 0 show that none of the refused orders was carried out
    // in part.
    EXPECT_EQ(MsnCharAt(0)->ap, 50);
    EXPECT_EQ(GetVehicleCrewCount(0), 0);
}

}  // namespace
