// Editing the map: the edit tool and brush, the selection rectangle and
// what the tools do to each of its cells; placing and removing objects
// (single tiles and multi-cell macro rings) in a cell's tile slots; tile
// destruction under fire and the exchange of doors and wire for their
// partner tiles. Every tile change goes through DropAnObject and
// RemoveObjectAt, which record into the undo ring (map/undo.h).
#pragma once
#include <cstdint>

constexpr int16_t kEditTools = 29;   // 0..28
constexpr int16_t kMaxLockableCells = 64;

// The current edit tool (0..28); for the tile tools 0..3 it is the slot
// DropAnObject places into.
extern int16_t g_EditTool;
// Cells carrying the locked-door mark (0..64); saved with the map.
extern int16_t g_LockableCount;

// The name the builder's status bar shows for a tool ("-" where none; ""
// outside 0..28).
const char* GetEditToolName(int16_t tool);

// ---- Tool and brush ------------------------------------------------------------
int16_t SetEditMode(int16_t tool);
int16_t SetBrushTileSet(int16_t set);
int16_t SetBrushTileIndex(int16_t n);

// ---- Selection rectangle ----------------------------------------------------------
void SetSelectionAnchor();
void ClearSelectionAnchor();
int16_t IsSelectionAnchorSet();
void ApplyToolToSelection();
void DeleteInSelection();
// SelectionContents bits: ground, slot 1, 2, 3, character, vehicle,
// canister, information token, mine, smoke, reinforcement, exit, start
// player, medical, blacked out, locked door.
uint16_t GetSelectionContents();
void ClearCellTokens();
void ClearTokensOutsidePlayArea();

// ---- Vehicles on their 3 x 3 footprint -------------------------------------------------
int16_t PlaceVehicleAt(int16_t x, int16_t y, int16_t level);
int16_t RemoveVehicleAt(int16_t x, int16_t y, int16_t level);
int16_t DestroyVehicleAt(int16_t x, int16_t y, int16_t level);

// ---- Placing objects and macros ----------------------------------------------------
int16_t DropAnObject(int16_t x, int16_t y, int16_t level);
void RemoveObjectAt(int16_t x, int16_t y, int16_t level, int16_t slot);
void SaveMacroToStack(int16_t x, int16_t y, int16_t level, int16_t slot, int16_t chained);
void RefreshObjectCells(int16_t x, int16_t y, int16_t level, int16_t slot, int16_t set, int16_t index);
// x, y, level in-out: 1 and the linked cell with its tile, or -1 (both outs
// -1, the cell unchanged).
int16_t GetMacroLinkedTile(int16_t* x, int16_t* y, int16_t* level, int16_t slot, int16_t* index, int16_t* set);
int16_t IsMacroDefinition(int16_t set, int16_t index);

// ---- Destruction and special replacement -------------------------------------------
// At most this many layers go in one call: a cycle of window tiles would
// otherwise never end.
constexpr int16_t kMaxDestroyedLayers = 7;
int16_t DestroyTileStack(int16_t x, int16_t y, int16_t level, int16_t slot, int16_t power);
int16_t DestroyTileAtSlot(int16_t x, int16_t y, int16_t level, int16_t slot);
int16_t CanDestroyTileAtSlot(int16_t x, int16_t y, int16_t level, int16_t slot);
// The tile index (same set) of the slot's special partner: a door's other
// state, the cut form of wire; -1 when the slot is empty or has none.
int16_t GetSpecialTileIndex(int16_t x, int16_t y, int16_t level, int16_t slot);
int16_t ReplaceTileWithSpecial(int16_t x, int16_t y, int16_t level, int16_t slot);

// Program-start state of the edit tool, the lockable count and the undo
// ring (tests).
void ResetEditForTests();
