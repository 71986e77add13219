// The equipment definitions: the sample "equip.def" through the real
// loader, the parser's cases with their exact boxes, and the getters' bounds.
#include <cstring>
#include <string>
#include <vector>

#include "fixture.h"
#include "mkdata/equipment.h"
#include "platform/platform.h"
#include "records/items.h"
#include "rules/equipment.h"
#include "sample_root.h"

namespace {

// Feeds definition files to ReadInEquipDefs and checks both results: the tables, read back through
// the getters, and the message boxes the loader shows. Load writes a text into the test's own
// folder and parses it, Boxes turns the box log into strings, and D reaches a definition directly.
// The tables and the log are global, so a test that loads more than once has to clear the log or
// it also counts the boxes of the earlier load. The parser's single cases sit in the kParseCases
// table, which one test runs through.
class Equipment : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        plat::ClearMessageBoxLog();
    }
    void TearDown() override {
        FreshTest::TearDown();
    }
    // Writes the text as a file and reads it; the file's path.
    std::string Load(const std::string& text, int16_t* result = nullptr) {
        const std::string path = dir.path() + "/equip.def";
        testsupport::WriteFile(path, text);
        const int16_t r = ReadInEquipDefs(path.c_str());
        if (result) *result = r;
        return path;
    }
    // Joins caption and text with a bar so that one string compares both. Reading does not empty
    // the log; boxes pile up until ClearMessageBoxLog.
    static std::vector<std::string> Boxes() {
        std::vector<std::string> out;
        for (const plat::BoxRecord& b : plat::MessageBoxLog()) out.push_back(b.caption + "|" + b.text);
        return out;
    }
};

// Dereferences what EquipDefAt returns without a check, so pass only a category and index inside
// the tables.
const EquipDef& D(int16_t category, int16_t index) { return *EquipDefAt(category, index); }

TEST_F(Equipment, TheSampleFileLoadsWithEveryDefinitionTheRulesName) {
    int16_t r = 0;
    const std::string path = testsupport::SampleRoot() + "/Data/equip.def";
    r = ReadInEquipDefs(path.c_str());
    EXPECT_EQ(r, 1);
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
    EXPECT_EQ(EquipDefCount(kCatFirearms), mkdata::kSampleFirearms);
    EXPECT_EQ(EquipDefCount(kCatExplosives), mkdata::kSampleExplosives);
    EXPECT_EQ(EquipDefCount(kCatMelee), mkdata::kSampleMelee);
    EXPECT_EQ(EquipDefCount(kCatAmmo), mkdata::kSampleAmmo);
    EXPECT_EQ(EquipDefCount(kCatEquipment), mkdata::kSampleEquipment);
    ASSERT_EQ(GetMasterCount(), mkdata::kSampleMasterCount);
    // The master list is the catalogue's order: other sample files use it.
    const auto& catalogue = mkdata::EquipmentCatalogue();
    for (int16_t m = 0; m < GetMasterCount(); ++m) {
        int16_t c = -1, i = -1;
        ASSERT_EQ(GetMasterListEntry(m, &c, &i), 1);
        EXPECT_EQ(c, int16_t(catalogue[size_t(m)].section));
        EXPECT_EQ(i, catalogue[size_t(m)].index);
        EXPECT_STREQ(D(c, i).name, catalogue[size_t(m)].name.c_str());
        // Every footprint fits one mesh location: 2 x 6, 4 x 2, 2 x 5, 1 x 1, 4 x 1.
        const int16_t w = GetItemMeshWidth(c, i), h = GetItemMeshHeight(c, i);
        EXPECT_TRUE(HasItemFootprint(c, i));
        // Two bounds stand for the five locations: 2 x 5 and 1 x 1 lie within 2 x 6, and 4 x 1
        // within 4 x 2. A 3 x 3 item would fail both.
        EXPECT_TRUE((w <= 2 && h <= 6) || (w <= 4 && h <= 2)) << D(c, i).name;
    }
    // The equipment closes the list, the key at its own place in it.
    EXPECT_EQ(mkdata::MasterIndexOf(mkdata::EquipSection::Equipment, kEquipmentKey),
              GetMasterCount() - mkdata::kSampleEquipment + kEquipmentKey);
    for (int16_t f = 0; f < mkdata::kSampleFirearms; ++f) {
        EXPECT_GE(GetFirearmAmmoType(f), 0);
        EXPECT_LT(GetFirearmAmmoType(f), EquipDefCount(kCatAmmo)) << f;
        EXPECT_GE(GetFirearmWC(f), 1);
        EXPECT_LE(GetFirearmWC(f), 6);
        EXPECT_LE(GetFirearmROFLow(f), GetFirearmROFHigh(f));
    }
    // The machine guns are a run of consecutive definitions, both ends included, so their order in
    // the sample file matters.
    for (int16_t f = kFirearmMachineGunFirst; f <= kFirearmMachineGunLast; ++f) {
        EXPECT_EQ(GetFirearmWC(f), 5);
        EXPECT_GE(GetFirearmWA(f), 4);
    }
    EXPECT_EQ(GetFirearmWC(kFirearmOneRound), 6);
    EXPECT_GT(GetAmmoRadiusOuter(GetFirearmAmmoDef(kFirearmOneRound)), 0);
    EXPECT_EQ(GetExplosiveType(kExplosiveCharge), GetExplosiveType(kExplosiveChargeSmall));
    char name[64];
    ASSERT_EQ(GetItemName(kCatEquipment, kEquipmentKey, name, sizeof name), 1);
    EXPECT_STREQ(name, "Key");
}

// Each case: the file, the loader's result, the boxes (caption|text with
// PATH for the file's path) and a check of what was read.
struct ParseCase {
    const char* what;
    const char* text;
    int16_t result;
    std::vector<std::string> boxes;
    void (*check)();
};

const ParseCase kParseCases[] = {
    {"ammunition keys", "AMMO\nNAME=Clip\nW=2 H=3 CAPACITY=30\nEND\n", 1, {},
     [] {
         EXPECT_EQ(D(kCatAmmo, 0).W, 2);
         EXPECT_EQ(D(kCatAmmo, 0).H, 3);
         EXPECT_EQ(GetAmmoCapacity(0), 30);
         EXPECT_EQ(GetItemArea(kCatAmmo, 0), 6);
     }},
    {"keys in lower case", "AMMO\nNAME=Clip\nw=2 h=3 capacity=30\nEND\n", 1, {},
     [] { EXPECT_EQ(GetAmmoCapacity(0), 30); }},
    {"fire-type words are case-sensitive", "FIREARMS\nNAME=Gun\nW=1 H=4 TOF=BR TOF=sa ROF=2-5\nEND\n", 1, {},
     [] {
         // The later TOF=sa is passed over and does not clear the BR read before it.
         EXPECT_EQ(GetFirearmTOF(0), kTofBR);
         EXPECT_EQ(GetFirearmROFLow(0), 2);
         EXPECT_EQ(GetFirearmROFHigh(0), 5);
     }},
    {"ammunition radius and its copy", "AMMO\nNAME=Shell\nW=1 H=1 RADIUS=4,8 PRI=5\nEND\n", 1, {},
     [] {
         // RADIUS=4,8 fills three values: 4 as the inner, 8 as the outer, and 4 once more as the
         // copy.
         EXPECT_EQ(GetAmmoRadiusCopy(0), 4);
         EXPECT_EQ(GetAmmoRadiusInner(0), 4);
         EXPECT_EQ(GetAmmoRadiusOuter(0), 8);
         EXPECT_EQ(GetItemPriority(kCatAmmo, 0), 0);   // no key sets it
     }},
    {"a comment after the name", "junk before\nMELEE\nNAME=Long Blade ; an old one\nW=1 H=2\nEND\n", 1, {},
     [] { EXPECT_STREQ(D(kCatMelee, 0).name, "Long Blade"); }},
    {"the name is split at the first =", "EQUIPMENT\nNAME=a=b\nW=1 H=1\nEND\n", 1, {},
     [] { EXPECT_STREQ(D(kCatEquipment, 0).name, "a=b"); }},
    {"a section keyword ends the previous section",
     "FIREARMS\nNAME=Gun\nW=1 H=4\nEXPLOSIVES\nNAME=Pop\nW=1 H=1 TYPE=2 RADIUS=7,9\nEND\n", 1, {},
     [] {
         EXPECT_EQ(EquipDefCount(kCatFirearms), 1);
         EXPECT_EQ(GetExplosiveType(0), 2);
         EXPECT_EQ(GetExplosiveRadius(0, 1), 9);
         EXPECT_EQ(GetMasterCount(), 2);
     }},
    {"an attribute line without = ends an explosives section",
     "EXPLOSIVES\nNAME=Pop\nmelee\nNAME=Knife\nW=1 H=1\nEND\n", 1,
     {"TovGame.c: ReadInEquipDefs()|Parsing PATH  Line: 2  EXPLOSIVES Pop has no width or height"},
     [] {
         // Pop stays counted although it never got a size, and the load still returns 1; the box
         // only warns. The line melee is then taken as a section keyword in spite of its lower
         // case, so Knife lands in MELEE.
         EXPECT_EQ(EquipDefCount(kCatExplosives), 1);
         EXPECT_EQ(EquipDefCount(kCatMelee), 1);
     }},
    {"CRLF line ends and numbers kept to 16 bits", "AMMO\r\nNAME=Clip\r\nW=1 H=1 CAPACITY=70000 SPR=x\r\nEND\r\n", 1,
     {}, [] {
         // 70000 does not fit 16 bits and wraps to 4464; it is neither clamped nor refused.
         EXPECT_EQ(GetAmmoCapacity(0), 70000 - 65536);
         EXPECT_EQ(D(kCatAmmo, 0).SPR, 0);
         EXPECT_STREQ(D(kCatAmmo, 0).name, "Clip");
     }},
    {"a sound the bank does not hold", "MELEE\nNAME=Fist\nW=1 H=1 SNS=nothing.wav\nEND\n", 1, {},
     [] { EXPECT_EQ(D(kCatMelee, 0).SNS, 0); }},
    {"a file without END", "AMMO\nNAME=Clip\nW=1 H=1\nsomething\n", 0,
     {"TovGame.c: ReadInEquipDefs()|Parsing File PATH  Line: 4"}, [] { EXPECT_EQ(GetMasterCount(), 1); }},
    {"no name line in FIREARMS", "FIREARMS\nNAME=Gun\nW=1 H=1\n", 0,
     {"TovGame.C: ReadInEquipDefs()|Parsing PATH  Line:3  FIREARMS"}, [] { EXPECT_EQ(EquipDefCount(1), 1); }},
    {"no name line in MELEE", "MELEE\n", 0, {"TovGame.C: ReadInEquipDefs()|Parsing PATH Lines:1  MELEE"}, [] {}},
    {"no name line in AMMO", "AMMO\n", 0, {"TovGame.C: ReadInEquipDefs()|Parsing PATH  Line: 1  AMMO_SECTION"}, [] {}},
    {"no attribute line in FIREARMS", "FIREARMS\nNAME=Gun\n", 0,
     {"TovGame.c: ReadInEquipDefs()|Parsing PATH  Line:2  FIREARMS"}, [] {}},
    {"no attribute line in EQUIPMENT", "EQUIPMENT\nNAME=Kit\n", 0,
     {"TovGame.c:ReadInEquipDefs()|Parsing PATH  Line:2  EQUIPMENT"}, [] {}},
    {"no attribute line in AMMO", "AMMO\nNAME=Clip\n", 0,
     {"TovGame.C: ReadInEquipDefs()|Parsing PATH  Line: 2  AMMO_SECTION"}, [] {}},
};

TEST_F(Equipment, TheParserReadsEachCaseAndShowsItsBoxes) {
    for (const ParseCase& c : kParseCases) {
        SCOPED_TRACE(c.what);
        // The cases share one test, so SetUp does not run between them; tables and log are emptied
        // here to keep one case's leftovers out of the next.
        ResetEquipDefs();
        plat::ClearMessageBoxLog();
        int16_t r = -1;
        const std::string path = Load(c.text, &r);
        EXPECT_EQ(r, c.result);
        // Each box: the system's words, then the file and why.
        const std::vector<std::string> boxes = Boxes();
        // The loop indexes c.boxes by the number of boxes shown, so the counts must agree first. A
        // mismatch ends the whole test, and later cases do not run.
        ASSERT_EQ(boxes.size(), c.boxes.size());
        for (size_t i = 0; i < boxes.size(); ++i) {
            std::string b = c.boxes[i];
            const size_t at = b.find("PATH");
            if (at != std::string::npos) b.replace(at, 4, path);
            const bool cut = c.result == 0;
            // rfind from position 0 is a starts-with test. After a failed load the expected text
            // must be followed by a new line, the path and a colon, while the reason after that is
            // left open. After a load that returned 1 only the expected beginning is compared.
            EXPECT_EQ(boxes[i].rfind(cut ? b + "\n" + path + ": " : b, 0), 0u) << boxes[i];
        }
        c.check();
    }
}

TEST_F(Equipment, AMissingFileShowsItsBoxAndLeavesEverythingZero) {
    const std::string path = dir.path() + "/none.def";
    EXPECT_EQ(ReadInEquipDefs(path.c_str()), 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"TovGame.c: ReadInEquipDefs()|Error Opening File " + path + "\n" + path +
                                                ": No such file or directory.\nNo item is known."});
    EXPECT_EQ(GetMasterCount(), 0);
    // Index 0 is inside the table even when nothing was loaded, so the answer is 0 and not the -1
    // of a bad index.
    EXPECT_EQ(GetItemArea(kCatFirearms, 0), 0);
    // A folder is not a data file.
    plat::ClearMessageBoxLog();
    EXPECT_EQ(ReadInEquipDefs(dir.path().c_str()), 0);
    EXPECT_EQ(Boxes().size(), 1u);
}

// The tables hold 100 definitions a category and 500 in all: the rest is
// read past with one box, and later sections still load.
TEST_F(Equipment, DefinitionsBeyondTheTablesAreSkippedWithOneBox) {
    std::string text = "EQUIPMENT\n";
    for (int i = 0; i < 103; ++i) text += "NAME=Kit " + std::to_string(i) + "\nW=1 H=1 SPR=" + std::to_string(i) + "\n";
    text += "AMMO\nNAME=Clip\nW=1 H=1 CAPACITY=9\nEND\n";
    int16_t r = 0;
    const std::string path = Load(text, &r);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"TovGame.c: ReadInEquipDefs()|Parsing " + path +
                                                "  Line: 202  more than 100 definitions in EQUIPMENT or 500 in all; "
                                                "the rest are skipped"});
    EXPECT_EQ(EquipDefCount(kCatEquipment), 100);
    EXPECT_EQ(D(kCatEquipment, 99).SPR, 99);
    EXPECT_EQ(GetAmmoCapacity(0), 9);
    EXPECT_EQ(GetMasterCount(), 101);

    // 500 in all over five categories.
    std::string full;
    // Five sections of 100 fill the list to 500. The second AMMO then meets a full category and a
    // full list at once, and its 100 definitions still give a single box.
    for (const char* s : {"FIREARMS", "EXPLOSIVES", "MELEE", "AMMO", "EQUIPMENT", "AMMO"}) {
        full += std::string(s) + "\n";
        for (int i = 0; i < 100; ++i) full += "NAME=N" + std::to_string(i) + "\nW=1 H=1\n";
    }
    // The first half left its box in the log; without this the count below would be 2.
    plat::ClearMessageBoxLog();
    Load(full + "END\n", &r);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(GetMasterCount(), 500);
    EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(Equipment, GettersRefuseIndexesOutsideTheTables) {
    Load("FIREARMS\nNAME=A rather long weapon name\nW=1 H=4 AT=300 ACC=7\nEND\n");
    EXPECT_EQ(GetFirearmACC(0), 7);
    // Entries 99 and 7 lie in the table but were not loaded: their range comes out as 130, neither
    // 0 nor -1.
    EXPECT_EQ(GetFirearmRange(99), 130);
    EXPECT_EQ(GetFirearmRange(7), 130);
    // One below the table, the first index past its 100 entries, and the largest int16_t.
    for (int16_t bad : {-1, 100, 32767}) {
        EXPECT_EQ(GetFirearmACC(bad), -1) << bad;
        EXPECT_EQ(GetAmmoCapacity(bad), -1) << bad;
        EXPECT_EQ(GetItemArea(kCatFirearms, bad), -1) << bad;
    }
    for (int16_t cat : {-1, 0, 6}) EXPECT_EQ(GetItemArea(cat, 0), -1) << cat;
    EXPECT_EQ(GetExplosiveRadius(0, 2), -1);
    // A firearm whose ammunition type lies outside the table gives no capacity.
    EXPECT_EQ(GetAmmoCapacity(GetFirearmAmmoDef(0)), -1);
    int16_t c = 7, i = 7;
    // The master list is bounded by its count, not its capacity: one definition was loaded, so
    // entry 1 is already refused. The 7 kept in c shows that a refused call does not write to it.
    EXPECT_EQ(GetMasterListEntry(1, &c, &i), -1);
    EXPECT_EQ(GetMasterListEntry(-1, &c, &i), -1);
    EXPECT_EQ(c, 7);
    // Names are copied within the caller's buffer.
    char small[8];
    // The filling leaves no zero byte in the buffer, so the terminator needed below has to come
    // from GetItemName.
    std::memset(small, 'x', sizeof small);
    EXPECT_EQ(GetItemName(kCatFirearms, 0, small, sizeof small), 1);
    // Seven characters and the terminator fill the 8 bytes; a shortened name still returns 1.
    EXPECT_STREQ(small, "A rathe");
    // The master index of an instance.
    g_ItemTable[4].category = kCatFirearms;
    g_ItemTable[4].def = 0;
    EXPECT_EQ(GetItemMasterIndex(4), 0);
    g_ItemTable[4].def = 1;
    EXPECT_EQ(GetItemMasterIndex(4), -1);
    EXPECT_EQ(GetItemMasterIndex(1700), -1);
}

}  // namespace
