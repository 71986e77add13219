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
#include "combat/items_doors.h"
#include "combat/support.h"
#include "combat/vehicles.h"


