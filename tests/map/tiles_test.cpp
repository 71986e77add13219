// "defs.mas" and ".asn" files: the keywords, their edge cases, damaged
// lines and files, and the files of the sample data root.
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/arch.h"
#include "core/core.h"
#include "core/dataroot.h"
#include "map_fixture.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "test_support.h"

using namespace maptest;

namespace {

// Fixture that turns text into a file in the current folder and reads it back through the real
// readers. Both helpers clear their table and the message log first, so results must be checked
// before the next call. Assignments go to tile set 3, which leaves the neighbouring sets free to
// show stray writes.
class TileFiles : public MapTest {
protected:
    // Reads a master file with these lines into a fresh table.
    void Master(const std::string& text) {
        testsupport::WriteFile("defs.mas", text);
        // The reader adds bits to what a record already holds, so leftovers from an earlier call
        // would show up in the next result.
        std::memset(g_TileAttributes, 0, sizeof(g_TileAttributes));
        plat::ClearMessageBoxLog();
        ReadInMasterDefs("defs.mas", g_TileAttributes);
    }
    void Assign(const std::string& text) {
        testsupport::WriteFile("set.asn", text);
        // Cleared does not mean zero throughout: the links go to -1 and the sound type to 255, the
        // values the damaged-line test compares against.
        ClearTileDefinitions();
        plat::ClearMessageBoxLog();
        ReadInDefAssignments("set.asn", g_TileDefinitions[3]);
    }
    static size_t Boxes() { return plat::MessageBoxLog().size(); }
    static std::string LastBox() {
        // An empty log gives an empty string, so this can be streamed into a failure message
        // without calling back() on an empty container.
        return Boxes() ? testsupport::WithoutCurrentFolder(plat::MessageBoxLog().back().text) : "";
    }
    TileDefinition& Def(int i) { return g_TileDefinitions[3][i]; }
};

TEST_F(TileFiles, ValueWords) {
    const struct {
        const char* word;
        int32_t value;
    } cases[] = {{"B_N", 1},     {"M_M", 8192},   {"T_S", 67108864}, {"B_S", 256}, {"T_NW", 1 << 21},
                 {"FLAT", 0},    {"N", 1},        {"NW", 8},         {"SE", 4},    {"X_N", -1},
                 {"B_", -1},     {"b_n", -1},     {"", -1},          {"M_MM", -1}, {"NORTH", -1}};
    // Words with a prefix are single bits, nine to a layer: B_S is bit 8 and T_S is bit 26, 18
    // higher. Plain directions are small numbers instead, such as NW = 8. FLAT is a valid 0, so an
    // unknown word has to be -1. Case matters here, unlike for the line keywords.
    for (const auto& c : cases) EXPECT_EQ(ReadMasterDefKeyword(c.word), c.value) << c.word;
}

TEST_F(TileFiles, MasterKeywords) {
    // EDIT by itself already writes to the record: visibility starts at 15, not at the zero of the
    // cleared table.
    Master("edit 5\nEND\n");
    EXPECT_EQ(AttributeValue(Attr(5), TA_VISIBILITY_SHIFT), 15);
    EXPECT_EQ(Attr(5).flags, 0);
    EXPECT_EQ(Attr(5).stopMove, 0u);

    // Opening the same record again puts the visibility back to 15 over the 3 just read.
    Master("EDIT 5\nVISIBILITY 3\nEDIT 5\nEND\n");
    EXPECT_EQ(AttributeValue(Attr(5), TA_VISIBILITY_SHIFT), 15);

    Master("EDIT 2\nSTOPMOVE B_N M_M T_S\nSTOPSIGHT N FLAT B_S\nEND\n");
    // 1 + 8192 + 67108864, one bit from each of the three layers.
    EXPECT_EQ(Attr(2).stopMove, 67117057u);
    EXPECT_EQ(Attr(2).stopSight, 1u | 256u);   // "N" adds its value 1

    // An unknown word such as HILL leaves the gradient as it was, and SE W gives 7, not the sum
    // 11. Layer words are not refused: B_NE has the value 2 and passes for a direction, while M_N
    // is 512 and leaves nothing in the field.
    const struct {
        const char* words;
        int16_t gradient;
    } gradients[] = {{"SE", 4}, {"SE W", 7}, {"SE HILL", 4}, {"HILL", 0}, {"M_N", 0}, {"B_NE", 2}};
    for (const auto& g : gradients) {
        Master(std::string("EDIT 1\nGRADIENT ") + g.words + "\nEND\n");
        EXPECT_EQ(AttributeGradient(Attr(1)), g.gradient) << g.words;
    }

    Master("EDIT 9\nMOVECOST 17\nPROTECTION 12\nDR 255\nICON\nTRANSPARENT\nNOTENTERABLE\nWINDOW\nGOAWAY\nINVERTED\n"
           "SOMETHING ELSE\nEND\n");
    // The field has four bits: 17 & 15 is 1. The excess must not spill into a neighbouring field,
    // which the exact 12 for protection helps to show. DR 255 is cut to 15 in the same way.
    EXPECT_EQ(AttributeValue(Attr(9), TA_MOVECOST_SHIFT), 1);
    EXPECT_EQ(AttributeValue(Attr(9), TA_PROTECTION_SHIFT), 12);
    EXPECT_EQ(AttributeValue(Attr(9), TA_DR_SHIFT), 15);
    EXPECT_EQ(Attr(9).flags, TA_ICON | TA_TRANSPARENT | TA_NOTENTERABLE | TA_WINDOW | TA_GOAWAY | TA_INVERTED);
    EXPECT_EQ(Boxes(), 0u);

    // Before the first EDIT the keywords go to record 0; bits only add up.
    Master("STOPMOVE B_N\nEDIT 0\nSTOPMOVE B_E\nEND\nEDIT 0\nSTOPMOVE T_S\n");
    // B_N and B_E give 1 + 4. The second EDIT 0 stands after END, so its T_S must not be read.
    EXPECT_EQ(Attr(0).stopMove, 5u);
}

// Lines the reader must pass over without writing anywhere else.
TEST_F(TileFiles, DamagedMasterLinesAreIgnored) {
    const struct {
        const char* text;
        const char* what;
    } cases[] = {
        {"EDIT 1024\nSTOPMOVE B_N\nEND\n", "record beyond the table"},
        {"EDIT -1\nSTOPMOVE B_N\nEND\n", "negative record"},
        {"EDIT\nSTOPMOVE B_N\nEND\n", "record missing"},
        {"EDIT 4X\nSTOPMOVE B_N\nEND\n", "record not a number"},
        {"EDIT 99999999999999999999\nSTOPMOVE B_N\nEND\n", "record overflowing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Master(c.text);
        // The whole table is searched because a refused EDIT must also disable the lines after it.
        // Otherwise STOPMOVE would land in the record selected before, which at the start of a
        // file is record 0.
        for (const TileAttribute& a : g_TileAttributes) ASSERT_EQ(a.stopMove, 0u);
        EXPECT_EQ(Boxes(), 0u);
    }
    // A missing or non-numeric value leaves the field alone, and a surplus one is dropped:
    // VISIBILITY 2 3 stores 2, which differs from the 15 set by EDIT and so proves that the line
    // was read.
    Master("EDIT 7\nMOVECOST\nDR x\nVISIBILITY 2 3\nPROTECTION\t4\nSTOPMOVE\tB_N\nEND\n");
    EXPECT_EQ(AttributeValue(Attr(7), TA_MOVECOST_SHIFT), 0);
    EXPECT_EQ(AttributeValue(Attr(7), TA_DR_SHIFT), 0);
    EXPECT_EQ(AttributeValue(Attr(7), TA_VISIBILITY_SHIFT), 2);
    EXPECT_EQ(AttributeValue(Attr(7), TA_PROTECTION_SHIFT), 0);   // a tab joins the words
    EXPECT_EQ(Attr(7).stopMove, 0u);
}

TEST_F(TileFiles, MasterFileWithoutEndKeepsWhatItReadAndSaysSoOnce) {
    Master("EDIT 3\nSTOPMOVE B_M\nEDIT 4\nSTOPMOVE M_M");   // no END, no final line end
    EXPECT_EQ(Attr(3).stopMove, 16u);
    // The last line counts although no line end follows it.
    EXPECT_EQ(Attr(4).stopMove, 8192u);
    ASSERT_EQ(Boxes(), 1u);
    EXPECT_EQ(plat::MessageBoxLog()[0].caption, "IO ERROR In EngineIO.C");
    // The file opened; its reading failed. Named as it lies on disk.
    EXPECT_EQ(plat::MessageBoxLog()[0].text, "ReadInMasterDefs:Parsing " + ArchShownPath("defs.mas") +
                                                 ": the file ends without its line \"END\".\nWhat it holds before the "
                                                 "break is used; the rest is missing.");
}

TEST_F(TileFiles, MissingOrFolderFilesAreReportedAndReadNothing) {
    // A marker in the table: a file that cannot be opened must leave earlier contents untouched,
    // not clear them.
    Attr(1).stopMove = 7;
    plat::ClearMessageBoxLog();
    ReadInMasterDefs("nothing.mas", g_TileAttributes);
    EXPECT_EQ(LastBox(), "ReadInMasterDefs:Opening nothing.mas: No such file or directory.\nNothing of it is used.");
    EXPECT_EQ(Attr(1).stopMove, 7u);
    // A pipe would never end: it is refused like a folder.
    ASSERT_EQ(mkfifo("pipe.mas", 0600), 0);
    plat::ClearMessageBoxLog();
    ReadInMasterDefs("pipe.mas", g_TileAttributes);
    EXPECT_EQ(LastBox(), "ReadInMasterDefs:Opening pipe.mas: not a regular file.\nNothing of it is used.");
    plat::MakeDirectory("folder.asn");
    plat::ClearMessageBoxLog();
    ReadInDefAssignments("folder.asn", g_TileDefinitions[0]);
    ASSERT_EQ(Boxes(), 1u);
    EXPECT_EQ(LastBox(), "ReadInDefAssignments: Opening folder.asn: Is a directory.\nNothing of it is used.");
}

TEST_F(TileFiles, CrlfLinesReadLikeLfLines) {
    // If the carriage return stayed on the line, the last word would be "B_S\r", which has no
    // value, and the result would be 1 instead of 257. The end line would go unrecognised too and
    // raise a box.
    Master("EDIT 6\r\nSTOPMOVE B_N B_S\r\nICON\r\nEND\r\n");
    EXPECT_EQ(Attr(6).stopMove, 257u);
    EXPECT_EQ(Attr(6).flags, TA_ICON);
    EXPECT_EQ(Boxes(), 0u);
    Assign("7: TYPE 35\r\n0-1: FLAMMABLE\r\nend of file\r\n");
    EXPECT_EQ(Def(7).type, kClassWire);
    EXPECT_EQ(Def(1).flags, TD_FLAMMABLE);
    EXPECT_EQ(Boxes(), 0u);
}

TEST_F(TileFiles, Assignments) {
    // Ranges include both ends, a reversed one such as 9-8 selects nothing, and the blank after
    // the colon may be missing. Comments and unknown keywords pass without a box, and the end line
    // is found in mixed case.
    Assign("7: TYPE 35\n"
           "0-255: SNDTYPE 3\n"
           "10: MACROLNK 11 1 0 0\n"
           "11:MACROLNK 10 -1 0 0\n"
           "12-12: DEF 1023\n"
           "13: DMG1LNK 4\n"
           "13: DMG2LNK -1\n"
           "13: SPECIALLNK 255\n"
           "14: TREATASNONMACRO\n"
           "9-8: DEF 5\n"
           "# a comment\n"
           "15: UNKNOWN 4\n"
           "End Of File\n"
           "16: DEF 9\n");
    EXPECT_EQ(Boxes(), 0u);
    EXPECT_EQ(Def(7).type, 35);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(Def(i).soundType, 3);
    EXPECT_EQ(Def(10).macroNext, 11);
    EXPECT_EQ(Def(10).macroOffset, PackCellIndex(1, 0, 0));
    EXPECT_EQ(Def(11).macroNext, 10);
    // A negative step is not stored as a negative number: -1 in x becomes 364000 + 1. Read such
    // offsets through UnpackCellIndex, not by adding them to a cell index.
    EXPECT_EQ(Def(11).macroOffset, 4 * 91000 + 1);
    // 1023 is the highest attribute accepted; the damaged-line test has 1024 refused.
    EXPECT_EQ(Def(12).attribute, 1023);
    EXPECT_EQ(Def(13).damageLink1, 4);
    // -1 is a legal value here and means no link, whereas -2 is refused.
    EXPECT_EQ(Def(13).damageLink2, -1);
    EXPECT_EQ(Def(13).specialLink, 255);
    EXPECT_EQ(Def(14).flags, TD_TREATASNONMACRO);
    EXPECT_EQ(Def(8).attribute, 0);
    EXPECT_EQ(Def(9).attribute, 0);
    EXPECT_EQ(Def(16).attribute, 0);   // after the end line
    // Other sets keep their cleared values.
    EXPECT_EQ(g_TileDefinitions[2][7].type, 0);
    EXPECT_EQ(g_TileDefinitions[4][0].soundType, 255);
}

TEST_F(TileFiles, DamagedAssignmentLinesAreIgnored) {
    // One bad part voids the entire line: 0-256 does not fill tiles 0 to 255, and DEF 1 2 does not
    // store the 1. This is stricter than the master file, where a surplus value is merely dropped.
    const char* lines[] = {
        "256: DEF 1",          "0-256: DEF 1",       "-1: DEF 1",         "-5-3: DEF 1",       "DEF 1",
        ": DEF 1",             "1 : DEF 1",          "x: DEF 1",          "1-x: DEF 1",        "1: DEF",
        "1: DEF 1024",         "1: DEF -1",          "1: DEF 1 2",        "1: DEF 7Q",         "1: TYPE 256",
        "1: SNDTYPE -1",       "1: DMG1LNK 256",     "1: DMG1LNK -2",     "1: SPECIALLNK",     "1: MACROLNK 2 1 0",
        "1: MACROLNK 2 130 0 0", "1: MACROLNK 2 0 -100 0", "1: MACROLNK 2 0 0 7", "1: MACROLNK 256 0 0 0",
        "1:\tDEF 1",           "1: DEF\t1",          "1:",                "1-2-3: DEF 1",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        // The end line is added so that its absence cannot raise a box; a box would then have to
        // come from the bad line itself.
        Assign(std::string(line) + "\nEND OF FILE\n");
        EXPECT_EQ(Boxes(), 0u);
        for (int i = 0; i < 256; ++i) {
            const TileDefinition& d = Def(i);
            ASSERT_EQ(d.attribute, 0);
            ASSERT_EQ(d.damageLink1, -1);
            ASSERT_EQ(d.specialLink, -1);
            ASSERT_EQ(d.macroNext, -1);
            ASSERT_EQ(d.macroOffset, 0);
            ASSERT_EQ(d.type, 0);
            ASSERT_EQ(d.soundType, 255);
        }
    }
}

TEST_F(TileFiles, AssignmentFileWithoutEndLineKeepsWhatItReadAndSaysSoOnce) {
    // The last line breaks off before its number, so it must leave the 5 from the line above in
    // place.
    Assign("3: DEF 4\n4: DEF 5\n4: DEF");
    EXPECT_EQ(Def(3).attribute, 4);
    EXPECT_EQ(Def(4).attribute, 5);
    ASSERT_EQ(Boxes(), 1u);
    EXPECT_EQ(LastBox(), "ReadInDefAssignments: Parsing set.asn: the file ends without its line \"END OF FILE\".\n"
                         "What it holds before the break is used; the rest is missing.");
}

TEST_F(TileFiles, BrokenMacroRingsAreFoundWithinTheStepLimit) {
    // A ring counts as closed when it returns to its first tile and the steps add up to zero. The
    // first case goes +1, then -1, and has length 2; in the third, two steps of +1 reach tile 1
    // again but two cells away, hence -1.
    const struct {
        const char* text;
        int16_t start, length;
    } cases[] = {
        {"10: MACROLNK 11 1 0 0\n11: MACROLNK 10 -1 0 0\n", 10, 2},
        {"1: MACROLNK 2 1 0 0\n2: MACROLNK 3 1 0 0\n3: MACROLNK 2 -1 0 0\n", 1, -1},   // a -> b -> c -> b
        {"1: MACROLNK 2 1 0 0\n2: MACROLNK 1 1 0 0\n", 1, -1},                          // never back at the start
        {"1: MACROLNK 2 0 0 1\n", 1, -1},                                                // ends in a single tile
        {"1: MACROLNK 1 0 0 0\n", 1, 1},                                                 // its own cell
    };
    for (const auto& c : cases) {
        Assign(std::string(c.text) + "END OF FILE\n");
        // For 1, 2, 3, 2 the walk never meets tile 1 again, so waiting for the start would loop
        // for good; a limit on the steps has to end it.
        EXPECT_EQ(MacroRingLength(3, c.start), c.length) << c.text;
    }
    // A set or tile number outside the tables gives -1 rather than a read past their ends.
    EXPECT_EQ(MacroRingLength(128, 0), -1);
    EXPECT_EQ(MacroRingLength(3, 256), -1);
}

// Long lines are cut at the reader's 79 characters: what is left of a line
// is read as it stands and nothing overruns.
TEST_F(TileFiles, LongLinesAreCut) {
    // STOPMOVE takes 8 characters and each further word 4, so 17 words end at 76 and the cut falls
    // inside the 18th. That leaves "B_", which has no value, and T_S never reaches the mask.
    Master("EDIT 2\nSTOPMOVE B_N B_N B_N B_N B_N B_N B_N B_N B_N B_N B_N B_N B_N B_N B_N B_N B_N B_N B_N B_N T_S\n"
           "END\n");
    EXPECT_EQ(Attr(2).stopMove, 1u);
    // Even when cut, the number keeps 71 zeros, far above 1023 and beyond any integer type, so it
    // must be refused and not wrap round to a valid attribute.
    Assign(std::string("1: DEF 1") + std::string(200, '0') + "\nEND OF FILE\n");
    EXPECT_EQ(Def(1).attribute, 0);
}

// The master file through the data root: LoadMasterDefs clears the table
// first and finds "defs.mas" in Data whatever its case.
TEST_F(TileFiles, MasterDefsComeFromTheSampleDataRoot) {
    // A leftover that the sample file must not explain away: it is gone afterwards because the
    // load clears the table.
    Attr(1000).stopMove = 5;
    plat::ProcessInit(0, nullptr);
    // The start directory has to be in place before the load, which looks for its data from there.
    g_StartDirectory = plat::ProgramFolder();
    plat::ClearMessageBoxLog();
    LoadMasterDefs();
    EXPECT_EQ(Boxes(), 0u) << LastBox();
    EXPECT_EQ(Attr(1000).stopMove, 0u);
    // Grass: a flat walkable floor; slopes N..NW; a tree cannot be entered.
    EXPECT_EQ(Attr(1).stopMove & (kSubFloor | kSubCentre | kSubTop), kSubFloor);
    // Attributes 4 to 11 carry the gradients 1 to 8 in order, so 4 is N and 11 is NW.
    for (int a = 4; a <= 11; ++a) EXPECT_EQ(AttributeGradient(Attr(a)), a - 3);
    EXPECT_TRUE(Attr(18).flags & TA_NOTENTERABLE);
    EXPECT_TRUE(Attr(16).flags & TA_WINDOW);
    EXPECT_TRUE(Attr(21).flags & TA_ICON);
}

// Every sample set's assignments load with no box, point at defined
// attributes and close their macro rings.
TEST_F(TileFiles, SampleAssignmentsLoad) {
    plat::ProcessInit(0, nullptr);
    g_StartDirectory = plat::ProgramFolder();
    LoadMasterDefs();
    // The position in this list is also the index into g_TileDefinitions, so reordering the names
    // would load the walls as ground and break the checks below.
    const char* sets[] = {"ground", "lwall", "rwall", "objects", "cgendam"};
    for (int s = 0; s < 5; ++s) {
        SCOPED_TRACE(sets[s]);
        std::string path = std::string(sets[s]) + ".ASN";   // any case
        // The path is rewritten in place into the one found on disk, which is why the reader gets
        // the same variable.
        ASSERT_EQ(MakeDataPath(&path, 12), 1);
        plat::ClearMessageBoxLog();
        ReadInDefAssignments(path, g_TileDefinitions[s]);
        EXPECT_EQ(Boxes(), 0u) << LastBox();
    }
    // Ground: every image 1..10 walkable flat ground, the road, the water.
    // Each ground tile replaces the one before it in the cell.
    for (int i = 1; i <= 10; ++i) {
        Put(5, 5, 0, 0, Tile(0, i));
        EXPECT_EQ(IsCellWalkable(5, 5, 0), 1) << i;
    }
    Put(5, 5, 0, 0, Tile(0, 12));
    EXPECT_EQ(IsCellWalkable(5, 5, 0), 0);   // water
    Put(5, 5, 0, 0, Tile(0, 13));
    EXPECT_EQ(GetCellBaseClass(5, 5, 0), 1);
    EXPECT_EQ(IsCellWalkable(5, 5, 0), 1);   // a slope
    // Walls and doors.
    Put(5, 5, 0, 1, Tile(1, 0));
    Put(5, 5, 0, 2, Tile(2, 1));
    EXPECT_EQ(IsSlotWall(5, 5, 0, 1), 1);
    EXPECT_EQ(IsSlotDoor(5, 5, 0, 2), 1);
    EXPECT_EQ(g_TileDefinitions[1][1].specialLink, 2);
    // Wire only where a soldier can cut it: in the wall sets, each with a
    // cut form that is no longer wire; never among the centre objects.
    int wires = 0;
    for (int s = 1; s <= 3; ++s)
        for (int t = 0; t < kTilesPerSet; ++t) {
            const TileDefinition& d = g_TileDefinitions[s][t];
            if (d.type != kClassWire) continue;
            ++wires;
            EXPECT_NE(s, 3) << "wire among the centre objects, tile " << t;
            // This must stop the test, since the next line uses the link as an index and a tile
            // without a link holds -1.
            ASSERT_TRUE(d.specialLink >= 0 && d.specialLink < kTilesPerSet) << "set " << s << " tile " << t;
            EXPECT_NE(g_TileDefinitions[s][d.specialLink].type, kClassWire) << "set " << s << " tile " << t;
        }
    EXPECT_EQ(wires, 2) << "the fence of each wall set";
    EXPECT_EQ(g_TileDefinitions[3][0].flags & TD_FLAMMABLE, TD_FLAMMABLE);
    EXPECT_EQ(g_TileDefinitions[4][1].attribute, 20);
    // A ring can be measured from any of its tiles: 6 is the middle of the hedge and still gives
    // 3. Tile 0 is a ring by itself.
    EXPECT_EQ(MacroRingLength(3, 6), 3);
    EXPECT_EQ(MacroRingLength(3, 0), 1);
    // The hedge: 5 -> 6 -> 7 -> 5, offsets summing to nothing.
    int16_t i = 5, x = 0, y = 0, l = 0;
    for (int step = 0; step < 3; ++step) {
        const TileDefinition& d = g_TileDefinitions[3][i];
        int16_t dx = 0, dy = 0, dl = 0;
        // A failed unpack would leave the three zeros in place and make the sum look right, so the
        // test stops here instead.
        ASSERT_EQ(UnpackCellIndex(d.macroOffset, &dx, &dy, &dl), 1);
        x = int16_t(x + dx), y = int16_t(y + dy), l = int16_t(l + dl);
        i = d.macroNext;
    }
    EXPECT_EQ(i, 5);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(l, 0);
}

}  // namespace
