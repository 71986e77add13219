// The orders that act on things next to a soldier or on his comrades:
// carrying a wounded man and putting him down, the item exchange, doors,
// wire, first aid, the motivating shout and surrender. Signed 16-bit
// arguments and results; a refusal changes nothing but its voice or text.
#pragma once
#include <cstdint>

#include "combat/movement.h"   // prim_UseDoor (the movement loop opens doors in its path)

// 1 picked up, -1 refused.
int16_t prim_PickUp(int16_t s, int16_t t);
// Puts the carried soldier on (x, y, z): 1 done, -1 or 0 refused.
int16_t prim_DropOff(int16_t s, int16_t x, int16_t y, int16_t z);
// The item exchange with comrade t: 1 ran, -1 / 0 refused.
int16_t prim_ManToMan(int16_t s, int16_t t);
// The item exchange with the ground of his cell: 1 ran, -1 / 0 refused.
int16_t prim_UseItem(int16_t s);
// 1 wire cut, 0 or -1 refused.
int16_t prim_CutWire(int16_t s);
// Treats t (t may be s) with the kit of the side's selected soldier: 1, -1.
int16_t prim_FirstAid(int16_t s, int16_t t);
// -1 refused, 1 shouted.
int16_t prim_Motivate(int16_t s);
void prim_Surrender(int16_t s);
