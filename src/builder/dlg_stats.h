// Character Stats (102) with its outfitting window (187), and the Weapons
// Locker (136).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct BuilderDialog;

intptr_t CharacterStatsDlgProc(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam);
intptr_t WeaponsLockerDlgProc(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam);

// The soldier on the cursor cell (or whose second cell it is), -1 when none.
// Control 1161: shows him; 1045: the rank box refilled with the group of
// nation value.
int32_t FillCharacterControl(BuilderDialog* dlg, int32_t controlId, int32_t value);
// 1049: the item box (every definition but ammunition, in master order) and
// a free list slot with each entry's category and definition; 1184: the
// locker list. The number of lines plus 1.
int32_t FillLockerControl(BuilderDialog* dlg, int32_t controlId);
// The locker list's line of a master-list entry ("" when it is not listed).
std::string LockerLine(int16_t master);

// Each builds its dialog and runs it modally; the result of the dialog.
int32_t RunCharacterStatsDialog();
int32_t RunWeaponsLockerDialog();

void ResetStatsDialogsForTests();
