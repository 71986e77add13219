// The placement table: where each of the 40 mission characters is (in a
// cell, carried by another character, inside a vehicle, dead or free),
// indexed like the mission soldier records.
#pragma once
#include <cstddef>
#include <cstdint>

#include "records/soldier.h"

constexpr int16_t kPlacementFree = -1;
constexpr int16_t kPlacementOnMap = 0;
constexpr int16_t kPlacementCarried = 5;
constexpr int16_t kPlacementInVehicle = 8;
constexpr int16_t kPlacementDead = 999;

// 16 bytes, the saved game's image.
struct CharacterPlacement {
    int32_t secondCell;   // the other start location, -1 none
    int16_t classCode;    // sprite type x 8 + facing
    int16_t type;         // kPlacement...
    int32_t cell;         // packed cell (0), carrier (5), vehicle (8); -1 free
    int16_t link;         // the character this one carries, -1 none
    uint8_t reserved[2];
};
static_assert(sizeof(CharacterPlacement) == 16);
static_assert(offsetof(CharacterPlacement, cell) == 8 && offsetof(CharacterPlacement, link) == 12);

extern CharacterPlacement g_CharacterPlacements[kMissionSlots];

inline CharacterPlacement* PlacementAt(int32_t n) {
    return n >= 0 && n < kMissionSlots ? &g_CharacterPlacements[n] : nullptr;
}

// Searches: a slot number or -1. A cell outside the map matches nothing.
int16_t FindCharacterAtCell(int16_t x, int16_t y, int16_t level);
int16_t FindCharacterBySecondCell(int16_t x, int16_t y, int16_t level);
int16_t FindFreePlacementSlot();
// Slot arguments outside 0..39: getters answer -1 (0 for the flags), setters
// change nothing.
int16_t IsPlacementSlotUsed(int16_t n);
int16_t GetCharacterPlacementType(int16_t n);
int16_t SetCharacterPlacementType(int16_t n, int16_t type);
int32_t GetCharacterCell(int16_t n);
int16_t SetCharacterCell(int16_t n, int32_t value);
// Cell := the packed cell, type := on the map; the occupied bit is the
// caller's.
int16_t PlaceCharacterAtCell(int16_t n, int16_t x, int16_t y, int16_t level);
// On the map: his cell; in a vehicle: the vehicle's centre cell; else 0.
int16_t GetRegCharCell(int16_t n, int16_t* x, int16_t* y, int16_t* level);
int16_t GetCharacterSecondCell(int16_t n, int16_t* x, int16_t* y, int16_t* level);
int32_t GetCharacterSecondCellPacked(int16_t n);
int16_t SetCharacterSecondCell(int16_t n, int32_t packed);
int16_t GetCharacterLink(int16_t n);
int16_t SetCharacterLink(int16_t n, int16_t m);
int16_t GetCharacterClassCode(int16_t n);
int16_t SetCharacterClassCode(int16_t n, int16_t code);
int16_t ClassCodeAtCell(int32_t packed);
// Takes character n, and whom he carries, out of the mission.
void RemoveCharacterFromMap(int16_t n);
int16_t RemoveCharacterAtCell(int16_t x, int16_t y, int16_t level);
void ClearSecondCellAt(int16_t x, int16_t y, int16_t level);
void MarkCharacterForRedraw(int16_t n);

// Every slot free: cells, class code, type and link -1.
void ClearCharacterPlacements();

// The marker-flag state: on, and the character it floats over (map_chars.cpp).
void SetRedrawSprite(int16_t n);
extern int16_t g_RedrawSpriteFlag;
extern int16_t g_RedrawSpriteChar;
