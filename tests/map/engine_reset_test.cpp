// The engine reset's invariants, the dark palettes, the remap target mask
// and the tint table, the attribute clear.
#include <cstring>
#include <filesystem>
#include <tuple>
#include <string>

#include "core/core.h"
#include "display/cycle.h"
#include "display/palette.h"
#include "edit_fixture.h"
#include "map/map.h"
#include "display/flc.h"
#include "sample_root.h"
#include "test_support.h"
#include "records/game_tables.h"
#include "support/recorders.h"
#include "support/installs.h"

using namespace maptest;

namespace {

class EngineReset : public MapTest {};

TEST_F(EngineReset, ReadyFlagAndMapName) {
    EXPECT_EQ(IsEngineReady(), -1);
    ResetEngineWithName();
    EXPECT_EQ(IsEngineReady(), 1);
    EXPECT_STREQ(MapName(), "Msn01");
    SetMapName("Bridge");
    ResetEngineWithName();
    EXPECT_STREQ(MapName(), "Bridge");
    // A bounded copy: 127 characters and the terminator.
    const std::string longName(300, 'q');
    CopyMapName(longName.c_str());
    ResetEngineWithName();
    EXPECT_EQ(std::string(MapName()), std::string(127, 'q'));
}

TEST_F(EngineReset, TablesAfterAReset) {
    // Dirt everywhere a reset clears.
    g_MapCells[3][4][5] = MapCell{{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, 0, {1, 2, 3}, 0xFFFFFFFF};
    g_TileDefinitions[9][9].macroNext = 3;
    g_EditTool = 12;
    g_ViewState.cursor.anchorSet = 1;
    g_ViewState.cursor.brushIndex = 77;
    g_Vehicles[2].inUse = 0;
    g_InfoTokens[3].tokenCell = 5;
    g_MedicalList[1].used = 1;
    DisplayOptions = 0x8000;
    EnableEdgeScroll();
    g_MsnChar[4].mesh[3][2][5] = 7;   // location 3 is one cell wide and one high
    g_MsnChar[4].mesh[0][1][5] = 9;   // inside location 0 (2 x 6): kept
    testsupport::RecordMapProgramCalls({"ResetGameData"});
    CrtSrand(3);
    ResetEngine();
    EXPECT_EQ(testsupport::JoinedCalls(), "ResetGameData");
    for (int16_t l = 0; l < kMapLevels; ++l)
        for (int16_t y = 0; y < kMapHeight; ++y)
            for (int16_t x = 0; x < kMapWidth; ++x) {
                const MapCell& c = g_MapCells[l][y][x];
                ASSERT_EQ(c.flags, kCellFlagsReset);
                ASSERT_EQ(c.layer, 0xFF);
                ASSERT_EQ(SlotSet(c.slot[1]), 1);
                for (int s = 1; s < 4; ++s) ASSERT_FALSE(SlotPresent(c.slot[s]));
                if (l == 0) {
                    ASSERT_TRUE(SlotPresent(c.slot[0]));
                    ASSERT_EQ(SlotSet(c.slot[0]), 0);
                    ASSERT_GE(SlotIndex(c.slot[0]), 1);
                    ASSERT_LE(SlotIndex(c.slot[0]), 10);
                } else {
                    ASSERT_FALSE(SlotPresent(c.slot[0]));
                    ASSERT_EQ(SlotSet(c.slot[0]), 0);
                }
            }
    EXPECT_EQ(g_MapCells[3][4][5].reserved[1], 2);   // kept: not part of the cell's contents
    EXPECT_EQ(g_TileDefinitions[9][9].macroNext, -1);
    EXPECT_EQ(g_EditTool, 0);
    EXPECT_EQ(g_ViewState.cursor.anchorSet, 0);
    EXPECT_EQ(g_ViewState.cursor.brushIndex, 0);
    EXPECT_EQ(g_ViewState.cursor.brushSetFlag, 1);
    EXPECT_EQ(std::tuple(g_ViewState.cursor.x, g_ViewState.cursor.y, g_ViewState.cursor.level), std::tuple(65, 50, 0));
    EXPECT_EQ(g_Vehicles[2].inUse, 1);
    EXPECT_EQ(g_InfoTokens[3].tokenCell, -1);
    EXPECT_EQ(g_MedicalList[1].used, 0);
    EXPECT_EQ(DisplayOptions, 0xBFFF);
    EXPECT_EQ(GetLayerFilter(), 8);
    EXPECT_EQ(g_CellsPerLevel, 13000);
    int16_t dx = 1, dy = 1;
    EXPECT_EQ(CallScrollHandler(&dx, &dy), NoScrollHandler(&dx, &dy));   // edge scrolling off
    EXPECT_EQ(g_MsnChar[4].mesh[3][2][5], -1);
    EXPECT_EQ(g_MsnChar[4].mesh[3][0][1], -1);
    EXPECT_EQ(g_MsnChar[4].mesh[0][1][5], 9);
    EXPECT_EQ(g_UndoRing.locked, 1);
    EXPECT_EQ(UndoEntryCount(), 0);
}

// Two resets give the same tables apart from the ground indices, which
// follow the library generator: the same seed, the same ground.
// The reset leaves the game data to the program around the map: without
// one nothing of it changes; the game's (the records' own reset) empties the
// soldier slots and the mission record.
TEST_F(EngineReset, TheProgramEmptiesTheGameData) {
    g_MsnChar[3].team = 1;
    g_MissionRecord.turnLimit = 9;
    ResetEngine();
    EXPECT_EQ(g_MsnChar[3].team, 1);
    EXPECT_EQ(g_MissionRecord.turnLimit, 9);
    struct RecordsReset final : HeadlessMapProgram {
        void ResetGameData() override { ::ResetGameData(); }
    };
    testsupport::InstallOwn<RecordsReset>(g_MapProgramSeat);
    ResetEngine();
    EXPECT_EQ(g_MsnChar[3].team, -1);
    EXPECT_EQ(g_MissionRecord.turnLimit, 0);
}

TEST_F(EngineReset, TwoResetsDifferOnlyInTheGround) {
    CrtSrand(11);
    ResetEngine();
    const uint64_t first = MapHash();
    const ViewBlock view = g_ViewState.view;
    ResetEngine();
    EXPECT_NE(MapHash(), first);
    EXPECT_EQ(std::tuple(view.originX, view.originY, view.left, view.top, view.right, view.bottom, view.topLevel),
              std::tuple(g_ViewState.view.originX, g_ViewState.view.originY, g_ViewState.view.left,
                         g_ViewState.view.top, g_ViewState.view.right, g_ViewState.view.bottom,
                         g_ViewState.view.topLevel));
    for (int16_t y = 0; y < kMapHeight; ++y)
        for (int16_t x = 0; x < kMapWidth; ++x) g_MapCells[0][y][x].slot[0] &= uint16_t(~kSlotIndexMask);
    const uint64_t secondBare = MapHash();
    CrtSrand(11);
    ResetEngine();
    EXPECT_EQ(MapHash(), first);
    for (int16_t y = 0; y < kMapHeight; ++y)
        for (int16_t x = 0; x < kMapWidth; ++x) g_MapCells[0][y][x].slot[0] &= uint16_t(~kSlotIndexMask);
    EXPECT_EQ(MapHash(), secondBare);
}

// The reset before a load leaves the cells to the load, which writes every
// one, and draws the random numbers laying the ground draws: the stream
// after a load is the one a full reset leaves. Everything else is reset as
// a full reset resets it.
TEST_F(EngineReset, TheResetBeforeALoadKeepsTheCellsAndTheRandomStream) {
    CrtSrand(5);
    ResetEngine();
    const int32_t next = CrtRand();
    g_MapCells[2][3][4].slot[2] = 0x8123;   // laying the ground would clear its present bit
    const uint64_t cells = MapHash();
    g_TileDefinitions[0][0].macroNext = 3;
    g_TileDefinitions[127][255].soundType = 4;
    g_EditTool = 12;
    SetLayerFilter(2);
    CrtSrand(5);
    ResetEngineBeforeLoad();
    EXPECT_EQ(CrtRand(), next);
    EXPECT_EQ(MapHash(), cells);
    EXPECT_EQ(g_TileDefinitions[0][0].macroNext, -1);
    EXPECT_EQ(g_TileDefinitions[127][255].soundType, 255);
    EXPECT_EQ(g_EditTool, 0);
    EXPECT_EQ(GetLayerFilter(), 8);
    EXPECT_EQ(IsEngineReady(), 1);
}

class DarkPalettes : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        g_StartDirectory = dir.path();
        plat::ClearMessageBoxLog();
        for (int i = 0; i < 256; ++i) GamePalette[i] = {uint8_t(200), uint8_t(10), uint8_t(i), 0};
    }
    void WriteTarget() {
        std::string bytes(8, '\0');
        for (int i = 0; i < 256; ++i) bytes += {char(50), char(250), char(255 - i)};
        std::filesystem::create_directories("tarrow/Pic");
        testsupport::WriteFile("tarrow/Pic/DarkPal.Col", bytes);
    }
};

TEST_F(DarkPalettes, PinnedValues) {
    WriteTarget();
    BuildDarkPalettes();
    EXPECT_TRUE(BoxTexts().empty());
    struct Pin {
        int n, entry, red, green, blue;
    };
    // Red 200 toward 50, green 10 toward 250, blue i toward 255 - i; the
    // fraction n x 0.05 in single precision, truncated.
    const Pin pins[] = {
        {0, 7, 200, 10, 7},    {10, 0, 125, 130, 127},  {10, 7, 125, 130, 127}, {10, 200, 125, 130, 127},
        {19, 0, 57, 237, 242}, {19, 255, 57, 237, 12},  {1, 0, 192, 22, 12},    {1, 255, 192, 22, 242},
    };
    for (const Pin& p : pins) {
        const PalEntry& e = DarkPalette[p.n][p.entry];
        EXPECT_EQ(std::tuple(int(e.red), int(e.green), int(e.blue), int(e.flags)), std::tuple(p.red, p.green, p.blue, 0))
            << p.n << " " << p.entry;
    }
    SelectDarkPalette(10);
    EXPECT_EQ(GamePalette[7].red, 125);
    SelectDarkPalette(20);   // refused
    SelectDarkPalette(-1);
    EXPECT_EQ(GamePalette[7].red, 125);
    SelectDarkPalette(0);
    EXPECT_EQ(GamePalette[7].red, 200);
}

// Without the file: one box, and the palettes go toward what the target
// held (black at the first run).
TEST_F(DarkPalettes, MissingFileGivesOneBoxAndCarriesOn) {
    BuildDarkPalettes();
    // A file the data root lacks is never opened: only our box.
    ASSERT_EQ(BoxTexts().size(), 1u);
    // The file is named where it belongs, as it lies on this machine.
    const std::string file = dir.path() + "/tarrow/Pic/DarkPal.Col";
    EXPECT_EQ(BoxTexts()[0], "Dark palette: Cannot read " + file + "\n" + file +
                                 ": No such file or directory.\nThe dark palettes go towards black.");
    EXPECT_EQ(DarkPalette[10][0].red, 100);
    EXPECT_EQ(DarkPalette[0][0].red, 200);
}

// The sample root's file reads without a box, and its colours are the target.
TEST_F(DarkPalettes, SampleRootFile) {
    ASSERT_TRUE(testsupport::CopySampleFiles("tarrow", {"Pic/DarkPal.Col"}));
    BuildDarkPalettes();
    EXPECT_TRUE(BoxTexts().empty());
    PalEntry target[256];
    ASSERT_EQ(LoadPaletteFile("tarrow/Pic/DarkPal.Col", target), 1);
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(DarkPalette[kDarkPalettes][i].red, target[i].red);
        ASSERT_EQ(DarkPalette[kDarkPalettes][i].blue, target[i].blue);
    }
}

TEST_F(EngineReset, RemapMaskAndTintTable) {
    for (int i = 0; i < 256; ++i) GamePalette[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), 0};
    ResetCycleTable();
    g_CycleTable.start[2] = 100, g_CycleTable.end[2] = 110, g_CycleTable.active[2] = 1;
    g_CycleTable.start[3] = 150, g_CycleTable.end[3] = 160, g_CycleTable.active[3] = 0;
    g_CycleTable.start[4] = 240, g_CycleTable.end[4] = 400, g_CycleTable.active[4] = 1;   // past the palette
    BuildFadeColourMask();
    for (int i = 0; i < 256; ++i) {
        const bool open = i >= 10 && i <= 239 && !(i >= 100 && i <= 110);
        ASSERT_EQ(g_RemapTargetMask[i], open ? 1 : 0) << i;
    }
    StartLightCycle();
    for (int i = 0; i < 256; ++i) {
        const int r = TintRemapTable[i];
        ASSERT_TRUE(g_RemapTargetMask[r] || r == i) << i << " -> " << r;
    }
    RemapTable blue;
    std::memcpy(blue, TintRemapTable, sizeof blue);
    BuildBrightTintRemap();
    EXPECT_NE(std::memcmp(blue, TintRemapTable, sizeof blue), 0);
}

TEST_F(EngineReset, AttributeClearKeepsDamageRules) {
    for (TileAttribute& a : g_TileAttributes) a = {0xFFFF, 0xFFFF, 0x7FFFFFF, 0x7FFFFFF};
    ClearTileAttributes();
    for (const TileAttribute& a : g_TileAttributes) {
        ASSERT_EQ(a.flags, uint16_t(0xFFFF & ~(TA_NOTENTERABLE | TA_ICON | TA_TRANSPARENT | TA_INVERTED | TA_GRADIENT)));
        ASSERT_EQ(a.values, 0xFF00);   // DR and VISIBILITY kept
        ASSERT_EQ(a.stopMove, 0u);
        ASSERT_EQ(a.stopSight, 0u);
    }
}

}  // namespace
