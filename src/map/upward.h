// What the map engine reaches above it, as five interfaces: the rules (the
// soldiers and items that stand and lie on the map; both programs install
// the rules' own), combat (its grids and what a changed or destroyed cell
// does to the soldiers; the game installs combat's own, the builder its
// own without grids), the program around the map (the game data's reset and
// what each program draws in a cell; both programs), the editor (the
// builder's progress, status bar, menus, sets, brushes and tokens) and the
// mission played on it (the game's marker flag, overview, path marks and
// ambient sound). Each starts as its headless implementation: nothing done,
// "nothing there".
#pragma once
#include <cstdint>

#include "core/seat.h"
#include "records/game_tables.h"

// The mask the blocking grid is built from: what the builder's cell
// inspector shows, having no grids.
uint32_t CellStopMask(int16_t x, int16_t y, int16_t level);

// A view refresh the next animation carries out first: raised by destroyed
// tiles and newly seen cells, carried out and cleared by combat's queue.
extern int16_t g_ViewRefreshRequest;

// ---- The rules -------------------------------------------------------------
class IMapRules {
public:
    // Gives mission slot n the defaults of a class code (sprite type x 8 +
    // facing code).
    virtual void InitSoldierByClass(int16_t n, int16_t classCode) = 0;
    // Stores soldier n's facing 0..7 and refreshes his sprite.
    virtual void SetSoldierFacing(int16_t n, int16_t facing) = 0;
    // The 27-bit sub-cell mask taken by a soldier standing in the cell or in
    // the cell below, and his number (-1 none); 0 when there is none. A
    // body takes only the centre column (bits 4, 13 and 22).
    virtual uint32_t GetCellOccupantFlags(int16_t x, int16_t y, int16_t level, int16_t* soldier) = 0;
    // The fire mode of a firearm definition after a load (its TOF value;
    // -1 unknown).
    virtual int16_t FirearmFireMode(int16_t def, int16_t current) = 0;
    // Items lying on a cell: one created (negative: none could be), one
    // taken off, all freed.
    virtual int16_t DropItemIntoCanister(int16_t category, int16_t definition, int16_t x, int16_t y,
                                         int16_t level) = 0;
    virtual void TakeItemFromCell(int16_t category, int16_t definition, int16_t x, int16_t y, int16_t level) = 0;
    virtual void RemoveCellItems(int16_t x, int16_t y, int16_t level) = 0;
    // After a saved game is loaded or written: the ambient sound and the
    // colours of its hour.
    virtual void PlayAmbientByTime() = 0;

protected:
    ~IMapRules() = default;
};

class HeadlessMapRules : public IMapRules {
public:
    void InitSoldierByClass(int16_t, int16_t) override {}
    void SetSoldierFacing(int16_t, int16_t) override {}
    uint32_t GetCellOccupantFlags(int16_t, int16_t, int16_t, int16_t*) override { return 0; }
    // (the mode the item had)
    int16_t FirearmFireMode(int16_t, int16_t current) override { return current; }
    int16_t DropItemIntoCanister(int16_t, int16_t, int16_t, int16_t, int16_t) override { return -1; }
    void TakeItemFromCell(int16_t, int16_t, int16_t, int16_t, int16_t) override {}
    void RemoveCellItems(int16_t, int16_t, int16_t) override {}
    void PlayAmbientByTime() override {}
};

extern ImplSeat<IMapRules> g_MapRulesSeat;
inline IMapRules& MapRules() { return g_MapRulesSeat.Get(); }

// ---- Combat ----------------------------------------------------------------
class IMapCombat {
public:
    // Whether there are combat grids to keep (the builder has none).
    virtual bool KeepsGrids() = 0;
    // The grids reloaded for a cell after its tiles changed.
    virtual void RefreshBlockingCell(int16_t x, int16_t y, int16_t level) = 0;
    virtual void RefreshVisibilityCell(int16_t x, int16_t y, int16_t level) = 0;
    // The cell's 27-bit mask in the visibility grid (visible 1) or the
    // blocking grid (0), for the cell inspector.
    virtual uint32_t GetGridStopBlock(int16_t x, int16_t y, int16_t level, int16_t visible) = 0;
    // Collects the soldiers standing where cells are about to change, and
    // redraws them afterwards.
    virtual void MarkCharsToRedraw() = 0;
    virtual void RedrawMarkedChars() = 0;
    // Redraws one cell (a partial refresh when on screen).
    virtual void RedrawCell(int16_t x, int16_t y, int16_t level) = 0;
    // A destroyed vehicle: its crew killed (kind 1..4), and the explosions
    // on the 3 x 3 cells around its centre.
    virtual void KillObjectCrew(int16_t kind, int16_t vehicle) = 0;
    virtual void AnimateBlastCells(int16_t x, int16_t y, int16_t level) = 0;

protected:
    ~IMapCombat() = default;
};

class HeadlessMapCombat : public IMapCombat {
public:
    bool KeepsGrids() override { return false; }
    void RefreshBlockingCell(int16_t, int16_t, int16_t) override {}
    void RefreshVisibilityCell(int16_t, int16_t, int16_t) override {}
    uint32_t GetGridStopBlock(int16_t, int16_t, int16_t, int16_t) override { return 0; }
    void MarkCharsToRedraw() override {}
    void RedrawMarkedChars() override {}
    void RedrawCell(int16_t, int16_t, int16_t) override {}
    void KillObjectCrew(int16_t, int16_t) override {}
    void AnimateBlastCells(int16_t, int16_t, int16_t) override {}
};

extern ImplSeat<IMapCombat> g_MapCombatSeat;
inline IMapCombat& MapCombat() { return g_MapCombatSeat.Get(); }

// ---- The program around the map --------------------------------------------
class IMapProgram {
public:
    // The game data's reset (soldier slots, items, mission record and
    // reinforcement table), run by every engine reset.
    virtual void ResetGameData() = 0;
    // What each program draws its own way in a cell as the renderer paints
    // it: the character standing in the cell (at view point sx, sy), the
    // network player's marker on an occupied cell's ground tile (image
    // `index` of tile set `set`), and the map cursor's shape.
    virtual void DrawCharacterAtCell(int16_t x, int16_t y, int16_t level, int32_t sx, int32_t sy) = 0;
    virtual void DrawNetPlayerMarker(int32_t sx, int32_t sy, int16_t set, int16_t index, int16_t x, int16_t y,
                                     int16_t level) = 0;
    virtual void DrawCursorShape() = 0;

protected:
    ~IMapProgram() = default;
};

class HeadlessMapProgram : public IMapProgram {
public:
    void ResetGameData() override {}
    void DrawCharacterAtCell(int16_t, int16_t, int16_t, int32_t, int32_t) override {}
    void DrawNetPlayerMarker(int32_t, int32_t, int16_t, int16_t, int16_t, int16_t, int16_t) override {}
    void DrawCursorShape() override {}
};

extern ImplSeat<IMapProgram> g_MapProgramSeat;
inline IMapProgram& MapProgram() { return g_MapProgramSeat.Get(); }

// ---- The editor around the map (the builder) -----------------------------------
class IMapEditor {
public:
    // The progress dialog while a map's sets load: opened with a text and a
    // range, advanced by steps, closed at the end.
    virtual void ProgressOpen(const char* text, int32_t range) = 0;
    virtual void ProgressAdvance(int32_t delta) = 0;
    virtual void ProgressClose() = 0;
    // The status bar, refreshed after every copy of the view.
    virtual void StatusBarUpdate() = 0;
    // The menu ticks after a reset, and the loading of the map's object sets
    // after a reset with the map's name.
    virtual void RefreshMenuState() = 0;
    virtual void LoadMapSets(const char* mapName) = 0;
    // The editor's own sprites, loaded into the misc areas after the
    // engine's "specials.obj" each time a map's sets are loaded.
    virtual void LoadMiscSprites() = 0;
    // The brush variants: how many (0: none) and variant k's tile set, index
    // and tool.
    virtual int16_t BrushVariantCount() = 0;
    virtual void BrushVariant(int16_t k, int16_t* set, int16_t* index, int16_t* tool) = 0;
    // Information token n was deleted: what refers to it by number goes
    // with it.
    virtual void InfoTokenDeleted(int16_t n) = 0;
    // The Map window is painted again after a minimap refresh.
    virtual void MinimapWindowRepaint() = 0;

protected:
    ~IMapEditor() = default;
};

class HeadlessMapEditor : public IMapEditor {
public:
    void ProgressOpen(const char*, int32_t) override {}
    void ProgressAdvance(int32_t) override {}
    void ProgressClose() override {}
    void StatusBarUpdate() override {}
    void RefreshMenuState() override {}
    void LoadMapSets(const char*) override {}
    void LoadMiscSprites() override {}
    int16_t BrushVariantCount() override { return 0; }
    void BrushVariant(int16_t, int16_t*, int16_t*, int16_t*) override {}
    void InfoTokenDeleted(int16_t) override {}
    void MinimapWindowRepaint() override {}
};

extern ImplSeat<IMapEditor> g_MapEditorSeat;
inline IMapEditor& MapEditor() { return g_MapEditorSeat.Get(); }

// ---- The mission played on the map (the game) ----------------------------------
class IMapMission {
public:
    // The action-point marker flag, drawn after the save-under sprites came
    // off.
    virtual void DrawMarkerFlag() = 0;
    // After a map or saved game is loaded: the overview picture of the
    // whole map.
    virtual void RenderZoomedOutMap() = 0;
    // Before a saved game is written, and when another soldier is selected:
    // the marks of the path last shown.
    virtual void ClearPathMarks() = 0;
    // The view moved or the hour changed: the ambient loops follow what the
    // view shows.
    virtual void UpdateAmbientSound() = 0;

protected:
    ~IMapMission() = default;
};

class HeadlessMapMission : public IMapMission {
public:
    void DrawMarkerFlag() override {}
    void RenderZoomedOutMap() override {}
    void ClearPathMarks() override {}
    void UpdateAmbientSound() override {}
};

extern ImplSeat<IMapMission> g_MapMissionSeat;
inline IMapMission& MapMission() { return g_MapMissionSeat.Get(); }
