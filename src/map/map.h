#pragma once
#include <cstdint>

void FreeFilterBuffer();
int16_t IsEngineReady();
void SetViewRect(int16_t left, int16_t top, int16_t right, int16_t bottom);
void SetTerrainHugging(int32_t on);
extern int16_t g_SelectionAnchorSet;   // set when a rectangle-selection anchor is placed
extern uint8_t g_MapDisplaySwitch;
