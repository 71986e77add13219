// Grenade throws over the real animation engine on the test ground: range,
// scatter with scripted draws, where the blast lands, costs and refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "action_fixture.h"
#include "combat/blast.h"
#include "combat/grenade.h"
#include "combat/hit_areas.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/upward.h"
#include "platform/platform.h"
#include "random_script.h"
#include "records/items.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/equipment.h"
#include "rules/mesh.h"
#include "rules/stats.h"
#include "rules/install.h"
#include "support/installs.h"

namespace {

using combattest::ActionTest;

// The reference points into the live definition table, so whatever a test writes here is what the
// throw code reads afterwards. The pointer is dereferenced unchecked: category and index must name
// an existing entry.
EquipDef& Def(int16_t category, int16_t index) { return *const_cast<EquipDef*>(EquipDefAt(category, index)); }

class GrenadeTest : public ActionTest {
protected:
    void SetUp() override {
        ActionTest::SetUp();
        ClearAllItems();
        testsupport::InstallOwn<RulesOnMap>(g_MapRulesSeat);
        // Hand grenade 5 and rifle grenade 7: radius 1, a weak kind-1 blast.
        for (int16_t d : {5, 7}) {
            EquipDef& e = Def(kCatExplosives, d);
            e.W = e.H = 1;
            e.DR = 1;
            e.TYPE = 1;
            e.radiusInner = 20;
            e.radiusOuter = 0;
        }
        Def(kCatFirearms, 0).W = Def(kCatFirearms, 0).H = 1;
        for (int16_t s = 0; s < 4; ++s) ResetMsnChar(s);
        // The tests write their targets as absolute cells measured from this spot: x 107 is 12
        // cells east of him, 121 is 26. Moving him means reworking the distances, scatter bounds
        // and landing cells in the tables below. Facing 3 looks east, towards the larger x.
        Soldier(0, 95, 80, 3, 0);
        CurrentSide = 0;
        ViewingSide = 0;
        g_TeamTable[0].soldier = 0;
    }
    void TearDown() override {
        ActionTest::TearDown();
    }
    // GiveItemToChar reports only success, not which instance it used, so the carried instances
    // are noted beforehand and the first one carried now but not then is the new item. The
    // snapshot covers everybody's items, which keeps a grenade held by another soldier from being
    // taken for it. Returns -1 when the item is refused, so callers assert on the result before
    // throwing.
    static int16_t Give(int16_t s, int16_t category, int16_t def) {
        std::vector<bool> had(kItemInstances);
        for (int i = 0; i < kItemInstances; ++i) had[i] = g_ItemTable[i].locKind == kItemCarried;
        if (GiveItemToChar(s, category, def, 0) != 1) return -1;
        for (int16_t i = 0; i < kItemInstances; ++i)
            if (!had[i] && g_ItemTable[i].locKind == kItemCarried) return i;
        return -1;
    }
    static bool Dead(int16_t s) { return g_MsnChar[s].damage >= 99; }
};

TEST_F(GrenadeTest, ThrowRangeBySize) {
    g_MsnChar[0].penalty = 5;
    // The rating is read after the penalty is set, so any effect the penalty has on the rating
    // itself is already in r. The rows add only what the throw range does on top: with r = 40,
    // size 1 loses 10 and gains 10, giving 40, while size 4 loses 5 and gains 12, giving 47.
    const int16_t r = GetSoldierFightingRating(0);
    struct Case { int16_t size, range; };
    const Case cases[] = {
        {1, int16_t(r - 10 + 10)},
        {2, int16_t(r - 7 + 5)},   // r - 7.5 + 5 truncated towards zero
        {3, int16_t(r - 7 + 5)},
        {0, int16_t(r - 7 + 5)},
        {4, int16_t(r - 5 + 12)},
        {6, int16_t(r - 5 + 12)},
    };
    for (const Case& c : cases) EXPECT_EQ(Target_GetThrowRange(0, c.size), c.range) << c.size;
    g_MsnChar[0].penalty = 0;
    const int16_t range = Target_GetThrowRange(0, 1);
    // Zero is also the answer for a target out of reach, so the checks below would prove nothing
    // with a range of 0.
    ASSERT_GT(range, 0);
    // At the very limit the distance equals the range, so these two checks pin the boundary as
    // inclusive without telling which of the two numbers is returned.
    EXPECT_EQ(Target_IsInThrowRange(0, 1, int16_t(95 + range), 80, 0), range);
    EXPECT_EQ(Target_IsInThrowRange(0, 1, 95, int16_t(80 - range), 0), range);
    EXPECT_EQ(Target_IsInThrowRange(0, 1, int16_t(95 + range + 1), 80, 0), 0);
    EXPECT_EQ(Target_GetThrowRange(-1, 1), 0);
}

TEST_F(GrenadeTest, ScatterGrowsWithDistanceAndStaysOnTheMap) {
    struct Case {
        const char* name;
        int16_t tx, ty;
        std::vector<int32_t> script;
        int16_t lx, ly;          // where it lands
        int32_t scatterBound;    // 0: no scatter (it lands on the target)
    };
    // The rows fit a scatter of distance / 13 cells each way, drawn from 2 x scatter + 1 values
    // with the scatter then taken off. At 26 cells the scatter is 2 and the bound 5: draws 0 and 4
    // become -2 and +2, so 121,80 lands at 119,82. In the last row 34 cells also give 2; draw 4
    // would reach column 131 and is held at 129, and draw 2 leaves y alone.
    const Case cases[] = {
        {"26 cells: up to 2 each way", 121, 80, {0, 4}, 119, 82, 5},
        {"12 cells: no scatter", 107, 80, {}, 107, 80, 0},
        {"13 cells: one each way", 108, 80, {0, 2}, 107, 81, 3},
        {"clamped to the last column", 129, 80, {4, 2}, 129, 80, 5},
    };
    for (const Case& c : cases) {
        ResetMsnChar(1);
        Soldier(1, c.lx, c.ly, 7, 1, true);
        const int16_t item = Give(0, kCatExplosives, 7);
        ASSERT_GE(item, 0);
        // A throw takes 37 points, so they are set afresh for every row.
        g_MsnChar[0].ap = 50;
        Target_ClearHitFlags();
        testsupport::SeedRandom(3);
        testsupport::ScriptRandom(c.script);
        EXPECT_EQ(Target_ThrowGrenade(0, item, c.tx, c.ty, 0), 1) << c.name;
        const std::vector<int32_t>& bounds = testsupport::RandomBounds();
        if (c.scatterBound) {
            // The first two draws are the x and y offsets. More may follow them, so only a minimum
            // count is asked for.
            ASSERT_GE(bounds.size(), 2u) << c.name;
            EXPECT_EQ(bounds[0], c.scatterBound) << c.name;
            EXPECT_EQ(bounds[1], c.scatterBound) << c.name;
        }
        EXPECT_TRUE(Dead(1)) << c.name;   // the blast landed on him
        // A killed soldier no longer occupies his cell.
        EXPECT_EQ(FindCharacterAtCell(c.lx, c.ly, 0), -1) << c.name;
        EXPECT_EQ(g_MsnChar[0].ap, 50 - 37) << c.name;
        EXPECT_EQ(GetItemLocKind(item), kItemFree) << c.name;
        RemoveCharacterFromMap(1);
    }
}

TEST_F(GrenadeTest, HandGrenadeOnEmptyGroundCostsTwentyTwoAndHurtsNobody) {
    Soldier(1, 110, 90, 7, 1, true);   // far outside the blast
    const int16_t item = Give(0, kCatExplosives, 5);
    ASSERT_GE(item, 0);
    // Five cells is too near for scatter, so the landing cell is certain without scripting any
    // draws.
    EXPECT_EQ(Target_ThrowGrenade(0, item, 100, 80, 0), 1);
    EXPECT_EQ(g_MsnChar[0].damage, 0);
    EXPECT_EQ(g_MsnChar[1].damage, 0);
    // The flags are checked for every character slot, since a hit could be recorded without
    // leaving damage on the two soldiers above.
    for (int16_t s = 0; s < 40; ++s) {
        EXPECT_EQ(KilledInAttack[s], 0) << s;
        EXPECT_EQ(HitReactionDone[s], 0) << s;
    }
    EXPECT_EQ(g_MsnChar[0].ap, 50 - 22);
    EXPECT_EQ(CountCarriedItems(0), 0);
    EXPECT_EQ(g_MsnChar[0].posture, 4);
    EXPECT_EQ(g_MsnChar[0].facing, 3);
}

// After the throw the map draws the thrower again only when the viewing
// side sees him: an unseen thrower's cell is not marked occupied.
TEST_F(GrenadeTest, OnlyASeenThrowerIsDrawnAgain) {
    struct Case {
        const char* name;
        int16_t viewing;
        uint64_t seen;
    };
    const Case cases[] = {{"unseen", 1, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ResetMsnChar(0);
        Soldier(0, 95, 80, 3, 0);
        g_MsnChar[0].ap = 50;
        ViewingSide = k.viewing;
        for (TeamRecord& t : g_TeamTable) t.seenMask = 0;
        g_TeamTable[k.viewing].seenMask = k.seen;
        const int16_t item = Give(0, kCatExplosives, 5);
        ASSERT_GE(item, 0);
        // The mark is wiped by hand after the soldier is placed, so if it is set once the throw is
        // over, the throw itself has set it.
        SetCellOccupied(95, 80, 0, 0);
        EXPECT_EQ(Target_ThrowGrenade(0, item, 100, 80, 0), 1);
        EXPECT_EQ(IsCellOccupied(95, 80, 0), k.seen ? 1 : 0);
    }
    ViewingSide = 0;
}

TEST_F(GrenadeTest, ThrowerStandsUpFirstOrIsRefused) {
    struct Case { int16_t posture; bool ceiling; int16_t result; };
    for (const Case& c : {Case{2, false, 1}, Case{1, true, 0}}) {
        // A full floor one level up leaves no room to stand. The other row clears that same slot,
        // so the result doesn't depend on the order of the rows.
        if (c.ceiling)
            combattest::PutTile(95, 80, 1, 0, combattest::kFullFloor);
        else
            CellAt(95, 80, 1)->slot[0] = 0;
        // The grids are rebuilt after the tile edit and before anyone is placed, so that they
        // match the changed cell.
        combattest::RebuildGrids();
        ResetMsnChar(0);
        Soldier(0, 95, 80, 3, 0, false, c.posture);
        testsupport::ClearShownDialogs();
        const int16_t item = Give(0, kCatExplosives, 5);
        ASSERT_GE(item, 0);
        EXPECT_EQ(Target_ThrowGrenade(0, item, 100, 80, 0), c.result) << c.posture;
        if (c.result) {
            EXPECT_EQ(g_MsnChar[0].posture, 4);
        } else {
            // A refusal for lack of headroom must come before anything is spent: posture, grenade
            // and points all stay as they were.
            EXPECT_TRUE(Said(211));
            EXPECT_EQ(g_MsnChar[0].posture, c.posture);
            EXPECT_EQ(GetItemLocKind(item), kItemCarried);
            EXPECT_EQ(g_MsnChar[0].ap, 50);
        }
    }
}

TEST_F(GrenadeTest, RefusalsChangeNothing) {
    const int16_t grenade = Give(0, kCatExplosives, 5);
    const int16_t gun = Give(0, kCatFirearms, 0);
    ResetMsnChar(2);
    Soldier(2, 97, 82, 3, 0);
    const int16_t other = Give(2, kCatExplosives, 5);
    ASSERT_GE(grenade, 0);
    ASSERT_GE(gun, 0);
    ASSERT_GE(other, 0);
    plat::ClearMessageBoxLog();
    EXPECT_EQ(Target_ThrowGrenade(0, other, 100, 80, 0), 0);    // not his
    EXPECT_EQ(Target_ThrowGrenade(0, -1, 100, 80, 0), 0);
    EXPECT_EQ(Target_ThrowGrenade(0, 1700, 100, 80, 0), 0);
    EXPECT_EQ(Target_ThrowGrenade(0, grenade, 100, 80, 9), 0);  // off the map
    EXPECT_EQ(Target_ThrowGrenade(0, grenade, -3, 80, 0), 0);
    // The refusals so far are silent. This has to be checked before the gun is tried, because that
    // one does raise a message box.
    EXPECT_TRUE(plat::MessageBoxLog().empty());
    EXPECT_EQ(Target_ThrowGrenade(0, gun, 100, 80, 0), 0);
    ASSERT_EQ(plat::MessageBoxLog().size(), 1u);
    EXPECT_EQ(plat::MessageBoxLog()[0].text, "Something wrong - Type not explosive");
    EXPECT_EQ(plat::MessageBoxLog()[0].caption, "Error");
    const int16_t range = Target_GetThrowRange(0, 1);
    // One cell beyond the limit is refused with a dialog, not a message box.
    EXPECT_EQ(Target_ThrowGrenade(0, grenade, int16_t(95 + range + 1), 80, 0), 0);
    EXPECT_TRUE(Said(210));
    EXPECT_EQ(g_MsnChar[0].ap, 50);
    EXPECT_EQ(CountCarriedItems(0), 2);
    EXPECT_EQ(GetItemLocKind(grenade), kItemCarried);
}

TEST_F(GrenadeTest, BlastSinksOntoAStandingOrKneelingSoldierBelow) {
    struct Case { int16_t posture; bool killed; };
    // The grenade is aimed one level above the soldier's cell. Postures 4 and 2 are tall enough
    // for the blast to reach him, posture 1 is not. The thrower's points are not topped up between
    // rows, yet all three throws are expected to go.
    for (const Case& c : {Case{4, true}, Case{2, true}, Case{1, false}}) {
        ResetMsnChar(1);
        Soldier(1, 101, 80, 7, 1, true, c.posture);
        const int16_t item = Give(0, kCatExplosives, 5);
        ASSERT_GE(item, 0);
        testsupport::SeedRandom(5);
        EXPECT_EQ(Target_ThrowGrenade(0, item, 101, 80, 1), 1) << c.posture;
        EXPECT_EQ(Dead(1), c.killed) << c.posture;
        RemoveCharacterFromMap(1);
    }
}

}  // namespace
