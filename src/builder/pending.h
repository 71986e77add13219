// What the builder calls of its cell dialogs, setup dialogs and palette
// windows before they are built (stand-ins in pending.cpp), and the cell
// inspector refresh of the key loop.
#pragma once
#include <cstdint>

void RefreshCellInspector();

// ---- Built by "Mission setup and mission ending dialogs" -------------------------
void RunMissionSetupDialog();        // 119
void RunMissionCompletionDialog();   // 122
void RunMissionAccountingDialog();   // 143
void RunLandMineDialog();            // 126
// ---- Built by "Information token, reinforcement and other cell dialogs" ----------
void RunInfoTokenDialog();           // 118
void RunAmericanReinforceDialog();   // 114
void RunGermanReinforceDialog();     // 167
void RunNpcReinforceDialog();        // 168
void RunCanisterDialog();            // 153
void RunHowManyDialog();             // 158
void RunTankSettingsDialog();        // 112
// ---- Built by "Character Stats, outfitting window and Weapons Locker" ------------
void RunCharacterStatsDialog();      // 102
void RunWeaponsLockerDialog();       // 136

// ---- Built by "Palette windows and mini map" ----------------------------------------
// Windows by number: 0 Tiles (dialog 107), 1 Objects (141), 2 Tanks (184),
// 3 Turrets (185), 4 Characters (186), 5 the mini map (174).
bool CreatePaletteWindow(int16_t window);
void DestroyPaletteWindow(int16_t window);
void DestroyPaletteWindows(bool miniMapToo);
bool PaletteWindowExists(int16_t window);
void SetPaletteScrollPos(int16_t window, int16_t h, int16_t v);
void RedrawCharacterPalette(int16_t firstRow, int16_t page);
void FitToolWindowToScreen(int16_t mode);

// Tests: every stand-in window closed.
void ResetPendingForTests();
