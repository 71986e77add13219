// The map's land-mine percentages, the mine bits of a cell, and a few small
// engine accessors.
#pragma once
#include <cstdint>

int16_t GetMineArmingChance();
int16_t GetMineDetonationChance();
// Outside 0..100 the nearest end is stored and -1 returned.
int16_t SetMineArmingChance(int16_t n);
int16_t SetMineDetonationChance(int16_t n);
int16_t IsCellMine(int16_t x, int16_t y, int16_t level);
int16_t IsCellMineFound(int16_t x, int16_t y, int16_t level);
int16_t SetCellMineFound(int16_t x, int16_t y, int16_t level, int16_t value);
int16_t MarkCellMine(int16_t x, int16_t y, int16_t level);
int16_t UnmarkCellMine(int16_t x, int16_t y, int16_t level);
int16_t IsTileIcon(int16_t set, int16_t index);
void SetSpareViewFlag();
void ClearSpareViewFlag();
void InvertSpareViewFlag();
// Installs level 5 of the "TESTING" filter of "Test.flt" as the blend table.
void LoadTestFilter();
void FreeFilterBuffer();
void ResetMineSettingsForTests();
