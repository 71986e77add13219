#pragma once
#include <cstdint>

#include "map/mine_settings.h"
#include "map/occlusion.h"
#include "map/view.h"

int16_t IsEngineReady();
void SetTerrainHugging(int32_t on);
int32_t GetTerrainHuggingOption();
// The selection anchor's flag in the cursor block: set when a
// rectangle-selection anchor is placed.
extern int16_t& g_SelectionAnchorSet;

// Start-up settings and tables of the map view.
void NameTableNoOp();
void SetScrollSpeed(int16_t speed);   // 1 to 5
void SetMinimapScale(int16_t pixelsPerCell);
void SetMinimapOrigin(int16_t x, int16_t y);
void DrawMinimapCell(int16_t x, int16_t y);   // redraws one cell of the minimap
void DrawMinimapAll();                        // draws every playable cell into the minimap
void LoadMinimapColours();
void BuildFadeColourMask();
void StartLightCycle();
void BuildDarkPalettes();
// 0: the normal palette; a number outside 0..19 is refused.
void SelectDarkPalette(int16_t n);
