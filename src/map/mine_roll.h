// The mine roll at mission start and the parametric tween.
#pragma once
#include <cstdint>

// The arming-chance bonus of a difficulty level (2: 15, 3: 20, 4: 75, else 0).
int16_t MineDifficultyBonus(int16_t difficulty);
// Once per mission: every mine of the playable area stays when arming
// chance + bonus >= a draw of Random(100), else loses its mine and
// discovered bits. One draw per mine cell, level by level, row by row.
void SetActiveMinesByChance();
// The point at fraction t from (x1, y1) towards (x2, y2), truncated toward
// zero. A t outside 0..1 is reported and still used; a t that is not a
// number is reported and gives (x1, y1). Always 1.
int16_t GetParametricTween(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float t, int32_t* x, int32_t* y);
