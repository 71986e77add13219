// Edit tool, brush and display-option switches, and copies of the engine's
// cursor and view blocks as they are stored.
#pragma once
#include <cstdint>

#include "map/edit.h"       // g_EditTool
#include "map/renderer.h"   // g_CharacterDrawing, g_BrushPreview (ToggleShowCursorItems)
#include "map/undo.h"       // EndUndoStep

int16_t SelectPlacementTool(int16_t tool);
int16_t GetEditMode();
int16_t SelectRelocateTool(int16_t n);
int16_t SelectSecondCellTool(int16_t n);
int16_t SelectTurretTool(int16_t sprite);
int16_t GetBrushState(int16_t* picked, int16_t* tool, int16_t* tileSet, int16_t* tileIndex);
int16_t SetBrushState(int16_t picked, int16_t tool, int16_t tileSet, int16_t tileIndex);
int16_t PickBrushFromCell(int16_t tool, int16_t x, int16_t y, int16_t level);
// The display-option bit of a tool's overlay group, or -1.
int16_t ToolDisplayBit(int16_t tool);
// The token image a token tool uses as brush index, or -1 (the index is kept).
int16_t ToolTokenBrush(int16_t tool);
int16_t ToggleToolDisplay(int16_t tool);
uint16_t GetDisplayOptions();
void SetGameDisplayOptions();
void SetBuildingBlackout(int16_t flag);
void ToggleShowCursorItems();
void ToggleSpareViewFlag();
void SetCharacterDrawing(int16_t flag);

constexpr int kCursorBlockSize = 48;
constexpr int kViewBlockSize = 24;
uint8_t* GetCursorBlock(uint8_t* dst);   // 48 bytes, as a saved game holds them
uint8_t* GetViewBlock(uint8_t* dst);     // 24 bytes


void ResetSwitchesForTests();
