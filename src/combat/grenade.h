// Throwing an explosive (or firing a rifle grenade) at a cell, and how far
// a soldier can throw.
#pragma once
#include <cstdint>

#include "combat/firing.h"   // Target_RedrawCell, Target_IsFacing

// The rifle grenade: fired, not thrown, to a fixed range.
constexpr int16_t kRifleGrenadeDef = 7;
constexpr int16_t kRifleGrenadeRange = 130;

// Throw range in cells for an explosive of `size` inventory cells.
int16_t Target_GetThrowRange(int16_t soldier, int16_t size);
// That range when the cell lies within it (every coordinate), else 0.
int16_t Target_IsInThrowRange(int16_t soldier, int16_t size, int16_t x, int16_t y, int16_t level);
// ACTION_GRENADE: 1 when the explosive went off, 0 refused or failed.
int16_t Target_ThrowGrenade(int16_t soldier, int16_t item, int16_t x, int16_t y, int16_t level);
// The reactions a deferred blast left (falls, throws), the explosion sound of
// the definition in between, then the pending tile sounds and the queue.
void PlayBlastReactions(int16_t def);
