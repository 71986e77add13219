#pragma once
#include <cstdint>

void DestroyVisibility();
void StopBitsDestroy();
void DestroyHitTable();
extern int32_t g_AnimPacing;   // four times the animation pacing of the options

struct WorkerThread;
// Start-up loaders and grids; 1, or 0 after their own report.
int16_t Target_ReadInDmgAreas();
int16_t CreateVisibility();
int16_t StopBitsCreate();
int16_t CreateHitTable();
void CreateCharAnims();
// The sight worker's pass.
void SightWorker(WorkerThread* record);
void KillSoldier(int16_t soldier);
void ClearSoldierByteFlags();
