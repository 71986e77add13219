// Stand-ins for the parts of the map engine that are not built yet.
#include "map/characters.h"
#include "map/map.h"

uint8_t g_MapDisplaySwitch = 0;

void SetTerrainHugging(int32_t) {}

void NameTableNoOp() {}
void SetMinimapScale(int16_t) {}
void SetMinimapOrigin(int16_t, int16_t) {}
void LoadMinimapColours() {}
