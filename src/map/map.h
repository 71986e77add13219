#pragma once
#include <cstdint>

#include "map/mine_settings.h"
#include "map/view.h"

int16_t IsEngineReady();
void SetTerrainHugging(int32_t on);
extern int16_t g_SelectionAnchorSet;   // set when a rectangle-selection anchor is placed
extern uint8_t g_MapDisplaySwitch;
