// Hit estimates (the cursor's caption and the computer opponent's target
// choice), the attack a click on an enemy runs, and the hand-to-hand test.
// Estimates draw nothing and leave the shot-impact table and every facing
// as they were.
#pragma once
#include <cstdint>

// The chance in percent (0..100) that firing now hits the soldier at the
// cell; -1 when the shooter cannot fire at it this way.
int16_t Target_CheckLineOfFire(int16_t s, int16_t x, int16_t y, int16_t z);
int16_t Target_EstimateGunChance(int16_t s, int16_t x, int16_t y, int16_t z);
int16_t Target_EstimateFlameChance(int16_t s, int16_t x, int16_t y, int16_t z);
int16_t Target_EstimateClass6Chance(int16_t s, int16_t x, int16_t y, int16_t z);
int16_t Target_CanFireAtChar(int16_t s, int16_t target);
// One draw: 1 when the estimate beats it.
int16_t Target_ShootCharacter(int16_t s, int16_t target);
// The ACTION code a click on the side's target runs, or 0.
int16_t Target_ChooseAttackAction();
// 0 not possible (text 212), 1 possible, 2 possible but the defender is a
// medic or not seen as an enemy.
int16_t Target_HandToHand(int16_t a, int16_t d);

// Built by "Mounted weapons": the chance of a vehicle's gun.
int16_t Target_EstimateTurretChance(int16_t v, int16_t s, int16_t x, int16_t y, int16_t z);
