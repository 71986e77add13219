// Vehicle guns: the value table, the muzzle by facing, and shots on the test
// ground over the real animation engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "action_fixture.h"
#include "combat/attack_choice.h"
#include "combat/blast.h"
#include "combat/hit_table.h"
#include "combat/hit_areas.h"
#include "combat/mounted.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/upward.h"
#include "map/vehicles.h"
#include "random_script.h"
#include "records/packed_cell.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/admin.h"
#include "rules/predicates.h"
#include "rules/upward.h"
#include "rules/install.h"
#include "support/installs.h"

namespace {

using combattest::ActionTest;

// Fixture for shots from vehicle 0. All vehicle slots start free and soldier 0 is side 0's
// selected soldier; the tests that fire place their gun with Vehicle0 and then call
// Target_ShootTurret or Target_EstimateTurretChance on it.
class MountedTest : public ActionTest {
protected:
    void SetUp() override {
        ActionTest::SetUp();
        testsupport::InstallOwn<RulesOnMap>(g_MapRulesSeat);
        ClearVehicles();
        // inUse reads the other way round: 1 marks a free slot and 0 a taken one. This line frees
        // the whole table, Vehicle0 takes slot 0 by writing 0, and RefusedShotsFireNothing fills
        // the table with zeros.
        for (Vehicle& v : g_Vehicles) v.inUse = 1;
        for (int16_t s = 0; s < 4; ++s) ResetMsnChar(s);
        Soldier(0, 92, 72, 3, 0);   // the gunner's side's selected soldier
        CurrentSide = 0;
        g_TeamTable[0].soldier = 0;
    }
    void TearDown() override {
        ClearVehicles();
        ActionTest::TearDown();
    }
    static void Vehicle0(int16_t x, int16_t y, int16_t vehicleClass, int16_t facing) {
        Vehicle& v = g_Vehicles[0];
        v.inUse = 0;
        v.cells[kVehicleCentre].cell = PackCellIndex(x, y, 0);
        // Sprite numbers of neighbouring classes lie 81 apart and begin at 1, not 0: class 0 gets
        // 1 and class 2 gets 2 * 81 + 1 = 163.
        v.cells[kVehicleCentre].sprite = int16_t(vehicleClass * 81 + 1);
        v.facing = facing;
        v.ammo = 3;
        v.loaded = 1;
    }
};

TEST_F(MountedTest, ObjectValueTable) {
    struct Case { int16_t cls, kind, value; };
    const Case cases[] = {
        {3, 1, 100}, {3, 2, 700}, {3, 7, 6}, {0, 1, 60}, {0, 2, 250}, {2, 8, 15}, {1, 6, 14},
        {-1, 1, 75}, {-1, 2, 300}, {9, 3, 4}, {0, 0, -1}, {0, 9, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(Target_GetObjectValue(c.cls, c.kind), c.value) << c.cls << "/" << c.kind;
    // The blast radius a shell of each class gets.
    struct Radius { int16_t cls, radius; };
    // The radii fit a count of halvings until the value drops below 10: 300 goes 150, 75, 37, 18,
    // 9 in five steps, while 700 still stands at 10 after six and needs a seventh.
    for (const Radius& r : {Radius{0, 5}, {1, 5}, {2, 6}, {3, 7}, {-1, 5}})
        EXPECT_EQ(Target_HalvingSteps(Target_GetObjectValue(r.cls, 2)), r.radius) << r.cls;
}

TEST_F(MountedTest, MuzzlePointByFacing) {
    struct Case { int16_t facing, x, y; };
    const Case cases[] = {
        {0, 28, 28}, {1, 32, 28}, {2, 36, 28}, {3, 36, 32}, {4, 36, 36}, {5, 32, 36}, {6, 28, 36}, {7, 28, 32}, {9, 32, 32},
    };
    // Cell (10, 10) has its centre at (32, 32), counted in thirds of a cell, and the facing shifts
    // the muzzle by 4 of them: 0 gives (28, 28), 3 is +x and gives (36, 32). Facing 9 is no
    // direction and leaves the centre.
    for (const Case& c : cases) {
        Vehicle0(10, 10, 1, c.facing);
        int16_t x = -1, y = -1, l = -1;
        ASSERT_EQ(Target_GetMuzzlePoint(0, &x, &y, &l), 1);
        EXPECT_EQ(x, c.x) << c.facing;
        EXPECT_EQ(y, c.y) << c.facing;
        EXPECT_EQ(l, 2) << c.facing;
    }
    int16_t x = -7, y = -7, l = -7;
    EXPECT_EQ(Target_GetMuzzlePoint(10, &x, &y, &l), 0);
    EXPECT_EQ(Target_GetMuzzlePoint(-1, &x, &y, &l), 0);
    // A refused vehicle number leaves the outputs as they were, so a caller has to test the result
    // before using the point.
    EXPECT_EQ(x, -7);
}

TEST_F(MountedTest, ShellKillsTheSoldierItMeetsOnce) {
    Vehicle0(100, 80, 2, 0);   // turned towards the target first
    Soldier(1, 106, 80, 7, 1, true);
    testsupport::SeedRandom(2);
    EXPECT_EQ(Target_ShootTurret(0, 106, 80, 0), 1);
    EXPECT_EQ(GetVehicleFacing(0), 3);
    EXPECT_GE(g_MsnChar[1].damage, 99);
    EXPECT_EQ(KilledInAttack[1], 1);
    EXPECT_EQ(FindCharacterAtCell(106, 80, 0), -1);
    ASSERT_FALSE(testsupport::RandomBounds().empty());
    EXPECT_EQ(testsupport::RandomBounds()[0], 1);   // the one fixed draw comes first
    // The shell counts belong to the caller.
    EXPECT_EQ(GetVehicleAmmo(0), 3);
    EXPECT_EQ(GetVehicleLoaded(0), 1);
}

TEST_F(MountedTest, ShotAtAFriendlyMedicIsMisconduct) {
    for (auto& row : MisconductTable)
        for (int16_t& v : row) v = 0;
    MisconductTable[2][6] = 50;   // a medic killed
    Vehicle0(100, 80, 1, 3);
    Soldier(1, 106, 80, 7, 0);
    g_MsnChar[1].medic = 1;
    EXPECT_EQ(Target_ShootTurret(0, 106, 80, 0), 1);
    EXPECT_GE(g_MsnChar[1].damage, 99);
    EXPECT_EQ(g_MsnChar[0].misconduct, 50);
    // The table is global, so the 50 is taken out again for tests that run later in the same
    // program.
    for (auto& row : MisconductTable)
        for (int16_t& v : row) v = 0;
}

TEST_F(MountedTest, ShellBattersAWallInItsPath) {
    Vehicle0(100, 80, 0, 3);
    combattest::PutTile(104, 80, 0, 1, combattest::kWallLeft);
    // The shell is aimed at the empty cell 110 and meets the wall at 104 on its way; the grids are
    // rebuilt from the new tile before the shot.
    combattest::RebuildGrids();
    ASSERT_NE(CellSlotAt(104, 80, 0, 1), 0);
    EXPECT_EQ(Target_ShootTurret(0, 110, 80, 0), 1);
    EXPECT_EQ(CellSlotAt(104, 80, 0, 1) & kSlotPresent, 0);
}

TEST_F(MountedTest, RefusedShotsFireNothing) {
    Vehicle0(100, 80, 1, 3);
    Soldier(1, 106, 80, 7, 1, true);
    EXPECT_EQ(Target_ShootTurret(10, 106, 80, 0), 0);
    EXPECT_EQ(Target_ShootTurret(-1, 106, 80, 0), 0);
    EXPECT_EQ(Target_ShootTurret(0, 106, 80, 7), 0);
    g_Vehicles[0].ammo = 0;
    g_Vehicles[0].loaded = 0;
    EXPECT_EQ(Target_ShootTurret(0, 106, 80, 0), 0);
    EXPECT_TRUE(testsupport::ShownDialogTexts().empty());
    g_Vehicles[0].ammo = 2;
    for (Vehicle& v : g_Vehicles) v.inUse = 0;   // every slot in use
    EXPECT_EQ(Target_ShootTurret(0, 106, 80, 0), 0);
    ASSERT_EQ(testsupport::ShownDialogTexts().size(), 1u);
    EXPECT_EQ(testsupport::ShownDialogTexts()[0], Text(215));
    EXPECT_EQ(g_MsnChar[1].damage, 0);
    EXPECT_EQ(FindCharacterAtCell(106, 80, 0), 1);
}

TEST_F(MountedTest, TurretEstimateByWhatTheShellMeetsFirst) {
    const struct {
        const char* name;
        int16_t blocker;   // x of a soldier on the line, 0 none
        int16_t ammo, loaded;
        int16_t chance;
    } cases[] = {
        // The shell drifts onto the target's row near its end, so the
        // soldiers in its way stand close to the target.
        {"the target in the open", 0, 3, 1, 99},
        {"a gun with no shells at all", 0, 0, 0, 0},
        {"loaded but no stock", 0, 0, 1, 99},
        {"goes off next to the target", 128, 3, 1, 75},
        {"goes off three cells short", 126, 3, 1, 25},
        {"goes off far short", 124, 3, 1, -1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Soldiers left from the last case would still block the line. Their body cells are
        // cleared first, since SetSoldierBodyCells is told only the soldier's number and his
        // record is reset right after.
        for (int16_t s = 1; s <= 2; ++s) {
            SetSoldierBodyCells(s, 0);
            ResetMsnChar(s);
        }
        Vehicle0(100, 80, 2, 0);
        g_Vehicles[0].ammo = k.ammo;
        g_Vehicles[0].loaded = k.loaded;
        Soldier(1, 129, 80, 7, 1, true);
        if (k.blocker) Soldier(2, k.blocker, 80, 7, 1, true);
        HitTableClear();
        // One entry with damage 7 plays the last real shot; if the estimate left its own trial
        // shot here, the count or the 7 would change.
        HitTableAdd(1, 2, 3, 0, -1, 7);
        testsupport::SeedRandom(3);
        // A blocker at 128 is one cell from the target at 129 and gives 75, one at 126 is three
        // cells off and gives 25, one at 124 is five off and gives -1. That -1 differs from the 0
        // of a gun that cannot fire.
        EXPECT_EQ(Target_EstimateTurretChance(0, 0, 129, 80, 0), k.chance);
        // Only a thought: the gun is not turned, nothing drawn, the shot
        // table of the last real shot kept.
        EXPECT_EQ(GetVehicleFacing(0), 0);
        EXPECT_TRUE(testsupport::RandomBounds().empty());
        ASSERT_EQ(HitTableCount(), 1);
        EXPECT_EQ(HitTableGet(0).damage, 7);
    }
    EXPECT_EQ(Target_EstimateTurretChance(-1, 0, 128, 80, 0), 0);
    EXPECT_EQ(Target_EstimateTurretChance(10, 0, 128, 80, 0), 0);
    EXPECT_EQ(Target_EstimateTurretChance(0, 0, 200, 80, 0), 0);
}

}  // namespace
