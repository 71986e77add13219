// Firing a hand-held weapon: geometry, hit chance, deflection, and bursts
// with scripted draws.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "action_fixture.h"
#include "combat/anim_slots.h"
#include "rules/tactical_screen.h"
#include "combat/firing.h"
#include "combat/hit_areas.h"
#include "combat/weapons.h"
#include "combat/prim_common.h"
#include "map/cells.h"
#include "map/tiles.h"
#include "map/characters.h"
#include "map/upward.h"
#include "random_script.h"
#include "records/items.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/equipment.h"
#include "rules/mesh.h"
#include "rules/predicates.h"
#include "rules/upward.h"
#include "rules/stats.h"
#include "sound_watch.h"
#include "core/core.h"
#include "startup/options.h"
#include "rules/install.h"
#include "support/installs.h"

namespace {

using combattest::ActionTest;
using combattest::kX0;
using combattest::kY0;

constexpr int16_t kX = kX0 + 5, kY = kY0 + 5;

EquipDef& Def(int16_t category, int16_t index) { return *const_cast<EquipDef*>(EquipDefAt(category, index)); }

TEST(FiringGeometry, DistancesAnglesAndFacing) {
    struct Dist {
        Point3 a, b;
        int16_t d;
    };
    const Dist dists[] = {
        {{0, 0, 0}, {3, 4, 0}, 5},      // exact
        {{0, 0, 0}, {1, 1, 0}, 1},      // 1.414 down
        {{0, 0, 0}, {1, 2, 0}, 2},      // 2.236 down
        {{0, 0, 0}, {2, 2, 1}, 3},      // exact 3
        {{0, 0, 0}, {1, 1, 1}, 2},      // 1.732 up
        {{5, 5, 5}, {5, 5, 5}, 0},
        {{-3, 0, 0}, {3, 0, 0}, 6},
    };
    for (const Dist& c : dists) EXPECT_EQ(Distance3D(c.a, c.b), c.d) << c.b.x << "," << c.b.y << "," << c.b.z;
    // An exact half rounds down: (0,0,0)-(0,1,0) scaled is never a half, so
    // check the rule on 0.5 directly through a 3-4-5 half step.
    EXPECT_DOUBLE_EQ(AngleBetween({0, 0, 0}, {1, 0, 0}), -1.0);
    EXPECT_NEAR(AngleBetween({1, 0, 0}, {0, 1, 0}), 1.5707963, 1e-6);
    EXPECT_DOUBLE_EQ(AngleBetween({100, 100, 100}, {100, 100, 100}), 0.0);   // parallel: never NaN
    struct Facing {
        int16_t facing;
        Point3 to;
        int16_t result;
    };
    const Facing facings[] = {
        {3, {5, 0, 0}, 1},  {3, {5, 2, 0}, 1},  {3, {5, 3, 0}, 0}, {3, {-5, 0, 0}, 0},
        {5, {0, 4, 0}, 1},  {4, {3, 3, 0}, 1},  {0, {-2, -2, 0}, 1}, {1, {0, -1, 0}, 1},
        {7, {0, 0, 0}, 1},  {9, {1, 0, 0}, 0},
    };
    for (const Facing& c : facings)
        EXPECT_EQ(Target_IsFacing(c.facing, {0, 0, 0}, c.to), c.result) << c.facing << " " << c.to.x << "," << c.to.y;
}

class FiringTest : public ActionTest {
protected:
    void SetUp() override {
        ActionTest::SetUp();
        ClearAllItems();
        EquipDef& gun = Def(kCatFirearms, 0);
        gun.W = gun.H = 1;
        gun.AT = 1;
        gun.PENT = 20;
        gun.DR = 2;
        gun.ACC = 0;
        gun.ROFLow = 3;
        gun.ROFHigh = 5;
        gun.TOF = kTofA;
        Def(kCatMelee, 0).W = Def(kCatMelee, 0).H = 1;
        Soldier(0, kX, kY, 3, 0);
        CurrentSide = 0;
        g_TeamTable[0].soldier = 0;
        testsupport::InstallOwn<RulesOnMap>(g_MapRulesSeat);
    }
    void TearDown() override {
        GameOptions = GameOptionsBlock{};
        ActionTest::TearDown();
    }
    static MsnChar& S() { return g_MsnChar[0]; }
    static int16_t Hold(int16_t category, int16_t def, int16_t mode, int16_t rounds) {
        std::vector<bool> had(kItemInstances);
        for (int i = 0; i < kItemInstances; ++i) had[i] = g_ItemTable[i].locKind == kItemCarried;
        EXPECT_EQ(GiveItemToChar(0, category, def, 3), 1);
        for (int16_t i = 0; i < kItemInstances; ++i) {
            if (had[i] || g_ItemTable[i].locKind != kItemCarried) continue;
            g_ItemTable[i].fireMode = mode;
            g_ItemTable[i].rounds = rounds;
            S().heldItem = i;
            return i;
        }
        return -1;
    }
};

TEST_F(FiringTest, HitChanceModifiers) {
    Hold(kCatFirearms, 0, kTofSS, 5);
    const Point3 aim = CellAimPoint(int16_t(kX + 6), kY, 0);
    S().turnMoveMode = 255;
    const int16_t base = Target_GetHitChance(0, aim);
    ASSERT_GT(base, 30);
    struct Case {
        const char* name;
        int16_t posture;
        uint8_t moved;
        int16_t aimed, delta;
    };
    const Case cases[] = {
        {"standing, not moved", 4, 255, 0, 0},
        {"aimed +3", 4, 255, 1, 3},
        {"crawled -15", 4, 0, 0, -15},
        {"walked -15", 4, 1, 0, -15},
        {"ran -25", 4, 2, 0, -25},
        {"other movement value", 4, 7, 0, 0},
        {"ran and aimed", 4, 2, 1, -22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        S().posture = c.posture;
        S().turnMoveMode = c.moved;
        S().aimShot = c.aimed;
        EXPECT_EQ(Target_GetHitChance(0, aim), base + c.delta);
    }
    // A hopeless weapon floors at 0.
    Def(kCatFirearms, 0).ACC = -100;
    S().turnMoveMode = 255;
    S().aimShot = 0;
    EXPECT_EQ(Target_GetHitChance(0, aim), 0);
    // Bare hands: certain next door, nothing further off.
    S().heldItem = -1;
    EXPECT_EQ(Target_GetHitChance(0, CellAimPoint(int16_t(kX + 1), kY, 0)), 100);
    EXPECT_EQ(Target_GetHitChance(0, aim), 0);
    EXPECT_EQ(Target_GetHitChance(-1, aim), 0);
}

TEST_F(FiringTest, DeflectionDrawOrderAndMapEdge) {
    Hold(kCatFirearms, 0, kTofSS, 5);
    // Towards the map's east edge: the deflected point stays inside.
    struct Case {
        const char* name;
        std::vector<int32_t> script;
        int16_t tx, ty;
        bool checkInside;
    };
    const Case cases[] = {
        {"positive offsets", {100, 0, 100, 0, 0}, int16_t(129 * 3 + 1), int16_t(kY * 3 + 1), true},
        {"negative offsets", {100, 1, 100, 1, 0}, int16_t(kX * 3 + 1), 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::SeedRandom(3);
        testsupport::ScriptRandom(c.script);
        Point3 t{c.tx, c.ty, 4};
        const Point3 m = SoldierFirePoint(0);
        Target_AdjustBitsForMissedShot(0, m, &t);
        const std::vector<int32_t>& b = testsupport::RandomBounds();
        ASSERT_EQ(b.size(), 5u);
        EXPECT_EQ(b[1], 2);
        EXPECT_EQ(b[3], 2);
        EXPECT_EQ(b[4], 1);
        EXPECT_EQ(b[0], b[2]);
        EXPECT_GE(b[0], 1);
        EXPECT_EQ(t.z, 4);   // the level never moves
        EXPECT_GE(t.x, 0);
        EXPECT_LT(t.x, g_MapBounds.x_max * 3);
        EXPECT_GE(t.y, 0);
        EXPECT_LT(t.y, g_MapBounds.y_max * 3);
    }
}

// A missed bullet strays by up to tan(23 - (a / 2 + b) degrees) times the
// distance, a being the shooter's sighted weapons rating and b his weapon's
// accuracy: never under 1 degree, and wider than 23 when the accuracy is
// negative, short of a right angle.
TEST_F(FiringTest, DeflectionWidensWithAccuracyBelowZero) {
    Hold(kCatFirearms, 0, kTofSS, 5);
    g_RateStatTable[0] = RateStatSection{};
    ASSERT_EQ(GetSoldierWeaponRating(0), 0);
    struct Case {
        int16_t acc;
        int32_t spread;   // trunc(tan(angle) x 30 sub-cells)
    };
    const Case cases[] = {
        {30, 0},       // 1 degree at least: 0.52
        {20, 1},       // 3 degrees: 1.57
        {0, 12},       // 23 degrees: 12.73
        {-5, 15},      // 28 degrees: 15.95
        {-40, 58},     // 63 degrees: 58.88
        {-100, 3437},  // past a right angle: 89.5 degrees, 3437.7
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.acc);
        Def(kCatFirearms, 0).ACC = c.acc;
        testsupport::SeedRandom(3);
        const Point3 m = SoldierFirePoint(0);
        Point3 t{int16_t(m.x + 30), m.y, m.z};
        Target_AdjustBitsForMissedShot(0, m, &t);
        const std::vector<int32_t>& b = testsupport::RandomBounds();
        ASSERT_EQ(b.size(), 5u);
        EXPECT_EQ(b[0], c.spread);
        EXPECT_EQ(b[2], c.spread);
    }
}

// On a diagonal the two offsets are drawn freely: a wide deflection that
// would carry the point back past the firer is mirrored through him, one
// that leaves it at his side or ahead is kept as drawn.
TEST_F(FiringTest, DeflectionNeverTurnsTheShotBack) {
    Hold(kCatFirearms, 0, kTofSS, 5);
    g_RateStatTable[0] = RateStatSection{};
    Def(kCatFirearms, 0).ACC = -40;   // 63 degrees: 33 sub-cells at 17
    struct Case {
        const char* name;
        std::vector<int32_t> script;   // x draw, its sign, y draw, its sign, 0
        int16_t dx, dy;                // the point moved to, from the firer
    };
    const Case cases[] = {
        {"back past him: mirrored", {29, 0, 29, 1, 0}, -18, -18},
        {"to his side: kept", {29, 0, 29, 0, 0}, 18, -42},
        {"back, short of him: kept", {5, 0, 5, 1, 0}, -6, -6},
        {"ahead: kept", {5, 1, 5, 0, 0}, -18, -18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::SeedRandom(3);
        testsupport::ScriptRandom(c.script);
        const Point3 m = SoldierFirePoint(0);
        Point3 t{int16_t(m.x - 12), int16_t(m.y - 12), m.z};   // north-west
        Target_AdjustBitsForMissedShot(0, m, &t);
        ASSERT_EQ(testsupport::RandomBounds().size(), 5u);
        EXPECT_EQ(testsupport::RandomBounds()[0], 33);
        EXPECT_EQ(t.x - m.x, c.dx);
        EXPECT_EQ(t.y - m.y, c.dy);
        EXPECT_EQ(t.z, m.z);
    }
}

TEST_F(FiringTest, RefusedOrdersFireNothing) {
    struct Case {
        const char* name;
        int16_t category, rounds;
        bool computer;
        int32_t eventState;   // 0 none
    };
    const Case cases[] = {
        {"empty hand", -1, 0, true, 0},
        {"a knife", kCatMelee, 0, true, 0},
        {"no rounds, human", kCatFirearms, 0, false, 0},
        {"no rounds, computer", kCatFirearms, 0, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearAllItems();
        SetSoldierBodyCells(0, 0);
        Soldier(0, kX, kY, 3, 0);
        combattest::ClearActionLog();
        g_TeamTable[0].control = c.computer ? 0 : 1;
        if (c.category > 0) Hold(c.category, 0, kTofA, c.rounds);
        testsupport::SeedRandom(1);
        EXPECT_EQ(Target_ShootWeapon(0, int16_t(kX + 4), kY, 0), 0);
        EXPECT_TRUE(testsupport::RandomBounds().empty());
        if (c.eventState) {
            ASSERT_EQ(combattest::PostedEvents().size(), 1u);
            EXPECT_EQ(combattest::PostedEvents()[0].priority, 250u);
            EXPECT_EQ(combattest::PostedEvents()[0].state, c.eventState);
        } else {
            EXPECT_TRUE(combattest::PostedEvents().empty());
        }
    }
    EXPECT_EQ(Target_ShootWeapon(-1, kX, kY, 0), 0);
    EXPECT_EQ(Target_ShootWeapon(40, kX, kY, 0), 0);
}

TEST_F(FiringTest, BurstAtAStandingEnemyDrawsInOrder) {
    Soldier(1, int16_t(kX + 6), kY, 7, 1, true);
    RefreshSight();
    const int16_t gun = Hold(kCatFirearms, 0, kTofA, 10);
    testsupport::SeedRandom(1);
    // Zone 1 of 4, a burst of three, then every bullet: zone, roll 0 (hit).
    testsupport::ScriptRandom({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(Target_ShootWeapon(0, int16_t(kX + 6), kY, 0), 1);
    const std::vector<int32_t>& b = testsupport::RandomBounds();
    // Per bullet: the zone, the roll, then the hit area of the record.
    EXPECT_EQ(b, (std::vector<int32_t>{4, 3, 4, 100, 100, 4, 100, 100, 4, 100, 100}));
    EXPECT_EQ(g_ItemTable[gun].rounds, 7);
    EXPECT_GT(g_MsnChar[1].damage, 0);
}

TEST_F(FiringTest, ShotSoundsKeepThePaceOfTheAnimationDelay) {
    static std::vector<uint32_t> times;
    struct Case {
        int32_t pacing;
        uint32_t gap;
    } cases[] = {{100, 100}, {200, 200}, {40, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pacing);
        StartAgain();
        GameOptions.soundEffects = 1;
        Def(kCatFirearms, 0).SNS = 12;
        SetEquipDefCountForTests(kCatFirearms, 1);
        ASSERT_TRUE(testsupport::StartWatchedSoundEngine());
        // The shots' sounds as the engine started them, taken after each
        // order so that its channels never run out.
        const auto takeShots = [] {
            for (const testsupport::StartedSound& s : testsupport::TakeStartedSounds())
                if (s.id == 12) times.push_back(s.startedAt);
        };
        g_AnimPacing = c.pacing;
        times.clear();
        SetSoldierBodyCells(0, 0);
        Soldier(0, kX, kY, 3, 0);
        Hold(kCatFirearms, 0, kTofA, 20);
        Def(kCatFirearms, 0).ROFLow = Def(kCatFirearms, 0).ROFHigh = 3;
        // Two orders in a row: the second waits for the first one's pace too.
        EXPECT_EQ(Target_ShootWeapon(0, int16_t(kX + 9), kY, 0), 1);
        takeShots();
        EXPECT_EQ(Target_ShootWeapon(0, int16_t(kX + 9), kY, 0), 1);
        takeShots();
        ASSERT_EQ(times.size(), 6u);
        for (size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], c.gap) << i;
        for (size_t i = 1; i < 3; ++i) EXPECT_LT(times[i] - times[i - 1], c.gap + 20) << i;
    }
}

TEST_F(FiringTest, AnAimedShotAtNoVisibleZoneIsRefusedBeforeTurning) {
    Soldier(1, int16_t(kX + 6), kY, 7, 1, true);
    RefreshSight();
    const int16_t gun = Hold(kCatFirearms, 0, kTofA, 10);
    S().aimShot = 1;
    S().facing = 7;   // his back to the target: no zone of him in sight
    EXPECT_EQ(Target_ShootWeapon(0, int16_t(kX + 6), kY, 0), 0);
    EXPECT_TRUE(Said(269));
    EXPECT_EQ(S().facing, 7);
    EXPECT_EQ(g_ItemTable[gun].rounds, 10);
    EXPECT_EQ(g_MsnChar[1].damage, 0);
    // Facing him, the same order fires.
    S().facing = 3;
    combattest::ClearActionLog();
    EXPECT_EQ(Target_ShootWeapon(0, int16_t(kX + 6), kY, 0), 1);
    EXPECT_FALSE(Said(269));
    EXPECT_LT(g_ItemTable[gun].rounds, 10);
}

TEST_F(FiringTest, PointBlankKillsOnce) {
    Soldier(1, int16_t(kX + 1), kY, 7, 1, true);
    RefreshSight();
    Hold(kCatFirearms, 0, kTofA, 10);
    testsupport::SeedRandom(1);
    testsupport::ScriptRandom({0, 2, 0, 0, 0, 0, 0, 0, 0, 0});   // a burst of five
    EXPECT_EQ(Target_ShootWeapon(0, int16_t(kX + 1), kY, 0), 1);
    EXPECT_EQ(KilledInAttack[1], 1);
    EXPECT_GE(g_MsnChar[1].damage, 99);
    EXPECT_EQ(g_ItemTable[S().heldItem].rounds, 5);
}

TEST_F(FiringTest, FlameKillsWhomeverItReachesForOneRound) {
    EquipDef& flame = Def(kCatFirearms, 35);
    flame = Def(kCatFirearms, 0);
    flame.PENT = 40;
    struct Case {
        const char* name;
        bool friendInTheWay;
        int16_t killed, spared;
    };
    const Case cases[] = {
        {"the enemy aimed at", false, 2, 1},
        {"a friendly medic in the way, the stream stops at him", true, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearAllItems();
        SetSoldierBodyCells(0, 0);
        Soldier(0, kX, kY, 3, 0);
        for (int16_t v : {1, 2}) {
            SetSoldierBodyCells(v, 0);
            ResetMsnChar(v);
        }
        if (c.friendInTheWay) {
            Soldier(1, int16_t(kX + 2), kY, 7, 0);
            g_MsnChar[1].medic = 1;
        }
        Soldier(2, int16_t(kX + 4), kY, 7, 1, true);
        RefreshSight();
        const int16_t gun = Hold(kCatFirearms, 35, kTofA, 6);
        testsupport::SeedRandom(1);
        EXPECT_EQ(Target_ShootWeapon(0, int16_t(kX + 4), kY, 0), 1);
        EXPECT_EQ(g_ItemTable[gun].rounds, 5);
        EXPECT_EQ(KilledInAttack[c.killed], 1);
        EXPECT_GE(g_MsnChar[c.killed].damage, 100);
        EXPECT_EQ(KilledInAttack[c.spared], 0);
        // The order's own aim-zone draw comes first; the stream rolls no hit.
        ASSERT_FALSE(testsupport::RandomBounds().empty());
        EXPECT_EQ(testsupport::RandomBounds()[0], 4);
    }
}

// The flame sets the flammable ground where its stream ends burning; ground
// that does not burn stays as it was.
TEST_F(FiringTest, FlameSetsFlammableGroundBurning) {
    EquipDef& flame = Def(kCatFirearms, 35);
    flame = Def(kCatFirearms, 0);
    flame.PENT = 40;
    for (const bool flammable : {false, true}) {
        SCOPED_TRACE(flammable ? "flammable ground" : "ground that does not burn");
        TileDefinition& ground = g_TileDefinitions[1][combattest::kFlat];
        ground.flags = flammable ? uint8_t(ground.flags | TD_FLAMMABLE) : uint8_t(ground.flags & ~TD_FLAMMABLE);
        ClearAllItems();
        Soldier(0, kX, kY, 3, 0);
        RefreshSight();
        Hold(kCatFirearms, 35, kTofA, 6);
        testsupport::SeedRandom(1);
        EXPECT_EQ(Target_ShootWeapon(0, int16_t(kX + 4), kY, 0), 1);
        int burning = 0;
        for (int16_t x = int16_t(kX + 1); x <= kX + 8; ++x) {
            const int16_t state = GetCellSmoke(x, kY, 0);
            if (state >= 1 && state <= 4) {
                ++burning;
                EXPECT_EQ(state, 3) << "flat ground alone in its cell";
            }
        }
        EXPECT_EQ(burning > 0, flammable);
    }
}

TEST_F(FiringTest, AClass6MissileBlastsWhereItLands) {
    EquipDef& launcher = Def(kCatFirearms, 31);
    launcher = Def(kCatFirearms, 0);
    launcher.WC = 6;
    launcher.TOF = kTofSS;
    launcher.PENT = 14;
    launcher.AT = 4;
    EquipDef& rocket = Def(kCatAmmo, 4);
    rocket.radiusInner = 60;
    rocket.radiusOuter = 30;
    Soldier(1, int16_t(kX + 8), kY, 7, 1, true);   // aimed at
    Soldier(2, int16_t(kX + 9), kY, 7, 1, true);   // beside him
    Soldier(3, int16_t(kX + 8), int16_t(kY + 20), 7, 1, true);   // far away
    RefreshSight();
    const int16_t gun = Hold(kCatFirearms, 31, kTofSS, 2);
    testsupport::SeedRandom(1);
    EXPECT_EQ(Target_ShootWeapon(0, int16_t(kX + 8), kY, 0), 1);
    EXPECT_EQ(g_ItemTable[gun].rounds, 1);   // one missile a single shot
    EXPECT_GT(g_MsnChar[1].damage, 0);
    EXPECT_GT(g_MsnChar[2].damage, 0);
    EXPECT_EQ(g_MsnChar[3].damage, 0);
    EXPECT_EQ(g_MsnChar[0].damage, 0);
}

TEST_F(FiringTest, SupportHitsHaveNoMinimumAndArea6OnlyJams) {
    Soldier(1, int16_t(kX + 4), kY, 7, 1, true);
    const int16_t gun = Hold(kCatFirearms, 0, kTofA, 6);
    g_MsnChar[1].heldItem = gun;   // the victim's weapon for the jam
    struct Case {
        const char* name;
        int16_t area, strength, perUnit;
        int16_t damage;
        bool jammed;
    };
    const Case cases[] = {
        {"no strength left: no damage at all", 0, 0, 3, 0, false},
        {"strength times the unit, by the area's factor", 1, 10, 2, int16_t(std::trunc(20.0f * HitAreaFactor(1))), false},
        {"an unknown area counts once", 9, 7, 3, 21, false},
        {"area 6 jams, no damage", 6, 40, 3, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_MsnChar[1].damage = 0;
        g_ItemTable[gun].state = 1;
        EXPECT_EQ(Target_ApplySupportHit(1, c.area, c.strength, c.perUnit), c.damage);
        EXPECT_EQ(g_MsnChar[1].damage, c.damage);
        EXPECT_EQ(g_ItemTable[gun].state, c.jammed ? 2 : 1);
    }
    EXPECT_EQ(Target_ApplySupportHit(-1, 0, 10, 10), 0);
}

}  // namespace

// A gunner's bursts through the fire order, over many seeds, with a mate two
// cells away: a missed bullet is moved to the side of its target and may hit
// a man beside the line of fire, never one behind the gunner. On a diagonal
// both offsets are drawn freely, and a wide deflection (a weapon of negative
// accuracy) once carried the point back past the firer.
TEST_F(FiringTest, BurstsNeverHitTheMateBehindTheGunner) {
    constexpr int16_t gx = kX0 + 20, gy = kY0 + 10;   // the gunner
    struct Case {
        const char* name;
        int16_t acc;
        int16_t tx, ty;   // the enemy, from the gunner
        int16_t mx, my;   // the mate, from the gunner
        bool mayBeHit;
        uint32_t seeds;
    };
    const Case cases[] = {
        {"west-north-west, mate behind", 3, -12, -4, 2, 0, false, 60},
        {"west-north-west, mate beside the line", 3, -12, -4, -2, 0, true, 30},
        {"north-west, wide deflection, mate behind", -40, -4, -4, 2, 2, false, 80},
        {"north-west, wide deflection, mate at his side", -40, -4, -4, 2, -2, true, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int hits = 0;
        for (uint32_t seed = 1; seed <= c.seeds; ++seed) {
            StartAgain();
            Soldier(0, gx, gy, 7, 0);
            Soldier(1, int16_t(gx + c.mx), int16_t(gy + c.my), 7, 0);
            Soldier(2, int16_t(gx + c.tx), int16_t(gy + c.ty), 3, 1, true);
            g_TeamTable[0].control = 1;
            EquipDef& gun = Def(kCatFirearms, 0);
            gun.ROFLow = gun.ROFHigh = 8;
            gun.ACC = c.acc;
            Hold(kCatFirearms, 0, kTofA, 40);
            RefreshSight();
            testsupport::SeedRandom(seed);
            ASSERT_EQ(prim_FireGun(0, int16_t(gx + c.tx), int16_t(gy + c.ty), 0), 1) << seed;
            if (g_MsnChar[1].damage > 0) ++hits;
            if (!c.mayBeHit) {
                EXPECT_EQ(g_MsnChar[1].damage, 0) << "seed " << seed;
            }
        }
        // The control: the bursts do stray, as far as the man beside.
        if (c.mayBeHit) {
            EXPECT_GT(hits, 0);
        }
    }
}
