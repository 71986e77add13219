// Administration: the "Administ.dat" parser with its reports, and the
// points, misconduct, promotion and sanction rules on small tables.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <cstring>

#include "core/chance.h"
#include "core/dataroot.h"
#include "map/characters.h"
#include "platform/platform.h"
#include "records/game_state.h"
#include "records/game_tables.h"
#include "records/roster.h"
#include "rules/admin.h"
#include "rules/rules.h"
#include "rules_fixture.h"

namespace {

const std::string kSample =
    "# Administ.dat\n"
    "Mission Points:\n10, 0, 0\n12, 0, 0\n14, 0, 0\n16, 0, 0\n18, 0, 0\n20, 0, 0\n25, 0, 0\n30, 0, 0\nEND\n"
    "Awards:\n0-49: 40, 20, 5, 0\n50-99: 60, 30, 10, 2\n100-199: 80, 50, 20, 5\n200-9999: 90, 70, 40, 10\nEND\n"
    "Misconduct:\n5, 10, 15, 20, 25, 5, 10\n20, 25, 30, 35, 40, 15, 25\n50, 60, 70, 80, 90, 30, 60\nEND\n"
    "Promotion:\n40 60 80 100 120 150 200 250\nEND\n";

class AdminTest : public rulestest::MissionRulesTest {
protected:
    void SetUp() override {
        MissionRulesTest::SetUp();
        g_GameFlowBlock.gameMode = 2;   // a custom mission's block, as the loaders take it
    }
    void TearDown() override {
        MissionRulesTest::TearDown();
    }
    // Parses text; the reports it made.
    static int16_t Parse(const std::string& text, std::vector<std::string>* reports) {
        {
            std::ofstream f("a.dat", std::ios::binary);
            f << text;
        }
        std::FILE* f = std::fopen("a.dat", "rb");
        plat::ClearMessageBoxLog();
        const int16_t ok = ReadAdministration(f);
        std::fclose(f);
        if (reports) {
            reports->clear();
            for (const plat::BoxRecord& b : plat::MessageBoxLog()) reports->push_back(b.text + " " + b.caption);
        }
        return ok;
    }
};

TEST_F(AdminTest, SampleLoadsAlikeWithLfAndCrlf) {
    std::string crlf;
    for (char c : kSample) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    for (const std::string& text : {kSample, crlf}) {
        StartAgain();
        std::vector<std::string> reports;
        ASSERT_EQ(1, Parse(text, &reports));
        EXPECT_TRUE(reports.empty());
        EXPECT_EQ(10, MissionPointsTable[0][0]);
        EXPECT_EQ(30, MissionPointsTable[7][0]);
        EXPECT_EQ((std::vector<int16_t>{50, 99, 60, 30, 10, 2}), std::vector<int16_t>(AwardsTable[1], AwardsTable[1] + 6));
        EXPECT_EQ(90, MisconductTable[2][4]);
        EXPECT_EQ(250, PromotionTable[7]);
        EXPECT_TRUE(g_PromotionTableLoaded);
    }
}

TEST_F(AdminTest, EveryTruncationGivesItsMessages) {
    const std::string p = "File: Administ.dat - ";
    struct Case {
        const char* cutAfter;   // the file ends right after this text
        std::vector<std::string> messages;
    };
    const std::vector<Case> cases = {
        {"# Administ.dat\n", {p + "Error reading Mission Points Table"}},
        {"Mission Points:\n10, 0, 0\n", {p + "Mission Points - Error reading in line", p + "Error reading Mission Points Table"}},
        {"30, 0, 0\nEND\n", {p + "Error reading Mission Medal Table"}},
        {"0-49: 40, 20, 5, 0\n", {p + "Mission Medals - Error reading in line", p + "Error reading Mission Medal Table"}},
        {"5, 10, 15, 20, 25, 5, 10\n", {p + "Misconduct - Error reading in line", p + "Error reading Misconduct Table"}},
        {"Promotion:\n", {p + "Promotion - Error reading in line", p + "Error reading Promotion Table"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cutAfter);
        const size_t at = kSample.find(c.cutAfter);
        ASSERT_NE(std::string::npos, at);
        std::vector<std::string> reports;
        StartAgain();
        EXPECT_EQ(0, Parse(kSample.substr(0, at + std::strlen(c.cutAfter)), &reports));
        // One box holds the messages, in order, then the file and why.
        ASSERT_EQ(1u, reports.size());
        std::string messages;
        for (const std::string& m : c.messages) messages += (messages.empty() ? "" : "\n") + m;
        EXPECT_NE(std::string::npos, reports[0].find(messages + "\nAdminist.dat: the file ends")) << reports[0];
        EXPECT_FALSE(g_PromotionTableLoaded);
    }
    std::vector<std::string> reports;
    EXPECT_EQ(0, Parse("Awards:\n", &reports));
    ASSERT_EQ(1u, reports.size());
    EXPECT_NE(std::string::npos, reports[0].find(p + "expecting Mission Points"));
}

// A section that does not start with its header names the header it
// expected, then its table; nothing after it is read.
TEST_F(AdminTest, EachMissingHeaderIsNamed) {
    const std::string p = "File: Administ.dat - ";
    struct Case {
        const char* header;
        std::string expecting, table;
    };
    const Case cases[] = {
        {"Mission Points:\n", p + "expecting Mission Points", p + "Error reading Mission Points Table"},
        {"Awards:\n", p + "expecting Awards", p + "Error reading Mission Medal Table"},
        {"Misconduct:\n", p + "expecting Misconduct", p + "Error reading Misconduct Table"},
        {"Promotion:\n", p + "expecting Promotion", p + "Error reading Promotion Table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        std::string text = kSample;
        text.replace(text.find(c.header), std::strlen(c.header), "Medals:\n");
        StartAgain();
        std::vector<std::string> reports;
        EXPECT_EQ(0, Parse(text, &reports));
        ASSERT_EQ(1u, reports.size());
        EXPECT_NE(std::string::npos, reports[0].find(c.expecting + "\n" + c.table)) << reports[0];
        EXPECT_FALSE(g_PromotionTableLoaded);
    }
}

TEST_F(AdminTest, AMissingFileIsReportedAndLoadsNothing) {
    g_DataDirectory = "\\no_such_root\\";
    plat::ClearMessageBoxLog();
    EXPECT_EQ(0, LoadAdministration());
    ASSERT_EQ(1u, plat::MessageBoxLog().size());
    const std::string& said = plat::MessageBoxLog()[0].text;
    EXPECT_NE(std::string::npos, said.find("File: Administ.dat - Error opening file")) << said;
    EXPECT_NE(std::string::npos, said.find("No administration table is read.")) << said;
    EXPECT_EQ(std::string::npos, said.find("before the break")) << said;
    EXPECT_FALSE(g_PromotionTableLoaded);
    EXPECT_EQ(0, MissionPointsTable[0][0]);
}

TEST_F(AdminTest, ExcessValuesAndRowsStayOutsideTheTables) {
    std::string text = kSample;
    text.replace(text.find("10, 0, 0\n"), 9, "10, 0, 0, 7, 7, 7, 7, 7, 7, 7, 7\n");
    text.replace(text.find("END\nAwards"), 4, "1, 2, 3\n4, 5, 6\nEND\n");
    text.replace(text.find("40 60 80 100 120 150 200 250\n"), 29, "1 2 3\n40 60 80 100 120 150 200 250 1 2 3 4 5 6 7 8 9 10 11\n");
    ASSERT_EQ(1, Parse(text, nullptr));
    EXPECT_EQ(10, MissionPointsTable[0][0]);
    EXPECT_EQ(12, MissionPointsTable[1][0]);
    EXPECT_EQ(0, AwardsTable[0][0]);   // the next table is untouched
    EXPECT_EQ(40, PromotionTable[0]);   // the last line refills from the front
    EXPECT_EQ(8, PromotionTable[15]);
}

TEST_F(AdminTest, PointsAndMisconductOnHits) {
    ASSERT_EQ(1, Parse(kSample, nullptr));
    // Shooter and victim outside the slots book nothing.
    EXPECT_EQ(-1, ADMIN_PointsForDisabling(-1, 2, 50));
    EXPECT_EQ(-1, ADMIN_MisconductForHit(3, 40, 50));
    EXPECT_EQ(-1, ADMIN_CountTeamMembers(40));
    // Friends (the shooter's side is allied with every nation): misconduct
    // by band and the victim's class.
    struct Case {
        int16_t damage, hit, rank, nation, medic;
        int16_t expect;
    } cases[] = {
        {0, 10, 0, 1, 0, 5},     // band 0, American rank 0
        {70, 15, 5, 1, 0, 30},   // band 1, rank 5: column 2
        {90, 20, 8, 1, 0, 90},   // band 2, rank 8
        {0, 10, 3, 2, 0, 5},     // another nation
        {90, 20, 0, 1, 1, 60},   // a medic dies
        {0, 10, -1, 1, 0, 5},    // no rank: with the other victims
    };
    for (const Case& c : cases) {
        g_MsnChar[0].nationBit = 1;
        g_MsnChar[0].alliedMask = 0x1F;
        g_MsnChar[0].misconduct = 0;
        g_MsnChar[1].damage = c.damage;
        g_MsnChar[1].rank = c.rank;
        g_MsnChar[1].nationBit = c.nation;
        g_MsnChar[1].medic = c.medic;
        EXPECT_EQ(c.expect, ADMIN_MisconductForHit(0, 1, c.hit)) << c.damage << " " << c.rank;
        EXPECT_EQ(c.expect, g_MsnChar[0].misconduct);
    }
    EXPECT_EQ(-1, ADMIN_PointsForDisabling(0, 1, 50));   // not an enemy
}

TEST_F(AdminTest, PromotionStepsAndTheMissingTable) {
    g_MsnChar[0].rank = 0;
    g_MsnChar[0].promotionPoints = 100;
    g_MsnChar[0].ENC = 30;
    ADMIN_PromoteSoldier(0);
    EXPECT_EQ(0, g_MsnChar[0].rank);   // no table read: nobody rises
    ASSERT_EQ(1, Parse(kSample, nullptr));
    ADMIN_PromoteSoldier(0);
    EXPECT_EQ(1, g_MsnChar[0].rank);
    EXPECT_EQ(50, g_MsnChar[0].promotionPoints);
    EXPECT_EQ(30, g_MsnChar[0].ENC);
    EXPECT_EQ(10, ADMIN_PointsToPromotion(0));
    g_MsnChar[0].rank = 8;
    EXPECT_EQ(-1, ADMIN_PointsToPromotion(0));
    g_MsnChar[0].rank = 20;
    EXPECT_EQ(-1, ADMIN_PointsToPromotion(0));
    g_Platoon[60].rank = 2;
    g_Platoon[60].promotionPoints = 30;
    EXPECT_EQ(50, ADMIN_RosterPointsToPromotion(60));
    EXPECT_EQ(-1, ADMIN_RosterPointsToPromotion(89));
}

TEST_F(AdminTest, AwardsFillFreeSlotsAndWoundsCount) {
    ASSERT_EQ(1, Parse(kSample, nullptr));
    MsnChar& c = g_MsnChar[4];
    for (int16_t& a : c.awards) a = -1;
    c.damage = 25;
    c.bonusPoints = -5;   // no row: no medal
    ADMIN_AwardMedals(4);
    EXPECT_EQ(-1, c.awards[0]);
    c.damage = 26;
    ADMIN_AwardMedals(4);
    ADMIN_AwardMedals(4);
    EXPECT_EQ(4, c.awards[0]);
    EXPECT_EQ(4, c.awards[1]);
    for (int16_t& a : c.awards) a = 3;
    ADMIN_AddAward(4, 2);   // no free slot
    for (int16_t a : c.awards) EXPECT_EQ(3, a);
}

// The bonus a mission's result earns: 25 points to a mission slot, and the
// 25 added as the answer; a slot outside 0..39 gets nothing and answers 0.
TEST_F(AdminTest, BonusPointsAnswerWhatTheyAdd) {
    const struct {
        int16_t slot;
        int16_t result;
    } cases[] = {{0, 25}, {39, 25}, {-1, 0}, {40, 0}};
    for (const auto& k : cases) {
        int16_t before[kMissionSlots];
        for (int16_t n = 0; n < kMissionSlots; ++n) before[n] = g_MsnChar[n].bonusPoints = int16_t(n);
        EXPECT_EQ(k.result, ADMIN_AddBonusPoints(k.slot)) << k.slot;
        for (int16_t n = 0; n < kMissionSlots; ++n)
            EXPECT_EQ(before[n] + (n == k.slot ? 25 : 0), g_MsnChar[n].bonusPoints) << k.slot << " " << n;
    }
}

TEST_F(AdminTest, MisconductLevelsAndSanctionsAcrossMissions) {
    MsnChar& s = g_MsnChar[0];
    s.misconductState[1] = 1;
    s.misconductState[2] = -1;
    s.misconduct = 10;
    s.misconductBase = 40;
    EXPECT_EQ(-1, ADMIN_GetMisconductLevel(0));   // total 50, level 1 already reached
    s.misconduct = 80;
    EXPECT_EQ(3, ADMIN_GetMisconductLevel(0));
    // Sanction 4 lifts after the second mission served; sanction 3 at once.
    MsnChar& r = g_Platoon[5];
    r.misconductState[0] = 0;
    r.misconductState[1] = 2;
    r.misconductState[2] = -1;
    r.misconductBase = 100;
    r.misconduct = 70;
    r.selected = 1;
    ADMIN_GetRosterMisconductLevel(5);
    EXPECT_EQ(4, r.misconductState[2]);
    EXPECT_EQ(0, r.selected);
    EXPECT_EQ(0, r.misconduct);
    ADMIN_GetRosterMisconductLevel(5);
    EXPECT_EQ(4, r.misconductState[2]);
    ADMIN_GetRosterMisconductLevel(5);
    EXPECT_EQ(-1, r.misconductState[2]);
    EXPECT_EQ(4, r.misconductState[1]);
    r.misconductState[2] = 3;
    ADMIN_GetRosterMisconductLevel(5);
    EXPECT_EQ(-1, r.misconductState[2]);
    EXPECT_EQ(3, r.misconductState[1]);
    ADMIN_GetRosterMisconductLevel(-1);
    ADMIN_GetRosterMisconductLevel(89);
}

// The medal roll draws from the run-time library's generator: with a seed
// the awards are those of the same draws made here, try by try, for every
// best award held and every row of points.
TEST_F(AdminTest, MedalRollWithASeededGenerator) {
    ASSERT_EQ(1, Parse(kSample, nullptr));
    static const int16_t kTries[4][4] = {{0, 1, 2, 3}, {1, 2, 3, 2}, {2, 3, 3, 3}, {3, 3, 3, 3}};
    const int16_t points[] = {10, 75, 150, 5000};
    int awarded[5] = {};
    for (uint32_t seed = 1; seed <= 40; ++seed)
        for (int16_t held = -1; held <= 3; ++held)
            for (int row = 0; row < 4; ++row) {
                MsnChar& c = g_MsnChar[2];
                for (int16_t& a : c.awards) a = -1;
                if (held >= 0) c.awards[0] = held;
                c.damage = 0;
                c.bonusPoints = points[row];
                CrtSrand(seed);
                uint32_t state = seed;
                ADMIN_AwardMedals(2);
                int16_t expect = -1;
                for (int16_t code : kTries[held < 0 ? 0 : held]) {
                    if (CrtRandNext(&state) % 100 < AwardsTable[row][2 + code]) {
                        expect = code;
                        break;
                    }
                }
                const int16_t got = c.awards[held >= 0 ? 1 : 0];
                ASSERT_EQ(expect, got) << "seed " << seed << " held " << held << " row " << row;
                if (held == 3) {
                    EXPECT_TRUE(got == -1 || got == 3);
                }
                ++awarded[got + 1];
            }
    // Every code and no medal at all occur over these seeds.
    for (int k = 0; k < 5; ++k) EXPECT_GT(awarded[k], 0) << k - 1;

    // Campaign mission 14 gives its award, then the roll.
    g_CampaignStage = 14;
    MsnChar& c = g_MsnChar[3];
    for (int16_t& a : c.awards) a = -1;
    c.damage = 30;
    c.bonusPoints = -1;   // below every row: no roll
    ADMIN_AwardMedals(3);
    EXPECT_EQ(4, c.awards[0]);
    EXPECT_EQ(5, c.awards[1]);
    EXPECT_EQ(-1, c.awards[2]);
}

// The end of a campaign mission: Americans from the roster book their
// points unless they earned a misconduct level, are promoted; the roster's
// American records bring their misconduct up to date; nobody else changes.
TEST_F(AdminTest, EndOfCampaignMissionBooksRosterAmericansOnly) {
    ASSERT_EQ(1, Parse(kSample, nullptr));
    struct Case {
        int16_t slot, nation, rosterLink, misconduct, bonus;
        int16_t promotionAfter, rankAfter, bonusAfter;
    } cases[] = {
        {0, 1, 10, 0, 45, 22, 1, 45},     // 45 points: rank 1, 45 / 2
        {1, 1, 11, 50, 30, 0, 0, 0},      // level 1 this mission: the points are lost
        {2, 2, 72, 0, 45, 0, 0, 45},      // a German reinforcement books nothing
        {3, 1, -1, 0, 45, 0, 0, 45},      // not from the roster
    };
    for (const Case& k : cases) {
        MsnChar& c = g_MsnChar[k.slot];
        c.nationBit = k.nation;
        c.rosterLink = k.rosterLink;
        c.misconduct = k.misconduct;
        c.misconductBase = 0;
        c.misconductState[0] = 0;
        c.misconductState[1] = -1;
        c.misconductState[2] = -1;
        c.bonusPoints = k.bonus;
        c.promotionPoints = 0;
        c.rank = 0;
        c.ENC = 20;
        c.damage = 0;
        for (int16_t& a : c.awards) a = -1;
    }
    // Roster records no slot links to (a linked one takes its soldier back).
    g_Platoon[20].nationBit = 1;
    g_Platoon[20].misconduct = 50;
    g_Platoon[20].misconductState[1] = -1;
    g_Platoon[20].misconductState[2] = -1;
    g_Platoon[73].nationBit = 2;
    g_Platoon[73].misconduct = 50;
    ADMIN_EndCampaignMission();
    for (const Case& k : cases) {
        const MsnChar& c = g_MsnChar[k.slot];
        EXPECT_EQ(k.promotionAfter, c.promotionPoints) << k.slot;
        EXPECT_EQ(k.rankAfter, c.rank) << k.slot;
        EXPECT_EQ(k.bonusAfter, c.bonusPoints) << k.slot;
    }
    EXPECT_EQ(21, g_MsnChar[0].ENC);
    EXPECT_EQ(22, g_Platoon[10].promotionPoints);  // the soldier went back to his record
    EXPECT_EQ(50, g_Platoon[20].misconductBase);   // counted once, then cleared
    EXPECT_EQ(0, g_Platoon[20].misconduct);
    EXPECT_EQ(1, g_Platoon[20].misconductState[1]);
    EXPECT_EQ(50, g_Platoon[73].misconduct);        // not American: untouched
}

TEST_F(AdminTest, RestartTakesTheRosterOffTheMapAndClearsBonusPoints) {
    for (int16_t n : {1, 4, 6}) {
        ASSERT_EQ(1, PlaceCharacterAtCell(n, int16_t(10 + n), 10, 0));
        g_MsnChar[n].bonusPoints = 25;
    }
    g_PlayerRosterFlags[1] = g_PlayerRosterFlags[6] = 1;
    EXPECT_EQ(1, RestartMission());
    EXPECT_EQ(0, IsPlacementSlotUsed(1));
    EXPECT_EQ(1, IsPlacementSlotUsed(4));
    EXPECT_EQ(0, IsPlacementSlotUsed(6));
    for (int16_t n : {1, 4, 6}) EXPECT_EQ(0, g_MsnChar[n].bonusPoints) << n;

    g_KeepBonusOnRestart = 1;
    g_MsnChar[4].bonusPoints = 25;
    EXPECT_EQ(1, RestartMission());
    EXPECT_EQ(25, g_MsnChar[4].bonusPoints);
}

}  // namespace
