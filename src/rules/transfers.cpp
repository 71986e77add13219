// Roster transfers into and out of missions.
#include "rules/transfers.h"

#include <cstring>
#include <vector>

#include "core/texts.h"
#include "map/characters.h"
#include "records/game_state.h"
#include "records/items.h"
#include "records/net_slots.h"
#include "records/roster.h"
#include "records/soldier.h"
#include "rules/equipment.h"
#include "rules/item_rules.h"
#include "rules/mesh.h"
#include "rules/platoon.h"

namespace {

constexpr const char* kTransferCaption = "*ERROR* TransferPlatoonToMsnChar";
constexpr const char* kPlaceCaption = "*WARNING* PlaceNewEquipInMeshLocation";

struct ListedItem {
    int16_t location, master, x, y;
};

// The slot's own items, last first, freed.
void FreeSlotItems(int16_t slot) {
    for (int16_t loc = 0; loc < kMeshLocations; ++loc)
        for (int16_t n = CountMeshItems(slot, loc); n >= 1; --n) {
            const int16_t item = GetNthMeshItem(slot, n, loc);
            if (item < 0) {
                ShowErrorBox(kTransferCaption, "Error getting nth item");
                continue;
            }
            RemoveMeshItemAt(slot, loc, item);
        }
}

// Copies the roster record over the slot and turns its equipment into item
// instances in the slot's mesh; rosterLink (when not negative) is set
// between the copy and the placing, as the transfers into a mission need.
void CopyRosterIntoSlot(int16_t index, int16_t slot, int16_t rosterLink) {
    const MsnChar& record = g_Platoon[index];
    MsnChar& c = g_MsnChar[slot];
    std::memcpy(&c, &record, sizeof(MsnChar));
    g_PlayerRosterFlags[slot] = 0;
    std::vector<ListedItem> items;
    for (int16_t loc = 0; loc < kMeshLocations; ++loc)
        for (int16_t x = 0; x < kMeshColumns; ++x)
            for (int16_t y = 0; y < kMeshRows; ++y)
                if (record.mesh[loc][x][y] >= 1) items.push_back({loc, int16_t(record.mesh[loc][x][y] - 1), x, y});
    for (auto& loc : c.mesh)
        for (auto& column : loc)
            for (int16_t& cell : column) cell = -1;
    if (rosterLink >= 0) c.rosterLink = rosterLink;
    for (const ListedItem& it : items)
        if (PlaceNewEquipInMeshLocation(slot, it.location, it.master, it.x, it.y) != 1)
            ShowErrorBox(kPlaceCaption, "Couldn't place item");
}

// The first slot of first..last-1 reserved for the roster, -1 when none; with
// placedOnly a reserved slot the map no longer places is released and
// passed over.
int16_t ReservedSlot(int16_t first, int16_t last, bool placedOnly) {
    for (int16_t s = first; s < last; ++s) {
        if (!g_PlayerRosterFlags[s]) continue;
        if (!placedOnly || IsPlacementSlotUsed(s)) return s;
        g_PlayerRosterFlags[s] = 0;
    }
    return -1;
}

int16_t SetPlacementFacing(int16_t slot) {
    return SetCharacterClassCode(slot, int16_t(g_MsnChar[slot].placeFacing * 8));
}

}  // namespace

int16_t PLATOON_MapSpriteForUniform(int16_t spriteType, int16_t choice) {
    switch (choice) {
    case 1: return 14;
    case 2: return int16_t(8 + ((spriteType % 5) + 5) % 5);
    case 3: return 13;
    default: return spriteType;
    }
}

namespace {

// The one transfer of both game kinds; network: this machine's player's range
// and uniform.
int16_t TransferIntoReservedSlot(int16_t index, bool network) {
    MsnChar* record = PlatoonAt(index);
    const int16_t own = int16_t(g_NetOwnSlot);
    if (!record || (network && (own < 0 || own > 3))) return -1;
    const int16_t slot = network ? ReservedSlot(int16_t(8 * own), int16_t(8 * own + 8), false)
                                 : ReservedSlot(0, kMissionSlots, true);
    if (slot < 0) {
        ShowErrorBox(kTransferCaption, network ? "Error-Not enough replacement chars.\n"
                                                 "Map not good for Multiplayer scenario"
                                               : "Error-Not enough replacement chars.\n"
                                                 "Map not good for campaign or scenario");
        return -1;
    }
    FreeSlotItems(slot);
    // He keeps the facing of the soldier he replaces.
    record->facing = g_MsnChar[slot].facing;
    CopyRosterIntoSlot(index, slot, index);
    // In a network game he wears the uniform this machine's player chose in
    // the lobby.
    if (network) {
        const int16_t choice = int16_t(g_NetPlayerSlot[own].side);
        g_MsnChar[slot].spriteType = PLATOON_MapSpriteForUniform(int16_t(g_MsnChar[slot].spriteType), choice);
    }
    const int16_t placed = SetPlacementFacing(slot);
    return network ? int16_t(1) : placed;
}

}  // namespace

int16_t TransferPlatoonToMsnChar(int16_t index) { return TransferIntoReservedSlot(index, false); }
int16_t TransferPlatoonToMsnCharMulti(int16_t index) { return TransferIntoReservedSlot(index, true); }

int16_t TransferPlatoonCharToFreeSlot(int16_t index) {
    if (!PlatoonAt(index)) return -1;
    const int16_t slot = FindFreePlacementSlot();
    if (!MsnCharAt(slot)) return -1;
    FreeSlotItems(slot);
    CopyRosterIntoSlot(index, slot, -1);
    for (int16_t n = 1, count = CountCarriedItems(slot); n <= count; ++n) {
        ItemInstance* it = ItemAt(GetNthCarriedItem(slot, n));
        if (!it) continue;
        if (it->category == kCatAmmo) {
            if (const EquipDef* def = EquipDefAt(kCatAmmo, it->def)) it->rounds = def->CAPACITY;
        } else if (it->category == kCatFirearms) {
            if (const EquipDef* def = EquipDefAt(kCatFirearms, it->def)) it->fireMode = it->startFireMode = def->TOF;
            LoadWeaponItem(int16_t(it - g_ItemTable));
        }
    }
    return slot;
}

int16_t TransferMsnCharToPlatoon(int16_t slot) {
    MsnChar* c = MsnCharAt(slot);
    if (!c) return -1;
    const int16_t index = c->rosterLink;
    MsnChar* record = PlatoonAt(index);
    if (!record) return -1;
    std::vector<ListedItem> items;
    for (int16_t loc = 0; loc < kMeshLocations; ++loc)
        for (int16_t n = CountMeshItems(slot, loc); n >= 1; --n) {
            const int16_t item = GetNthMeshItem(slot, n, loc);
            if (item < 0) {
                ShowErrorBox(kTransferCaption, "Error getting nth item");
                continue;
            }
            ListedItem listed{loc, GetItemMasterIndex(item), -1, -1};
            FindMeshCellOfValue(slot, loc, item, &listed.x, &listed.y);
            items.push_back(listed);
            RemoveMeshItemAt(slot, loc, item);
        }
    std::memcpy(record, c, sizeof(MsnChar));
    if (g_GameMode == kModeCampaign) {
        const int16_t mission = g_CampaignStage;
        if (mission == 3 || mission == 9 || mission == 12) record->selected = 1;
    }
    for (auto& loc : record->mesh)
        for (auto& column : loc)
            for (int16_t& cell : column) cell = kRosterMeshEmpty;
    record->rosterLink = index;
    // The mission's item in hand was freed with the mission's items.
    record->heldItem = -1;
    for (const ListedItem& it : items)
        if (PLATOON_PlaceEquipInMeshLocation(index, it.location, it.master, it.x, it.y) != 1)
            ShowErrorBox(kPlaceCaption, "Couldn't place item");
    return 1;
}
