// The dialogs that edit what stands on the cell under the map cursor: the
// information token (118) and its popup text (139), the three reinforcement
// dialogs (114, 167, 168), the canister (153), "How many?" (158) after a
// double click that placed an item, and the tank settings (112).
#pragma once
#include <cstdint>

struct BuilderDialog;

intptr_t InfoTokenDlgProc(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam);
intptr_t PopupMessageDlgProc(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam);
intptr_t AmericanReinforceDlgProc(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam);
intptr_t GermanReinforceDlgProc(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam);
intptr_t NpcReinforceDlgProc(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam);
intptr_t CanisterDlgProc(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam);
intptr_t HowManyDlgProc(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam);
intptr_t TankSettingsDlgProc(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam);
// The three Tank Settings edits and up-downs at their ranges and first values.
void TankSettingsDefaults(BuilderDialog* dlg);

// Each builds its dialog and runs it modally; the result of the dialog.
int32_t RunInfoTokenDialog();
int32_t RunPopupMessageDialog();
// 114 American, 167 German, 168 non-player; any other id opens nothing (0).
int32_t RunReinforcementDialog(int32_t dialogId);
int32_t RunCanisterDialog();
int32_t RunTankSettingsDialog();
// Opened only while the Item tool is the edit tool.
void RunHowManyDialog();

void ResetCellDialogsForTests();
