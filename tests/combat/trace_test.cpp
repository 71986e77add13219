// Shot and throw traces and the shot-impact table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "combat/traces.h"
#include "combat/trace_line.h"
#include "combat_fixture.h"
#include "map/cells.h"
#include "map/upward.h"
#include "platform/platform.h"
#include "records/soldier.h"
#include "rules/install.h"
#include "support/installs.h"

using namespace combattest;

namespace {

class TraceTest : public CombatTest {};

std::vector<HitRecord> Records() {
    std::vector<HitRecord> out;
    for (int32_t i = 0; i < HitTableCount(); ++i) out.push_back(HitTableGet(i));
    return out;
}

void ExpectRecord(const HitRecord& r, int16_t x, int16_t y, int16_t l, int16_t kind, int16_t soldier, int16_t damage) {
    EXPECT_EQ(r.x, x);
    EXPECT_EQ(r.y, y);
    EXPECT_EQ(r.level, l);
    EXPECT_EQ(r.kind, kind);
    EXPECT_EQ(r.soldier, soldier);
    EXPECT_EQ(r.damage, damage);
}

std::vector<SubPoint> Walk(SubPoint a, SubPoint b) {
    int16_t pts[3 * 400];
    const int16_t steps = int16_t(std::max({std::abs(b.x - a.x), std::abs(b.y - a.y), std::abs(b.z - a.z)}));
    const int16_t n = SB_ShootGunEx(a.x, a.y, a.z, 0, b.x, b.y, b.z, 1, steps, pts, 400);
    std::vector<SubPoint> out;
    for (int i = 0; i < n; ++i) out.push_back(SubPoint{pts[3 * i], pts[3 * i + 1], pts[3 * i + 2]});
    return out;
}

TEST_F(TraceTest, GoldenSubCellSequences) {
    EXPECT_EQ(Walk({0, 0, 0}, {3, 1, 0}), (std::vector<SubPoint>{{1, 0, 0}, {2, 1, 0}, {3, 1, 0}}));
    EXPECT_EQ(Walk({10, 10, 10}, {4, 7, 13}),
              (std::vector<SubPoint>{{9, 10, 11}, {8, 9, 11}, {7, 9, 12}, {6, 8, 12}, {5, 8, 13}, {4, 7, 13}}));
    EXPECT_EQ(Walk({5, 5, 5}, {5, 2, 5}), (std::vector<SubPoint>{{5, 4, 5}, {5, 3, 5}, {5, 2, 5}}));
    // Long lines of thirds: every step moves each coordinate by at most one
    // sub-cell and the walk ends on the target.
    const SubPoint longLines[][2] = {{{1, 1, 1}, {92, 31, 20}}, {{200, 150, 20}, {109, 120, 1}}, {{0, 0, 0}, {91, 91, 0}}};
    for (auto& l : longLines) {
        const std::vector<SubPoint> w = Walk(l[0], l[1]);
        ASSERT_EQ(w.size(), 91u);
        SubPoint prev = l[0];
        for (const SubPoint& p : w) {
            EXPECT_LE(std::abs(p.x - prev.x), 1);
            EXPECT_LE(std::abs(p.y - prev.y), 1);
            EXPECT_LE(std::abs(p.z - prev.z), 1);
            prev = p;
        }
        EXPECT_EQ(w.back(), l[1]);
    }
}

TEST_F(TraceTest, BudgetGlassAndWalls) {
    // Northward at sub-level 1 through the NE edge of the cell (10, 10).
    struct Case {
        const char* name;
        int16_t tile, budget;
        std::vector<int16_t> kinds;   // of the records in order
        int16_t damage;               // of the first record
    } cases[] = {
        {"budget 0 stops before the first step", kWallRight, 0, {}, 0},
        {"glass costs 1 and the shot goes on", kWindowRight, 2, {2, kHitMaxRange}, 6},
        {"a wall spends the budget", kWallRight, 2, {2}, 10},
        {"a wall within the budget", kWallRight, 11, {2, kHitMaxRange}, 10},
        {"wire", kWire, 2, {2, kHitMaxRange}, 1},
    };
    for (const Case& c : cases) {
        StartAgain();
        PutTile(10, 10, 0, 2, c.tile);
        RebuildGrids();
        SB_ShootGun(31, 37, 1, 0, 31, 25, 1, c.budget, 12);
        const std::vector<HitRecord> r = Records();
        ASSERT_EQ(r.size(), c.kinds.size()) << c.name;
        for (size_t i = 0; i < r.size(); ++i) EXPECT_EQ(r[i].kind, c.kinds[i]) << c.name;
        if (!r.empty()) ExpectRecord(r[0], 10, 10, 0, 2, -1, c.damage);
        if (r.size() == 2) ExpectRecord(r[1], 10, 8, 0, kHitMaxRange, -1, 0);
    }
}

// A standing soldier fills the centre column above his ground: the middle
// and top sub-cells on flat ground, only the top one on a raised base or
// where no ground tile lies (the rules count only a flat tile as flat).
TEST_F(TraceTest, SoldierIsRecordedAtTheSubCellPointAndMarksComeBack) {
    struct Case {
        const char* name;
        int16_t ground;   // the tile under him, 0 for none
        int16_t z;        // the shot's sub-level
        bool hit;
    } cases[] = {
        {"flat ground, middle", kFlat, 1, true},
        {"flat ground, top", kFlat, 2, true},
        {"raised base, middle", kSlopeN, 1, false},
        {"raised base, top", kSlopeN, 2, true},
        {"no ground tile, middle", 0, 1, false},
        {"no ground tile, top", 0, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartAgain();
        testsupport::InstallOwn<RulesOnMap>(g_MapRulesSeat);
        if (c.ground) PutTile(10, 12, 0, 0, c.ground);
        PlaceSoldier(5, 10, 12, 0, kPostureStanding, 0);
        // His mark is cleared, as while an animation shows him; his body is
        // in the grid as the soldier rules put it there.
        SetCellOccupied(10, 12, 0, 0);
        for (int16_t z = 1; z <= 4; ++z) SB_SetStopBit(31, 37, z, 1);
        SB_ShootGun(31, 45, c.z, 0, 31, 30, c.z, 100, 15);
        const std::vector<HitRecord> r = Records();
        ASSERT_EQ(r.size(), c.hit ? 2u : 1u);
        if (c.hit) ExpectRecord(r[0], 31, 37, c.z, kHitSoldier, 5, 8);
        EXPECT_EQ(r.back().kind, kHitMaxRange);
        EXPECT_EQ(IsCellOccupied(10, 12, 0), 0);
    }
}

TEST_F(TraceTest, UnexplainedStopCostsTen) {
    SB_SetStopBit(30, 30, 1, 1);   // M_N: no tile and no soldier there
    SB_ShootGun(30, 37, 1, 0, 30, 25, 1, 100, 12);
    const std::vector<HitRecord> r = Records();
    ASSERT_EQ(r.size(), 2u);
    ExpectRecord(r[0], 10, 10, 0, kHitUnexplained, -1, 10);
    // The S centre sub-cell of the bottom layer has no such record.
    HitTableClear();
    EXPECT_EQ(SubCellImpact(31, 31, 0), 0);
    EXPECT_EQ(HitTableCount(), 0);
}

TEST_F(TraceTest, MissileExplodesBeyondOrInFront) {
    PutTile(10, 10, 0, 2, kWallRight);   // protection 10
    RebuildGrids();
    struct Case {
        int16_t power;
        int16_t kind, x, y;   // the closing record
    } cases[] = {
        {20, kHitExplosion, 10, 9},    // half its power: one sub-cell beyond
        {10, kHitExplosion, 10, 10},   // all of it: in front
        {30, kHitMaxRange, 10, 8},     // flies on
    };
    for (const Case& c : cases) {
        SB_ShootMissile(31, 37, 1, 0, 31, 25, 1, c.power, 12);
        const std::vector<HitRecord> r = Records();
        ASSERT_EQ(r.size(), 2u) << c.power;
        ExpectRecord(r[0], 10, 10, 0, 2, -1, 10);
        ExpectRecord(r[1], c.x, c.y, 0, c.kind, -1, 0);
    }
    // The Ex form ends at its target with an explosion there.
    int16_t pts[3 * 8];
    EXPECT_EQ(SB_ShootMissileEx(31, 40, 1, 0, 31, 34, 1, 5, 12, pts, 8), 6);
    ASSERT_EQ(HitTableCount(), 1);
    ExpectRecord(HitTableGet(0), 10, 11, 0, kHitExplosion, -1, 0);
    // A missile dropped down a column stops in the floor.
    PutTile(20, 20, 0, 0, kFullFloor);
    RebuildGrids();
    SB_DropMissile(61, 61, 0, 10);
    ASSERT_GE(HitTableCount(), 1);
    EXPECT_EQ(HitTableGet(HitTableCount() - 1).kind, kHitExplosion);
}

TEST_F(TraceTest, TableDropsSurplusButKeepsTheClosingRecord) {
    for (int16_t y = 6; y <= 39; ++y) PutTile(10, y, 0, 2, kWire);
    RebuildGrids();
    SB_ShootGun(31, 3 * 40 + 1, 1, 0, 31, 3 * 5 + 1, 1, 100, 105);
    ASSERT_EQ(HitTableCount(), kHitRecords);
    for (int i = 0; i < kHitRecords - 1; ++i) EXPECT_EQ(HitTableGet(i).kind, 2);
    EXPECT_EQ(HitTableGet(kHitRecords - 1).kind, kHitMaxRange);
    // Reading past the records gives nothing.
    EXPECT_EQ(HitTableGet(25).soldier, -1);
    EXPECT_EQ(HitTableGet(-1).kind, 0);
    HitTableClear();
    EXPECT_EQ(HitTableCount(), 0);
}

TEST_F(TraceTest, ZeroLengthAndOffTheMapTraces) {
    SB_ShootGun(31, 31, 1, 0, 31, 31, 1, 5, 10);
    ASSERT_EQ(HitTableCount(), 1);
    ExpectRecord(HitTableGet(0), 10, 10, 0, kHitMaxRange, -1, 0);
    int16_t pts[30];
    EXPECT_EQ(SB_ShootGunEx(31, 31, 1, 0, 31, 31, 1, 5, 10, pts, 10), 0);
    EXPECT_EQ(HitTableCount(), 0);
    EXPECT_EQ(SB_ShootGunEx(1, 1, 1, 0, 200, 1, 1, 5, 150, pts, 10), 10);   // no more than it holds
    // Out over every edge and above the top: stops, reads nothing outside.
    SetStopGridBounds(0, 129, 0, 99);
    const int16_t ends[][3] = {{-100, -100, 1}, {500, 10, 1}, {10, 400, 1}, {10, 10, 80}, {10, 10, -40}, {388, 297, 19}};
    for (auto& e : ends) {
        SB_ShootGun(1, 1, 1, 0, e[0], e[1], e[2], 100, 300);
        SB_ShootMissile(386, 296, 19, 0, e[0], e[1], e[2], 100, 300);
        EXPECT_LE(SB_ShootGunEx(1, 1, 1, 0, e[0], e[1], e[2], 100, 300, pts, 10), 10);   // capacity kept
    }
}

TEST_F(TraceTest, ThrowsOverWalls) {
    // A wall at x = 15 on every level: nothing up to the top sub-level clears it.
    for (int16_t l = 0; l < 7; ++l)
        for (int16_t y = 5; y <= 15; ++y) PutTile(15, y, l, 1, kWallLeft);
    RebuildGrids();
    SB_ThrowGrenade(31, 31, 1, 0, 3, 19, 61, 31, 1);
    std::vector<HitRecord> r = Records();
    ASSERT_FALSE(r.empty());
    // The nearest failed point lies just before the wall; ties keep the
    // lowest arc, whose first leg meets the wall at the bottom.
    ExpectRecord(r.back(), 14, 10, 0, kHitExplosion, -1, 0);
    EXPECT_EQ(r.front().kind, 1);
    // An apex above the grid clears everything: nothing is read up there.
    SB_ThrowGrenade(31, 31, 1, 0, 3, 60, 61, 31, 1);
    r = Records();
    ASSERT_EQ(r.size(), 1u);
    ExpectRecord(r[0], 20, 10, 0, kHitExplosion, -1, 0);
    // An empty apex range: the highest permitted arc, landing on the target
    // when it gets there.
    StartAgain();
    RebuildGrids();
    SB_ThrowGrenade(31, 31, 1, 0, 3, -5, 61, 31, 1);
    r = Records();
    ASSERT_EQ(r.size(), 1u);
    ExpectRecord(r[0], 20, 10, 0, kHitExplosion, -1, 0);
    // Far off the map: the explosion cell is kept on it.
    SB_ThrowGrenade(31, 31, 1, 0, 3, 5, 3000, -3000, 1);
    r = Records();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].x, 129);
    EXPECT_EQ(r[0].y, 0);
}

TEST_F(TraceTest, ThrowSegmentLegs) {
    SubPoint out;
    EXPECT_EQ(ThrowSegment({5, 5, 5}, 3, {5, 5, 5}, &out), 1);
    EXPECT_EQ(out, (SubPoint{5, 5, 5}));
    PutTile(10, 10, 0, 2, kWallRight);
    RebuildGrids();
    EXPECT_EQ(ThrowSegment({31, 37, 1}, 3, {31, 25, 1}, &out), 0);
    EXPECT_EQ(out, (SubPoint{31, 31, 1}));   // stepped back in front of the wall
    EXPECT_EQ(ThrowSegment({31, 37, 1}, 11, {31, 25, 1}, &out), 1);
    EXPECT_EQ(out, (SubPoint{31, 25, 1}));
}

TEST_F(TraceTest, FlameHelpersStayWithinThePoints) {
    const int16_t totals[][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 1}, {6, 2}, {10, 5}};
    for (auto& t : totals) EXPECT_EQ(FlameSegmentTotal(t[0]), t[1]) << t[0];
    EXPECT_EQ(FlameSegmentCount(1), 0);
    EXPECT_EQ(FlameSegmentCount(8), 5);
    const int16_t pts[] = {0, 0, 0, 1, 1, 1, 4, 7, 1, 5, 5, 5, 8, 8, 5, 400, 400, 40};
    int16_t c1[3], c2[3];
    EXPECT_EQ(FlameSegmentCells(pts, 6, 2, c1, c2), 1);
    EXPECT_EQ((std::vector<int16_t>{c1[0], c1[1], c1[2], c2[0], c2[1], c2[2]}),
              (std::vector<int16_t>{1, 2, 0, 2, 2, 1}));
    EXPECT_EQ(FlameSegmentCells(pts, 6, 3, c1, c2), 1);
    EXPECT_EQ(c2[0], 129);   // clamped to the map
    EXPECT_EQ(c2[1], 99);
    EXPECT_EQ(c2[2], 6);
    EXPECT_EQ(FlameSegmentCells(pts, 6, 4, c1, c2), -1);   // would read point 6
    EXPECT_EQ(FlameSegmentCells(pts, 1, 0, c1, c2), -1);
    EXPECT_EQ(FlameSegmentCells(pts, 6, -1, c1, c2), -1);
    EXPECT_EQ(FlameSegmentCellsByMode(pts, 6, 1, c1, c2), 1);   // point 2 twice
    EXPECT_EQ(c1[0], 1);
    EXPECT_EQ(FlameSegmentCellsByMode(pts, 6, 2, c1, c2), 1);   // points 3 and 4
    EXPECT_EQ(c2[0], 2);
    EXPECT_EQ(FlameSegmentCellsByMode(pts, 6, 3, c1, c2), 1);   // point 5 twice
    EXPECT_EQ(c1[0], 129);
    EXPECT_EQ(FlameSegmentCellsByMode(pts, 6, 4, c1, c2), -1);  // points 6 and 7: not written
    EXPECT_EQ(FlameSegmentCellsByMode(pts, 6, 0, c1, c2), -1);
}

TEST_F(TraceTest, DumpListsTheRecordsWithinItsBuffer) {
    HitTableAdd(1, 2, 3, 0, -1, 15);
    HitTableAdd(4, 5, 6, kHitSoldier, 7, 8);
    HitTableAdd(7, 8, 0, kHitUnexplained, -1, 10);
    HitTableAddClosing(9, 9, 1, kHitMaxRange);
    char text[512];
    HitTableDumpText(text, sizeof text);
    EXPECT_STREQ(text, "Objects in the Table 4\nCell: 1,2,3  Surface\nCell: 4,5,6  Character 7\nCell: 7,8,0 Cell: 9,9,1  Max Range\n");
    for (int i = 0; i < 30; ++i) HitTableAdd(100, 100, 6, kHitSoldier, 39, 8);
    char small[64];
    HitTableDumpText(small, sizeof small);
    EXPECT_LT(std::string(small).size(), 64u);
    HitTableDump();   // dump switch off: no box
    EXPECT_TRUE(plat::MessageBoxLog().empty());
    HitTableSetExtra(1);
    EXPECT_EQ(HitTableGetExtra(), 1);
    HitTableDump();
    ASSERT_EQ(plat::MessageBoxLog().size(), 1u);
    EXPECT_EQ(plat::MessageBoxLog()[0].caption, "Shot Damage");
}

}  // namespace
