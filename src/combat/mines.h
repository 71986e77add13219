// Land mines under a mover, and soldiers catching fire in burning cells.
#pragma once
#include <cstdint>

// The mine in the soldier's cell: found by a detector (the move stops and
// the mine is marked discovered), or set off by chance (20..74 damage,
// his wounds re-opened, the mine gone, the explosion played). 1 when a mine
// was found or went off, else 0.
int16_t CheckAndDetonateLandMines(int16_t s);
// A soldier stepping into burning ground may catch fire and die (a
// crawling soldier least likely): 1 when he did, else 0. The chance is
// drawn on every call.
int16_t prim_IgniteCharacter(int16_t s);
// The same for a soldier dropped onto a burning cell, without a chance.
int16_t IgniteDroppedCharacter(int16_t s);
// 1 when a roll r (1..100, the move mode's bonus added) keeps the soldier
// safe in cell state f.
int16_t IsSafeFromFire(int16_t state, int32_t r);

// An item's sound (built by the per-turn map rules): 1, or -1 for a
// combination without sound.
int16_t PlayItemSound(int16_t def, int16_t category, int16_t event);
