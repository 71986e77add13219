// The minimap: one square of scale x scale pixels per map column of the
// playable area, coloured by what the top visible level shows there, with a
// frame over the part the main view covers. The scale, origin and colour
// loader are declared in map/map.h.
#pragma once
#include <cstdint>
#include <string>

#include "core/types.h"

struct Port;

constexpr int kMinimapClasses = 256;
extern int16_t g_MinimapColours[kMinimapClasses][7];
// Frame points the builder's refresh can record (a frame round the whole
// map at scale 2 needs about 924).
constexpr int kMinimapFramePoints = 2048;

// Reads a colour file: 1 when all its entries were read, else 0 and why (the
// entries before the break stay). LoadMinimapColours reads Data/minimap.col
// and says once, with the file, when it cannot.
int16_t ReadMinimapColours(const std::string& path, std::string* why = nullptr);
int16_t GetMinimapScale();
Rect16 GetMinimapRect();
Rect16 GetMinimapPlayable();
int16_t GetMinimapWidth();
int16_t GetMinimapHeight();
void DrawMinimapAll(Port* port);
// As DrawMinimapAll / DrawMinimapColumn, but only while the side whose turn
// it is is the side being viewed.
void DrawMinimap(Port* port);
void DrawMinimapCell(Port* port, int16_t x, int16_t y);
void DrawMinimapColumn(Port* port, int16_t x, int16_t y);
// 1 when the level showed something there and the square was drawn.
int16_t DrawMinimapCellLevel(Port* port, int16_t x, int16_t y, int16_t level);
void ComputeMinimapViewBox(Rect16* out);
// target null: the minimap rectangle. Styles (0, 0) plain, (1, 0) drawn and
// recorded, (1, 1) recorded only.
void DrawMinimapViewFrame(Port* port, const Rect16* target, int16_t a, int16_t b);
// The port the minimap is drawn into (the builder's Map window, the game's
// control panel), and its refresh.
void SetMinimapPort(Port* port);
void RefreshMinimap(int16_t full);
void ResetMinimapForTests();
