// Between campaign missions: every roster soldier's wound state is cleared,
// and nothing else of his record.
#include <gtest/gtest.h>

#include <cstring>

#include "fixture.h"
#include "game/screens.h"
#include "game/gameflow.h"
#include "records/roster.h"
#include "rules/admin.h"

namespace {

class RosterWounds : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
    }
    void TearDown() override {
        FreshTest::TearDown();
    }
};

TEST_F(RosterWounds, AllEightyNineHealedAndNothingElseTouched) {
    for (MsnChar& c : g_Platoon) {
        std::memset(&c, 0x5A, sizeof c);
        c.bandaged = 1, c.treated = 1, c.hitAreas = 0x3F, c.treatedAreas = 0x21;
    }
    MsnChar expected;
    std::memset(&expected, 0x5A, sizeof expected);
    expected.bandaged = expected.treated = expected.hitAreas = expected.treatedAreas = 0;
    ClearRosterWounds();
    for (int i = 0; i < kRosterRecords; ++i) EXPECT_EQ(0, std::memcmp(&g_Platoon[i], &expected, sizeof expected)) << i;
}

}  // namespace

namespace {

class Debrief : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        ResetAllMsnChars();
        keepMode_ = g_GameMode;
    }
    void TearDown() override {
        g_GameMode = keepMode_;
        FreshTest::TearDown();
    }
    static void Soldier(int16_t slot, int16_t rosterLink, int16_t nationBit) {
        MsnChar& c = g_MsnChar[slot];
        c.rosterLink = rosterLink;
        c.nationBit = nationBit;
        c.misconduct = 0;
        c.rank = 2;
        c.promotionPoints = 100;
        c.bonusPoints = 40;
    }
    int16_t keepMode_ = 0;
};

// Only a campaign's American soldiers from the roster earn their mission's
// points; others, and every soldier outside a campaign, keep theirs.
TEST_F(Debrief, PointsGoToTheCampaignsAmericanRosterSoldiers) {
    for (int16_t mode : {kModeCampaign, int16_t(kModeCampaign + 1)}) {
        g_GameMode = mode;
        Soldier(0, 3, 1);    // from the roster, American
        Soldier(1, 4, 2);    // from the roster, German
        Soldier(2, -1, 1);   // placed by the map
        DebriefCampaignSquad();
        EXPECT_EQ(g_MsnChar[0].promotionPoints, mode == kModeCampaign ? 140 : 100) << mode;
        EXPECT_EQ(g_MsnChar[1].promotionPoints, 100) << mode;
        EXPECT_EQ(g_MsnChar[2].promotionPoints, 100) << mode;
        EXPECT_EQ(g_MsnChar[0].rank, 2) << "no promotion table, no promotion";
    }
}

}  // namespace
