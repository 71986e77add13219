// The builder's implementations of the interfaces the libraries below it own:
// the builder itself as shared code asks for it (its main installs it), its
// shell around the core (start-up installs it: ProgramShell), the builder
// around the map engine and the game's flow as the builder has it.
// InstallBuilderInterfaces installs them with the rules' own; the builder
// keeps the headless rest (no combat, no computer opponent, no network).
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

class BuilderMapProgram : public IMapProgram {
public:
    void ProgressOpen(const char* text, int32_t range) override;
    void ProgressAdvance(int32_t delta) override;
    void ProgressClose() override;
    void StatusBarUpdate() override;
    void ResetGameData() override;
    void RefreshMenuState() override;
    void LoadMapSets(const char* mapName) override;
    void LoadMiscSprites() override;
    int16_t BrushVariantCount() override;
    void BrushVariant(int16_t k, int16_t* set, int16_t* index, int16_t* tool) override;
    void InfoTokenDeleted(int16_t n) override;
    void MinimapWindowRepaint() override;
    void DrawMarkerFlag() override;
    void RenderZoomedOutMap() override;
    void ClearPathMarks() override;
    void UpdateAmbientSound() override;
    // (routines.cpp: the people set's still images, the edit cursor's pieces.)
    void DrawCharacterAtCell(int16_t x, int16_t y, int16_t level, int32_t sx, int32_t sy) override;
    void DrawNetPlayerMarker(int32_t sx, int32_t sy, int16_t set, int16_t index, int16_t x, int16_t y,
                             int16_t level) override;
    void DrawCursorShape() override;
};

// The game's flow without a game: the menu system's own message dialog and
// the view fitted to the window after a load; the rest as the headless flow
// answers it (no tactical view, dialog of two choices, turn loop or guns; a
// map opened without its texts after the message, which the designer can
// write again).
class BuilderGameFlow final : public HeadlessGameFlow {
public:
    int16_t ShowGameDialog(const char* text, int16_t type, int16_t tactical) override;
    void FitViewAfterLoad() override;
};

// A new or loaded map's game data: every table a map carries emptied, the
// records' own reset, the weapons locker's pools emptied.
void ResetBuilderGameData();
// The builder's map program put in the map engine's seat (RunGame's wiring,
// and the frame's start-up, which reaches the progress dialog, the status
// bar, the menus and the brushes through it).
void InstallBuilderMapProgram();
// The rules' and the builder's implementations of the interfaces below it,
// and the builder's shell (RunGame installs them before the first map is
// made).
void InstallBuilderInterfaces();
