// Pictures of the sample maps drawn by the map engine's own renderer: the
// whole playable area at the renderer's smallest zoom, every level up to
// the roofs, with its ground, walls, objects and vehicles but nobody on it
// (a picture of a mission's ground must not show where the enemy stands)
// and none of the builder's markers.
#include <algorithm>

#include "display/ports.h"
#include "map/cells.h"
#include "map/map.h"
#include "map/renderer.h"
#include "map/view.h"
#include "mkdata/mkdata.h"
#include "sprite/sprite.h"

namespace mkdata {
namespace {

// The renderer's switches (DisplayOptions bits): ground, walls and objects,
// vehicles, the mission exit; characters, tokens, reinforcement points and
// the builder's hidden-cell shading stay off.
constexpr uint16_t kGround = 1u << 0, kWalls = 1u << 1, kVehicles = 1u << 3, kExit = 1u << 8;
constexpr int16_t kSmallestZoom = 16;

// What drawing changes in the engine's view, put back afterwards: the map
// the designer goes on with, and saves, keeps its own view.
struct KeptView {
    ViewState view = g_ViewState;
    ProjectionSteps steps = g_Projection;
    uint16_t options = DisplayOptions;
    Rect16 clip = ClipRect;
    ~KeptView() {
        g_ViewState = view;
        g_Projection = steps;
        DisplayOptions = options;
        ClipRect = clip;
    }
};

}  // namespace

MapPicture DrawMapFromAbove(int width, int height) {
    MapPicture out;
    width = std::clamp(width, 1, int(ScreenPort.width));
    height = std::clamp(height, 1, int(ScreenPort.height));
    out.width = width;
    out.height = height;
    KeptView kept;
    SetZoomScale(kSmallestZoom);
    DisplayOptions = kGround | kWalls | kVehicles | kExit;
    g_ViewState.view.topLevel = 6;
    SetViewRect(0, 0, int16_t(width), int16_t(height));
    // The playable area's corners in map pixels: its west, north, east and
    // south cells; the top storey rises above the north one.
    const MapBounds b = g_MapBounds;
    int32_t west = 0, north = 0, east = 0, south = 0, unused = 0;
    CellToScreen(b.x_min, b.y_max - 1, 0, &west, &unused);
    CellToScreen(b.x_max - 1, b.y_min, 0, &east, &unused);
    CellToScreen(b.x_min, b.y_min, 0, &unused, &north);
    CellToScreen(b.x_max - 1, b.y_max - 1, 0, &unused, &south);
    const int32_t left = west, right = east + g_Projection.tile;
    const int32_t top = north - 2 * g_Projection.level, bottom = south + 2 * g_Projection.halfHeight;
    g_ViewState.view.originX = left - (width - (right - left)) / 2;
    g_ViewState.view.originY = top - (height - (bottom - top)) / 2;
    if (SetDirtyRect(0, 0, int16_t(width), int16_t(height)) < 0) return out;
    FlipView();
    RedrawView();
    const uint8_t* pixels = PortLock(&ScreenPort);
    if (!pixels) return out;
    out.pixels.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        std::copy_n(pixels + size_t(y) * size_t(ScreenPort.pitch), width, out.pixels.begin() + long(y) * width);
    PortUnlock(&ScreenPort);
    return out;
}

}  // namespace mkdata
