// The chosen look of the screens' choice items (host or join, the sides).
// Such an item draws its plate from sprite2 and, disabled, from sprite2 + 2;
// the plate's chosen look is the sprite between them, which the menu never
// picks by itself.
#pragma once
#include <cstdint>

// The item's base plate as its menu file gives it (read before any look
// changed it).
int16_t NetChoiceBase(int16_t menu, int16_t item);
// Shows the chosen plate while the item is chosen (state 1) and enabled,
// the base plate otherwise, so the disabled look stays base + 2.
void NetShowChoiceLook(int16_t menu, int16_t item, int16_t base);
