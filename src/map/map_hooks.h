// What the map engine asks of the layers above it (the soldier rules and the
// placement of soldiers): each program fills this table with its own
// routines (the game in RunGame, the builder at its start; the rules and
// combat install their own entries), tests with recorders. Each entry
// starts as the neutral answer (nothing done, "nothing there"), or as the
// answer of the layers below where they have one (the game data's reset, the
// blocking mask), which each program's start-up check names when that
// program must fill it and left it so. Three entries stay null by design:
// the combat grids' refreshes (the builder keeps no grids) and the
// builder's Map window repaint.
#pragma once
#include <cstdint>

#include "records/game_tables.h"

// The mask the blocking grid is built from: what the builder's cell
// inspector shows.
uint32_t CellStopMask(int16_t x, int16_t y, int16_t level);

struct MapHookTable {
    // Gives mission slot n the defaults of a class code (sprite type x 8 +
    // facing code).
    void (*InitSoldierByClass)(int16_t n, int16_t classCode) = [](int16_t, int16_t) {};
    // Stores soldier n's facing 0..7 and refreshes his sprite.
    void (*SetSoldierFacing)(int16_t n, int16_t facing) = [](int16_t, int16_t) {};
    // The 27-bit sub-cell mask taken by a soldier standing in the cell or in
    // the cell below, and his number (-1 none); 0 when there is none. A
    // body takes only the centre column (bits 4, 13 and 22).
    uint32_t (*GetCellOccupantFlags)(int16_t x, int16_t y, int16_t level, int16_t* soldier) = [](int16_t, int16_t, int16_t, int16_t*) { return uint32_t(0); };
    // The builder's progress dialog while a map's sets load: opened with a
    // text and a range, advanced by steps, closed at the end.
    void (*ProgressOpen)(const char* text, int32_t range) = [](const char*, int32_t) {};
    void (*ProgressAdvance)(int32_t delta) = [](int32_t) {};
    void (*ProgressClose)() = [] {};
    // The builder's status bar, refreshed after every copy of the view.
    void (*StatusBarUpdate)() = [] {};
    // Combat's pending view-refresh flag: read and raised by the layer marks.
    int16_t (*GetPendingViewRefresh)() = [] { return int16_t(0); };
    void (*SetPendingViewRefresh)() = [] {};
    // 1 while the game's control panel is shown.
    int16_t (*ControlPanelShown)() = [] { return int16_t(0); };
    // The action-point marker flag, drawn after the save-under sprites came off.
    void (*DrawMarkerFlag)() = [] {};
    // Combat's grids, reloaded for a cell after its tiles changed (the
    // builder has none: both null there).
    void (*RefreshBlockingCell)(int16_t x, int16_t y, int16_t level) = nullptr;
    void (*RefreshVisibilityCell)(int16_t x, int16_t y, int16_t level) = nullptr;
    // Collects the soldiers standing where cells are about to change, and
    // redraws them afterwards.
    void (*MarkCharsToRedraw)() = [] {};
    void (*RedrawMarkedChars)() = [] {};
    // Redraws one cell (a partial refresh when on screen).
    void (*RedrawCell)(int16_t x, int16_t y, int16_t level) = [](int16_t, int16_t, int16_t) {};
    // A destroyed vehicle: its crew killed (kind 1..4), and the explosions
    // on the 3 x 3 cells around its centre.
    void (*KillObjectCrew)(int16_t kind, int16_t vehicle) = [](int16_t, int16_t) {};
    void (*AnimateBlastCells)(int16_t x, int16_t y, int16_t level) = [](int16_t, int16_t, int16_t) {};
    // The game data's reset (soldier slots, items, mission record and
    // reinforcement table), run by every engine reset: the records' own,
    // which the builder wraps to empty every table a map carries.
    void (*ResetGameData)() = ::ResetGameData;
    // The builder's menu ticks after a reset, and its loading of the map's
    // object sets after a reset with the map's name.
    void (*RefreshMenuState)() = [] {};
    void (*LoadMapSets)(const char* mapName) = [](const char*) {};
    // The program's own sprites, loaded into the misc areas after the
    // engine's "specials.obj" each time a map's sets are loaded (the
    // builder's pictures).
    void (*LoadMiscSprites)() = [] {};
    // The builder's brush variants: how many (0: none) and variant k's
    // tile set, index and tool.
    int16_t (*BrushVariantCount)() = [] { return int16_t(0); };
    void (*BrushVariant)(int16_t k, int16_t* set, int16_t* index, int16_t* tool) = [](int16_t, int16_t*, int16_t*, int16_t*) {};
    // Items lying on a cell: one created (negative: none could be), one
    // taken off, all freed.
    int16_t (*DropItemIntoCanister)(int16_t category, int16_t definition, int16_t x, int16_t y, int16_t level) = [](int16_t, int16_t, int16_t, int16_t, int16_t) { return int16_t(-1); };
    void (*TakeItemFromCell)(int16_t category, int16_t definition, int16_t x, int16_t y, int16_t level) = [](int16_t, int16_t, int16_t, int16_t, int16_t) {};
    void (*RemoveCellItems)(int16_t x, int16_t y, int16_t level) = [](int16_t, int16_t, int16_t) {};
    // Information token n was deleted: what refers to it by number goes with it.
    void (*InfoTokenDeleted)(int16_t n) = [](int16_t) {};
    // After a map or saved game is loaded: the overview picture of the whole
    // map (game flow), the ambient sound for the time of day (rules), and
    // the fire mode of a firearm definition (its TOF value; -1 unknown).
    void (*RenderZoomedOutMap)() = [] {};
    void (*PlayAmbientByTime)() = [] {};
    // (neutral: the mode the item had).
    int16_t (*FirearmFireMode)(int16_t def, int16_t current) = [](int16_t, int16_t current) { return current; };
    // Before a saved game is written: the marks of the path last shown.
    void (*ClearPathMarks)() = [] {};
    // The game's sight grids: the cell's 27-bit mask in the visibility grid
    // (visible 1) or the blocking grid (0). Null: the builder, which shows
    // the mask the blocking grid is built from.
    uint32_t (*GetGridStopBlock)(int16_t x, int16_t y, int16_t level, int16_t visible) = [](int16_t x, int16_t y, int16_t level, int16_t) { return CellStopMask(x, y, level); };
    // The builder's Map window is painted again after a minimap refresh.
    void (*MinimapWindowRepaint)() = nullptr;
};

extern MapHookTable MapHooks;
