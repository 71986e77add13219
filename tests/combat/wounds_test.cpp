// Wounds that worsen, death by placement, hand-to-hand fights, collapse,
// the blast's knock-down and knock-back, and the debug actions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/anim_slots.h"
#include "combat/combat.h"
#include "rules/tactical_screen.h"
#include "combat/wounds.h"
#include "combat_fixture.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/view.h"
#include "random_script.h"
#include "records/game_state.h"
#include "records/items.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/equipment.h"
#include "rules/mesh.h"
#include "rules/predicates.h"
#include "rules/upward.h"
#include "sound_watch.h"
#include "rules/turns.h"
#include "test_support.h"
#include "support/recorders.h"

namespace {

using combattest::CombatTest;

// Checks wounds, deaths, fights and blasts to the exact number by scripting the random draws and
// then reading the results and the bounds that were drawn against. Place gives a soldier a clean
// record and marks him on a flat 13 by 13 floor; a test then changes a few fields and calls the
// rule. Scripted values are used up in order, so a script must match the order in which the rule
// draws. Soldiers, items and cells are global, which is why rows inside a loop rebuild what they
// touch. The computer opponent's removal call is only recorded, and it shows who died and in what
// order.
class WoundsTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        ClearAllItems();
        // The computer opponent is not linked here.
        testsupport::RecordComputerOpponentCalls({"AIRemoveSideMember"});
        combattest::Ground(0, 0, 12, 12, 0);
        // Floor tiles are laid first, because the grids are built from them; tests that add a tile
        // later rebuild again.
        combattest::RebuildGrids();
    }
    void TearDown() override {
        CombatTest::TearDown();
    }
    // The reset comes first so that damage, held item and posture from an earlier row do not
    // survive. The defaults make two placed soldiers even in rank, points and penalty, so a test
    // only sets the difference it is about. The cell marks come last, once he stands there.
    static void Place(int16_t n, int16_t x, int16_t y, int16_t posture = kPostureStanding, int16_t facing = 3, int16_t team = 0) {
        ResetMsnChar(n);
        combattest::PlaceSoldier(n, x, y, 0, posture, facing, team);
        MsnChar& c = g_MsnChar[n];
        c.spriteType = 0;
        c.nationBit = 1;
        c.alliedMask = 1;
        c.heldItem = -1;
        c.ap = 50;
        c.mayAct = 1;
        c.rank = 0;
        c.penalty = 0;
        SetCellOccupied(x, y, 0, 1);
        SetSoldierBodyCells(n, 1);
    }
    // Compares the whole recorded text, name and arguments together, as in
    // "AIRemoveSideMember:2,3".
    static bool Called(const std::string& call) {
        for (const std::string& c : testsupport::Calls())
            if (c == call) return true;
        return false;
    }
};

// A plain function of three numbers, so it needs no map or soldiers.
TEST(WoundTable, AddedDamageByDamageAndCare) {
    struct Case {
        int16_t damage, bandaged, treated, added;
    };
    // The rows stand on both sides of each step. An open wound adds 2 from 5, 3 from 35 and 4 from
    // 65; a bandaged one adds 1 from 25, 2 from 50 and 3 from 80. Bandaged and treated together
    // add nothing, and neither does damage outside 0 to 99.
    const Case cases[] = {
        {0, 0, 0, 0},   {4, 0, 0, 0},   {5, 0, 0, 2},   {5, 1, 0, 0},   {24, 1, 0, 0},  {25, 0, 0, 2},
        {25, 1, 0, 1},  {34, 0, 0, 2},  {35, 0, 0, 3},  {49, 1, 0, 1},  {50, 1, 0, 2},  {64, 0, 0, 3},
        {65, 0, 0, 4},  {79, 1, 0, 2},  {80, 1, 0, 3},  {99, 0, 0, 4},  {99, 1, 1, 0},  {50, 1, 1, 0},
        {50, 0, 1, 3},  // treated without a bandage counts as open
        {100, 0, 0, 0}, {-1, 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WoundWorsening(c.damage, c.bandaged, c.treated), c.added)
            << c.damage << " bandaged " << c.bandaged << " treated " << c.treated;
}

TEST_F(WoundsTest, WorsenWoundsDrawsOncePerSoldierOutsideVehiclesCarriersAndGraves) {
    // Ten soldiers in a row, each given one situation; they are handled in number order, which the
    // script below relies on.
    for (int16_t n = 0; n < 10; ++n) Place(n, int16_t(n + 1), 1);
    g_MsnChar[0].damage = 5;    // 60 of 100: worsens
    g_MsnChar[1].damage = 5;    // 61: does not
    SetCharacterPlacementType(2, kPlacementInVehicle);
    SetCharacterPlacementType(3, kPlacementCarried);
    SetCharacterPlacementType(4, kPlacementDead);
    g_MsnChar[5].damage = 99;   // dies
    // 78 is open and adds 4, giving 82. Passing 80 is what makes him fall, drop his item and leave
    // the gun he was busy with.
    g_MsnChar[6].damage = 78;   // standing, drops at 82
    g_MsnChar[6].heldItem = 3;
    g_MsnChar[6].busy = 1;
    g_MsnChar[7].damage = 50;
    g_MsnChar[7].bandaged = g_MsnChar[7].treated = 1;
    g_MsnChar[8].damage = 2;    // a scratch that does not worsen...
    SetCharacterLink(8, 9);     // ...on a man who carries soldier 9
    SetCharacterPlacementType(9, kPlacementCarried);
    // For a carried man this holds his carrier's number, here 8, instead of a map cell.
    SetCharacterCell(9, 8);
    // The seed makes the draws after the seven scripted ones repeatable.
    testsupport::SeedRandom(7);
    // Soldier 5's death lays his body out with a draw of 7 between them.
    testsupport::ScriptRandom({60, 61, 0, 0, 0, 0, 0});
    // The script is used up as 60 for soldier 0, 61 for soldier 1, nothing for 2 to 4, then 0 for
    // soldier 5, 0 for his body, and 0 for soldiers 6, 7 and 8.
    WorsenWounds();
    EXPECT_EQ(g_MsnChar[0].damage, 7);
    EXPECT_EQ(g_MsnChar[1].damage, 5);
    // 99 + 4 would be 103; the dead are kept at 100.
    EXPECT_EQ(g_MsnChar[5].damage, 100);
    EXPECT_EQ(GetCharacterPlacementType(5), kPlacementDead);
    EXPECT_EQ(g_MsnChar[6].damage, 82);
    EXPECT_EQ(g_MsnChar[6].posture, 1);
    EXPECT_EQ(g_MsnChar[6].heldItem, -1);
    EXPECT_EQ(g_MsnChar[6].busy, 0);
    EXPECT_EQ(g_MsnChar[7].damage, 50);
    // His carrier was drawn for and not hurt, so the carried man must be neither wounded nor put
    // down.
    EXPECT_EQ(g_MsnChar[9].damage, 0);
    EXPECT_EQ(GetCharacterPlacementType(9), kPlacementCarried);
    // 40 slots less the one in a vehicle and the two carried and the dead.
    int hundreds = 0;
    // Counting only the draws out of 100 leaves out the one out of 7 for the body. Unplaced slots
    // draw too, and soldier 5 counts because he drew before he died.
    for (int32_t b : testsupport::RandomBounds()) hundreds += b == 100;
    EXPECT_EQ(hundreds, 36);
}

TEST_F(WoundsTest, DeathByPlacement) {
    struct Case {
        const char* name;
        int16_t placement;
        bool corpse;
    };
    const Case cases[] = {
        {"on the map", kPlacementOnMap, true},
        {"inside a vehicle", kPlacementInVehicle, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearAllItems();
        testsupport::Calls().clear();
        Place(3, 5, 5, 4, 1, 2);
        g_MsnChar[3].spriteType = 9;   // a German uniform: sprite group 1
        g_MsnChar[3].selected = 1;
        // Clears the cell's code, so that a corpse found later was laid by this row.
        SetCellCodeFull(5, 5, 0, 0);
        const_cast<EquipDef*>(EquipDefAt(kCatEquipment, 2))->W = 1;
        const_cast<EquipDef*>(EquipDefAt(kCatEquipment, 2))->H = 1;
        ASSERT_EQ(GiveItemToChar(3, kCatEquipment, 2, 0), 1);
        SetCharacterPlacementType(3, c.placement);
        EXPECT_EQ(KillSoldier(3), 1);
        EXPECT_EQ(g_MsnChar[3].damage, 100);
        EXPECT_EQ(g_MsnChar[3].selected, 0);
        EXPECT_EQ(GetCharacterPlacementType(3), kPlacementDead);
        // The arguments are the side and then the soldier: side 2, soldier 3.
        EXPECT_TRUE(Called("AIRemoveSideMember:2,3"));
        EXPECT_EQ(CountCarriedItems(3), 0);   // items dumped either way
        if (c.corpse) {
            // A corpse is written into the cell code as sprite group 1, with its direction in the
            // low four bits. He faced 1, so (1 + 6) % 8 = 7. The cell is also free to enter again.
            EXPECT_EQ(GetCellCodeGroup(5, 5, 0), 1);
            EXPECT_EQ(GetCellCode(5, 5, 0) & 15, (1 + 6) % 8);
            EXPECT_EQ(IsCellOccupied(5, 5, 0), 0);
        } else {
            // A man who dies inside a vehicle must leave nothing on the map.
            EXPECT_NE(GetCellCodeGroup(5, 5, 0), 1);
        }
    }
}

// The carried man was last at (2, 2), but his body has to end up at the carrier's (6, 6). He is
// removed before his carrier, and the link is cut to -1 so that it no longer names a dead man.
TEST_F(WoundsTest, KillingACarrierKillsTheCarriedManFirstAtHisCell) {
    Place(0, 6, 6);
    Place(1, 2, 2);
    SetCharacterLink(0, 1);
    SetCharacterPlacementType(1, kPlacementCarried);
    SetCharacterCell(1, 0);
    KillSoldier(0);
    EXPECT_EQ(g_MsnChar[1].damage, 100);
    EXPECT_EQ(g_MsnChar[1].cell[0], 6);
    EXPECT_EQ(g_MsnChar[1].cell[1], 6);
    EXPECT_EQ(GetCharacterPlacementType(1), kPlacementDead);
    EXPECT_EQ(GetCharacterLink(0), -1);
    const std::vector<std::string> removed = testsupport::HookCalls("AIRemoveSideMember");
    // Stops the test here if too few removals were recorded, since the next line reads the first
    // of them.
    ASSERT_GE(removed.size(), 2u);
    EXPECT_EQ(removed[0], "AIRemoveSideMember:0,1");
}

// Each is linked to the other, so a death that simply followed the link would never end. The order
// has to return with both men dead.
TEST_F(WoundsTest, CarriersLinkedInACircleStillDie) {
    Place(0, 6, 6);
    Place(1, 7, 6);
    SetCharacterLink(0, 1);
    SetCharacterLink(1, 0);
    EXPECT_EQ(KillSoldier(0), 1);
    EXPECT_EQ(g_MsnChar[0].damage, 100);
    EXPECT_EQ(g_MsnChar[1].damage, 100);
}

// Unlike KillSoldier, the blast leaves the cell code at 0 and the item still with him; the cell is
// freed in both cases.
TEST_F(WoundsTest, BlastDeathLeavesNoCorpseAndKeepsItems) {
    Place(3, 5, 5);
    g_MsnChar[3].spriteType = 9;
    SetCellCodeFull(5, 5, 0, 0);
    const_cast<EquipDef*>(EquipDefAt(kCatEquipment, 2))->W = 1;
    const_cast<EquipDef*>(EquipDefAt(kCatEquipment, 2))->H = 1;
    ASSERT_EQ(GiveItemToChar(3, kCatEquipment, 2, 0), 1);
    EXPECT_EQ(KillSoldierByBlast(3), 1);
    EXPECT_EQ(g_MsnChar[3].damage, 100);
    EXPECT_EQ(GetCharacterPlacementType(3), kPlacementDead);
    EXPECT_EQ(GetCellCode(5, 5, 0), 0);
    EXPECT_EQ(CountCarriedItems(3), 1);
    EXPECT_EQ(IsCellOccupied(5, 5, 0), 0);
}

// ---- Hand-to-hand ------------------------------------------------------------------

TEST_F(WoundsTest, EvenFightGivesTheAttackerFiftyThreePercent) {
    Place(0, 5, 5, 4, 3);
    Place(1, 6, 5, 4, 7, 1);
    // Exchange 1: 52 < 53, the attacker wins (unarmed: a middle draw, then
    // damage 10 + 4); exchange 2: 53, the defender wins... until 80.
    ASSERT_TRUE(testsupport::StartWatchedSoundEngine());
    testsupport::SeedRandom(3);
    testsupport::ScriptRandom({52, 99, 0, 4});
    // At 70, the one blow of 10 + 4 brings him to 84. That is past 80, so he is finished off and
    // ends at 100 in the first exchange.
    g_MsnChar[1].damage = 70;
    EXPECT_EQ(prim_HandToHandCombat(0, 1), 1);
    EXPECT_EQ(g_MsnChar[1].damage, 100);
    EXPECT_EQ(GetCharacterPlacementType(1), kPlacementDead);
    // The winner has paid 10 points for an unarmed blow.
    EXPECT_EQ(g_MsnChar[0].ap, 40);
    // Only the scripted draws are compared; his death may draw more after them.
    const std::vector<int32_t> bounds(testsupport::RandomBounds().begin(), testsupport::RandomBounds().begin() + 4);
    EXPECT_EQ(bounds, (std::vector<int32_t>{100, 100, 2, 5}));
    // The blow's effect sound, at the effects' priority.
    bool blow = false;
    for (const testsupport::StartedSound& s : testsupport::TakeStartedSounds()) blow = blow || (s.id == 6 && s.priority == 3);
    EXPECT_TRUE(blow);

    // The same fight with a roll of 53 goes to the defender.
    Place(2, 5, 8, 4, 3);
    // Two fresh soldiers on another row of the map, so that the first fight's body and spent
    // points play no part.
    Place(3, 6, 8, 4, 7, 1);
    g_MsnChar[2].damage = 70;
    testsupport::SeedRandom(3);
    testsupport::ScriptRandom({53, 99, 0, 4});
    EXPECT_EQ(prim_HandToHandCombat(2, 3), 1);
    EXPECT_EQ(g_MsnChar[2].damage, 100);   // the attacker died
    // The defender won the exchange, and here it is he who pays the 10 points.
    EXPECT_EQ(g_MsnChar[3].ap, 40);
}

// Finds the attacker's chance exactly by rolling just below it and right on it. From the even 53,
// two ranks add 2, a kneeling defender or a dropped gun adds 1, and a defender with fewer points
// adds 2, because that term turns from -1 to +1. Looking away gives 53 + 1 + 2 = 56. A defender
// with less penalty takes 2 off, while one with more changes nothing.
TEST_F(WoundsTest, ModifierTable) {
    struct Case {
        const char* name;
        int16_t attackerRank, defenderRank, defenderAp, defenderPenalty, defenderFacing, defenderPosture;
        bool defenderHoldsGun;
        int16_t threshold;   // the attacker wins a roll below it
    };
    // Attacker: rank 0, 50 points, penalty 0, standing; defender to his east.
    const Case cases[] = {
        {"even", 0, 0, 50, 0, 7, 4, false, 53},
        // He turns to face the attacker (+1), and the half turn costs him 4
        // points, so he then has fewer than the attacker (+1 instead of -1).
        {"defender looks away", 0, 0, 50, 0, 3, 4, false, 56},
        {"defender kneels", 0, 0, 50, 0, 7, 2, false, 54},
        {"rank two above", 2, 0, 50, 0, 7, 4, false, 55},
        {"defender has fewer points", 0, 0, 10, 0, 7, 4, false, 55},
        {"defender more penalised", 0, 0, 50, 5, 7, 4, false, 53},
        {"defender less penalised", 0, 0, 50, -5, 7, 4, false, 51},
        {"defender drops his gun", 0, 0, 50, 0, 7, 4, true, 54},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For the even row this rolls 52, which the attacker wins, and 53, which he loses.
        for (int16_t roll : {int16_t(c.threshold - 1), c.threshold}) {
            ClearAllItems();
            Place(0, 5, 5, 4, 3);
            Place(1, 6, 5, c.defenderPosture, c.defenderFacing, 1);
            g_MsnChar[0].rank = c.attackerRank;
            g_MsnChar[1].rank = c.defenderRank;
            g_MsnChar[1].ap = c.defenderAp;
            g_MsnChar[1].penalty = c.defenderPenalty;
            // Both start at 70 so that one blow of at least 10 reaches 80 and settles it; the
            // loser ends at 100 and the winner keeps his 70.
            g_MsnChar[1].damage = 70;
            g_MsnChar[0].damage = 70;
            if (c.defenderHoldsGun) {
                // The gun is written straight into the item table as instance 5, carried by
                // soldier 1, so no definition is needed.
                g_ItemTable[5].locKind = kItemCarried;
                g_ItemTable[5].location = 1;
                g_ItemTable[5].category = kCatFirearms;
                g_MsnChar[1].heldItem = 5;
            }
            testsupport::SeedRandom(3);
            testsupport::ScriptRandom({roll, 99, 0, 9});
            EXPECT_EQ(prim_HandToHandCombat(0, 1), 1);
            const bool attackerWon = roll < c.threshold;
            EXPECT_EQ(g_MsnChar[attackerWon ? 1 : 0].damage, 100) << "roll " << roll;
            EXPECT_EQ(g_MsnChar[attackerWon ? 0 : 1].damage, 70) << "roll " << roll;
            if (c.defenderHoldsGun) {
                // The gun is out of his hands whether he wins or loses.
                EXPECT_EQ(g_MsnChar[1].heldItem, -1);
            }
        }
    }
}

TEST_F(WoundsTest, HelplessDefenderDiesOfOneBlow) {
    struct Case {
        const char* name;
        int16_t attackerFacingTowards;   // the defender's direction from him
        bool armed;
        std::vector<int32_t> script, bounds;
        int16_t apLeft;
    };
    // Along an axis a roll out of 100 comes first: 19 kills at no cost in points, 20 fails and an
    // ordinary blow follows. On a diagonal that roll is left out and the first draw is the one out
    // of 2. An unarmed blow costs 10 points, a knife 8.
    const Case cases[] = {
        {"finishing blow along an axis", 3, false, {19}, {100}, 50},
        {"axis, roll too high", 3, false, {20, 1}, {100, 2}, 40},
        {"diagonal: no finishing roll", 4, false, {0}, {2}, 40},
        {"with a knife", 4, true, {1}, {2}, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearAllItems();
        Place(0, 5, 5, 4, c.attackerFacingTowards);
        // Direction 3 is one cell east, (6, 5), and direction 4 is the diagonal (6, 6).
        const int16_t dx = c.attackerFacingTowards == 3 ? 1 : 1, dy = c.attackerFacingTowards == 3 ? 0 : 1;
        Place(1, int16_t(5 + dx), int16_t(5 + dy), 4, 0, 1);
        // Already past 80, which makes him helpless, so whichever blow lands kills him.
        g_MsnChar[1].damage = 85;
        if (c.armed) {
            g_ItemTable[4].locKind = kItemCarried;
            g_ItemTable[4].location = 0;
            g_ItemTable[4].category = kCatMelee;
            g_MsnChar[0].heldItem = 4;
        }
        testsupport::SeedRandom(3);
        testsupport::ScriptRandom(c.script);
        EXPECT_EQ(prim_HandToHandCombat(0, 1), 1);
        EXPECT_EQ(g_MsnChar[1].damage, 100);
        EXPECT_EQ(g_MsnChar[0].ap, c.apLeft);
        // Compares just the opening draws, after making sure there are enough; what follows the
        // death is not part of the rule tested.
        const std::vector<int32_t>& all = testsupport::RandomBounds();
        ASSERT_GE(all.size(), c.bounds.size());
        EXPECT_EQ(std::vector<int32_t>(all.begin(), all.begin() + long(c.bounds.size())), c.bounds);
    }
}

TEST_F(WoundsTest, RefusalsCostNothingAndDrawNothing) {
    Place(0, 5, 5);
    Place(1, 6, 5, 4, 7, 1);
    g_MsnChar[0].ap = 0;
    testsupport::SeedRandom(3);
    EXPECT_EQ(prim_HandToHandCombat(0, 1), -1);
    // A fight with himself, with number 40 just past the last slot, and with a negative attacker
    // are refused as well.
    EXPECT_EQ(prim_HandToHandCombat(0, 0), -1);
    EXPECT_EQ(prim_HandToHandCombat(0, 40), -1);
    EXPECT_EQ(prim_HandToHandCombat(-1, 1), -1);
    // Points are given back so that the distance is the only thing left to refuse on.
    g_MsnChar[0].ap = 50;
    Place(1, 7, 5, 4, 7, 1);   // two cells off: the attack is not possible
    EXPECT_EQ(prim_HandToHandCombat(0, 1), -1);
    // A refusal that drew a number would shift the draws that come after it.
    EXPECT_EQ(testsupport::RandomDrawCount(), 0);
    EXPECT_EQ(g_MsnChar[0].ap, 50);
    EXPECT_EQ(g_MsnChar[1].damage, 0);
}

TEST_F(WoundsTest, AKneelingAttackerStandsUpFirst) {
    Place(0, 5, 5, 2, 3);
    Place(1, 6, 5, 4, 7, 1);
    g_MsnChar[1].damage = 85;
    // The 50 is too high for the finishing roll along the axis, so an ordinary blow follows with
    // 0.
    testsupport::ScriptRandom({50, 0});
    EXPECT_EQ(prim_HandToHandCombat(0, 1), 1);
    EXPECT_EQ(g_MsnChar[0].posture, 4);
    // No head-room above a prone attacker: refused before anything else.
    combattest::PutTile(7, 7, 1, 0, combattest::kFullFloor);
    // The floor above (7, 7) counts only once the grids have been built again.
    combattest::RebuildGrids();
    Place(2, 7, 7, 1, 3);
    Place(3, 8, 7, 4, 7, 1);
    // The fight before this one recorded a death, which must not be mistaken for one here.
    testsupport::Calls().clear();
    EXPECT_EQ(prim_HandToHandCombat(2, 3), -1);
    EXPECT_EQ(g_MsnChar[2].posture, 1);
    EXPECT_TRUE(testsupport::HookCalls("AIRemoveSideMember").empty());
}

// ---- Collapse, blasts and debug actions ---------------------------------------------------

TEST_F(WoundsTest, CollapseOnlyForTheBadlyWoundedProne) {
    // Both conditions are needed: prone at 79 is refused and prone at 80 collapses, while the man
    // standing at 90 below is refused.
    Place(0, 5, 5, 1);
    g_MsnChar[0].damage = 79;
    EXPECT_EQ(prim_Collapse(0), 0);
    g_MsnChar[0].damage = 80;
    g_MsnChar[0].heldItem = 2;
    g_MsnChar[0].busy = 1;
    g_MsnChar[0].animDrift = 2.5;   // left from a slope step
    EXPECT_EQ(prim_Collapse(0), 1);
    EXPECT_EQ(g_MsnChar[0].heldItem, -1);
    EXPECT_EQ(g_MsnChar[0].busy, 0);
    EXPECT_EQ(g_MsnChar[0].animDrift, 0.0);
    Place(1, 7, 5, 4);
    g_MsnChar[1].damage = 90;
    EXPECT_EQ(prim_Collapse(1), 0);
}

// The blast's throw: which way, whether there is room, and the animation
// chosen (the slot is given an object number, so the chosen keys are kept
// on the record even without an animation engine).
TEST_F(WoundsTest, KnockDownAndKnockBackByBlastDirection) {
    // With the blast direction near his facing he goes that way; with it at his back he goes the
    // opposite way, (7 + 4) % 8 = 3. Direction 2 ends at (6, 4), 3 at (6, 5) and 4 at (6, 6). The
    // actions are 37 and 35 with room, and one lower, 36 and 34, when the wall stops him.
    struct Case {
        const char* name;
        int16_t posture, facing, blastDir;
        bool wall;
        int16_t action, direction, endX, endY;
    };
    // He stands at (5, 5); a wall may close the west edge of his cell.
    const Case cases[] = {
        {"ahead, room", 4, 3, 3, false, 37, 3, 6, 5},
        {"ahead at the side", 4, 3, 4, false, 37, 4, 6, 6},
        {"behind, room", 4, 3, 7, false, 35, 3, 6, 5},
        {"behind, against the wall", 4, 7, 3, true, 34, 7, 5, 5},
        {"ahead, against the wall", 4, 7, 7, true, 36, 7, 5, 5},
        {"kneeling too", 2, 3, 2, false, 37, 2, 6, 4},
    };
    // The same rows serve both functions, since they choose the same animation and direction and
    // differ in what they do to the man.
    for (bool back : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.name << (back ? " (thrown)" : " (knocked down)"));
            combattest::Ground(0, 0, 12, 12, 0);
            // A wall from an earlier row stays in the cell's slot 1 unless it is emptied, and the
            // rows that need room would fail.
            if (c.wall) combattest::PutTile(5, 5, 0, 1, combattest::kWallLeft);
            else if (MapCell* cell = CellAt(5, 5, 0)) cell->slot[1] = 0;
            combattest::RebuildGrids();
            Place(0, 5, 5, c.posture, c.facing);
            AnimSlotTable[0].animId = 0;
            // Set to a value that no row expects, so the action read below was chosen by this
            // call.
            g_MsnChar[0].animAction = -1;
            g_MsnChar[0].heldItem = 1;
            if (back) {
                EXPECT_EQ(BlastKnockBack(0, c.blastDir), 1);
                // The throw is carried out in full: he lies prone, has lost his item and is on the
                // new cell.
                EXPECT_EQ(g_MsnChar[0].posture, 1);
                EXPECT_EQ(g_MsnChar[0].heldItem, -1);
                EXPECT_EQ(g_MsnChar[0].cell[0], c.endX);
                EXPECT_EQ(g_MsnChar[0].cell[1], c.endY);
                EXPECT_EQ(g_MsnChar[0].facing, c.direction);
            } else {
                BlastKnockDown(0, c.blastDir);
                EXPECT_EQ(g_MsnChar[0].cell[0], 5);   // the caller plays the fall
                EXPECT_EQ(g_MsnChar[0].posture, c.posture);
                // The knock-down already turns him, though cell and posture are left as they were.
                EXPECT_EQ(g_MsnChar[0].facing, c.direction);
            }
            EXPECT_EQ(g_MsnChar[0].animAction, c.action);
            // The mode tells the starting posture apart: 1 from standing, 2 from kneeling.
            EXPECT_EQ(g_MsnChar[0].animMode, c.posture == kPostureStanding ? 1 : 2);
        }
    }
    // A man already prone is not thrown: 0 comes back, and he keeps his cell. He has an animation
    // object too, so the action staying at -1 is due to his posture.
    Place(1, 9, 9, 1, 3);
    AnimSlotTable[1].animId = 1;
    g_MsnChar[1].animAction = -1;
    EXPECT_EQ(BlastKnockBack(1, 3), 0);
    BlastKnockDown(1, 3);
    EXPECT_EQ(g_MsnChar[1].cell[0], 9);
    EXPECT_EQ(g_MsnChar[1].animAction, -1);
}

TEST_F(WoundsTest, IdlePoseKeepsTheViewWhereItWas) {
    Place(0, 5, 5);
    // The view follows him only in the network mode, when it sees him.
    g_TeamTable[ViewingSide].seenMask |= 1u;
    testsupport::RecordTacticalViewCalls({"EnsureCellVisible"});
    testsupport::SetHookAnswer("EnsureCellVisible", 0);   // the view did not move
    // Mode 1 is a local game and 7 the network one; only in 7 is the view asked to show his cell.
    for (int16_t mode : {1, 7}) {
        testsupport::Calls().clear();
        g_GameMode = mode;
        // Arbitrary values, to show that the origin is the same afterwards in either mode.
        g_ViewState.view.originX = 123;
        g_ViewState.view.originY = -45;
        g_MsnChar[0].animDrift = 2.5;   // left from a slope step
        EXPECT_EQ(prim_ResetStandAnim(0), 1);
        EXPECT_EQ(g_MsnChar[0].animDrift, 0.0);
        EXPECT_EQ(g_ViewState.view.originX, 123);
        EXPECT_EQ(g_ViewState.view.originY, -45);
        const std::vector<std::string> network = {"EnsureCellVisible:5,5,0"};
        const std::vector<std::string> local = {};
        EXPECT_EQ(testsupport::HookCalls("EnsureCellVisible"), mode == 7 ? network : local);
    }
}

TEST_F(WoundsTest, DebugActions) {
    Place(0, 1, 1, 4, 3, 0);
    Place(1, 2, 1, 4, 3, 1);
    // Side 1 is current, so soldier 1 gets the points and soldier 0 of side 0 keeps his 50.
    CurrentSide = 1;
    prim_DebugAP();
    EXPECT_EQ(g_MsnChar[0].ap, 50);
    EXPECT_EQ(g_MsnChar[1].ap, 9999);

    g_ItemTable[7].locKind = kItemCarried;
    g_ItemTable[7].rounds = 3;
    // Held by a man of side 0 while side 1 is current, and filled all the same.
    g_MsnChar[0].heldItem = 7;
    prim_DebugAmmo();
    EXPECT_EQ(g_ItemTable[7].rounds, 9999);

    TeamRecord& side = g_TeamTable[1];
    // The target is the cell soldier 1 stands on, and number is the uniform he is to get.
    side.targetX = 2;
    side.targetY = 1;
    side.targetZ = 0;
    side.number = 12;
    prim_DebugUniform();
    EXPECT_EQ(g_MsnChar[1].spriteType, 12);
    // An impossible number must leave the uniform at 12.
    side.number = 500;   // no such uniform: refused
    prim_DebugUniform();
    EXPECT_EQ(g_MsnChar[1].spriteType, 12);
    side.targetX = 9;   // nobody there
    // A number that would be accepted, so that only the empty cell can be the reason nothing
    // changes.
    side.number = 3;
    prim_DebugUniform();
    EXPECT_EQ(g_MsnChar[1].spriteType, 12);
}

}  // namespace
