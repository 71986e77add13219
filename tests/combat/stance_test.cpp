// Stance changes, turns and the look around: costs, refusals, the played
// keys and what they leave in the soldier record, the placement and sight.
#include <gtest/gtest.h>

#include "action_fixture.h"
#include "anim/anim.h"
#include "combat/anim_slots.h"
#include "combat/sight.h"
#include "combat/stance.h"
#include "combat/stop_bits.h"
#include "map/cells.h"
#include "map/characters.h"
#include "platform/platform.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/rules.h"
#include "rules/upward.h"
#include "map/tiles.h"
#include "support/recorders.h"

using namespace combattest;

namespace {

// These tests place soldiers, call the stance, turn and look routines on them, and read back what
// the calls left behind: points, posture, facing and last animation in the soldier record, the
// direction bits of the placement code, the blocking grid and the sight matrix. Tables hold the
// cases. The loops that act on a soldier place him anew for each case and end with
// SetSoldierBodyCells(0, 0), so that one case's body does not colour the next. Shown dialogs and
// logged message boxes count as results too: a refusal may have to be silent, and an ordinary
// change must log no box.
class StanceTest : public ActionTest {};

TEST_F(StanceTest, StanceChangesPayTheirCostAndPlayTheirKeys) {
    // Going between 4 and 1 costs 4 points, and a change to or from 2 costs 2. The action left
    // behind depends on both ends: arriving at 2 leaves 4 when coming from 4, but 9 when coming
    // from 1.
    const struct {
        int16_t from, to, cost, lastAction;
    } cases[] = {{4, 1, 4, 8}, {1, 4, 4, 5}, {4, 2, 2, 4}, {2, 4, 2, 5}, {2, 1, 2, 8}, {1, 2, 2, 9}};
    for (const auto& k : cases) {
        Soldier(0, 100, 85, 3, 0, false, k.from);
        MsnChar* c = MsnCharAt(0);
        c->ap = 10;
        // With point saving on, a cost equal to the points would be refused; 10 is well above the
        // dearest change, so no case fails for that reason.
        c->pointSave = 1;
        EXPECT_EQ(prim_ChangeStance(0, k.to), 1) << k.from << "->" << k.to;
        EXPECT_EQ(c->ap, 10 - k.cost) << k.from << "->" << k.to;
        EXPECT_EQ(c->posture, k.to);
        // The posture he left is kept in the record, not the one he reached.
        EXPECT_EQ(c->restorePosture, k.from);
        EXPECT_EQ(c->animAction, k.lastAction) << k.from << "->" << k.to;
        EXPECT_EQ(AnimEngineGetIdleState(0), 1);
        EXPECT_EQ(AnimSlotTable[0].inStep, 0);
        // The body stands in the blocking grid as high as the new posture.
        for (int16_t z = 1; z <= 4; ++z)
            EXPECT_EQ(BlockingGrid->TestStopBit(3 * 100 + 1, 3 * 85 + 1, z), z <= k.to ? 1 : 0) << k.to << " " << z;
        SetSoldierBodyCells(0, 0);
    }
    for (const auto& b : plat::MessageBoxLog()) ADD_FAILURE() << b.caption << ": " << b.text;
}

TEST_F(StanceTest, RefusedStanceChangesChangeNothing) {
    // A floor over the cell leaves no room to stand up from prone.
    PutTile(110, 85, 1, 0, kFullFloor);
    // The tile alone is not enough: the grids must be rebuilt before the head-room test can meet
    // the new floor.
    RebuildGrids();
    // The order of the checks shows in the second row: with 0 points and saving on he is still
    // refused without text 139, because the missing head-room is found first. Text 139 belongs
    // only to the refusal that point saving causes, not to having no points at all.
    const struct {
        const char* name;
        int16_t x, posture, to, ap, pointSave;
        bool text139;
    } cases[] = {
        {"same stance", 100, 4, 4, 10, 0, false},
        {"no head-room, before the points", 110, 1, 4, 0, 1, false},
        {"no points", 100, 4, 2, 0, 0, false},
        {"point saving: exactly the cost", 100, 4, 1, 4, 1, true},
        {"not a stance", 100, 4, 3, 10, 0, false},
    };
    for (const auto& k : cases) {
        testsupport::ClearShownDialogs();
        Soldier(0, k.x, 85, 3, 0, false, k.posture);
        MsnChar* c = MsnCharAt(0);
        c->ap = k.ap;
        c->pointSave = k.pointSave;
        EXPECT_EQ(prim_ChangeStance(0, k.to), -1) << k.name;
        EXPECT_EQ(c->ap, k.ap) << k.name;
        EXPECT_EQ(c->posture, k.posture) << k.name;
        EXPECT_EQ(Said(139), k.text139) << k.name;
        // The count catches any other text that a refusal might show besides 139.
        EXPECT_EQ(testsupport::ShownDialogTexts().size(), k.text139 ? 1u : 0u) << k.name;
        SetSoldierBodyCells(0, 0);
    }
    // Without point saving one point is enough, and the rest goes negative.
    Soldier(0, 100, 85, 3, 0, false, 4);
    // The cost is still charged in full: 1 - 4 = -3.
    MsnCharAt(0)->ap = 1;
    EXPECT_EQ(prim_ChangeStance(0, 1), 1);
    EXPECT_EQ(MsnCharAt(0)->ap, -3);
}

TEST_F(StanceTest, ADeadSoldiersForcedChangeOnlyWarns) {
    Soldier(0, 100, 85, 3, 0);
    MsnCharAt(0)->damage = 100;
    ForceStanceChange(0, 1);
    EXPECT_EQ(MsnCharAt(0)->posture, 4);
    // This must be an ASSERT, since the next line reads entry 0 of the log.
    ASSERT_EQ(plat::MessageBoxLog().size(), 1u);
    EXPECT_EQ(plat::MessageBoxLog()[0].caption, "warning");
}

TEST_F(StanceTest, TurnsTakeTheShorterWayOneStepAPoint) {
    // Sense 1 counts directions upward and -1 downward, wrapping at 8. From 0 to 5 is five steps
    // up but three down, so 3 and -1; 7 to 1 wraps upward in 2. A half turn is a tie and goes
    // upward, as 0 to 4 and 6 to 2 show.
    const struct {
        int16_t from, to, steps, sense;
    } cases[] = {{0, 4, 4, 1}, {0, 5, 3, -1}, {7, 1, 2, 1}, {1, 7, 2, -1}, {2, 2, 0, 0}, {6, 2, 4, 1}, {3, 2, 1, -1}};
    for (const auto& k : cases) {
        // No case expects 9, so the row 2 to 2 proves that sense is written as 0 even when there
        // is nothing to turn.
        int16_t sense = 9;
        EXPECT_EQ(TurnSteps(k.from, k.to, &sense), k.steps) << k.from << "->" << k.to;
        EXPECT_EQ(sense, k.sense) << k.from << "->" << k.to;
    }
}

TEST_F(StanceTest, TurnCostsAndRefusals) {
    const struct {
        const char* name;
        int16_t from, to, ap, pointSave, result, apAfter, facingAfter;
        bool text139;
    } cases[] = {
        {"half turn clockwise", 0, 4, 10, 1, 1, 6, 4, false},
        {"three steps anticlockwise", 0, 5, 10, 1, 1, 7, 5, false},
        {"point saving: 3 points, 135 degrees", 2, 5, 3, 1, -1, 3, 2, true},
        {"no point saving: left with 0", 2, 5, 3, 0, 1, 0, 5, false},
        {"no points", 2, 3, 0, 0, -1, 0, 2, false},
        {"already facing", 6, 6, 0, 1, 1, 0, 6, false},
    };
    for (const auto& k : cases) {
        testsupport::ClearShownDialogs();
        Soldier(0, 100, 85, k.from, 0);
        // The code's low three bits hold the facing shifted by 4, and the part above them is 5
        // here. Facing 0 gives 40 + 4 = 44, and after a turn to 4 it must read 40.
        SetCharacterClassCode(0, int16_t(5 * 8 + ((k.from + 4) & 7)));
        MsnChar* c = MsnCharAt(0);
        c->ap = k.ap;
        c->pointSave = k.pointSave;
        EXPECT_EQ(prim_TurnCharacter(0, k.to), k.result) << k.name;
        EXPECT_EQ(c->ap, k.apAfter) << k.name;
        EXPECT_EQ(c->facing, k.facingAfter) << k.name;
        // The placement's code: the part above the direction kept.
        EXPECT_EQ(GetCharacterClassCode(0), 5 * 8 + ((k.facingAfter + 4) & 7)) << k.name;
        EXPECT_EQ(Said(139), k.text139) << k.name;
        EXPECT_EQ(AnimSlotTable[0].inStep, 0) << k.name;
        SetSoldierBodyCells(0, 0);
    }
    // Direction 8 and soldier 40 are both out of range; they are refused without a message box,
    // which the loop below checks.
    EXPECT_EQ(prim_TurnCharacter(0, 8), -1);
    EXPECT_EQ(prim_TurnCharacter(40, 1), -1);
    for (const auto& b : plat::MessageBoxLog()) ADD_FAILURE() << b.caption << ": " << b.text;
}

TEST_F(StanceTest, TheTurnBeforeAnAttackPaysEvenWithoutPoints) {
    Soldier(0, 100, 85, 1, 0);
    MsnChar* c = MsnCharAt(0);
    c->ap = 0;
    c->pointSave = 1;
    EXPECT_EQ(TurnCharacterFree(0, 4), 1);
    // Three steps from 1 to 4 are charged against 0 points although saving is on.
    EXPECT_EQ(c->ap, -3);
    EXPECT_EQ(c->facing, 4);
    EXPECT_EQ(c->animAction, 5);   // the plain standing pose, whatever his gait
    EXPECT_TRUE(testsupport::ShownDialogTexts().empty());
}

TEST_F(StanceTest, PlacementFacingCodeKeepsItsUpperPart) {
    // 67 is 8 * 8 + 3; direction 1 replaces the 3 by (1 + 4) & 7 = 5 and gives 69. Directions 9
    // and -1 leave the code alone. A code of -1 has no upper part to keep, so direction 2 gives
    // plain 6.
    const struct {
        int16_t before, direction, after;
    } cases[] = {{8 * 8 + 3, 1, 8 * 8 + 5}, {8 * 8 + 3, 4, 8 * 8 + 0}, {7, 7, 3}, {17, 9, 17}, {17, -1, 17}, {-1, 2, 6}};
    for (const auto& k : cases) {
        SetCharacterClassCode(3, k.before);
        SyncPlacementFacing(3, k.direction);
        EXPECT_EQ(GetCharacterClassCode(3), k.after) << k.before << " " << k.direction;
    }
    SyncPlacementFacing(40, 1);   // no placement: nothing
    EXPECT_EQ(PlacementFacingOf(0), 4);
    EXPECT_EQ(PlacementFacingOf(5), 1);
}

TEST_F(StanceTest, ConeLevelNeverPassesTheTopLevel) {
    // Here 4 as second argument lifts level 5 to 6, but level 6 stays at 6; with 1, level 3 is not
    // lifted.
    EXPECT_EQ(ViewConeLevel(5, 4), 6);
    EXPECT_EQ(ViewConeLevel(6, 4), 6);
    EXPECT_EQ(ViewConeLevel(6, 2), 6);
    EXPECT_EQ(ViewConeLevel(3, 1), 3);
}

TEST_F(StanceTest, ALookAddsBothSidesAndNeverRemoves) {
    // Facing east; one soldier south-west (just outside his arc), one due
    // west (behind him whichever way he leans).
    Soldier(0, 100, 85, 3, 0);
    Soldier(1, 97, 88, 0, 0);
    Soldier(2, 95, 85, 0, 0);
    RefreshSight();
    // Soldier 1 must start unseen, or the later check would not show that the look found him.
    ASSERT_EQ(SightMatrix[0][1], 0);
    SightMatrix[0][2] = 7;   // as a shot made him known
    MsnCharAt(0)->ap = 5;
    MsnCharAt(0)->pointSave = 1;
    EXPECT_EQ(prim_Look(0), -1);   // exactly the cost is refused with point saving
    EXPECT_EQ(MsnCharAt(0)->ap, 5);
    EXPECT_TRUE(Said(139));
    // The look costs 5, so 7 points leave 2, and the refusal above had exactly 5.
    MsnCharAt(0)->ap = 7;
    g_ViewRefreshRequest = 1;
    EXPECT_EQ(prim_Look(0), 1);
    EXPECT_EQ(MsnCharAt(0)->ap, 2);
    // He leans to both sides during the look but ends facing as before.
    EXPECT_EQ(MsnCharAt(0)->facing, 3);
    EXPECT_GT(SightMatrix[0][1], 0);
    EXPECT_EQ(SightMatrix[0][2], 7);
    // One call in total: the refused look before it asked for no refresh.
    EXPECT_EQ(testsupport::CountHookCalls("RequestAfterActionRefresh"), 1);
    EXPECT_EQ(g_ViewRefreshRequest, 0);
}

}  // namespace
