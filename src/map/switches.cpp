// Edit tool, brush and display-option switches.
#include "map/switches.h"

#include "map/cells.h"
#include "map/characters.h"
#include "map/map_body.h"
#include "map/mine_settings.h"
#include "map/tokens.h"
#include "map/view.h"
#include "platform/platform.h"


namespace {

// One row ties a tool to the bit position of its overlay group in DisplayOptions and to its brush
// image; a tokenBrush of -1 means the tool has no image.
struct ToolRow {
    int16_t tool, displayBit, tokenBrush;
};
// Tools without an overlay group or a token image are not listed.
constexpr ToolRow kToolRows[] = {
    {0, 0, -1},  {4, 1, -1},  {5, 2, -1},  {8, 3, -1},  {9, 4, -1},  {10, 5, 5},  {11, 6, 4},  {12, 8, 6},
    {13, 9, -1}, {14, 7, 7},  {15, 7, 8},  {16, 7, 9},  {17, 10, 10}, {21, 11, -1}, {23, 12, 12}, {24, 13, 5},
    {25, 9, 0},  {26, 9, 1},  {27, 9, 2},  {28, 9, 3},
};

// A linear search; a tool that is not listed gives null, which both lookups below turn into -1.
const ToolRow* Row(int16_t tool) {
    for (const ToolRow& r : kToolRows)
        if (r.tool == tool) return &r;
    return nullptr;
}

CursorBlock& Cursor() { return g_ViewState.cursor; }

// The game's overlays: tiles, all-objects, characters, tool 8, items,
// mines, mission exits, the covering of hidden cells and fog.
constexpr uint16_t kGameShown = (1u << 0) | (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 6) | (1u << 8) |
                                (1u << 11) | (1u << 13);
// Together with kGameShown this covers bits 0 to 13 without overlap, so SetGameDisplayOptions
// settles each of them and leaves bits 14 and 15 as they were.
constexpr uint16_t kGameHidden = (1u << 5) | (1u << 7) | (1u << 9) | (1u << 10) | (1u << 12);

}  // namespace

int16_t ToolDisplayBit(int16_t tool) {
    const ToolRow* r = Row(tool);
    return r ? r->displayBit : -1;
}

int16_t ToolTokenBrush(int16_t tool) {
    const ToolRow* r = Row(tool);
    return r ? r->tokenBrush : -1;
}

int16_t SelectPlacementTool(int16_t tool) {
    g_EditTool = tool;
    Cursor().brushSetFlag = 1;
    const int16_t brush = ToolTokenBrush(tool);
    // Tool 14 sets image 7, while tool 13 has -1 in the table and so keeps the index chosen
    // before.
    if (tool >= 10 && tool <= 28 && brush >= 0) Cursor().brushIndex = brush;
    return 1;
}

int16_t GetEditMode() { return g_EditTool; }

int16_t SelectRelocateTool(int16_t n) {
    // The check comes before any write, so a refused character leaves both tool and brush
    // unchanged. On success the brush index holds the character's number, not an image.
    if (GetCharacterPlacementType(n) != kPlacementOnMap) return -1;
    Cursor().brushIndex = n;
    g_EditTool = 6;
    return 1;
}

int16_t SelectSecondCellTool(int16_t n) {
    if (GetCharacterPlacementType(n) != kPlacementOnMap) return -1;
    Cursor().brushIndex = n;
    g_EditTool = 7;
    return 1;
}

int16_t SelectTurretTool(int16_t sprite) {
    g_EditTool = 22;
    Cursor().brushSetFlag = 1;
    Cursor().brushIndex = sprite;
    return 1;
}

int16_t GetBrushState(int16_t* picked, int16_t* tool, int16_t* tileSet, int16_t* tileIndex) {
    if (picked) *picked = Cursor().brushSetFlag;
    if (tool) *tool = g_EditTool;
    if (tileSet) *tileSet = Cursor().brushSet;
    if (tileIndex) *tileIndex = Cursor().brushIndex;
    return 1;
}

int16_t SetBrushState(int16_t picked, int16_t tool, int16_t tileSet, int16_t tileIndex) {
    Cursor().brushSetFlag = picked;
    g_EditTool = tool;
    // Only the low 8 bits of the set are kept.
    Cursor().brushSet = uint8_t(tileSet);
    Cursor().brushIndex = tileIndex;
    return 1;
}

// A position without a cell returns 0 before anything changes. Otherwise the asked tool is set
// first, and some branches then replace it with the one that matches what the cell holds.
int16_t PickBrushFromCell(int16_t tool, int16_t x, int16_t y, int16_t level) {
    const MapCell* c = CellAt(x, y, level);
    if (!c) return 0;
    g_EditTool = tool;
    if (tool >= 0 && tool <= 3) {
        // Tools 0 to 3 double as the slot number within the cell.
        Cursor().brushSet = uint8_t(SlotSet(c->slot[tool]));
        Cursor().brushIndex = SlotIndex(c->slot[tool]);
    } else if (tool == 5) {
        const int16_t n = FindCharacterAtCell(x, y, level);
        if (n >= 0) Cursor().brushIndex = GetCharacterClassCode(n);
    } else if (tool == 18) {
        Cursor().brushIndex = GetCellCode(x, y, level);
    } else if (tool >= 14 && tool <= 16) {
        const int16_t n = FindReinforcementPointAtCell(x, y, level);
        if (n >= 0) g_EditTool = GetReinforcementPointTool(n);
        // Reads g_EditTool rather than the argument, because the point found may have switched the
        // tool: asking with 14 on a point of tool 16 gives image 9.
        Cursor().brushIndex = ToolTokenBrush(g_EditTool);
    } else if (tool == 13 || (tool >= 25 && tool <= 28)) {
        const int16_t p = int16_t(CellFieldAt(x, y, level, CELL_START_PLAYER, CELL_START_PLAYER_SHIFT));
        // Player 3 gives tool 27 and image 2, agreeing with the table. Any value outside 1 to 4
        // keeps the asked tool and the old index.
        if (p >= 1 && p <= 4) {
            g_EditTool = int16_t(24 + p);
            Cursor().brushIndex = int16_t(p - 1);
        }
    } else if (ToolTokenBrush(tool) >= 0) {
        Cursor().brushIndex = ToolTokenBrush(tool);
    }
    return 1;
}

int16_t ToggleToolDisplay(int16_t tool) {
    const int16_t bit = ToolDisplayBit(tool);
    if (bit < 0) return -1;
    // Tools that share a bit switch together: 14, 15 and 16 all flip bit 7.
    DisplayOptions ^= uint16_t(1u << bit);
    return 1;
}

uint16_t GetDisplayOptions() { return DisplayOptions; }

void SetGameDisplayOptions() { DisplayOptions = uint16_t((DisplayOptions | kGameShown) & ~kGameHidden); }

void SetBuildingBlackout(int16_t flag) {
    // Only the lowest bit of flag counts, so 2 clears bit 11 just as 0 does.
    DisplayOptions = uint16_t((DisplayOptions & ~(1u << 11)) | ((flag & 1) << 11));
}

void ToggleShowCursorItems() { g_BrushPreview = g_BrushPreview ? 0 : 1; }
void ToggleSpareViewFlag() { InvertSpareViewFlag(); }
void SetCharacterDrawing(int16_t flag) { g_CharacterDrawing = flag; }

uint8_t* GetCursorBlock(uint8_t* dst) {
    EncodeCursorBlock(g_ViewState.cursor, dst);
    return dst;
}

uint8_t* GetViewBlock(uint8_t* dst) {
    EncodeViewBlock(g_ViewState.view, dst);
    return dst;
}

// Restores just these three globals; DisplayOptions and the cursor block are not touched here.
void ResetSwitchesForTests() {
    g_EditTool = 0;
    g_CharacterDrawing = 1;
    g_BrushPreview = 0;
}
KEZ_REGISTER_TEST_RESET(g_switchesResetRegistered, Map, &ResetSwitchesForTests);
