// The soldier record's reset.
#include "records/soldier.h"

#include <cstring>

#include "core/identity.h"
#include "records/items.h"
#include "platform/platform.h"

MsnChar g_MsnChar[kMissionSlots];
int16_t g_PresenceChance[kMissionSlots];
int16_t g_PlayerRosterFlags[kMissionSlots];

const int16_t kMeshWidth[kMeshLocations] = {2, 4, 2, 1, 1, 1, 1, 4};
const int16_t kMeshHeight[kMeshLocations] = {6, 2, 5, 1, 1, 1, 1, 1};

namespace {


// Frees every item named in the used cells of one location. A cell may name
// an item that is not in the table (a damaged file); that name is dropped.
void FreeLocationItems(MsnChar& c, int loc) {
    for (int col = kMeshWidth[loc] - 1; col >= 0; --col)
        for (int row = kMeshHeight[loc] - 1; row >= 0; --row) {
            const int16_t item = c.mesh[loc][col][row];
            if (item < 0) continue;
            // Every cell of the item goes with it, so a wider item is freed once.
            for (int cc = 0; cc < kMeshWidth[loc]; ++cc)
                for (int rr = 0; rr < kMeshHeight[loc]; ++rr)
                    if (c.mesh[loc][cc][rr] == item) c.mesh[loc][cc][rr] = -1;
            ClearItem(item);
        }
}

}  // namespace

void ResetMsnChar(int16_t slot) {
    MsnChar* c = MsnCharAt(slot);
    if (!c) return;
    c->animAction = c->animWeapon = c->animMode = c->spriteType = -1;
    c->animDrift = 0;
    c->nationBit = -1;
    c->alliedMask = 0;
    c->rank = -1;
    c->mayAct = -1;
    c->team = -1;
    c->aiType = -1;
    c->ap = 0;
    c->damage = -1;
    c->medic = 0;
    c->captured = 0;
    c->mapWord = -1;
    c->portrait = -1;
    c->aimShot = c->pointSave = c->busy = c->moveMode = 0;
    c->playerControlled = -1;
    c->primaryClass = c->secondaryClass = -1;
    c->removed = 0;
    c->selected = -1;
    c->rosterLink = -1;
    c->penalty = c->woundPenalty = 0;
    for (int loc = 0; loc < kMeshLocations; ++loc) FreeLocationItems(*c, loc);
    c->heldItem = -1;
    c->BS = c->INT = c->AG = c->ER = -1;
    c->treated = 0;
    c->placeFacing = 0;
    c->squad = 0;
    c->ENC = 32;
    c->hitAreas = c->treatedAreas = 0;
    c->misconduct = c->misconductBase = 0;
    // The builder's reset keeps the second and third misconduct words.
    if (!CoreIsBuilder()) {
        c->misconductState[2] = -1;
        c->misconductState[1] = -1;
    }
    for (auto& loc : c->mesh)
        for (auto& col : loc)
            for (int16_t& cell : col) cell = -1;
}

void ResetAllMsnChars() {
    for (int16_t s = 0; s < kMissionSlots; ++s) ResetMsnChar(s);
}


void ResetSoldierRecordsForTests() {
    std::memset(g_MsnChar, 0, sizeof(g_MsnChar));
    std::memset(g_PresenceChance, 0, sizeof(g_PresenceChance));
    std::memset(g_PlayerRosterFlags, 0, sizeof(g_PlayerRosterFlags));
}
KEZ_REGISTER_TEST_RESET(g_soldierRecordsResetRegistered, Records, &ResetSoldierRecordsForTests);
