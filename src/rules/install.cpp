#include "rules/install.h"

#include "map/cells.h"
#include "records/items.h"
#include "records/soldier.h"
#include "rules/equipment.h"
#include "rules/item_rules.h"
#include "rules/map_rules.h"
#include "rules/mesh.h"
#include "rules/mission.h"
#include "rules/mission_slots.h"
#include "rules/rules.h"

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

// The soldiers, their classes and facings, and the fire modes of a loaded
// map's firearms (those of their definitions).
void RulesOnMap::InitSoldierByClass(int16_t n, int16_t classCode) { ::InitSoldierByClass(n, classCode); }
void RulesOnMap::SetSoldierFacing(int16_t n, int16_t facing) { ::SetSoldierFacing(n, facing); }
uint32_t RulesOnMap::GetCellOccupantFlags(int16_t x, int16_t y, int16_t level, int16_t* soldier) {
    return ::GetCellOccupantFlags(x, y, level, soldier);
}
int16_t RulesOnMap::FirearmFireMode(int16_t def, int16_t) { return GetFirearmTOF(def); }

// The Item tool lays items into the cell's canister, as the map stores them;
// Delete takes one such item off the cell, the Canister tool every item
// lying there.
int16_t RulesOnMap::DropItemIntoCanister(int16_t category, int16_t definition, int16_t x, int16_t y, int16_t level) {
    return ::DropItemIntoCanister(category, definition, x, y, level);
}
void RulesOnMap::TakeItemFromCell(int16_t category, int16_t definition, int16_t x, int16_t y, int16_t level) {
    ::TakeItemFromCell(category, definition, x, y, level);
}
void RulesOnMap::RemoveCellItems(int16_t x, int16_t y, int16_t level) { ::RemoveCellItems(x, y, level); }

// A saved game, loaded or written, brings back the colours and the ambient
// sound of its hour.
void RulesOnMap::PlayAmbientByTime() { ::PlayAmbientByTime(); }

void RulesDaylight::ApplyDaylight() { ApplyDaylightOption(); }

// "Inspecting...": what lies on the soldier's cell and what he carries.
int16_t RulesSoldierItems::GroundItemCount(int16_t soldier) {
    const MsnChar* c = MsnCharAt(soldier);
    if (!c) return 0;
    SetCurrentCell(c->cell[0], c->cell[1], c->cell[2]);
    return CountCanisterItems();
}

bool RulesSoldierItems::GroundItem(int16_t soldier, int16_t n, GameDialogItem* out) {
    const MsnChar* c = MsnCharAt(soldier);
    if (!c) return false;
    SetCurrentCell(c->cell[0], c->cell[1], c->cell[2]);
    return DialogItemOf(GetNthCanisterItem(n, nullptr, nullptr), out);
}

int16_t RulesSoldierItems::CarriedItemCount(int16_t soldier) { return CountCarriedItems(soldier); }

bool RulesSoldierItems::CarriedItem(int16_t soldier, int16_t n, GameDialogItem* out) {
    return DialogItemOf(GetNthCarriedItem(soldier, n), out);
}
