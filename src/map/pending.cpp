// Stand-ins for the map engine until it is built: no map is ever set up.
#include "map/map.h"

int16_t g_SelectionAnchorSet = 0;
uint8_t g_MapDisplaySwitch = 0;

void FreeFilterBuffer() {}
int16_t IsEngineReady() { return 0; }
void SetViewRect(int16_t, int16_t, int16_t, int16_t) {}
void SetTerrainHugging(int32_t) {}
