// Turn bookkeeping: action points in the order of their floating-point
// steps, damage levels, wound penalties and the support queue.
#include "map/characters.h"
#include "records/game_tables.h"
#include "records/soldier.h"
#include "rules/turns.h"
#include "rules_fixture.h"
#include "sight_fake.h"

namespace {

class TurnsTest : public rulestest::MissionRulesTest {
protected:
    void SetUp() override {
        MissionRulesTest::SetUp();
        g_GameFlowBlock.gameMode = 2;   // a custom mission's block, as the loaders take it
    }
    void TearDown() override {
        MissionRulesTest::TearDown();
    }
};

TEST_F(TurnsTest, ActionPointsPerTurnAndAfterAWound) {
    struct Case {
        int16_t base, ap, penalty, wound, enc;
        int16_t expect;
    } cases[] = {
        {90, 0, 3, 0, 0, 62},     // 0.7 in double is a little less
        {40, -4, 0, 0, 0, 36},    // a debt is paid first
        {50, 0, 8, 4, 0, 0},      // a penalty sum of 12 counts as 10
        {50, 5, 0, 0, 0, 50},
    };
    for (const Case& c : cases) {
        MsnChar& m = g_MsnChar[2];
        m.baseAP = c.base;
        m.ap = c.ap;
        m.penalty = c.penalty;
        m.woundPenalty = c.wound;
        m.ENC = 100;   // nothing carried reaches its thresholds
        StartTurnActionPoints(2);
        EXPECT_EQ(c.expect, m.ap) << c.base << " " << c.ap << " " << c.penalty;
    }
    MsnChar& m = g_MsnChar[2];
    m.ap = 40;
    m.penalty = 5;
    m.woundPenalty = 0;
    RecomputeActionPoints(2);
    EXPECT_EQ(20, m.ap);
    StartTurnActionPoints(40);   // outside the slots: nothing
}

// Fills the first n cells of the soldier's inventory locations.
void Carry(int16_t slot, int n) {
    MsnChar& c = g_MsnChar[slot];
    for (int loc = 0; loc < kMeshLocations; ++loc)
        for (int col = 0; col < kMeshColumns; ++col)
            for (int row = 0; row < kMeshRows; ++row) {
                const bool used = col < kMeshWidth[loc] && row < kMeshHeight[loc];
                c.mesh[loc][col][row] = int16_t(used && n > 0 ? 5 : -1);
                if (used && n > 0) --n;
            }
}

// The load thresholds: high = ENC x 0.95 + 0.5, low = ENC x 0.88 + 0.5,
// each truncated; at high the points drop to 80 %, at low to 90 % (rounded
// half up, and toward zero for a debt); running stops at high.
TEST_F(TurnsTest, HeavyLoadsCutActionPointsAndRunning) {
    struct Case {
        int16_t enc, load, ap, base;
        int16_t expect, moveMode;
    } cases[] = {
        {20, 19, 0, 50, 40, 1},    // high 19: 50 x 0.8
        {20, 18, 0, 50, 45, 2},    // low 18: 50 x 0.9
        {20, 17, 0, 50, 50, 2},
        {30, 29, 0, 50, 40, 1},    // 30: high 29, low 26
        {30, 28, 0, 50, 45, 2},
        {30, 26, 0, 45, 41, 2},    // 40.5 rounds up
        {30, 25, 0, 45, 45, 2},
        {32, 30, 0, 33, 26, 1},    // 32: high 30 (30.9), low 28 (28.66); 26.4 + 0.5
        {32, 28, 0, 33, 30, 2},    // 29.7 + 0.5
        {32, 27, 0, 33, 33, 2},
        {20, 19, -50, 10, -31, 1}, // a debt: -40 x 0.8 + 0.5 = -31.5, toward zero
    };
    for (const Case& k : cases) {
        MsnChar& m = g_MsnChar[6];
        m.ENC = k.enc;
        m.ap = k.ap;
        m.baseAP = k.base;
        m.penalty = m.woundPenalty = 0;
        m.moveMode = 2;
        Carry(6, k.load);
        StartTurnActionPoints(6);
        EXPECT_EQ(k.expect, m.ap) << "ENC " << k.enc << " load " << k.load;
        LimitMoveModeByLoad(6);
        EXPECT_EQ(k.moveMode, m.moveMode) << "ENC " << k.enc << " load " << k.load;
    }
    // Walking and crawling stay as they are.
    g_MsnChar[6].moveMode = 0;
    LimitMoveModeByLoad(6);
    EXPECT_EQ(0, g_MsnChar[6].moveMode);
}

// The next soldier of the current side: forward and back, wrapping, the
// selected soldier himself last; none selectable changes nothing.
TEST_F(TurnsTest, NextSoldierWrapsAndKeepsTheOnlyOne) {
    testsupport::RecordGameFlowCalls({"ShowSelectedSoldier"});
    CurrentSide = 2;
    auto put = [](int16_t n, int16_t side) {
        g_MsnChar[n].team = side;
        g_MsnChar[n].mayAct = 1;
        g_MsnChar[n].damage = 0;
        g_MsnChar[n].captured = 0;
        g_MsnChar[n].removed = 0;
        g_MsnChar[n].cell[0] = g_MsnChar[n].cell[1] = 5;
        g_MsnChar[n].cell[2] = 0;
        PlaceCharacterAtCell(n, 5, 5, 0);
    };
    for (int16_t n : {0, 7, 39}) put(n, 2);
    for (int16_t n : {3, 8, 38}) put(n, 1);
    put(20, 2);
    g_MsnChar[20].mayAct = 0;   // out of moves this turn: not selectable
    const struct {
        int16_t from, direction, expect;
    } cases[] = {
        {0, 1, 7},   {7, 1, 39},  {39, 1, 0},   {0, -1, 39}, {39, 0, 7},   {7, 2, 0},
        {-1, 1, 0},  {-1, 0, 39}, {40, 1, 0},   {-30000, 0, 39}, {3, 1, 7}, {3, 0, 0},
    };
    for (const auto& k : cases) {
        g_TeamTable[2].soldier = k.from;
        testsupport::Calls().clear();
        SelectNextSoldier(k.direction);
        EXPECT_EQ(k.expect, g_TeamTable[2].soldier) << k.from << " " << k.direction;
        EXPECT_EQ("ShowSelectedSoldier:" + std::to_string(k.expect), testsupport::JoinedCalls());
        EXPECT_EQ(k.expect, g_RedrawSpriteChar);
    }
    // One selectable soldier is kept, whichever way.
    for (int16_t n : {0, 39}) g_MsnChar[n].removed = 1;
    for (int16_t d : {1, 0}) {
        g_TeamTable[2].soldier = 7;
        SelectNextSoldier(d);
        EXPECT_EQ(7, g_TeamTable[2].soldier);
    }
    // Nobody selectable: nothing changes and nothing is shown.
    g_MsnChar[7].captured = 1;
    testsupport::Calls().clear();
    g_TeamTable[2].soldier = 7;
    SelectNextSoldier(1);
    EXPECT_EQ(7, g_TeamTable[2].soldier);
    EXPECT_EQ("", testsupport::JoinedCalls());
    // A soldier inside a vehicle is chosen without a sprite of his own to redraw.
    g_MsnChar[7].captured = 0;
    SetCharacterPlacementType(7, kPlacementInVehicle);
    g_RedrawSpriteChar = -5;
    g_TeamTable[2].soldier = 7;
    SelectNextSoldier(1);
    EXPECT_EQ(7, g_TeamTable[2].soldier);
    EXPECT_EQ(-5, g_RedrawSpriteChar);
    // A side outside the table selects nobody.
    CurrentSide = 40;
    SelectNextSoldier(1);
}

// The side's first present, uncaptured soldier acts; when its only
// remaining soldier is captured, nobody does and the side leaves play.
TEST_F(TurnsTest, ActiveMemberSkipsTheCapturedAndTheSideLeavesPlayWithoutOne) {
    for (int16_t n : {4, 9}) {
        g_MsnChar[n].team = 2;
        g_MsnChar[n].nationBit = n == 4 ? 8 : 16;
        g_MsnChar[n].damage = 0;
        g_MsnChar[n].captured = 0;
        g_MsnChar[n].removed = 0;
        PlaceCharacterAtCell(n, 5, int16_t(n), 0);
    }
    for (int16_t s : {2, 5}) g_TeamTable[s].inPlay = 1;
    EXPECT_EQ(4, FindActiveTeamMember(2));
    g_MsnChar[4].captured = 1;
    EXPECT_EQ(9, FindActiveTeamMember(2));
    EXPECT_EQ(1, g_TeamTable[2].inPlay);
    g_MsnChar[9].captured = 1;   // the only one left
    EXPECT_EQ(-1, FindActiveTeamMember(2));
    EXPECT_EQ(0, g_TeamTable[2].inPlay);
    EXPECT_EQ(-1, FindActiveTeamMember(5));   // a side without soldiers
    EXPECT_EQ(0, g_TeamTable[5].inPlay);
    for (int16_t side : {-1, 40}) EXPECT_EQ(-1, FindActiveTeamMember(side));
    // The nation is the first slot's of the side, captured or not.
    EXPECT_EQ(3, GetNationOfTeam(2));   // French
    g_MsnChar[4].team = 1;
    EXPECT_EQ(4, GetNationOfTeam(2));   // Italian
    EXPECT_EQ(-1, GetNationOfTeam(5));
    EXPECT_EQ(-1, GetNationOfTeam(40));
}

TEST_F(TurnsTest, DamageLevelsAndWoundPenalties) {
    const int16_t damage[] = {10, 11, 20, 21, 49, 50, 79, 80, 99, 100};
    const int16_t level[] = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5};
    for (int i = 0; i < 10; ++i) {
        g_MsnChar[1].damage = damage[i];
        EXPECT_EQ(level[i], GetDamageLevel(1)) << damage[i];
    }
    EXPECT_EQ(-1, GetDamageLevel(-1));
    g_MsnChar[1].woundPenalty = 0;
    for (int16_t l : {0, 1, 2, 3, 4, 5, 9, -1}) AddWoundPenalty(1, l);
    EXPECT_EQ(9, g_MsnChar[1].woundPenalty);
    AddWoundPenalty(-1, 3);
    AddWoundPenalty(40, 3);
}

TEST_F(TurnsTest, SupportQueueFillsTicksAndFindsDueLowestFirst) {
    ClearSupportQueue();
    EXPECT_EQ(-1, GetSupportRequest(0).side);
    for (int16_t i = 0; i < 40; ++i) SetSupportRequest(i, {1, 41, 1, 2, 0, int16_t(i % 3), int16_t(i % 2)});
    EXPECT_EQ(0, FindDueSupport(0));   // entry 0: 0 turns left
    SetSupportRequest(0, {0, -1, -1, -1, -1, -1, -1});
    EXPECT_EQ(6, FindDueSupport(0));
    EXPECT_EQ(3, FindDueSupport(1));
    EXPECT_EQ(1, SupportTickTurn());
    EXPECT_EQ(-1, GetSupportRequest(6).turnsLeft);   // past due stays due
    EXPECT_EQ(4, FindDueSupport(0));   // 1 turn left before the tick
    EXPECT_EQ(-1, FindDueSupport(5));
    EXPECT_EQ(-1, GetSupportRequest(0).turnsLeft);   // a free entry is not counted
    // What the queue holds a saved game checks: an active entry's code and side.
    EXPECT_EQ(nullptr, CheckSupportQueue(g_SupportQueue));
    SetSupportRequest(7, {1, 48, 0, 0, 0, 0, 0});
    EXPECT_NE(nullptr, CheckSupportQueue(g_SupportQueue));
    SetSupportRequest(7, {1, 41, 0, 0, 0, 0, 40});
    EXPECT_NE(nullptr, CheckSupportQueue(g_SupportQueue));
}

}  // namespace
