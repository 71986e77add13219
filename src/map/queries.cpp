// Cell queries: sub-cell masks, walkability, token counts and fire.
#include "map/queries.h"

#include "map/characters.h"

namespace {

// The sub-cells of one column, one row or one layer of a cell's 3 x 3 x 3.
constexpr uint32_t kLayerBits = 0x1FFu;
constexpr uint32_t kColumn0 = 0x49u | (0x49u << 9) | (0x49u << 18);
constexpr uint32_t kColumn2 = kColumn0 << 2;
constexpr uint32_t kRow0 = 0x7u | (0x7u << 9) | (0x7u << 18);
constexpr uint32_t kRow2 = kRow0 << 6;
constexpr uint32_t kLayer0 = kLayerBits;
constexpr uint32_t kLayer2 = kLayerBits << 18;

// A neighbour's mask moved onto the sub-cells it shares with the cell: the
// neighbour before along an axis shares its last plane (which becomes the
// first here), the one after its first plane (which becomes the last).
inline uint32_t ShareX(uint32_t m, int d) { return d < 0 ? (m & kColumn2) >> 2 : d > 0 ? (m & kColumn0) << 2 : m; }
inline uint32_t ShareY(uint32_t m, int d) { return d < 0 ? (m & kRow2) >> 6 : d > 0 ? (m & kRow0) << 6 : m; }
inline uint32_t ShareZ(uint32_t m, int d) { return d < 0 ? (m & kLayer2) >> 18 : d > 0 ? (m & kLayer0) << 18 : m; }

// Bits 4, 13 and 22 of a cell's sub-mask from the stop masks of the cell
// below, the cell and the cell above.
inline uint32_t CentreColumn(uint32_t below, uint32_t own, uint32_t above) {
    return (own & (kSubFloor | kSubCentre | kSubTop)) | ((below >> 18) & kSubFloor) | ((above << 18) & kSubTop);
}

// The cells whose span holds half-cell coordinate h: at most two.
int CellsHolding(int32_t h, int32_t out[2]) {
    if (h == 0) {
        out[0] = 0;
        return 1;
    }
    if (h % 2 != 0) {
        out[0] = (h - 1) / 2;
        return 1;
    }
    if (h > 0) {
        out[0] = h / 2 - 1;
        out[1] = h / 2;
        return 2;
    }
    return 0;
}

}  // namespace

int16_t IsGroundTransparent(int16_t x, int16_t y, int16_t l) {
    const MapCell* c = CellAt(x, y, l);
    return c && (SlotAttribute(c->slot[0]).flags & TA_TRANSPARENT) ? 1 : 0;
}

int16_t GetTopTileLevel(int16_t x, int16_t y) {
    for (int16_t l = kMapLevels - 1; l >= 0; --l)
        if (IsCellSlotPresent(x, y, l, 0)) return l;
    return -1;
}

int16_t IsSubPointBlocked(int32_t hx, int32_t hy, int32_t hz, int16_t which) {
    int32_t cx[2], cy[2], cz[2];
    const int nx = CellsHolding(hx, cx), ny = CellsHolding(hy, cy), nz = CellsHolding(hz, cz);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k) {
                if (!CellAt(cx[i], cy[j], cz[k])) continue;
                const int32_t sx = hx - 2 * cx[i], sy = hy - 2 * cy[j], sz = hz - 2 * cz[k];
                const uint32_t m = GetCellStopMask(int16_t(cx[i]), int16_t(cy[j]), int16_t(cz[k]), which);
                if (m & (1u << (sx + 3 * sy + 9 * sz))) return 1;
            }
    return 0;
}

uint32_t GetCellSubMask(int16_t x, int16_t y, int16_t l, int16_t which) {
    // Every cell of the 3 x 3 x 3 block around the cell shares some of its
    // sub-cells: OR in each neighbour's mask moved onto the shared ones.
    uint32_t m = 0;
    for (int dz = -1; dz <= 1; ++dz)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const uint32_t s = GetCellStopMask(int16_t(x + dx), int16_t(y + dy), int16_t(l + dz), which);
                if (s) m |= ShareZ(ShareY(ShareX(s, dx), dy), dz);
            }
    return m;
}

uint32_t GetCellCentreColumn(int16_t x, int16_t y, int16_t l, int16_t which) {
    return CentreColumn(GetCellStopMask(x, y, int16_t(l - 1), which), GetCellStopMask(x, y, l, which),
                        GetCellStopMask(x, y, int16_t(l + 1), which));
}

int16_t IsCellWalkable(int16_t x, int16_t y, int16_t l) {
    if (!CellAt(x, y, l) || CellHasNotEnterableTile(x, y, l)) return 0;
    const int16_t c = GetCellBaseClass(x, y, l);
    // Walkability reads only the centre column of the cell and of the cell
    // above, which the cells below and above share: four stop masks.
    const uint32_t below = GetCellStopMask(x, y, int16_t(l - 1), kStopMove);
    const uint32_t own = GetCellStopMask(x, y, l, kStopMove);
    const uint32_t above = GetCellStopMask(x, y, int16_t(l + 1), kStopMove);
    const uint32_t m = CentreColumn(below, own, above);
    const bool top = l >= kMapLevels - 1;
    uint32_t mAbove = 0;
    if (!top) {
        if (CellHasNotEnterableTile(x, y, int16_t(l + 1))) return 0;
        mAbove = CentreColumn(own, above, GetCellStopMask(x, y, int16_t(l + 2), kStopMove));
    }
    if (c == 0) {
        if (!(m & kSubFloor) || (m & (kSubCentre | kSubTop))) return 0;
        if (!top && (mAbove & kSubFloor)) return 0;
    } else {
        if (!(m & kSubCentre) || (m & kSubTop)) return 0;
        if (!top && (mAbove & (kSubCentre | kSubTop))) return 0;
    }
    return 1;
}

int16_t CanPlaceOnCell(int16_t x, int16_t y, int16_t l) {
    if (!CellAt(x, y, l)) return 0;
    const int16_t c = GetCellBaseClass(x, y, l);
    const uint32_t m = GetCellCentreColumn(x, y, l, kStopMove);
    if (c == 0) return (m & kSubFloor) && !(m & (kSubCentre | kSubTop)) ? 1 : 0;
    if (!(m & kSubCentre) || (m & kSubTop)) return 0;
    if (l < kMapLevels - 1 && (GetCellCentreColumn(x, y, int16_t(l + 1), kStopMove) & kSubCentre)) return 0;
    return 1;
}

int16_t TileHitsCharacter(int16_t x, int16_t y, int16_t l, int16_t set, int16_t index) {
    const bool e = IsCellOccupied(x, y, l), f = IsCellOccupied(x, y, int16_t(l - 1)),
               g = IsCellOccupied(x, y, int16_t(l - 2));
    if (!e && !f && !g) return 0;
    if (set < 0 || set >= kTileSets || index < 0 || index >= kTilesPerSet) return 0;
    const TileAttribute& a = DefinitionAttribute(g_TileDefinitions[set][index]);
    if (a.flags & TA_NOTENTERABLE) return 1;
    const uint32_t s = a.stopMove;
    if (s & kSubCentre) return 1;
    if (e && (s & kSubTop)) return 1;
    if (f && (s & kSubFloor)) return 1;
    if (g && GetCellBaseClass(x, y, int16_t(l - 2)) > 0 && (s & kSubFloor)) return 1;
    return 0;
}

int16_t CheckGroundSlope(int16_t x, int16_t y, int16_t l, int16_t straightOnly) {
    const int16_t c = GetCellBaseClass(x, y, l);
    if (straightOnly) return c == 1 || c == 3 || c == 5 || c == 7 ? -1 : 1;
    return c > 0 ? -1 : 1;
}

int16_t CountPlacedTokens(int16_t x, int16_t y, int16_t l) {
    const uint32_t f = CellFlagsAt(x, y, l);
    return int16_t(((f & CELL_REINFORCE) != 0) + ((f & CELL_INFO_TOK) != 0) + ((f & CELL_MSN_EXIT) != 0) +
                   ((f & CELL_START_PLAYER) != 0) + ((f & CELL_MEDICAL) != 0));
}

int16_t CountCellTokens(int16_t x, int16_t y, int16_t l) {
    const uint32_t f = CellFlagsAt(x, y, l);
    const int16_t n = int16_t(CountPlacedTokens(x, y, l) + ((f & CELL_CANISTER) != 0) + ((f & CELL_MINE) != 0));
    return n > 0 ? n : -1;
}

int16_t CountCellContents(int16_t x, int16_t y, int16_t l) {
    if (!CellAt(x, y, l)) return -1;
    const int16_t tokens = CountCellTokens(x, y, l);
    const bool character = FindCharacterAtCell(x, y, l) >= 0;
    if (tokens < 0 && !character) return -1;
    return int16_t((tokens > 0 ? tokens : 0) + (character ? 1 : 0));
}

int16_t SetCellBurning(int16_t x, int16_t y, int16_t l) {
    MapCell* c = CellAt(x, y, l);
    if (!c) return 0;
    uint32_t state;
    if (!SlotPresent(c->slot[0]))
        state = 4;
    else if (SlotPresent(c->slot[1]) || SlotPresent(c->slot[2]) || SlotPresent(c->slot[3]))
        state = 2;
    else
        state = AttributeGradient(SlotAttribute(c->slot[0])) != 0 ? 4 : 3;
    SetCellField(c, CELL_BURN_SMOKE, CELL_BURN_SMOKE_SHIFT, state);
    return 1;
}

int16_t IgniteCellSlot(int16_t x, int16_t y, int16_t l, int16_t slot) {
    return IsCellSlotFlammable(x, y, l, slot) ? SetCellBurning(x, y, l) : 0;
}
