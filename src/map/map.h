#pragma once
#include <cstdint>

void FreeFilterBuffer();
int16_t IsEngineReady();
void SetViewRect(int16_t left, int16_t top, int16_t right, int16_t bottom);
void SetTerrainHugging(int32_t on);
extern int16_t g_SelectionAnchorSet;   // set when a rectangle-selection anchor is placed
extern uint8_t g_MapDisplaySwitch;

// Start-up settings and tables of the map view.
void NameTableNoOp();
void SetScrollSpeed(int16_t speed);   // 1 to 5
void SetMinimapScale(int16_t pixelsPerCell);
void SetMinimapOrigin(int16_t x, int16_t y);
void LoadMinimapColours();
void LoadOcclusionList();
void BuildFadeColourMask();
void StartLightCycle();
void BuildDarkPalettes();
void SelectDarkPalette(int16_t n);   // 0: the normal palette
