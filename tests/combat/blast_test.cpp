// Blast radius, the shell of cells a blast reaches, the two damage kinds,
// the tile grid and smoke, on small maps made by code.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "combat/blast.h"
#include "combat/install.h"
#include "combat/traces.h"
#include "combat/hit_areas.h"
#include "combat_fixture.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/upward.h"
#include "platform/platform.h"
#include "random_script.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/predicates.h"
#include "rules/upward.h"
#include "rules/equipment.h"
#include "rules/install.h"
#include "support/installs.h"

namespace {

using combattest::CombatTest;

// Casts away the lookup's const so a test can write the live definition that the blast code reads.
// The result is dereferenced unchecked, so the index must name an existing explosive.
EquipDef& Explosive(int16_t index) { return *const_cast<EquipDef*>(EquipDefAt(kCatExplosives, index)); }

// Gives the blast tests ground on level 0, an attacker in a far corner and a fixed random seed.
// The damage calls work from the cell list in g_BlastCells, so a test fills it first, with
// Target_CollectBlastShell for a whole shell or OneShellCell for a single trace.
class BlastTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        Target_ClearHitFlags();
        // The ground must be laid before RebuildGrids runs below, since the grids are derived from
        // the cells as they are at that moment.
        combattest::Ground(0, 0, 30, 30, 0);
        for (int16_t s = 0; s < 4; ++s) ResetMsnChar(s);
        // The attacker stands far off, on another side.
        combattest::PlaceSoldier(0, 28, 28, 0, 4, 0, 1);
        // Soldier 0 was placed with team 1, so CurrentSide and that team's soldier entry must both
        // lead to him.
        CurrentSide = 1;
        g_TeamTable[1].soldier = 0;
        testsupport::InstallOwn<RulesOnMap>(g_MapRulesSeat);
        testsupport::InstallOwn<CombatForRules>(g_RulesCombatSeat);
        combattest::RebuildGrids();
        plat::UseFakeClock(true, 1000);
        testsupport::SeedRandom(1);
    }
    void TearDown() override {
        plat::UseFakeClock(false);
        CombatTest::TearDown();
    }
    // A soldier whose body stands in the blocking grid.
    static void Place(int16_t n, int16_t x, int16_t y, int16_t level, int16_t posture) {
        // Clears the record first because PlaceSoldier sets just some of its fields and would
        // leave the rest from an earlier case. The team defaults to 0, against the attacker's 1.
        ResetMsnChar(n);
        combattest::PlaceSoldier(n, x, y, level, posture, 3);
        SetSoldierBodyCells(n, 1);
    }
    // One shell cell only, so exactly one trace runs.
    static void OneShellCell(int16_t x, int16_t y, int16_t level) {
        g_BlastCells.count = 1;
        g_BlastCells.cells[0][0] = x;
        g_BlastCells.cells[0][1] = y;
        g_BlastCells.cells[0][2] = level;
    }
};

TEST_F(BlastTest, RadiusAndHalvingTables) {
    struct Halving { int16_t value, steps; };
    // The expected steps are the integer halvings needed to fall below 10: 300, 150, 75, 37, 18, 9
    // makes 5, and 10 needs one. Values already below 10, zero and negatives give 0.
    for (const Halving& h : {Halving{250, 5}, {300, 5}, {400, 6}, {700, 7}, {9, 0}, {4, 0}, {10, 1}, {0, 0}, {-40, 0}})
        EXPECT_EQ(Target_HalvingSteps(h.value), h.steps) << h.value;

    struct Radius { int16_t type, inner, outer, radius; };
    const Radius radii[] = {
        {1, 75, 0, 3},    // inner / 20
        {1, 19, 900, 0},
        {2, 75, 300, 5},  // halvings of the outer value
        {3, 0, 700, 7},
        {4, 0, 250, 5},
        {9, 80, 300, 9},  // any other type is its own radius
    };
    for (const Radius& r : radii) {
        // The same record serves each row, so the type and both radii are all written again and
        // nothing from the row before can decide the result.
        EquipDef& d = Explosive(5);
        d.TYPE = r.type;
        d.radiusInner = r.inner;
        d.radiusOuter = r.outer;
        EXPECT_EQ(Target_GetBlastRadius(5), r.radius) << r.type << " " << r.inner << " " << r.outer;
    }

    // The expected budgets fit a loss of 20 per cell of distance: 60 - 3 * 20 = 0 and 60 - 20 =
    // 40. The last, -32000 - 100 * 20 = -34000, must stop at the int16_t minimum, as wrapping
    // round would turn it into a large positive budget.
    EXPECT_EQ(Target_BlastWoundBudget(1, 60, 4, 3), 0);
    EXPECT_EQ(Target_BlastWoundBudget(1, 60, 1, 1), 40);
    EXPECT_EQ(Target_BlastWoundBudget(1, -32000, 4, 100), -32768);
    struct Halved { int16_t strength, distance, damage; };
    // Strength is halved once per cell and fractions are dropped: 700, 350, 175, 87 at distance 3.
    // Distance 40 must end at 0, though a plain shift of a 32-bit value by that much is undefined.
    for (const Halved& h : {Halved{300, 0, 300}, {300, 2, 75}, {301, 1, 150}, {700, 3, 87}, {700, 40, 0}})
        EXPECT_EQ(Target_HalvedBlastDamage(h.strength, h.distance), h.damage);
    struct Shield { int16_t posture, damage; };
    for (const Shield& s : {Shield{4, 75}, {2, 0}, {1, 0}}) {
        // The function changes its argument in place, so each posture starts from a fresh 75.
        int16_t d = 75;
        Target_ShieldLowPosture(d, s.posture);
        EXPECT_EQ(d, s.damage) << s.posture;
    }
}

TEST_F(BlastTest, ShellCellsLieAtTheRadius) {
    struct Case { int16_t r, count; };
    // A cell belongs to the shell when its distance rounds to the radius. For radius 1 that is 6
    // face neighbours and 12 edge neighbours (1.41), but not the corners (1.73), hence 18. Level 3
    // as centre leaves room for radius 3 on levels 0 to 6, so no count is cut by the map's edge.
    for (const Case& c : {Case{0, 1}, {1, 18}, {2, 62}, {3, 98}}) {
        ASSERT_EQ(Target_CollectBlastShell(c.r, 60, 50, 3), 1);
        EXPECT_EQ(g_BlastCells.count, c.count) << c.r;
        for (int16_t i = 0; i < g_BlastCells.count; ++i) {
            const int16_t* e = g_BlastCells.cells[i];
            const double d = std::sqrt(double((e[0] - 60) * (e[0] - 60) + (e[1] - 50) * (e[1] - 50) +
                                              (e[2] - 3) * (e[2] - 3)));
            EXPECT_LT(std::fabs(d - c.r), 0.5) << c.r << ": " << e[0] << "," << e[1] << "," << e[2];
        }
    }
    // The list still holds 98 cells from the last case, so the zero count shows that a refused
    // radius also empties it.
    EXPECT_EQ(Target_CollectBlastShell(-1, 60, 50, 3), 0);
    EXPECT_EQ(g_BlastCells.count, 0);
}

TEST_F(BlastTest, ShellStaysOnTheMapAndWithinItsCapacity) {
    struct Case { int16_t r, x, y, level; };
    const Case cases[] = {
        {10, 10, 10, 3}, {10, 0, 0, 0}, {10, 129, 99, 6}, {10, 125, 95, 5}, {30000, 64, 50, 3}, {12, 64, 50, 3},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Target_CollectBlastShell(c.r, c.x, c.y, c.level), 1);
        EXPECT_GT(g_BlastCells.count, 0);
        // The cells go into a fixed array, so a larger count would mean writing past its end.
        EXPECT_LE(g_BlastCells.count, kBlastCellCapacity);
        for (int16_t i = 0; i < g_BlastCells.count; ++i) {
            const int16_t* e = g_BlastCells.cells[i];
            // Column and row limits are exclusive, while level 6 is itself a valid level.
            EXPECT_TRUE(e[0] >= 0 && e[0] < g_MapBounds.x_max && e[1] >= 0 && e[1] < g_MapBounds.y_max &&
                        e[2] >= 0 && e[2] <= 6)
                << c.r << " at " << c.x << "," << c.y << "," << c.level << ": " << e[0] << "," << e[1] << "," << e[2];
        }
    }
    // A radius from data beyond the grid is served as the largest it holds.
    Target_CollectBlastShell(10, 64, 50, 3);
    const int16_t ten = g_BlastCells.count;
    Target_CollectBlastShell(200, 64, 50, 3);
    EXPECT_EQ(g_BlastCells.count, ten);
}

TEST_F(BlastTest, GridRangeAndMacroMarks) {
    struct Case { int16_t ox, oy, oz, ok; };
    // An offset may run from 0 to 20 on each axis, 21 steps, which agrees with the strides of 21
    // and 441 used below.
    const Case cases[] = {{0, 0, 0, 1}, {20, 20, 20, 1}, {21, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 21, 0}};
    for (const Case& c : cases) {
        // Emptied for each case, so the log's size counts the boxes of this one call.
        plat::ClearMessageBoxLog();
        EXPECT_EQ(CheckDmgTileRange(c.ox, c.oy, c.oz), c.ok);
        ASSERT_EQ(plat::MessageBoxLog().size(), c.ok ? 0u : 1u);
        if (!c.ok) {
            EXPECT_EQ(plat::MessageBoxLog()[0].text, "CheckDmgTileRange");
        }
    }
    combattest::PutTile(12, 10, 0, 1, combattest::kWallLeft);
    Target_MarkBlastMacroTile(12, 10, 0, 1, 10, 9, 0);
    // The index is 441 * x + 21 * y + z, taken from the grid's origin: cell 12,10,0 less origin
    // 10,9,0 is 2,1,0, so entry 903.
    EXPECT_EQ(BlastGrid[441 * 2 + 21 * 1 + 0], 2);
    Target_MarkBlastMacroTile(40, 10, 0, 1, 10, 9, 0);   // outside the grid: nothing
    int marked = 0;
    // Counting over the whole grid also catches a mark that the second call might leave in a wrong
    // entry.
    for (uint8_t b : BlastGrid) marked += b != 0;
    EXPECT_EQ(marked, 1);
    Target_ClearBlastGrid();
    for (uint8_t b : BlastGrid) ASSERT_EQ(b, 0);
}

TEST_F(BlastTest, SoldierOnTheBlastCellDiesWhateverTheKind) {
    for (int16_t kind : {1, 2, 4}) {
        for (bool deferred : {false, true}) {
            StartAgain();
            ResetMsnChar(1);
            combattest::PlaceSoldier(1, 10, 10, 0, 4, 3);
            Target_CollectBlastShell(2, 10, 10, 0);
            // Both entry points must kill alike. BlastOutcome is checked for the deferred one,
            // where a soldier on the centre itself is expected with direction 0.
            if (deferred)
                Target_DamageBlastArea2(2, kind, 75, 10, 10, 0, 6, 1);
            else
                Target_DamageBlastArea(2, kind, 75, 10, 10, 0, 6, 1);
            EXPECT_GE(g_MsnChar[1].damage, 99) << kind << deferred;
            EXPECT_EQ(FindCharacterAtCell(10, 10, 0), -1) << kind << deferred;
            EXPECT_EQ(KilledInAttack[1], 1);
            EXPECT_EQ(HitReactionDone[1], 1);
            if (deferred) {
                EXPECT_EQ(BlastOutcome[1].kind, 1);
                EXPECT_EQ(BlastOutcome[1].direction, 0);
            }
        }
    }
}

TEST_F(BlastTest, WoundRollsAgainstABudgetFallingWithDistance) {
    struct Case {
        const char* name;
        int16_t strength, soldierX;
        std::vector<int32_t> script;
        int16_t damage;
        size_t draws;
        int32_t outcome;   // BlastOutcome kind, 0 none
    };
    // A scripted value v is a roll of v + 1. A roll within the budget books 30 damage and is taken
    // off it; the first roll above the budget ends the series. With 9, 9, 30 the budget goes 40,
    // 30, 20, then 31 is too much: 60 damage, 3 draws. In the last row strength 120 leaves 100 at
    // distance 1, and four rolls of 1 would book 120, held at 100.
    const Case cases[] = {
        {"distance 3, budget 0: one roll, no wound", 60, 13, {0}, 0, 1, 0},
        {"budget 40 spent by one roll of 40", 60, 11, {39, 0}, 30, 2, 0},
        {"two small rolls, then one above the rest", 60, 11, {9, 9, 30}, 60, 3, 0},
        {"thrown at 80, killed at 100 (booked as 100), rolls go on", 120, 11, {0, 0, 0, 0, 99}, 100, 5, 2},
    };
    for (const Case& c : cases) {
        StartAgain();
        Place(1, c.soldierX, 10, 0, 4);
        testsupport::SeedRandom(1);
        testsupport::ScriptRandom(c.script);
        // The trace runs along the row from 10,10 to 14,10, so it crosses the soldier whether he
        // stands at 11 or 13.
        OneShellCell(14, 10, 0);
        Target_DamageBlastArea2(4, 1, c.strength, 10, 10, 0, 6, 1);
        EXPECT_EQ(g_MsnChar[1].damage, c.damage) << c.name;
        EXPECT_EQ(testsupport::RandomBounds(), std::vector<int32_t>(c.draws, 100)) << c.name;
        EXPECT_EQ(BlastOutcome[1].kind, c.outcome) << c.name;
        if (c.outcome == 2) {
            EXPECT_EQ(BlastOutcome[1].direction, 7) << c.name;   // west, towards the centre
            EXPECT_EQ(KilledInAttack[1], 1);
            EXPECT_EQ(FindCharacterAtCell(c.soldierX, 10, 0), -1);
        }
    }
}

TEST_F(BlastTest, PressureWaveStrikesSoldiersOnOtherLevelsOnly) {
    struct Case { int16_t level, posture, damage; };
    // At about two cells the strength of 300 is halved twice to 75. The low postures 2 and 1 take
    // nothing, nor does a standing soldier on the blast's own level.
    const Case cases[] = {{1, 4, 75}, {1, 2, 0}, {1, 1, 0}, {0, 4, 0}};
    for (const Case& c : cases) {
        StartAgain();
        Place(1, 12, 10, c.level, c.posture);
        // Ending at twice his level tilts the trace so that it passes level 1 near column 12,
        // where he stands, before it reaches 13,10,2.
        OneShellCell(13, 10, int16_t(c.level * 2));
        testsupport::SeedRandom(1);
        Target_DamageBlastArea2(3, 4, 300, 10, 10, 0, 6, 1);
        EXPECT_EQ(g_MsnChar[1].damage, c.damage) << c.level << " " << c.posture;
        // This damage is fixed rather than rolled, so no random number may be drawn.
        EXPECT_TRUE(testsupport::RandomBounds().empty());
    }
}

TEST_F(BlastTest, PressureWaveBreaksTheGroundOfItsOwnLevel) {
    Target_CollectBlastShell(3, 10, 10, 1);
    combattest::Ground(0, 0, 30, 30, 1);
    combattest::PutTile(5, 5, 1, 0, combattest::kFlat);
    // Ground stores the same slot value in each cell, so this one sample serves for the other
    // cells and for level 0 too.
    const uint16_t before = CellSlotAt(11, 10, 1, 0);
    ASSERT_NE(before, 0);
    Target_DamageBlastArea(3, 4, 300, 10, 10, 1, 6, 0);
    EXPECT_NE(CellSlotAt(10, 10, 1, 0), before);   // the centre
    EXPECT_NE(CellSlotAt(11, 10, 1, 0), before);
    EXPECT_NE(CellSlotAt(12, 11, 1, 0), before);
    EXPECT_EQ(CellSlotAt(5, 5, 1, 0), before);      // beyond the radius
    EXPECT_EQ(CellSlotAt(11, 10, 0, 0), before);    // below, left out
}

TEST_F(BlastTest, CentreOffTheMapBlastsNothing) {
    // A full shell is collected first, so that the missing damage comes from the bad centre and
    // not from an empty list.
    Target_CollectBlastShell(3, 10, 10, 0);
    testsupport::SeedRandom(1);
    Target_DamageBlastArea(3, 1, 300, -1, 10, 0, 6, 1);
    Target_DamageBlastArea2(3, 4, 300, 10, 10, 7, 6, 1);
    EXPECT_TRUE(testsupport::RandomBounds().empty());
    EXPECT_EQ(g_MsnChar[0].damage, 0);
}

TEST_F(BlastTest, SmokeFillsTheCellsNearTheCentre) {
    Target_CollectBlastShell(3, 10, 10, 0);
    Target_SpreadSmoke(10, 10, 0);
    int smoked = 0;
    // The scan reaches past the limit so that stray smoke would be found. Offset 2,2,0 gives 4 + 4
    // = 8 and may hold smoke; 3,0,0 gives 9 and may not.
    for (int16_t l = 0; l <= 3; ++l) {
        for (int16_t y = 5; y <= 15; ++y) {
            for (int16_t x = 5; x <= 15; ++x) {
                if (GetCellSmoke(x, y, l) == 0) continue;
                ++smoked;
                const int d2 = (x - 10) * (x - 10) + (y - 10) * (y - 10) + l * l;
                EXPECT_LE(d2, 8) << x << "," << y << "," << l;
            }
        }
    }
    EXPECT_GT(smoked, 8);
    // Goes round the neighbours from -1,-1 to -1,0 at index 7, the same west as direction 7 in the
    // wound test.
    for (int16_t d = 0; d < 8; ++d) {
        static const int16_t dx[8] = {-1, 0, 1, 1, 1, 0, -1, -1}, dy[8] = {-1, -1, -1, 0, 1, 1, 1, 0};
        EXPECT_NE(GetCellSmoke(int16_t(10 + dx[d]), int16_t(10 + dy[d]), 0), 0) << d;
    }
}

}  // namespace
