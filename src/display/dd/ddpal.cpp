/*
 * Manages a 256-colour device palette together with two colour tables in memory. Colours reach an
 * existing device palette through DDPal_SetPalRange, which checks the range and converts the
 * entries; the fades, the black-out and the god palette fill go through DDPal_FillGodPalette on
 * top of it. The fades scale the current table into a temporary one and leave the current table
 * itself unchanged, so a later fade in can bring the colours back. The two fade flags in the
 * record decide whether a fade may run, and the global PaletteBlack tells the rest of the program
 * whether the palette was last blacked out or faded in.
 */
#include "display/dd/ddpal.h"

#include <cstring>

#include "display/dd/core2dd.h"
#include "display/dd/dderr.h"
#include "display/palette.h"

namespace {

constexpr int kFadeSteps = 60;

// A missing record or palette object.
bool Missing(DDPal* pal) {
    if (pal && pal->palette) return false;
    DD_ERROR();
    return true;
}

// Testing start first keeps 256 - start from wrapping, and subtracting avoids a sum that could
// overflow. Start 250 with count 6 passes, count 7 does not. A count of 0 is valid for any start
// below 256.
bool ValidRange(uint32_t start, uint32_t count) { return start < 256 && count <= 256 - start; }

void ToDevice(const PalEntry* from, uint32_t count, plat::PaletteEntry* to) {
    for (uint32_t i = 0; i < count; ++i) to[i] = plat::PaletteEntry{from[i].red, from[i].green, from[i].blue, from[i].flags};
}

// Copies red, green and blue; the flags stay.
void CopyColours(const PalEntry* from, uint32_t count, PalEntry* to) {
    for (uint32_t i = 0; i < count; ++i) {
        to[i].red = from[i].red;
        to[i].green = from[i].green;
        to[i].blue = from[i].blue;
    }
}

// The entries are read from index 0 and land at table[start]. The callers pass a null table for a
// null record; Missing turns that away before the pointer is used. Only memory changes, not the
// device palette.
int32_t CopyIn(DDPal* pal, PalEntry* table, uint32_t start, uint32_t count, const PalEntry* entries) {
    if (Missing(pal)) return 0;
    if (!entries || !ValidRange(start, count)) {
        DD_ERROR();
        return 0;
    }
    CopyColours(entries, count, table + start);
    return 1;
}

int32_t CopyOut(DDPal* pal, const PalEntry* table, uint32_t start, uint32_t count, PalEntry* entries) {
    if (Missing(pal)) return 0;
    if (!entries || !ValidRange(start, count)) {
        DD_ERROR();
        return 0;
    }
    CopyColours(table + start, count, entries);
    return 1;
}

// Scales each colour by step / 60 and writes the result to the device. Multiplying before dividing
// keeps the precision: red 200 at step 30 is 6000 / 60 = 100. Step 0 gives black and step 60 the
// exact current colours. The flags are left unset because DDPal_FillGodPalette puts in its own.
int32_t FadeStep(DDPal* pal, int step) {
    PalEntry table[256];
    for (int i = 0; i < 256; ++i) {
        table[i].red = uint8_t(pal->current[i].red * step / kFadeSteps);
        table[i].green = uint8_t(pal->current[i].green * step / kFadeSteps);
        table[i].blue = uint8_t(pal->current[i].blue * step / kFadeSteps);
    }
    return DDPal_FillGodPalette(pal, table);
}

// A fade's argument is only validated; a fade runs only after its opposite.
bool FadeRefused(int32_t n, int32_t already) {
    if (n < 0 || n > 255 || already == 1) {
        DD_ERROR();
        return true;
    }
    return false;
}

}  // namespace

DDPal* DDPal_CreatePalette(plat::DisplayDevice* owner, const PalEntry* table, int32_t count, int32_t fullScreen,
                           int32_t apply) {
    if (!table || count < 0 || count > 256) {
        DD_ERROR();
        return nullptr;
    }
    DDPal* pal = DDAllocRecord<DDPal>();
    if (!pal) {
        DD_ERROR();
        return nullptr;
    }
    pal->owner = owner;
    pal->fullScreen = fullScreen;
    plat::PaletteEntry device[256];
    // The device gets the whole table, while count limits only the two copies below: with count
    // 16, their entries 16 to 255 keep their default values.
    ToDevice(table, 256, device);
    int32_t r = plat::PaletteCreate(owner, DDPCAPS_8BIT | DDPCAPS_ALLOW256, device, &pal->palette);
    if (r != DD_OK) {
        ShowDDError("DDPal - Create Palette()", r);
        DDFreeRecord(pal);
        return nullptr;
    }
    DDPal_SetCurrentEntries(pal, 0, uint32_t(count), table);
    DDPal_SetCreationEntries(pal, 0, uint32_t(count), table);
    if (apply) DDPal_FillGodPalette(pal, table);
    return pal;
}

int32_t DDPal_Release(DDPal* pal) {
    if (Missing(pal)) return 0;
    plat::PaletteRelease(pal->palette);
    DDFreeRecord(pal);
    return 1;
}

int32_t DDPal_GetPalCaps(DDPal* pal, uint32_t* caps) {
    if (Missing(pal)) return DDERR_GENERIC;
    int32_t r = plat::PaletteGetCaps(pal->palette, caps);
    if (r != DD_OK) ShowDDError("DDPal - GetPalCaps()", r);
    return r;
}

plat::DevicePalette* DDPal_GetPaletteObject(DDPal* pal) {
    if (Missing(pal)) return nullptr;
    return pal->palette;
}

// The first element of entries goes to palette index start, so a caller with a full table must
// pass the address of the element at start, as DDPal_FillGodPalette does.
int32_t DDPal_SetPalRange(DDPal* pal, uint32_t start, uint32_t count, const PalEntry* entries) {
    if (Missing(pal)) return DDERR_GENERIC;
    if (!entries || !ValidRange(start, count)) {
        DD_ERROR();
        return DDERR_GENERIC;
    }
    plat::PaletteEntry device[256];
    ToDevice(entries, count, device);
    int32_t r = plat::PaletteSetEntries(pal->palette, 0, start, count, device);
    if (r != DD_OK) ShowDDError("DDPal - SetPalRange()", r);
    return r;
}

int32_t DDPal_GetPalRange(DDPal* pal, uint32_t start, uint32_t count, PalEntry* entries) {
    if (Missing(pal)) return DDERR_GENERIC;
    if (!entries || !ValidRange(start, count)) {
        DD_ERROR();
        return DDERR_GENERIC;
    }
    plat::PaletteEntry device[256];
    int32_t r = plat::PaletteGetEntries(pal->palette, 0, start, count, device);
    if (r != DD_OK) {
        ShowDDError("DDPal - GetPalRange()", r);
        return r;
    }
    // Reached only on success, so a failed read leaves the caller's entries untouched.
    for (uint32_t i = 0; i < count; ++i)
        entries[i] = PalEntry{device[i].red, device[i].green, device[i].blue, device[i].flags};
    return r;
}

int32_t DDPal_SetPalToColor(DDPal* pal, int32_t, uint32_t colour) {
    if (Missing(pal)) return DDERR_GENERIC;
    PalEntry table[256];
    // Colour 0x00FF8040 gives red 0x40, green 0x80 and blue 0xFF. Only the device palette is
    // filled; the current table keeps its colours.
    for (PalEntry& e : table) e = PalEntry{uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16), 0};
    int32_t r = DDPal_SetPalRange(pal, 0, 256, table);
    if (r != DD_OK) ShowDDError("DDPal - SetPalToColor()", r);
    return r;
}

int32_t DDPal_SetSurfacePalette(DDPal* pal, plat::Surface* surface) {
    if (Missing(pal)) return DDERR_GENERIC;
    if (!surface) {
        DD_ERROR();
        return DDERR_GENERIC;
    }
    int32_t r = plat::SurfaceSetPalette(surface, pal->palette);
    if (r != DD_OK) ShowDDError("SetSurfacePalette", r);
    return r;
}

int32_t DDPal_SetCurrentEntries(DDPal* pal, uint32_t start, uint32_t count, const PalEntry* entries) {
    return CopyIn(pal, pal ? pal->current : nullptr, start, count, entries);
}

int32_t DDPal_GetCurrentEntries(DDPal* pal, uint32_t start, uint32_t count, PalEntry* entries) {
    return CopyOut(pal, pal ? pal->current : nullptr, start, count, entries);
}

int32_t DDPal_SetCreationEntries(DDPal* pal, uint32_t start, uint32_t count, const PalEntry* entries) {
    return CopyIn(pal, pal ? pal->creation : nullptr, start, count, entries);
}

int32_t DDPal_GetCreationEntries(DDPal* pal, uint32_t start, uint32_t count, PalEntry* entries) {
    return CopyOut(pal, pal ? pal->creation : nullptr, start, count, entries);
}

int32_t DDPal_FillGodPalette(DDPal* pal, const PalEntry* table) {
    if (Missing(pal)) return DDERR_GENERIC;
    if (!table) {
        DD_ERROR();
        return DDERR_GENERIC;
    }
    // Entries 0 to 9 and 255 stay as they are.
    PalEntry local[256];
    for (int i = 0; i < 256; ++i) local[i] = PalEntry{table[i].red, table[i].green, table[i].blue, 5};
    // Indices 10 to 254 are 245 entries, hence the count and the offset into local.
    int32_t r = DDPal_SetPalRange(pal, 10, 245, &local[10]);
    if (r != DD_OK) ShowDDError("DDPal - FillGodPalette()", r);
    return r;
}

int32_t DDPal_AlterPalette(DDPal* pal, const PalEntry* table, int16_t start, int16_t count) {
    if (Missing(pal)) return DDERR_GENERIC;
    if (!table || start < 0 || count < 0 || !ValidRange(uint32_t(start), uint32_t(count))) {
        DD_ERROR();
        return DDERR_GENERIC;
    }
    // Here the table is indexed by palette position, unlike in DDPal_SetPalRange: start 20 reads
    // table[20]. The current table changes before the device is written and keeps the new colours
    // even if that write fails.
    for (int i = start; i < start + count; ++i)
        pal->current[i] = PalEntry{table[i].red, table[i].green, table[i].blue, 1};
    int32_t r = DDPal_SetPalRange(pal, 0, 256, pal->current);
    if (r != DD_OK) ShowDDError("DDPal - AlterPalette()", r);
    return r;
}

// Tests only the record, because it can also build a palette for a record that has none. The
// palette object is replaced, so a pointer fetched earlier with DDPal_GetPaletteObject no longer
// belongs to this record.
int32_t DDPal_InitGodPalette(DDPal* pal) {
    if (!pal) {
        DD_ERROR();
        return DDERR_GENERIC;
    }
    if (pal->palette) plat::PaletteRelease(pal->palette);
    pal->palette = nullptr;
    for (int i = 1; i < 255; ++i) pal->current[i] = PalEntry{0, 0, 0, 1};
    pal->current[0] = PalEntry{0, 0, 0, 0};
    pal->current[255] = PalEntry{255, 255, 255, 0};
    plat::PaletteEntry device[256];
    ToDevice(pal->current, 256, device);
    // Full screen gives 0x04 | 0x40 = 0x44, otherwise the value is 0x04.
    uint32_t caps = DDPCAPS_8BIT | (pal->fullScreen ? DDPCAPS_ALLOW256 : 0);
    int32_t r = plat::PaletteCreate(pal->owner, caps, device, &pal->palette);
    if (r != DD_OK) {
        // Left null so that later calls report a missing palette instead of using it.
        pal->palette = nullptr;
        ShowDDError("DDPal - InitGodPalette()", r);
    }
    return r;
}

int32_t DDPal_FadeIn(DDPal* pal, int32_t n) {
    if (Missing(pal)) return DDERR_GENERIC;
    if (FadeRefused(n, pal->fadedIn)) return DDERR_GENERIC;
    pal->fadedIn = 0;
    pal->fadedOut = 0;
    for (int step = 0; step <= kFadeSteps; ++step) FadeStep(pal, step);
    // Step 60 has already written these colours; this last write supplies the result to return,
    // since those of the steps are dropped.
    int32_t r = DDPal_FillGodPalette(pal, pal->current);
    pal->fadedIn = 1;
    PaletteBlack = 0;
    DDShowScreenPort();
    return r;
}

int32_t DDPal_FadeOut(DDPal* pal, int32_t n) {
    if (Missing(pal)) return DDERR_GENERIC;
    if (FadeRefused(n, pal->fadedOut)) return DDERR_GENERIC;
    // Both flags stay clear while the steps run; the one set at the end refuses a second fade out
    // until a fade in has cleared it.
    pal->fadedIn = 0;
    pal->fadedOut = 0;
    for (int step = kFadeSteps; step >= 0; --step) FadeStep(pal, step);
    PalEntry black[256];
    int32_t r = DDPal_FillGodPalette(pal, black);
    pal->fadedOut = 1;
    PaletteBlack = 1;
    return r;
}

void DDPal_BlackOut(DDPal* pal) {
    if (Missing(pal)) return;
    PalEntry black[256];
    DDPal_FillGodPalette(pal, black);
    PaletteBlack = 1;
}
