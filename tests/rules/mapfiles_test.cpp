// Map files, saved games and companion mission texts: headers accepted and
// refused, byte-exact round trips, damaged or failing files that change
// nothing, and companion lines read back exactly as written.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/arch.h"
#include "core/texts.h"
#include "map/map_body.h"
#include "map/tokens.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "records/game_tables.h"
#include "records/team.h"
#include "rules/mapfiles.h"
#include "rules_fixture.h"
#include "support/installs.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}
std::string ReadText(const std::string& path) {
    const Bytes b = ReadAll(path);
    return std::string(b.begin(), b.end());
}
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
}
void WriteGzip(const std::string& path, const Bytes& plain) {
    ArchStream* s = ArchOpen(path, "wb");
    ASSERT_NE(nullptr, s);
    if (!plain.empty()) {
        ASSERT_EQ(1, ArchWrite(plain.data(), int32_t(plain.size()), s));
    }
    ASSERT_EQ(1, ArchClose(s));
}

class MapFilesTest : public rulestest::MissionRulesTest {
protected:
    void SetUp() override {
        MissionRulesTest::SetUp();
        g_GameFlowBlock.gameMode = 2;   // a custom mission's block, as the loaders take it
        // A load keeps the view the file saved, so a game loaded compares
        // whole with the one saved (a program fits it to its window after).
        struct KeptView final : HeadlessGameFlow {
            void FitViewAfterLoad() override {}
        };
        testsupport::InstallOwn<KeptView>(g_GameFlowSeat);
        // The bounds a load gives combat's sub-cell grids are recorded.
        testsupport::RecordRulesCombatCalls({"SetStopGridBounds"});
        // Every text the files show exists, so a box is only the one asked for.
        std::string table;
        for (int i = 0; i < 300; ++i) table += "T" + std::to_string(i) + " %s\n";
        WriteText("kez.txt", table);
        ASSERT_EQ(1, LoadTextList("kez.txt"));
        // The object sets the missions are drawn with: a set file that
        // lists no set (a map is refused without its set file).
        testsupport::WriteEmptySetFile("Field");
        plat::ClearMessageBoxLog();
    }
    void TearDown() override {
        MissionRulesTest::TearDown();
    }

    // A mission with start lists, a token and texts.
    static void BuildMission() {
        SetMapName("Field");
        g_MapBounds = {10, 70, 5, 55};
        g_StartLists[0][0] = {PackCellIndex(20, 20, 0), 1, {}};
        g_StartLists[0][1] = {PackCellIndex(21, 20, 0), 1, {}};
        g_StartLists[1][0] = {PackCellIndex(40, 40, 0), 1, {}};
        g_InfoTokens[2] = InfoToken{PackCellIndex(3, 4, 0), kTokenModeCell, 2, 0, 1, 2, {}, PackCellIndex(3, 4, 0), 1, 1, 1, {}};
        g_MissionRecord.timeCode = 9;
        g_MsnChar[0].nationBit = 1;
        g_MissionText.tokenText[2] = "Hold the bridge; # not a comment";
        g_MissionText.briefing = "Take the village.";
        g_MissionText.title = "Mission 1: The Bridge";
    }
    static Bytes Body() {
        Bytes b;
        EncodeMapBody(&b);
        return b;
    }
    static Bytes Engine() {
        Bytes b;
        EncodeEngineBlock(&b);
        return b;
    }
    // The state a load starts from: a program started anew.
    void ResetForLoad() {
        StartAgain();
        ResetAllMsnChars();
    }
    // A map file as SaveMAP writes it, with the header patched.
    static Bytes MapFile(int16_t version, const char* tag, size_t tagBytes = 8) {
        Bytes b;
        EncodeMapFile(&b);
        b[0] = uint8_t(version);
        b[1] = uint8_t(uint16_t(version) >> 8);
        for (size_t i = 0; i < 8; ++i) b[2 + i] = i < tagBytes ? uint8_t(tag[i]) : 'X';
        return b;
    }
};

TEST_F(MapFilesTest, MapSavesUnderItsExtensionAndRoundTripsExactly) {
    BuildMission();
    for (const char* name : {"field.map", "field"}) {
        ASSERT_EQ(1, SaveMAP(name)) << name;
        EXPECT_TRUE(plat::FileExists("field.MAP"));
        EXPECT_TRUE(plat::FileExists("field.txt"));
    }
    const Bytes body = Body();
    ResetForLoad();
    testsupport::Calls().clear();
    ASSERT_EQ(1, LoadMAP("field.MAP"));
    EXPECT_EQ(body, Body());
    EXPECT_EQ("Hold the bridge; # not a comment", g_MissionText.tokenText[2]);
    EXPECT_EQ("Take the village.", g_MissionText.briefing);
    EXPECT_EQ("Mission 1: The Bridge", g_MissionText.title);
    EXPECT_EQ((std::vector<int16_t>{2, 1, 0, 0}),
              std::vector<int16_t>(g_MissionText.startCounts, g_MissionText.startCounts + 4));
    EXPECT_EQ(60, g_MissionText.width);
    EXPECT_EQ(50, g_MissionText.height);
    EXPECT_EQ(2, CountMapStartGroups());
    EXPECT_NE(std::string::npos, testsupport::JoinedCalls().find("SetStopGridBounds:10,69,5,54"));
    // The file is the header and the body, byte for byte.
    Bytes plain;
    EncodeMapFile(&plain);
    ASSERT_EQ(kFileHeaderBytes + kMapBodySize, plain.size());
    EXPECT_EQ(21, plain[0]);
    EXPECT_EQ(0, std::memcmp(plain.data() + 2, "TOV_MAP", 8));
}

TEST_F(MapFilesTest, MapHeadersAcceptedAndRefused) {
    BuildMission();
    struct Case {
        const char* name;
        Bytes file;
        int16_t result;
        size_t boxes;
    };
    const Bytes good = MapFile(21, "TOV_MAP");
    const std::vector<Case> cases = {
        {"v21", good, 1, 0},
        {"v20", MapFile(20, "TOV_MAP"), 1, 1},   // loads after its notice
        {"v19", MapFile(19, "TOV_MAP"), -1, 1},   // refused with a box naming the file
        {"v22", MapFile(22, "TOV_MAP"), -1, 1},
        {"sav tag", MapFile(21, "TOV_SAV"), -1, 1},
        {"unterminated tag", MapFile(21, "TOV_MAP", 7), -1, 1},
        {"five bytes", Bytes(good.begin(), good.begin() + 5), -1, 1},   // the stream's own report
    };
    const Bytes body = Body();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteGzip("m.MAP", c.file);
        ResetForLoad();
        BuildMission();
        const Bytes before = Engine();
        plat::ClearMessageBoxLog();
        EXPECT_EQ(c.result, LoadMAP("m.MAP"));
        // A loaded map reports its missing object sets; a refusal nothing more.
        if (c.result == -1 && c.file.size() > 5) {
            ASSERT_FALSE(plat::MessageBoxLog().empty());
            EXPECT_EQ(plat::MessageBoxLog()[0].caption.rfind("T204 ", 0), 0u);
            EXPECT_EQ(plat::MessageBoxLog()[0].text.rfind("T206 ", 0), 0u);
        }
        if (c.result == -1) EXPECT_EQ(c.boxes, plat::MessageBoxLog().size());
        else EXPECT_EQ(c.boxes, size_t(std::count_if(plat::MessageBoxLog().begin(), plat::MessageBoxLog().end(),
                                                      [](const plat::BoxRecord& b) { return b.caption.rfind("T268 ", 0) == 0; })));
        if (c.result == -1) EXPECT_EQ(before, Engine());
        else EXPECT_EQ(body, Body());
    }
    plat::ClearMessageBoxLog();
    EXPECT_EQ(-1, LoadMAP("missing.MAP"));
    EXPECT_EQ(1u, plat::MessageBoxLog().size());
}

TEST_F(MapFilesTest, DamagedBodyIsReportedOnceAndChangesNothing) {
    BuildMission();
    Bytes good;
    EncodeMapFile(&good);
    Bytes hostile = good;
    // Bounds: x_max far outside the map.
    const size_t bounds = kFileHeaderBytes + 1186503;
    hostile[bounds] = 0xFF;
    hostile[bounds + 1] = 0x7F;
    Bytes longer = good;
    longer.push_back(0);
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"truncated", Bytes(good.begin(), good.end() - 100)},
        {"hostile bounds", hostile},
        {"one byte more than the body", longer},
        {"a second body after the first", [&] {
             Bytes twice = good;
             twice.insert(twice.end(), good.begin() + kFileHeaderBytes, good.end());
             return twice;
         }()},
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        WriteGzip("bad.MAP", file);
        WriteText("bad.txt", "other\n");
        ResetForLoad();
        SetMapName("Before");
        g_MissionText.title = "kept";
        const Bytes before = Engine();
        plat::ClearMessageBoxLog();
        EXPECT_EQ(-1, LoadMAP("bad.MAP"));
        EXPECT_EQ(1u, plat::MessageBoxLog().size());
        EXPECT_EQ(before, Engine());
        EXPECT_EQ("kept", g_MissionText.title);
    }
}

TEST_F(MapFilesTest, FailedSaveLeavesThePreviousFilesWhole) {
    BuildMission();
    ASSERT_EQ(1, SaveMAP("keep.MAP"));
    const Bytes oldMap = ReadAll("keep.MAP");
    const std::string oldText = ReadText("keep.txt");
    g_MissionText.title = "changed";
    g_MapBounds = {0, 130, 0, 100};
    const int64_t text = int64_t(oldText.size());
    for (int64_t after : {int64_t(0), text / 2, text + 10}) {
        SCOPED_TRACE(after);
        // Each failed save is told once, of the file the user knows (a map
        // as the map, a saved game's text as the text): never of its staged
        // name.
        for (const char* file : {"keep.MAP", "keep.SAV"}) {
            plat::ClearMessageBoxLog();
            plat::FailWritesAfter(after);
            EXPECT_EQ(-1, file[5] == 'M' ? SaveMAP(file) : SaveGAME(file));
            plat::FailWritesAfter(-1);
            const std::string named = after < text && file[5] == 'S' ? "keep.txt" : file;
            ASSERT_EQ(plat::MessageBoxLog().size(), 1u) << file;
            EXPECT_NE(plat::MessageBoxLog()[0].text.find(ArchShownPath(named) + ":"), std::string::npos)
                << plat::MessageBoxLog()[0].text;
        }
        EXPECT_EQ(oldMap, ReadAll("keep.MAP"));
        EXPECT_EQ(oldText, ReadText("keep.txt"));
        EXPECT_FALSE(plat::FileExists("keep.SAV"));
    }
}

// The builder killed at any moment of a save over an existing map (the
// files stand still after the k-th rename, temporary files left as a kill
// leaves them): the next load reads the old map with the old text or the new
// map with the new text, never a mix, and nothing else is left beside them.
TEST_F(MapFilesTest, SaveKilledAtAnyMomentLoadsOneSavesMapAndText) {
    bool sawOld = false, sawNew = false;
    for (int64_t k = 0; k <= 4; ++k) {
        SCOPED_TRACE(k);
        std::filesystem::remove_all("m");
        std::filesystem::create_directory("m");
        BuildMission();
        ASSERT_EQ(1, SaveMAP("m/Victim.MAP"));
        const Bytes oldBody = Body();
        g_MissionText.title = "new title";
        g_MapBounds = {0, 130, 0, 100};
        const Bytes newBody = Body();
        plat::StopFileChangesAfterRenames(k);
        SaveMAP("m/Victim.MAP");
        plat::StopFileChangesAfterRenames(-1);
        ResetForLoad();
        ASSERT_EQ(1, LoadMAP("m/Victim.MAP"));
        if (g_MissionText.title == "new title") {
            sawNew = true;
            EXPECT_EQ(newBody, Body());
        } else {
            sawOld = true;
            EXPECT_EQ("Mission 1: The Bridge", g_MissionText.title);
            EXPECT_EQ(oldBody, Body());
        }
        std::vector<plat::DirEntry> files;
        ASSERT_TRUE(plat::ListDirectory("m", &files));
        std::string names;
        for (const auto& f : files) names += f.name + " ";
        EXPECT_EQ("Victim.MAP Victim.txt ", names);
    }
    EXPECT_TRUE(sawOld);
    EXPECT_TRUE(sawNew);
}

TEST_F(MapFilesTest, SavedGameRestoresSidesAndTurnExactly) {
    BuildMission();
    g_TeamTable[3].inPlay = 1;
    g_TeamTable[3].soldier = 7;
    g_TeamTable[3].memberCount = 1;
    g_TeamTable[3].members[0] = {2, 7, 1};
    g_TeamTable[3].seenMask = 0x8000000001ull;
    CurrentSide = 3;
    ViewingSide = 5;
    g_TurnState.turn = 12;
    g_TurnState.playerNationPresent = 1;
    ASSERT_EQ(1, SaveGAME("save_g/A0000001.SAV"));
    EXPECT_TRUE(plat::FileExists("save_g/A0000001.txt"));
    const Bytes engine = Engine();
    ResetForLoad();
    ASSERT_EQ(1, LoadGAME("save_g/A0000001.SAV"));
    EXPECT_EQ(engine, Engine());
    EXPECT_EQ(3, CurrentSide);
    EXPECT_EQ(5, ViewingSide);
    EXPECT_EQ(0x8000000001ull, g_TeamTable[3].seenMask);
    EXPECT_EQ("Mission 1: The Bridge", g_MissionText.title);
}

// Saves one after another each hold their own game, whatever the one
// before them held.
TEST_F(MapFilesTest, SuccessiveSavesEachHoldTheirOwnGame) {
    BuildMission();
    struct Game {
        const char* path;
        int32_t turn, side;
        Bytes engine;
    };
    Game games[] = {{"save_s/A0000001.SAV", 12, 3, {}}, {"save_s/A0000002.SAV", 13, 1, {}}};
    for (Game& g : games) {
        g_TurnState.turn = g.turn;
        CurrentSide = g.side;
        ASSERT_EQ(1, SaveGAME(g.path));
        g.engine = Engine();
    }
    ASSERT_NE(games[0].engine, games[1].engine);
    for (const Game& g : games) {
        ResetForLoad();
        ASSERT_EQ(1, LoadGAME(g.path)) << g.path;
        EXPECT_EQ(g.engine, Engine()) << g.path;
        EXPECT_EQ(g.turn, g_TurnState.turn) << g.path;
        EXPECT_EQ(g.side, CurrentSide) << g.path;
    }
}

TEST_F(MapFilesTest, SavedGameRefusalsChangeNothing) {
    BuildMission();
    ASSERT_EQ(1, SaveGAME("g.SAV"));
    Bytes plain;
    EncodeSaveFile(&plain);
    ASSERT_EQ(kFileHeaderBytes + kEngineBlockSize, plain.size());
    Bytes wrongTag = plain;
    std::memcpy(wrongTag.data() + 2, "TOV_MAP\x01", 8);
    Bytes badSide = plain;
    badSide[kFileHeaderBytes + 1777463] = 40;   // CurrentSide
    Bytes badTeam = plain;
    badTeam[kFileHeaderBytes + 1739373 + 3 * 952 + 32] = 41;   // memberCount of side 3
    Bytes longer = plain;
    longer.insert(longer.end(), {1, 2, 3});
    auto version = [&](int16_t v) {
        Bytes b = plain;
        b[0] = uint8_t(v);
        b[1] = uint8_t(uint16_t(v) >> 8);
        return b;
    };
    struct Case {
        const char* name;
        Bytes file;
        size_t boxes;
    };
    // A header refused shows one box: the notice, what was found and the
    // file; a five-byte file only the stream's own report of the short read.
    const std::vector<Case> cases = {
        {"wrong tag", wrongTag, 1},
        {"version 2", version(2), 1},
        {"version 4", version(4), 1},
        {"version 21 (a map's)", version(21), 1},
        {"five bytes", Bytes(plain.begin(), plain.begin() + 5), 1},
        {"current side", badSide, 1},
        {"member count", badTeam, 1},
        {"truncated", Bytes(plain.begin(), plain.begin() + 5000), 1},
        {"three bytes more than the block", longer, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteGzip("bad.SAV", c.file);
        ResetForLoad();
        const Bytes before = Engine();
        plat::ClearMessageBoxLog();
        EXPECT_EQ(-1, LoadGAME("bad.SAV"));
        EXPECT_EQ(c.boxes, plat::MessageBoxLog().size());
        EXPECT_EQ(before, Engine());
    }
    // The found tag is shown escaped, never read past its 8 bytes.
    WriteGzip("bad.SAV", wrongTag);
    plat::ClearMessageBoxLog();
    EXPECT_EQ(-1, LoadGAME("bad.SAV"));
    ASSERT_EQ(1u, plat::MessageBoxLog().size());
    EXPECT_NE(std::string::npos, plat::MessageBoxLog()[0].text.find("type TOV_MAP\\x01"));
    EXPECT_NE(std::string::npos, plat::MessageBoxLog()[0].text.find("/bad.SAV: not a saved game of this version."));
}

// A saved game or map is taken only whole: one cut by 1 to 10 bytes (its
// trailer, then the end of its compressed data), lengthened by a byte or a
// second member, or whose check is damaged is refused with one box that
// names it and says why, and changes nothing; one whose magic is damaged is
// said to be no compressed file of its kind. A header with a file name is a
// gzip header like any: the file loads.
TEST_F(MapFilesTest, OnlyAWholeFileLoads) {
    BuildMission();
    ASSERT_EQ(1, SaveGAME("g.SAV"));
    ASSERT_EQ(1, SaveMAP("m.MAP"));
    const Bytes engine = Engine();
    const Bytes body = Body();
    struct Variant {
        std::string name;
        Bytes (*of)(const Bytes& member, size_t k);
        size_t k;
        const char* why;   // nullptr: it loads
    };
    std::vector<Variant> variants = {
        {"as saved", [](const Bytes& member, size_t) { return member; }, 0, nullptr},
        {"a named header",
         [](const Bytes& member, size_t) {
             Bytes file = member;
             file[3] = 0x08;
             file.insert(file.begin() + 10, {'g', 0});
             return file;
         },
         0, nullptr},
        {"a second member",
         [](const Bytes& member, size_t) {
             Bytes file = member;
             file.insert(file.end(), member.begin(), member.end());
             return file;
         },
         0, "more bytes follow its compressed data"},
        {"a byte appended",
         [](const Bytes& member, size_t) {
             Bytes file = member;
             file.push_back(0);
             return file;
         },
         0, "more bytes follow its compressed data"},
        {"a damaged check",
         [](const Bytes& member, size_t) {
             Bytes file = member;
             file[file.size() - 8] ^= 1;
             return file;
         },
         0, "its check sum does not match its data: the file is damaged"},
        {"its magic damaged",
         [](const Bytes& member, size_t) {
             Bytes file = member;
             file[0] ^= 0xFF;
             return file;
         },
         0, "not a compressed %s file"},
    };
    for (size_t k = 1; k <= 10; ++k)
        variants.push_back({"cut by " + std::to_string(k),
                            [](const Bytes& member, size_t n) { return Bytes(member.begin(), member.end() - long(n)); },
                            k, "it is cut short: its end is missing"});
    const Bytes savedMember = ReadAll("g.SAV"), mapMember = ReadAll("m.MAP");
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        for (const char* kind : {"saved game", "map"}) {
            const bool saved = kind[0] == 's';
            const std::string path = saved ? "v.SAV" : "v.MAP";
            const Bytes file = v.of(saved ? savedMember : mapMember, v.k);
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
            WriteText("v.txt", ReadText("g.txt"));
            ResetForLoad();
            const Bytes before = Engine();
            plat::ClearMessageBoxLog();
            const int16_t result = saved ? LoadGAME(path.c_str()) : LoadMAP(path.c_str());
            if (!v.why) {
                EXPECT_EQ(result, 1) << kind;
                if (saved) {
                    EXPECT_EQ(engine, Engine());
                } else {
                    EXPECT_EQ(body, Body());
                }
                continue;
            }
            EXPECT_EQ(result, -1) << kind;
            EXPECT_EQ(before, Engine()) << kind;
            ASSERT_EQ(plat::MessageBoxLog().size(), 1u) << kind;
            std::string why = v.why;
            if (why.find("%s") != std::string::npos) why.replace(why.find("%s"), 2, kind);
            EXPECT_EQ(plat::MessageBoxLog()[0].text, std::string(saved ? "Saved game refused: " : "Map refused: ") +
                                                         ArchShownPath(path) + ": " + why)
                << kind;
        }
    }
}

// A map or saved game whose map name (and so its object set) is damaged
// under a whole check sum, or whose set is gone: refused before anything
// changes, one box naming the file and the set and why.
TEST_F(MapFilesTest, AFileWhoseObjectSetCannotBeFoundIsRefused) {
    BuildMission();
    const std::string names[] = {"\262ield", "Gone"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        SetMapName(name.c_str());
        ASSERT_EQ(1, SaveGAME("g.SAV"));
        ASSERT_EQ(1, SaveMAP("m.MAP"));
        for (const char* path : {"g.SAV", "m.MAP"}) {
            ResetForLoad();
            SetMapName("Before");
            const Bytes before = Engine();
            plat::ClearMessageBoxLog();
            EXPECT_EQ(-1, path[0] == 'g' ? LoadGAME(path) : LoadMAP(path));
            EXPECT_EQ(before, Engine());
            ASSERT_EQ(plat::MessageBoxLog().size(), 1u);
            EXPECT_EQ(plat::MessageBoxLog()[0].text,
                      std::string(path[0] == 'g' ? "Saved game refused: " : "Map refused: ") + ArchShownPath(path) +
                          ": the object set it is drawn with cannot be found.\n" +
                          ArchShownPath("tarrow/Sets/" + name + ".set") + ": No such file or directory.");
        }
    }
}

TEST_F(MapFilesTest, CompanionLinesReadBackAsWritten) {
    const std::string long1534(1534, 'a'), long1535(1535, 'b');
    g_MissionText.tokenText[0] = long1534;
    g_MissionText.tokenText[1] = long1535;
    g_MissionText.tokenText[2] = "two\nlines\r\nhere";
    g_MissionText.title = std::string(100, 't');
    ASSERT_EQ(1, WriteMissionText("c.txt"));
    StartAgain();
    ASSERT_EQ(1, ReadMissionText("c.txt"));
    EXPECT_EQ(long1534, g_MissionText.tokenText[0]);
    EXPECT_EQ(long1535, g_MissionText.tokenText[1]);
    EXPECT_EQ("two lines  here", g_MissionText.tokenText[2]);
    EXPECT_EQ("", g_MissionText.tokenText[3]);
    EXPECT_EQ(std::string(79, 't'), g_MissionText.title);
}

TEST_F(MapFilesTest, CompanionReaderCases) {
    std::string lines;
    for (int i = 0; i < 40; ++i) lines += "token" + std::to_string(i) + "\r\n";
    struct Case {
        const char* name;
        std::string file;
        std::string token5, briefing;
        std::vector<int16_t> counts;
        int16_t width, stamp;
    };
    const std::string over = std::string(2000, 'x') + "\n";
    const std::vector<Case> cases = {
        {"crlf", lines + "brief\r\ntitle\r\n1 : 4\r\n2 : 4\r\n3 : 0\r\n4 : 0\r\n60\r\n50\r\n12345\r\n", "token5", "brief",
         {4, 4, 0, 0}, 60, 12345},
        {"over-long line shifts nothing", over + lines.substr(8) + "brief\ntitle\n1 : 1\n2 : 0\n3 : 0\n4 : 0\n7\n8\n9\n",
         "token5", "brief", {1, 0, 0, 0}, 7, 9},
        {"count without colon, out of range", lines + "b\nt\n1 4\n2 : 99\n3 : -3\n4 : x\n99999\n1\n2\n", "token5", "b",
         {0, 8, 0, 0}, 0, 2},
        {"short file keeps the rest", "only\n", "", " ", {0, 0, 0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartAgain();
        WriteText("r.txt", c.file);
        ASSERT_EQ(1, ReadMissionText("r.txt"));
        EXPECT_EQ(c.token5, g_MissionText.tokenText[5]);
        EXPECT_EQ(c.briefing, g_MissionText.briefing);
        EXPECT_EQ(c.counts, std::vector<int16_t>(g_MissionText.startCounts, g_MissionText.startCounts + 4));
        EXPECT_EQ(c.width, g_MissionText.width);
        EXPECT_EQ(c.stamp, g_MissionText.stamp);
    }
    EXPECT_EQ(-1, ReadMissionText("none.txt"));
    EXPECT_EQ("", CompanionTextPath("ab"));
    EXPECT_EQ("x.txt", CompanionTextPath("x.MAP"));
}

// A map or saved game whose mission text is missing or cut short: said
// once, with the file. The game refuses it and keeps everything as it was;
// the builder opens the map without its texts, for the designer to write
// them again.
TEST_F(MapFilesTest, CompanionMissingOrCutIsSaidAndRefusedByTheGame) {
    BuildMission();
    ASSERT_EQ(1, SaveMAP("solo.MAP"));
    ASSERT_EQ(1, SaveGAME("solo.SAV"));
    const std::string whole = testsupport::ReadFile("solo.txt");
    const struct {
        const char* name;
        bool present;
        std::string text;
        const char* why;
    } cases[] = {
        {"missing", false, "", "No such file or directory"},
        {"empty", true, "", "it ends after 0 of its 49 lines"},
        {"zeroed", true, std::string(whole.size(), '\0'), "not text (byte 0 in line 1)"},
        {"random bytes", true, "title\n\x01\x02\x03 rest\n", "not text (byte 1 in line 2)"},
        {"cut after the title", true, whole.substr(0, whole.find("1 : ")), "it ends after 42 of its 49 lines"},
        {"without its stamp", true, whole.substr(0, whole.rfind('\n', whole.size() - 2) + 1),
         "it ends after 48 of its 49 lines"},
    };
    const std::string shown = ArchShownPath("solo.txt");
    for (const auto& c : cases) {
        for (const bool game : {false, true}) {
            for (const char* file : {"solo.MAP", "solo.SAV"}) {
                SCOPED_TRACE(std::string(c.name) + (game ? " in the game " : " in the builder ") + file);
                const bool saved = file[5] == 'S';
                ResetForLoad();
                BuildMission();
                std::filesystem::remove("solo.txt");
                if (c.present) WriteText("solo.txt", c.text);
                // The game requires the mission text; the builder opens a map without it.
                testsupport::RecordGameFlowCalls({"MissionTextRequired"});
                testsupport::SetHookAnswer("MissionTextRequired", game ? 1 : 0);
                g_MissionText.tokenText[2] = "previous";
                g_MissionText.startCounts[0] = 3;
                const Bytes before = Engine();
                plat::ClearMessageBoxLog();
                const int16_t loaded = saved ? LoadGAME(file) : LoadMAP(file);
                // (The builder's load goes on to the map's object sets, which
                // this folder does not have: their own boxes follow.)
                std::vector<plat::BoxRecord> said;
                for (const plat::BoxRecord& b : plat::MessageBoxLog())
                    if (b.text.find("mission text") != std::string::npos) said.push_back(b);
                ASSERT_EQ(said.size(), 1u);
                if (game) { EXPECT_EQ(plat::MessageBoxLog().size(), 1u); }
                EXPECT_EQ(said[0].caption, saved ? "T96 %s" : "T204 %s");
                EXPECT_EQ(said[0].text,
                          "Could not read the mission text " + shown + ": " + c.why + "." +
                              (game ? "" : "\nThe map is opened without its texts."));
                if (game) {
                    EXPECT_EQ(-1, loaded);
                    EXPECT_EQ(before, Engine());
                    EXPECT_EQ("previous", g_MissionText.tokenText[2]);
                    EXPECT_EQ(3, g_MissionText.startCounts[0]);
                } else {
                    EXPECT_EQ(1, loaded);
                    EXPECT_EQ("", g_MissionText.tokenText[2]);
                    EXPECT_EQ(" ", g_MissionText.briefing);
                    EXPECT_EQ(0, CountMapStartGroups());
                    EXPECT_EQ(60, g_MissionText.width);
                }
            }
        }
    }
    // The whole text again: both load with their texts, and nothing is said
    // of them.
    WriteText("solo.txt", whole);
    testsupport::RecordGameFlowCalls({"MissionTextRequired"});
    testsupport::SetHookAnswer("MissionTextRequired", 1);
    plat::ClearMessageBoxLog();
    ASSERT_EQ(1, LoadMAP("solo.MAP"));
    EXPECT_EQ("Hold the bridge; # not a comment", g_MissionText.tokenText[2]);
    ASSERT_EQ(1, LoadGAME("solo.SAV"));
    for (const plat::BoxRecord& b : plat::MessageBoxLog()) EXPECT_EQ(b.text.find("mission text"), std::string::npos);
}

}  // namespace
