// Hit-area tables from "Target.txt", aim zones, hit areas and the damage of
// one hit.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "combat/combat.h"
#include "combat/hit_areas.h"
#include "combat/wounds.h"
#include "combat_fixture.h"
#include "map/cells.h"
#include "map/upward.h"
#include "mkdata/mkdata.h"
#include "platform/platform.h"
#include "random_script.h"
#include "records/game_state.h"
#include "records/items.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/admin.h"
#include "rules/equipment.h"
#include "rules/turns.h"
#include "test_support.h"

namespace {

using combattest::CombatTest;

// Every line feed gets a carriage return in front of it, so the input must use bare line feeds;
// text that already has CRLF would end up with two carriage returns per line.
std::string Crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Each test hands Load the text of a file, then compares the loader's result, the tables it left
// and the message boxes it raised. Tables and boxes outlive a single Load, so a test that loads
// twice calls StartAgain in between.
class HitAreaFileTest : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        plat::ClearMessageBoxLog();
    }
    void TearDown() override {
        FreshTest::TearDown();
    }
    // Returns the loader's own 1 or 0, or -1 when the file could not be opened again, which no
    // test expects as a result. Reading in binary mode keeps carriage returns from being
    // translated away before the loader sees them.
    int16_t Load(const std::string& text) {
        testsupport::WriteFile("Target.txt", text);
        std::FILE* f = std::fopen("Target.txt", "rb");
        EXPECT_NE(f, nullptr);
        if (!f) return -1;
        const int16_t r = Target_ReadDmgAreasFrom(f, "Target.txt");
        std::fclose(f);
        return r;
    }
    // A raw byte copy of the whole array, so two loads compare equal only if every field of every
    // group matches, including entries beyond the counts. It needs DmgAreaTables to be a true
    // array: sizeof on a pointer would copy only a few bytes.
    std::vector<uint8_t> Tables() const {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(DmgAreaTables);
        return std::vector<uint8_t>(p, p + sizeof DmgAreaTables);
    }
    // The bar after each text keeps even a box without text visible, so an empty result means that
    // no box was raised at all.
    std::string Boxes() const {
        std::string all;
        for (const plat::BoxRecord& b : plat::MessageBoxLog()) all += b.text + "|";
        return all;
    }
};

TEST_F(HitAreaFileTest, SampleReadsAlikeWithEitherLineEnd) {
    const std::string sample = mkdata::TargetAreasFile();
    ASSERT_EQ(Load(sample), 1);
    const std::vector<uint8_t> lf = Tables();
    EXPECT_EQ(DmgAreaTables[0].count, 4);
    EXPECT_EQ(DmgAreaTables[1].count, 2);
    EXPECT_EQ(DmgAreaTables[2].count, 1);
    // The fourth range of the second zone table in group 0. AreaByPostureZoneAndRoll meets the
    // same range from the other side: posture 4, zone index 1, roll 81 gives area 6.
    const DmgAreaRange r = DmgAreaTables[0].zones[1][3];
    EXPECT_EQ(r.lower, 81);
    EXPECT_EQ(r.upper, 100);
    EXPECT_EQ(r.area, 6);
    EXPECT_EQ(Boxes(), "");
    // Without a fresh start the second comparison could pass on what the first load left behind.
    StartAgain();
    ASSERT_EQ(Load(Crlf(sample)), 1);
    EXPECT_EQ(Tables(), lf);
    EXPECT_EQ(Boxes(), "");
}

// Blank, tab, dash and colon are interchangeable between the three numbers: "41\t100  2" and
// "41:100-2" both mean rolls 41 to 100, area 2.
TEST_F(HitAreaFileTest, RangeSeparatorsReadAlike) {
    ASSERT_EQ(Load("STANCE Prone\n1 40 0\n41\t100  2\nEND\nEndOfFile\n"), 1);
    const std::vector<uint8_t> blanks = Tables();
    StartAgain();
    ASSERT_EQ(Load("STANCE Prone\n1-40:0\n41:100-2\nEND\nEndOfFile\n"), 1);
    EXPECT_EQ(Tables(), blanks);
    // Sections fill the groups in file order, whatever their stance word.
    EXPECT_EQ(DmgAreaTables[0].count, 1);
    EXPECT_EQ(DmgAreaTables[0].zones[0][1].upper, 100);
}

// Files the loader accepts or refuses, and what each leaves in the tables.
struct FileCase {
    const char* name;
    std::string text;
    // 1 for a file accepted, 0 for one refused.
    int16_t result;
    const char* box;   // a piece of the report, "" for none
    // Zone tables left in each of the three groups. A refused file keeps what was read before the
    // break, and the table being read counts too: "file ends inside a table" has one finished
    // table and one begun, so 2.
    int16_t counts[3];
};

TEST_F(HitAreaFileTest, FilesAcceptedAndRefused) {
    // The smallest complete zone table: one range that covers all rolls and gives area 0.
    const std::string table = "1-100:0\nEND\n";
    std::string nine;
    // Builds 1-10, 11-20 and so on up to 81-90. Each line is well formed by itself; it is their
    // number within one table that gets the file refused.
    for (int i = 0; i < 9; ++i) nine += std::to_string(i * 10 + 1) + "-" + std::to_string(i * 10 + 10) + ":1\n";
    // In "unknown stance word" the Crouch section has no tables but still takes group 0, so the
    // four tables of the next section land in group 1. "fourth section" fails because there are
    // only three groups, and the three already filled stay as they are.
    const FileCase cases[] = {
        {"bare end", "EndOfFile\n", 1, "", {0, 0, 0}},
        {"after the end nothing is read", "STANCE Prone\n" + table + "EndOfFile\ngarbage\n", 1, "", {1, 0, 0}},
        {"empty file", "", 0, "Error: Parsing file", {0, 0, 0}},
        {"comments only", "; nothing\n# here\n\n", 0, "Error: Parsing file", {0, 0, 0}},
        {"unknown stance word", "STANCE Crouch\nSTANCE Stand\n" + table + table + table + table + "EndOfFile\n", 1, "",
         {0, 4, 0}},
        {"first line not a section", "Foo\n", 0, "expecting STANCE", {0, 0, 0}},
        {"section line not a section", "STANCE Prone\n" + table + "Stance Prone\n", 0, "expecting STANCE", {1, 0, 0}},
        {"no end after a section", "STANCE Prone\n" + table, 0, "expecting STANCE", {1, 0, 0}},
        {"keywords are case-sensitive", "stance Prone\n", 0, "expecting STANCE", {0, 0, 0}},
        {"nine ranges", "STANCE Prone\n" + nine + "END\nEndOfFile\n", 0, "Error: Parsing file", {1, 0, 0}},
        {"fourth section",
         "STANCE Prone\n" + table + "STANCE Prone\n" + table + "STANCE Prone\n" + table + "STANCE Prone\n" + table +
             "EndOfFile\n",
         0, "Error: Parsing file", {1, 1, 1}},
        {"file ends inside a table", "STANCE Kneeling\n" + table + "1-50:3\n", 0, "Error: Parsing file", {2, 0, 0}},
        {"bare STANCE", "STANCE\n", 0, "Error: Parsing file", {0, 0, 0}},
        {"two-number range", "STANCE Prone\n1 40\nEND\nEndOfFile\n", 0, "Error: Parsing file", {1, 0, 0}},
        {"line of 300 characters", "STANCE Prone\n1-100:0 ;" + std::string(300, 'x') + "\nEND\nEndOfFile\n", 0,
         "Error: Parsing file", {1, 0, 0}},
        {"first line over 127 characters", "STANCE Prone" + std::string(120, ' ') + "x\n" + table + "EndOfFile\n", 0,
         "Error: Parsing file", {0, 0, 0}},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Refused and accepted files follow each other here, so both the tables and the box log
        // must start empty for each case; otherwise "unknown stance word" would still see the
        // boxes of the two refused files before it.
        StartAgain();
        EXPECT_EQ(Load(c.text), c.result);
        for (int g = 0; g < 3; ++g) EXPECT_EQ(DmgAreaTables[g].count, c.counts[g]) << "group " << g;
        const std::string boxes = Boxes();
        // An empty piece stands for no box whatsoever, not for a box with any text. A refusal must
        // name the reading function as well as the reason.
        if (*c.box) {
            EXPECT_NE(boxes.find("*ERROR* Function Target_ReadInDmgAreas"), std::string::npos) << boxes;
            EXPECT_NE(boxes.find(c.box), std::string::npos) << boxes;
        } else {
            EXPECT_EQ(boxes, "");
        }
    }
}

// Calls the loader that opens the file by itself, since Load would first write the file whose
// absence is being tested.
TEST_F(HitAreaFileTest, MissingFileIsReportedAndTablesStayEmpty) {
    EXPECT_EQ(Target_ReadInDmgAreas(), 0);
    EXPECT_NE(Boxes().find("Error: Unable to open"), std::string::npos) << Boxes();
    // Nothing was read, so the box speaks of no tables read before a break.
    EXPECT_NE(Boxes().find("No hit area is known: hits do their plain damage."), std::string::npos) << Boxes();
    EXPECT_EQ(Boxes().find("read before the break"), std::string::npos) << Boxes();
    EXPECT_EQ(Tables(), std::vector<uint8_t>(sizeof DmgAreaTables, 0));
}

// ---- Aim zones and hit areas -----------------------------------------------------------

class HitRollTest : public CombatTest {
protected:
    // The asserts matter here: a fatal failure in SetUp keeps the test body from running, so no
    // test rolls against tables that were not loaded.
    void SetUp() override {
        CombatTest::SetUp();
        testsupport::WriteFile("t.txt", mkdata::TargetAreasFile());
        std::FILE* f = std::fopen("t.txt", "rb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(Target_ReadDmgAreasFrom(f, "t.txt"), 1);
        std::fclose(f);
    }
    void TearDown() override {
        CombatTest::TearDown();
    }
};

TEST_F(HitRollTest, AreaByPostureZoneAndRoll) {
    struct Case {
        int16_t posture, zoneIndex, roll, area;
    };
    // Ranges include both their ends: for posture 4, zone index 0, roll 45 still gives area 0 and
    // roll 46 already gives area 1. The answer is -1 when the posture has no group or the zone
    // index lies outside its group's tables.
    const Case cases[] = {
        {4, 0, 1, 0},   {4, 0, 45, 0},  {4, 0, 46, 1},  {4, 1, 60, 2},  {4, 1, 81, 6},  {4, 2, 51, 5},
        {4, 3, 100, 5}, {2, 0, 91, 6},  {2, 1, 35, 3},  {2, 1, 36, 4},  {1, 0, 98, 6},  {1, 0, 30, 0},
        {2, 2, 50, -1},  // a kneeling body has two zone tables
        {1, 1, 50, -1},  // a prone body only one
        {3, 0, 50, -1},  // no group for the posture
        {0, 0, 50, -1},  {4, 4, 50, -1}, {4, -1, 50, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "posture " << c.posture << " zone " << c.zoneIndex << " roll " << c.roll);
        testsupport::SeedRandom(1);
        // A roll runs from 1 to 100 and is the draw plus one, so roll 46 needs a scripted draw of
        // 45.
        testsupport::ScriptRandom({c.roll - 1});
        EXPECT_EQ(Target_GetTargetArea(c.posture, c.zoneIndex), c.area);
        // One draw of 100, also when nothing matches.
        EXPECT_EQ(testsupport::RandomBounds(), std::vector<int32_t>{100});
    }
}

// A program that read a file of its own, not the sample's.
using HitRollOwnFileTest = CombatTest;

// Posture 4 reads group 0 although the file calls that section Prone, because the groups are
// filled in file order. The sweep covers every roll: 1 to 40 give area 0, 41 to 59 fall in the gap
// and give -1, 60 to 100 give area 2.
TEST_F(HitRollOwnFileTest, GapBetweenRangesGivesNoArea) {
    testsupport::WriteFile("g.txt", "STANCE Prone\n1-40:0\n60-100:2\nEND\nEndOfFile\n");   // group 0
    std::FILE* f = std::fopen("g.txt", "rb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(Target_ReadDmgAreasFrom(f, "g.txt"), 1);
    std::fclose(f);
    for (int16_t roll = 1; roll <= 100; ++roll) {
        testsupport::ScriptRandom({roll - 1});
        const int16_t expected = roll <= 40 ? 0 : roll < 60 ? -1 : 2;
        EXPECT_EQ(Target_GetTargetArea(4, 0), expected) << roll;
    }
}

TEST_F(HitRollTest, UnaimedZoneIsOneDrawOverThePosture) {
    combattest::Ground(0, 0, 9, 9, 0);
    combattest::RebuildGrids();
    combattest::PlaceSoldier(0, 2, 2, 0, 4, 3);
    // The posture value doubles as the number of zones, so it is also the bound of the draw.
    for (int16_t posture : {4, 2, 1}) {
        combattest::PlaceSoldier(1, 4, 2, 0, posture, 7);
        testsupport::SeedRandom(1);
        // The highest possible draw, posture - 1, must give zone posture: for posture 4 a draw of
        // 3 gives 4. The list for the same pair counts from 0 instead and holds 0 to 3.
        testsupport::ScriptRandom({posture - 1});
        EXPECT_EQ(Target_GetTargetBit(0, 1), posture);
        EXPECT_EQ(testsupport::RandomBounds(), std::vector<int32_t>{posture});
        // -9 is no zone, so an entry the list did not write shows up in the loop below.
        int16_t zones[4] = {-9, -9, -9, -9};
        EXPECT_EQ(Target_ListTargetBits(0, 1, zones), posture);
        for (int16_t i = 0; i < posture; ++i) EXPECT_EQ(zones[i], i);
    }
}

TEST_F(HitRollTest, AimedZoneIsTheHighestSeenWithoutADraw) {
    combattest::Ground(0, 0, 9, 9, 0);
    combattest::RebuildGrids();
    struct Case {
        int16_t shooterFacing, targetPosture, zone;
    };
    // The target stands east of the shooter; what he sees depends on which
    // way he looks.
    const Case cases[] = {{3, 4, 1}, {2, 4, 1}, {4, 2, 1}, {3, 1, 1}, {7, 4, 0}};
    // Facing 3 looks straight at the target, 2 and 4 are one step to either side and still see
    // him, and 7 looks the other way. Zone 0 means that nothing of him is seen, and the list is
    // then empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "facing " << c.shooterFacing << " posture " << c.targetPosture);
        combattest::PlaceSoldier(0, 2, 2, 0, 4, c.shooterFacing);
        combattest::PlaceSoldier(1, 4, 2, 0, c.targetPosture, 7);
        // This flag separates the case from the unaimed one: the choice comes from what the
        // shooter sees, and the list shrinks from all zones of the posture to one at most.
        g_MsnChar[0].aimShot = 1;
        testsupport::SeedRandom(1);
        EXPECT_EQ(Target_GetTargetBit(0, 1), c.zone);
        int16_t zones[4] = {0, 0, 0, 0};
        EXPECT_EQ(Target_ListTargetBits(0, 1, zones), c.zone ? 1 : 0);
        if (c.zone) {
            EXPECT_EQ(zones[0], c.zone);
        }
        // Checked after both calls, so neither the choice nor the list may use up a random number;
        // a draw here would shift every later one.
        EXPECT_EQ(testsupport::RandomDrawCount(), 0);
    }
}

// ---- The damage of one hit ---------------------------------------------------------------

class ApplyHitTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        // The amounts are arbitrary but not zero, so any booking shows up as a nonzero bonusPoints
        // or misconduct.
        for (auto& row : MissionPointsTable) row[0] = 7;
        for (auto& row : MisconductTable)
            for (int16_t& v : row) v = 3;
        g_DifficultyLevel = 4;
        // The definition is handed out as const, hence the cast. With DC 4 a hit does strength
        // times 4 times the factor of its area: strength 6 with no area gives 24, and area 0 makes
        // it 120.
        const_cast<EquipDef*>(EquipDefAt(kCatFirearms, 0))->DC = 4;
        // Shooter 0 (American, side 0); target 1.
        Soldier(0, 1, 3, 0);
        Soldier(1, 8, 8, 1);
        g_ItemTable[0] = ItemInstance{};
        g_ItemTable[0].locKind = kItemCarried;
        // Item and holder point at each other: location holds the soldier's number and heldItem
        // the item's index, so both must be set together.
        g_ItemTable[0].location = 0;
        g_ItemTable[0].category = kCatFirearms;
        g_ItemTable[0].def = 0;
        g_MsnChar[0].heldItem = 0;
    }
    void TearDown() override {
        CombatTest::TearDown();
    }
    // Places soldier n on row 2 at x = 2 + 2n, which puts 0, 1 and 2 at x 2, 4 and 6, and then
    // clears what a hit books. The damage total is not among the fields cleared here; the tests
    // rely on PlaceSoldier for that.
    static void Soldier(int16_t n, int16_t nation, int16_t allied, int16_t team) {
        combattest::PlaceSoldier(n, int16_t(2 + 2 * n), 2, 0, 4, 3, team);
        MsnChar& c = g_MsnChar[n];
        c.nationBit = nation;
        c.alliedMask = allied;
        c.heldItem = -1;
        c.medic = 0;
        c.hitAreas = 0;
        c.bonusPoints = 0;
        c.misconduct = 0;
    }
};

TEST_F(ApplyHitTest, DamageMaskAndBooking) {
    enum Target { kEnemy, kFriend, kEnemyMedic };
    struct Case {
        const char* name;
        bool emptyHand;
        int16_t strength, area;
        Target target;
        int16_t friendly;
        bool computer;
        int16_t difficulty;
        int32_t damage;
        // Bit number area of hitAreas, so area 4 gives 16; no area gives 0.
        int16_t mask;
        bool points, misconduct;
    };
    // Area 0 multiplies by 5, area 1 by 3, area 4 by one and a half, areas 2 and 3 by 1. Bare
    // hands count 2 in place of DC, so strength 3 gives 6. A computer shooter's 120 drops to 72 at
    // difficulty 2 and to 96 at 3. Among the enemy hits only those of 72 and more book points, and
    // none do on a medic.
    const Case cases[] = {
        {"worked example", false, 6, 0, kEnemy, 0, false, 4, 120, 1, true, false},
        {"no strength counts as one", false, 0, 2, kEnemy, 0, false, 4, 4, 4, false, false},
        {"negative strength counts as one", false, -5, 3, kEnemy, 0, false, 4, 4, 8, false, false},
        {"bare hands", true, 3, 2, kEnemy, 0, false, 4, 6, 4, false, false},
        {"no area matched", false, 6, -1, kEnemy, 0, false, 4, 24, 0, false, false},
        {"limb", false, 5, 4, kEnemy, 0, false, 4, 30, 16, false, false},
        {"computer at difficulty 1, two points", true, 1, 2, kEnemy, 0, true, 1, 1, 4, false, false},
        {"computer at difficulty 2", false, 6, 0, kEnemy, 0, true, 2, 72, 1, true, false},
        {"computer at difficulty 3", false, 6, 0, kEnemy, 0, true, 3, 96, 1, true, false},
        {"computer at difficulty 4", false, 6, 0, kEnemy, 0, true, 4, 120, 1, true, false},
        {"human never scaled", false, 6, 0, kEnemy, 0, false, 1, 120, 1, true, false},
        {"friend fired upon", false, 6, 1, kFriend, 1, false, 4, 72, 2, false, true},
        {"friend hit by chance", false, 6, 1, kFriend, 0, false, 4, 72, 2, false, false},
        {"enemy medic", false, 6, 0, kEnemyMedic, 0, false, 4, 120, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A friend is told by nation, not by team: his bit 2 lies in the shooter's mask 3, while
        // the enemy's 8 does not, and both are on team 1. Placing him anew also drops the damage
        // of the case before, which the check of the total needs.
        Soldier(1, c.target == kFriend ? 2 : 8, c.target == kFriend ? 3 : 8, 1);
        // Has to follow Soldier, which clears the medic flag.
        g_MsnChar[1].medic = c.target == kEnemyMedic ? 1 : 0;
        g_MsnChar[0].bonusPoints = g_MsnChar[0].misconduct = 0;
        g_MsnChar[0].heldItem = c.emptyHand ? -1 : 0;
        g_TeamTable[0].control = c.computer ? 0 : 1;
        g_DifficultyLevel = c.difficulty;
        EXPECT_EQ(Target_ApplyHit(0, 1, c.area, c.strength, c.friendly), c.damage);
        EXPECT_EQ(g_MsnChar[1].damage, c.damage);
        EXPECT_EQ(g_MsnChar[1].hitAreas, c.mask);
        EXPECT_EQ(g_MsnChar[0].bonusPoints != 0, c.points);
        EXPECT_EQ(g_MsnChar[0].misconduct != 0, c.misconduct);
    }
}

TEST_F(ApplyHitTest, HeadShotOfAHolderJamsHisWeapon) {
    // A copy of the shooter's weapon, so the target holds a firearm too; location and heldItem
    // then tie it to soldier 1.
    g_ItemTable[1] = g_ItemTable[0];
    g_ItemTable[1].location = 1;
    g_ItemTable[1].state = 0;
    g_MsnChar[1].heldItem = 1;
    g_MsnChar[1].hitAreas = 0;
    Target_ApplyHit(0, 1, 6, 1, 0);
    EXPECT_EQ(g_ItemTable[1].state, 2);
    // Area 6 does not get a bit of its own: it is booked as 4, the bit of area 2.
    EXPECT_EQ(g_MsnChar[1].hitAreas, 4);
    // Without an item in hand nothing is jammed.
    g_MsnChar[1].heldItem = -1;
    EXPECT_EQ(Target_ApplyHit(0, 1, 6, 1, 0), 4);
}

// The hit takes the target from 15 to 55 points and from level 1 past level 2 to level 3. The
// penalty must be that of level 3 alone, not the sum for the levels passed.
TEST_F(ApplyHitTest, WoundPenaltyOnceForTheNewLevel) {
    // Soldier 2 is the oracle: the same start, one AddWoundPenalty of level 3.
    Soldier(2, 8, 8, 1);
    for (int16_t n : {1, 2}) {
        g_MsnChar[n].damage = 15;
        g_MsnChar[n].woundPenalty = 0;
    }
    ASSERT_EQ(GetDamageLevel(1), 1);
    EXPECT_EQ(Target_ApplyHit(0, 1, 2, 10, 0), 40);
    EXPECT_EQ(GetDamageLevel(1), 3);
    AddWoundPenalty(2, 3);
    EXPECT_EQ(g_MsnChar[1].woundPenalty, g_MsnChar[2].woundPenalty);
    // Two penalties that were both left at zero would also be equal, so this makes sure one was
    // added.
    EXPECT_NE(g_MsnChar[1].woundPenalty, 0);
}

// 32767 times 32767 times 5 is over 5 billion, too much even for a signed 32-bit number, so the
// product has to be limited on its way and not just when it is stored. Adding 30 to a full total
// must likewise stay at 32767 and not turn negative.
TEST_F(ApplyHitTest, HugeHitsSaturateInsteadOfWrapping) {
    const_cast<EquipDef*>(EquipDefAt(kCatFirearms, 0))->DC = 32767;
    EXPECT_EQ(Target_ApplyHit(0, 1, 0, 32767, 0), 32767);
    EXPECT_EQ(g_MsnChar[1].damage, 32767);
    AddCharacterDamage(1, 30);
    EXPECT_EQ(g_MsnChar[1].damage, 32767);
}

TEST_F(ApplyHitTest, FlagsClearedAndKillsMarkTheirCells) {
    KilledInAttack[1] = 1;
    HitReactionDone[0] = 8;
    Target_ClearHitFlags();
    // The OR is zero only when both entries are zero, so one check covers the two arrays.
    for (int i = 0; i < 40; ++i) EXPECT_EQ(KilledInAttack[i] | HitReactionDone[i], 0);
    KilledInAttack[1] = 1;
    // Both cells start unmarked, so a mark found afterwards comes from the redraw. Soldier 1
    // stands at 4,2 and is flagged as killed; soldier 0 at 2,2 is not, and his cell must stay
    // clear.
    SetCellCanister(4, 2, 0, 0);
    SetCellCanister(2, 2, 0, 0);
    Target_RedrawHitFlags();
    EXPECT_EQ(IsCellCanister(4, 2, 0), 1);
    EXPECT_EQ(IsCellCanister(2, 2, 0), 0);
}

}  // namespace
