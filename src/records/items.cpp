// The item instances: freeing, locations and the items lying on a cell.
#include "records/items.h"

#include <cstring>

#include "records/packed_cell.h"

ItemInstance g_ItemTable[kItemInstances];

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
        if (it.locKind != kItemOnCell || it.location != cell) continue;
        if (i == item) return ordinal;
        ++ordinal;
    }
    return -1;
}

void ResetItemRecordsForTests() {
    std::memset(g_ItemTable, 0, sizeof(g_ItemTable));
    ClearAllItems();
}
