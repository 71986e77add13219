// The placement table.
#include "map/characters.h"

#include "map/cells.h"
#include "map/field_access.h"
#include "map/vehicles.h"
#include "platform/platform.h"

// Records where each character slot stands: on a map cell, inside a vehicle, or nowhere. The type
// decides how the cell field is read, as a packed map index or as a vehicle slot number, so
// lookups by position test both. Searches are linear and give the first match. Removal ties the
// table to the rest of the model: it clears occupied bits in the map cells, cuts links between
// characters and frees the entry.
CharacterPlacement g_CharacterPlacements[kMissionSlots];

namespace {

// A cell inside the map, or -1.
int32_t MapCellOf(int16_t x, int16_t y, int16_t level) { return CellAt(x, y, level) ? PackCellIndex(x, y, level) : -1; }

void ClearOccupiedAt(int32_t packed) {
    int16_t x, y, l;
    if (UnpackCellIndex(packed, &x, &y, &l)) SetCellOccupied(x, y, l, 0);
}

}  // namespace

// The type test is needed because a passenger's cell field is a vehicle number, which could equal
// a packed map index.
int16_t FindCharacterAtCell(int16_t x, int16_t y, int16_t level) {
    const int32_t p = MapCellOf(x, y, level);
    if (p < 0) return -1;
    // The cell first: it rules out nearly every slot. Every search asks for
    // each soldier's cells.
    const CharacterPlacement* const first = g_CharacterPlacements;
    for (const CharacterPlacement* c = first; c != first + kMissionSlots; ++c)
        if (c->cell == p && c->type == kPlacementOnMap) return int16_t(c - first);
    return -1;
}

int16_t FindCharacterBySecondCell(int16_t x, int16_t y, int16_t level) {
    const int32_t p = MapCellOf(x, y, level);
    // Without this exit a position outside the map, packed as -1, would match the first entry that
    // has no second cell.
    if (p < 0) return -1;
    for (int16_t n = 0; n < kMissionSlots; ++n)
        if (g_CharacterPlacements[n].secondCell == p) return n;
    return -1;
}

// The slot is not reserved: two calls with no placement between them return the same number.
int16_t FindFreePlacementSlot() {
    for (int16_t n = 0; n < kMissionSlots; ++n)
        if (g_CharacterPlacements[n].type == kPlacementFree) return n;
    return -1;
}

int16_t IsPlacementSlotUsed(int16_t n) {
    const CharacterPlacement* p = PlacementAt(n);
    return p && p->type != kPlacementFree ? 1 : 0;
}

int16_t GetCharacterPlacementType(int16_t n) { return FieldOr(PlacementAt(n), &CharacterPlacement::type, int16_t(-1)); }
int16_t SetCharacterPlacementType(int16_t n, int16_t type) { return SetFieldOf(PlacementAt(n), &CharacterPlacement::type, type); }
// Read the type before using this value, since for a passenger it is a vehicle slot and not a map
// position.
int32_t GetCharacterCell(int16_t n) { return FieldOr(PlacementAt(n), &CharacterPlacement::cell, -1); }
int16_t SetCharacterCell(int16_t n, int32_t value) { return SetFieldOf(PlacementAt(n), &CharacterPlacement::cell, value); }

// Writes only the cell and type. The map cell's occupied bit, the second cell and the link are
// left as they were.
int16_t PlaceCharacterAtCell(int16_t n, int16_t x, int16_t y, int16_t level) {
    CharacterPlacement* p = PlacementAt(n);
    if (!p) return 0;
    p->cell = PackCellIndex(x, y, level);
    p->type = kPlacementOnMap;
    return 1;
}

// A passenger is reported at his vehicle's cell. A free slot gives 0, and the coordinates are then
// not written.
int16_t GetRegCharCell(int16_t n, int16_t* x, int16_t* y, int16_t* level) {
    const CharacterPlacement* p = PlacementAt(n);
    if (!p) return 0;
    if (p->type == kPlacementOnMap) return UnpackCellIndex(p->cell, x, y, level);
    if (p->type == kPlacementInVehicle) {
        // Checked at full width before the cast, since 65537 narrowed to int16_t would pass for
        // vehicle 1.
        if (p->cell < 0 || p->cell >= kVehicleSlots) return 0;
        return GetVehicleCell(int16_t(p->cell), x, y, level);
    }
    return 0;
}

int16_t GetCharacterSecondCell(int16_t n, int16_t* x, int16_t* y, int16_t* level) {
    const CharacterPlacement* p = PlacementAt(n);
    if (!p || p->secondCell < 0) return 0;
    return UnpackCellIndex(p->secondCell, x, y, level);
}

int32_t GetCharacterSecondCellPacked(int16_t n) { return FieldOr(PlacementAt(n), &CharacterPlacement::secondCell, -1); }
int16_t SetCharacterSecondCell(int16_t n, int32_t packed) {
    return SetFieldOf(PlacementAt(n), &CharacterPlacement::secondCell, packed);
}
// The slot number of the character this one carries, or -1; removing the carrier removes the
// carried one too.
int16_t GetCharacterLink(int16_t n) { return FieldOr(PlacementAt(n), &CharacterPlacement::link, int16_t(-1)); }
int16_t SetCharacterLink(int16_t n, int16_t m) { return SetFieldOf(PlacementAt(n), &CharacterPlacement::link, m); }
int16_t GetCharacterClassCode(int16_t n) { return FieldOr(PlacementAt(n), &CharacterPlacement::classCode, int16_t(-1)); }
int16_t SetCharacterClassCode(int16_t n, int16_t code) {
    return SetFieldOf(PlacementAt(n), &CharacterPlacement::classCode, code);
}

// Takes an already packed index, and the negative test keeps the "no cell" value out of the
// comparison.
int16_t ClassCodeAtCell(int32_t packed) {
    if (packed < 0) return -1;
    for (const CharacterPlacement& p : g_CharacterPlacements)
        if (p.type == kPlacementOnMap && p.cell == packed) return p.classCode;
    return -1;
}

void RemoveCharacterFromMap(int16_t n) {
    CharacterPlacement* p = PlacementAt(n);
    if (!p) return;
    // The occupied bits go first, while the entry still knows its cells. A passenger's cell is
    // skipped here because it would be unpacked as a map position.
    if (p->type == kPlacementOnMap) ClearOccupiedAt(p->cell);
    if (p->secondCell >= 0) ClearOccupiedAt(p->secondCell);
    // Nobody carries him any more. This also ends every chain of links that
    // leads back to him, so the recursion below ends.
    for (CharacterPlacement& other : g_CharacterPlacements)
        if (other.link == n) other.link = -1;
    // Removing the carried character clears this link as well (nobody
    // carries him any more).
    if (p->link >= 0) RemoveCharacterFromMap(p->link);
    p->cell = -1;
    p->type = kPlacementFree;
    p->secondCell = -1;
    ResetMsnChar(n);
}

// Looks at main cells only, so a character merely reaching in with his second cell is not removed.
// Returns the slot that was freed, or -1.
int16_t RemoveCharacterAtCell(int16_t x, int16_t y, int16_t level) {
    const int16_t n = FindCharacterAtCell(x, y, level);
    if (n >= 0) RemoveCharacterFromMap(n);
    return n;
}

// The character stays placed on his main cell. The occupied bit is cleared only when some entry
// claims this position as its second cell.
void ClearSecondCellAt(int16_t x, int16_t y, int16_t level) {
    const int16_t n = FindCharacterBySecondCell(x, y, level);
    if (n < 0) return;
    SetCellOccupied(x, y, level, 0);
    g_CharacterPlacements[n].secondCell = -1;
}

void MarkCharacterForRedraw(int16_t n) { SetRedrawSprite(n); }

// Empty fields are -1 because 0 is a valid slot number. Only the table is reset: occupied bits in
// the map cells remain, unlike with RemoveCharacterFromMap.
void ClearCharacterPlacements() {
    for (CharacterPlacement& p : g_CharacterPlacements) {
        p.secondCell = -1;
        p.classCode = -1;
        p.type = kPlacementFree;
        p.cell = -1;
        p.link = -1;
        p.reserved[0] = p.reserved[1] = 0;
    }
}
KEZ_REGISTER_TEST_RESET(g_clearCharacterPlacementsResetRegistered, Map, &ClearCharacterPlacements);
