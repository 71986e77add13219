// Item instances in play and the canisters.
#include "rules/item_rules.h"

#include <cstring>
#include <string>

#include "core/chance.h"
#include "core/identity.h"
#include "core/texts.h"
#include "map/cells.h"
#include "map/characters.h"
#include "platform/platform.h"
#include "records/items.h"
#include "records/packed_cell.h"
#include "rules/equipment.h"

namespace {

constexpr int16_t kTextTableFullCaption = 101;
constexpr int16_t kTextTableFullMessage = 119;
// Limits only which slots the builder hands out; the searches by cell still walk the whole table.
constexpr int kBuilderItemLimit = 500;


// A walk over the items of one cell. The default cell of -1 matches no item, so continuing a walk
// that was never started finds nothing.
struct CellIterator {
    int32_t cell = -1;
    int16_t next = 0;
};
// Two cursors, so that a walk over the current cell's canister and one over a named cell can run
// side by side.
CellIterator g_canisterIter;
CellIterator g_cellIter;

int16_t FindFreeItem() {
    const int limit = CoreIsBuilder() ? kBuilderItemLimit : kItemInstances;
    // A negative locKind marks a free slot, and the lowest free one is taken.
    for (int16_t i = 0; i < limit; ++i)
        if (g_ItemTable[i].locKind < 0) return i;
    return -1;
}

// The data's message takes one number: the 500 instances a map holds.
void ReportTableFull() {
    std::string message;
    FormatText(&message, TextLine(kTextTableFullMessage).c_str(), {500});
    ShowErrorBox(TextLine(kTextTableFullCaption).c_str(), message.c_str());
}

// The canister functions without coordinates work on g_CurrentCell, so the caller must set it
// first.
int32_t CurrentPackedCell() { return PackCellIndex(g_CurrentCell.x, g_CurrentCell.y, g_CurrentCell.level); }

bool LiesOn(const ItemInstance& it, int32_t cell) { return cell >= 0 && it.locKind == kItemOnCell && it.location == cell; }

// The item with ordinal n among those lying on the cell, -1 when fewer.
int16_t NthOnCell(int32_t cell, int16_t n) {
    if (n < 0) return -1;
    int16_t seen = 0;
    // The ordinal counts only items on this cell, in table order: with items in slots 4 and 9, n =
    // 1 returns 9.
    for (int16_t i = 0; i < kItemInstances; ++i)
        if (LiesOn(g_ItemTable[i], cell) && seen++ == n) return i;
    return -1;
}

int16_t NextOf(CellIterator& iter, int16_t* category, int16_t* def) {
    for (; iter.next < kItemInstances; ++iter.next) {
        const ItemInstance& it = g_ItemTable[iter.next];
        // Items without a category or definition are skipped here, though CountCanisterItems
        // counts them.
        if (LiesOn(it, iter.cell) && it.category >= 0 && it.def >= 0) {
            if (category) *category = it.category;
            if (def) *def = it.def;
            // Steps past the item found, so the next call resumes behind it. At the end the cursor
            // stays at the table size and further calls keep returning -1.
            return iter.next++;
        }
    }
    if (category) *category = -1;
    if (def) *def = -1;
    return -1;
}

bool AnyOnCell(int32_t cell) {
    for (const ItemInstance& it : g_ItemTable)
        if (LiesOn(it, cell)) return true;
    return false;
}

}  // namespace

// Only the two walks are forgotten; the item table is not touched.
void ResetItemRules() {
    g_canisterIter = {};
    g_cellIter = {};
}

// Makes instance i a used one of that kind, place and definition, the other
// fields -1.
static int16_t Occupy(int16_t i, int16_t kind, int32_t location, int16_t category, int16_t def) {
    ClearItem(i);
    ItemInstance& it = g_ItemTable[i];
    it.locKind = kind;
    it.location = location;
    it.category = category;
    it.def = def;
    return i;
}

int16_t CreateCarriedItem(int16_t slot, int16_t category, int16_t def) {
    const int16_t i = FindFreeItem();
    if (i < 0) {
        ReportTableFull();
        return -1;
    }
    return Occupy(i, kItemCarried, slot, category, def);
}

int16_t DropItemIntoCanister(int16_t category, int16_t def, int16_t x, int16_t y, int16_t level) {
    RandomSetTag("DropItemIntoCanister");
    const int16_t i = FindFreeItem();
    const int32_t cell = PackCellIndex(x, y, level);
    // Everything is checked before the slot is written, so a refused drop leaves the table and the
    // map unchanged.
    if (i < 0 || cell < 0 || !CellAt(x, y, level)) {
        ReportTableFull();
        return -1;
    }
    Occupy(i, kItemOnCell, cell, category, def);
    // Only a cell that is not yet a canister draws a code; further items keep the one it has.
    if (!IsCellCanister(x, y, level)) {
        SetCellCanister(x, y, level, 1);
        SetCellCode(x, y, level, int16_t(Random(8)));
    }
    return i;
}

void LoadWeaponItem(int16_t item) {
    ItemInstance* it = ItemAt(item);
    if (!it || it->locKind < 0 || it->category != kCatFirearms) return;
    // These definitions have fixed rounds and never reach the ammunition table.
    switch (it->def) {
        case kFirearmTenRounds: it->rounds = 10; return;
        case kFirearmOneRound: it->rounds = 1; return;
        case kFirearmFlameFirst:
        case kFirearmFlameLast: it->rounds = 5; return;
        default: break;
    }
    // An ammunition type outside the table leaves the rounds alone.
    const int16_t capacity = GetAmmoCapacity(GetFirearmAmmoDef(it->def));
    if (GetFirearmAmmoDef(it->def) >= 0 && capacity >= 0) it->rounds = capacity;
}

void LoadAllWeapons() {
    for (int16_t i = 0; i < kItemInstances; ++i) LoadWeaponItem(i);
}

void SetItemFireModesFromDefs(int16_t count) {
    for (int16_t i = 0; i < count && i < kItemInstances; ++i) {
        // The definition is checked first because GetFirearmTOF gives -1 for a bad index, which
        // would replace the item's fire mode.
        ItemInstance& it = g_ItemTable[i];
        if (it.locKind >= 0 && it.category == kCatFirearms && EquipDefAt(kCatFirearms, it.def))
            it.fireMode = GetFirearmTOF(it.def);
    }
}

int16_t GetItemInstanceName(int16_t item, char* buffer, size_t size) {
    const ItemInstance* it = ItemAt(item);
    if (!it || it->category < 0 || it->def < 0) return -1;
    return GetItemName(it->category, it->def, buffer, size);
}

int32_t GetItemCellKey(int16_t item) {
    const ItemInstance* it = ItemAt(item);
    if (!it) return -1;
    if (it->locKind == kItemOnCell) return it->location;
    if (it->locKind != kItemCarried || it->location < 0 || it->location >= 40) return -1;
    // The carrier's cell: a soldier carried by another is where his carrier is.
    int16_t carrier = int16_t(it->location);
    // For a carried soldier the cell value holds his carrier's number. An item of soldier 12, whom
    // soldier 5 carries, gets the cell of 5. One such step is followed, not a chain.
    if (GetCharacterPlacementType(carrier) == kPlacementCarried) carrier = int16_t(GetCharacterCell(carrier));
    int16_t x, y, level;
    if (!GetRegCharCell(carrier, &x, &y, &level)) return -1;
    return PackCellIndex(x, y, level);
}

int16_t CountCanisterItems() {
    const int32_t cell = CurrentPackedCell();
    int16_t n = 0;
    for (const ItemInstance& it : g_ItemTable)
        if (LiesOn(it, cell)) ++n;
    return n;
}

int16_t GetNthCanisterItem(int16_t n, int16_t* category, int16_t* def) {
    const int16_t i = NthOnCell(CurrentPackedCell(), n);
    if (i < 0) return -1;
    if (category) *category = g_ItemTable[i].category;
    if (def) *def = g_ItemTable[i].def;
    return i;
}

int16_t GetCanisterItemName(int16_t n, char* buffer, size_t size) {
    return GetItemInstanceName(NthOnCell(CurrentPackedCell(), n), buffer, size);
}

int16_t NextCanisterItem(int16_t* category, int16_t* def, int16_t first) {
    // The cell is fixed when the walk starts, so changing the current cell later does not redirect
    // it.
    if (first) g_canisterIter = {CurrentPackedCell(), 0};
    return NextOf(g_canisterIter, category, def);
}

int16_t NextCellItem(int16_t* category, int16_t* def, int16_t first, int16_t x, int16_t y, int16_t level) {
    // The coordinates are read only when first is set; later calls may pass anything.
    if (first) g_cellIter = {PackCellIndex(x, y, level), 0};
    return NextOf(g_cellIter, category, def);
}

// Later items move down one ordinal after each take, so emptying a canister means taking n = 0
// repeatedly. The cell's canister flag is left alone.
int16_t TakeNthCanisterItem(int16_t n) {
    const int16_t i = NthOnCell(CurrentPackedCell(), n);
    if (i >= 0) ClearItem(i);
    return i;
}

int16_t TakeItemFromCell(int16_t category, int16_t def, int16_t x, int16_t y, int16_t level) {
    const int32_t cell = PackCellIndex(x, y, level);
    for (int16_t i = 0; i < kItemInstances; ++i) {
        const ItemInstance& it = g_ItemTable[i];
        if (!LiesOn(it, cell) || it.category != category || it.def != def) continue;
        ClearItem(i);
        int16_t c, d;
        // This restarts the shared g_cellIter, so a NextCellItem walk in progress does not survive
        // the call.
        if (NextCellItem(&c, &d, 1, x, y, level) < 0) SetCellCanister(x, y, level, 0);
        return i;
    }
    return -1;
}

void RemoveCellItems(int16_t x, int16_t y, int16_t level) {
    const int32_t cell = PackCellIndex(x, y, level);
    for (int16_t i = 0; i < kItemInstances; ++i)
        if (LiesOn(g_ItemTable[i], cell)) ClearItem(i);
    // Without force, the game may keep the canister flag although the cell is now empty.
    UpdateCanisterFlag(x, y, level, 0);
}

void UpdateCanisterFlag(int16_t x, int16_t y, int16_t level, int16_t force) {
    // While a single item lies there the flag stays, even with force set.
    if (AnyOnCell(PackCellIndex(x, y, level))) return;
    // A body or a plain pile of the game keeps its picture without items.
    if (!CoreIsBuilder() && !force && GetCellCodeGroup(x, y, level) <= 2) return;
    SetCellCanister(x, y, level, 0);
}

int16_t FindLooseItem(int16_t category, int16_t def) {
    // A -1 in either argument drops both filters: category 3 with def -1 finds the first item of
    // any category.
    const bool any = category == -1 || def == -1;
    for (int16_t i = 0; i < kItemInstances; ++i) {
        const ItemInstance& it = g_ItemTable[i];
        if (it.locKind != kItemOnCell) continue;
        if (any ? (it.category >= 0 && it.def >= 0) : (it.category == category && it.def == def)) return i;
    }
    return -1;
}

KEZ_REGISTER_TEST_RESET(g_itemRulesResetRegistered, Rules, &ResetItemRules);
