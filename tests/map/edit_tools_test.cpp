// The edit tools: apply then delete per tool, the limits with their boxes,
// start tokens moving between lists, vehicles on their footprint, the
// selection contents and the tool names.
#include <cstring>

#include "core/core.h"
#include "core/texts.h"
#include "map/map.h"
#include "edit_fixture.h"
#include "sample_root.h"

using namespace maptest;

namespace {

class EditTools : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        Attr(0).stopMove = kSubFloor;   // ground one can stand on
    }
    // The cells and every table a tool writes, as one hash.
    static uint64_t StateHash() {
        uint64_t h = MapHash();
        auto mix = [&h](const void* p, size_t n) {
            const auto* b = static_cast<const uint8_t*>(p);
            for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
        };
        // What says a thing is there; the values a freed entry keeps are
        // not compared.
        for (const CharacterPlacement& p : g_CharacterPlacements) {
            mix(&p.cell, sizeof p.cell);
            mix(&p.type, sizeof p.type);
            mix(&p.secondCell, sizeof p.secondCell);
        }
        mix(g_InfoTokens, sizeof g_InfoTokens);
        for (const ReinforcementPoint& p : g_ReinforcementPoints) mix(&p.cell, sizeof p.cell);
        for (const auto& list : g_StartLists)
            for (const MapPoint& p : list) mix(&p.used, sizeof p.used);
        for (const MapPoint& p : g_MedicalList) mix(&p.used, sizeof p.used);
        for (const Vehicle& v : g_Vehicles) mix(&v.inUse, sizeof v.inUse);
        mix(&g_LockableCount, sizeof g_LockableCount);
        return h;
    }
};

TEST_F(EditTools, Names) {
    EXPECT_STREQ(GetEditToolName(0), "Tile");
    EXPECT_STREQ(GetEditToolName(4), "ALL Object");
    EXPECT_STREQ(GetEditToolName(6), "Relocate Char.");
    EXPECT_STREQ(GetEditToolName(22), "Turrent");
    EXPECT_STREQ(GetEditToolName(28), "-");
    EXPECT_STREQ(GetEditToolName(29), "");
    EXPECT_STREQ(GetEditToolName(-1), "");
}

// Per tool: apply over a 2 x 2 rectangle changes the map or its tables in
// the expected way, delete over the same rectangle gives back the state
// before, bit for bit.
TEST_F(EditTools, ApplyThenDeleteGivesTheCellsBack) {
    struct Case {
        int16_t tool, brush;
        uint32_t flag;   // a cell flag the apply sets (0: none)
    };
    const Case cases[] = {
        {5, 9, CELL_OCCUPIED}, {10, 5, CELL_INFO_TOK}, {11, 4, CELL_MINE},       {12, 6, CELL_MSN_EXIT},
        {14, 7, CELL_REINFORCE}, {15, 8, CELL_REINFORCE}, {16, 9, CELL_REINFORCE}, {17, 10, CELL_MEDICAL},
        {21, 0, 0},            {23, 12, CELL_LOCKED_DOOR}, {24, 5, CELL_BURN_SMOKE}, {25, 0, CELL_START_PLAYER},
        {28, 3, CELL_START_PLAYER}, {22, 1, CELL_VEHICLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        const uint64_t before = StateHash();
        SetBrush(c.tool, 0, c.brush);
        Select(20, 20, 21, 21, 0);
        ApplyToolToSelection();
        EXPECT_NE(StateHash(), before);
        if (c.flag) {
            EXPECT_TRUE(CellFlagsAt(21, 21, 0) & c.flag);
        }
        if (c.tool == 21) {
            EXPECT_EQ(g_MapCells[0][21][21].layer, 0);
        }
        Select(20, 20, 21, 21, 0);
        if (c.tool == 22) g_ViewState.cursor.x = 21, g_ViewState.cursor.y = 21;
        DeleteInSelection();
        EXPECT_EQ(StateHash(), before);
        EXPECT_EQ(g_ViewState.cursor.anchorSet, 0);   // the anchor is used once
    }
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(EditTools, CharactersRelocateAndSecondCells) {
    SetBrush(5, 0, 17);
    Select(10, 10, 10, 10, 0);
    ApplyToolToSelection();
    // Set up by class 17: sprite type 2, facing (17 % 8 + 4) % 8.
    EXPECT_EQ(g_MsnChar[0].spriteType, 2);
    EXPECT_EQ(g_MsnChar[0].facing, 5);
    EXPECT_EQ(FindCharacterAtCell(10, 10, 0), 0);
    // Relocate: the old cell is free again.
    SetBrush(6, 0, 0);
    Select(12, 10, 12, 10, 0);
    ApplyToolToSelection();
    EXPECT_EQ(IsCellOccupied(10, 10, 0), 0);
    EXPECT_EQ(FindCharacterAtCell(12, 10, 0), 0);
    // Second cell, moved, then taken away where he stands.
    SetBrush(7, 0, 0);
    Select(14, 10, 14, 10, 0);
    ApplyToolToSelection();
    EXPECT_EQ(GetCharacterSecondCellPacked(0), PackCellIndex(14, 10, 0));
    Select(15, 10, 15, 10, 0);
    ApplyToolToSelection();
    EXPECT_EQ(IsCellOccupied(14, 10, 0), 0);
    EXPECT_EQ(IsCellOccupied(15, 10, 0), 1);
    Select(12, 10, 12, 10, 0);
    ApplyToolToSelection();
    EXPECT_EQ(GetCharacterSecondCellPacked(0), -1);
    EXPECT_EQ(IsCellOccupied(15, 10, 0), 0);
}

TEST_F(EditTools, LimitsStopTheOperationWithTheirBox) {
    struct Case {
        int16_t tool, limit;
        const char* box;
        bool beep;
    };
    const Case cases[] = {
        {23, 64, "Map Editor: No more than 64 cells can be lockable.", true},
        {10, 40, "Map Editor: No more than 40 information tokens can be placed on a map.", true},
        {14, 40, "Map Editor: No more than 40 reinforcement points can be placed on a map.", false},
        {5, 40, "Map Editor: No more than 40 characters can be placed on a map.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        plat::ClearMessageBoxLog();
        const size_t beeps = Beeps();
        SetBrush(c.tool, 0, 1);
        // One row of limit + 5 cells: the operation stops at the first cell past the limit.
        Select(10, 30, int16_t(10 + c.limit + 4), 30, 0);
        ApplyToolToSelection();
        ASSERT_EQ(BoxTexts().size(), 1u);
        EXPECT_EQ(BoxTexts()[0], c.box);
        EXPECT_EQ(Beeps() - beeps, c.beep ? 1u : 0u);
        int marked = 0;
        for (int16_t x = 0; x < kMapWidth; ++x) marked += (CellFlagsAt(x, 30, 0) & (CELL_LOCKED_DOOR | CELL_INFO_TOK | CELL_REINFORCE | CELL_OCCUPIED)) ? 1 : 0;
        EXPECT_EQ(marked, c.limit);
        // Deleting one allows another.
        Select(10, 30, 10, 30, 0);
        DeleteInSelection();
        Select(10 + c.limit, 30, 10 + c.limit, 30, 0);
        plat::ClearMessageBoxLog();
        ApplyToolToSelection();
        EXPECT_TRUE(BoxTexts().empty());
        ResetEngine();
        g_LockableCount = 0;
    }
    // With the sample root's texts: its caption and wording.
    ASSERT_EQ(LoadTextList(testsupport::SampleRoot() + "/Data/KEZ.TXT"), 1);
    plat::ClearMessageBoxLog();
    g_LockableCount = 64;
    SetBrush(23, 0, 12);
    Select(3, 3, 3, 3, 0);
    ApplyToolToSelection();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Limit Reached: No more than 64 objects can be locked."});
}

TEST_F(EditTools, StartTokenMovesBetweenLists) {
    SetBrush(26, 0, 1);
    Select(5, 5, 5, 5, 0);
    ApplyToolToSelection();
    EXPECT_EQ(CountStartPoints(1), 1);
    SetBrush(27, 0, 2);
    Select(5, 5, 5, 5, 0);
    ApplyToolToSelection();
    EXPECT_EQ(CountStartPoints(1), 0);
    EXPECT_EQ(CountStartPoints(2), 1);
    EXPECT_EQ(CellFieldAt(5, 5, 0, CELL_START_PLAYER, CELL_START_PLAYER_SHIFT), 3u);
    // Tool 13 deletes whichever start token the cell holds, and becomes its tool.
    SetBrush(13, 0, 0);
    Select(5, 5, 5, 5, 0);
    DeleteInSelection();
    EXPECT_EQ(CountStartPoints(2), 0);
    EXPECT_EQ(g_EditTool, 27);
    // A damaged start field: the box, and the cell still takes the new token.
    SetCellFieldAt(6, 5, 0, CELL_START_PLAYER, CELL_START_PLAYER_SHIFT, 6);
    SetBrush(25, 0, 0);
    Select(6, 5, 6, 5, 0);
    ApplyToolToSelection();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"error: nettok error"});
    EXPECT_EQ(CountStartPoints(0), 1);
}

TEST_F(EditTools, VehicleFacingAndReplacement) {
    const struct {
        int16_t brush, facing;
    } cases[] = {{41, 0}, {1, 4}, {71, 3}, {91, 5}, {121, 0}, {40, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.brush);
        g_Vehicles[0].facing = 9;
        SetBrush(22, 0, c.brush);
        ASSERT_EQ(PlaceVehicleAt(30, 30, 0), 1);
        EXPECT_EQ(g_Vehicles[0].facing, c.facing);
        EXPECT_EQ(g_Vehicles[0].cells[8].sprite, c.brush + 8);
        EXPECT_EQ(g_Vehicles[0].crewPercent, 100);
        // Again over its own footprint: the same vehicle, new sprites.
        g_Vehicles[0].crewPercent = 50;
        SetBrush(22, 0, int16_t(c.brush + 10));
        ASSERT_EQ(PlaceVehicleAt(30, 30, 0), 1);
        EXPECT_EQ(g_Vehicles[0].cells[0].sprite, c.brush + 10);
        EXPECT_EQ(g_Vehicles[0].crewPercent, 50);
        EXPECT_EQ(FindFreeVehicleSlot(), 1);
        // Overlapping footprints and edges are refused.
        EXPECT_EQ(PlaceVehicleAt(31, 31, 0), -1);
        EXPECT_EQ(PlaceVehicleAt(0, 5, 0), -1);
        EXPECT_EQ(PlaceVehicleAt(5, 99, 0), -1);
        EXPECT_EQ(RemoveVehicleAt(31, 30, 0), -1);
        EXPECT_EQ(RemoveVehicleAt(30, 30, 0), 1);
        EXPECT_EQ(CellFlagsAt(29, 29, 0) & CELL_VEHICLE, 0u);
    }
}

// The anchor is the cell under the pointer on the cursor level; a
// coordinate outside the playable area is the cursor's; a pointer outside
// the view sets nothing.
TEST_F(EditTools, SelectionAnchorFromThePointer) {
    CursorBlock& c = g_ViewState.cursor;
    ViewBlock& v = g_ViewState.view;
    v.left = 10, v.top = 20, v.right = 650, v.bottom = 500, v.width = 640, v.height = 480;
    int32_t sx, sy;
    CellToScreen(40, 30, 0, &sx, &sy);
    v.originX = sx - 320, v.originY = sy - 240;
    CoreInput.mouseX = int16_t(v.left);   // on the edge: not inside
    CoreInput.mouseY = int16_t(v.top + 10);
    SetSelectionAnchor();
    EXPECT_EQ(IsSelectionAnchorSet(), 0);
    CoreInput.mouseX = int16_t(v.left + v.width / 2);
    CoreInput.mouseY = int16_t(v.top + v.height / 2);
    int16_t px, py;
    ViewToCell(CoreInput.mouseX + v.originX, CoreInput.mouseY + v.originY, &px, &py, c.level);
    ASSERT_TRUE(InPlayableArea(px, py)) << px << "," << py;
    SetSelectionAnchor();
    EXPECT_EQ(IsSelectionAnchorSet(), 1);
    EXPECT_EQ(std::tuple(c.anchorX, c.anchorY), std::tuple(px, py));
    ClearSelectionAnchor();
    EXPECT_EQ(IsSelectionAnchorSet(), 0);
    g_MapBounds.x_min = int16_t(px + 1);
    c.x = 100;
    SetSelectionAnchor();
    EXPECT_EQ(std::tuple(c.anchorX, c.anchorY), std::tuple(int16_t(100), py));
    // The game's menu commands clear it through the same flag.
    g_SelectionAnchorSet = 0;
    EXPECT_EQ(IsSelectionAnchorSet(), 0);
}

TEST_F(EditTools, BrushChoice) {
    EXPECT_EQ(SetBrushTileSet(9), 1);
    EXPECT_EQ(g_ViewState.cursor.brushSet, 9);
    EXPECT_EQ(g_ViewState.cursor.brushIndex, 0);
    g_ViewState.cursor.brushSetFlag = 0;
    SetEditMode(2);
    EXPECT_EQ(SetBrushTileIndex(0), -1);   // set 9 holds no images here
    EXPECT_EQ(SetBrushTileIndex(-1), -1);
    EXPECT_EQ(g_ViewState.cursor.brushSetFlag, 0);
    SetEditMode(5);   // a class code: no image to test
    EXPECT_EQ(SetBrushTileIndex(33), 1);
    EXPECT_EQ(g_ViewState.cursor.brushIndex, 33);
    EXPECT_EQ(g_ViewState.cursor.brushSetFlag, 1);
}

// Every token of the cursor cell in one go; the tool is the caller's again.
TEST_F(EditTools, ClearCellTokens) {
    const uint64_t before = StateHash();
    for (int16_t tool : {5, 10, 12, 14, 23, 26}) {
        SetBrush(tool, 0, 2);
        Select(33, 33, 33, 33, 0);
        ApplyToolToSelection();
    }
    EXPECT_NE(StateHash(), before);
    g_EditTool = 9;
    Select(33, 33, 33, 33, 0);
    g_ViewState.cursor.anchorSet = 0;
    ClearCellTokens();
    EXPECT_EQ(StateHash(), before);
    EXPECT_EQ(g_EditTool, 9);
}

TEST_F(EditTools, SelectionContents) {
    Select(40, 40, 42, 42, 0);
    EXPECT_EQ(GetSelectionContents(), 1);   // bare ground
    EXPECT_EQ(g_ViewState.cursor.anchorSet, 1);   // not used up
    Put(41, 41, 0, 2, Tile(kPlainSet, 3));
    SetCellMine(40, 42, 0, 1);
    g_MapCells[0][40][42].layer = 0xFE;
    SetCellBit(42, 42, 0, CELL_LOCKED_DOOR, 1);
    EXPECT_EQ(GetSelectionContents(), 1 | 4 | (1 << 8) | (1 << 14) | (1 << 15));
    // A character and a vehicle centred on the cursor cell.
    SetBrush(5, 0, 1);
    Select(40, 40, 40, 40, 0);
    ApplyToolToSelection();
    SetBrush(22, 0, 41);
    ASSERT_EQ(PlaceVehicleAt(42, 41, 0), 1);
    Select(40, 40, 41, 41, 0);
    EXPECT_EQ(GetSelectionContents() & ((1 << 4) | (1 << 5)), (1 << 4));   // the vehicle is not centred on the cursor
    Select(40, 40, 42, 42, 0);
    g_ViewState.cursor.x = 42, g_ViewState.cursor.y = 41;
    EXPECT_EQ(GetSelectionContents() & ((1 << 4) | (1 << 5)), (1 << 4) | (1 << 5));
}

}  // namespace
