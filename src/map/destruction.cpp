// Tile destruction under fire and the exchange of a tile for its special
// partner (doors, cut wire). Both place through the edit tool and the
// brush, which they borrow and give back.
#include "map/cells.h"
#include "map/edit.h"
#include "map/upward.h"
#include "map/object_sets.h"
#include "map/tiles.h"
#include "map/vehicles.h"
#include "map/view.h"

namespace {

// The tool and brush of the caller, given back on leaving.
class BorrowedBrush {
public:
    BorrowedBrush()
        : tool_(g_EditTool), set_(g_ViewState.cursor.brushSet), index_(g_ViewState.cursor.brushIndex),
          flag_(g_ViewState.cursor.brushSetFlag) {}
    ~BorrowedBrush() {
        g_EditTool = tool_;
        g_ViewState.cursor.brushSet = set_;
        g_ViewState.cursor.brushIndex = index_;
        g_ViewState.cursor.brushSetFlag = flag_;
    }
    // What the replacement is placed with: always present.
    static void Use(int16_t slot, int16_t set, int16_t index) {
        g_EditTool = slot;
        g_ViewState.cursor.brushSet = uint8_t(set);
        g_ViewState.cursor.brushIndex = index;
        g_ViewState.cursor.brushSetFlag = 1;
    }

private:
    int16_t tool_;
    uint8_t set_;
    int16_t index_, flag_;
};

// A link of a definition as a tile index: a value outside 0..255 names none.
int16_t LinkIndex(int16_t link) { return link >= 0 && link < kTilesPerSet ? link : int16_t(-1); }

// The present tile of the slot, or null.
const uint16_t* PresentSlot(int16_t x, int16_t y, int16_t level, int16_t slot) {
    const MapCell* c = CellAt(x, y, level);
    if (!c || slot < 0 || slot > 3 || !SlotPresent(c->slot[slot])) return nullptr;
    return &c->slot[slot];
}

// Rubble: tile 1 of the general-damage set, the set just below the
// canisters; -1 when no sets are loaded.
int16_t RubbleSet() {
    const int16_t canisters = GetCanisterSetNumber();
    return canisters > 0 ? int16_t(canisters - 1) : int16_t(-1);
}

}  // namespace

int16_t DestroyTileAtSlot(int16_t x, int16_t y, int16_t level, int16_t slot) {
    const uint16_t* s = PresentSlot(x, y, level, slot);
    if (!s) return -1;
    const uint16_t tile = *s;
    const TileDefinition& d = SlotDefinition(tile);
    const int16_t set = SlotSet(tile), damaged = LinkIndex(d.damageLink1);
    const bool goaway = (SlotAttribute(tile).flags & TA_GOAWAY) != 0;
    BorrowedBrush keep;
    BorrowedBrush::Use(slot, set, damaged);
    int16_t vehicle = -1;
    int16_t vx = x, vy = y, vl = level;
    if (d.type == kClassVehicle) {
        vehicle = FindVehicleNear(x, y, level, 1);
        if (vehicle >= 0) {
            MapCombat().KillObjectCrew(1, vehicle);
            GetVehicleCell(vehicle, &vx, &vy, &vl);
            DestroyVehicleAt(vx, vy, vl);
        }
    }
    RemoveObjectAt(x, y, level, slot);
    if (damaged < 0 && !goaway) {
        const int16_t rubble = RubbleSet();
        if (rubble >= 0) {
            BorrowedBrush::Use(slot, rubble, 1);
            DropAnObject(x, y, level);
        }
        return -1;
    }
    if (damaged >= 0) DropAnObject(x, y, level);
    if (vehicle >= 0) {
        MapCombat().RedrawCell(x, y, level);
        MapCombat().AnimateBlastCells(vx, vy, vl);
    }
    return 1;
}

int16_t DestroyTileStack(int16_t x, int16_t y, int16_t level, int16_t slot, int16_t power) {
    power = power < 0 ? int16_t(0) : power > 6 ? int16_t(6) : power;
    int16_t count = 0;
    int32_t previous = -1;
    for (int16_t layer = 0; layer < kMaxDestroyedLayers; ++layer) {
        const uint16_t* s = PresentSlot(x, y, level, slot);
        if (!s) break;   // nothing left (a refused replacement, a tile that went away)
        const int32_t tile = *s & (kSlotSetMask | kSlotIndexMask);
        if (tile == previous) break;
        const TileAttribute& a = SlotAttribute(*s);
        const bool window = (a.flags & TA_WINDOW) != 0;
        if (AttributeValue(a, TA_DR_SHIFT) > power && !window) break;
        if (window) g_PendingGlassSound = 1;
        if (DestroyTileAtSlot(x, y, level, slot) == -1) break;
        --power;
        ++count;
        g_ViewRefreshRequest = 1;
        previous = tile;
    }
    return count;
}

int16_t CanDestroyTileAtSlot(int16_t x, int16_t y, int16_t level, int16_t slot) {
    const uint16_t* s = PresentSlot(x, y, level, slot);
    if (!s) return 0;
    const TileAttribute& a = SlotAttribute(*s);
    return (a.flags & TA_GOAWAY) || LinkIndex(SlotDefinition(*s).damageLink1) >= 0 || AttributeValue(a, TA_DR_SHIFT) < 7
               ? 1
               : 0;
}

int16_t GetSpecialTileIndex(int16_t x, int16_t y, int16_t level, int16_t slot) {
    const uint16_t* s = PresentSlot(x, y, level, slot);
    return s ? LinkIndex(SlotDefinition(*s).specialLink) : int16_t(-1);
}

int16_t ReplaceTileWithSpecial(int16_t x, int16_t y, int16_t level, int16_t slot) {
    const int16_t partner = GetSpecialTileIndex(x, y, level, slot);
    if (partner < 0) return -1;
    BorrowedBrush keep;
    BorrowedBrush::Use(slot, SlotSet(*PresentSlot(x, y, level, slot)), partner);
    RemoveObjectAt(x, y, level, slot);
    DropAnObject(x, y, level);
    return 1;
}
