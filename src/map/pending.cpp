// Stand-ins for the parts of the map engine that are not built yet: nothing
// is drawn into the view.
#include "map/characters.h"
#include "map/map.h"

uint8_t g_MapDisplaySwitch = 0;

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
void SetMinimapScale(int16_t) {}
void SetMinimapOrigin(int16_t, int16_t) {}
void LoadMinimapColours() {}
