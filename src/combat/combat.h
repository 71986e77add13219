#pragma once
#include <cstdint>

#include "records/options_block.h"   // g_AnimPacing

void DestroyVisibility();
void StopBitsDestroy();
void DestroyHitTable();

struct WorkerThread;
// Start-up loaders and grids; 1, or 0 after their own report.
int16_t Target_ReadInDmgAreas();
int16_t CreateVisibility();
int16_t StopBitsCreate();
int16_t CreateHitTable();
void CreateCharAnims();
// The sight worker's pass.
void SightWorker(WorkerThread* record);
// The one way a soldier dies: 1.
int16_t KillSoldier(int16_t soldier);
// The reaction checks of a step's sight pass: the soldier who reacts to the
// mover (-1 none), 1 / -1 for a hidden mine in the mover's cell and for an
// information token's area.
int32_t DetectReaction(int16_t mover);
int32_t CheckReactionCell();
int32_t CheckReactionArea();
