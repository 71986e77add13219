// Throwing an explosive (or firing a rifle grenade) at a cell, and how far
// a soldier can throw.
#pragma once
#include <cstdint>

// The rifle grenade: fired, not thrown, to a fixed range.
constexpr int16_t kRifleGrenadeDef = 7;
constexpr int16_t kRifleGrenadeRange = 130;

// Throw range in cells for an explosive of `size` inventory cells.
int16_t Target_GetThrowRange(int16_t soldier, int16_t size);
// That range when the cell lies within it (every coordinate), else 0.
int16_t Target_IsInThrowRange(int16_t soldier, int16_t size, int16_t x, int16_t y, int16_t level);
// ACTION_GRENADE: 1 when the explosive went off, 0 refused or failed.
int16_t Target_ThrowGrenade(int16_t soldier, int16_t item, int16_t x, int16_t y, int16_t level);

// Built by "Firing weapons": 1 when the facing points at the second cell
// (within 22.5 degrees) or the cells are the same; the redraw of a cell
// brought into view.
int16_t Target_IsFacing(int16_t facing, int16_t ax, int16_t ay, int16_t al, int16_t bx, int16_t by, int16_t bl);
void Target_RedrawCell(int16_t x, int16_t y, int16_t level);
