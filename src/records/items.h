// The item instances: 1,700 records, each an item carried by a soldier or
// lying on a map cell. The items lying on one cell form a canister.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kItemInstances = 1700;
constexpr int16_t kItemFree = -1;
constexpr int16_t kItemOnCell = 0;
constexpr int16_t kItemCarried = 5;

// 28 bytes, at the offsets of the saved game and the item packet.
struct ItemInstance {
    int16_t locKind;        // 0: -1 free, 0 on a cell, 5 carried
    uint8_t padding0[2];    // 2
    int32_t location;       // 4: packed cell (kind 0) or soldier slot (kind 5)
    int16_t state;          // 8
    int16_t category;       // 10
    int16_t def;            // 12
    int16_t rounds;         // 14
    int16_t fireMode;       // 16
    int16_t startFireMode;  // 18
    uint8_t padding1[4];    // 20
    int32_t reserved;       // 24
};
static_assert(sizeof(ItemInstance) == 28);
static_assert(offsetof(ItemInstance, location) == 4 && offsetof(ItemInstance, reserved) == 24);

extern ItemInstance g_ItemTable[kItemInstances];

// Item categories 1..5, each of up to 100 definitions. How many definitions
// each category of the loaded equipment holds (the equipment reader keeps
// these); all 0 while no equipment is loaded. Items read from a file must
// name one of them.
constexpr int kItemCategories = 5;
constexpr int kItemDefsPerCategory = 100;
extern int16_t g_ItemDefCounts[kItemCategories];

// Null for an item number outside 0..1699.
inline ItemInstance* ItemAt(int32_t item) {
    return item >= 0 && item < kItemInstances ? &g_ItemTable[item] : nullptr;
}

// Frees the instance: every field -1.
void ClearItem(int16_t item);
void ClearAllItems();
// The location word; -1 for an item number outside the table.
int32_t GetItemLocation(int16_t item);
void SetItemOnCell(int16_t item, int32_t packedCell);
// The item's position among the items lying on the cell (kind 0 with the
// cell's packed number, in instance order); -1 when it is not there or the
// cell is outside the map.
int16_t GetCellItemOrdinal(int16_t item, int16_t x, int16_t y, int16_t level);

// Field accessors: getters give -1 and setters do nothing for an item
// number outside 0..1699.
int16_t GetItemLocKind(int16_t item);
int16_t SetItemLocKind(int16_t item, int16_t kind);
int16_t GetItemLocShort(int16_t item);   // the low 16 bits of the location
int16_t SetItemLocation(int16_t item, int32_t value);
int16_t GetItemState(int16_t item);
int16_t SetItemState(int16_t item, int16_t value);
int16_t GetItemCategory(int16_t item);
int16_t GetItemDefIndex(int16_t item);
int16_t GetItemTypeAndDef(int16_t item, int16_t* category, int16_t* def);   // 1
int16_t GetItemRounds(int16_t item);
int16_t SetItemRounds(int16_t item, int16_t value);
int16_t GetItemFireMode(int16_t item);
int16_t SetItemFireMode(int16_t item, int16_t value);   // 1
// Frees the first 500 instances and empties every mesh cell of the 40
// mission slots.
void ClearMapItemsAndMeshes();

// Program-start state: every record zero.
void ResetItemRecordsForTests();
