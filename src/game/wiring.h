// The game's implementations of the interfaces the libraries below it own,
// and the one routine that installs them with the libraries' own (combat's,
// the rules', the computer opponent's, the network's). RunGame installs
// them; tests install them the same way and derive from them to watch or
// replace a part.
#pragma once
#include "core/shell.h"
#include "map/upward.h"
#include "menu/game_dialog.h"
#include "rules/upward.h"
#include "rules/tactical_screen.h"
#include "sound/ambient.h"

// ---- The game itself, as shared code asks for it ----------------------------
// (src/game/routines/: the window created, the message pre-filter, the pause
// filter, the display mode changed, the main routine, the shutdown, the
// shell.)
class GameProgram final : public IProgram {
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
// Puts the game in the core's program seat: main, before start-up (and the
// game's tests, at every reset).
void InstallGameProgram();

// ---- The shell around the core (installed at start-up: ProgramShell) -------
class GameShell : public IShell {
public:
    void StormEffectsTick() override;
    void NetPumpTick() override;
    void MovieTick() override;
    uint32_t MovieIdleMs() override;
    int32_t MovieRealizePalette() override;
    void TerminationSignalled(int sig) override;
};

// ---- The tactical view, as the rules, combat and the network reach it ------
class GameTacticalView : public ITacticalView {
public:
    void RefreshView(int16_t blit) override;
    void BlitView() override;
    void ScrollView(int16_t dx, int16_t dy) override;
    int16_t EdgeScroll() override;
    void CopyPanelOver(int16_t x, int16_t y, int16_t w, int16_t h) override;
    int16_t PanelCovers(int32_t x, int32_t y) override;
    int16_t EnsureCellVisible(int16_t x, int16_t y, int16_t level) override;
    void EnsurePointVisible(int32_t px, int32_t py) override;
    void RequestAfterActionRefresh() override;
    void UpdateViewingSide() override;
    void RedrawPanelMinimap() override;
    void HideInterfacePanel(int16_t sound) override;
    void InterfaceMenuRefresh(int16_t on) override;
    void SetPanelInputEnabled(int16_t on) override;
    void CopyPanelMenuToScreen() override;
    void RefreshPanelWeaponModes() override;
    void RefreshPanelActionPoints() override;
    void RefreshPanelAmmo() override;
    void RefreshPanelWeapon() override;
    void ChatLine(const char* text, int16_t colour) override;
    void RunControlPanel() override;
    void ShowAwaited(const char* line) override;
};

// ---- The item exchange screen, as the orders and the network reach it ------
class GameExchangeScreen : public IExchangeScreen {
public:
    int16_t OpenExchange(int16_t a, int16_t b) override;
    int16_t StepExchange() override;
    void PlaceCanister(int32_t item, int32_t x, int32_t y, int32_t level) override;
};

// ---- The game's flow, as the rules reach it --------------------------------
class TacticalGameFlow : public IGameFlow {
public:
    int16_t ShowGameDialog(const char* text, int16_t type, int16_t tactical) override;
    int16_t RunDialog1(int16_t a, int16_t b, int16_t c, const char* text) override;
    void FitViewAfterLoad() override;
    int16_t MissionTextRequired() override;
    void LoadVehicleGuns() override;
    void ClearTurnLoopResume() override;
    void ShowSelectedSoldier(int16_t slot) override;
};

// ---- The game around the map engine ----------------------------------------
// (src/game/routines/: soldier_drawing.cpp, cursor_shape.cpp)
class GameMapProgram : public IMapProgram {
public:
    void ResetGameData() override;
    void DrawCharacterAtCell(int16_t x, int16_t y, int16_t level, int32_t sx, int32_t sy) override;
    void DrawNetPlayerMarker(int32_t sx, int32_t sy, int16_t set, int16_t index, int16_t x, int16_t y,
                             int16_t level) override;
    void DrawCursorShape() override;
};

// ---- The mission played on the map -----------------------------------------
class GameMapMission : public IMapMission {
public:
    void DrawMarkerFlag() override;
    void RenderZoomedOutMap() override;
    void ClearPathMarks() override;
    void UpdateAmbientSound() override;
};
// What the map view shows for the ambient sound: the zoom, the view's box on
// the minimap and the control panel's picture the minimap is drawn in.
AmbientView GameAmbientView();

// ---- The tactical screen under the message dialog --------------------------
class GameDialogHost : public IDialogHost {
public:
    void SettleTacticalView() override;
    void RestoreTacticalView() override;
    void RunWeaponsEncyclopedia(int16_t definition, int16_t category) override;
    void NetReceivePacket() override;
};

// Every implementation the game runs with, the game's own and the
// libraries': what RunGame installs.
void InstallGameInterfaces();
// The libraries' implementations a turn is played with: the soldiers in the
// map's cells and their items (the rules), the grids, sight and animations
// (combat) and the computer opponent's events and member lists.
void InstallTurnRules();
