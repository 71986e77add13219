// The platoon roster's rules: reading "Platoon.dat", the roster reset, the
// choice of soldiers for a mission and the roster meshes, which hold
// master-list indexes (records/roster.h gives the coding).
#pragma once
#include <cstdint>

#include "records/roster.h"
#include "rules/rules.h"

// Squad types of the SQUAD lines (9 is not used).
constexpr int16_t kSquadMedics = 13;

// ReadPlatoonData, PLATOON_ResetRoster and PLATOON_FindNthSelected are
// declared with start-up's loaders in rules/rules.h.
void PLATOON_ClearAllMeshes();
// 1, or -1: over ENC (sound 178), bad parameters (a box), no room, or an
// item that is not in the master list or has no size.
int16_t PLATOON_PlaceEquipInMeshLocation(int16_t index, int16_t location, int16_t item, int16_t x, int16_t y);
int16_t PLATOON_GetENC(int16_t index);
int16_t PLATOON_GetMeshLoad(int16_t index);
int16_t PLATOON_CountLocationCells(int16_t index, int16_t location);
int16_t PLATOON_GetMeshCellItem(int16_t index, int16_t location, int16_t x, int16_t y);
int16_t PLATOON_RemoveItemAtCell(int16_t index, int16_t location, int16_t x, int16_t y);
// x, y: in a cell the item covers, out its origin (both -1 when none); 1 or -1.
int16_t PLATOON_FindItemOrigin(int16_t index, int16_t location, int16_t item, int16_t* x, int16_t* y);
int16_t PLATOON_GetNthItem(int16_t index, int16_t n);
int16_t PLATOON_CountItems(int16_t index);
int16_t PLATOON_CountItemOf(int16_t index, int16_t item);
int16_t PLATOON_RemoveAllOfItem(int16_t index, int16_t item);
void PLATOON_RemoveEquipment10();

// The words of "Platoon.dat" (exact case); -1 for a word not in the table.
int16_t PlatoonSquadType(const char* word);
int16_t PlatoonNationalityBit(const char* word);
int16_t PlatoonRankIndex(int16_t nationBit, const char* word);
// How many ranks the roster knows for a nationality bit (0 for another bit).
int16_t PlatoonRankCount(int16_t nationBit);
int16_t PlatoonClassCode(const char* word);
int16_t PlatoonSpriteType(const char* word);
