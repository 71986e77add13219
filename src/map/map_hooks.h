// What the map engine asks of the layers above it (the soldier rules and the
// placement of soldiers): each program fills this table with its own
// routines (the game in RunGame, the builder at its start, tests with
// recorders). A null entry does nothing and answers "nothing there".
#pragma once
#include <cstdint>

struct MapHookTable {
    // Gives mission slot n the defaults of a class code (sprite type x 8 +
    // facing code).
    void (*InitSoldierByClass)(int16_t n, int16_t classCode) = nullptr;
    // Stores soldier n's facing 0..7 and refreshes his sprite.
    void (*SetSoldierFacing)(int16_t n, int16_t facing) = nullptr;
    // The 27-bit sub-cell mask taken by a soldier standing in the cell or in
    // the cell below, and his number (-1 none); 0 when there is none. A
    // body takes only the centre column (bits 4, 13 and 22).
    uint32_t (*GetCellOccupantFlags)(int16_t x, int16_t y, int16_t level, int16_t* soldier) = nullptr;
    // The builder's progress dialog while a map's sets load: opened with a
    // text and a range, advanced by steps, closed at the end.
    void (*ProgressOpen)(const char* text, int32_t range) = nullptr;
    void (*ProgressAdvance)(int32_t delta) = nullptr;
    void (*ProgressClose)() = nullptr;
    // The builder's status bar, refreshed after every copy of the view.
    void (*StatusBarUpdate)() = nullptr;
    // The ambient sound follows the view while it runs (the game only).
    void (*UpdateAmbientVolumes)() = nullptr;
    // An effect sound by number (the game only).
    void (*PlayEffectSound)(int16_t sound) = nullptr;
    // Combat's pending view-refresh flag: read and raised by the layer marks.
    int16_t (*GetPendingViewRefresh)() = nullptr;
    void (*SetPendingViewRefresh)() = nullptr;
    // 1 while the game's control panel is shown.
    int16_t (*ControlPanelShown)() = nullptr;
    // The action-point marker flag, drawn after the save-under sprites came off.
    void (*DrawMarkerFlag)() = nullptr;
    // The markers painted on a cell (exits, mines, canisters, fire); null:
    // the game's set (DrawCellMarkers). The builder shows its own eight.
    void (*DrawCellMarkers)(int16_t x, int16_t y, int16_t level, int32_t sx, int32_t sy) = nullptr;
    // Combat's grids, reloaded for a cell after its tiles changed (the
    // builder has none: both null there).
    void (*RefreshBlockingCell)(int16_t x, int16_t y, int16_t level) = nullptr;
    void (*RefreshVisibilityCell)(int16_t x, int16_t y, int16_t level) = nullptr;
    // Collects the soldiers standing where cells are about to change, and
    // redraws them afterwards.
    void (*MarkCharsToRedraw)() = nullptr;
    void (*RedrawMarkedChars)() = nullptr;
    // Redraws one cell (a partial refresh when on screen).
    void (*RedrawCell)(int16_t x, int16_t y, int16_t level) = nullptr;
    // A destroyed vehicle: its crew killed (kind 1..4), and the explosions
    // on the 3 x 3 cells around its centre.
    void (*KillObjectCrew)(int16_t kind, int16_t vehicle) = nullptr;
    void (*AnimateBlastCells)(int16_t x, int16_t y, int16_t level) = nullptr;
    // The game data's reset (soldier slots, items, mission record and
    // reinforcement table), run by every engine reset.
    void (*ResetGameData)() = nullptr;
    // The builder's menu ticks after a reset, and its loading of the map's
    // object sets after a reset with the map's name.
    void (*RefreshMenuState)() = nullptr;
    void (*LoadMapSets)(const char* mapName) = nullptr;
    // The program's own sprites, loaded into the misc areas after the
    // engine's "specials.obj" each time a map's sets are loaded (the
    // builder's pictures).
    void (*LoadMiscSprites)() = nullptr;
    // The builder's brush variants: how many (0: none) and variant k's
    // tile set, index and tool.
    int16_t (*BrushVariantCount)() = nullptr;
    void (*BrushVariant)(int16_t k, int16_t* set, int16_t* index, int16_t* tool) = nullptr;
    // Items lying on a cell: one created (negative: none could be), one
    // taken off, all freed.
    int16_t (*DropItemIntoCanister)(int16_t category, int16_t definition, int16_t x, int16_t y, int16_t level) = nullptr;
    void (*TakeItemFromCell)(int16_t category, int16_t definition, int16_t x, int16_t y, int16_t level) = nullptr;
    void (*RemoveCellItems)(int16_t x, int16_t y, int16_t level) = nullptr;
    // Information token n was deleted: what refers to it by number goes with it.
    void (*InfoTokenDeleted)(int16_t n) = nullptr;
    // Fills reinforcement entry n with the defaults of point kind 7, 8 or 9.
    void (*SetReinforcementDefaults)(int16_t n, int16_t kind) = nullptr;
    // After a map or saved game is loaded: the overview picture of the whole
    // map (game flow), the ambient sound for the time of day (rules), and
    // the fire mode of a firearm definition (its TOF value; -1 unknown).
    void (*RenderZoomedOutMap)() = nullptr;
    void (*PlayAmbientByTime)() = nullptr;
    int16_t (*FirearmFireMode)(int16_t def) = nullptr;
    // Before a saved game is written: the marks of the path last shown.
    void (*ClearPathMarks)() = nullptr;
    // The game's sight grids: the cell's 27-bit mask in the visibility grid
    // (visible 1) or the blocking grid (0). Null: the builder, which shows
    // the mask the blocking grid is built from.
    uint32_t (*GetGridStopBlock)(int16_t x, int16_t y, int16_t level, int16_t visible) = nullptr;
    // The builder's Map window is painted again after a minimap refresh.
    void (*MinimapWindowRepaint)() = nullptr;
};

extern MapHookTable MapHooks;
