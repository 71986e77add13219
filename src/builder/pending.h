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
