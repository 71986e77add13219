// The map renderer: paints the cells whose sprites can reach the clip
// rectangle, back to front, level by level; the confined repaints the
// cursor and moving sprites need. What each program draws its own way in a
// cell (characters, network markers, the cursor shape) comes from its map
// program (map/upward.h).
//
// RedrawView and RedrawCursor are declared in map/view.h.
#pragma once
#include <cstdint>
#include "map/edit.h"

struct MapCell;
struct Rect16;

// ---- Renderer ----------------------------------------------------------------------
void DrawCellStack(int16_t top, int32_t sx, int32_t sy, int16_t x, int16_t y);
void DrawCellColumn(int16_t x, int16_t y, int16_t level);
// -1 for a negative coordinate (nothing painted), else 1.
int16_t DrawCellLevel(int16_t x, int16_t y, int16_t level);
int16_t RedrawCellLevelInRect(int16_t x, int16_t y, int16_t level, const Rect16* rect);
int16_t DrawOccluderFloorBase(int16_t x, int16_t y, int16_t level);
int16_t DrawOccluderFloor(int16_t x, int16_t y, int16_t level);
int16_t DrawOccluderFrame(int16_t x, int16_t y, int16_t level);
// The markers of one level of a cell (a found mine's label, a token) at its
// own view position, painted again over the cursor's frame on that cell so
// that they stay readable, as they do over its floor pieces. -1 for a
// negative coordinate, else 1; a hidden cell shows none.
int16_t DrawMarkersOverCursor(int16_t x, int16_t y, int16_t level);
int16_t DrawCellSlotsPlain(int16_t x, int16_t y, int16_t level);
void RedrawCellSlot(int16_t x, int16_t y, int16_t level, int16_t slot);
// One image of a tile set or a misc area at a view point, placed by its
// offsets at the zoom; an image the set does not hold draws nothing.
void DrawTileSprite(int16_t set, int16_t index, int32_t sx, int32_t sy);
void DrawMiscSprite(int16_t area, int16_t index, int32_t sx, int32_t sy);
void DrawHiddenCell(int16_t x, int16_t y, int16_t level, int32_t sx, int32_t sy);
// The game's markers of a cell, and the builder's eight (drawn in the
// builder).
void DrawCellMarkers(int16_t x, int16_t y, int16_t level, int32_t sx, int32_t sy);
void DrawCellMarkersBuilder(int16_t x, int16_t y, int16_t level, int32_t sx, int32_t sy);
void DrawReinforcementMarker(int16_t x, int16_t y, int16_t level, int32_t sx, int32_t sy);

// ---- Characters, vehicles and the marker flag ------------------------------------------
void DrawVehicleAtCell(int16_t x, int16_t y, int16_t level, int32_t sx, int32_t sy);
void SetRedrawSpriteFlag(int16_t v);
// Calls the program's marker flag (MapMission().DrawMarkerFlag) when it is on.
void DrawMarkerFlag();
// The game's character-drawing switch: 0 while the overview is drawn.
extern int16_t g_CharacterDrawing;
// Side colours of the network-player marker, -1 for a side without one.
int32_t NetPlayerSideColour(int16_t side);

// The lift of a character over his cell: the level step, half of it on
// raised ground.
int32_t CharacterLift(int16_t x, int16_t y, int16_t level);
// An animation frame placed by its offsets from the frame anchor (210, 321)
// at the zoom; tinted through the remap table (a soldier out of action).
struct Sprite;
void DrawCharacterFrame(const Sprite* frame, int32_t sx, int32_t y, bool tinted);
// The first character placed on the map in the cell while characters are
// shown (DisplayOptions bit 2), or -1.
int16_t PlacedCharacterAtCell(int16_t x, int16_t y, int16_t level);

// ---- Edit cursor and partial redraws ---------------------------------------------------
extern int16_t g_CursorShown;
extern int16_t g_BrushPreview;
void ShowEditCursor();
void HideEditCursor();
void GetCursorScreenBox(Rect16* box);
void GetCursorBox(Rect16* box);
void BuildCursorRects(int32_t sx, int32_t sy);
int16_t GetCursorPieceKind(int16_t k);
int16_t DrawEditCursor(int16_t kind);
void RedrawCursorOccluders(int16_t kind);
void DrawCursorBelow();
void DrawCursorCells();
void RedrawOccludersAt(int16_t x, int16_t y, int16_t level);
void RedrawAroundSprite(int16_t x0, int16_t y0, int16_t level0, int16_t x1, int16_t y1, int16_t level1);
// Program-start state of the cursor flags and the marker flag (tests).
void ResetRendererForTests();
