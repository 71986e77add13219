// Stand-ins for the parts of the map engine that are not built yet: no map
// is ever set up for display and nothing is drawn into the view; the engine
// reset's attribute clear empties the whole table.
#include <cstring>

#include "map/cells.h"
#include "map/characters.h"
#include "map/map.h"
#include "map/switches.h"
#include "map/tiles.h"

int16_t g_SelectionAnchorSet = 0;
uint8_t g_MapDisplaySwitch = 0;

int16_t IsEngineReady() { return 0; }
void SetTerrainHugging(int32_t) {}

int16_t g_RedrawSpriteFlag = 0;
int16_t g_RedrawSpriteChar = 0;

void SetRedrawSprite(int16_t n) {
    g_RedrawSpriteFlag = 1;
    g_RedrawSpriteChar = n;
}

// The renderer and the edit cursor: nothing drawn yet.
void RedrawView() {}
void RedrawCursor(int16_t) {}

void NameTableNoOp() {}
void BuildFadeColourMask() {}
void StartLightCycle() {}
void BuildDarkPalettes() {}
void SelectDarkPalette(int16_t) {}
void ClearTileAttributes() { std::memset(g_TileAttributes, 0, sizeof(g_TileAttributes)); }

// The undo ring: nothing recorded yet, so no step to end.
void EndUndoStep() {}
