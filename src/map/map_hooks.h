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
    // the cell below, and his number (-1 none); 0 when there is none.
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
    // The combat grids: refreshed for every cell whose tiles change, and
    // shown by the cell inspector (the game only).
    void (*SB_RefreshCell)(int16_t x, int16_t y, int16_t level) = nullptr;
    void (*VisRefreshCell)(int16_t x, int16_t y, int16_t level) = nullptr;
    uint32_t (*SB_GetStopBlock)(int16_t x, int16_t y, int16_t level) = nullptr;
    uint32_t (*VisGetStopBlock)(int16_t x, int16_t y, int16_t level) = nullptr;
};

extern MapHookTable MapHooks;
