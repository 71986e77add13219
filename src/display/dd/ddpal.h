// DDPal: the palette of the full-screen back end: a device palette for 8-bit
// surfaces with two copies of its colours (the colours last given and those
// given at creation), range writes and reads, and fades in 61 steps.
#pragma once
#include <cstdint>

#include "core/types.h"
#include "platform/surface.h"

struct DDPal {
    plat::DisplayDevice* owner = nullptr;
    plat::DevicePalette* palette = nullptr;
    PalEntry current[256];
    PalEntry creation[256];
    int32_t fullScreen = 0;   // full screen: all 256 entries may be set
    int32_t fadedIn = 0;
    int32_t fadedOut = 0;
};

constexpr uint32_t DDPCAPS_8BIT = 0x04;
constexpr uint32_t DDPCAPS_ALLOW256 = 0x40;

// Reads all 256 entries of the table, whatever the count.
DDPal* DDPal_CreatePalette(plat::DisplayDevice* owner, const PalEntry* table, int32_t count, int32_t fullScreen,
                           int32_t apply);
int32_t DDPal_Release(DDPal* pal);
int32_t DDPal_GetPalCaps(DDPal* pal, uint32_t* caps);
plat::DevicePalette* DDPal_GetPaletteObject(DDPal* pal);
int32_t DDPal_SetPalRange(DDPal* pal, uint32_t start, uint32_t count, const PalEntry* entries);
int32_t DDPal_GetPalRange(DDPal* pal, uint32_t start, uint32_t count, PalEntry* entries);
// colour: red in the low byte, then green, then blue.
int32_t DDPal_SetPalToColor(DDPal* pal, int32_t unused, uint32_t colour);
int32_t DDPal_SetSurfacePalette(DDPal* pal, plat::Surface* surface);
int32_t DDPal_SetCurrentEntries(DDPal* pal, uint32_t start, uint32_t count, const PalEntry* entries);
int32_t DDPal_GetCurrentEntries(DDPal* pal, uint32_t start, uint32_t count, PalEntry* entries);
int32_t DDPal_SetCreationEntries(DDPal* pal, uint32_t start, uint32_t count, const PalEntry* entries);
int32_t DDPal_GetCreationEntries(DDPal* pal, uint32_t start, uint32_t count, PalEntry* entries);
// Writes entries 10 to 254 of the device palette.
int32_t DDPal_FillGodPalette(DDPal* pal, const PalEntry* table);
int32_t DDPal_AlterPalette(DDPal* pal, const PalEntry* table, int16_t start, int16_t count);
int32_t DDPal_InitGodPalette(DDPal* pal);
int32_t DDPal_FadeIn(DDPal* pal, int32_t n);
int32_t DDPal_FadeOut(DDPal* pal, int32_t n);
void DDPal_BlackOut(DDPal* pal);
