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
// The five palette windows by their dialog numbers: Tiles 107, Objects 141,
// Tanks 184, Turrets 185, Characters 186.
void OpenPaletteWindow(int32_t dialogId);
void DestroyPaletteWindow(int32_t dialogId);
bool IsPaletteWindowOpen(int32_t dialogId);
// Scroll positions of a palette window (kept also while it is closed).
void SetPaletteScrollPos(int32_t dialogId, int32_t horizontal, int32_t vertical);
void RedrawCharacterPalette(int16_t firstRow, int16_t page);
void FitToolWindowToScreen(int16_t mode);
// The mini map (dialog 174).
void OpenMiniMapWindow();
void DestroyMiniMapWindow();
bool IsMiniMapWindowOpen();

// Tests: every stand-in window closed.
void ResetPendingForTests();
