// Questions about a cell's contents: tile classes and attributes, the
// sub-cells that stop movement or sight, walkability, placing, token counts
// and fire. Every query checks its cell; outside the array it answers
// "nothing" (0, or -1 where said).
#pragma once
#include <cstdint>

#include "map/cells.h"
#include "map/upward.h"
#include "map/tiles.h"

constexpr int16_t kStopMove = 0;
constexpr int16_t kStopSight = 1;

// Sub-cell bits: bit = 9 x layer + 3 x row + column.
constexpr uint32_t kSubFloor = 1u << 4;    // (1, 1, 0)
constexpr uint32_t kSubCentre = 1u << 13;  // (1, 1, 1)
constexpr uint32_t kSubTop = 1u << 22;     // (1, 1, 2)
constexpr uint32_t kSubCellAll = (1u << 27) - 1;

// ---- Tile tests ----------------------------------------------------------------
inline const TileDefinition* CellSlotDefinition(int16_t x, int16_t y, int16_t l, int16_t slot) {
    const uint16_t s = CellSlotAt(x, y, l, slot);
    return SlotPresent(s) ? &SlotDefinition(s) : nullptr;
}
inline int16_t IsCellSlotPresent(int16_t x, int16_t y, int16_t l, int16_t slot) {
    return SlotPresent(CellSlotAt(x, y, l, slot)) ? 1 : 0;
}
inline int16_t GetCellSlotClass(int16_t x, int16_t y, int16_t l, int16_t slot) {
    const TileDefinition* d = CellSlotDefinition(x, y, l, slot);
    return d ? int16_t(d->type) : -1;
}
inline int16_t IsSlotWall(int16_t x, int16_t y, int16_t l, int16_t slot) {
    const int16_t c = GetCellSlotClass(x, y, l, slot);
    return c == kClassWall || c == kClassDoor ? 1 : 0;
}
inline int16_t IsSlotDoor(int16_t x, int16_t y, int16_t l, int16_t slot) {
    return GetCellSlotClass(x, y, l, slot) == kClassDoor ? 1 : 0;
}
inline int16_t IsSlotWire(int16_t x, int16_t y, int16_t l, int16_t slot) {
    return GetCellSlotClass(x, y, l, slot) == kClassWire ? 1 : 0;
}
inline int16_t GetCellSlotSound(int16_t x, int16_t y, int16_t l, int16_t slot) {
    const TileDefinition* d = CellSlotDefinition(x, y, l, slot);
    return d ? int16_t(d->soundType) : -1;
}
inline int16_t IsCellSlotFlammable(int16_t x, int16_t y, int16_t l, int16_t slot) {
    const TileDefinition* d = CellSlotDefinition(x, y, l, slot);
    return d && (d->flags & TD_FLAMMABLE) ? 1 : 0;
}
// Null when the slot is empty.
inline const TileAttribute* GetCellSlotAttribute(int16_t x, int16_t y, int16_t l, int16_t slot) {
    const TileDefinition* d = CellSlotDefinition(x, y, l, slot);
    return d ? &DefinitionAttribute(*d) : nullptr;
}
inline int16_t GetSlotVisibility(int16_t x, int16_t y, int16_t l, int16_t slot) {
    const TileAttribute* a = GetCellSlotAttribute(x, y, l, slot);
    return a ? AttributeValue(*a, TA_VISIBILITY_SHIFT) : 0;
}
inline int16_t GetSlotProtection(int16_t x, int16_t y, int16_t l, int16_t slot) {
    const TileAttribute* a = GetCellSlotAttribute(x, y, l, slot);
    return a ? AttributeValue(*a, TA_PROTECTION_SHIFT) : 0;
}
inline uint32_t GetSlotStopMove(int16_t x, int16_t y, int16_t l, int16_t slot) {
    const TileAttribute* a = GetCellSlotAttribute(x, y, l, slot);
    return a ? a->stopMove : 0;
}
inline uint32_t GetSlotStopSight(int16_t x, int16_t y, int16_t l, int16_t slot) {
    const TileAttribute* a = GetCellSlotAttribute(x, y, l, slot);
    return a ? a->stopSight : 0;
}
// Inline: the step test asks it for every cell a path search reaches.
inline int16_t CellHasNotEnterableTile(int16_t x, int16_t y, int16_t l) {
    const MapCell* c = CellAt(x, y, l);
    if (!c) return 0;
    for (uint16_t s : c->slot)
        if (SlotPresent(s) && (SlotAttribute(s).flags & TA_NOTENTERABLE)) return 1;
    return 0;
}
int16_t IsGroundTransparent(int16_t x, int16_t y, int16_t l);
int16_t GetTopTileLevel(int16_t x, int16_t y);
// The ground's slope class: -1 no ground, 0 flat, 1..8 the gradient, 9 and
// above inverted (9 + gradient / 2). Inline: the step test asks it for every
// direction of every cell a path search reaches.
inline int16_t AttributeBaseClass(const TileAttribute& a) {
    const int16_t g = AttributeGradient(a);
    return (a.flags & TA_INVERTED) ? int16_t(9 + g / 2) : g;
}
inline int16_t GetCellBaseClass(int16_t x, int16_t y, int16_t l) {
    const uint16_t s = CellSlotAt(x, y, l, 0);
    return SlotPresent(s) ? AttributeBaseClass(SlotAttribute(s)) : int16_t(-1);
}

// ---- Masks ----------------------------------------------------------------------
// The chosen mask over a cell's present tiles.
inline uint32_t TileStopMask(const MapCell& c, int16_t which) {
    uint32_t m = 0;
    for (uint16_t s : c.slot) {
        if (!SlotPresent(s)) continue;
        const TileAttribute& a = SlotAttribute(s);
        m |= which == kStopMove ? a.stopMove : a.stopSight;
    }
    return m;
}
// The tiles' part alone: what a neighbour lends a cell (NeighbourStopBits),
// which never reads the centre column a soldier takes.
inline uint32_t GetCellTileStopMask(int16_t x, int16_t y, int16_t l, int16_t which) {
    const MapCell* c = CellAt(x, y, l);
    return c ? TileStopMask(*c, which) : 0;
}
// The sub-cells a soldier takes in a cell inside the array: for movement
// only, none for sight.
inline uint32_t CellBodyStopMask(int16_t x, int16_t y, int16_t l, int16_t which) {
    if (which != kStopMove) return 0;
    int16_t soldier = -1;
    return MapRules().GetCellOccupantFlags(x, y, l, &soldier);
}
// The chosen mask over the cell's present tiles, and for movement the
// sub-cells a soldier takes.
inline uint32_t GetCellStopMask(int16_t x, int16_t y, int16_t l, int16_t which) {
    const MapCell* c = CellAt(x, y, l);
    if (!c) return 0;
    return TileStopMask(*c, which) | CellBodyStopMask(x, y, l, which);
}
// 1 when a cell that holds the half-cell point has the point's sub-cell in
// its stop mask.
int16_t IsSubPointBlocked(int32_t hx, int32_t hy, int32_t hz, int16_t which);
// The cell's 27 sub-cells as blocked by this cell or any neighbour sharing them.
uint32_t GetCellSubMask(int16_t x, int16_t y, int16_t l, int16_t which);
// Bits 4, 13 and 22 of GetCellSubMask: the centre column, which only the
// cell itself and the cells above and below share.
uint32_t GetCellCentreColumn(int16_t x, int16_t y, int16_t l, int16_t which);
// What the cell above (its bottom layer without the floor centre) and the
// corner between the x and y neighbours add to a cell.
// The same from the three neighbours' stop masks.
inline uint32_t NeighbourStopBits(uint32_t aboveMask, uint32_t nextXMask, uint32_t nextYMask) {
    const uint32_t above = (aboveMask & 0x1EFu) << 18;
    const uint32_t corner = ((nextXMask >> 6) & (nextYMask >> 2) & ((1u << 0) | (1u << 9) | (1u << 18))) << 8;
    return above | corner;
}
inline uint32_t GetNeighbourStopBits(int16_t x, int16_t y, int16_t l, int16_t which) {
    return NeighbourStopBits(GetCellStopMask(x, y, int16_t(l + 1), which),
                             GetCellStopMask(int16_t(x + 1), y, l, which),
                             GetCellStopMask(x, int16_t(y + 1), l, which));
}
// What the blocking (which 0) and visibility (which 1) grids are built from.
inline uint32_t GetCellBlockMask(int16_t x, int16_t y, int16_t l, int16_t which) {
    return GetCellStopMask(x, y, l, which) | GetNeighbourStopBits(x, y, l, which);
}

// ---- Walkability and placing ------------------------------------------------------
int16_t IsCellWalkable(int16_t x, int16_t y, int16_t l);
int16_t CanPlaceOnCell(int16_t x, int16_t y, int16_t l);
int16_t TileHitsCharacter(int16_t x, int16_t y, int16_t l, int16_t set, int16_t index);
int16_t CheckGroundSlope(int16_t x, int16_t y, int16_t l, int16_t straightOnly);

// ---- Token counts ----------------------------------------------------------------
int16_t CountPlacedTokens(int16_t x, int16_t y, int16_t l);
int16_t CountCellTokens(int16_t x, int16_t y, int16_t l);
int16_t CountCellContents(int16_t x, int16_t y, int16_t l);

// ---- Fire --------------------------------------------------------------------------
int16_t SetCellBurning(int16_t x, int16_t y, int16_t l);
int16_t IgniteCellSlot(int16_t x, int16_t y, int16_t l, int16_t slot);
