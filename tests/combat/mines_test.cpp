// Mines under a soldier and burning ground, with the chances scripted.
#include <gtest/gtest.h>

#include <vector>

#include "action_fixture.h"
#include "combat/anim_slots.h"
#include "combat/mines.h"
#include "map/cells.h"
#include "map/mine_settings.h"
#include "platform/platform.h"
#include "random_script.h"
#include "records/items.h"
#include "records/soldier.h"
#include "rules/item_rules.h"
#include "rules/rules.h"

using namespace combattest;

namespace {

class MineTest : public ActionTest {
protected:
    void SetUp() override {
        ActionTest::SetUp();
        ClearAllItems();
    }
};

TEST_F(MineTest, DetonationByChance) {
    const struct {
        const char* name;
        int16_t chance;
        std::vector<int32_t> script;   // the roll (+1), then the damage (+20)
        int16_t damageBefore;
        int16_t result, damageAfter;
        bool mineLeft;
    } cases[] = {
        {"the chance is below the roll", 40, {40, 0}, 0, 0, 0, true},
        {"the roll meets the chance", 40, {39, 0}, 0, 1, 20, false},
        {"the most a mine does", 100, {99, 54}, 10, 1, 84, false},
        {"a chance of 0 never fires", 0, {0, 54}, 0, 0, 0, true},
    };
    for (const auto& k : cases) {
        if (&k != &cases[0]) {
            TearDown();
            SetUp();
        }
        Soldier(0, 100, 85, 3, 0);
        MsnChar* c = MsnCharAt(0);
        c->damage = k.damageBefore;
        c->hitAreas = 1;
        c->bandaged = 1;
        SetCellMine(100, 85, 0, 1);
        SetMineDetonationChance(k.chance);
        testsupport::ScriptRandom(k.script);
        EXPECT_EQ(CheckAndDetonateLandMines(0), k.result) << k.name;
        EXPECT_EQ(c->damage, k.damageAfter) << k.name;
        EXPECT_EQ(IsCellMine(100, 85, 0), k.mineLeft ? 1 : 0) << k.name;
        if (k.result) {
            EXPECT_EQ(c->hitAreas, 63) << k.name;
            EXPECT_EQ(c->bandaged, 0) << k.name;
            EXPECT_EQ(c->posture, 1) << k.name;   // he went down
        }
    }
    for (const auto& b : plat::MessageBoxLog()) ADD_FAILURE() << b.caption << ": " << b.text;
}

TEST_F(MineTest, ADeadlyMineKillsAndADetectorFindsInstead) {
    Soldier(0, 100, 85, 3, 0);
    MsnCharAt(0)->damage = 60;
    SetCellMine(100, 85, 0, 1);
    SetMineDetonationChance(100);
    testsupport::ScriptRandom({0, 54});
    EXPECT_EQ(CheckAndDetonateLandMines(0), 1);
    EXPECT_GE(MsnCharAt(0)->damage, 100);
    // A detector: found and marked, no chance drawn, nobody hurt.
    Soldier(1, 110, 85, 3, 0);
    const int16_t item = CreateCarriedItem(1, 5, 3);
    ASSERT_GE(item, 0);
    MsnCharAt(1)->mesh[4][0][0] = item;
    SetCellMine(110, 85, 0, 1);
    testsupport::SeedRandom(5);
    EXPECT_EQ(CheckAndDetonateLandMines(1), 1);
    EXPECT_EQ(testsupport::RandomDrawCount(), 0);
    EXPECT_EQ(IsCellMineFound(110, 85, 0), 1);
    EXPECT_EQ(MsnCharAt(1)->damage, 0);
    // Found already: nothing happens any more.
    EXPECT_EQ(CheckAndDetonateLandMines(1), 0);
}

TEST_F(MineTest, FireOddsByStateAndMoveMode) {
    // The soldier's r is the roll + 1, plus 10 crawling or 5 walking: safe
    // from 75 in states 1 and 2, from 20 in state 3, from 98 in state 4.
    const struct {
        int16_t state, moveMode;
        int32_t roll;
        int16_t burns;
    } table[] = {
        {1, 2, 73, 1}, {1, 1, 73, 0}, {2, 1, 68, 1}, {2, 0, 63, 1}, {2, 0, 64, 0}, {3, 2, 18, 1},
        {3, 2, 19, 0}, {4, 0, 86, 1}, {4, 0, 87, 0}, {5, 2, 0, 0},  {0, 2, 0, 0},
    };
    for (const auto& k : table) {
        Soldier(0, 100, 85, 3, 0);
        MsnChar* c = MsnCharAt(0);
        c->moveMode = k.moveMode;
        SetCellSmokeRaw(100, 85, 0, k.state);
        testsupport::SeedRandom(1);
        testsupport::ScriptRandom({k.roll});
        EXPECT_EQ(prim_IgniteCharacter(0), k.burns) << k.state << " " << k.moveMode << " " << k.roll;
        // The chance is drawn every time; a soldier who burns to death also
        // drops his kit, which draws once more.
        EXPECT_EQ(testsupport::RandomDrawCount(), k.burns == 1 ? 2 : 1);
        EXPECT_EQ(c->damage >= 100, k.burns == 1);
        SetSoldierBodyCells(0, 0);
    }
    // Dropped onto a burning cell: no chance at all (the one draw is his
    // kit dropped where he dies).
    Soldier(1, 110, 85, 3, 0);
    SetCellSmokeRaw(110, 85, 0, 3);
    testsupport::SeedRandom(1);
    EXPECT_EQ(IgniteDroppedCharacter(1), 1);
    EXPECT_EQ(testsupport::RandomDrawCount(), 1);
    Soldier(2, 112, 85, 3, 0);
    EXPECT_EQ(IgniteDroppedCharacter(2), 0);
}

}  // namespace
