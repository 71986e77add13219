// The game palette and its fades. The live colours are the logical
// palette's; applying a table copies it there and into the bitmaps' colour
// table, which the presenter shows (re-presenting the last frame, so a fade
// needs no redraw).
#include "display/palette.h"

#include "core/core.h"
#include "display/ports.h"
#include "platform/platform.h"

// Keeps the colours the game wants apart from the colours that are live. The fades and flashes
// build a temporary table from GamePalette and hand it to FillGodPalette, which copies it into the
// logical palette; ApplyLogicalPalette then passes that on to the bitmaps' colour table and the
// presenter. PaletteShown is the switch the whole-palette and range fades share: a fade returns at
// once when it already has the target value, and sets it before starting. CreateGamePalette has to
// come first, as a FillGodPalette without it raises a box.
PalEntry GamePalette[256];
uint8_t PaletteShown = 0;
int16_t PaletteBlack = 0;
LogPalette g_LogPalette;

namespace {

bool g_paletteCreated = false;
bool g_failureReported = false;   // a palette that cannot be applied is reported once

constexpr int kFadeSteps = 60;
constexpr int kRangeFadeSteps = 16;
constexpr int kFlashStep = 6;

// Makes the logical palette's colours live: the bitmaps' colour table and
// the presenter's palette.
void ApplyLogicalPalette(bool reportFailure) {
    // The flag is set before the box opens, so a further fill while it is up raises no second one.
    if (!g_paletteCreated && reportFailure && !g_failureReported) {
        g_failureReported = true;
        plat::MessageBox("Bad..", "FillGodPalette", plat::MB_OK);
    }
    plat::RGB live[256];
    for (int i = 0; i < 256; ++i) {
        const PalEntry& e = g_LogPalette.entries[i];
        g_DibHeader.colours[i][0] = e.blue;
        g_DibHeader.colours[i][1] = e.green;
        g_DibHeader.colours[i][2] = e.red;
        g_DibHeader.colours[i][3] = 1;
        live[i] = plat::RGB{e.red, e.green, e.blue};
    }
    plat::SetPalette(0, 256, live);
}

// The game palette scaled by num / den, channel by channel, rounding down.
void ScaledGamePalette(PalEntry out[256], int num, int den) {
    for (int i = 0; i < 256; ++i) {
        // The whole entry is copied first so that its flags come along. A red of 201 at 30 / 60
        // gives 6030 / 60 = 100. den must not be 0, and a num above den could wrap the eight-bit
        // result.
        out[i] = GamePalette[i];
        out[i].red = uint8_t(GamePalette[i].red * num / den);
        out[i].green = uint8_t(GamePalette[i].green * num / den);
        out[i].blue = uint8_t(GamePalette[i].blue * num / den);
    }
}

// Entries first..last of the game palette scaled by num / den, the others
// as they are.
void ScaleRange(PalEntry work[256], uint8_t first, uint8_t last, int num, int den) {
    // Scaling starts from GamePalette, not from work, so rounding losses do not add up over a
    // fade. The int counter lets last be 255 without wrapping; a first above last changes nothing.
    for (int i = first; i <= last; ++i) {
        work[i].red = uint8_t(GamePalette[i].red * num / den);
        work[i].green = uint8_t(GamePalette[i].green * num / den);
        work[i].blue = uint8_t(GamePalette[i].blue * num / den);
    }
}

void CopyGamePalette(PalEntry work[256]) {
    for (int i = 0; i < 256; ++i) work[i] = GamePalette[i];
}

// The channels a code selects: red, green, blue.
void Channels(int16_t channel, bool sel[3]) {
    sel[0] = channel == kChannelRed || channel == kChannelWhite;
    sel[1] = channel == kChannelGreen || channel == kChannelWhite;
    sel[2] = channel == kChannelBlue || channel == kChannelWhite;
}

uint8_t* Channel(PalEntry& e, int c) { return c == 0 ? &e.red : c == 1 ? &e.green : &e.blue; }
uint8_t ChannelOf(const PalEntry& e, int c) { return c == 0 ? e.red : c == 1 ? e.green : e.blue; }

}  // namespace

bool GamePaletteExists() { return g_paletteCreated; }

void CreateGamePalette() {
    DeleteGamePalette();
    g_LogPalette.version = 0x300;
    g_LogPalette.count = 256;
    // Nothing goes live here. The next FillGodPalette overwrites these colours, those of entries 0
    // and 255 included, but keeps the flags.
    for (int i = 0; i < 256; ++i) g_LogPalette.entries[i] = PalEntry{0, 0, 0, PC_RESERVED | PC_NOCOLLAPSE};
    g_LogPalette.entries[0] = PalEntry{0, 0, 0, PC_EXPLICIT};
    g_LogPalette.entries[255] = PalEntry{255, 255, 255, PC_EXPLICIT};
    g_paletteCreated = true;
    g_failureReported = false;
}

void DeleteGamePalette() { g_paletteCreated = false; }

void FillGodPalette(const PalEntry table[256]) {
    if (!table) return;
    for (int i = 0; i < 256; ++i) {
        g_LogPalette.entries[i].red = table[i].red;
        g_LogPalette.entries[i].green = table[i].green;
        g_LogPalette.entries[i].blue = table[i].blue;
    }
    ApplyLogicalPalette(true);
}

void FillGodPaletteRange(const PalEntry table[256], int16_t first, int16_t count) {
    if (!table) return;
    // Entry i comes from table[i], not from table[i - first]. A first of -5 with a count of 10
    // covers entries 0 to 4. Unlike a full fill, this one overwrites the flags and raises no box.
    int from = first < 0 ? 0 : first;
    int to = int(first) + count;
    if (to > 256) to = 256;
    for (int i = from; i < to; ++i) {
        g_LogPalette.entries[i].red = table[i].red;
        g_LogPalette.entries[i].green = table[i].green;
        g_LogPalette.entries[i].blue = table[i].blue;
        g_LogPalette.entries[i].flags = 1;
    }
    ApplyLogicalPalette(false);
}

void PaletteFadeIn(int16_t) {
    // Callers such as MessageBoxTyped can therefore ask for a visible palette without checking. A
    // range fade-out also leaves PaletteShown at 0, so this fade then restarts the whole palette
    // from black.
    if (PaletteShown == 1) return;
    PaletteShown = 1;
    PalEntry step[256];
    for (int i = 0; i <= kFadeSteps; ++i) {
        ScaledGamePalette(step, i, kFadeSteps);
        FillGodPalette(step);
    }
    FillGodPalette(GamePalette);
    PaletteBlack = 0;
}

void PaletteFadeOut(int16_t) {
    if (PaletteShown == 0) return;
    PaletteShown = 0;
    PalEntry step[256];
    for (int i = kFadeSteps; i >= 0; --i) {
        ScaledGamePalette(step, i, kFadeSteps);
        FillGodPalette(step);
    }
    PalEntry black[256];
    FillGodPalette(black);
    PaletteBlack = 1;
}

void BlackoutPalette() {
    PalEntry table[256];
    table[0] = g_LogPalette.entries[0];
    table[255] = g_LogPalette.entries[255];
    FillGodPalette(table);
    PaletteBlack = 1;
}

void CopyLivePaletteToGame() {
    for (int i = 0; i < 256; ++i) {
        GamePalette[i].red = g_LogPalette.entries[i].red;
        GamePalette[i].green = g_LogPalette.entries[i].green;
        GamePalette[i].blue = g_LogPalette.entries[i].blue;
    }
}

void ClearAndFadeIn() {
    // The ports are cleared before the fade, so a palette coming up from black shows the cleared
    // picture, not the old one.
    PortClear(&PristinePort, 1);
    PortClear(&ScreenPort, 1);
    PortCopyRect(&ScreenPort, &DisplayPort, &ScreenRect, &ScreenRect);
    PaletteFadeIn(1);
}

namespace {
// Steps s = from..to (either way) with entries first..last at s / 16 of the
// game colours, each after its wait; then the range at end / 1.
void RangeFade(int16_t ticks, uint8_t first, uint8_t last, int from, int to, int end) {
    PalEntry work[256];
    // Entries outside the range hold their full game colours in each table, so the first fill
    // lights them at once.
    CopyGamePalette(work);
    int dir = from <= to ? 1 : -1;
    for (int s = from;; s += dir) {
        ScaleRange(work, first, last, s, kRangeFadeSteps);
        WaitTicks(ticks);
        FillGodPalette(work);
        // Tested after the fill so that `to` itself is shown in either direction: 1 to 16 makes 16
        // steps, 16 to 0 makes 17.
        if (s == to) break;
    }
    ScaleRange(work, first, last, end, 1);
    FillGodPalette(work);
}
}  // namespace

void PaletteRangeFadeIn(int16_t ticks, uint8_t first, uint8_t last) {
    if (PaletteShown) return;
    PaletteShown = 1;
    RangeFade(ticks, first, last, 1, kRangeFadeSteps, 1);
}

void PaletteRangeFadeOut(int16_t ticks, uint8_t first, uint8_t last) {
    if (!PaletteShown) return;
    PaletteShown = 0;
    // The range stays black afterwards; the rest of the palette stays lit.
    RangeFade(ticks, first, last, kRangeFadeSteps, 0, 0);
}

void PaletteChannelRise(int16_t ticks, uint8_t steps, int16_t channel) {
    bool sel[3];
    Channels(channel, sel);
    PalEntry work[256];
    CopyGamePalette(work);
    // The raised colours stay live at the end; a later fill from GamePalette undoes them. A
    // channel that would pass 255 stops where it is: 249 rises to 255, 250 stays.
    for (int n = 0; n < steps; ++n) {
        for (PalEntry& e : work)
            for (int c = 0; c < 3; ++c)
                if (sel[c] && *Channel(e, c) + kFlashStep < 256) *Channel(e, c) = uint8_t(*Channel(e, c) + kFlashStep);
        WaitTicks(ticks);
        FillGodPalette(work);
    }
}

void PaletteChannelFlash(int16_t ticks, uint8_t steps, int16_t channel) {
    bool sel[3];
    Channels(channel, sel);
    PalEntry work[256];
    CopyGamePalette(work);
    for (PalEntry& e : work)
        for (int c = 0; c < 3; ++c)
            if (sel[c]) *Channel(e, c) = 255;
    for (int n = 0; n <= steps; ++n) {
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 3; ++c) {
                uint8_t* v = Channel(work[i], c);
                // A channel sinks only while it stays above its game value: over 0 it goes 255,
                // 249 and so on down to 3, and stops. The copy after the loop removes what is
                // left, also when steps was too small to get that far.
                if (sel[c] && *v - kFlashStep > ChannelOf(GamePalette[i], c)) *v = uint8_t(*v - kFlashStep);
            }
        WaitTicks(ticks);
        FillGodPalette(work);
    }
    CopyGamePalette(work);
    FillGodPalette(work);
}

void PaletteResetForTests() {
    for (PalEntry& e : GamePalette) e = PalEntry{};
    PaletteShown = 0;
    PaletteBlack = 0;
    g_LogPalette = LogPalette{};
    g_paletteCreated = false;
    g_failureReported = false;
}
KEZ_REGISTER_TEST_RESET(g_paletteResetRegistered, Graphics, &PaletteResetForTests);
