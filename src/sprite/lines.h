// One-colour lines into 8-bit ports, a clipper, point lists that record the
// pixels a line covers so they can be put back, the rectangle helpers of
// the display layer and a sprite moved along a line.
#pragma once
#include <cstdint>

#include "core/types.h"

struct Port;
struct Sprite;

struct PointEntry {
    int16_t x = 0, y = 0;
    int16_t colour = 0;   // recorded: the pixel's colour before the line
};

// Caller-owned storage; the routines keep a pointer to the list set last.
struct PointList {
    PointEntry* points = nullptr;
    PointEntry* current = nullptr;
    int16_t last = -1;       // index of the last used entry; -1 empty
    int16_t capacity = 0;    // entries in the array
};

// Draws the line including both end points.
void PortDrawLine(Port* port, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour);
// Clips to left..right - 1, top..bottom - 1 (also cut to the port) and draws
// the visible part: plain (record 0), recorded and drawn (record set,
// recordOnly 0) or only recorded (both set). The horizontal bounds come
// before the vertical ones.
void DrawClippedLine(Port* port, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t left, int16_t right,
                     int16_t top, int16_t bottom, uint8_t colour, int16_t record, int16_t recordOnly);
// One edge test of the clipper; 0 refuses the line.
int16_t LineClipTest(float p, float q, float* tEnter, float* tLeave);

void SetPointList(PointList* list);
PointList* CurrentPointList();
void ClearPointList();
// Writes every recorded entry back, last to first, at x + dx, y + dy, and
// empties the list. 1; -1 when the port cannot be locked.
int16_t PlotPointList(Port* port, int16_t dx, int16_t dy);
// For every pixel of the line: records it in the current list, then writes
// the colour. A pixel the full list cannot record is not written.
void DrawLineSaving(Port* port, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour);
// Records the pixels of the line without drawing.
void SaveUnderLine(Port* port, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour);

int16_t RectsDisjoint(const Rect16* a, const Rect16* b);
void RectUnion(const Rect16* a, const Rect16* b, Rect16* out);
// -1 disjoint, 0 r inside bounds, else 1 (and with clamp 1, r cut to bounds).
int16_t ClipRectToRect(Rect16* r, const Rect16* bounds, int16_t clamp);
// Every pixel of the rectangle (cut to the port) equal to from becomes to;
// 0 for the display port or a rectangle outside the port.
int16_t PortReplaceColour(Port* port, const Rect16* rect, uint8_t from, uint8_t to);
// Moves image n of the sprite set from x1, y1 to x2, y2 through the
// full-size save-under list, redrawing every interval steps; the image stays
// drawn at the end. The fifth argument is not read.
void MoveSpriteAlongLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t unused, int16_t interval,
                         Sprite** set, int16_t image);

void LinesResetForTests();
