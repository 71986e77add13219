// Stand-ins for the parts of the map engine that are not built yet: no map
// is ever set up for display; the engine reset's attribute clear empties
// the whole table.
#include <cstring>

#include "map/cells.h"
#include "map/characters.h"
#include "map/map.h"
#include "map/tiles.h"

int16_t g_SelectionAnchorSet = 0;
uint8_t g_MapDisplaySwitch = 0;

int16_t IsEngineReady() { return 0; }
void SetTerrainHugging(int32_t) {}

void NameTableNoOp() {}
void SetMinimapScale(int16_t) {}
void SetMinimapOrigin(int16_t, int16_t) {}
void LoadMinimapColours() {}
void BuildFadeColourMask() {}
void StartLightCycle() {}
void BuildDarkPalettes() {}
void SelectDarkPalette(int16_t) {}
void ClearTileAttributes() { std::memset(g_TileAttributes, 0, sizeof(g_TileAttributes)); }
