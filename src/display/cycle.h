// Colour cycling: up to ten ranges of palette entries rotate by one place at
// their own pace, stepped from the frame pump, so water, fire and lights move
// without a pixel being redrawn. The table comes from a small text file or
// its gzip cache.
#pragma once
#include <cstdint>

#include "core/types.h"

constexpr int kCycleRanges = 10;
// The countdown clock that paces the steps, and the ticks between steps.
constexpr int kCycleClock = 7;
constexpr int32_t kCycleClockTicks = 2;
// The cache holds the table as it lies in memory: six arrays of ten values,
// then the enable value, all signed 16-bit little-endian.
constexpr int32_t kCycleCacheBytes = (6 * kCycleRanges + 1) * 2;

struct CycleTable {
    int16_t start[kCycleRanges];
    int16_t end[kCycleRanges];
    int16_t active[kCycleRanges];
    int16_t delay[kCycleRanges];
    int16_t countdown[kCycleRanges];
    int16_t chance[kCycleRanges];   // 0 to 100
    int16_t enable;
};
extern CycleTable g_CycleTable;

void CyclePaletteTick();
// Resets the table, then loads the cache (".CCP" in the current directory)
// or else the text file (".CYC" in the Data folder). 0 when neither loads.
int16_t LoadCycleText(const char* name);
// Writes the table as the cache of name (".CCP"). 1, or 0 after a warning.
int16_t SaveCycleData(const char* name);
int16_t ResetCycleTable();

// Range numbers are 0 to 9; another number reads as an unused range (start
// and end -1, active and delay 0) and changes nothing.
int16_t GetCycleStart(int16_t range);
int16_t GetCycleEnd(int16_t range);
int16_t GetCycleDelay(int16_t range);
int16_t GetCycleActive(int16_t range);
int16_t SetCycleDelay(int16_t range, int16_t delay);
int16_t ToggleCycleActive(int16_t range);
int16_t GetColorCycling();
int16_t SetColorCycling(int16_t value);
int16_t ToggleColorCycling();

// Copies red, green and blue of every entry into GamePalette and applies it.
void SetPaletteFromEntries(const PalEntry table[256]);
// Steps through count palettes of 256 entries forwards and back, one step
// when a draw of RandomRangeShown comes out 1.
void PingPongPalette(const PalEntry* palettes, int16_t count);
// The step itself, without the draw.
void PingPongStep(const PalEntry* palettes, int16_t count);

// Parses the value of a cycle-table line: "%hd" after the first colon; a line
// without a colon, or without a number after it, gives 0.
int16_t CycleLineValue(const char* line);

void CycleResetForTests();
