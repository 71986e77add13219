// A vehicle's gun: one shell per order, traced from the muzzle, with the
// blast its class gives.
#pragma once
#include <cstdint>

#include "combat/vehicles.h"   // TurnVehicleForFire

// A shell's trace: its power and its range in steps.
constexpr int16_t kTurretShellPower = 14;
constexpr int16_t kTurretShellRange = 130;

// Shell strengths and tile damage by vehicle class (0..3; any other class
// the last column) and kind (1..8; -1 outside).
int16_t Target_GetObjectValue(int16_t vehicleClass, int16_t kind);
// The sub-cell point a shell leaves from: 1, or 0 (outputs untouched) for a
// vehicle number outside 0..9.
int16_t Target_GetMuzzlePoint(int16_t vehicle, int16_t* x, int16_t* y, int16_t* level);
// Fires at a cell: 1 fired, 0 refused. The shell counts are the caller's.
int16_t Target_ShootTurret(int16_t vehicle, int16_t x, int16_t y, int16_t level);

