#pragma once
#include <cstdint>

#include "map/mine_settings.h"
#include "map/occlusion.h"
#include "map/view.h"

int16_t IsEngineReady();
void SetTerrainHugging(int32_t on);
extern int16_t g_SelectionAnchorSet;   // set when a rectangle-selection anchor is placed
extern uint8_t g_MapDisplaySwitch;

// Start-up settings and tables of the map view.
void NameTableNoOp();
void SetScrollSpeed(int16_t speed);   // 1 to 5
void SetMinimapScale(int16_t pixelsPerCell);
void SetMinimapOrigin(int16_t x, int16_t y);
void DrawMinimapCell(int16_t x, int16_t y);   // redraws one cell of the minimap
void LoadMinimapColours();
void BuildFadeColourMask();
void StartLightCycle();
void BuildDarkPalettes();
void SelectDarkPalette(int16_t n);   // 0: the normal palette
