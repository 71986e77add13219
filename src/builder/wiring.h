// The builder's implementations of the interfaces the libraries below it own:
// the builder itself as shared code asks for it (its main installs it), its
// shell around the core (start-up installs it: ProgramShell), the builder
// around the map engine and the game's flow as the builder has it.
// InstallBuilderInterfaces installs them with the rules' own; the builder
// keeps the headless rest (no rules' combat, no computer opponent, no
// network, no mission played on the map).
#pragma once
#include "core/shell.h"
#include "map/upward.h"
#include "rules/upward.h"

// (routines.cpp: the builder's frame, filter, display mode and shutdown.)
class BuilderProgram final : public IProgram {
public:
    int32_t GameWindowCreated() override;
    int32_t GameMessageFilter(plat::Wnd w, uint32_t msg, uintptr_t wparam, intptr_t lparam, int32_t* useDefault,
                              intptr_t* result) override;
    int32_t GamePauseFilter() override;
    int32_t GameDisplayModeChanged(int32_t mode) override;
    void RunGame() override;
    void GameShutdown() override;
    IShell& ProgramShell() override;
};
// Puts the builder in the core's program seat: main, before start-up (and
// the builder's tests, at every reset).
void InstallBuilderProgram();

class BuilderShell : public IShell {
public:
    void StormEffectsTick() override;
    void NetPumpTick() override;
    void MovieTick() override;
    uint32_t MovieIdleMs() override;
    int32_t MovieRealizePalette() override;
    void TerminationSignalled(int sig) override;
};

// The builder around the map engine: the game data a new or loaded map
// starts from and what it draws in a cell (routines.cpp: the people set's
// still images, the edit cursor's pieces; no network players).
class BuilderMapProgram final : public IMapProgram {
public:
    void ResetGameData() override;
    void DrawCharacterAtCell(int16_t x, int16_t y, int16_t level, int32_t sx, int32_t sy) override;
    void DrawNetPlayerMarker(int32_t sx, int32_t sy, int16_t set, int16_t index, int16_t x, int16_t y,
                             int16_t level) override;
    void DrawCursorShape() override;
};

// The editing the map engine reaches: the progress dialog, the status bar,
// the menus, the map's sets and the builder's pictures, the brushes, the
// tokens and the Map window.
class BuilderMapEditor : public IMapEditor {
public:
    void ProgressOpen(const char* text, int32_t range) override;
    void ProgressAdvance(int32_t delta) override;
    void ProgressClose() override;
    void StatusBarUpdate() override;
    void RefreshMenuState() override;
    void LoadMapSets(const char* mapName) override;
    void LoadMiscSprites() override;
    int16_t BrushVariantCount() override;
    void BrushVariant(int16_t k, int16_t* set, int16_t* index, int16_t* tool) override;
    void InfoTokenDeleted(int16_t n) override;
    void MinimapWindowRepaint() override;
};

// Combat as the map engine reaches it in the builder: no grids to keep and
// no soldiers to redraw or kill; the cell inspector shows the mask the
// blocking grid would be built from.
class BuilderMapCombat final : public IMapCombat {
public:
    bool KeepsGrids() override;
    void RefreshBlockingCell(int16_t x, int16_t y, int16_t level) override;
    void RefreshVisibilityCell(int16_t x, int16_t y, int16_t level) override;
    uint32_t GetGridStopBlock(int16_t x, int16_t y, int16_t level, int16_t visible) override;
    void MarkCharsToRedraw() override;
    void RedrawMarkedChars() override;
    void RedrawCell(int16_t x, int16_t y, int16_t level) override;
    void KillObjectCrew(int16_t kind, int16_t vehicle) override;
    void AnimateBlastCells(int16_t x, int16_t y, int16_t level) override;
};

// The game's flow without a game: the menu system's own message dialog and
// the view fitted to the window after a load; no two-choice dialog, turn
// loop, guns or soldier view; a map opened without its texts after the
// message, which the designer can write again.
class BuilderGameFlow final : public IGameFlow {
public:
    int16_t ShowGameDialog(const char* text, int16_t type, int16_t tactical) override;
    int16_t RunDialog1(int16_t a, int16_t b, int16_t c, const char* text) override;
    void FitViewAfterLoad() override;
    int16_t MissionTextRequired() override;
    void LoadVehicleGuns() override;
    void ClearTurnLoopResume() override;
    void ShowSelectedSoldier(int16_t slot) override;
};

// A new or loaded map's game data: every table a map carries emptied, the
// records' own reset, the weapons locker's pools emptied.
void ResetBuilderGameData();
// The builder's map program and editor put in the map engine's seats
// (RunGame's wiring, and the frame's start-up, which reaches the progress
// dialog, the status bar, the menus and the brushes through them).
void InstallBuilderMapProgram();
// The rules' and the builder's implementations of the interfaces below it,
// and the builder's shell (RunGame installs them before the first map is
// made).
void InstallBuilderInterfaces();
