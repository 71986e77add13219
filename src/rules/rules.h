#pragma once

void FreeGlobalSprites();
void PlayAmbientByTime();

#include <cstdint>
// The soldier rules the map engine reaches through its hook table.
void InitSoldierByClass(int16_t n, int16_t classCode);
void SetSoldierFacing(int16_t n, int16_t facing);
uint32_t GetCellOccupantFlags(int16_t x, int16_t y, int16_t level, int16_t* soldier);
