// The mission slots' rules: the defaults of a class code, the animation
// state, facing and sprite refresh, and where a soldier is. The plain field
// accessors are the records' (records/soldier.h).
#pragma once
#include <cstdint>

#include "records/soldier.h"
#include "rules/rules.h"

// Sprite types 0..20 (class code / 8); a class code is type x 8 + facing code.
constexpr int16_t kSpriteTypes = 21;
constexpr int16_t kClassCodes = kSpriteTypes * 8;   // 168

// InitSoldierByClass and SetSoldierFacing: rules/rules.h.
// animAction 1, animWeapon 0, animMode 0, spriteType code / 8, facing
// (code mod 8 + 4) mod 8 (never negative), then the animation restarts.
void InitSoldierAnimState(int16_t n, int16_t classCode);
// Restarts his animation from the record.
void RefreshSoldierSprite(int16_t n);
// The soldier's map cell by his placement: on the map his cell; carried,
// the carrier's cell; in a vehicle, the vehicle's centre cell. 1 with the
// cell; 0 with all three -1 otherwise (free, dead, a carrier or vehicle
// outside its table, a vehicle without a cell).
int16_t GetCharXYZ(int16_t n, int16_t* x, int16_t* y, int16_t* level);
// The vehicle he sits in, -1 when he is not inside one.
int16_t GetCharVehicle(int16_t n);
