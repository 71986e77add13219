#pragma once
#include <cstdint>

// Empties the sprite-file slots and fills the scale tables; 1 on success.
int16_t InitSpriteTables();
