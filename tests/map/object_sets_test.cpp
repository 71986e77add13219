// Loading a map's object sets: the tile-set numbering for every set file,
// the fixed sets after the listed ones, the origin shift, files that are
// missing or damaged, and the sets of the sample data root.
#include <filesystem>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/dataroot.h"
#include "display/display.h"
#include "map/object_sets.h"
#include "map/sprite_access.h"
#include "map_fixture.h"
#include "platform/platform.h"
#include "sprite/areas.h"
#include "sprite/rle_encode.h"
#include "sprite/sprite.h"
#include "test_support.h"
#include "support/recorders.h"

using namespace maptest;

namespace {

// Every sprite file of a test is told apart by its sprite count; the
// assignments of a set give tile 0 the attribute 100 + that count.
constexpr int kSpecials = 2, kCgendam = 3, kCan = 4, kToken = 5, kPeople = 6, kTurret = 7;
int ListedCount(int k) { return 10 + k; }

class SetLoading : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        ASSERT_EQ(DisplayOpenForTests(640, 480), 1);
        InitSpriteTables();
        g_StartDirectory = dir.path();
        plat::ClearMessageBoxLog();
    }
    void TearDown() override {
        MapTest::TearDown();
    }

    static void Write(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        testsupport::WriteFile(path, bytes);
    }
    // count sprites of 4 x 2 pixels, the first stored at (x, y).
    static void Obj(const std::string& name, int count, int16_t x = 209, int16_t y = 320) {
        SpriteFileImage image;
        static const uint8_t kRows[] = {4, 9, 0, 4, 9, 0};   // two rows of four pixels of colour 9
        for (int i = 0; i < count; ++i) {
            Sprite s;
            s.x = i == 0 ? x : int16_t(209 + i);
            s.y = i == 0 ? y : int16_t(320 - i);
            s.width = 4;
            s.height = 2;
            s.rowBytes = sizeof(kRows);
            s.rows = kRows;
            ASSERT_EQ(image.AddSprite(s), 1);
        }
        const std::vector<uint8_t> bytes = image.Finish();
        Write("tarrow/Obj/" + name + ".obj", std::string(bytes.begin(), bytes.end()));
    }
    static void Asn(const std::string& name, int id) {
        Write("tarrow/Assign/" + name + ".asn", "0: DEF " + std::to_string(100 + id) + "\nEND OF FILE\n");
    }
    static void SetFile(const std::string& name, const std::string& counts, const std::vector<std::string>& names) {
        std::string text = "# " + name + "\nA description\nDefs\n" + counts + "\n";
        for (const std::string& n : names) text += n + "\n";
        Write("tarrow/Sets/" + name + ".set", text);
    }
    // The files of the fixed sets and of listed sets s0 .. s(n-1).
    static void Files(int listed) {
        Obj("specials", kSpecials);
        Obj("cgendam", kCgendam);
        Asn("cgendam", kCgendam);
        Obj("can", kCan);
        Obj("token", kToken);
        Obj("people", kPeople);
        Obj("turret", kTurret);
        for (int k = 0; k < listed; ++k) {
            Obj("s" + std::to_string(k), ListedCount(k));
            Asn("s" + std::to_string(k), ListedCount(k));
        }
    }
    static std::vector<std::string> Names(int n) {
        std::vector<std::string> names;
        for (int k = 0; k < n; ++k) names.push_back("s" + std::to_string(k));
        return names;
    }
    static std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto& b : plat::MessageBoxLog()) texts.push_back(b.caption + ": " + b.text);
        return texts;
    }
};

// The listed sets in file order, then cgendam, can, token, people and
// turret; tile set k is object area k, a set that does not load an empty
// area in its place.
TEST_F(SetLoading, TileSetNumbering) {
    const struct {
        const char* what;
        const char* counts;
        int listed;
        std::vector<std::string> removed;   // files taken away after writing
        std::vector<int> areas;             // sprite count per tile set (0: empty placeholder)
        int problems;                       // boxes about sprite files: one for each that failed
    } cases[] = {
        {"no listed set", "0 0 0 0", 0, {}, {kCgendam, kCan, kToken, kPeople, kTurret}, 0},
        {"two surfaces, a left, a right and three centre sets", "2 1 1 3", 7, {},
         {10, 11, 12, 13, 14, 15, 16, kCgendam, kCan, kToken, kPeople, kTurret}, 0},
        {"a listed set's sprite file missing", "2 1 1 3", 7, {"tarrow/Obj/s1.obj"},
         {10, 0, 12, 13, 14, 15, 16, kCgendam, kCan, kToken, kPeople, kTurret}, 1},
        {"the first set's sprite file damaged", "1 0 0 1", 2, {"tarrow/Obj/s0.obj!"},
         {0, 11, kCgendam, kCan, kToken, kPeople, kTurret}, 1},
        {"the damage set and the canisters missing", "1 0 0 0", 1, {"tarrow/Obj/cgendam.obj", "tarrow/Obj/can.obj"},
         {10, 0, 0, kToken, kPeople, kTurret}, 2},
        {"an assignment file missing", "1 1 0 0", 2, {"tarrow/Assign/s0.asn"},
         {10, 11, kCgendam, kCan, kToken, kPeople, kTurret}, 0},
        {"one sprite in a listed set", "1 0 0 0", 1, {"one"}, {1, kCgendam, kCan, kToken, kPeople, kTurret}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartAgain();
        std::filesystem::remove_all("tarrow");
        Files(c.listed);
        for (const std::string& r : c.removed) {
            if (r == "one") {
                Obj("s0", 1);
            } else if (r.back() == '!') {
                Write(r.substr(0, r.size() - 1), "not a sprite file");
            } else {
                std::filesystem::remove(r);
            }
        }
        SetFile("Mission", c.counts, Names(c.listed));
        plat::ClearMessageBoxLog();
        ReadInMissionFlcs("Mission");

        ASSERT_EQ(g_ObjAreaCount, int(c.areas.size()));
        for (size_t k = 0; k < c.areas.size(); ++k) {
            EXPECT_EQ(TileSetImageCount(int16_t(k)), c.areas[k]) << "tile set " << k;
            EXPECT_EQ(ObjAreaSet(int16_t(k)).count, c.areas[k]) << "area " << k;
        }
        EXPECT_EQ(TileSetImageCount(int16_t(c.areas.size())), 0);
        EXPECT_EQ(TileSetImageCount(-1), 0);
        // Definitions follow the place in the set file, whatever loaded.
        for (int k = 0; k < c.listed; ++k) {
            const bool asnMissing = !c.removed.empty() && c.removed[0] == "tarrow/Assign/s" + std::to_string(k) + ".asn";
            EXPECT_EQ(g_TileDefinitions[k][0].attribute, asnMissing ? 0 : 100 + ListedCount(k)) << k;
        }
        EXPECT_EQ(g_TileDefinitions[c.listed][0].attribute, 100 + kCgendam);
        EXPECT_EQ(g_TileDefinitions[c.listed + 1][0].attribute, 0);   // the fixed sets have no definitions
        EXPECT_EQ(GetCanisterSetNumber(), c.listed + 1);
        EXPECT_EQ(GetTokenSetNumber(), c.listed + 2);
        EXPECT_EQ(GetPeopleSetNumber(), c.listed + 3);
        EXPECT_EQ(GetTurretSetNumber(), c.listed + 4);
        EXPECT_EQ(g_MiscAreaCount, 1);
        EXPECT_EQ(g_MiscAreaSpriteCount[0], kSpecials);
        // Each set that failed is said once, naming its file and why: the
        // sprite loader's box when the file is there, else the set loader's.
        int problems = 0;
        for (const auto& b : plat::MessageBoxLog()) problems += b.text.find("/tarrow/Obj/") != std::string::npos;
        EXPECT_EQ(problems, c.problems) << testing::PrintToString(Boxes());
    }
}

TEST_F(SetLoading, GroupCounts) {
    Files(7);
    SetFile("Mission", "2 1 1 3", Names(7));
    ReadInMissionFlcs("Mission");
    EXPECT_EQ(GetSurfaceSetCount(), 2);
    EXPECT_EQ(GetLeftSetCount(), 1);
    EXPECT_EQ(GetRightSetCount(), 1);
    EXPECT_EQ(GetCenterSetCount(), 3);
    EXPECT_TRUE(Boxes().empty()) << testing::PrintToString(Boxes());
}

// Offsets are measured from the cell's anchor once loaded, shifted once per
// load from the file's values; the engine's own sprites too.
TEST_F(SetLoading, OriginShiftOncePerLoad) {
    Files(2);
    Obj("s0", 3, 209, 320);
    Obj("s1", 3, 0, 0);
    Obj("specials", 2, 219, 300);
    SetFile("Mission", "1 0 0 1", Names(2));
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        ReadInMissionFlcs("Mission");
        const SpriteSet s0 = ObjAreaSet(0), s1 = ObjAreaSet(1), turret = ObjAreaSet(6);
        EXPECT_EQ(GetSpriteOffsetX(&s0, 0), 0);
        EXPECT_EQ(GetSpriteOffsetY(&s0, 0), 0);
        EXPECT_EQ(GetSpriteOffsetX(&s1, 0), -209);
        EXPECT_EQ(GetSpriteOffsetY(&s1, 0), -320);
        EXPECT_EQ(GetSpriteOffsetX(&s0, 2), 2);
        EXPECT_EQ(GetSpriteOffsetY(&s0, 2), -2);
        EXPECT_EQ(GetSpriteOffsetX(&turret, 0), 0);
        const SpriteSet specials{miscareas[0], g_MiscAreaSpriteCount[0]};
        EXPECT_EQ(GetSpriteOffsetX(&specials, 0), 10);
        EXPECT_EQ(GetSpriteOffsetY(&specials, 0), -20);
    }
    // The accessors leave images the set does not hold alone.
    const SpriteSet s0 = ObjAreaSet(0);
    EXPECT_EQ(GetSpriteOffsetX(&s0, 3), 0);
    SetSpriteOffsetX(&s0, 3, 5);
    SetSpriteOffsetY(&s0, -1, 5);
    EXPECT_EQ(GetSpriteOffsetY(&s0, -1), 0);
}

// Names in any letter case find their files; the map name too.
TEST_F(SetLoading, NamesInAnotherLetterCase) {
    Files(2);
    SetFile("Msn01", "1 1 0 0", {"S0", "s1"});
    ReadInMissionFlcs("MSN01");
    EXPECT_TRUE(Boxes().empty()) << testing::PrintToString(Boxes());
    EXPECT_EQ(TileSetImageCount(0), ListedCount(0));
    EXPECT_EQ(g_TileDefinitions[0][0].attribute, 100 + ListedCount(0));
}

// Set files the loader refuses or cannot finish: the loader's boxes, the
// definitions before the call kept when the counts are not read, nothing
// written beyond the 128 tile sets.
TEST_F(SetLoading, DamagedSetFiles) {
    const struct {
        const char* what;
        const char* text;   // null: no set file
        const char* box;
        bool definitionsKept;
        int areas;          // object areas in use afterwards
    } cases[] = {
        {"no set file", nullptr, "EngineIO.c:ReadInMissionFlcs(): Error Opening tarrow/Sets/Mission.set", true, 0},
        {"no counts line", "desc\nDefs\n", "EngineIO.c:ReadInMissionFlcs: Error Parsing ", true, 0},
        {"three counts", "desc\nDefs\n1 1 1\ns0\n", "EngineIO.c:ReadInMissionFlcs: Error Parsing ", true, 0},
        {"a word for a count", "desc\nDefs\n1 x 0 0\ns0\n", "EngineIO.c:ReadInMissionFlcs: Error Parsing ", true, 0},
        {"a negative count", "desc\nDefs\n2 -1 0 0\ns0\n", "EngineIO.c:ReadInMissionFlcs: Error Parsing ", true, 0},
        {"more than 123 sets", "desc\nDefs\n100 20 3 1\ns0\n", "EngineIO.c:ReadInMissionFlcs: Error Parsing ", true, 0},
        {"a count beyond 16 bits", "desc\nDefs\n65537 0 0 0\ns0\n", "EngineIO.c:ReadInMissionFlcs: Error Parsing ",
         true, 0},
        {"a set name missing", "desc\nDefs\n2 0 0 0\ns0\n", "EngineIO.c:ReadInMissionFlcs: Error Parsing ", false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartAgain();
        std::filesystem::remove_all("tarrow");
        Files(1);
        if (c.text) Write("tarrow/Sets/Mission.set", c.text);
        g_TileDefinitions[5][9].attribute = 77;   // what a previous load left
        plat::ClearMessageBoxLog();
        ReadInMissionFlcs("Mission");
        // The file is named where it lies (or was looked for) on disk.
        const std::vector<std::string> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u) << testing::PrintToString(boxes);
        EXPECT_EQ(testsupport::WithoutCurrentFolder(boxes[0]).rfind(c.box, 0), 0u) << boxes[0];
        EXPECT_EQ(g_TileDefinitions[5][9].attribute, c.definitionsKept ? 77 : 0);
        EXPECT_EQ(g_ObjAreaCount, c.areas);
        // The engine's own sprites load first in every case.
        EXPECT_EQ(g_MiscAreaSpriteCount[0], kSpecials);
        EXPECT_EQ(GetTokenSetNumber(), -1);
    }
    // The sets read before the missing name stay, unshifted.
    EXPECT_EQ(g_TileDefinitions[0][0].attribute, 100 + ListedCount(0));
    const SpriteSet s0 = ObjAreaSet(0);
    EXPECT_EQ(GetSpriteOffsetX(&s0, 0), 209);
}

// 123 listed sets fill the 128 object areas with the fixed ones.
TEST_F(SetLoading, AtMost123ListedSets) {
    Files(1);
    SetFile("Full", "100 20 2 1", std::vector<std::string>(123, "s0"));
    ReadInMissionFlcs("Full");
    EXPECT_TRUE(Boxes().empty()) << testing::PrintToString(Boxes());
    EXPECT_EQ(g_ObjAreaCount, 128);
    EXPECT_EQ(GetTurretSetNumber(), 127);
    EXPECT_EQ(TileSetImageCount(127), kTurret);
    EXPECT_EQ(g_TileDefinitions[122][0].attribute, 100 + ListedCount(0));
    EXPECT_EQ(g_TileDefinitions[123][0].attribute, 100 + kCgendam);
}

// Set, object-set and assignment names go through the data-root search:
// nothing outside the root is read.
TEST_F(SetLoading, NamesOutsideTheDataRootAreRefused) {
    Files(0);
    Obj("../outside", 9);
    Write("tarrow/outside.asn", "0: DEF 55\nEND OF FILE\n");
    SetFile("Mission", "1 0 0 0", {"../outside"});
    ReadInMissionFlcs("Mission");
    EXPECT_EQ(TileSetImageCount(0), 0);
    EXPECT_EQ(g_TileDefinitions[0][0].attribute, 0);
    ReadInMissionFlcs("../Sets/Mission");
    EXPECT_EQ(Boxes().back(), "EngineIO.c:ReadInMissionFlcs(): Error Opening ../Sets/Mission.set\n../Sets/Mission.set: not "
                              "a name inside the data folder.\nThe map's tiles are not drawn.");
}

// The progress dialog's calls among the recorded ones.
std::vector<std::string> Progress() {
    std::vector<std::string> out;
    for (const std::string& c : testsupport::Calls())
        if (c.rfind("Progress", 0) == 0) out.push_back(c);
    return out;
}

// The builder's progress dialog: opened with the range 0 to 1,000,
// advanced after the clear, after every listed set and after the can,
// people and turret sets, then closed.
TEST_F(SetLoading, ProgressDialog) {
    testsupport::RecordMapEditorCalls({"ProgressOpen", "ProgressAdvance", "ProgressClose"});
    Files(3);
    SetFile("Mission", "1 1 1 0", Names(3));
    ReadInMissionFlcs("Mission");
    const std::vector<std::string> expected = {
        "ProgressOpen:,1000",    "ProgressAdvance:10",  "ProgressAdvance:333", "ProgressAdvance:333",
        "ProgressAdvance:333",   "ProgressAdvance:100", "ProgressAdvance:100", "ProgressAdvance:100",
        "ProgressClose"};
    EXPECT_EQ(Progress(), expected);
    // A load that ends early closes the dialog too.
    testsupport::Calls().clear();
    ReadInMissionFlcs("Nothing");
    EXPECT_EQ(Progress(), (std::vector<std::string>{"ProgressOpen:,1000", "ProgressAdvance:10", "ProgressClose"}));
}

// The sample data root: "Msn01.set" loads with no box, and every set has
// the images the engine asks for, measured from the cell's anchor.
TEST_F(SetLoading, SampleDataRootSets) {
    plat::ProcessInit(0, nullptr);
    g_StartDirectory = plat::ProgramFolder();
    LoadMasterDefs();
    ReadInMissionFlcs("Msn01");
    EXPECT_TRUE(Boxes().empty()) << testing::PrintToString(Boxes());
    EXPECT_EQ(GetSurfaceSetCount(), 1);
    // The objects and the four tank sets after them.
    EXPECT_EQ(GetCenterSetCount(), 5);
    const int counts[] = {22, 8, 8, 9, 10, 10, 10, 10, 2, 64, 44, 168, 320};
    ASSERT_EQ(g_ObjAreaCount, 13);
    for (int k = 0; k < 13; ++k) EXPECT_EQ(TileSetImageCount(int16_t(k)), counts[k]) << k;
    EXPECT_EQ(g_MiscAreaSpriteCount[0], 45);
    EXPECT_EQ(GetTokenSetNumber(), 10);
    // The ground fill's tiles: a 128 x 64 diamond at the anchor, walkable.
    const SpriteSet ground = ObjAreaSet(0);
    for (int16_t i = 0; i <= 10; ++i) {
        EXPECT_EQ(GetSpriteOffsetX(&ground, i), 0) << i;
        EXPECT_EQ(GetSpriteOffsetY(&ground, i), 0) << i;
        EXPECT_EQ(GetSetImageSize(&ground, i, 0), 128) << i;
        EXPECT_EQ(GetSetImageSize(&ground, i, 1), 64) << i;
    }
    // Tiles the builder offers have a kind word above 2.
    for (int16_t set = 0; set < 4; ++set) {
        const SpriteSet s = ObjAreaSet(set);
        for (int16_t i = 0; i < s.count; ++i) EXPECT_GT(s.images[i]->rowBytes & 0xFFFF, 2) << set << ":" << i;
    }
    // A left wall rises from the x-min edge: its box starts at the left
    // corner and 48 pixels above the top corner.
    const SpriteSet lwall = ObjAreaSet(1);
    EXPECT_LE(GetSpriteOffsetX(&lwall, 0), 0);
    EXPECT_LE(GetSpriteOffsetY(&lwall, 0), -48);
    EXPECT_EQ(g_TileDefinitions[8][1].attribute, 20);   // rubble in the damage set
}

}  // namespace
