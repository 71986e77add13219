// Turn bookkeeping: action points in the order of their floating-point
// steps, damage levels, wound penalties and the support queue.
#include "records/game_tables.h"
#include "records/soldier.h"
#include "rules/turns.h"
#include "rules_fixture.h"

namespace {

class TurnsTest : public rulestest::MissionRulesTest {
protected:
    void SetUp() override {
        MissionRulesTest::SetUp();
        ResetGameTablesForTests();
    }
    void TearDown() override {
        ResetGameTablesForTests();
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
