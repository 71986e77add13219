// The minimap.
#include "map/minimap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/chance_shown.h"
#include "core/dataroot.h"
#include "core/files.h"
#include "core/log.h"
#include "core/texts.h"
#include "display/ports.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/data_files.h"
#include "map/map.h"
#include "map/upward.h"
#include "map/tiles.h"
#include "map/view.h"
#include "platform/platform.h"
#include "records/game_tables.h"
#include "records/soldier.h"
#include "records/team.h"
#include "sprite/lines.h"

// Indexed by the type of the tile definition in a cell's slot 0, then by map level. The values are
// cut to a byte when drawn.
int16_t g_MinimapColours[kMinimapClasses][7];

namespace {

constexpr int32_t kLineLength = 80;
constexpr uint8_t kFrameColour = 255;
// The bit of DisplayOptions that paints cells without the current layer mark in colour 0.
constexpr uint16_t kCoverHidden = 1u << 11;

// Stays at 1 or more, so a cell's square has at least one pixel.
int16_t g_scale = 1;
// This rectangle starts at map cell (0, 0), g_playable at the first playable cell; they share the
// right and bottom edges. Both are computed in SetMinimapOrigin alone, so call it again after the
// scale or the map bounds change.
Rect16 g_rect;
Rect16 g_playable;
Port* g_port = nullptr;
PointEntry g_points[kMinimapFramePoints];
PointList g_pointList;

// Exactly count decimal numbers and nothing else.
bool ScanInts(const char* line, long* out, int count) {
    const char* p = line;
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        out[i] = std::strtol(p, &end, 10);
        // strtol that does not advance has found no number: "1 2 x" fails at its third value.
        if (end == p) return false;
        p = end;
    }
    while (*p == ' ' || *p == '\t') ++p;
    return *p == 0;
}

uint8_t NationColour(int16_t nation) {
    switch (nation) {
    case 2: return 249;
    case 4: return 247;
    case 8: return 246;
    case 16: return 251;
    default: return 250;
    }
}

// The port's pixels, locked once for a whole drawing; every pixel is
// clipped to the port.
struct Target {
    // When the lock fails, pixels stays null and the sizes stay 0, so Put rejects every point.
    Port* port = nullptr;
    uint8_t* pixels = nullptr;
    int32_t pitch = 0, width = 0, height = 0;
    explicit Target(Port* p) : port(p), pixels(p ? PortLock(p) : nullptr) {
        if (!pixels) return;
        pitch = p->pitch;
        width = PortDrawWidth(p);
        height = PortDrawHeight(p);
    }
    ~Target() {
        if (pixels) PortUnlock(port);
    }
    // A copy would unlock the port a second time when it is destroyed.
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;
    void Put(int32_t x, int32_t y, uint8_t colour) const {
        // As unsigned numbers, negative coordinates become huge, so one comparison per axis turns
        // away both sides.
        if (uint32_t(x) < uint32_t(width) && uint32_t(y) < uint32_t(height)) pixels[size_t(y) * pitch + x] = colour;
    }
};

void FillSquare(const Target& t, int32_t left, int32_t top, uint8_t colour) {
    for (int32_t dy = 0; dy < g_scale; ++dy)
        for (int32_t dx = 0; dx < g_scale; ++dx) t.Put(left + dx, top + dy, colour);
}

bool SideViewed() { return CurrentSide == ViewingSide; }

// The four view corners as minimap points (before any origin).
void ViewCorners(int32_t px[4], int32_t py[4]) {
    const ViewBlock& v = g_ViewState.view;
    // The corners run top left, top right, bottom right, bottom left, so that neighbours in the
    // array are joined by an edge of the frame.
    const int32_t cx[4] = {v.originX, v.originX + v.width, v.originX + v.width, v.originX};
    const int32_t cy[4] = {v.originY, v.originY, v.originY + v.height, v.originY + v.height};
    for (int i = 0; i < 4; ++i) {
        int16_t x = 0, y = 0;
        ViewToCell(cx[i], cy[i], &x, &y, 0);
        // The right and lower corners get one pixel more. A bottom right corner over cell (10, 4)
        // at scale 2 becomes (21, 9).
        px[i] = int32_t(x) * g_scale + (i == 1 || i == 2 ? 1 : 0);
        py[i] = int32_t(y) * g_scale + (i == 2 || i == 3 ? 1 : 0);
    }
}

int16_t Clamp16(int32_t v) { return int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

}  // namespace

int16_t ReadMinimapColours(const std::string& path, std::string* why) {
    std::string ignored;
    if (!why) why = &ignored;
    std::FILE* f = OpenDataText(path);
    if (!f) {
        std::fputs("Error opening file\n", stderr);
        *why = CoreOpenFailure();
        return 0;
    }
    char line[kLineLength];
    long n = 0;
    if (!ReadConfigLine(line, kLineLength, f) || !ScanInts(line, &n, 1) || n <= 0) {
        std::fclose(f);
        *why = "it does not begin with the count of its colour lines";
        return 0;
    }
    for (long i = 0; i < n; ++i) {
        if (!ReadConfigLine(line, kLineLength, f)) {
            std::fclose(f);
            *why = "the table ends after " + std::to_string(i) + " of its " + std::to_string(n) + " colour lines";
            return 0;
        }
        // The class comes first, then its colours for levels 0 to 6: "12 40 41 42 43 44 45 46"
        // gives class 12 the colour 40 on level 0 and 46 on level 6. A skipped line still uses up
        // one of the n lines.
        long v[8];
        // A line without its eight numbers, or with a class outside the
        // table, is skipped.
        if (!ScanInts(line, v, 8) || v[0] < 0 || v[0] >= kMinimapClasses) continue;
        for (int level = 0; level < 7; ++level) g_MinimapColours[v[0]][level] = int16_t(v[level + 1]);
    }
    std::fclose(f);
    return 1;
}

void LoadMinimapColours() {
    DataFile data("minimap.col", 3);
    std::string why;
    if (data.found() && ReadMinimapColours(data.path(), &why)) return;
    if (data.found()) data.Refuse(why);
    // Said once; what was read before the break stays, the rest draws black.
    const std::string text = "The minimap colours cannot be read\n" + data.Refusal() +
                             ".\nThe minimap draws the ground it has no colour for in black.";
    LogErr(text.c_str(), __FILE__, __LINE__);
}

void SetMinimapScale(int16_t n) { g_scale = n < 1 ? 1 : n; }
int16_t GetMinimapScale() { return g_scale; }

// With x bounds 20..140, scale 2 and left 0, the whole rectangle spans 0..280 and the playable one
// 40..280.
void SetMinimapOrigin(int16_t left, int16_t top) {
    const MapBounds& b = g_MapBounds;
    g_rect = {left, top, Clamp16(left + g_scale * b.x_max), Clamp16(top + g_scale * b.y_max)};
    g_playable = {Clamp16(left + g_scale * b.x_min), Clamp16(top + g_scale * b.y_min), g_rect.right, g_rect.bottom};
}

Rect16 GetMinimapRect() { return g_rect; }
Rect16 GetMinimapPlayable() { return g_playable; }
// Measures the playable part, not g_rect: bounds 20..140 at scale 2 give 240.
int16_t GetMinimapWidth() { return Clamp16((g_MapBounds.x_max - g_MapBounds.x_min) * g_scale); }
int16_t GetMinimapHeight() { return Clamp16((g_MapBounds.y_max - g_MapBounds.y_min) * g_scale); }

namespace {

// Tries hidden cover, then a character, then fire, then the ground's own colour. The answer 0
// tells Column to look one level further down.
int16_t CellLevel(const Target& port, int16_t x, int16_t y, int16_t level) {
    const MapCell* cell = CellAt(x, y, level);
    if (!cell) return 0;
    const int32_t left = g_rect.left + int32_t(x) * g_scale, top = g_rect.top + int32_t(y) * g_scale;
    // Tested before the character, so someone standing in an unmarked cell does not show.
    // Returning 1 also keeps the levels beneath from showing through.
    if ((DisplayOptions & kCoverHidden) && IsCellLayerUnmarked(cell)) {
        FillSquare(port, left, top, 0);
        return 1;
    }
    if (cell->flags & CELL_OCCUPIED) {
        const int16_t n = FindCharacterAtCell(x, y, level);
        // The occupied flag alone is not enough: when no character is found, the cell is drawn as
        // ground.
        if (n >= 0) {
            FillSquare(port, left, top, NationColour(g_MsnChar[n].nationBit));
            return 1;
        }
    }
    if (!SlotPresent(cell->slot[0])) return 0;
    const uint32_t fire = (cell->flags & CELL_BURN_SMOKE) >> CELL_BURN_SMOKE_SHIFT;
    // Values of the field outside 1..4 fall through to the ground colour.
    if (fire >= 1 && fire <= 4) {
        // The colour is drawn anew for each pixel, so a burning square is speckled and changes
        // from one redraw to the next.
        for (int32_t dy = 0; dy < g_scale; ++dy)
            for (int32_t dx = 0; dx < g_scale; ++dx)
                port.Put(left + dx, top + dy, uint8_t(142 + RandomRangeShown(3)));
        return 1;
    }
    // The type is a byte and the table has 256 rows, so the row index cannot run past the end.
    const uint8_t cls = SlotDefinition(cell->slot[0]).type;
    FillSquare(port, left, top, uint8_t(g_MinimapColours[cls][level]));
    return 1;
}

// The first level that draws ends the walk. If none does, the square keeps the pixels it had.
void Column(const Target& port, int16_t x, int16_t y) {
    int16_t top = g_ViewState.view.topLevel;
    if (top >= kMapLevels) top = kMapLevels - 1;
    for (int16_t level = top; level >= 0; --level)
        if (CellLevel(port, x, y, level)) return;
}

}  // namespace

int16_t DrawMinimapCellLevel(Port* port, int16_t x, int16_t y, int16_t level) {
    const Target t(port);
    return t.pixels ? CellLevel(t, x, y, level) : 0;
}

void DrawMinimapColumn(Port* port, int16_t x, int16_t y) {
    const Target t(port);
    if (t.pixels) Column(t, x, y);
}

void DrawMinimapCell(Port* port, int16_t x, int16_t y) {
    if (SideViewed()) DrawMinimapColumn(port, x, y);
}

void DrawMinimapAll(Port* port) {
    // Clears the whole rectangle first, because Column leaves the square of an empty column
    // untouched.
    PortFillRect(port, &g_rect, 0);
    // One lock serves the whole loop; DrawMinimapColumn would take and release it for each column.
    const Target t(port);
    if (!t.pixels) return;
    for (int32_t y = g_MapBounds.y_min; y < g_MapBounds.y_max; ++y)
        for (int32_t x = g_MapBounds.x_min; x < g_MapBounds.x_max; ++x) Column(t, int16_t(x), int16_t(y));
}

void DrawMinimap(Port* port) {
    if (SideViewed()) DrawMinimapAll(port);
}

// The corners come from picking cells, so the shape need not be upright; the box is its smallest
// and largest coordinates. A view wholly beyond one side shrinks to that edge.
void ComputeMinimapViewBox(Rect16* out) {
    int32_t px[4], py[4];
    ViewCorners(px, py);
    int32_t l = px[0], r = px[0], t = py[0], b = py[0];
    for (int i = 1; i < 4; ++i) {
        l = px[i] < l ? px[i] : l;
        r = px[i] > r ? px[i] : r;
        t = py[i] < t ? py[i] : t;
        b = py[i] > b ? py[i] : b;
    }
    const auto clamp = [](int32_t v, int32_t lo, int32_t hi) { return int16_t(v < lo ? lo : v > hi ? hi : v); };
    out->left = clamp(l, g_playable.left, g_playable.right);
    out->right = clamp(r, g_playable.left, g_playable.right);
    out->top = clamp(t, g_playable.top, g_playable.bottom);
    out->bottom = clamp(b, g_playable.top, g_playable.bottom);
}

void DrawMinimapViewFrame(Port* port, const Rect16* target, int16_t a, int16_t b) {
    const Rect16 to = target ? *target : g_rect;
    int32_t px[4], py[4];
    ViewCorners(px, py);
    int16_t x[4], y[4];
    for (int i = 0; i < 4; ++i) {
        x[i] = Clamp16(to.left + px[i]);
        y[i] = Clamp16(to.top + py[i]);
    }
    // The playable part as it lies in the target: the game's minimap starts
    // at (0, 0) and its frame goes to the control panel; the builder's draws
    // where its minimap is.
    const int32_t dx = to.left - g_rect.left, dy = to.top - g_rect.top;
    const int16_t left = Clamp16(g_playable.left + dx), right = Clamp16(g_playable.right + dx);
    const int16_t top = Clamp16(g_playable.top + dy), bottom = Clamp16(g_playable.bottom + dy);
    for (int i = 0; i < 4; ++i) {
        // The remainder closes the frame: the last edge runs from corner 3 back to corner 0.
        const int j = (i + 1) % 4;
        DrawClippedLine(port, x[i], y[i], x[j], y[j], left, right, top, bottom, kFrameColour, a, b);
    }
}

void SetMinimapPort(Port* port) { g_port = port; }

// A soldier's step, the sight redraws and the network start reach the
// minimap without a port: they draw into the one the program set (none:
// nothing to draw).
void DrawMinimapCell(int16_t x, int16_t y) {
    if (g_port) DrawMinimapCell(g_port, x, y);
}

// The network start's whole redraw: the picture alone, whichever side has
// the turn; the view frame over it is the control panel's.
void DrawMinimapAll() {
    if (g_port) DrawMinimapAll(g_port);
}

// The frame points outlive the call. A partial refresh plots those recorded by the previous call,
// clears them and then draws and records the new frame, so the plot must come before the clear. A
// full one redraws the picture and records a fresh frame before the plot.
void RefreshMinimap(int16_t full) {
    if (!g_pointList.points) {
        g_pointList.points = g_points;
        g_pointList.current = g_points;
        g_pointList.last = -1;
        g_pointList.capacity = kMinimapFramePoints;
    }
    // The minimap's own list is current only during the refresh; the caller's list is put back
    // afterwards.
    PointList* previous = CurrentPointList();
    SetPointList(&g_pointList);
    if (full) {
        ClearPointList();
        DrawMinimap(g_port);
        DrawMinimapViewFrame(g_port, nullptr, 1, 1);
    }
    PlotPointList(g_port, 0, 0);
    ClearPointList();
    DrawMinimapViewFrame(g_port, nullptr, 1, 0);
    SetPointList(previous);
    MapEditor().MinimapWindowRepaint();
}

void ResetMinimapForTests() {
    std::memset(g_MinimapColours, 0, sizeof(g_MinimapColours));
    g_scale = 1;
    g_rect = Rect16{};
    g_playable = Rect16{};
    g_port = nullptr;
    // A list without points makes the next RefreshMinimap attach g_points again.
    g_pointList = PointList{};
}
KEZ_REGISTER_TEST_RESET(g_minimapResetRegistered, Map, &ResetMinimapForTests);
