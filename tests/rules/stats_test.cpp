// Soldier statistics: the three data files with their failure boxes, the
// draw rules of the rolls, the ratings and the skill band.
#include <gtest/gtest.h>

#include <string>

#include "core/dataroot.h"
#include "records/game_state.h"
#include "rules/rules.h"
#include "soldier_data_fixture.h"

namespace {

using soldierdata::SoldierDataTest;
using StatsTest = SoldierDataTest;

// The first index is the nation, whose nationBit is 1 << nation (nation 4 has 16); the second
// counts the titles inside that nation's set from 0. Nothing is range-checked here.
const StatRangeRecord& Rec(int nation, int row) { return g_StatRangeTable[nation][row]; }

TEST_F(StatsTest, StatsFilesAreReadIntoTheirNationAndRow) {
    // One file mixes both line endings, a comment line, and nation, title and key words in either
    // case. The checks below expect all of them to be read, with titles stored in upper case.
    WriteData("Stats.txt",
              "# ranges\r\n"
              "american\r\n"
              "private\r\n"
              "BS=7-10 int=7-10 AG=15-18 ER=5-9 PT=0-0 ST=0-0 MR=5-9,8-12 ENC=30-32\r\n"
              "A title that is longer than twenty-five\n"
              "BS=1-2\n"
              "ENDSET\n"
              "GERMAN\n"
              "GEFREITER\n"
              "AG=3-4\n"
              "SECOND\n"
              "ITALIAN=\n"      // no values: the set ends and the next one begins
              "PRIVATO\n"
              "BS=9-9\n"
              "ENDSET\n"
              "END\n");
    EXPECT_EQ(ReadInStats(DataPath("Stats.txt").c_str()), 1);
    EXPECT_TRUE(Boxes().empty());
    const StatRangeRecord& p = Rec(0, 0);
    EXPECT_STREQ(p.title, "PRIVATE");
    EXPECT_EQ(p.nationBit, 1);
    EXPECT_EQ(p.row, 0);
    EXPECT_EQ(p.BS.low, 7);
    EXPECT_EQ(p.BS.high, 10);
    EXPECT_EQ(p.INT.high, 10);
    EXPECT_EQ(p.AG.low, 15);
    // MR=5-9,8-12 carries two ranges: the one before the comma goes to MR, the one after it to
    // MRMedic, which the roll uses for medics.
    EXPECT_EQ(p.MR.low, 5);
    EXPECT_EQ(p.MR.high, 9);
    EXPECT_EQ(p.MRMedic.low, 8);
    EXPECT_EQ(p.MRMedic.high, 12);
    EXPECT_EQ(p.ENC.low, 30);
    EXPECT_EQ(p.ENC.high, 32);
    EXPECT_STREQ(Rec(0, 1).title, "A TITLE THAT IS LONGER TH");   // 25 characters
    EXPECT_EQ(Rec(0, 1).row, 1);
    // Row numbers start again at 0 with each nation line, so GEFREITER is row 0 of nation 1
    // although two American rows came before it.
    EXPECT_EQ(Rec(1, 0).AG.low, 3);
    EXPECT_EQ(Rec(1, 0).nationBit, 2);
    // SECOND has no value line of its own, yet its title is kept and it uses up row 1.
    EXPECT_STREQ(Rec(1, 1).title, "SECOND");
    EXPECT_EQ(Rec(4, 0).BS.low, 9);
    EXPECT_EQ(Rec(4, 0).nationBit, 16);
}

TEST_F(StatsTest, BrokenStatsFilesGiveTheirBoxesAndKeepWhatWasRead) {
    struct Case {
        // The whole file as one string. The line number in the expected box counts its lines from
        // 1: the first text has four lines and no END, so its box says 4.
        const char* text;
        int16_t result;
        const char* box;   // with %s for the path; then the file and why; null: none
        const char* why;
    } cases[] = {
        {"AMERICAN\nPRIVATE\nBS=1-2\nENDSET\n", 0, "TovGame: ReadInStats()|Parsing File %s, Line: 4",
         "the file ends without its line \"END\""},
        {"AMERICAN\nPRIVATE\nBS=1-2\n", 0, "TovGame: ReadInStats()|Parsing %s  Line: 3",
         "the file ends without its line \"END\""},
        {"AMERICAN\nPRIVATE\n", 0, "TovGame:ReadInStats()|Parsing %s  Line:2", "the file ends without its line \"END\""},
        // What stops the reading early is said too: the rest is never read.
        {"AMERICAN\nPRIVATE\nBS=1-2 XY=3-4 AG=5-6\nENDSET\nEND\n", 0, "TovGame: ReadInStats()|Parsing %s  Line: 3",
         "line 3 holds a value it does not know"},
        {"RUSSIAN\nPRIVATE\nBS=3-4\nENDSET\nEND\n", 0, "TovGame: ReadInStats()|Parsing File %s, Line: 1",
         "line 1 names no nation"},
        {"AMERICAN\nPRIVATE\nBS=1-2 AG=7\nENDSET\nEND\n", 1, nullptr, nullptr},   // a pair without "-" is passed over
    };
    // A box text is built from the format and the reason: caption and parse message first, then on
    // a new line the path, ": " and why, and last the sentence about what is still used.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The cases share the tables and the box log, so each has to begin from the start state.
        // Otherwise a PRIVATE row or a box left by the case before could satisfy or spoil the
        // checks.
        StartAgain();
        WriteData("Stats.txt", c.text);
        const std::string path = DataPath("Stats.txt");
        EXPECT_EQ(ReadInStats(path.c_str()), c.result);
        if (c.box) {
            char box[600];
            // c.box is itself the format string, so every box in the table must hold exactly one
            // %s and no other conversion.
            std::snprintf(box, sizeof box, c.box, path.c_str());
            EXPECT_EQ(Boxes(), std::vector<std::string>{std::string(box) + "\n" + path + ": " + c.why +
                                                        ".\nOnly the statistics read before the break are used."});
        } else {
            EXPECT_TRUE(Boxes().empty());
        }
        // A row can be checked only where BS=1-2 was reached before the break. The RUSSIAN case
        // stops at its first line, and the title-only case has no values to compare.
        if (std::string(c.text).find("BS=1-2") != std::string::npos) {
            EXPECT_STREQ(Rec(0, 0).title, "PRIVATE");
            EXPECT_EQ(Rec(0, 0).BS.high, 2);
            EXPECT_EQ(Rec(0, 0).AG.low, 0);   // after the unknown key, or without its "-"
        }
    }
    plat::ClearMessageBoxLog();
    const std::string missing = DataPath("none.txt");
    // A file that cannot be opened gives the same 0 as one that breaks off; only the box tells
    // them apart, here with the system's reason and the statement that no statistics are known.
    EXPECT_EQ(ReadInStats(missing.c_str()), 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"TovGame: ReadInStats()|Error Opening File " + missing + "\n" + missing +
                                                ": No such file or directory.\nNo soldier statistics are known."});
}

TEST_F(StatsTest, MoreRowsThanTheTableHoldsAreReadAndDropped) {
    std::string text = "NEUTRAL\n";
    // BS.low is the row's own number, so a row stored in the wrong place shows by its value: row
    // 19 must hold 19, not one of the surplus values 20 to 24.
    for (int r = 0; r < 25; ++r) text += "ROW" + std::to_string(r) + "\nBS=" + std::to_string(r) + "-30\n";
    text += "ENDSET\nFRENCH\nFIRST\nBS=4-5\nENDSET\nEND\n";
    WriteData("Stats.txt", text);
    EXPECT_EQ(ReadInStats(DataPath("Stats.txt").c_str()), 1);
    EXPECT_STREQ(Rec(2, 19).title, "ROW19");
    EXPECT_EQ(Rec(2, 19).BS.low, 19);
    // The surplus NEUTRAL rows must not upset the set that follows: FRENCH still begins at row 0
    // with its own 4-5.
    EXPECT_EQ(Rec(3, 0).BS.low, 4);
    EXPECT_EQ(Rec(3, 0).nationBit, 8);
}

TEST_F(StatsTest, RateStatSectionsFollowTheEndLinesNotTheHeaders) {
    std::string text = "FIGHTING RATING\n";
    // Entry n holds n and 100 + n. With 35 entries, n = 33 and n = 34 are more than a section
    // takes, and the last one kept is 32 with 132.
    for (int n = 0; n < 35; ++n) text += std::to_string(n) + " | " + std::to_string(100 + n) + "\n";
    // An entry is a line of three words whose middle word is ignored, be it "|", "x" or "y".
    // "weapons rating x" also has three words, so it takes entry 0 with a first number of 0 and
    // moves "-3 y 4" to entry 1. Text after the third END is not looked at and gives no box.
    text += "only two\nEND\nWEAPONS RATING\n7\tx 8\nEND\nweapons rating x\n-3 y 4\nEND\nnever read\n";
    WriteData("RateStat.dat", text);
    EXPECT_EQ(ReadRateStats(), 1);
    EXPECT_TRUE(Boxes().empty());
    // The first section is the weapons table, whatever its header says;
    // entries past 33 and lines of two words are passed over.
    EXPECT_EQ(g_RateStatTable[0].A[0], 0);
    EXPECT_EQ(g_RateStatTable[0].B[32], 132);
    EXPECT_EQ(g_RateStatTable[1].A[0], 7);
    EXPECT_EQ(g_RateStatTable[1].B[0], 8);
    // A header in another case is an entry.
    EXPECT_EQ(g_RateStatTable[2].A[0], 0);
    EXPECT_EQ(g_RateStatTable[2].A[1], -3);
    EXPECT_EQ(g_RateStatTable[2].B[1], 4);
}

TEST_F(StatsTest, RateStatAndSquadFailuresShowTheirBoxes) {
    // Nothing has been written to the private data root yet, so this first call meets a missing
    // file. The order of the steps matters, since WriteData below creates it.
    EXPECT_EQ(ReadRateStats(), 0);
    const std::string data = dir.path() + "/tarrow/Data/";
    EXPECT_EQ(Boxes(), std::vector<std::string>{"*ERROR* Opening File|Could not open: " + data + "RateStat.dat\n" +
                                                data + "RateStat.dat: No such file or directory.\nNo soldier ratings are known."});
    plat::ClearMessageBoxLog();
    // Two of the three sections are complete. The file ending before the third END makes the read
    // fail, but does not undo the first two.
    WriteData("RateStat.dat", "WEAPONS RATING\n1 | 2\nEND\nTHROWING RATING\n3 | 4\nEND\n");
    EXPECT_EQ(ReadRateStats(), 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"*ERROR* RateStat.dat|Error parsing RateStat.dat\n" + data +
                                                "RateStat.dat: the file ends before its third line \"END\".\nOnly the "
                                                "ratings read before the break are used."});
    EXPECT_EQ(g_RateStatTable[1].B[0], 4);   // read so far: kept

    plat::ClearMessageBoxLog();
    // Failure is -1 here but 0 in ReadRateStats, so a caller that tests for plain non-zero would
    // take this failure for success; 1 is the good result of both.
    EXPECT_EQ(ReadSquadAvailability(), -1);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"*ERROR* Opening File|Could not open: " + data + "Squadavi.dat\n" +
                                                data + "Squadavi.dat: No such file or directory.\nNo squad is offered in the campaign."});
    plat::ClearMessageBoxLog();
    std::string lines;
    // Stage i gets i * 16, so stage 13 holds 208. These are 14 lines where 15 are needed.
    for (int i = 0; i < 14; ++i) lines += std::to_string(i * 16) + "\n";
    WriteData("Squadavi.dat", lines);
    EXPECT_EQ(ReadSquadAvailability(), -1);
    // The file as it lies on disk, not the data root's drive-letter path.
    EXPECT_EQ(Boxes(), std::vector<std::string>{"*ERROR* Reading File|Could not parse file: " + data +
                                                "Squadavi.dat\n" + data + "Squadavi.dat: the file ends after 14 of its 15 "
                                                "lines.\nThe campaign's stages after the break offer no squad."});
    EXPECT_EQ(g_SquadAvailability[13], 208);
    plat::ClearMessageBoxLog();
    // The fifteenth line gives 160, its comment being ignored, and the sixteenth line with 99 is
    // left unread without a complaint.
    WriteData("Squadavi.dat", lines + "160 # comment\n99\n");
    EXPECT_EQ(ReadSquadAvailability(), 1);
    EXPECT_EQ(g_SquadAvailability[14], 160);
    EXPECT_TRUE(Boxes().empty());
}

// A soldier of nation 0 rank 0 whose ranges come from one record.
void SetAmericanPrivate(StatRange bs, StatRange mr, StatRange mrMedic) {
    // Nation 0 and row 0 are what a soldier with nationBit 1 and rank 0 is looked up under. BS,
    // INT, AG and ER share one range, so only the draws make them differ.
    StatRangeRecord& r = g_StatRangeTable[0][0];
    r.BS = r.INT = r.AG = r.ER = bs;
    r.MR = mr;
    r.MRMedic = mrMedic;
    // 50 to 60 lies far outside what the rolls give for PT (5 to 10) and ST (1 to 6), so a roll
    // that took these ranges would fail the checks.
    r.PT = r.ST = {50, 60};   // never used
}

TEST_F(StatsTest, DrawsFollowTheRangeRules) {
    SetAmericanPrivate({3, 5}, {7, 7}, {20, 22});
    struct Case {
        bool promotion;
        int32_t medic;
        // The values handed to the draws in order, each added to the low end of its range. In the
        // first case 0, 1, 2, 2 on the range 3-5 give 3, 4, 5, 5; MR 7-7 takes none; then 0 gives
        // PT 5 + 0 and 5 gives ST 1 + 5. In the promotion the bound is 2, so the scripted 2 and 3
        // count as 0 and 1 and AG and ER become 3 and 4.
        std::vector<int32_t> script;   // BS INT AG ER [MR] PT ST
        int16_t bs, intel, ag, er, mr, pt, st;
        int32_t draws;
    } cases[] = {
        // The mission roll reaches the high bound; equal bounds draw nothing.
        {false, 0, {0, 1, 2, 2, 0, 5}, 3, 4, 5, 5, 7, 5, 6, 6},
        // A promotion never reaches it: Random(2) gives 0 or 1.
        {true, 0, {0, 1, 2, 3, 5, 0}, 3, 4, 3, 4, 7, 10, 1, 6},
        // A medic draws MR from the second range.
        {false, 1, {0, 0, 0, 0, 2, 0, 0}, 3, 3, 3, 3, 22, 5, 1, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.promotion);
        MsnChar& s = g_MsnChar[4];
        s.nationBit = 1;
        s.rank = 0;
        s.medic = c.medic;
        // The mission roll leaves out soldiers linked to the roster; -1 makes this one a soldier
        // of the map alone, whom it does roll.
        s.rosterLink = -1;
        testsupport::SeedRandom(9);
        testsupport::ScriptRandom(c.script);
        if (c.promotion) {
            RollSoldierStats(4);
        } else {
            InitSoldierRatings();
        }
        EXPECT_EQ(s.BS, c.bs);
        EXPECT_EQ(s.INT, c.intel);
        EXPECT_EQ(s.AG, c.ag);
        // The sum is stored beside its two parts. The ratings and the skill band work from BSINT,
        // so a roll has to renew it together with BS and INT.
        EXPECT_EQ(s.BSINT, c.bs + c.intel);
        EXPECT_EQ(s.ER, c.er);
        EXPECT_EQ(s.MR, c.mr);
        EXPECT_EQ(s.PT, c.pt);
        EXPECT_EQ(s.ST, c.st);
        // RollSoldierStats takes one slot, while InitSoldierRatings goes over the mission table;
        // the draws of the latter are counted in the next test.
        if (c.promotion) {
            EXPECT_EQ(testsupport::RandomDrawCount(), c.draws);
        }
    }
}

TEST_F(StatsTest, MissionRollsSkipRosterSoldiersAndDrawNothingForUnknownRecords) {
    SetAmericanPrivate({3, 5}, {1, 2}, {1, 2});
    // Every slot starts as a roster soldier with a BS that no range here can give, so a slot that
    // was wrongly rolled no longer shows 77.
    for (MsnChar& c : g_MsnChar) {
        c.rosterLink = 0;
        c.BS = 77;
    }
    // A free slot (nation -1), an impossible rank, an empty range and a
    // range with low above high: PT and ST are still drawn, nothing else.
    g_MsnChar[1].rosterLink = g_MsnChar[2].rosterLink = g_MsnChar[3].rosterLink = -1;
    g_MsnChar[1].nationBit = -1;
    g_MsnChar[1].rank = -1;
    g_MsnChar[2].nationBit = 2;
    g_MsnChar[2].rank = 170;
    g_MsnChar[3].nationBit = 4;
    g_MsnChar[3].rank = 1;
    // nationBit 4 is nation 2 and rank 1 is row 1. With low 9 above high 4 nothing is drawn and
    // the low end, 9, becomes the result.
    g_StatRangeTable[2][1].BS = {9, 4};
    testsupport::SeedRandom(3);
    InitSoldierRatings();
    // Three rolled slots with two draws each, PT and ST. A larger count would mean that an unknown
    // record or an empty range had used up random numbers and shifted all later draws.
    EXPECT_EQ(testsupport::RandomDrawCount(), 6);
    EXPECT_EQ(g_MsnChar[0].BS, 77);
    // A soldier without a usable record gets 0 in place of his old 77; the old value is not left
    // standing.
    EXPECT_EQ(g_MsnChar[1].BS, 0);
    EXPECT_EQ(g_MsnChar[2].AG, 0);
    EXPECT_EQ(g_MsnChar[3].BS, 9);
    // The whole list of recorded calls is compared, so the roll names itself to the random source
    // once, not once per soldier.
    EXPECT_EQ(testsupport::JoinedCalls(), "RandomSetTag:InitSoldierRatings");
    for (int s = 1; s <= 3; ++s) {
        EXPECT_GE(g_MsnChar[s].PT, 5);
        EXPECT_LE(g_MsnChar[s].PT, 10);
        EXPECT_GE(g_MsnChar[s].ST, 1);
        EXPECT_LE(g_MsnChar[s].ST, 6);
    }
}

TEST_F(StatsTest, TheRosterRollClearsTheMissionChoice) {
    // Equal bounds make the result independent of the random numbers: BS and INT are both 6, so
    // BSINT is 12 for every record.
    SetAmericanPrivate({6, 6}, {1, 1}, {1, 1});
    for (MsnChar& c : g_Platoon) {
        c.nationBit = 1;
        c.selected = 1;
        c.misconductState[2] = 3;
    }
    // The return value is the number of records rolled, here the whole roster.
    EXPECT_EQ(PLATOON_RollAllStats(), 89);
    for (const MsnChar& c : g_Platoon) {
        EXPECT_EQ(c.BSINT, 12);
        EXPECT_EQ(c.selected, 0);
        EXPECT_EQ(c.misconductState[2], -1);
    }
}

class RatingsTest : public SoldierDataTest {
protected:
    void SetUp() override {
        SoldierDataTest::SetUp();
        // Each cell tells where it came from: column A holds 100 * (section + 1) + entry, column B
        // 1000 * (section + 1) + entry. A weapon rating of 1128, for example, is 109 + 1019, entry
        // 9 of A and entry 19 of B in section 0.
        for (int s = 0; s < kRateSections; ++s)
            for (int n = 0; n < kRateEntries; ++n) {
                g_RateStatTable[s].A[n] = int16_t(100 * (s + 1) + n);
                g_RateStatTable[s].B[n] = int16_t(1000 * (s + 1) + n);
            }
        // The training test refers to these by category and position: the rifle is 1/0 with class
        // 3, the pistol 1/1 with class 1, the grenade 2/0 without a class.
        WriteData("equip.def",
                  "FIREARMS\nNAME=Rifle\nW=1 H=4 WC=3\nNAME=Pistol\nW=1 H=1 WC=1\n"
                  "EXPLOSIVES\nNAME=Grenade\nW=1 H=1\nEND\n");
        ReadInEquipDefs(DataPath("equip.def").c_str());
    }
    // Sets both ends, the item's own record and the soldier's heldItem. The item's location is not
    // filled in, so this serves the ratings but not a search for the items of a slot.
    void Hold(MsnChar& c, int16_t item, int16_t category, int16_t def) {
        g_ItemTable[item].locKind = kItemCarried;
        g_ItemTable[item].category = category;
        g_ItemTable[item].def = def;
        c.heldItem = item;
    }
};

TEST_F(RatingsTest, MissionAndRosterFormsReadTheirColumns) {
    // AG picks the entry of column A and BSINT that of column B. The mission's weapon rating reads
    // one entry lower than the statistic, never below 0, so AG 10 and BSINT 20 give 109 + 1019;
    // throwing, fighting and the roster's weapon rating read the entry itself. Indexes are held
    // within 0 to 32, so AG 60 reads 32 and BSINT -4 reads 0.
    struct Case {
        int16_t ag, bsint, penalty, wound;
        int16_t weapon, throwing, fighting, rosterWeapon;
    } cases[] = {
        {0, 0, 0, 0, 100 + 1000, 200 + 2000, 300 + 3000, 100 + 1000},
        {1, 1, 0, 0, 100 + 1000, 201 + 2001, 301 + 3001, 101 + 1001},
        {10, 20, 0, 0, 109 + 1019, 210 + 2020, 310 + 3020, 110 + 1020},
        {10, 20, 9, 5, 109 + 1019 - 10, 210 + 2020 - 10, 310 + 3020 - 10, 110 + 1020},   // the sum is capped at 10
        {60, -4, 0, 0, 132 + 1000, 232 + 2000, 332 + 3000, 132 + 1000},                   // clamped to the tables
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ag);
        MsnChar& m = g_MsnChar[2];
        MsnChar& r = g_Platoon[2];
        m.AG = r.AG = c.ag;
        m.BSINT = r.BSINT = c.bsint;
        m.penalty = r.penalty = c.penalty;
        m.woundPenalty = r.woundPenalty = c.wound;
        // Empty hands keep the training bonus out of the weapon ratings, leaving the bare table
        // values.
        m.heldItem = r.heldItem = -1;
        EXPECT_EQ(GetSoldierWeaponRating(2), c.weapon);
        EXPECT_EQ(GetSoldierThrowingRating(2), c.throwing);
        EXPECT_EQ(GetSoldierFightingRating(2), c.fighting);
        EXPECT_EQ(PLATOON_GetWeaponRating(2), c.rosterWeapon);
        // c.throwing already has the penalty taken off, so it is added back for the roster: 9 + 5
        // is capped at 10, and 2220 + 10 gives 2230.
        const int16_t p = int16_t(c.penalty + c.wound > 10 ? 10 : c.penalty + c.wound);
        EXPECT_EQ(PLATOON_GetThrowingRating(2), c.throwing + p);   // no penalty on the roster
    }
    // 40 is the first index past the mission slots and 89 the first past the roster; both ends of
    // the range answer -1.
    EXPECT_EQ(GetSoldierWeaponRating(40), -1);
    EXPECT_EQ(GetSoldierFightingRating(-1), -1);
    EXPECT_EQ(PLATOON_GetThrowingRating(89), -1);
}

TEST_F(RatingsTest, TrainingBonusFollowsTheFirearmInHand) {
    MsnChar& c = g_MsnChar[1];
    c.AG = c.BSINT = 1;
    c.PT = 7;
    c.ST = 3;
    // AG 1 and BSINT 1 both read entry 0 in the mission form, so the rating without a bonus is
    // 1100.
    const int16_t base = 100 + 1000;
    // The weapon's class is compared with the soldier's two. A match of the secondary class alone
    // adds ST, 3; when both match, PT is added by itself, 7 and not 10.
    struct Case {
        int16_t primary, secondary, category, def;
        int16_t bonus;
    } cases[] = {
        {3, 3, 1, 0, 7},   // both classes: PT only
        {1, 3, 1, 0, 3},
        {3, 1, 1, 1, 3},
        {4, 5, 1, 0, 0},
        {3, 3, 2, 0, 0},   // a grenade
    };
    for (const Case& k : cases) {
        c.primaryClass = k.primary;
        c.secondaryClass = k.secondary;
        Hold(c, 12, k.category, k.def);
        EXPECT_EQ(GetSoldierWeaponRating(1), base + k.bonus) << k.primary << k.secondary << k.category;
    }
    // A held item beyond the table is read as nothing in hand.
    c.heldItem = 1700;
    EXPECT_EQ(GetSoldierWeaponRating(1), base);
    // The copy brings along PT and the classes 3 and 3 of the last case. AG and BSINT go down to 0
    // because the roster form does not step one entry lower, and Hold replaces the bad item number
    // with a rifle.
    g_Platoon[0] = c;
    g_Platoon[0].AG = g_Platoon[0].BSINT = 0;
    Hold(g_Platoon[0], 30, 1, 0);
    EXPECT_EQ(PLATOON_GetWeaponRating(0), base + 7);
}

TEST_F(RatingsTest, SkillBandsAndSergeants) {
    // The band comes from v = sum / 2 - penalty and rises by 9 for every five points of v: 1 to 5
    // give 36, 6 to 10 give 45, up to 90 from 31 on, and -10 or less gives 9. The halving cuts
    // toward zero, so -19 gives -9 and band 18, where rounding down would give 9. Most pairs sit
    // on either side of such a step.
    struct Case {
        int32_t sum, penalty;
        int16_t band;
    } cases[] = {
        {7, 0, 36},   {7, 5, 27},  {-30, 0, 9},  {-20, 0, 9},  {-19, 0, 18}, {-10, 0, 18}, {-8, 0, 27},
        {0, 0, 27},   {2, 0, 36},  {11, 0, 36},  {12, 0, 45},  {22, 0, 54},  {31, 0, 54},  {32, 0, 63},
        {41, 0, 63},  {42, 0, 72}, {52, 0, 81},  {62, 0, 90},  {40, 10, 45},
    };
    for (const Case& c : cases) EXPECT_EQ(SkillBandOf(c.sum, c.penalty), c.band) << c.sum << " " << c.penalty;
    // 39 and 88 are the last valid indexes of the two tables, so they must still be answered while
    // 40 and 89 are refused.
    MsnChar& m = g_MsnChar[39];
    m.BSINT = 20;
    m.AG = 16;
    m.penalty = 14;
    EXPECT_EQ(GetSoldierSkillBand(39), 45);   // v = 18 - 10
    g_Platoon[88] = m;
    // The same statistics without the penalty: 36 / 2 = 18, two bands above the mission's 8.
    EXPECT_EQ(PLATOON_GetSkillBand(88), 63);   // no penalty on the roster
    EXPECT_EQ(GetSoldierSkillBand(40), -1);
    EXPECT_EQ(PLATOON_GetSkillBand(89), -1);

    m.rank = 1;
    g_Platoon[3].rank = 2;
    EXPECT_EQ(IsSergeantOrAbove(39), 0);
    EXPECT_EQ(PLATOON_IsSergeantOrAbove(3), 1);
    // In a network game the rank no longer counts, and the soldier of rank 1 passes too. A slot
    // outside the table is refused in this mode as well.
    g_GameMode = kModeNetwork;
    EXPECT_EQ(IsSergeantOrAbove(39), 1);
    EXPECT_EQ(IsSergeantOrAbove(40), -1);
}

}  // namespace
