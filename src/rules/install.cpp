#include "rules/install.h"

#include "map/map_hooks.h"
#include "rules/equipment.h"
#include "rules/item_rules.h"
#include "rules/mission_slots.h"
#include "rules/rules.h"

void InstallRulesInto(MapHookTable& map) {
    map.GetCellOccupantFlags = GetCellOccupantFlags;
    map.InitSoldierByClass = InitSoldierByClass;
    map.SetSoldierFacing = SetSoldierFacing;
    // A loaded map's firearms take the fire modes of their definitions.
    map.FirearmFireMode = [](int16_t def, int16_t) { return GetFirearmTOF(def); };
    // The Item tool lays items into the cell's canister, as the map stores
    // them; Delete takes one such item off the cell, the Canister tool every
    // item lying there.
    map.DropItemIntoCanister = DropItemIntoCanister;
    map.TakeItemFromCell = [](int16_t category, int16_t def, int16_t x, int16_t y, int16_t level) {
        TakeItemFromCell(category, def, x, y, level);
    };
    map.RemoveCellItems = RemoveCellItems;
}
