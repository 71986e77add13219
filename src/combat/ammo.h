// What a weapon holds and when charges go off: rounds in hand, burst sizes,
// the fire-mode toggle, the reload from a carried magazine, the countdown
// of armed charges and their detonation, and the vehicle guns' first shell.
#pragma once
#include <cstdint>

// The rounds of the soldier's held item; -1 for a bad soldier or an empty
// hand.
int16_t GetWeaponAmmo(int16_t s);
void SetWeaponAmmo(int16_t s, int16_t rounds);
// The bullets the next burst fires (one draw for a burst mode, also when
// the rounds loaded cap it).
int16_t GetNumShotsFired(int16_t s);
// The range of bullets a burst may fire; both 0 when it fires none.
void GetNumBulletsRange(int16_t s, int16_t* low, int16_t* high);
// ACTION_TOGGLE_TOF: single shot and burst alternate where the weapon
// allows both; 1, or 0 for an empty hand.
int16_t prim_ToggleFireMode(int16_t s);
// 1 when a magazine of the held firearm's ammunition was used, -1 when he
// holds no firearm or carries no such magazine.
int16_t ReloadHeldWeapon(int16_t s);
// The n-th (from 1) carried item of category 1 / 4 in item order, or -1.
int16_t FindNthCarriedFirearm(int16_t s, int16_t n);
int16_t FindNthCarriedAmmo(int16_t s, int16_t n);
// Once per full turn: every armed charge's fuse one shorter.
void CountDownFuses();
// At the start of a side's turn: every armed charge whose fuse has run out
// explodes.
void DetonateExplosives();
// Mission set-up: each vehicle gun with a reserve takes one shell from it.
void LoadVehicleGuns();
