// Save slots and their previews: slot numbers from file names, previews
// that fail a check never listed or drawn, twelve slots written in shuffled
// order each loading its own game, full disks that leave files and list as
// they were, a worst-case capture at 1024 x 768, and the two screens driven
// by clicks and keys.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/arch.h"
#include "core/log.h"
#include "core/texts.h"
#include "display/display.h"
#include "display/pcx.h"
#include "display/ports.h"
#include "game/frontend.h"
#include "game/gameflow.h"
#include "game/preview.h"
#include "game/saveload.h"
#include "game/screens.h"
#include "game/wiring.h"
#include "item_player.h"
#include "map/cells.h"
#include "map/engine_reset.h"
#include "map/map_body.h"
#include "map/view.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "records/action_code.h"
#include "records/game_tables.h"
#include "records/items.h"
#include "records/roster.h"
#include "records/team.h"
#include "support/gunzip.h"
#include "support/installs.h"
#include "rules/mapfiles.h"
#include "screens_fixture.h"
#include "slot_fixture.h"
#include "sprite/sprite.h"
#include "startup/options.h"
#include "support/test_support.h"

namespace {

using namespace screentest;
using namespace itemplayer;
using slotfixture::MakeSlot;
using slotfixture::SavedState;
using slotfixture::WritePreviewFile;
using Bytes = std::vector<uint8_t>;

Bytes ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::vector<int32_t> ListedSlots() {
    std::vector<int32_t> out;
    for (const SlotInfo& s : ListSavedSlots()) out.push_back(s.slot);
    return out;
}

// A picture block: the 24-byte sprite header, then the rows as given.
Bytes Picture(int16_t width, int16_t height, const Bytes& rows) {
    Bytes b(24 + rows.size(), 0);
    b[4] = uint8_t(width & 0xFF);
    b[5] = uint8_t(uint16_t(width) >> 8);
    b[6] = uint8_t(height & 0xFF);
    b[7] = uint8_t(uint16_t(height) >> 8);
    std::copy(rows.begin(), rows.end(), b.begin() + 24);
    return b;
}

SlotPreviewHeader HeaderFor(const Bytes& picture, int32_t marker, const char* description) {
    SlotPreviewHeader h;
    h.pictureSize = uint32_t(picture.size());
    h.marker = marker;
    std::snprintf(h.description, sizeof h.description, "%s", description);
    return h;
}

class SaveSlots : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        g_GameFlowBlock.gameMode = 2;   // a custom mission's block, as the loaders take it
        ResetEngine();
        g_GameMode = kModeCustom;   // a mission is running when the game is saved
        g_SavedGameMode = kModeNone;
        ASSERT_EQ(LoadTextList(testsupport::SampleRoot() + "/Data/KEZ.TXT"), 1);
        StartActs({});
        player.fallbackAfter = 1 << 30;
        player.watch = ItemPass;
    }
    void TearDown() override {
        plat::FailWritesAfter(-1);
        CoreAllocFailAfter(-1);
        g_GameMode = g_SavedGameMode = kModeNone;
        g_CampaignStage = 0;
        g_SpecialMissionState = 0;
        g_CustomMapName[0] = 0;
        for (int16_t r = 0; r < kRosterRecords; ++r) *PlatoonAt(r) = MsnChar{};
        ScreenTest::TearDown();
    }
};

TEST(SlotNames, SlotNumberComesFromTheFileName) {
    const struct {
        const char* name;
        int32_t slot;
    } cases[] = {
        {"KEZS1.SAP", 1},       {"kezs12.sap", 12},    {"KeZs7.SaP", 7},     {"KEZS32767.SAP", 32767},
        {"KEZS32768.SAP", 0},   {"KEZS0.SAP", 0},      {"KEZS01.SAP", 0},    {"KEZS.SAP", 0},
        {"KEZS1a.SAP", 0},      {"KEZS-1.SAP", 0},     {"KEZS1.SAPX", 0},    {"A0000001.SAV", 0},
        {"KEZS1.SAV", 0},       {"XKEZS1.SAP", 0},     {"KEZS99999999.SAP", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseSlotFileName(c.name), c.slot) << c.name;
    EXPECT_EQ(SlotPreviewPath(12), "save_g/KEZS12.SAP");
    EXPECT_EQ(SavedGamePath(12), "save_g/A0000012.SAV");
}

// The header refuses a marker other than 3 and sizes outside the largest
// screen's bound; both texts come back terminated whatever the file holds.
TEST(SlotNames, HeaderChecksAndTerminatesItsTexts) {
    uint8_t raw[kPreviewHeaderBytes];
    SlotPreviewHeader h;
    h.marker = 3;
    h.pictureSize = 24 + 5;
    std::memset(h.description, 'x', sizeof h.description);
    std::memset(h.dateStamp, 'y', sizeof h.dateStamp);
    EncodePreviewHeader(h, raw);
    std::memset(raw + 8, 'x', 512);   // no terminator in the file
    SlotPreviewHeader back;
    ASSERT_TRUE(DecodePreviewHeader(raw, &back));
    EXPECT_EQ(std::strlen(back.description), 255u);
    EXPECT_EQ(std::strlen(back.dateStamp), 255u);
    const int64_t bound = 24 + int64_t(768) * (2 * 1024 + 1);
    const struct {
        int32_t marker;
        int64_t size;
        bool ok;
    } cases[] = {{3, 24, true}, {3, bound, true}, {3, bound + 1, false}, {3, 23, false},
                 {2, 100, false}, {0, 100, false}, {3, 0xFFFFFFFFll, false}};
    for (const auto& c : cases) {
        h.marker = c.marker;
        h.pictureSize = uint32_t(c.size);
        EncodePreviewHeader(h, raw);
        EXPECT_EQ(DecodePreviewHeader(raw, &back), c.ok) << c.marker << " " << c.size;
    }
}

TEST(SlotNames, PictureRowsMustDecodeToTheWidth) {
    const Bytes good = {0x82, 5, 6, 0x00, 0x02, 7, 0x00};   // two rows of two pixels
    const struct {
        const char* name;
        Bytes block;
        bool ok;
    } cases[] = {
        {"good", Picture(2, 2, good), true},
        {"width 0", Picture(0, 2, good), false},
        {"width 32767", Picture(32767, 2, good), false},
        {"width 1025", Picture(1025, 2, good), false},
        {"height 769", Picture(2, 769, good), false},
        {"negative height", Picture(2, -2, good), false},
        {"row too short", Picture(3, 2, good), false},
        {"row too long", Picture(1, 2, good), false},
        {"one row missing", Picture(2, 3, good), false},
        {"bytes after the rows", Picture(2, 2, Bytes{0x82, 5, 6, 0x00, 0x02, 7, 0x00, 0x00}), false},
        {"run past the end", Picture(2, 1, Bytes{0x85, 1}), false},
        {"header only", Bytes(24, 0), false},
    };
    for (const auto& c : cases) {
        Sprite s;
        EXPECT_EQ(DecodePreviewPicture(c.block.data(), int64_t(c.block.size()), &s), c.ok) << c.name;
    }
}

// Every fixture of a bad preview: not listed, and reading it with its
// picture leaves nothing to draw. A file of another name counts for
// nothing. The list skips them, a pipe and a folder among them, and says
// so once.
TEST_F(SaveSlots, PreviewsThatFailTheirChecksAreNeverListedOrDrawn) {
    EXPECT_EQ(HasSavedSlots(), 0);
    EXPECT_TRUE(ListedSlots().empty());
    ASSERT_EQ(MakeSlot(1, "Good"), 1);
    EXPECT_EQ(HasSavedSlots(), 1);
    const Bytes good = ReadAll("save_g/KEZS1.SAP");
    const Bytes rows = {0x82, 5, 6, 0x00, 0x02, 7, 0x00};
    const Bytes small = Picture(2, 2, rows);
    ASSERT_TRUE(WritePreviewFile("save_g/KEZS2.SAP", HeaderFor(small, 2, "Marker two"), small));
    {
        std::ofstream f("save_g/KEZS3.SAP", std::ios::binary);
        f.write(reinterpret_cast<const char*>(good.data()), std::streamsize(good.size() / 2));
    }
    SlotPreviewHeader huge = HeaderFor(small, 3, "Huge");
    huge.pictureSize = 0x7FFFFFFF;
    ASSERT_TRUE(WritePreviewFile("save_g/KEZS4.SAP", huge, small));
    const Bytes wide = Picture(32767, 2, rows), empty = Picture(0, 2, rows), bad = Picture(3, 2, rows);
    ASSERT_TRUE(WritePreviewFile("save_g/KEZS5.SAP", HeaderFor(empty, 3, "Width 0"), empty));
    ASSERT_TRUE(WritePreviewFile("save_g/KEZS6.SAP", HeaderFor(wide, 3, "Width 32767"), wide));
    ASSERT_TRUE(WritePreviewFile("save_g/KEZS7.SAP", HeaderFor(bad, 3, "Bad rows"), bad));
    SlotPreviewHeader shortHeader = HeaderFor(small, 3, "Short");
    shortHeader.pictureSize += 10;   // the stream ends before the picture does
    ASSERT_TRUE(WritePreviewFile("save_g/KEZS8.SAP", shortHeader, small));
    ASSERT_TRUE(plat::MakeDirectory("save_g/KEZS9.SAP"));
    ASSERT_TRUE(WritePreviewFile("save_g/KEZS10.PIC", HeaderFor(small, 3, "Other name"), small));
    ASSERT_TRUE(WritePreviewFile("save_g/KEZS11.SAP", HeaderFor(small, 3, "Small"), small));
    ASSERT_EQ(mkfifo("save_g/KEZS12.SAP", 0600), 0);   // a pipe never ends: refused at its opening
    ASSERT_TRUE(WritePreviewFile("save_g/KEZS13.SAP", HeaderFor(small, 3, "After the pipe"), small));
    // A slot that is a link reads some other file, however good it looks.
    ASSERT_TRUE(WritePreviewFile("elsewhere.SAP", HeaderFor(small, 3, "Linked"), small));
    ASSERT_EQ(symlink((dir.path() + "/elsewhere.SAP").c_str(), "save_g/KEZS14.SAP"), 0);

    // The list passes over the bad ones without a box for each: one box
    // names each, as it lies, and why, the pipe among them.
    plat::ClearMessageBoxLog();
    const std::vector<SlotInfo> listed = ListSavedSlots();
    ASSERT_EQ(plat::MessageBoxLog().size(), 1u);
    const std::string said = plat::MessageBoxLog()[0].text;
    const std::string folder = dir.path() + "/save_g/";
    EXPECT_EQ(said.rfind("Saved games not listed: their previews cannot be read.\n", 0), 0u) << said;
    EXPECT_NE(said.find(folder + "KEZS12.SAP: not a regular file."), std::string::npos) << said;
    EXPECT_NE(said.find(folder + "KEZS14.SAP: a link to another file, not a saved game's own file."), std::string::npos)
        << said;
    for (int n = 2; n <= 8; ++n) {
        // Slot 3's file is cut in half: the reader refuses it as cut.
        const char* why = n == 3 ? "it is cut short: its end is missing." : "not a saved game's preview.";
        EXPECT_NE(said.find(folder + "KEZS" + std::to_string(n) + ".SAP: " + why), std::string::npos) << said;
    }
    EXPECT_NE(said.find(folder + "KEZS9.SAP: Is a directory."), std::string::npos) << said;
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].slot, 1);
    EXPECT_EQ(listed[0].description, "Good");
    EXPECT_EQ(listed[1].slot, 11);
    EXPECT_EQ(listed[2].slot, 13);
    for (int n = 2; n <= 8; ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(ReadSlotPreview(SlotPreviewPath(1).c_str(), 1), 1);
        ASSERT_NE(PreviewSprite(), nullptr);
        EXPECT_EQ(ReadSlotPreview(SlotPreviewPath(n).c_str(), 1), 0);
        EXPECT_EQ(PreviewSprite(), nullptr);
    }
    EXPECT_EQ(ReadSlotPreview("save_g/KEZS99.SAP", 0), 0);
    // A number is taken by any file of its name, listed or not (9 is a
    // folder); 10 has only a file of another name.
    EXPECT_EQ(NextFreeSlot(), 10);
}

// Twelve slots written in shuffled order beside a marker-2 preview: the list
// is sorted by number (10 after 9), the marker-2 slot is neither listed nor
// reused, and each listed slot loads exactly the game saved with its
// description.
TEST_F(SaveSlots, TwelveShuffledSlotsEachLoadTheirOwnGame) {
    const Bytes rows = {0x82, 5, 6, 0x00, 0x02, 7, 0x00};
    const Bytes small = Picture(2, 2, rows);
    ASSERT_TRUE(plat::MakeDirectory("save_g"));
    ASSERT_TRUE(WritePreviewFile("save_g/KEZS3.SAP", HeaderFor(small, 2, "Old format"), small));
    const int16_t order[12] = {10, 2, 13, 7, 1, 12, 5, 9, 4, 11, 6, 8};
    std::vector<Bytes> states(14);
    for (int16_t n : order) {
        SCOPED_TRACE(n);
        g_TurnState.turn = int16_t(100 + n);
        SetMapName(("Map" + std::to_string(n) + ".MAP").c_str());
        ASSERT_EQ(MakeSlot(n, ("Game " + std::to_string(n)).c_str()), 1);
        states[size_t(n)] = SavedState();
        EXPECT_TRUE(plat::FileExists("save_g/A" + std::string(7 - std::to_string(n).size(), '0') + std::to_string(n) + ".txt"));
    }
    const std::vector<SlotInfo> listed = ListSavedSlots();
    ASSERT_EQ(listed.size(), 12u);
    const int32_t expected[12] = {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    for (size_t k = 0; k < 12; ++k) {
        EXPECT_EQ(listed[k].slot, expected[k]);
        EXPECT_EQ(listed[k].description, "Game " + std::to_string(expected[k]));
    }
    EXPECT_EQ(NextFreeSlot(), 14);
    for (int16_t n : {int16_t(9), int16_t(10), int16_t(1), int16_t(13), int16_t(4)}) {
        SCOPED_TRACE(n);
        g_TurnState.turn = 0;
        SetMapName("Elsewhere.MAP");
        ASSERT_EQ(LoadFromSlot(n), 1);
        EXPECT_EQ(g_TurnState.turn, 100 + n);
        EXPECT_EQ(SavedState(), states[size_t(n)]);
    }
    // The marker-2 slot has no game: loading it changes nothing.
    const Bytes before = SavedState();
    EXPECT_EQ(LoadFromSlot(3), -1);
    EXPECT_EQ(SavedState(), before);
}

// A full disk while the saved game's text, the saved game or the preview is
// written: the save fails, nothing of a new slot is left behind, the slot
// already there keeps its files, and the list is as it was. A failed
// allocation of the capture buffer fails the same way.
TEST_F(SaveSlots, FullDiskDuringASaveLeavesFilesAndListAsTheyWere) {
    g_TurnState.turn = 5;
    ASSERT_EQ(MakeSlot(1, "Kept"), 1);
    const Bytes sav = ReadAll("save_g/A0000001.SAV"), txt = ReadAll("save_g/A0000001.txt"),
                sap = ReadAll("save_g/KEZS1.SAP");
    ASSERT_FALSE(sav.empty());
    const int64_t t = int64_t(txt.size()), s = int64_t(sav.size()), p = int64_t(sap.size());
    // The preview is written first, then the text, the saved game last.
    const struct {
        const char* name;
        int64_t budget;
        const char* file;   // the slot's file the one report names
    } points[] = {{"preview", p / 2, "KEZS2.SAP"},
                  {"text", p + t / 2, "A0000002.txt"},
                  {"saved game", p + t + s / 2, "A0000002.SAV"}};
    const std::string folder = std::filesystem::absolute("save_g").string();
    g_TurnState.turn = 6;
    for (const auto& point : points) {
        SCOPED_TRACE(point.name);
        plat::ClearMessageBoxLog();
        plat::FailWritesAfter(point.budget);
        EXPECT_EQ(MakeSlot(2, "New"), 0);
        plat::FailWritesAfter(-1);
        // One report, of the file that could not be written as the player
        // would look for it: never of the hidden name it is staged under.
        ASSERT_EQ(plat::MessageBoxLog().size(), 1u);
        const std::string& said = plat::MessageBoxLog()[0].text;
        EXPECT_NE(said.find(folder + "/" + point.file + ":"), std::string::npos) << said;
        EXPECT_EQ(said.find("/."), std::string::npos) << said;
        EXPECT_FALSE(plat::FileExists("save_g/A0000002.SAV"));
        EXPECT_FALSE(plat::FileExists("save_g/A0000002.txt"));
        EXPECT_FALSE(plat::FileExists("save_g/KEZS2.SAP"));
        EXPECT_EQ(ReadAll("save_g/A0000001.SAV"), sav);
        EXPECT_EQ(ReadAll("save_g/A0000001.txt"), txt);
        EXPECT_EQ(ReadAll("save_g/KEZS1.SAP"), sap);
        EXPECT_EQ(ListedSlots(), std::vector<int32_t>{1});
        EXPECT_EQ(NextFreeSlot(), 2);
    }
    // Overwriting the slot: a full disk in its text, its saved game or its
    // preview keeps the old three files together, with nothing left beside.
    for (const auto& point : points) {
        SCOPED_TRACE(point.name);
        plat::FailWritesAfter(point.budget);
        EXPECT_EQ(MakeSlot(1, "Changed"), 0);
        plat::FailWritesAfter(-1);
        EXPECT_EQ(ReadAll("save_g/A0000001.SAV"), sav);
        EXPECT_EQ(ReadAll("save_g/A0000001.txt"), txt);
        EXPECT_EQ(ReadAll("save_g/KEZS1.SAP"), sap);
        std::vector<plat::DirEntry> files;
        ASSERT_TRUE(plat::ListDirectory("save_g", &files));
        EXPECT_EQ(files.size(), 3u);
        ASSERT_EQ(ListSavedSlots().size(), 1u);
        EXPECT_EQ(ListSavedSlots()[0].description, "Kept");
    }
    // With room again the overwrite takes all three.
    ASSERT_EQ(MakeSlot(1, "Changed"), 1);
    EXPECT_NE(ReadAll("save_g/A0000001.SAV"), sav);
    ASSERT_EQ(ListSavedSlots().size(), 1u);
    EXPECT_EQ(ListSavedSlots()[0].description, "Changed");
    ASSERT_EQ(LoadFromSlot(1), 1);
    EXPECT_EQ(g_TurnState.turn, 6);
    g_TurnState.turn = 5;
    CoreAllocFailAfter(0);
    EXPECT_EQ(AllocPreviewBuffer(), 0);
    EXPECT_EQ(CaptureSlotPreview(&ScreenPort, ScreenRect), 0);
    EXPECT_EQ(WriteSlotPreview(2), 0);
    CoreAllocFailAfter(-1);
    // A preview whose picture cannot be held is not listed, and a failed
    // allocation never leaves a picture to draw.
    CoreAllocFailAfter(0);
    EXPECT_TRUE(ListedSlots().empty());
    ASSERT_EQ(ReadSlotPreview(SlotPreviewPath(1).c_str(), 1), 1);
    CoreAllocFailAfter(0);
    EXPECT_EQ(ReadSlotPreview(SlotPreviewPath(1).c_str(), 1), 0);
    EXPECT_EQ(PreviewSprite(), nullptr);
    CoreAllocFailAfter(-1);
    EXPECT_EQ(ListedSlots(), std::vector<int32_t>{1});
}

// The worst case of the encoder at the largest screen: every pixel differs
// from both neighbours (a dithered map), and the capture fits its buffer,
// reads back and matches the screen pixel for pixel.
// A game saved from the in-game menu (the mission suspended) and loaded
// after everything was forgotten goes on as the game it was: its mode,
// stage, special-mission state, custom map, squad and kit copy come back;
// the player's difficulty stays. A saved game whose mode is not one a
// mission runs in is refused and changes nothing.
TEST_F(SaveSlots, LoadedGameGoesOnAsTheGameItWas) {
    g_GameMode = kModeResume;
    g_SavedGameMode = kModeCampaign;
    g_CampaignStage = 6;
    g_SpecialMissionState = 2;
    std::snprintf(g_CustomMapName, sizeof g_CustomMapName, "%s", "Custom_G/Hill.MAP");
    const int16_t difficulty = g_DifficultyLevel;
    g_DifficultyLevel = 3;
    for (int16_t r : {10, 11, 12}) ASSERT_EQ(SquadAppend(r), 1);
    g_MissionSquad.outfitPending[0] = 0;
    g_MissionSquad.outfitPending[1] = 1;
    PlatoonAt(11)->mesh[0][0][0] = 7;
    BackupSquadKit();
    ASSERT_EQ(MakeSlot(1, "Campaign"), 1);

    // A program started anew loads it from the front end.
    StartAgain();
    g_GameMode = g_SavedGameMode = kModeNone;
    g_CampaignStage = 0;
    g_SpecialMissionState = 0;
    g_CustomMapName[0] = 0;
    g_DifficultyLevel = 1;
    ASSERT_EQ(LoadFromSlot(1), 1);
    EXPECT_EQ(g_GameMode, kModeCampaign);
    EXPECT_EQ(g_CampaignStage, 6);
    EXPECT_EQ(g_SpecialMissionState, 2);
    EXPECT_STREQ(g_CustomMapName, "Custom_G/Hill.MAP");
    EXPECT_EQ(g_DifficultyLevel, 1);
    ASSERT_EQ(g_MissionSquad.count, 3);
    EXPECT_EQ(std::vector<int16_t>(g_MissionSquad.members, g_MissionSquad.members + 3), (std::vector<int16_t>{10, 11, 12}));
    EXPECT_EQ(g_MissionSquad.outfitPending[0], 0);
    EXPECT_EQ(g_MissionSquad.outfitPending[1], 1);
    // The kit copy came back with it: a restart puts the mesh back.
    PlatoonAt(11)->mesh[0][0][0] = 0;
    RestoreSquadKit();
    EXPECT_EQ(PlatoonAt(11)->mesh[0][0][0], 7);

    const struct {
        const char* name;
        int16_t mode, stage;
        int16_t squadCount;
    } refused[] = {{"mode 5", 5, 0, 0}, {"no mode", kModeNone, 0, 0}, {"campaign stage 15", kModeCampaign, 15, 0},
                   {"nine members", kModeCampaign, 0, 9}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        g_GameMode = c.mode;
        g_CampaignStage = c.stage;
        g_MissionSquad.count = c.squadCount;
        ASSERT_EQ(MakeSlot(2, "Bad"), 1);
        g_GameMode = kModeScenario;
        g_CampaignStage = 4;
        g_MissionSquad.count = 1;
        const Bytes before = SavedState();
        EXPECT_EQ(LoadFromSlot(2), -1);
        EXPECT_EQ(SavedState(), before);
        EXPECT_EQ(g_GameMode, kModeScenario);
        EXPECT_EQ(g_CampaignStage, 4);
        EXPECT_EQ(g_MissionSquad.count, 1);
    }
    g_DifficultyLevel = difficulty;
}

// A saved game whose custom map name is absolute or climbs out of the
// custom missions folder is refused as a damaged one: nothing of it is
// taken, so a restart can never open the file it names.
TEST_F(SaveSlots, SavedGameWithAHostileMapNameIsRefused) {
    const char* names[] = {"/etc/passwd", "../../../victim.MAP", "Custom_G\\..\\..\\victim.MAP",
                           "C:\\victim.MAP", "\\victim.MAP"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        g_SavedGameMode = kModeCustom;
        std::snprintf(g_CustomMapName, sizeof g_CustomMapName, "%s", name);
        ASSERT_EQ(MakeSlot(1, "Traded"), 1);
        std::snprintf(g_CustomMapName, sizeof g_CustomMapName, "%s", "Mine.MAP");
        g_GameMode = kModeScenario;
        const Bytes before = SavedState();
        EXPECT_EQ(LoadFromSlot(1), -1);
        EXPECT_EQ(SavedState(), before);
        EXPECT_STREQ(g_CustomMapName, "Mine.MAP");
        EXPECT_EQ(g_GameMode, kModeScenario);
    }
}

// A save killed at any moment (the files stand still after the k-th rename,
// temporary files left as a kill leaves them), over a slot or into a new
// one: the next listing shows the slot whole and old, whole and new, or (a
// new slot) not at all; its description matches the game it loads, and no
// file but the slot's three is left.
TEST_F(SaveSlots, SaveKilledAtAnyMomentLeavesTheSlotOldOrNew) {
    for (const bool existing : {true, false}) {
        bool sawOld = false, sawNew = false;
        for (int64_t k = 0; k <= 6; ++k) {
            SCOPED_TRACE(std::string(existing ? "over a slot, " : "new slot, ") + std::to_string(k));
            std::filesystem::remove_all("save_g");
            g_TurnState.turn = 5;
            if (existing) {
                ASSERT_EQ(MakeSlot(1, "Old"), 1);
            }
            g_TurnState.turn = 6;
            plat::StopFileChangesAfterRenames(k);
            MakeSlot(1, "New");
            plat::StopFileChangesAfterRenames(-1);
            const std::vector<SlotInfo> listed = ListSavedSlots();
            std::vector<plat::DirEntry> files;
            plat::ListDirectory("save_g", &files);
            if (listed.empty()) {
                EXPECT_FALSE(existing);
                sawOld = true;
                EXPECT_TRUE(files.empty());
                EXPECT_EQ(LoadFromSlot(1), -1);
                continue;
            }
            ASSERT_EQ(listed.size(), 1u);
            EXPECT_EQ(files.size(), 3u);
            g_TurnState.turn = 0;
            ASSERT_EQ(LoadFromSlot(1), 1);
            if (listed[0].description == "New") {
                sawNew = true;
                EXPECT_EQ(g_TurnState.turn, 6);
            } else {
                sawOld = true;
                EXPECT_EQ(listed[0].description, "Old");
                EXPECT_EQ(g_TurnState.turn, 5);
            }
        }
        EXPECT_TRUE(sawOld);
        EXPECT_TRUE(sawNew);
    }
}

// Earlier builds staged a slot's game and text as "new-A0000001.SAV" and
// "new-A0000001.txt"; a kill left them and their writers' temporaries for
// ever. The next listing removes them and nothing else.
TEST_F(SaveSlots, StagingFilesOfAnEarlierBuildAreRemoved) {
    ASSERT_EQ(MakeSlot(1, "Kept"), 1);
    const char* old[] = {"new-A0000001.SAV", "new-A0000001.txt", ".new-A0000001.SAV.Ab3dEf",
                         ".new-A0000002.txt.x1Y2z3", "NEW-a0000007.sav"};
    const char* kept[] = {"new-notes.txt", "new-A0000001.SAVE", ".new-A0000001.SAV", "new-A000001.SAV"};
    for (const char* n : old) testsupport::WriteFile(std::string("save_g/") + n, "left");
    for (const char* n : kept) testsupport::WriteFile(std::string("save_g/") + n, "mine");
    const Bytes game = ReadAll(SavedGamePath(1));
    ASSERT_EQ(ListedSlots(), std::vector<int32_t>{1});
    for (const char* n : old) EXPECT_FALSE(plat::FileExists(std::string("save_g/") + n)) << n;
    for (const char* n : kept) EXPECT_TRUE(plat::FileExists(std::string("save_g/") + n)) << n;
    EXPECT_EQ(ReadAll(SavedGamePath(1)), game);
    ASSERT_EQ(LoadFromSlot(1), 1);
}

// A slot whose saved game is a folder: the load fails, and the box names
// the file and why, beside the text that says a file could not be opened.
TEST_F(SaveSlots, ASavedGameThatIsAFolderIsNamedWhenItFailsToLoad) {
    ASSERT_EQ(MakeSlot(1, "Folder"), 1);
    std::filesystem::remove(SavedGamePath(1));
    std::filesystem::create_directory(SavedGamePath(1));
    plat::ClearMessageBoxLog();
    EXPECT_EQ(LoadFromSlot(1), -1);
    ASSERT_FALSE(plat::MessageBoxLog().empty());
    const std::string text = plat::MessageBoxLog().back().text;
    EXPECT_NE(text.find(TextLine(99)), std::string::npos) << text;
    EXPECT_NE(text.find("A0000001.SAV: Is a directory"), std::string::npos) << text;
}

// The largest display mode.
class SaveSlotsLargest : public SaveSlots {
protected:
    SaveSlotsLargest() {
        displayWidth_ = 1024;
        displayHeight_ = 768;
    }
};

TEST_F(SaveSlotsLargest, WorstCaseCaptureAt1024x768FitsAndReadsBack) {
    ASSERT_EQ(ScreenPort.width, 1024);
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x)
            ScreenPort.pixels[size_t(y) * size_t(ScreenPort.pitch) + size_t(x)] = uint8_t((x + y) % 2 ? 1 + (x * 7 + y) % 254 : 0);
    ASSERT_EQ(AllocPreviewBuffer(), 1);
    EXPECT_EQ(PreviewBufferBytes(), 24 + int64_t(768) * (2 * 1024 + 1));
    const int32_t size = CaptureSlotPreview(&ScreenPort, ScreenRect);
    ASSERT_GT(size, 1024 * 768);   // more than a plain copy: near the bound
    std::snprintf(PreviewHeader().description, 21, "Dithered");
    ASSERT_EQ(WriteSlotPreview(1), 1);
    FreePreviewBuffer();
    ASSERT_EQ(ReadSlotPreview(SlotPreviewPath(1).c_str(), 1), 1);
    const Sprite* s = PreviewSprite();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->width, 1024);
    EXPECT_EQ(s->height, 768);
    EXPECT_EQ(PreviewPictureSize(), size);
    EXPECT_STREQ(PreviewHeader().description, "Dithered");
}

// The date stamp: month, day, four-digit year, two blanks, hour and minute,
// each number padded with a blank to two places.
TEST_F(SaveSlots, DateStampFormat) {
    DrawDateStamp(nullptr, ScreenRect);
    const plat::LocalTime t = plat::GetLocalTime();
    char expected[64];
    std::snprintf(expected, sizeof expected, "%2d/%2d/%2d  %2d:%2d", t.month, t.day, t.year, t.hour, t.minute);
    // A minute may turn between the two reads.
    const std::string stamp = PreviewHeader().dateStamp;
    EXPECT_EQ(stamp.substr(0, 11), std::string(expected).substr(0, 11));
    char sample[64];
    std::snprintf(sample, sizeof sample, "%2d/%2d/%2d  %2d:%2d", 7, 3, 1998, 9, 5);
    EXPECT_STREQ(sample, " 7/ 3/1998   9: 5");
}

// ---- The screens ---------------------------------------------------------------------
int16_t g_row = 0;
void TypeBridge() { plat::InjectText("Bridge"); }
void PressEnter() {
    plat::InjectKey(0x0D, 28, true);
    plat::InjectKey(0x0D, 28, false);
}

// Save: the new-slot row clicked, a description typed and Enter: the slot
// is the smallest free number, its three files are written, the
// confirmation shows and the pending order is the save.
TEST_F(SaveSlots, SaveScreenTypesADescriptionIntoTheNewSlot) {
    g_TurnState.turn = 11;
    ASSERT_EQ(MakeSlot(1, "First"), 1);
    ASSERT_EQ(MakeSlot(3, "Third"), 1);
    CurrentSide = 0;
    TeamAt(0)->action = 0;
    slotfixture::PaintScreen(40);
    // Rows: 1 First, 2 Third, 3 the new slot.
    StartActs({Pause(10), ClickOn(3, 3), Pause(4), Look(TypeBridge), Pause(8), Look(PressEnter), Pause(30),
               ClickOn(2, 13)});
    EXPECT_EQ(SaveLoadScreen(0, 1, 1), 2);
    EXPECT_EQ(TeamAt(0)->action, ACTION_SAVEGAME);
    const std::vector<SlotInfo> listed = ListSavedSlots();
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[1].slot, 2);
    EXPECT_EQ(listed[1].description, "Bridge");
    EXPECT_TRUE(plat::FileExists("save_g/A0000002.SAV"));
    // The picture is the screen as it was when the save began.
    ASSERT_EQ(ReadSlotPreview(SlotPreviewPath(2).c_str(), 1), 1);
    EXPECT_EQ(PreviewSprite()->width, ScreenPort.width);
}

// Where a list row's text begins on the window: the first column in which
// the row differs from an empty row (-1 when they are alike).
Bytes ShownRow(int16_t row) {
    const Bytes& f = plat::PresentedFrame();
    const int16_t x = Attr(kSlotList, row, kAttrX), y = Attr(kSlotList, row, kAttrY);
    const int16_t w = Attr(kSlotList, row, kAttrWidth), h = Attr(kSlotList, row, kAttrHeight);
    Bytes out;
    for (int r = y; r < y + h; ++r)
        for (int c = x; c < x + w; ++c) {
            const size_t at = size_t(r) * size_t(ScreenPort.width) + size_t(c);
            out.push_back(r >= 0 && c >= 0 && c < ScreenPort.width && at < f.size() ? f[at] : 0);
        }
    return out;
}
int RowTextLeft(int16_t row, int16_t emptyRow) {
    const Bytes a = ShownRow(row), b = ShownRow(emptyRow);
    const int16_t w = Attr(kSlotList, row, kAttrWidth);
    if (a.size() != b.size() || w <= 0) return -2;
    int left = -1;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && (left < 0 || int(i % size_t(w)) < left)) left = int(i % size_t(w));
    return left;
}
int g_listedLeft = -1, g_typedLeft = -1;

// A row clicked for a description keeps its text where the list showed it,
// clear of the row's edge, while a description is typed into it.
TEST_F(SaveSlots, DescriptionBeingTypedStaysWhereTheListShowedIt) {
    ASSERT_EQ(MakeSlot(1, "Wall"), 1);
    CurrentSide = 0;
    TeamAt(0)->action = 0;
    // Rows: 1 Wall, 2 the new slot, 3 to 10 empty.
    StartActs({Pause(10), Look([] { g_listedLeft = RowTextLeft(1, 5); }), ClickOn(3, 1), HoverOn(4, 1), Pause(4),
               Look(TypeBridge), Pause(8), Look([] { g_typedLeft = RowTextLeft(1, 5); }), ClickOn(2, 3)});
    EXPECT_EQ(SaveLoadScreen(0, 1, 1), -1);
    EXPECT_GT(g_listedLeft, 0);
    EXPECT_EQ(g_typedLeft, g_listedLeft);
}

// With more slots than the list has rows, the save screen opens at the end
// of the list, where the new slot is: the last row is the new slot, and the
// description typed there makes a new slot, leaving the older ones alone.
TEST_F(SaveSlots, SaveScreenOpensAtTheNewSlotWhenTheListIsFull) {
    for (int16_t n = 1; n <= 10; ++n) ASSERT_EQ(MakeSlot(n, ("Slot " + std::to_string(n)).c_str()), 1);
    CurrentSide = 0;
    TeamAt(0)->action = 0;
    // Rows 1 to 10 show entries 2 to 11: slots 2 to 10, then the new one.
    StartActs({Pause(10), ClickOn(3, 10), Pause(4), Look(TypeBridge), Pause(8), Look(PressEnter), Pause(30),
               ClickOn(2, 13)});
    EXPECT_EQ(SaveLoadScreen(0, 1, 1), 11);
    const std::vector<SlotInfo> listed = ListSavedSlots();
    ASSERT_EQ(listed.size(), 11u);
    for (int16_t n = 1; n <= 10; ++n) EXPECT_EQ(listed[size_t(n - 1)].description, "Slot " + std::to_string(n));
    EXPECT_EQ(listed[10].slot, 11);
    EXPECT_EQ(listed[10].description, "Bridge");
}

// Load: a row clicked shows its slot's picture; confirm loads that slot's
// game and sets the load order. Back returns -1 and loads nothing; confirm
// with no row chosen on this screen does nothing.
TEST_F(SaveSlots, LoadScreenLoadsTheSlotClicked) {
    std::vector<Bytes> states(3);
    for (int16_t n = 1; n <= 2; ++n) {
        g_TurnState.turn = int16_t(20 + n);
        ASSERT_EQ(MakeSlot(n, ("Game " + std::to_string(n)).c_str()), 1);
        states[size_t(n)] = SavedState();
    }
    g_TurnState.turn = 0;
    CurrentSide = 0;
    StartActs({Pause(10), ClickOn(2, 3)});
    EXPECT_EQ(SaveLoadScreen(0, 0, 0), -1);
    EXPECT_EQ(g_TurnState.turn, 0);

    StartActs({Pause(10), ClickOn(2, 2), Pause(4), ClickOn(3, 2), Pause(4),
               Look([] { g_row = PreviewSprite() ? PreviewSprite()->width : -1; }), ClickOn(2, 2)});
    EXPECT_EQ(SaveLoadScreen(0, 0, 0), 2);
    EXPECT_EQ(g_row, ScreenPort.width);
    EXPECT_EQ(TeamAt(CurrentSide)->action, ACTION_LOADGAME);
    // The pending order aside, the state is the one saved.
    TeamAt(CurrentSide)->action = 0;
    EXPECT_EQ(SavedState(), states[2]);
}

// A slot's preview that is a folder, as the player opens the load screen:
// the list shows the slots that read, and the one box that names the
// unreadable ones names the folder too, with why.
TEST_F(SaveSlots, LoadScreenNamesAPreviewThatIsAFolder) {
    ASSERT_EQ(MakeSlot(1, "Game 1"), 1);
    ASSERT_TRUE(plat::MakeDirectory("save_g/KEZS2.SAP"));
    static std::vector<std::string> rows;
    rows = {};
    plat::ClearMessageBoxLog();
    StartActs({Pause(10), Look([] { rows = ListTexts(3); }), ClickOn(2, 3)});
    EXPECT_EQ(SaveLoadScreen(0, 0, 0), -1);
    EXPECT_EQ(rows, (std::vector<std::string>{"Game 1"}));
    ASSERT_EQ(plat::MessageBoxLog().size(), 1u);
    const std::string said = plat::MessageBoxLog()[0].text;
    EXPECT_EQ(said.rfind("Saved games not listed: their previews cannot be read.\n", 0), 0u) << said;
    EXPECT_NE(said.find(dir.path() + "/save_g/KEZS2.SAP: Is a directory."), std::string::npos) << said;
}

// A saved game or a preview damaged beyond what the loaders' tables check,
// met at the load screen: cut by 1 to 10 bytes (its check sum and length,
// then the end of its compressed data), lengthened by a byte or by a second
// member, and a saved game whose map name (so its object set) is damaged
// under a whole check sum. A damaged preview leaves its slot out of the list
// with why; a damaged saved game chosen is refused with one box naming it
// and why, and the game stays as it was.
TEST_F(SaveSlots, TheLoadScreenTakesOnlyWholeFiles) {
    ASSERT_EQ(MakeSlot(1, "Whole"), 1);
    const std::string save = "save_g/A0000001.SAV", preview = "save_g/KEZS1.SAP";
    const std::string wholeSave = testsupport::ReadFile(save), wholePreview = testsupport::ReadFile(preview);
    std::string plain = testsupport::Gunzip(wholeSave);
    ASSERT_GT(plain.size(), 11u);
    plain[10] = '\262';   // the map name's first letter
    ArchStream* out = ArchOpen("renamed.gz", "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(ArchWrite(plain.data(), int32_t(plain.size()), out), 1);
    ASSERT_EQ(ArchClose(out), 1);
    struct Damage {
        std::string name;
        std::string (*of)(const std::string& whole, size_t k);
        size_t k;
        const char* why;
    };
    std::vector<Damage> damages = {
        {"a byte appended", [](const std::string& w, size_t) { return w + '\0'; }, 0,
         "more bytes follow its compressed data"},
        {"a second member", [](const std::string& w, size_t) { return w + w; }, 0,
         "more bytes follow its compressed data"},
    };
    for (size_t k = 1; k <= 10; ++k)
        damages.push_back({"cut by " + std::to_string(k),
                           [](const std::string& w, size_t n) { return w.substr(0, w.size() - n); }, k,
                           "it is cut short: its end is missing"});
    const std::string folder = dir.path() + "/save_g/";
    static std::vector<std::string> rows;
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        // The preview: the slot is not listed, and the list's box says why.
        testsupport::WriteFile(preview, d.of(wholePreview, d.k));
        rows = {};
        plat::ClearMessageBoxLog();
        StartActs({Pause(10), Look([] { rows = ListTexts(3); }), ClickOn(2, 3)});
        EXPECT_EQ(SaveLoadScreen(0, 0, 0), -1);
        EXPECT_TRUE(rows.empty());
        ASSERT_EQ(plat::MessageBoxLog().size(), 1u);
        EXPECT_EQ(plat::MessageBoxLog()[0].text,
                  "Saved games not listed: their previews cannot be read.\n" + folder + "KEZS1.SAP: " + d.why + ".");
        testsupport::WriteFile(preview, wholePreview);
    }
    damages.push_back({"its map name damaged", [](const std::string&, size_t) { return testsupport::ReadFile("renamed.gz"); },
                       0, "the object set it is drawn with cannot be found."});
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        // The saved game, chosen with a double click: refused, once.
        testsupport::WriteFile(save, d.of(wholeSave, d.k));
        g_TurnState.turn = 77;
        CurrentSide = 0;
        TeamAt(0)->action = 0;
        const Bytes before = SavedState();
        plat::ClearMessageBoxLog();
        StartActs({Pause(10), DoubleOn(3, 1), Pause(40)});
        EXPECT_EQ(SaveLoadScreen(0, 0, 0), -1);
        EXPECT_EQ(SavedState(), before);
        EXPECT_EQ(TeamAt(0)->action, 0);
        ASSERT_EQ(plat::MessageBoxLog().size(), 1u);
        EXPECT_EQ(plat::MessageBoxLog()[0].text.rfind("Saved game refused: " + folder + "A0000001.SAV: " + d.why, 0), 0u)
            << plat::MessageBoxLog()[0].text;
    }
}

// On a screen larger than the loading picture, the loading screen that a
// chosen slot brings up stands on black: nothing of the load screen's field
// colour, which fills the screen around its menus, is left around the
// picture.
class SaveSlotsSized : public SaveSlots, public testing::WithParamInterface<std::pair<int, int>> {
protected:
    SaveSlotsSized() {
        displayWidth_ = GetParam().first;
        displayHeight_ = GetParam().second;
    }
};

std::vector<uint8_t> g_shownBeforeLoad;

// The pixels of a frame outside the middle 640 x 480, and how many are 0.
struct Surround {
    size_t all = 0, black = 0;
};
Surround AroundTheMiddle(const std::vector<uint8_t>& frame, int w, int h) {
    Surround s;
    const int x0 = (w - 640) / 2, y0 = (h - 480) / 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (x >= x0 && x < x0 + 640 && y >= y0 && y < y0 + 480) continue;
            ++s.all;
            s.black += frame[size_t(y) * size_t(w) + size_t(x)] == 0;
        }
    return s;
}

TEST_P(SaveSlotsSized, TheLoadingScreenStandsOnBlack) {
    ASSERT_EQ(MakeSlot(1, "Game"), 1);
    CurrentSide = 0;
    g_shownBeforeLoad.clear();
    StartActs({Pause(10), ClickOn(3, 1), Pause(4), Look([] {
                   plat::FlushPresent();
                   g_shownBeforeLoad = plat::PresentedFrame();
               }),
               ClickOn(2, 2)});
    EXPECT_EQ(SaveLoadScreen(0, 0, 0), 1);
    plat::FlushPresent();
    const std::vector<uint8_t> shown = plat::PresentedFrame();
    const int w = DisplayPort.width, h = DisplayPort.height;
    ASSERT_EQ(shown.size(), size_t(w) * size_t(h));
    ASSERT_EQ(g_shownBeforeLoad.size(), shown.size()) << "the script reached the load screen";
    const Surround before = AroundTheMiddle(g_shownBeforeLoad, w, h), after = AroundTheMiddle(shown, w, h);
    ASSERT_GT(before.all, 0u);
    EXPECT_EQ(before.black, 0u) << "the load screen's field fills the screen around its menus";
    EXPECT_EQ(after.black, after.all) << "the loading picture stands on black";
    // What the screen last showed is the loading picture, in the middle.
    ASSERT_EQ(LoadPcxToPort("loadpica", &ButtonPort), 1);
    const int x0 = (w - 640) / 2, y0 = (h - 480) / 2;
    size_t differ = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            differ += shown[size_t(y0 + y) * size_t(w) + size_t(x0 + x)] != PortGetPixel(&ButtonPort, int16_t(x), int16_t(y));
    EXPECT_EQ(differ, 0u);
}

// A game saved in a smaller view and loaded in a window of this size fills
// the window: the view is fitted to the window, not to the options' screen
// mode (which stays 640 x 480 when the window's size came from the
// settings' resolution).
TEST_P(SaveSlotsSized, ALoadedGameFillsTheWindow) {
    // The game's flow fits a loaded game's view.
    testsupport::InstallOwn<TacticalGameFlow>(g_GameFlowSeat);
    GameOptions.screenMode = 1;
    ASSERT_EQ(SetViewRect(0, 0, 640, 480), 1);
    ASSERT_EQ(MakeSlot(1, "Game"), 1);
    CurrentSide = 0;
    StartActs({Pause(10), ClickOn(3, 1), Pause(4), ClickOn(2, 2)});
    EXPECT_EQ(SaveLoadScreen(0, 0, 0), 1);
    EXPECT_EQ(g_ViewState.view.width, DisplayPort.width);
    EXPECT_EQ(g_ViewState.view.height, DisplayPort.height);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SaveSlotsSized,
                         testing::Values(std::pair<int, int>{800, 600}, std::pair<int, int>{1024, 768}),
                         [](const testing::TestParamInfo<std::pair<int, int>>& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

// A saved game that fails to load leaves the running game as it was and
// gives no load order.
TEST_F(SaveSlots, FailedLoadLeavesTheGameAsItWas) {
    ASSERT_EQ(MakeSlot(1, "Broken"), 1);
    {
        std::ofstream f("save_g/A0000001.SAV", std::ios::binary | std::ios::trunc);
        f << "not a saved game";
    }
    g_TurnState.turn = 77;
    CurrentSide = 0;
    TeamAt(0)->action = 0;
    const Bytes before = SavedState();
    StartActs({Pause(10), DoubleOn(3, 1), Pause(40)});
    EXPECT_EQ(SaveLoadScreen(0, 0, 0), -1);
    EXPECT_EQ(SavedState(), before);
    EXPECT_EQ(TeamAt(0)->action, 0);
}

}  // namespace

namespace {

// Under a display server with KEZ_SHOT_DIR set: the save screen over a
// painted screen with three slots listed, and the load screen with a slot's
// picture shown.
TEST_F(SaveSlots, SaveAndLoadScreensScreenShot) {
    ASSERT_EQ(MakeSlot(1, "Bridge at dawn"), 1);
    ASSERT_EQ(MakeSlot(2, "Village taken"), 1);
    ASSERT_EQ(MakeSlot(4, "Last stand"), 1);
    slotfixture::PaintScreen(9);
    StartActs({Pause(12), Look([] { Shoot("save_screen_previews_640x480.png"); }), ClickOn(2, 3)});
    EXPECT_EQ(SaveLoadScreen(0, 1, 1), -1);
    StartActs({Pause(12), ClickOn(3, 2), Pause(12), Look([] { Shoot("load_screen_preview_640x480.png"); }), ClickOn(2, 3)});
    EXPECT_EQ(SaveLoadScreen(0, 0, 0), -1);
    if (!Shooting()) GTEST_SKIP() << "set KEZ_SHOT_DIR and run with a display to write the pictures";
}

}  // namespace
