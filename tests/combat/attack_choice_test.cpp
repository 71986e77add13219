// Hit estimates, the attack a click runs, and the hand-to-hand test.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "action_fixture.h"
#include "combat/attack_choice.h"
#include "combat/firing.h"
#include "combat/hit_areas.h"
#include "combat/hit_table.h"
#include "combat/prim_common.h"
#include "map/cells.h"
#include "map/upward.h"
#include "random_script.h"
#include "records/action_code.h"
#include "records/items.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/equipment.h"
#include "rules/mesh.h"
#include "rules/predicates.h"
#include "rules/upward.h"
#include "rules/install.h"
#include "support/installs.h"

namespace {

using combattest::ActionTest;
using combattest::kX0;
using combattest::kY0;

// The shooter's cell. Targets stand in the same row, so the difference in x is the distance.
constexpr int16_t kX = kX0 + 5, kY = kY0 + 5;

// Casts away const so that a test can change a definition in place. The reference points into the
// shared table, not at a copy, so a change holds for every later lookup.
EquipDef& Def(int16_t category, int16_t index) { return *const_cast<EquipDef*>(EquipDefAt(category, index)); }

// Soldier 0 of side 0 is the attacker throughout. Hold puts an item in his hand and Target sets up
// soldier 1 as the man aimed at, so a test needs just these two calls to build a situation.
class AttackChoiceTest : public ActionTest {
protected:
    void SetUp() override {
        ActionTest::SetUp();
        ClearAllItems();
        for (int16_t f : {0, 26}) {
            EquipDef& gun = Def(kCatFirearms, f);
            // One cell by one, so that the item takes little room when it is given to the soldier.
            gun.W = gun.H = 1;
            gun.AT = 1;
            gun.PENT = 20;
            gun.ROFLow = 1;
            gun.ROFHigh = 1;
            gun.TOF = kTofSS;
        }
        // Firearm 26 gets the same values as firearm 0 above and then class 5 as well. In the
        // click test it is the gun that fires when busy is 1 and not when it is 0.
        Def(kCatFirearms, 26).WC = 5;
        Def(kCatFirearms, 26).WA = 5;
        for (int16_t category : {kCatExplosives, kCatMelee, kCatEquipment})
            Def(category, 0).W = Def(category, 0).H = 1;
        Soldier(0, kX, kY, 3, 0);
        CurrentSide = 0;
        g_TeamTable[0].soldier = 0;
        testsupport::InstallOwn<RulesOnMap>(g_MapRulesSeat);
    }
    void TearDown() override {
        ActionTest::TearDown();
    }
    static MsnChar& S() { return g_MsnChar[0]; }
    // GiveItemToChar reports success but not which item it made. Hold therefore notes which items
    // were carried before, and takes the one that is carried now and was not then. It returns that
    // item's number, or -1 if none appeared.
    static int16_t Hold(int16_t category, int16_t def, int16_t rounds) {
        std::vector<bool> had(kItemInstances);
        for (int i = 0; i < kItemInstances; ++i) had[i] = g_ItemTable[i].locKind == kItemCarried;
        EXPECT_EQ(GiveItemToChar(0, category, def, 3), 1);
        for (int16_t i = 0; i < kItemInstances; ++i) {
            if (had[i] || g_ItemTable[i].locKind != kItemCarried) continue;
            // The new item is made ready in single-shot mode with state 1; a row that wants a jam
            // sets the state afterwards.
            g_ItemTable[i].fireMode = kTofSS;
            g_ItemTable[i].rounds = rounds;
            g_ItemTable[i].state = 1;
            S().heldItem = i;
            return i;
        }
        return -1;
    }
    // Places soldier 1 in the attacker's row and aims team 0 at his cell. The german flag also
    // picks the side, 1 or 0, so false makes him a friend.
    void Target(int16_t x, bool german, int16_t medic = 0) {
        Soldier(1, x, kY, 7, german ? 1 : 0, german);
        g_MsnChar[1].medic = medic;
        g_TeamTable[0].targetX = x;
        g_TeamTable[0].targetY = kY;
        g_TeamTable[0].targetZ = 0;
        // Sight depends on where the soldiers stand, so it is worked out after the placing.
        RefreshSight();
    }
};

// Each row sets up hand, weapon state and target, and compares the action code with the one
// expected; 0 means no attack. A question about a medic or a friend comes before the attack, and
// the answer decides whether it goes ahead.
TEST_F(AttackChoiceTest, ClickOnASoldierPicksTheAttack) {
    struct Case {
        const char* name;
        // State 2 is the jam, which shows text 258. An empty rifle gives 0 without any text.
        int16_t category, def, rounds, state, busy, medic;
        bool german;
        // The answer fed to the dialogs: 1 is yes and -1 is no. Rows that ask no question carry 0.
        int16_t answer, action;
        int16_t text;   // the text shown, 0 none
    };
    const Case cases[] = {
        {"rifle at an enemy", kCatFirearms, 0, 5, 1, 0, 0, true, 0, ACTION_FIRE_GUN, 0},
        {"knife", kCatMelee, 0, 0, 1, 0, 0, true, 0, ACTION_HAND_TO_HAND, 0},
        {"empty hands", -1, 0, 0, 1, 0, 0, true, 0, ACTION_HAND_TO_HAND, 0},
        // Only a melee weapon or an empty hand fights hand to hand; anything
        // else in the hand is no firearm with rounds either.
        {"a grenade in hand", kCatExplosives, 0, 0, 1, 0, 0, true, 0, 0, 0},
        {"a kit in hand", kCatEquipment, 0, 0, 1, 0, 0, true, 0, 0, 0},
        {"empty rifle", kCatFirearms, 0, 0, 1, 0, 0, true, 0, 0, 0},
        {"jammed rifle", kCatFirearms, 0, 5, 2, 0, 0, true, 0, 0, 258},
        {"machine gun not set up", kCatFirearms, 26, 5, 1, 0, 0, true, 0, 0, 0},
        {"machine gun set up", kCatFirearms, 26, 5, 1, 1, 0, true, 0, ACTION_FIRE_GUN, 0},
        {"a medic, answered no", kCatFirearms, 0, 5, 1, 0, 1, true, -1, 0, 207},
        {"a medic, answered yes", kCatFirearms, 0, 5, 1, 0, 1, true, 1, ACTION_FIRE_GUN, 207},
        {"a friend, answered no", kCatFirearms, 0, 5, 1, 0, 0, false, -1, 0, 208},
        {"a friend with a knife, yes", kCatMelee, 0, 0, 1, 0, 0, false, 1, ACTION_HAND_TO_HAND, 208},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearAllItems();
        // Takes soldier 0 off his cells before he is placed again, so that his own body from the
        // last row is not in the way.
        SetSoldierBodyCells(0, 0);
        Soldier(0, kX, kY, 3, 0);
        S().heldItem = -1;
        // Rows with category -1 skip this and keep the empty hand set above.
        if (c.category > 0) {
            const int16_t item = Hold(c.category, c.def, c.rounds);
            g_ItemTable[item].state = c.state;
        }
        S().busy = c.busy;
        // Three cells apart, yet the knife rows still expect ACTION_HAND_TO_HAND. The choice goes
        // by what is in the hand; the reach is tested in Target_HandToHand.
        Target(int16_t(kX + 3), c.german, c.medic);
        testsupport::ClearShownDialogs();
        testsupport::AnswerDialogs(c.answer);
        EXPECT_EQ(Target_ChooseAttackAction(), c.action);
        if (c.text) {
            ASSERT_EQ(testsupport::ShownDialogTexts().size(), 1u);
            EXPECT_TRUE(Said(c.text));
        } else {
            EXPECT_TRUE(testsupport::ShownDialogTexts().empty());
        }
        SetSoldierBodyCells(1, 0);
    }
    // With no current side there is no attacker to choose for, so the answer is 0. The side is put
    // back because it is a global.
    CurrentSide = -1;
    EXPECT_EQ(Target_ChooseAttackAction(), 0);
    CurrentSide = 0;
}

// The result has three values: 1 for an enemy in reach, 2 for a friend or a medic in reach, and 0
// when there is no hand-to-hand attack.
TEST_F(AttackChoiceTest, HandToHandNeedsAnAdjacentReachableCell) {
    struct Case {
        const char* name;
        int16_t x;
        bool german;
        int16_t medic, result;
    };
    const Case cases[] = {
        {"adjacent enemy", int16_t(kX + 1), true, 0, 1},
        {"adjacent enemy medic", int16_t(kX + 1), true, 1, 2},
        {"adjacent friend", int16_t(kX + 1), false, 0, 2},
        {"two cells off", int16_t(kX + 2), true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Target(c.x, c.german, c.medic);
        testsupport::ClearShownDialogs();
        EXPECT_EQ(Target_HandToHand(0, 1), c.result);
        // Text 212 must appear exactly when the result is 0 in these rows, so this checks both
        // that it shows and that it stays away.
        EXPECT_EQ(Said(212), c.result == 0);
        SetSoldierBodyCells(1, 0);
        // Several rows use the cell beside the attacker, so it must be free again before the next
        // man is placed.
        SetCellOccupied(c.x, kY, 0, 0);
    }
    // A man cannot fight himself, and 40 and -1 are no soldiers.
    EXPECT_EQ(Target_HandToHand(0, 0), 0);
    EXPECT_EQ(Target_HandToHand(0, 40), 0);
    EXPECT_EQ(Target_HandToHand(-1, 1), 0);
}

// An estimate must leave the game as it was: no random draw, no turned soldier and no change to
// the hit table. The rest of the test checks the burst formula, the upper limit and the values for
// impossible shots.
TEST_F(AttackChoiceTest, EstimatesDrawNothingAndTouchNothing) {
    const int16_t gun = Hold(kCatFirearms, 0, 5);
    Target(int16_t(kX + 6), true);
    S().facing = 1;   // looking away: the estimate turns him only in thought
    HitTableClear();
    // An entry with damage 7 put in beforehand, so that a clearing or an overwriting by the
    // estimate would be noticed.
    HitTableAdd(1, 2, 3, 0, -1, 7);
    testsupport::SeedRandom(4);
    const int16_t single = Target_CheckLineOfFire(0, int16_t(kX + 6), kY, 0);
    EXPECT_TRUE(testsupport::RandomBounds().empty());
    EXPECT_EQ(S().facing, 1);
    ASSERT_EQ(HitTableCount(), 1);
    EXPECT_EQ(HitTableGet(0).damage, 7);
    EXPECT_GT(single, 0);
    EXPECT_LE(single, 100);

    // A burst of 2 to 4 gives the mean of 1 - (1 - p)^k over k.
    Def(kCatFirearms, 0).ROFLow = 2;
    // With p = 0.5 the chances of at least one hit are 0.75, 0.875 and 0.9375 for 2, 3 and 4
    // rounds, a mean of about 85 percent.
    Def(kCatFirearms, 0).ROFHigh = 4;
    g_ItemTable[gun].fireMode = kTofA;
    Def(kCatFirearms, 0).TOF = kTofA;
    const int16_t burst = Target_CheckLineOfFire(0, int16_t(kX + 6), kY, 0);
    const float p = single / 100.0f;
    float sum = 0.0f;
    for (int k = 2; k <= 4; ++k) sum += 1.0f - std::pow(1.0f - p, float(k));
    // single is a whole percentage, so p is slightly rounded; the tolerance of 1.5 allows for
    // that.
    EXPECT_NEAR(burst, 100.0f * sum / 3.0f, 1.5f);
    EXPECT_GE(burst, single);

    // A marksman's chance far above 100 is certain, never less.
    Def(kCatFirearms, 0).ACC = 200;
    EXPECT_EQ(Target_CheckLineOfFire(0, int16_t(kX + 6), kY, 0), 100);
    // Asking by soldier number must agree with asking by cell.
    EXPECT_EQ(Target_CanFireAtChar(0, 1), 100);

    // Nobody at the cell, no rounds, a bad soldier.
    EXPECT_EQ(Target_CheckLineOfFire(0, int16_t(kX + 9), kY, 0), -1);
    // The failures differ: an empty cell or a bad shooter gives -1 from the line of fire, while a
    // bad target number here and a gun without rounds give 0.
    EXPECT_EQ(Target_CanFireAtChar(0, -1), 0);
    g_ItemTable[gun].rounds = 0;
    EXPECT_EQ(Target_CheckLineOfFire(0, int16_t(kX + 6), kY, 0), 0);
    EXPECT_EQ(Target_CheckLineOfFire(-1, int16_t(kX + 6), kY, 0), -1);
}

// Beside the target a melee weapon or an empty hand is sure (99), further
// off it cannot reach (-1); anything else in the hand that is no firearm
// has no rounds: 0 at any distance.
TEST_F(AttackChoiceTest, WithoutAFirearmOnlyAKnifeOrBareHandsReachTheManBeside) {
    const struct {
        const char* name;
        int16_t category;   // -1: nothing in the hand
        int16_t beside, apart;
    } cases[] = {
        {"bare hands", -1, 99, -1},
        {"a knife", kCatMelee, 99, -1},
        {"a grenade", kCatExplosives, 0, 0},
        {"a kit", kCatEquipment, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each item is tried at distance 1 and at distance 6, with everything rebuilt in between.
        // The 0 of a grenade or a kit must stay apart from the -1 that means out of reach.
        for (const auto& [dx, expected] : {std::pair{1, c.beside}, std::pair{6, c.apart}}) {
            ClearAllItems();
            SetSoldierBodyCells(0, 0);
            Soldier(0, kX, kY, 3, 0);
            S().heldItem = -1;
            if (c.category > 0) Hold(c.category, 0, 0);
            Target(int16_t(kX + dx), true);
            EXPECT_EQ(Target_CheckLineOfFire(0, int16_t(kX + dx), kY, 0), expected) << dx;
            SetSoldierBodyCells(1, 0);
        }
    }
}

// The shot hits when roll + 1 is at most the estimate. With a chance of 60, a roll of 59 hits and
// a roll of 60 misses, so the two rolls test both sides of the limit.
TEST_F(AttackChoiceTest, ShootCharacterDrawsOnceAgainstTheEstimate) {
    Hold(kCatFirearms, 0, 5);
    Target(int16_t(kX + 6), true);
    const int16_t chance = Target_CanFireAtChar(0, 1);
    ASSERT_GT(chance, 0);
    // The chance must lie strictly between 0 and 100, or one of the two rolls would fall outside 0
    // to 99.
    ASSERT_LT(chance, 100);
    for (int32_t roll : {chance - 1, int32_t(chance)}) {
        testsupport::SeedRandom(1);
        testsupport::ScriptRandom({roll});
        EXPECT_EQ(Target_ShootCharacter(0, 1), roll + 1 <= chance ? 1 : 0);
        // One bound of 100 in the record means one draw per shot; a second draw would shift every
        // later random result.
        EXPECT_EQ(testsupport::RandomBounds(), std::vector<int32_t>{100});
    }
}

}  // namespace
