// The item instances: freeing, locations and the items lying on a cell.
#include "records/items.h"

#include <cstring>

#include "records/packed_cell.h"
#include "records/soldier.h"
#include "platform/platform.h"

// Stores the item instances and reads or changes them by item number. An item's place is split
// over two fields: locKind tells whether location is a packed cell or a soldier slot, so the two
// must agree. No list of items is kept per cell; the order within a canister comes from scanning
// the table, lowest instance first.
ItemInstance g_ItemTable[kItemInstances];
int16_t g_ItemDefCounts[kItemCategories];

void ClearItem(int16_t item) {
    ItemInstance* it = ItemAt(item);
    if (!it) return;
    it->locKind = -1;
    it->location = -1;
    it->state = it->category = it->def = it->rounds = -1;
    it->fireMode = it->startFireMode = -1;
    it->reserved = -1;
}

void ClearAllItems() {
    for (int16_t i = 0; i < kItemInstances; ++i) ClearItem(i);
}

int32_t GetItemLocation(int16_t item) {
    const ItemInstance* it = ItemAt(item);
    return it ? it->location : -1;
}

void SetItemOnCell(int16_t item, int32_t packedCell) {
    ItemInstance* it = ItemAt(item);
    if (!it) return;
    it->location = packedCell;
    it->locKind = kItemOnCell;
}

int16_t GetCellItemOrdinal(int16_t item, int16_t x, int16_t y, int16_t level) {
    const int32_t cell = PackCellIndex(x, y, level);
    if (cell < 0 || cell >= kMapCellCount || !ItemAt(item)) return -1;
    int16_t ordinal = 0;
    for (int i = 0; i < kItemInstances; ++i) {
        const ItemInstance& it = g_ItemTable[i];
        // The kind must be tested too: an item carried by slot 12 has location 12, the same number
        // as cell 12.
        if (it.locKind != kItemOnCell || it.location != cell) continue;
        // With instances 3, 40 and 812 on the cell, item 40 gives 1 and item 812 gives 2.
        if (i == item) return ordinal;
        ++ordinal;
    }
    return -1;
}

namespace {

int16_t Get(int16_t item, int16_t ItemInstance::*field) {
    const ItemInstance* it = ItemAt(item);
    return it ? it->*field : -1;
}

int16_t Set(int16_t item, int16_t ItemInstance::*field, int16_t value) {
    ItemInstance* it = ItemAt(item);
    if (!it) return -1;
    it->*field = value;
    return 1;
}

}  // namespace

int16_t GetItemLocKind(int16_t item) { return Get(item, &ItemInstance::locKind); }
int16_t SetItemLocKind(int16_t item, int16_t kind) { return Set(item, &ItemInstance::locKind, kind); }
int16_t GetItemLocShort(int16_t item) {
    const ItemInstance* it = ItemAt(item);
    // Keeps the low word and reads it as signed: 70000 gives 4464, 40000 gives -25536, and a low
    // word of 0xFFFF looks like the -1 of a bad item number.
    return it ? int16_t(uint16_t(uint32_t(it->location) & 0xFFFFu)) : -1;
}
// Changes location alone; moving an item from a soldier to a cell needs the kind set as well,
// which SetItemOnCell does in one call.
int16_t SetItemLocation(int16_t item, int32_t value) {
    ItemInstance* it = ItemAt(item);
    if (!it) return -1;
    it->location = value;
    return 1;
}
int16_t GetItemState(int16_t item) { return Get(item, &ItemInstance::state); }
int16_t SetItemState(int16_t item, int16_t value) { return Set(item, &ItemInstance::state, value); }
int16_t GetItemCategory(int16_t item) { return Get(item, &ItemInstance::category); }
int16_t GetItemDefIndex(int16_t item) { return Get(item, &ItemInstance::def); }
int16_t GetItemTypeAndDef(int16_t item, int16_t* category, int16_t* def) {
    const ItemInstance* it = ItemAt(item);
    if (!it) return -1;
    if (category) *category = it->category;
    if (def) *def = it->def;
    return 1;
}
int16_t GetItemRounds(int16_t item) { return Get(item, &ItemInstance::rounds); }
int16_t SetItemRounds(int16_t item, int16_t value) { return Set(item, &ItemInstance::rounds, value); }
int16_t GetItemFireMode(int16_t item) { return Get(item, &ItemInstance::fireMode); }
int16_t SetItemFireMode(int16_t item, int16_t value) {
    // The result of Set is dropped: the caller gets 1 even when the item number is bad and nothing
    // was stored.
    Set(item, &ItemInstance::fireMode, value);
    return 1;
}

void ClearMapItemsAndMeshes() {
    // Instances from 500 up stay as they are, although the meshes are emptied for all slots below.
    for (int16_t i = 0; i < 500; ++i) ClearItem(i);
    for (MsnChar& c : g_MsnChar)
        for (auto& loc : c.mesh)
            for (auto& col : loc)
                for (int16_t& cell : col) cell = -1;
}

void ResetItemRecordsForTests() {
    std::memset(g_ItemTable, 0, sizeof(g_ItemTable));
    // ClearItem skips the padding, which the memset has zeroed. This step then makes the records
    // free; left all zero, they would count as lying on cell 0.
    ClearAllItems();
}
// The definition counts come with the equipment file: none loaded.
KEZ_REGISTER_TEST_RESET(g_itemRecordsResetRegistered, Records, [] {
    ResetItemRecordsForTests();
    std::memset(g_ItemDefCounts, 0, sizeof g_ItemDefCounts);
});
