// Lines, the line clipper, point lists and rectangle helpers.
#include "sprite/lines.h"

#include <algorithm>
#include <cstdlib>

#include "core/display.h"
#include "core/log.h"
#include "display/ports.h"
#include "platform/platform.h"
#include "sprite/save_list.h"
#include "sprite/sprite.h"

namespace {

// Draws lines in whole-pixel steps and can record the pixels below them in a point list, from
// which PlotPointList later puts them back. DrawClippedLine cuts a line to a rectangle and hands
// the rest to StepLine, which visits the points through WalkLine; MoveSpriteAlongLine uses the
// same walk to carry a sprite. Recording needs a list set with SetPointList, and ClearPointList
// makes it empty. The rectangle helpers and the colour replacement work apart from that list.
PointList* g_list = nullptr;

int Sign(int v) { return (v > 0) - (v < 0); }

// Appends (x, y, the pixel's colour) to the current list; false when there
// is no list or it is full.
bool Record(Port* port, int x, int y) {
    PointList* l = g_list;
    // last is the index of the newest entry and -1 when the list is empty, so a capacity of 10 is
    // used up at last = 9.
    if (!l || !l->points || l->last + 1 >= l->capacity) return false;
    ++l->last;
    l->current = l->points + l->last;
    *l->current = PointEntry{int16_t(x), int16_t(y), int16_t(PortGetPixel(port, int16_t(x), int16_t(y)))};
    return true;
}

enum class Style { Draw, RecordAndDraw, RecordOnly };

// Walks a line: the start point, one point per step of the major axis, the
// end point. The plain line steps its minor axis on a strict test of a
// shallow line, the recording styles on >=. Without ends only the steps are
// visited.
template <typename Visit>
void WalkLine(int x1, int y1, int x2, int y2, bool strict, bool ends, Visit visit) {
    // From (0, 0) to (4, 2) the strict test visits (0,0), (1,0), (2,1), (3,1), (4,2); the other
    // test moves y sooner and gives (0,0), (1,1), (2,1), (3,2), (4,2). The loop covers the start
    // itself, so with ends set that point is visited twice.
    const int dx = x2 - x1, dy = y2 - y1;
    const int sx = Sign(dx), sy = Sign(dy);
    const int ax = std::abs(dx), ay = std::abs(dy);
    int ex = 0, ey = 0, x = x1, y = y1;
    if (ends) visit(x1, y1);
    if (ay <= ax) {
        for (int i = 0; i <= ax; ++i) {
            ey += ay;
            if (strict ? ey > ax : ey >= ax) {
                ey -= ax;
                y += sy;
            }
            visit(x, y);
            x += sx;
        }
    } else {
        for (int i = 0; i <= ay; ++i) {
            ex += ax;
            if (ex >= ay) {
                ex -= ay;
                x += sx;
            }
            visit(x, y);
            y += sy;
        }
    }
    if (ends) visit(x2, y2);
}

void StepLine(Port* port, int x1, int y1, int x2, int y2, uint8_t colour, Style style) {
    uint8_t* px = PortLock(port);
    if (!px) {
        if (g_UseDirDraw) LogErr("DD Error", __FILE__, __LINE__);
        return;
    }
    // Record reads the pixel before PortPutPixel changes it; the other way round the list would
    // hold the line's own colour.
    WalkLine(x1, y1, x2, y2, style == Style::Draw, true, [&](int x, int y) {
        if (style != Style::Draw) {
            if (!Record(port, x, y)) return;   // a pixel that could not be put back stays untouched
            if (style == Style::RecordOnly) return;
        }
        PortPutPixel(port, int16_t(x), int16_t(y), colour);
    });
    PortUnlock(port);
}

Style StyleOf(int16_t record, int16_t recordOnly) {
    // recordOnly has no effect unless record is set.
    if (!record) return Style::Draw;
    return recordOnly ? Style::RecordOnly : Style::RecordAndDraw;
}

}  // namespace

void PortDrawLine(Port* port, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour) {
    if (port) StepLine(port, x1, y1, x2, y2, colour, Style::Draw);
}

void DrawLineSaving(Port* port, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour) {
    if (port) StepLine(port, x1, y1, x2, y2, colour, Style::RecordAndDraw);
}

void SaveUnderLine(Port* port, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t) {
    if (port) StepLine(port, x1, y1, x2, y2, 0, Style::RecordOnly);
}

int16_t LineClipTest(float p, float q, float* tEnter, float* tLeave) {
    // Narrows the stretch from tEnter to tLeave to where p * t >= q holds. A positive p gives a
    // point of entry, a negative p one of leaving, and p = 0 is a line parallel to the edge,
    // refused when it lies outside. For x from 0 to 10 and a left edge at 5, p = 10 and q = 5 move
    // tEnter to 0.5.
    if (p > 0) {
        float r = q / p;
        if (r > *tLeave) return 0;
        *tEnter = std::max(*tEnter, r);
    } else if (p < 0) {
        float r = q / p;
        if (r < *tEnter) return 0;
        *tLeave = std::min(*tLeave, r);
    } else if (q > 0) {
        return 0;
    }
    return 1;
}

void DrawClippedLine(Port* port, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t left, int16_t right,
                     int16_t top, int16_t bottom, uint8_t colour, int16_t record, int16_t recordOnly) {
    if (!port) return;
    // Inclusive bounds, never beyond the port.
    int l = std::max<int>(left, 0), t = std::max<int>(top, 0);
    // right and bottom come in exclusive: right = 100 on a wider port makes 99 the last column.
    int r = std::min<int>(right, PortDrawWidth(port)) - 1, b = std::min<int>(bottom, PortDrawHeight(port)) - 1;
    const float dx = float(x2 - x1), dy = float(y2 - y1);
    // A line of no length draws nothing here, while PortDrawLine still sets its point.
    if (dx == 0 && dy == 0) return;
    const Style style = StyleOf(record, recordOnly);
    auto inside = [&](int x, int y) { return x >= l && x <= r && y >= t && y <= b; };
    // A line wholly inside keeps its exact ends and avoids the rounding of the cut below.
    if (inside(x1, y1) && inside(x2, y2)) {
        StepLine(port, x1, y1, x2, y2, colour, style);
        return;
    }
    float tEnter = 0.0f, tLeave = 1.0f;
    if (!LineClipTest(dx, float(l - x1), &tEnter, &tLeave)) return;
    if (!LineClipTest(-dx, float(x1 - r), &tEnter, &tLeave)) return;
    if (!LineClipTest(dy, float(t - y1), &tEnter, &tLeave)) return;
    if (!LineClipTest(-dy, float(y1 - b), &tEnter, &tLeave)) return;
    int cx1 = x1, cy1 = y1, cx2 = x2, cy2 = y2;
    // Both cuts are measured from the original start, so neither disturbs the other. For x from
    // -10 to 30 with l = 0, tEnter is 0.25 and cx1 becomes 0.
    if (tLeave < 1.0f) {
        cx2 = int(float(x1) + dx * tLeave);
        cy2 = int(float(y1) + dy * tLeave);
    }
    if (tEnter > 0.0f) {
        cx1 = int(float(x1) + dx * tEnter);
        cy1 = int(float(y1) + dy * tEnter);
    }
    StepLine(port, cx1, cy1, cx2, cy2, colour, style);
}

// Only the pointer is kept, so the list must outlive its use; null turns recording off.
void SetPointList(PointList* list) { g_list = list; }

PointList* CurrentPointList() { return g_list; }

void ClearPointList() {
    if (!g_list) return;
    g_list->current = g_list->points;
    g_list->last = -1;
}

int16_t PlotPointList(Port* port, int16_t dx, int16_t dy) {
    if (!port) return 1;
    uint8_t* px = PortLock(port);
    if (!px) {
        if (g_UseDirDraw) LogErr("DD Error", __FILE__, __LINE__);
        return -1;
    }
    if (g_list && g_list->points) {
        int last = std::min<int>(g_list->last, g_list->capacity - 1);
        // Newest first matters where a pixel was recorded twice, as a line's start is: the later
        // entry may hold the line's colour, and the earlier one, plotted last, brings back the
        // original.
        for (int i = last; i >= 0; --i) {
            const PointEntry& e = g_list->points[i];
            PortPutPixel(port, int16_t(e.x + dx), int16_t(e.y + dy), uint8_t(e.colour));
        }
        // The list is emptied once plotted, so a second call puts nothing back. When the lock
        // fails the entries are kept.
        g_list->last = -1;
        g_list->current = g_list->points;
    }
    PortUnlock(port);
    return 1;
}

int16_t RectsDisjoint(const Rect16* a, const Rect16* b) {
    // A missing rectangle counts as disjoint, which makes ClipRectToRect and other callers leave
    // it alone.
    if (!a || !b) return 1;
    return (a->right < b->left || b->right <= a->left || a->top >= b->bottom || b->top > a->bottom) ? 1 : 0;
}

void RectUnion(const Rect16* a, const Rect16* b, Rect16* out) {
    if (!a || !b || !out) return;
    *out = Rect16{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                  std::max(a->bottom, b->bottom)};
}

// Returns -1 when nothing is shared or an argument is null, 0 when r lies inside, and 1 otherwise.
// Only clamp = 1 changes r; other values just test.
int16_t ClipRectToRect(Rect16* r, const Rect16* bounds, int16_t clamp) {
    if (!r || !bounds) return -1;
    if (RectsDisjoint(r, bounds)) return -1;
    if (bounds->left <= r->left && bounds->right > r->right && bounds->top <= r->top && bounds->bottom > r->bottom)
        return 0;
    if (clamp == 1) {
        r->left = std::max(r->left, bounds->left);
        r->top = std::max(r->top, bounds->top);
        r->right = std::min(r->right, bounds->right);
        r->bottom = std::min(r->bottom, bounds->bottom);
    }
    return 1;
}

int16_t PortReplaceColour(Port* port, const Rect16* rect, uint8_t from, uint8_t to) {
    // Ports with a window, or with the id -1, are refused. The result 1 means the area was
    // searched, not that a pixel changed.
    if (!port || !rect || port->window || port->id == -1) return 0;
    int l = std::max<int>(rect->left, 0), t = std::max<int>(rect->top, 0);
    int r = std::min<int>(rect->right, PortDrawWidth(port)), b = std::min<int>(rect->bottom, PortDrawHeight(port));
    if (l >= r || t >= b) return 0;
    uint8_t* px = PortLock(port);
    if (!px) return 0;
    for (int y = t; y < b; ++y) {
        uint8_t* row = px + size_t(y) * size_t(port->pitch);
        for (int x = l; x < r; ++x)
            if (row[x] == from) row[x] = to;
    }
    PortUnlock(port);
    return 1;
}

void MoveSpriteAlongLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t, int16_t interval, Sprite** set,
                         int16_t image) {
    if (!set) return;
    const Sprite* sprite = set[uint16_t(image)];
    if (!sprite) return;
    const int w = sprite->width, h = sprite->height;
    DrawSaveListReset();
    // Shows the start position's area of the screen port before the first step.
    Rect16 old{x1, y1, int16_t(x1 + w), int16_t(y1 + h)};
    PortCopyRect(&ScreenPort, &DisplayPort, &old, &old);
    int countdown = interval;
    auto redraw = [&](int x, int y) {
        // The save list holds just the sprite drawn last, so it is restored and emptied before the
        // sprite is added at its new place.
        DrawSaveListRestore(&ScreenPort, 0);
        DrawSaveListReset();
        DrawSaveListAdd(&ScreenPort, set[uint16_t(image)], int16_t(x), int16_t(y));
        Rect16 box{int16_t(x), int16_t(y), int16_t(x + w), int16_t(y + h)};
        if (RectsDisjoint(&box, &old) == 1) {
            Rect16 both;
            RectUnion(&box, &old, &both);
            PortCopyRect(&ScreenPort, &DisplayPort, &both, &both);
        } else {
            PortCopyRect(&ScreenPort, &DisplayPort, &box, &box);
            PortCopyRect(&ScreenPort, &DisplayPort, &old, &old);
        }
        old = box;
        countdown = interval;
    };
    WalkLine(x1, y1, x2, y2, false, false, [&](int x, int y) {
        // With an interval of 3 the sprite is redrawn at every third point; 1 or less redraws at
        // each point.
        if (--countdown < 1) redraw(x, y);
    });
    // The end is drawn whatever the countdown says, and the save list still holds the sprite there
    // on return.
    redraw(x2, y2);
}

void LinesResetForTests() { g_list = nullptr; }
KEZ_REGISTER_TEST_RESET(g_linesResetRegistered, Graphics, &LinesResetForTests);
