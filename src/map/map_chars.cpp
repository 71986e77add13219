// What stands on the map and is shared by both programs: the vehicle parts,
// the marker-flag state and the lift of a character over his cell. The
// characters, network markers and cursor shapes are each program's own.
#include "map/cells.h"
#include "map/characters.h"
#include "map/upward.h"
#include "map/object_sets.h"
#include "map/queries.h"
#include "map/renderer.h"
#include "map/vehicles.h"
#include "map/view.h"
#include "records/packed_cell.h"
#include "sprite/rle_blit.h"
#include "sprite/rle_remap.h"
#include "sprite/rle_scaled.h"
#include "platform/platform.h"

int16_t g_RedrawSpriteFlag = 0;
int16_t g_RedrawSpriteChar = 0;
int16_t g_CharacterDrawing = 1;

void SetRedrawSprite(int16_t n) {
    g_RedrawSpriteFlag = 1;
    g_RedrawSpriteChar = n;
}

void SetRedrawSpriteFlag(int16_t v) { g_RedrawSpriteFlag = v; }

void DrawMarkerFlag() {
    // The character number comes from saved games: the program's flag only
    // sees one of the 40 mission slots.
    if (!g_RedrawSpriteFlag || g_RedrawSpriteChar < 0 || g_RedrawSpriteChar >= kMissionSlots) return;
    MapMission().DrawMarkerFlag();
}

int32_t NetPlayerSideColour(int16_t side) {
    static constexpr int32_t kColours[4] = {250, 249, 246, 251};
    return side >= 0 && side < 4 ? kColours[side] : -1;
}

int32_t CharacterLift(int16_t x, int16_t y, int16_t level) {
    return GetCellBaseClass(x, y, level) > 0 ? g_Projection.level / 2 : g_Projection.level;
}

void DrawVehicleAtCell(int16_t x, int16_t y, int16_t level, int32_t sx, int32_t sy) {
    if (!((DisplayOptions >> 3) & 1) || !CellAt(x, y, level)) return;
    const int32_t p = PackCellIndex(x, y, level);
    for (const Vehicle& v : g_Vehicles) {
        if (v.inUse != 0) continue;
        for (int i = 0; i < 9; ++i)
            if (v.cells[i].cell == p) {
                // The sprite number comes from files; the set bounds it.
                DrawTileSprite(GetTurretSetNumber(), v.cells[i].sprite, sx, sy);
                return;
            }
    }
}

void DrawCharacterFrame(const Sprite* frame, int32_t sx, int32_t y, bool tinted) {
    if (!frame) return;
    const int32_t n = g_Projection.zoom;
    const int32_t fx = sx + (frame->x - 210) / n;
    int32_t fy = y + (frame->y - 321) / n;
    if (n >= 3) --fy;
    if (tinted)
        RleRemapDrawScaled(MapPort(), frame, fx, fy, n - 1);
    else if (n <= 1)
        RleDraw(MapPort(), frame, fx, fy);
    else
        RleDrawScaled(MapPort(), frame, fx, fy, n - 1);
}

int16_t PlacedCharacterAtCell(int16_t x, int16_t y, int16_t level) {
    return ((DisplayOptions >> 2) & 1) ? FindCharacterAtCell(x, y, level) : int16_t(-1);
}

KEZ_REGISTER_TEST_RESET(g_redrawResetRegistered, Map, [] { g_RedrawSpriteFlag = 0; g_RedrawSpriteChar = 0; });
