// The platoon roster: 89 soldier records with the mission slots' layout,
// kept from one mission to the next and saved whole with a game (156,640
// bytes). Roster meshes hold master-list indexes: -999 empty, index + 1 at
// an item's origin cell, -(index + 1) in its other cells.
#pragma once
#include <cstdint>

#include "records/soldier.h"

constexpr int16_t kRosterMeshEmpty = -999;
// Master-list indexes run 0..499, so a roster mesh cell is -500..500 or empty.
constexpr int16_t kRosterMeshMaster = 500;

extern MsnChar g_Platoon[kRosterRecords];

// Null for an index outside 0..88.
inline MsnChar* PlatoonAt(int32_t index) {
    return index >= 0 && index < kRosterRecords ? &g_Platoon[index] : nullptr;
}

// Program-start state: every record zero.
void ResetRosterRecordsForTests();
