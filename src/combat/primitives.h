// The soldier actions an order runs, the tests that offer them in the popup
// menu, the targeting helpers the tactical screen asks, and the turn-end
// steps of combat. Each primitive takes the soldier (and what the order
// names) and returns 1 when it was carried out, -1 or 0 when refused; a
// test returns non-zero when its entry is offered.
#pragma once
#include <cstdint>

#include "combat/ammo.h"
#include "combat/movement.h"
#include "combat/popup_tests.h"
#include "combat/stance.h"
#include "combat/wounds.h"
#include "combat/attack_choice.h"
#include "combat/weapons.h"
#include "combat/grenade.h"


// ---- Still to be built: the items, vehicles, support, firing and grenade actions
int16_t prim_TurnVehicle(int16_t vehicle, int16_t direction);
int16_t prim_FirstAid(int16_t soldier, int16_t target);
int16_t prim_CutWire(int16_t soldier);
int16_t prim_UseItem(int16_t soldier);
int16_t prim_ManToMan(int16_t soldier, int16_t target);
int16_t prim_PickUp(int16_t soldier, int16_t target);
int16_t prim_DropOff(int16_t soldier, int16_t x, int16_t y, int16_t level);
int16_t prim_Motivate(int16_t soldier);
int16_t prim_Surrender(int16_t soldier);
int16_t prim_SecureTank(int16_t soldier, int16_t definition);
int16_t prim_EnterTank(int16_t soldier, int16_t x, int16_t y, int16_t level);
int16_t prim_ExitTank(int16_t soldier, int16_t x, int16_t y, int16_t level);
int16_t prim_LoadTank(int16_t soldier);
int16_t prim_CallSupport(int16_t code, int16_t side, int16_t x, int16_t y, int16_t level);
int16_t prim_InitiateSupport(int16_t side);
