// Stand-ins for the parts of the map engine that are not built yet: no map
// is ever set up for display, nothing hides a cell's ground, and the engine
// reset's attribute clear empties the whole table; sprite headers are
// read and written directly.
#include <cstring>

#include "map/cells.h"
#include "map/characters.h"
#include "map/map.h"
#include "map/sprite_access.h"
#include "map/tiles.h"

int16_t g_SelectionAnchorSet = 0;
uint8_t g_MapDisplaySwitch = 0;

void FreeFilterBuffer() {}
int16_t IsEngineReady() { return 0; }
void SetViewRect(int16_t, int16_t, int16_t, int16_t) {}
void SetTerrainHugging(int32_t) {}

int16_t g_RedrawSpriteFlag = 0;
int16_t g_RedrawSpriteChar = 0;

// Leaves the cover level as it is (7 after RecomputeOcclusion).
void ComputeCoverLevel(int16_t, int16_t, int16_t) {}

void SetRedrawSprite(int16_t n) {
    g_RedrawSpriteFlag = 1;
    g_RedrawSpriteChar = n;
}

void ClearTileAttributes() { std::memset(g_TileAttributes, 0, sizeof(g_TileAttributes)); }

// Sprite header access, until the frame services are built: the set loader
// moves every loaded sprite's offsets to the cell's anchor through these.
int16_t GetSpriteOffsetX(const SpriteSet* set, int16_t n) { return GetSetImageOffset(set, n, 0); }
int16_t GetSpriteOffsetY(const SpriteSet* set, int16_t n) { return GetSetImageOffset(set, n, 1); }
void SetSpriteOffsetX(const SpriteSet* set, int16_t n, int16_t value) {
    if (Sprite* s = SpriteSetImage(set, n)) s->x = value;
}
void SetSpriteOffsetY(const SpriteSet* set, int16_t n, int16_t value) {
    if (Sprite* s = SpriteSetImage(set, n)) s->y = value;
}
void NameTableNoOp() {}
void SetScrollSpeed(int16_t) {}
void SetMinimapScale(int16_t) {}
void SetMinimapOrigin(int16_t, int16_t) {}
void LoadMinimapColours() {}
void LoadOcclusionList() {}
void BuildFadeColourMask() {}
void StartLightCycle() {}
void BuildDarkPalettes() {}
void SelectDarkPalette(int16_t) {}
