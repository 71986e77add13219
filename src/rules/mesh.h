// The inventory mesh of a mission slot: eight locations of up to 4 x 6
// cells; every cell an item covers holds its instance number, a free cell
// -1. An item's first cell in column-then-row order is its origin.
#pragma once
#include <cstdint>

// The location sizes are the records' constant tables (kMeshWidth,
// kMeshHeight): start-up has nothing to set.
void InitMeshLocationSizes();

// Places an existing instance with its top-left cell at (col, row): 1, or
// -1 when the position, the load (sound 178 in the game), the room or the
// item's footprint does not allow it.
int16_t PlaceItemInMeshChecked(int16_t slot, int16_t loc, int16_t col, int16_t row, int16_t item);
// A new carried instance of a master-list entry placed at (col, row): 1 or -1.
int16_t PlaceNewEquipInMeshLocation(int16_t slot, int16_t loc, int16_t masterIndex, int16_t col, int16_t row);
// 1 when the definition's rectangle fits somewhere free in the location.
int16_t FindMeshSpace(int16_t slot, int16_t category, int16_t def, int16_t loc);
// Places the item at the first free position (no load test): 1 or -1.
int16_t PlaceItemInMesh(int16_t slot, int16_t item, int16_t loc);
// A new carried instance placed at the first free position: 1 or -1.
int16_t GiveItemToChar(int16_t slot, int16_t category, int16_t def, int16_t loc);

// -1 for a bad slot or position.
int16_t GetCharMeshCell(int16_t slot, int16_t loc, int16_t col, int16_t row);
// The first cell (column outer, row inner) holding value; (-1, -1) when none.
int16_t FindMeshCellOfValue(int16_t slot, int16_t loc, int16_t value, int16_t* col, int16_t* row);
int16_t CountMeshItems(int16_t slot, int16_t loc);
// The item of the nth origin (n from 1), -1 when fewer.
int16_t GetNthMeshItem(int16_t slot, int16_t n, int16_t loc);
int16_t CountCarriedItems(int16_t slot);
int16_t GetNthCarriedItem(int16_t slot, int16_t n);
int16_t CountMeshItemsOfCategory(int16_t slot, int16_t loc, int16_t category, int16_t def);
int16_t CountCarriedItemsOfCategory(int16_t slot, int16_t category, int16_t def);
int16_t FindMeshItemOfCategory(int16_t slot, int16_t loc, int16_t category, int16_t def);
int16_t FindCarriedItemOfCategory(int16_t slot, int16_t category, int16_t def);
// Occupied cells of a location; GetCharLoad over all eight.
int16_t CountMeshLocationItems(int16_t slot, int16_t loc);
int16_t GetCharLoad(int16_t slot);

// The item's cells emptied and the instance freed: only when a cell held it
// or the instance is carried by this slot (a wrong argument frees nothing).
int16_t RemoveMeshItemAt(int16_t slot, int16_t loc, int16_t item);
int16_t RemoveCarriedItem(int16_t slot, int16_t item);
// The item's cells emptied, the instance kept: the item number.
int16_t ClearMeshItemAt(int16_t slot, int16_t loc, int16_t item);
int16_t ClearCarriedItem(int16_t slot, int16_t item);
int16_t RemoveNthMeshItem(int16_t slot, int16_t n, int16_t loc);
// Everything the soldier carries laid on his cell (kept when his cell does
// not pack); a dead soldier leaves his body's picture there.
void DumpCharItemsToTile(int16_t slot);
