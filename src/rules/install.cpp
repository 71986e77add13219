#include "rules/install.h"

#include "map/cells.h"
#include "map/map_hooks.h"
#include "menu/game_dialog.h"
#include "records/items.h"
#include "records/soldier.h"
#include "rules/equipment.h"
#include "rules/item_rules.h"
#include "rules/map_rules.h"
#include "rules/mesh.h"
#include "rules/mission.h"
#include "rules/mission_slots.h"
#include "rules/rules.h"
#include "startup/options.h"

namespace {

// An item instance as the message dialog lists it: its category, its
// definition, the mesh cells the definition covers and its name.
bool DialogItemOf(int16_t item, GameDialogItem* out) {
    const ItemInstance* it = ItemAt(item);
    if (!it || !out) return false;
    out->category = it->category;
    out->definition = it->def;
    out->area = GetItemArea(it->category, it->def);
    out->name[0] = 0;
    GetItemName(it->category, it->def, out->name, sizeof out->name);
    return true;
}

}  // namespace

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
    // A saved game, loaded or written, brings back the colours and the
    // ambient sound of its hour.
    map.PlayAmbientByTime = PlayAmbientByTime;
}

void InstallRulesInto(OptionsHookTable& options) { options.ApplyDaylight = ApplyDaylightOption; }

void InstallRulesInto(GameDialogHookTable& dialog) {
    // "Inspecting...": what lies on the soldier's cell and what he carries.
    dialog.GroundItemCount = [](int16_t soldier) {
        const MsnChar* c = MsnCharAt(soldier);
        if (!c) return int16_t(0);
        SetCurrentCell(c->cell[0], c->cell[1], c->cell[2]);
        return CountCanisterItems();
    };
    dialog.GroundItem = [](int16_t soldier, int16_t n, GameDialogItem* out) {
        const MsnChar* c = MsnCharAt(soldier);
        if (!c) return false;
        SetCurrentCell(c->cell[0], c->cell[1], c->cell[2]);
        return DialogItemOf(GetNthCanisterItem(n, nullptr, nullptr), out);
    };
    dialog.CarriedItemCount = [](int16_t soldier) { return CountCarriedItems(soldier); };
    dialog.CarriedItem = [](int16_t soldier, int16_t n, GameDialogItem* out) {
        return DialogItemOf(GetNthCarriedItem(soldier, n), out);
    };
}
