#pragma once
#include <cstdint>

void DestroyVisibility();
void StopBitsDestroy();
void DestroyHitTable();
extern int32_t g_AnimPacing;   // four times the animation pacing of the options
