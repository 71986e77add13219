// The soldiers' orders around vehicles: climbing in and out, loading the
// gun, turning the vehicle, fixing a charge to it; and the rule that kills a
// crew when a blast hits their vehicle. Signed 16-bit throughout.
#pragma once
#include <cstdint>

// 1 in, 0 or -1 refused (the cell arguments are not used).
int16_t prim_EnterTank(int16_t s, int16_t x, int16_t y, int16_t z);
// Steps out of his vehicle onto (x, y, z): 1 out, 0 or -1 refused.
int16_t prim_ExitTank(int16_t s, int16_t x, int16_t y, int16_t z);
// 1 loaded, 0 or -1 refused.
int16_t prim_LoadTank(int16_t s);
// Ordered and paid for by the side's selected soldier: 1 turned, 0
// refused, -1 already facing that way.
int16_t prim_TurnVehicle(int16_t v, int16_t direction);
// The turret's own turn before it fires: no cost and no sound. 1, or -1
// already facing that way (0 for a bad vehicle or direction).
int16_t TurnVehicleForFire(int16_t v, int16_t direction);
// Fixes a charge of the explosive definition to the vehicle next to him:
// 1 done, 0 or -1 refused.
int16_t prim_SecureTank(int16_t s, int16_t def);
// A blast of the explosive kind reached the vehicle: its crew dies unless
// the kind is 2; it is destroyed unless the kind is 2 or 4. 1.
int16_t KillObjectCrew(int16_t kind, int16_t v);

// The vehicle sprite drawn for a class and facing.
int16_t VehicleSpriteFor(int16_t vehicleClass, int16_t facing);
