// Edit-tool, brush and display switches; the mine roll; the tween.
#include <cmath>
#include <limits>

#include "map/mine_roll.h"
#include "map/mine_settings.h"
#include "map/switches.h"
#include "map/view.h"
#include "map_fixture.h"
#include "platform/platform.h"
#include "records/game_state.h"
#include "support/random_script.h"
#include "support/test_support.h"

namespace {

using maptest::MapTest;

// Each row selects one tool and checks that the mode, the flag and the brush index change as
// listed. A tool without a brush of its own still raises brushSetFlag, so the flag tells nothing
// about whether the index was rewritten.
TEST_F(MapTest, PlacementToolSetsTheTokenBrushOfEachTokenTool) {
    struct Row {
        int16_t tool, brush;   // -1: the index is kept
    };
    const Row rows[] = {{10, 5}, {11, 4}, {12, 6}, {13, -1}, {14, 7}, {15, 8}, {16, 9}, {17, 10}, {18, -1}, {19, -1},
                        {20, -1}, {21, -1}, {22, -1}, {23, 12}, {24, 5}, {25, 0}, {26, 1}, {27, 2}, {28, 3}, {0, -1}};
    for (const Row& r : rows) {
        // 77 stands for no brush in the table, so a kept index cannot pass for a written one.
        // Without the reset, a row could also match on what the row before it left.
        g_ViewState.cursor.brushIndex = 77;
        g_ViewState.cursor.brushSetFlag = 0;
        EXPECT_EQ(1, SelectPlacementTool(r.tool));
        EXPECT_EQ(r.tool, GetEditMode());
        EXPECT_EQ(1, g_ViewState.cursor.brushSetFlag);
        EXPECT_EQ(r.brush < 0 ? 77 : r.brush, g_ViewState.cursor.brushIndex) << "tool " << r.tool;
    }
}

TEST_F(MapTest, ToolDisplayToggleInvertsTheGroupBit) {
    // Position is the tool number, value the bit of DisplayOptions, -1 a tool without one. Tools
    // 14 to 16 share bit 7, and tools 13 and 25 to 28 share bit 9.
    const int16_t bitOf[29] = {0,  -1, -1, -1, 1,  2, -1, -1, 3, 4, 5, 6,  8,  9,  7,
                               7,  7,  10, -1, -1, -1, 11, -1, 12, 13, 9, 9, 9, 9};
    for (int16_t tool = 0; tool < 29; ++tool) {
        DisplayOptions = 0x3FFF;
        const int16_t result = ToggleToolDisplay(tool);
        if (bitOf[tool] < 0) {
            EXPECT_EQ(-1, result) << tool;
            EXPECT_EQ(0x3FFF, DisplayOptions) << tool;
        } else {
            EXPECT_EQ(1, result) << tool;
            // Tool 4 owns bit 1, so 0x3FFF becomes 0x3FFD and the other bits stay as they were.
            EXPECT_EQ(0x3FFF ^ (1u << bitOf[tool]), DisplayOptions) << tool;
        }
    }
    // Both tools flip bit 7, so the second call undoes the first: 0x3FFF, 0x3F7F, 0x3FFF.
    DisplayOptions = 0x3FFF;
    ToggleToolDisplay(15);
    ToggleToolDisplay(16);
    EXPECT_EQ(0x3FFF, DisplayOptions);
}

TEST_F(MapTest, GameDisplayOptionsHideTheBuilderOverlaysAndKeepTheTopBits) {
    for (uint16_t before : {uint16_t(0x0000), uint16_t(0xFFFF), uint16_t(0x8000 | 0x20)}) {
        DisplayOptions = before;
        SetGameDisplayOptions();
        // The low 14 bits are replaced, not merged: 0x8020 becomes 0xA95F, losing 0x20 and keeping
        // 0x8000.
        EXPECT_EQ(uint16_t((before & 0xC000) | 0x295F), GetDisplayOptions()) << before;
    }
    // The game options above include bit 11, so this call has a set bit to clear. The 3 further
    // down shows that a nonzero value other than 1 also counts as on.
    SetBuildingBlackout(0);
    EXPECT_EQ(0u, DisplayOptions & (1u << 11));
    SetBuildingBlackout(3);
    EXPECT_NE(0u, DisplayOptions & (1u << 11));
}

TEST_F(MapTest, RelocationToolsNeedACharacterOnTheMap) {
    g_CharacterPlacements[2].type = kPlacementOnMap;
    g_CharacterPlacements[3].type = kPlacementInVehicle;
    g_EditTool = 0;
    // A refused selection must leave the mode alone, which is why the mode is set to 0 first and
    // still read as 0 after both calls.
    EXPECT_EQ(-1, SelectRelocateTool(3));
    EXPECT_EQ(-1, SelectSecondCellTool(40));
    EXPECT_EQ(0, GetEditMode());
    EXPECT_EQ(1, SelectRelocateTool(2));
    EXPECT_EQ(6, GetEditMode());
    EXPECT_EQ(1, SelectSecondCellTool(2));
    EXPECT_EQ(7, GetEditMode());
    // The character's index travels in the brush index, so selecting this tool overwrites the
    // brush chosen before.
    EXPECT_EQ(2, g_ViewState.cursor.brushIndex);
    SelectTurretTool(41);
    int16_t picked, tool, set, index;
    GetBrushState(&picked, &tool, &set, &index);
    EXPECT_EQ(1, picked);
    EXPECT_EQ(22, tool);
    EXPECT_EQ(41, index);
    SetBrushState(0, 3, 300, 9);   // the tile set keeps 8 bits
    GetBrushState(&picked, &tool, &set, &index);
    EXPECT_EQ(0, picked);
    EXPECT_EQ(3, tool);
    // 300 is 256 + 44, so 44 comes back.
    EXPECT_EQ(300 & 255, set);
    EXPECT_EQ(9, index);
}

TEST_F(MapTest, CursorAndViewBlocksCopyAsStored) {
    g_ViewState.cursor.x = 0x0102;
    g_ViewState.cursor.brushSet = 0x7F;
    g_ViewState.cursor.brushSetFlag = 1;
    g_ViewState.view.originY = -64;
    g_ViewState.view.topLevel = 6;
    uint8_t cursor[kCursorBlockSize], view[kViewBlockSize];
    GetCursorBlock(cursor);
    GetViewBlock(view);
    // The block is a raw byte image with the low byte first: 0x0102 at offset 0 gives 02, then 01.
    // Moving or resizing a field shifts the offsets checked here.
    EXPECT_EQ(0x02, cursor[0]);
    EXPECT_EQ(0x01, cursor[1]);
    EXPECT_EQ(0x7F, cursor[40]);
    EXPECT_EQ(1, cursor[44]);
    EXPECT_EQ(0, cursor[46]);
    // -64 in two's complement ends in the byte 0xC0.
    EXPECT_EQ(0xC0, view[4]);
    EXPECT_EQ(6, view[22]);
}

// ---- Mine roll --------------------------------------------------------------------
class MineRollTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        // Set after the base fixture so that nothing done there replaces it. The second number of
        // each pair is exclusive.
        g_MapBounds = {2, 5, 1, 3};   // x 2..4, y 1..2
    }
};

TEST_F(MineRollTest, OneDrawPerMineInLevelRowColumnOrder) {
    // Mines inside: (3,1,0), (2,2,0), (4,2,3) discovered; outside: (0,0,0).
    SetCellMine(3, 1, 0, 1);
    SetCellMine(2, 2, 0, 1);
    SetCellMine(4, 2, 3, 1);
    SetCellMineFound(4, 2, 3, 1);
    SetCellMine(0, 0, 0, 1);
    SetMineArmingChance(30);
    g_DifficultyLevel = 1;
    // The draws are used up in visiting order: 30 for (3,1,0), 31 for (2,2,0), 99 for (4,2,3).
    // Visiting columns before rows would hand 30 to (2,2,0) and swap the first two results.
    testsupport::ScriptRandom({30, 31, 99});
    testsupport::Calls().clear();
    SetActiveMinesByChance();
    // Four mines are laid but three draws taken: the one outside the bounds must not use up a
    // number, or the later mines would get the wrong draws.
    EXPECT_EQ(3, testsupport::RandomDrawCount());
    EXPECT_NE(std::string::npos, testsupport::JoinedCalls().find("RandomSetTag:SetActiveMinesByChance"));
    EXPECT_EQ(1, IsCellMine(3, 1, 0));    // 30 >= 30
    EXPECT_EQ(0, IsCellMine(2, 2, 0));    // 30 < 31
    EXPECT_EQ(0, IsCellMine(4, 2, 3));    // both bits go
    EXPECT_EQ(0, IsCellMineFound(4, 2, 3));
    EXPECT_EQ(1, IsCellMine(0, 0, 0));    // outside the playable area
}

TEST_F(MineRollTest, DifficultyBonusDecidesTheThreshold) {
    struct Row {
        int16_t arming, difficulty;
        int32_t draw;
        int16_t stays;
    };
    // A mine stays while the draw is at most the threshold. The rows with arming 0 show the
    // difficulty's share alone: 0, 15, 20 and 75 for difficulties 1 to 4, each tried at the limit
    // and one above it.
    const Row rows[] = {
        {100, 1, 99, 1}, {100, 4, 99, 1}, {0, 1, 0, 1}, {0, 1, 1, 0},   {0, 2, 15, 1},
        {0, 2, 16, 0},   {0, 3, 20, 1},   {0, 3, 21, 0}, {0, 4, 75, 1}, {0, 4, 76, 0},
    };
    for (const Row& r : rows) {
        // Laid again for each row, since a row that removes the mine would leave the next one
        // nothing to roll for.
        SetCellMine(3, 1, 0, 1);
        SetMineArmingChance(r.arming);
        g_DifficultyLevel = r.difficulty;
        testsupport::ScriptRandom({r.draw});
        SetActiveMinesByChance();
        EXPECT_EQ(r.stays, IsCellMine(3, 1, 0)) << r.arming << " " << r.difficulty << " " << r.draw;
    }
}

// ---- Tween ----------------------------------------------------------------------------
TEST_F(MapTest, TweenTruncatesTowardZeroAndReportsOutOfRange) {
    struct Row {
        int32_t x1, y1, x2, y2;
        float t;
        int32_t x, y;
        size_t boxes;
    };
    // 10 to 0 at 0.25 is 7.5 and gives 7. A t outside 0 to 1 is reported but still extrapolated: 0
    // to 10 at 2.0 gives 20. Both ends of the range count as inside.
    const Row rows[] = {
        {0, 0, 10, 5, 0.5f, 5, 2, 0},   {10, 0, 0, 0, 0.25f, 7, 0, 0},  {3, 4, 9, 9, 0.0f, 3, 4, 0},
        {3, 4, 9, 9, 1.0f, 9, 9, 0},    {0, 0, 10, 10, 2.0f, 20, 20, 1}, {0, 0, -10, 5, 0.5f, -5, 2, 0},
        {5, 5, 6, 6, -1.0f, 4, 4, 1},
    };
    for (const Row& r : rows) {
        plat::ClearMessageBoxLog();
        int32_t x = -99, y = -99;
        // The result is 1 even for a t out of range; the message box is what tells the two apart.
        EXPECT_EQ(1, GetParametricTween(r.x1, r.y1, r.x2, r.y2, r.t, &x, &y));
        EXPECT_EQ(r.x, x) << r.t;
        EXPECT_EQ(r.y, y) << r.t;
        EXPECT_EQ(r.boxes, plat::MessageBoxLog().size()) << r.t;
    }
    plat::ClearMessageBoxLog();
    int32_t x = 0, y = 0;
    // NaN cannot be extrapolated, so the start point is returned along with the report.
    GetParametricTween(7, 8, 100, 100, std::numeric_limits<float>::quiet_NaN(), &x, &y);
    EXPECT_EQ(7, x);
    EXPECT_EQ(8, y);
    ASSERT_EQ(1u, plat::MessageBoxLog().size());
    EXPECT_EQ("Error in GetParametricTween", plat::MessageBoxLog()[0].text);
    EXPECT_EQ("t no in range", plat::MessageBoxLog()[0].caption);
    // The product is far beyond 32 bits. Converting such a float directly to an integer is
    // undefined in C++, so the result has to be held at the maximum.
    GetParametricTween(0, 0, std::numeric_limits<int32_t>::max(), 0, 1e9f, &x, &y);
    EXPECT_EQ(std::numeric_limits<int32_t>::max(), x);
}

}  // namespace
