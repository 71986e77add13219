// The mission-wide dialogs: Mission Setup (119), Mission Completion
// Parameters (122), Mission Accounting (143) and Land Mine Percentages (126).
#pragma once
#include <cstdint>

struct BuilderDialog;

intptr_t MissionSetupDlgProc(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam);
intptr_t MissionCompletionDlgProc(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam);
intptr_t MissionAccountingDlgProc(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam);
intptr_t LandMineDlgProc(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam);

// Empties list box 1182 and lists every information token whose condition
// and cause are both set: the number of lines. Any other list id: 0.
int32_t FillInfoTokenList(BuilderDialog* dlg, int32_t listId);

// Each builds its dialog and runs it modally; the result of the dialog.
int32_t RunMissionSetupDialog();
int32_t RunMissionCompletionDialog();
int32_t RunMissionAccountingDialog();
int32_t RunLandMineDialog();
