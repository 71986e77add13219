// The platoon roster: "Platoon.dat" with its error boxes, the roster reset,
// the choice of soldiers and the roster meshes.
#include <gtest/gtest.h>

#include <string>

#include "rules/platoon.h"
#include "rules/rules.h"
#include "support/test_support.h"
#include "soldier_data_fixture.h"
#include "sound_watch.h"

namespace {

using soldierdata::SoldierDataTest;

// Master indexes of the test definitions.
constexpr int16_t kRifle = 0;      // 1 x 4
constexpr int16_t kWide = 1;       // 2 x 1
constexpr int16_t kBlock = 2;      // 2 x 2
constexpr int16_t kGrenade = 3;    // 1 x 1
// A width of 0 covers no cell, so the item has a master index but cannot be placed.
constexpr int16_t kNoSize = 4;     // 0 x 1
// Indexes run on through the sections: three firearms are 0..2, two explosives 3 and 4, and Kit 0
// to Kit 10 take 5..15. Equipment number 10 is therefore 5 + 10 = 15, and 16 is the first index
// without a definition.
constexpr int16_t kKey = 15;       // EQUIPMENT 10

// Loads a small equipment list and empties the global roster before each test, so that the item
// indexes above and the contents of g_Platoon are known. Tests then fill the roster either from a
// written "Platoon.dat" or item by item through Place.
class PlatoonTest : public SoldierDataTest {
protected:
    void SetUp() override {
        SoldierDataTest::SetUp();
        // The order of these names fixes the index constants above; an entry put in or taken out
        // shifts all those after it.
        std::string defs =
            "FIREARMS\nNAME=Rifle\nW=1 H=4 WC=3\nNAME=Wide\nW=2 H=1\nNAME=Block\nW=2 H=2\n"
            "EXPLOSIVES\nNAME=Grenade\nW=1 H=1\nNAME=Flat\nW=0 H=1\nEQUIPMENT\n";
        for (int i = 0; i <= 10; ++i) defs += "NAME=Kit " + std::to_string(i) + "\nW=1 H=1\n";
        WriteData("equip.def", defs + "END\n");
        ReadInEquipDefs(DataPath("equip.def").c_str());
        plat::ClearMessageBoxLog();   // the warning about the definition without a size
        PLATOON_ResetRoster();
        // ENC is the capacity in cells. The fullest mesh built through Place here covers 13, so 32
        // keeps the limit out of the way unless a test lowers it.
        for (MsnChar& c : g_Platoon) c.ENC = 32;
    }
    // r is the roster index, loc the location in the soldier's mesh, x the column and y the row of
    // the item's upper left cell. The result is 1 when placed and -1 when refused.
    int16_t Place(int16_t r, int16_t loc, int16_t item, int16_t x, int16_t y) {
        return PLATOON_PlaceEquipInMeshLocation(r, loc, item, x, y);
    }
};

// The two records vary the format on purpose: colons, commas, repeated blanks, a name of four
// words and a carriage return in the first, a line without NOTE and no items in the second.
const char* kTwoSoldiers =
    "# two soldiers\n"
    "SQUAD Rifle1\n"
    "NAME Adam Able Third Fourth\n"
    "NOTE: Rifleman, first   block\n"
    "NATIONALITY American\n"
    "RANK Sergeant\n"
    "ENC 30\n"
    "PRIMARY Semi/Automatic SECONDARY Pistol\n"
    "MEDIC -1\n"
    "SPRITE American3\n"
    "PORTRAIT 7\n"
    "MESH 0 X 0 Y 1 EQUIPMENT 0\n"
    "MESH: 2, X: 0, Y: 1, EQUIPMENT: 3\n"
    "END\r\n"
    "SQUAD Medics\n"
    "NAME Gus\n"
    "x\n"
    "NATIONALITY German\n"
    "RANK Sr._Lance_Cpl\n"
    "ENC 32\n"
    "PRIMARY None SECONDARY MachineGun\n"
    "MEDIC 1\n"
    "SPRITE GermanMedic\n"
    "PORTRAIT 2\n"
    "END\n";

TEST_F(PlatoonTest, SoldiersAreReadInFileOrder) {
    WriteData("Platoon.dat", kTwoSoldiers);
    EXPECT_EQ(ReadPlatoonData(), 1);
    EXPECT_TRUE(Boxes().empty());
    const MsnChar& a = g_Platoon[0];
    // Only the first two words of the name are kept.
    EXPECT_STREQ(a.name, "Adam Able");
    EXPECT_STREQ(a.note, "Rifleman first block");
    EXPECT_EQ(a.nationBit, 1);
    EXPECT_EQ(a.rank, 2);
    EXPECT_EQ(a.ENC, 30);
    EXPECT_EQ(a.primaryClass, 4);
    EXPECT_EQ(a.secondaryClass, 1);
    EXPECT_EQ(a.medic, -1);
    EXPECT_EQ(a.spriteType, 2);
    EXPECT_EQ(a.portrait, 7);
    EXPECT_EQ(a.squad, 1);
    // Reading a soldier sets the awards to -1, whereas the reset leaves them at 0.
    EXPECT_EQ(a.awards[0], -1);
    EXPECT_EQ(a.awards[19], -1);
    // Cells are addressed as location, column, row. The origin cell holds the master index plus
    // one, so item 0 is stored as 1 and item 3 as 4; the rifle's last cell, row 1 + 3 = 4, holds a
    // negative value instead.
    EXPECT_EQ(a.mesh[0][0][1], 1);
    EXPECT_EQ(a.mesh[0][0][4], -1);
    EXPECT_EQ(a.mesh[2][0][1], 4);   // both spellings of the item line
    // The rifle's 4 cells plus the grenade's 1.
    EXPECT_EQ(PLATOON_GetMeshLoad(0), 5);
    const MsnChar& g = g_Platoon[1];
    EXPECT_STREQ(g.name, "Gus");
    // The line after NAME is consumed even when it does not begin with NOTE, and the note then
    // stays empty.
    EXPECT_STREQ(g.note, "");
    EXPECT_EQ(g.nationBit, 2);
    EXPECT_EQ(g.rank, 3);
    EXPECT_EQ(g.secondaryClass, 5);
    EXPECT_EQ(g.medic, 1);
    EXPECT_EQ(g.spriteType, 18);
    EXPECT_EQ(g.squad, kSquadMedics);
    // A record the file does not describe keeps the reset's values.
    EXPECT_EQ(g_Platoon[2].awards[0], 0);
    EXPECT_EQ(g_Platoon[2].heldItem, -1);
    EXPECT_EQ(g_Platoon[2].mesh[0][0][0], kRosterMeshEmpty);
}

// One soldier's lines with line `at` (0-based, after NAME) replaced, or the
// file cut before it when replacement is null.
std::string OneSoldier(int at, const char* replacement) {
    // Together these lines are a valid record, so a case fails only because of the one line it
    // changes or the cut it makes. Tests address the lines by position: 0 is the note, 8 the mesh
    // line and 9 END.
    const char* lines[] = {"NOTE: a note",         "NATIONALITY American", "RANK Private",
                           "ENC 32",               "PRIMARY Pistol SECONDARY None", "MEDIC 0",
                           "SPRITE American1",     "PORTRAIT 1",           "MESH 0 X 0 Y 0 EQUIPMENT 3",
                           "END"};
    std::string out = "SQUAD Rifle2\nNAME Test Soldier\n";
    for (int i = 0; i < 10; ++i) {
        if (i == at) {
            // The text ends after the previous line's newline, so the reader meets the end of the
            // file between lines and not inside one.
            if (!replacement) return out;
            out += std::string(replacement) + "\n";
        } else {
            out += std::string(lines[i]) + "\n";
        }
    }
    return out;
}

TEST_F(PlatoonTest, BrokenFilesShowTheirBoxAndStop) {
    // Boxes are compared as title, bar, text; this is the title most of the reports use.
    const std::string P = "*ERROR* Platoon File|";
    // The first ten cases cut the file before each line in turn, and the message depends on the
    // reading step that meets the end. The others break one word or value; keywords and names are
    // matched with their case, so "Rank" and "american" fail. Items 16 and 4 and location 3 fail
    // in the placement without a box of its own, so the reader's report comes first, while
    // location -2 makes the placement show its box before that.
    struct Case {
        std::string text;
        std::string box;
    } cases[] = {
        {OneSoldier(0, nullptr), P + "Error parsing platoon data"},
        {OneSoldier(1, nullptr), P + "Error parsing platoon data"},
        {OneSoldier(2, nullptr), P + "Error parsing character mesh data"},
        {OneSoldier(3, nullptr), P + "Error parsing platoon data"},
        {OneSoldier(4, nullptr), P + "Error parsing character data"},
        {OneSoldier(5, nullptr), P + "Error parsing character data"},
        {OneSoldier(6, nullptr), P + "Error parsing character data"},
        {OneSoldier(7, nullptr), P + "Error parsing character data"},
        {OneSoldier(8, nullptr), P + "Error parsing character mesh data"},
        {OneSoldier(9, nullptr), P + "Error parsing character mesh data"},
        {OneSoldier(1, "NATION American"), P + "Error expecting NATIONALITY"},
        {OneSoldier(1, "NATIONALITY american"), P + "Invalid nationality"},
        {OneSoldier(2, "Rank Private"), P + "Error expecting RANK"},
        {OneSoldier(2, "RANK Gefreiter"), P + "Error unknown rank for American nationality"},
        {OneSoldier(3, "CAPACITY 32"), P + "Error expecting ENC"},
        {OneSoldier(4, "SECONDARY Pistol"), P + "Error expecting PRIMARY"},
        {OneSoldier(4, "PRIMARY Rifle SECONDARY None"), P + "Unknown primary weapon type"},
        {OneSoldier(4, "PRIMARY Pistol"), P + "Error expecting SECONDARY"},
        {OneSoldier(4, "PRIMARY Pistol SECONDARY Knife"), P + "Unknown secondary weapon type"},
        {OneSoldier(5, "MEDICS 0"), P + "Error expecting MEDIC"},
        {OneSoldier(6, "SPRITES American1"), P + "Error expecting SPRITE"},
        {OneSoldier(6, "SPRITE American9"), P + "Invalid sprite type"},
        {OneSoldier(7, "PICTURE 1"), P + "Error expecting PORTRAIT"},
        {OneSoldier(8, "ITEM 0 X 0 Y 0 EQUIPMENT 3"), P + "Error expecting MESH"},
        {OneSoldier(8, "MESH 0 Z 0 Y 0 EQUIPMENT 3"), P + "Error expecting matrix X"},
        {OneSoldier(8, "MESH 0 X 0 Z 0 EQUIPMENT 3"), P + "Error expecting matrix Y"},
        {OneSoldier(8, "MESH 0 X 0 Y 0 ITEM 3"), P + "Error expecting mesh EQUIPMENT"},
        {OneSoldier(8, "MESH 0 X 0 Y 0"), P + "Error expecting mesh EQUIPMENT"},
        {OneSoldier(8, "MESH 0 X 0 Y 0 EQUIPMENT 16"), "*ERROR* Platoon File |Error - Could not place equipment into mesh"},
        {OneSoldier(8, "MESH 0 X 0 Y 0 EQUIPMENT 4"), "*ERROR* Platoon File |Error - Could not place equipment into mesh"},
        {OneSoldier(8, "MESH 3 X 0 Y 0 EQUIPMENT 0"), "*ERROR* Platoon File |Error - Could not place equipment into mesh"},
        {OneSoldier(8, "MESH -2 X 0 Y 0 EQUIPMENT 3"),
         "PLATOON_PlaceEquipInMeshLocation FAILED!|Failed because parameters wrong"},
        {"SQUAD Snipers\n", "*ERROR* Character File|Invalid squad type"},
        {"SQUAD\n", "*ERROR* Character File|Invalid squad type"},
        {"NAME Lone Ranger\nx\nNATIONALITY Neutral\nRANK Civilian_2\nENC 32\nPRIMARY None SECONDARY None\n"
         "MEDIC 0\nSPRITE CivilianMale\nPORTRAIT 0\nEND\n",
         P + "No initial squad set"},
        {"SQUAD Rifle1\nEND\n", "*ERROR* File|Corrupt platoon data file."},
        {"squad Rifle1\n", "*ERROR* File|Corrupt platoon data file."},
    };
    // Each report is followed by the file it is about, as it lies on disk
    // (the parameters' box is the placement's own).
    const std::string file = dir.path() + "/tarrow/Data/Platoon.dat";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Records and boxes outlive a read, and only the first box is compared below, so each case
        // needs a clean roster and an empty log.
        PLATOON_ResetRoster();
        plat::ClearMessageBoxLog();
        WriteData("Platoon.dat", c.text);
        EXPECT_EQ(ReadPlatoonData(), 0);
        // An assertion, because front() on an empty list is undefined.
        ASSERT_FALSE(Boxes().empty());
        // rfind with position 0 can match only at the very start, so it serves as a prefix test.
        // The line number that follows "at its line " is left unchecked, and so are later boxes.
        const bool own = c.box.rfind("PLATOON_PlaceEquipInMeshLocation", 0) == 0;
        if (own) EXPECT_EQ(Boxes().front(), c.box);
        else EXPECT_EQ(Boxes().front().rfind(c.box + "\n" + file + ": at its line ", 0), 0u) << Boxes().front();
    }
    // A file that describes no soldier at all (empty, comments only) is no
    // roster: every record would stay blank. One of zeros is no text.
    const struct {
        // The text must be a std::string with its own length: the third case consists of zero
        // bytes, and a C string would end at the first of them.
        std::string text, box;
    } empty[] = {
        {std::string(), "*ERROR* File|Corrupt platoon data file.\n" + file + ": no soldier in the file."},
        {std::string("# nobody\n\n"), "*ERROR* File|Corrupt platoon data file.\n" + file + ": no soldier in the file."},
        {std::string(4096, '\0'), "*ERROR* File|Error Opening Platoon Data\n" + file + ": not text (byte 0 in line 1)."},
    };
    for (const auto& e : empty) {
        SCOPED_TRACE(e.box);
        PLATOON_ResetRoster();
        plat::ClearMessageBoxLog();
        WriteData("Platoon.dat", e.text);
        EXPECT_EQ(ReadPlatoonData(), 0);
        // Here the whole list is compared, so a second box would fail the test too.
        EXPECT_EQ(Boxes(), std::vector<std::string>{e.box});
    }
    // The ranks are looked up in the soldier's own nation's list.
    const char* nations[] = {"German", "Neutral", "French", "Italian"};
    for (const char* n : nations) {
        PLATOON_ResetRoster();
        plat::ClearMessageBoxLog();
        WriteData("Platoon.dat", OneSoldier(1, (std::string("NATIONALITY ") + n).c_str()));
        // Only the nation changes, while the rank stays Private: the German and Italian lists have
        // it, the Neutral and French ones do not. The American sprite is no obstacle for the other
        // nations.
        EXPECT_EQ(ReadPlatoonData(), std::string(n) == "German" || std::string(n) == "Italian" ? 1 : 0) << n;
    }
    plat::ClearMessageBoxLog();
    // The loop above left a file behind; if it were not removed, the check for a missing file
    // would read that one.
    EXPECT_EQ(std::remove((dir.path() + "/tarrow/Data/Platoon.dat").c_str()), 0);
    EXPECT_EQ(ReadPlatoonData(), 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"*ERROR* File|Error Opening Platoon Data\n" + file +
                                                ": No such file or directory."});
}

TEST_F(PlatoonTest, TheRosterHoldsAtMost89Soldiers) {
    // One SQUAD line serves all the soldiers after it, until another one replaces it.
    std::string text = "SQUAD NP_Reinforcements\n";
    for (int i = 0; i < 90; ++i)
        text += "NAME S" + std::to_string(i) +
                "\nn\nNATIONALITY French\nRANK Marquis\nENC 32\nPRIMARY None SECONDARY None\nMEDIC 0\n"
                "SPRITE FrenchResistance\nPORTRAIT 0\nEND\n";
    WriteData("Platoon.dat", text);
    EXPECT_EQ(ReadPlatoonData(), 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"*ERROR* File|Corrupt platoon data file.\n" + dir.path() +
                                                "/tarrow/Data/Platoon.dat: at its line 892 of data."});
    // The excess is noticed only when it is reached, so the 89 soldiers before it stay in the
    // roster although the read returns 0. A caller cannot take a failure to mean an unchanged
    // roster.
    EXPECT_STREQ(g_Platoon[88].name, "S88");
    EXPECT_EQ(g_Platoon[88].squad, 12);
}

TEST_F(PlatoonTest, PlacementRefusals) {
    // Refusals come in two sorts. An origin or a location outside the mesh shows the parameters'
    // box; an item that does not fit, has no size or is not in the list is refused silently. The
    // wide item fits at column 2, covering 2 and 3, but at column 3 it would need a column 4.
    // Locations run from 0 to 7.
    struct Case {
        int16_t loc, item, x, y;
        int16_t result;
        const char* calls;
        bool box;
    } cases[] = {
        {1, kWide, 2, 1, 1, "", false},
        {1, kWide, 3, 0, -1, "", false},   // reaches past the 4 columns
        {1, kWide, 4, 0, -1, "", true},    // origin outside the location
        {1, kWide, 0, -1, -1, "", true},
        {8, kGrenade, 0, 0, -1, "", true},
        {-1, kGrenade, 0, 0, -1, "", true},
        {0, kNoSize, 0, 0, -1, "", false},
        {0, 16, 0, 0, -1, "", false},      // not in the master list
        {0, -1, 0, 0, -1, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.loc << " " << c.item << " " << c.x << "," << c.y);
        // An item placed by an earlier case would otherwise make a later one fail for overlap.
        PLATOON_ClearAllMeshes();
        plat::ClearMessageBoxLog();
        testsupport::Calls().clear();
        EXPECT_EQ(Place(5, c.loc, c.item, c.x, c.y), c.result);
        EXPECT_EQ(testsupport::JoinedCalls(), c.calls);
        EXPECT_EQ(Boxes().size(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_EQ(Boxes()[0], "PLATOON_PlaceEquipInMeshLocation FAILED!|Failed because parameters wrong");
        }
    }
    // Over capacity: the sound, no box, nothing placed.
    PLATOON_ClearAllMeshes();
    plat::ClearMessageBoxLog();
    // The watched engine has to run before the refused placement, or there would be no started
    // sound to take below.
    ASSERT_TRUE(testsupport::StartWatchedSoundEngine());
    // The 2 x 2 block fills all 4 cells of capacity, so even a single cell more is refused,
    // although it goes to another, empty location.
    g_Platoon[5].ENC = 4;
    EXPECT_EQ(Place(5, 0, kBlock, 0, 0), 1);
    EXPECT_EQ(Place(5, 1, kGrenade, 0, 0), -1);
    EXPECT_EQ(testsupport::TakeStartedSoundsText(), "178,3,1@80");
    EXPECT_TRUE(Boxes().empty());
    // Overlap.
    g_Platoon[5].ENC = 32;
    // With the capacity raised, only the overlap can refuse this: the block from above still
    // covers columns 0..1 and rows 0..1. Row 2 just below it is free, so the next call succeeds.
    EXPECT_EQ(Place(5, 0, kGrenade, 1, 1), -1);
    EXPECT_EQ(Place(5, 0, kGrenade, 1, 2), 1);
    // The roster's last index is 88.
    EXPECT_EQ(Place(89, 0, kGrenade, 0, 5), -1);
}

TEST_F(PlatoonTest, MeshQueriesFindItemsByAnyCell) {
    ASSERT_EQ(Place(7, 0, kRifle, 1, 1), 1);   // column 1, rows 1..4
    // In location 1 the block is placed before the wide item though it lies further right, so the
    // order of placing differs from the order of cells checked below.
    ASSERT_EQ(Place(7, 1, kBlock, 2, 0), 1);
    ASSERT_EQ(Place(7, 1, kWide, 0, 1), 1);
    ASSERT_EQ(Place(7, 7, kWide, 0, 0), 1);
    ASSERT_EQ(Place(7, 3, kGrenade, 0, 0), 1);
    // Cells of the rifle, the block, the two wide items and the grenade, 13 in all.
    EXPECT_EQ(PLATOON_GetMeshLoad(7), 4 + 4 + 2 + 2 + 1);
    EXPECT_EQ(PLATOON_CountLocationCells(7, 1), 6);
    for (int y = 1; y <= 4; ++y) EXPECT_EQ(PLATOON_GetMeshCellItem(7, 0, 1, int16_t(y)), kRifle);
    EXPECT_EQ(PLATOON_GetMeshCellItem(7, 0, 1, 0), -1);
    EXPECT_EQ(PLATOON_GetMeshCellItem(7, 1, 3, 1), kBlock);
    // A column outside the location gives the same -1 as an empty cell, so callers cannot tell the
    // two apart.
    EXPECT_EQ(PLATOON_GetMeshCellItem(7, 1, 4, 0), -1);

    // x and y go in as any cell of the item and come back as its origin: the block at (2, 0) is
    // found from its far corner (3, 1).
    int16_t x = 3, y = 1;
    EXPECT_EQ(PLATOON_FindItemOrigin(7, 1, kBlock, &x, &y), 1);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 0);
    // The wide item of location 1 lies in row 1, so cell (0, 0) is empty. A failed search
    // overwrites both coordinates with -1, so a caller that still needs the old cell must keep a
    // copy.
    x = 0, y = 0;
    EXPECT_EQ(PLATOON_FindItemOrigin(7, 1, kBlock, &x, &y), -1);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);

    // Items in order of their origin cells: location, column, row.
    EXPECT_EQ(PLATOON_CountItems(7), 5);
    const int16_t order[] = {kRifle, kWide, kBlock, kGrenade, kWide};
    // The count starts at 1; 0 and anything past the last item give -1.
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(PLATOON_GetNthItem(7, int16_t(n)), order[n - 1]) << n;
    EXPECT_EQ(PLATOON_GetNthItem(7, 6), -1);
    EXPECT_EQ(PLATOON_GetNthItem(7, 0), -1);
    EXPECT_EQ(PLATOON_CountItemOf(7, kWide), 2);

    // Removal from a cell that is not the origin takes the whole item.
    EXPECT_EQ(PLATOON_RemoveItemAtCell(7, 0, 1, 4), 1);
    for (int r = 0; r < 6; ++r) EXPECT_EQ(g_Platoon[7].mesh[0][1][r], kRosterMeshEmpty);
    // The first call freed all the rifle's cells, so the same cell now holds nothing to remove.
    EXPECT_EQ(PLATOON_RemoveItemAtCell(7, 0, 1, 4), -1);
    // The result is the number of items removed, from every location: one in location 1 and one in
    // location 7. The cells checked next are the second halves of these items, which must not stay
    // behind without their origin.
    EXPECT_EQ(PLATOON_RemoveAllOfItem(7, kWide), 2);
    EXPECT_EQ(g_Platoon[7].mesh[1][1][1], kRosterMeshEmpty);
    EXPECT_EQ(g_Platoon[7].mesh[7][1][0], kRosterMeshEmpty);
    EXPECT_EQ(PLATOON_CountItems(7), 2);
    EXPECT_EQ(PLATOON_RemoveAllOfItem(7, -1), 0);
    EXPECT_EQ(PLATOON_GetMeshCellItem(7, 9, 0, 0), -1);
    EXPECT_EQ(PLATOON_GetMeshLoad(89), -1);
}

TEST_F(PlatoonTest, TheKeyLeavesThePlatoonButNotTheReinforcements) {
    // 63 and 64 are the two sides of the boundary: the removal reaches index 63 and leaves 64
    // alone.
    for (int16_t r : {0, 63, 64}) ASSERT_EQ(Place(r, 3, kKey, 0, 0), 1);
    PLATOON_RemoveEquipment10();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(PLATOON_CountItemOf(0, kKey), 0);
    EXPECT_EQ(PLATOON_CountItemOf(63, kKey), 0);
    EXPECT_EQ(PLATOON_CountItemOf(64, kKey), 1);

    // Without the key in the definitions: a warning, nothing removed.
    WriteData("equip.def", "FIREARMS\nNAME=Rifle\nW=1 H=4\nEND\n");
    // Loading new definitions does not touch the meshes, so soldier 64 still carries index 15
    // although the new list has only one entry.
    ReadInEquipDefs(DataPath("equip.def").c_str());
    plat::ClearMessageBoxLog();
    PLATOON_RemoveEquipment10();
    EXPECT_EQ(Boxes(), std::vector<std::string>{"WARNING|PROBLEM FINDING A MASTER INDEX"});
    EXPECT_EQ(PLATOON_CountItemOf(64, kKey), 1);
}

TEST_F(PlatoonTest, ChoiceAndReset) {
    g_Platoon[4].selected = 1;
    // Any value other than 0 counts as selected, -1 included. The search goes in roster order,
    // counts from 1 and returns the roster index.
    g_Platoon[70].selected = -1;
    EXPECT_EQ(PLATOON_FindNthSelected(1), 4);
    EXPECT_EQ(PLATOON_FindNthSelected(2), 70);
    EXPECT_EQ(PLATOON_FindNthSelected(3), -1);
    EXPECT_EQ(PLATOON_FindNthSelected(0), -1);

    MsnChar& c = g_Platoon[10];
    // Values the reset does not itself produce, so each check below fails if the reset skips that
    // field.
    c.damage = c.captured = c.busy = c.PT = c.ST = c.MR = c.BSINT = c.rosterWord = 5;
    c.heldItem = 3;
    c.misconductState[0] = c.misconductState[1] = c.misconductState[2] = 4;
    c.awards[7] = 9;
    c.BS = 11;
    c.mesh[7][3][5] = 12;
    PLATOON_ResetRoster();
    EXPECT_EQ(c.damage, 0);
    EXPECT_EQ(c.PT, 0);
    EXPECT_EQ(c.BSINT, 0);
    EXPECT_EQ(c.rosterWord, 0);
    EXPECT_EQ(c.heldItem, -1);
    EXPECT_EQ(c.misconductState[0], 0);
    // The first of the three words is reset to 0 but the other two to -1, so they cannot be
    // cleared alike.
    EXPECT_EQ(c.misconductState[1], -1);
    EXPECT_EQ(c.misconductState[2], -1);
    EXPECT_EQ(c.awards[7], 0);
    EXPECT_EQ(c.BS, 11);   // statistics are the roll's
    EXPECT_EQ(c.mesh[7][3][5], kRosterMeshEmpty);
}

// Data files missing from the data root are never read from the current
// folder, whatever a copy planted there holds: each loader reports the file
// by name and takes nothing.
TEST_F(PlatoonTest, FilesPlantedInTheCurrentFolderAreNeverRead) {
    // WriteFile with a bare name writes to the current folder, unlike WriteData, which writes
    // under the data root. The roster is a valid one, so a loader falling back to this folder
    // would succeed and give the first soldier the name checked below.
    testsupport::WriteFile("Platoon.dat", kTwoSoldiers);
    testsupport::WriteFile("Squadavi.dat", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n");
    testsupport::WriteFile("Administ.dat", "anything\n");
    plat::ClearMessageBoxLog();
    EXPECT_NE(ReadPlatoonData(), 1);
    EXPECT_STRNE(g_Platoon[0].name, "Adam Able");
    // The loaders report failure differently: -1 here, 0 from LoadAdministration.
    EXPECT_EQ(ReadSquadAvailability(), -1);
    EXPECT_EQ(LoadAdministration(), 0);
    std::string boxes;
    // The log holds boxes from several loaders, so their texts are joined and searched for each
    // file name, whatever their order or number.
    for (const auto& b : plat::MessageBoxLog()) boxes += b.text + "\n";
    EXPECT_NE(boxes.find("Squadavi.dat"), std::string::npos) << boxes;
    EXPECT_NE(boxes.find("Administ.dat"), std::string::npos) << boxes;
}

}  // namespace
