// Item instances in play: creating carried items and items lying on cells,
// loading weapons, and the canisters (the items lying on one map cell).
#pragma once
#include <cstddef>
#include <cstdint>

// In the scenario builder creation searches only the 500 instances a map
// stores, and a canister flag goes whenever no item lies on the cell.

// The lowest free instance made carried by the slot; -1 (after the "item
// table full" box) when none is free.
int16_t CreateCarriedItem(int16_t slot, int16_t category, int16_t def);
// The lowest free instance laid on the cell, which becomes a canister with
// a chance code when it was none; -1 (after the same box) when no instance
// is free or the cell is off the map.
int16_t DropItemIntoCanister(int16_t category, int16_t def, int16_t x, int16_t y, int16_t level);
// Fills a used firearm with its rounds; other items are left alone.
void LoadWeaponItem(int16_t item);
void LoadAllWeapons();
// After a map load: every firearm among the first count instances starts in
// its definition's fire mode.
void SetItemFireModesFromDefs(int16_t count);
// The definition's name (bounded by size); -1 when the item has none.
int16_t GetItemInstanceName(int16_t item, char* buffer, size_t size);
// The packed cell where the item is (for a carried item the carrier's cell);
// -1 for a free item.
int32_t GetItemCellKey(int16_t item);

// Canisters at the map engine's current cell, in instance order.
int16_t CountCanisterItems();
int16_t GetNthCanisterItem(int16_t n, int16_t* category, int16_t* def);
int16_t GetCanisterItemName(int16_t n, char* buffer, size_t size);
int16_t NextCanisterItem(int16_t* category, int16_t* def, int16_t first);
int16_t NextCellItem(int16_t* category, int16_t* def, int16_t first, int16_t x, int16_t y, int16_t level);
int16_t TakeNthCanisterItem(int16_t n);
// Frees the first item of that category and definition lying on the cell
// (carried items are never taken); the canister flag goes with the last.
int16_t TakeItemFromCell(int16_t category, int16_t def, int16_t x, int16_t y, int16_t level);
void RemoveCellItems(int16_t x, int16_t y, int16_t level);
void UpdateCanisterFlag(int16_t x, int16_t y, int16_t level, int16_t force);
int16_t FindLooseItem(int16_t category, int16_t def);

// Program-start state of the iterators and the builder switch.
void ResetItemRules();
