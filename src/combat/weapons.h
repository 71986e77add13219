// The orders that concern a soldier's weapon: load, unload, clear a jam, set
// a machine gun up or take it down, change weapon, fire the held weapon or
// a vehicle's gun, and place a charge with its fuse. Results: 1 done, -1
// refused (a refusal changes nothing but the text, voice or AI event).
#pragma once
#include <cstdint>

int16_t prim_Load(int16_t s);
int16_t prim_Unload(int16_t s);
int16_t prim_Unjam(int16_t s);
int16_t prim_UseMachine(int16_t s);
// Cycles the side's soldier's hands through his firearms and melee
// weapons in carrying order, then empty hands.
void prim_ChangeWeapon(int16_t side);
// Takes a firearm in hand (a prone soldier kneels for a heavy weapon);
// -1 for another category or no room to kneel.
int16_t EquipFirearm(int16_t s, int16_t item);
// His machine gun: the first of definitions 26..30 in location 0 of his
// mesh.
int16_t IsHoldingMachineGun(int16_t s);
int16_t FindMachineGun(int16_t s);
int16_t prim_FireGun(int16_t s, int16_t x, int16_t y, int16_t z);
int16_t prim_FireTank(int16_t s, int16_t x, int16_t y, int16_t z);
// Places a carried charge of the definition on his cell with the fuse.
int16_t prim_Explode(int16_t s, int16_t def, int16_t fuse);

// Built by "Mounted weapons": fires a vehicle's gun at a cell; 0 when not.
int16_t Target_ShootTurret(int16_t v, int16_t x, int16_t y, int16_t z);
