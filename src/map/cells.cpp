// The map model's state and the accessors that are more than one bit.
#include "map/cells.h"

#include <cstring>

#include "core/chance.h"
#include "map/queries.h"
#include "map/tokens.h"
#include "platform/platform.h"

// Holds the map's cells with the bounds, name and cursor around them, and carries out the edits
// that need more than flipping one bit. Changes to single cells go through StoreCellSlot,
// SetCellField or StoreCellFlags, which keep the step answers current, while a wholesale clear
// reports itself once at the end. The cursor functions act on the cell last chosen with
// SetCurrentCell, so that call comes first. SetCellCode likewise depends on the group left by an
// earlier SetCellCodeGroup.
alignas(64) MapCell g_MapCells[kMapLevels][kMapHeight][kMapWidth];
bool g_MapCellsReservedClear = true;
MapBounds g_MapBounds;
CellCursor g_CurrentCell;

namespace {

char g_MapName[kMapNameSize] = {};
// The group that SetCellCodeGroup remembers for later SetCellCode calls.
int16_t g_CellCodeGroup = 0;

// The cell code for group g and variant v: on sloped ground the variant is
// the slope's (8..15), one per gradient direction.
int16_t WriteCellCode(int16_t x, int16_t y, int16_t l, int32_t g, int32_t v) {
    // Classes 1 to 8 give variants 8 to 15 directly. Classes 9 to 12 are first folded onto 1, 3, 5
    // and 7, so group 2 on class 10 gives 2 x 16 + 3 + 7 = 42, which is group 2, variant 10. The
    // mask with 63 keeps two bits of group.
    MapCell* c = CellAt(x, y, l);
    if (!c) return 0;
    int32_t cls = GetCellBaseClass(x, y, l);
    int32_t code;
    if (cls <= 0) {
        code = (g * 16 + v) & 63;
    } else {
        if (cls >= 9 && cls <= 12) cls = 2 * (cls - 9) + 1;
        code = (g * 16 + cls + 7) & 63;
    }
    SetCellField(c, CELL_CODE, CELL_CODE_SHIFT, uint32_t(code));
    return 1;
}

// Null for a bad slot number as well as for a cursor outside the map, so callers need one test
// before indexing slot[].
MapCell* CurrentCellSlot(int16_t slot) {
    return slot >= 0 && slot < 4 ? CurrentCell() : nullptr;
}

}  // namespace

int16_t SetCellCode(int16_t x, int16_t y, int16_t l, int16_t variant) {
    return WriteCellCode(x, y, l, g_CellCodeGroup, variant);
}

int16_t SetCellCodeGroup(int16_t x, int16_t y, int16_t l, int16_t group, int16_t variant) {
    g_CellCodeGroup = group;
    return SetCellCode(x, y, l, variant);
}

// Splits a whole code, 42 into group 2 and variant 10, without changing the remembered group. On
// sloped ground the variant part is still replaced, so the value read back can differ.
int16_t SetCellCodeFull(int16_t x, int16_t y, int16_t l, int16_t value) {
    return WriteCellCode(x, y, l, value / 16, value & 15);
}

int16_t SetCellSmoke(int16_t x, int16_t y, int16_t l, int16_t value) {
    if (value == 6) {
        const int16_t s = GetCellSmoke(x, y, l);
        return SetCellSmokeRaw(x, y, l, s == 5 || s == 7 ? 7 : 6);
    }
    return SetCellSmokeRaw(x, y, l, value);
}

int16_t GetCurCellSlotSet(int16_t slot) {
    const MapCell* c = CurrentCellSlot(slot);
    return c ? SlotSet(c->slot[slot]) : 0;
}

int16_t GetCurCellSlotIndex(int16_t slot) {
    const MapCell* c = CurrentCellSlot(slot);
    return c ? SlotIndex(c->slot[slot]) : 0;
}

int16_t IsCurCellSlotPresent(int16_t slot) {
    const MapCell* c = CurrentCellSlot(slot);
    return c && SlotPresent(c->slot[slot]) ? 1 : 0;
}

int16_t SetCurCellSlotSet(int16_t slot, int16_t value) {
    MapCell* c = CurrentCellSlot(slot);
    if (!c) return 0;
    StoreCellSlot(c, slot, uint16_t((c->slot[slot] & ~kSlotSetMask) | (uint16_t(value) & kSlotSetMask)));
    return 1;
}

// The index has eight bits and is cut to fit: 300 is stored as 44. The set number and the present
// bit stay as they were.
int16_t SetCurCellSlotIndex(int16_t slot, int16_t value) {
    MapCell* c = CurrentCellSlot(slot);
    if (!c) return 0;
    StoreCellSlot(c, slot,
                  uint16_t((c->slot[slot] & ~kSlotIndexMask) | ((uint16_t(value) << kSlotIndexShift) & kSlotIndexMask)));
    return 1;
}

int16_t SetCurCellSlotPresent(int16_t slot, int16_t value) {
    MapCell* c = CurrentCellSlot(slot);
    if (!c) return 0;
    StoreCellSlot(c, slot, (value & 1) ? uint16_t(c->slot[slot] | kSlotPresent) : uint16_t(c->slot[slot] & ~kSlotPresent));
    return 1;
}

// Stores the state directly, without SetCellSmoke's thickening rule, so smoke already in the cell
// has no influence. The random draw is used up even when the cursor is outside the map.
int16_t U_SetSmokeTok() {
    RandomSetTag("U_SetSmokeTok");
    const int32_t r = Random(100);
    return SetCurCellSmoke(r >= 50 ? 7 : 6);
}

int16_t GetCurCellExtra(int16_t, int16_t, int16_t, int16_t* out1, int16_t* out2) {
    if (out1) *out1 = -1;
    if (out2) *out2 = -1;
    return 1;
}

// Only adds the bit; a cell that has lost its wall keeps it until something else clears it.
void MarkSideWalls() {
    for (int16_t l = 0; l < kMapLevels; ++l)
        for (int16_t y = 0; y < kMapHeight; ++y)
            for (int16_t x = 0; x < kMapWidth; ++x)
                if (IsSlotWall(x, y, l, 1) || IsSlotWall(x, y, l, 2)) {
                    MapCell& c = g_MapCells[l][y][x];
                    StoreCellFlags(&c, CELL_SIDE_WALL, c.flags | CELL_SIDE_WALL);
                }
}

void RecomputeOcclusion() {
    // The bounds come from a file: only the part inside the array is visited.
    const int32_t x0 = g_MapBounds.x_min < 0 ? 0 : g_MapBounds.x_min;
    // Clipping is done in 32 bits, before the coordinates are narrowed to int16_t. An x_max of 200
    // becomes 130, and reversed bounds visit nothing.
    const int32_t y0 = g_MapBounds.y_min < 0 ? 0 : g_MapBounds.y_min;
    const int32_t x1 = g_MapBounds.x_max > kMapWidth ? kMapWidth : g_MapBounds.x_max;
    const int32_t y1 = g_MapBounds.y_max > kMapHeight ? kMapHeight : g_MapBounds.y_max;
    for (int16_t l = 0; l < kMapLevels; ++l)
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x) {
                SetCellCoverLevel(int16_t(x), int16_t(y), l, 7);
                ComputeCoverLevel(int16_t(x), int16_t(y), l);
            }
}

void ClearStartAndMedicalTokens() {
    // The flag words are written directly because neither field is part of kStepCellFlags, so the
    // step answers stay valid.
    for (auto& level : g_MapCells)
        for (auto& row : level)
            for (MapCell& c : row) c.flags &= ~(CELL_START_PLAYER | CELL_MEDICAL);
    ClearMapPointLists();
}

void GetMapName(char* dst, size_t dstSize) {
    if (!dst || dstSize == 0) return;
    std::strncpy(dst, g_MapName, dstSize - 1);
    // strncpy writes no terminator when the name fills the space, so the last byte is set by hand.
    dst[dstSize - 1] = '\0';
}

const char* MapName() { return g_MapName; }

void SetMapName(const char* src) {
    // Clearing first guarantees the terminator and makes a null src an empty name. It also means
    // src must not point into this buffer, as MapName() does.
    std::memset(g_MapName, 0, sizeof(g_MapName));
    if (src) std::strncpy(g_MapName, src, kMapNameSize - 1);
}

void ClearMapCells() {
    // This bypasses the setters, so StepCellsChanged must follow or searches would go on reading
    // answers for the old map.
    std::memset(g_MapCells, 0, sizeof(g_MapCells));
    g_MapCellsReservedClear = true;
    StepCellsChanged();
}

void ResetMapCellsForTests() {
    ClearMapCells();
    g_MapBounds = MapBounds{};
    std::memset(g_MapName, 0, sizeof(g_MapName));
    g_CurrentCell = CellCursor{};
    g_CellCodeGroup = 0;
}
KEZ_REGISTER_TEST_RESET(g_mapCellsResetRegistered, Map, &ResetMapCellsForTests);
