// What stands on the map as the game draws it: each soldier's current frame
// (with the layer marks of the ground he stands on) and the network players'
// markers.
#include "combat/anim_slots.h"
#include "game/gameflow.h"
#include "game/mission.h"
#include "game/wiring.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/map.h"
#include "map/object_sets.h"
#include "map/renderer.h"
#include "map/sprite_access.h"
#include "map/tiles.h"
#include "records/soldier.h"

namespace {
// Soldier n's current animation frame: that of his animation slot.
const Sprite* SoldierFrame(int16_t n) { return GetSoldierSlotFrame(n); }

// The type of the tile in the cell's layer 0. An empty slot, or a set or index beyond the tile
// tables, gives 0, which the caller treats like any other ground without a layer mark.
int16_t GroundClass(int16_t x, int16_t y, int16_t level) {
    const uint16_t g = CellSlotAt(x, y, level, 0);
    if (!SlotPresent(g)) return 0;
    const int16_t set = SlotSet(g), index = SlotIndex(g);
    if (set >= kTileSets || index >= kTilesPerSet) return 0;
    return g_TileDefinitions[set][index].type;
}
}  // namespace

// Draws the soldier placed in the cell, or token sprite 11 when there is none. Both are shifted
// vertically by the cell's lift.
void GameMapProgram::DrawCharacterAtCell(int16_t x, int16_t y, int16_t level, int32_t sx, int32_t sy) {
    if (!g_CharacterDrawing) return;
    const int32_t lift = CharacterLift(x, y, level);
    const int16_t n = PlacedCharacterAtCell(x, y, level);
    if (n < 0) {
        DrawTileSprite(GetTokenSetNumber(), 11, sx, sy + lift);
        return;
    }
    const Sprite* frame = SoldierFrame(n);
    const MsnChar* c = MsnCharAt(n);
    // A soldier without a current frame or record is skipped, with no token in his place.
    if (!frame || !c) return;
    const int32_t fy = sy + lift;
    // The last argument turns true from damage 80 on; 79 still passes false.
    DrawCharacterFrame(frame, sx, fy, c->damage > 79);
    if (GroundClass(x, y, level) == 3) {
        // Each posture has eight consecutive sprites, one per facing: 20 to 27, 28 to 35 and 36 to
        // 43. Any other posture gives -1 and no mark.
        const int16_t base = c->posture == kPostureStanding   ? 20
                             : c->posture == kPostureKneeling ? 28
                             : c->posture == kPostureProne    ? 36
                                                              : -1;
        // The mask wraps the facing into 0 to 7, with facing 4 first: standing, facing 4 gives
        // sprite 20, and facing 0 gives -4 & 7 = 4, so sprite 24. Drawn after the frame, the mark
        // lies over the soldier.
        if (base >= 0) DrawTileSprite(GetTokenSetNumber(), int16_t(base + ((c->facing - 4) & 7)), sx, fy);
    }
}

void GameMapProgram::DrawNetPlayerMarker(int32_t sx, int32_t sy, int16_t set, int16_t index, int16_t x, int16_t y,
                                         int16_t level) {
    if (g_GameMode != 7) return;
    const int16_t n = FindCharacterAtCell(x, y, level);
    const MsnChar* c = n >= 0 ? MsnCharAt(n) : nullptr;
    if (!c) return;
    const int32_t colour = NetPlayerSideColour(c->team);
    // A negative colour means no marker for this team.
    if (colour >= 0) DrawSlopeMarkerSilhouette(sx, sy, set, index, colour);
}
