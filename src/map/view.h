// The view: how the map meets the display once per frame (the clip area,
// the copy to the window, the save-under sprites, the sampled input, single
// sprite header fields), the projection between cells and pixels at a zoom
// divisor, the view and cursor state, scrolling, navigation, the layer
// marks and the cover levels.
//
// Three pixel spaces: full-size map pixels (zoom 1, no origin), map pixels
// (current zoom, no origin) and view pixels (map pixels minus the origin,
// coordinates in the map port).
#pragma once
#include <cstdint>

#include "sprite/sprite_sets.h"

struct Port;
struct MapCell;

// ---- View state ------------------------------------------------------------------
// The in-memory view and cursor blocks; saved games keep them as fixed byte
// images, written field by field elsewhere.
struct CursorBlock {
    int16_t x = 65, y = 50, level = 0;           // cursor cell
    int16_t editX = 0, editY = 0, editLevel = 0; // EditCell
    int16_t extentX = 0, extentY = 0, extentLevel = 0;
    int32_t editViewX = 0, editViewY = 0;
    int16_t shape = 0;
    int16_t anchorX = 0, anchorY = 0;
    int16_t spareFlag = 1;
    int16_t anchorSet = 0;
    int16_t brushIndex = 0;
    uint8_t brushSet = 0;
    uint16_t spareBytes = 0;   // bytes 42-43 of the block: the map body keeps them
    int16_t brushSetFlag = 1;
};
struct ViewBlock {
    int32_t originX = 0, originY = -64;
    uint8_t tileOverlay = 0;
    int16_t left = 0, top = 0, right = 640, bottom = 480;
    int16_t width = 640, height = 480;
    int16_t topLevel = 6;
};
struct ViewState {
    CursorBlock cursor;
    ViewBlock view;
};
extern ViewState g_ViewState;
extern uint16_t DisplayOptions;

// The port the map is drawn into: the screen port.
Port* MapPort();

// ---- Frame presentation and sprite access ----------------------------------------------
// Clamps to the screen; 1, or -1 (clip unchanged) for an empty rectangle.
int16_t SetDirtyRect(int16_t left, int16_t top, int16_t right, int16_t bottom);
int16_t BlitView();
void PresentFrame();
void FlipView();
// The redraw-pending flag of the edit cursor: set while cursor pieces sit
// in the scaled save-under list.
extern int16_t g_CursorRedrawPending;
// Right button, left button, pointer x, y, hot zone clicked, last key.
struct EngineInputRecord {
    int16_t rightDown = 0, leftDown = 0, x = 0, y = 0, hotZone = 0, key = 0;
};
extern EngineInputRecord EngineInput;
EngineInputRecord* SampleInput(EngineInputRecord* out);
void DrawTileStippled(int16_t set, int16_t index, int16_t x, int16_t y);
int16_t DrawTileSaved(int16_t set, int16_t index, int16_t x, int16_t y, int16_t mode);
int16_t DrawMiscSaved(int16_t area, int16_t index, int16_t x, int16_t y, int16_t mode);
int16_t GetSpriteWidth(const SpriteSet* set, int16_t n);
int16_t GetSpriteHeight(const SpriteSet* set, int16_t n);
int16_t GetSpriteKind(const SpriteSet* set, int16_t n);
void ToggleGrid();
int16_t ClearMapPort();
extern int16_t g_OccluderFill;
extern int16_t g_OccluderFillColour;
// Misc area a as a sprite set (empty when not loaded).
SpriteSet MiscAreaSet(int16_t a);

// ---- Projection and zoom ---------------------------------------------------------------
struct ProjectionSteps {
    int16_t tile = 128, pickHalf = 64, half = 64, halfHeight = 32, level = 48, zoom = 1;
};
extern ProjectionSteps g_Projection;
int16_t CellToScreen(int32_t x, int32_t y, int32_t level, int32_t* sx, int32_t* sy);
int16_t CellToScreenUnzoomed(int32_t x, int32_t y, int32_t level, int32_t* sx, int32_t* sy);
// Outputs are always written: far off the view for a cell of negative
// coordinates, so no caller ever reads an unset position.
void CellToView(int32_t x, int32_t y, int32_t level, int32_t* vx, int32_t* vy);
void ViewPointToMap(int32_t px, int32_t py, int16_t* vx, int16_t* vy);
int16_t ViewToCell(int32_t px, int32_t py, int16_t* x, int16_t* y, int16_t level);
// Picking with the given steps (ViewToCell uses the current ones).
int16_t PickCellAtSteps(int32_t px, int32_t py, int16_t level, const ProjectionSteps& steps, int16_t* x, int16_t* y);
void GetCharacterScreenPos(int16_t n, int32_t* sx, int32_t* sy);
void CellToScreenRaised(int16_t x, int16_t y, int16_t level, int32_t* sx, int32_t* sy);
int16_t IsCellInView(int32_t x, int32_t y, int32_t level);
// Clamped to 1..16: larger divisors have no scale table and shrink the
// steps to nothing.
void SetZoomScale(int16_t n);
int16_t GetZoomScale();
void ScrollViewBy(int32_t dx, int32_t dy);
void ClipCursorToView();

// ---- The picture on the display ------------------------------------------------------
// Where the view stood when it was last copied to the window: what the
// player saw, which a press is to be read against even when the view has
// moved on by the time the press is handled.
struct ViewPicture {
    int32_t originX = 0, originY = -64;
    int16_t left = 0, top = 0;
    ProjectionSteps steps;
};
// The view as it stands now.
ViewPicture CurrentViewPicture();
// The picture the display showed when the left button last went down.
ViewPicture ViewShownAtLeftPress();
// The cell a screen point picks in a picture, on a level: 1 when it picks
// one (ViewToCell's answer).
int16_t PickCellInPicture(const ViewPicture& picture, int32_t sx, int32_t sy, int16_t level, int16_t* x, int16_t* y);

// ---- Edge-scroll steps --------------------------------------------------------------
struct ScrollSteps {
    int16_t slowX = 16, mediumX = 32, fastX = 64, slowY = 8, mediumY = 16, fastY = 32;
};
extern ScrollSteps g_ScrollSteps;
void SetScrollSpeed(int16_t b);
int16_t GetScrollSpeed();
void IncreaseScrollSpeed();
void DecreaseScrollSpeed();

// ---- Small accessors ----------------------------------------------------------------
struct CharacterPlacement;
CharacterPlacement* GetPlacementSlot(int16_t i);
extern int16_t g_PendingGlassSound;
void PlayPendingTileSound();

// ---- Navigation ----------------------------------------------------------------------
void EnableEdgeScroll();
void DisableEdgeScroll();
int16_t CallScrollHandler(int16_t* dx, int16_t* dy);
int16_t EdgeScrollHandler(int16_t* dx, int16_t* dy);
int16_t NoScrollHandler(int16_t* dx, int16_t* dy);
int16_t SetViewRect(int16_t left, int16_t top, int16_t right, int16_t bottom);
int16_t MoveViewOrigin(int32_t dx, int32_t dy);
// Whether MoveViewOrigin(dx, dy) would move the view; changes nothing.
bool ViewOriginCanMove(int32_t dx, int32_t dy);
void CentreViewOnCell(int16_t x, int16_t y, int16_t level);
void CentreViewOnCellPanel(int16_t x, int16_t y, int16_t level);
void GetViewCentreCell(int16_t* x, int16_t* y);
void RefreshView();
void RefreshViewNoBlit();
int16_t EnableTileOverlay();
int16_t DisableTileOverlay();
int16_t ToggleTileOverlay();
int16_t UpdateCursorFromMouse();
int16_t UpdateCursorFromMouseHugging();
int16_t CursorLevelUp();
int16_t CursorLevelDown();
int16_t GetCursorCell(int16_t* x, int16_t* y, int16_t* level);
int16_t GetCursorFootprint(int16_t* x, int16_t* y, int16_t* level);
int16_t SetCursorFootprint(int16_t level, int16_t y, int16_t x);
int16_t SetCursorShape(int16_t n);
int16_t GetCursorShape();
int16_t GetMouseButtons();
int16_t GetViewLevel();
int16_t SetViewLevel(int16_t n);
int16_t SetViewLevelToCharacter(int16_t n);

// ---- Layer marks and cover levels --------------------------------------------------------
int16_t SetLayerFilter(int16_t n);
int16_t GetLayerFilter();
int16_t MarkCellLayer(int16_t x, int16_t y, int16_t level);
int16_t UnmarkCellLayer(int16_t x, int16_t y, int16_t level);
void RevealMap();
void ClearSelectionMarks();
int16_t IsCellLayerUnmarked(const MapCell* cell);
void ComputeCoverLevel(int16_t x, int16_t y, int16_t level);
void UpdateCoverLevelsBelow(int16_t x, int16_t y, int16_t level);
int16_t GetTileGradient(int16_t set, int16_t index);
int16_t DrawSlopeMarker(int32_t sx, int32_t sy, int16_t set, int16_t index);
int16_t DrawSlopeMarkerSilhouette(int32_t sx, int32_t sy, int16_t set, int16_t index, int32_t colour);

// Redraws the whole view, and the edit cursor (mode 0: where it stands).
void RedrawView();
void RedrawCursor(int16_t mode);
// How many times RedrawView has run: whoever keeps pixels from under its
// own drawing over the view can tell that the picture beneath has changed.
uint32_t ViewRedrawCount();

// Program-start state of everything above (tests).
void ResetViewForTests();
