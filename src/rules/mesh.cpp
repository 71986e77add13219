// The inventory mesh.
#include "rules/mesh.h"

#include "core/chance.h"
#include "core/identity.h"
#include "map/cells.h"
#include "records/items.h"
#include "records/packed_cell.h"
#include "records/soldier.h"
#include "rules/equipment.h"
#include "rules/item_rules.h"
#include "rules/rules.h"
#include "rules/upward.h"
#include "sound/ambient.h"

namespace {

constexpr int16_t kMeshRefusedSound = 178;

bool LocOk(int16_t loc) { return loc >= 0 && loc < kMeshLocations; }

// The slot's location, null for a bad slot or location.
int16_t (*Loc(int16_t slot, int16_t loc))[kMeshRows] {
    // A non-null result proves both slot and loc are in range, so callers may then index
    // kMeshWidth, kMeshHeight and g_MsnChar without testing again.
    MsnChar* c = MsnCharAt(slot);
    return c && LocOk(loc) ? c->mesh[loc] : nullptr;
}

// Works because an item covers one full rectangle holding its number: only the top-left cell has
// no equal neighbour to the left, above or diagonally. For item 12 covering columns 1-2 and rows
// 1-2, (2,1) sees 12 on its left and (1,2) sees 12 above, so only (1,1) counts. Column 0 and row 0
// are handled apart so that index -1 is never read.
bool IsOrigin(int16_t (*m)[kMeshRows], int col, int row) {
    const int16_t v = m[col][row];
    if (v < 0) return false;
    if (col == 0 && row == 0) return true;
    if (col == 0) return v != m[0][row - 1];
    if (row == 0) return v != m[col - 1][0];
    return v != m[col - 1][row] && v != m[col][row - 1] && v != m[col - 1][row - 1];
}

// Calls visit(item) for each origin of the location in scan order until it
// returns true; the number of origins visited.
template <typename Visit>
int16_t ForOrigins(int16_t slot, int16_t loc, Visit visit) {
    auto m = Loc(slot, loc);
    if (!m) return 0;
    int16_t n = 0;
    for (int col = 0; col < kMeshWidth[loc]; ++col)
        for (int row = 0; row < kMeshHeight[loc]; ++row)
            if (IsOrigin(m, col, row)) {
                ++n;
                // The origin that stops the scan is already counted in n.
                if (visit(m[col][row])) return n;
            }
    return n;
}

// The definition's footprint; false when the item has none.
bool Footprint(int16_t category, int16_t def, int16_t* w, int16_t* h) {
    // w and h are written only on success, so a caller must not read them after false.
    if (!HasItemFootprint(category, def)) return false;
    *w = GetItemMeshWidth(category, def);
    *h = GetItemMeshHeight(category, def);
    return true;
}

// True when the w x h rectangle at (col, row) lies inside the location and
// every cell is free.
bool Fits(int16_t (*m)[kMeshRows], int16_t loc, int col, int row, int w, int h) {
    // The bounds come before any cell is read. In a location 4 wide, a 2-wide item at column 3
    // gives 3 + 2 = 5 > 4 and is refused, which lets FirstFit try each cell as a corner without
    // limits of its own.
    if (col < 0 || row < 0 || col + w > kMeshWidth[loc] || row + h > kMeshHeight[loc]) return false;
    for (int c = col; c < col + w; ++c)
        for (int r = row; r < row + h; ++r)
            if (m[c][r] >= 0) return false;
    return true;
}

void Fill(int16_t (*m)[kMeshRows], int col, int row, int w, int h, int16_t item) {
    for (int c = col; c < col + w; ++c)
        for (int r = row; r < row + h; ++r) m[c][r] = item;
}

// The first free position of the rectangle (column outer, row inner).
bool FirstFit(int16_t (*m)[kMeshRows], int16_t loc, int16_t w, int16_t h, int* col, int* row) {
    for (int c = 0; c < kMeshWidth[loc]; ++c)
        for (int r = 0; r < kMeshHeight[loc]; ++r)
            if (Fits(m, loc, c, r, w, h)) {
                *col = c;
                *row = r;
                return true;
            }
    return false;
}

// Empties the item's cells in one location; whether any held it.
bool ClearCells(int16_t slot, int16_t loc, int16_t item) {
    auto m = Loc(slot, loc);
    // Free cells hold -1, so a negative item would match them and be reported as held.
    if (!m || item < 0) return false;
    bool found = false;
    for (int c = 0; c < kMeshWidth[loc]; ++c)
        for (int r = 0; r < kMeshHeight[loc]; ++r)
            if (m[c][r] == item) {
                m[c][r] = -1;
                found = true;
            }
    return found;
}

// Takes the result of ClearCells as held. An instance with no cell here is still freed if its own
// record says this slot carries it; any other number is left alone.
void FreeIfHeld(int16_t slot, int16_t item, bool held) {
    const ItemInstance* it = ItemAt(item);
    if (it && (held || (it->locKind == kItemCarried && it->location == slot))) ClearItem(item);
}

}  // namespace

void InitMeshLocationSizes() {}

// Changes only the mesh cells, not the instance's record. The item must not be in the mesh
// already: its old cells would count towards the load and could block the new rectangle.
int16_t PlaceItemInMeshChecked(int16_t slot, int16_t loc, int16_t col, int16_t row, int16_t item) {
    auto m = Loc(slot, loc);
    if (!m || col < 0 || row < 0 || col >= kMeshWidth[loc] || row >= kMeshHeight[loc]) return -1;
    const ItemInstance* it = ItemAt(item);
    int16_t w, h;
    if (!it || !Footprint(it->category, it->def, &w, &h)) return -1;
    // Load is counted in cells. With 20 cells occupied and ENC 25, a 2 x 3 item gives 26 and is
    // refused; a total equal to ENC is accepted. This comes before the room test, so an overloaded
    // soldier gets the sound even where the cells are taken.
    if (GetCharLoad(slot) + w * h > g_MsnChar[slot].ENC) {
        if (!CoreIsBuilder()) PlayEffectSound(kMeshRefusedSound);
        return -1;
    }
    if (!Fits(m, loc, col, row, w, h)) return -1;
    Fill(m, col, row, w, h, item);
    return 1;
}

int16_t PlaceNewEquipInMeshLocation(int16_t slot, int16_t loc, int16_t masterIndex, int16_t col, int16_t row) {
    int16_t category, def, w, h;
    if (!Loc(slot, loc) || GetMasterListEntry(masterIndex, &category, &def) != 1 || !Footprint(category, def, &w, &h))
        return -1;
    // Testing the load here refuses before an instance is created, and without the sound that
    // PlaceItemInMeshChecked would play.
    if (GetCharLoad(slot) + w * h > g_MsnChar[slot].ENC) return -1;
    const int16_t item = CreateCarriedItem(slot, category, def);
    if (item < 0) return -1;
    if (PlaceItemInMeshChecked(slot, loc, col, row, item) != 1) {
        // The new instance has no cells yet, so it is freed here rather than left carried but
        // absent from the mesh.
        ClearItem(item);
        return -1;
    }
    return 1;
}

// Failure is 0 here, not the -1 of the placing functions, so the result can be used as a
// condition. The rectangle is tried only as w x h, never turned.
int16_t FindMeshSpace(int16_t slot, int16_t category, int16_t def, int16_t loc) {
    auto m = Loc(slot, loc);
    int16_t w, h;
    int col, row;
    return m && Footprint(category, def, &w, &h) && FirstFit(m, loc, w, h, &col, &row) ? 1 : 0;
}

// Cells the item already holds count as occupied and are not emptied, so clear it first when
// moving it.
int16_t PlaceItemInMesh(int16_t slot, int16_t item, int16_t loc) {
    auto m = Loc(slot, loc);
    const ItemInstance* it = ItemAt(item);
    int16_t w, h;
    int col, row;
    if (!m || !it || !Footprint(it->category, it->def, &w, &h) || !FirstFit(m, loc, w, h, &col, &row)) return -1;
    Fill(m, col, row, w, h, item);
    return 1;
}

int16_t GiveItemToChar(int16_t slot, int16_t category, int16_t def, int16_t loc) {
    // Looking for room first avoids creating an instance that has nowhere to go. ENC is not
    // consulted on this path, so the load may end above it.
    if (!FindMeshSpace(slot, category, def, loc)) return -1;
    const int16_t item = CreateCarriedItem(slot, category, def);
    if (item < 0) return -1;
    if (PlaceItemInMesh(slot, item, loc) != 1) {
        ClearItem(item);
        return -1;
    }
    return 1;
}

int16_t GetCharMeshCell(int16_t slot, int16_t loc, int16_t col, int16_t row) {
    auto m = Loc(slot, loc);
    // The limits are those of the whole array, not of this location's size, unlike the scans that
    // stop at kMeshWidth and kMeshHeight.
    if (!m || col < 0 || row < 0 || col >= kMeshColumns || row >= kMeshRows) return -1;
    return m[col][row];
}

// A value of -1 finds the first free cell. Both outputs are set to -1 before the slot is checked,
// so they are defined on every return.
int16_t FindMeshCellOfValue(int16_t slot, int16_t loc, int16_t value, int16_t* col, int16_t* row) {
    *col = *row = -1;
    auto m = Loc(slot, loc);
    if (!m) return -1;
    for (int16_t c = 0; c < kMeshWidth[loc]; ++c)
        for (int16_t r = 0; r < kMeshHeight[loc]; ++r)
            if (m[c][r] == value) {
                *col = c;
                *row = r;
                return 1;
            }
    return -1;
}

int16_t CountMeshItems(int16_t slot, int16_t loc) {
    // The visitor never stops the scan, so the returned number covers all origins.
    return ForOrigins(slot, loc, [](int16_t) { return false; });
}

int16_t GetNthMeshItem(int16_t slot, int16_t n, int16_t loc) {
    if (n < 1) return -1;
    int16_t found = -1, seen = 0;
    ForOrigins(slot, loc, [&](int16_t item) {
        if (++seen < n) return false;
        found = item;
        return true;
    });
    return found;
}

int16_t CountCarriedItems(int16_t slot) {
    int16_t n = 0;
    for (int16_t loc = 0; loc < kMeshLocations; ++loc) n = int16_t(n + CountMeshItems(slot, loc));
    return n;
}

// Numbers run on from one location to the next. If the first three hold 2, 0 and 3 items, n = 4
// becomes 2 after the first, stays 2 after the second, and picks the second item of the third.
int16_t GetNthCarriedItem(int16_t slot, int16_t n) {
    if (n < 1) return -1;
    for (int16_t loc = 0; loc < kMeshLocations; ++loc) {
        const int16_t here = CountMeshItems(slot, loc);
        if (n <= here) return GetNthMeshItem(slot, n, loc);
        n = int16_t(n - here);
    }
    return -1;
}

namespace {
bool IsOfDef(int16_t item, int16_t category, int16_t def) {
    const ItemInstance* it = ItemAt(item);
    // A cell number without an instance matches no definition.
    return it && it->category == category && it->def == def;
}
}  // namespace

int16_t CountMeshItemsOfCategory(int16_t slot, int16_t loc, int16_t category, int16_t def) {
    int16_t n = 0;
    ForOrigins(slot, loc, [&](int16_t item) {
        if (IsOfDef(item, category, def)) ++n;
        return false;
    });
    return n;
}

int16_t CountCarriedItemsOfCategory(int16_t slot, int16_t category, int16_t def) {
    int16_t n = 0;
    for (int16_t loc = 0; loc < kMeshLocations; ++loc) n = int16_t(n + CountMeshItemsOfCategory(slot, loc, category, def));
    return n;
}

int16_t FindMeshItemOfCategory(int16_t slot, int16_t loc, int16_t category, int16_t def) {
    int16_t found = -1;
    ForOrigins(slot, loc, [&](int16_t item) {
        if (!IsOfDef(item, category, def)) return false;
        found = item;
        return true;
    });
    return found;
}

int16_t FindCarriedItemOfCategory(int16_t slot, int16_t category, int16_t def) {
    for (int16_t loc = 0; loc < kMeshLocations; ++loc) {
        const int16_t item = FindMeshItemOfCategory(slot, loc, category, def);
        if (item >= 0) return item;
    }
    return -1;
}

int16_t CountMeshLocationItems(int16_t slot, int16_t loc) {
    auto m = Loc(slot, loc);
    if (!m) return 0;
    int16_t n = 0;
    for (int c = 0; c < kMeshWidth[loc]; ++c)
        for (int r = 0; r < kMeshHeight[loc]; ++r)
            if (m[c][r] >= 0) ++n;
    return n;
}

// A 2 x 3 item adds 6 here but only 1 to CountCarriedItems.
int16_t GetCharLoad(int16_t slot) {
    int16_t n = 0;
    for (int16_t loc = 0; loc < kMeshLocations; ++loc) n = int16_t(n + CountMeshLocationItems(slot, loc));
    return n;
}

int16_t RemoveMeshItemAt(int16_t slot, int16_t loc, int16_t item) {
    // The cells are emptied before the instance is freed, and the result of that decides whether
    // it may be freed. The return is 1 even when nothing was held.
    FreeIfHeld(slot, item, ClearCells(slot, loc, item));
    return 1;
}

int16_t RemoveCarriedItem(int16_t slot, int16_t item) {
    bool held = false;
    // ClearCells stands left of || so that it runs for every location; the other way round, the
    // first hit would skip the rest and leave cells naming a freed instance.
    for (int16_t loc = 0; loc < kMeshLocations; ++loc) held = ClearCells(slot, loc, item) || held;
    FreeIfHeld(slot, item, held);
    return 1;
}

int16_t ClearMeshItemAt(int16_t slot, int16_t loc, int16_t item) {
    ClearCells(slot, loc, item);
    return item;
}

int16_t ClearCarriedItem(int16_t slot, int16_t item) {
    for (int16_t loc = 0; loc < kMeshLocations; ++loc) ClearCells(slot, loc, item);
    return item;
}

int16_t RemoveNthMeshItem(int16_t slot, int16_t n, int16_t loc) {
    const int16_t item = GetNthMeshItem(slot, n, loc);
    return item < 0 ? -1 : RemoveMeshItemAt(slot, loc, item);
}

void DumpCharItemsToTile(int16_t slot) {
    RandomSetTag("DumpCharItemsToTile");
    MsnChar* c = MsnCharAt(slot);
    if (!c) return;
    const int16_t x = c->cell[0], y = c->cell[1], level = c->cell[2];
    const int32_t packed = PackCellIndex(x, y, level);
    // Items laid on a cell that does not exist would be lost: keep them.
    if (packed < 0 || !CellAt(x, y, level)) return;
    // The IsCurCell and SetCurCell calls below act on this current cell.
    SetCurrentCell(x, y, level);
    bool dumped = false;
    for (int16_t loc = 0; loc < kMeshLocations; ++loc) {
        // Counts down because each pass empties the item's cells: removing the last origin leaves
        // the numbers of the earlier ones unchanged, while counting up would skip items.
        for (int16_t k = CountMeshItems(slot, loc); k >= 1; --k) {
            const int16_t item = GetNthMeshItem(slot, k, loc);
            if (ClearMeshItemAt(slot, loc, item) != item) continue;
            SetItemOnCell(item, packed);
            dumped = true;
        }
    }
    const bool dead = c->damage >= 100;
    // A living soldier's drop leaves an existing canister as it is; a dead one goes on, so that
    // his body's picture is set even there and even if he carried nothing.
    if (IsCurCellCanister() && !dead) return;
    if (dead) {
        const int16_t r = int16_t(Random(7));
        if (IsCurCellSlotPresent(0)) SetCurCellCanister(1);
        SetCellCodeGroup(x, y, level, GetSpriteSideGroup(int16_t(c->spriteType)), r);
    } else if (dumped) {
        if (IsCurCellSlotPresent(0)) SetCurCellCanister(1);
        SetCellCodeGroup(x, y, level, 3, 0);
    }
}
