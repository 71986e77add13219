// The weapon a soldier holds when he is placed: the carried firearm rated
// highest in the equipment definitions.
#include "records/items.h"
#include "records/soldier.h"
#include "rules/equipment.h"
#include "rules/rules.h"

void SelectBestWeapon(int16_t slot) {
    MsnChar* c = MsnCharAt(slot);
    if (!c) return;
    int16_t best = -1, bestPriority = 0;
    for (int loc = 0; loc < kMeshLocations; ++loc)
        for (int col = 0; col < kMeshWidth[loc]; ++col)
            for (int row = 0; row < kMeshHeight[loc]; ++row) {
                const int16_t item = c->mesh[loc][col][row];
                if (item < 0 || GetItemCategory(item) != 1) continue;
                // Only a strictly higher rating wins: the first of equals
                // stays, and a rating of 0 or below never qualifies.
                const int16_t priority = GetItemPriority(1, GetItemDefIndex(item));
                if (priority > bestPriority) best = item, bestPriority = priority;
            }
    c->heldItem = best;
}

void SelectBestWeaponAll() {
    for (int16_t slot = 0; slot < kMissionSlots; ++slot) SelectBestWeapon(slot);
}
