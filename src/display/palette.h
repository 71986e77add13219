// The game palette, the live palette behind it and the effects that move
// between them: whole-palette fades, range fades and channel flashes. Every
// palette change of the system ends in FillGodPalette.
#pragma once
#include <cstdint>

#include "core/types.h"

// The colours the screens want; the fades and flashes start from it and
// never change it.
extern PalEntry GamePalette[256];
// Whether the display shows the palette (1) or is faded to black (0).
extern uint8_t PaletteShown;
// 1 after a fade-out or a blackout, 0 after a fade-in; nothing reads it.
extern int16_t PaletteBlack;

// The logical palette: its colours are the live ones; its flags were set
// when the game palette was created.
constexpr uint8_t PC_RESERVED = 0x01;
constexpr uint8_t PC_EXPLICIT = 0x02;
constexpr uint8_t PC_NOCOLLAPSE = 0x04;
struct LogPalette {
    uint16_t version = 0x300;
    uint16_t count = 256;
    PalEntry entries[256];
};
extern LogPalette g_LogPalette;
// Whether the game palette exists; without it a palette cannot be applied.
bool GamePaletteExists();

void CreateGamePalette();
void DeleteGamePalette();
void FillGodPalette(const PalEntry table[256]);
void FillGodPaletteRange(const PalEntry table[256], int16_t first, int16_t count);
void PaletteFadeIn(int16_t unused);
void PaletteFadeOut(int16_t unused);
void BlackoutPalette();
void CopyLivePaletteToGame();
void ClearAndFadeIn();

// Channel codes of the flashes.
constexpr int16_t kChannelRed = 1;
constexpr int16_t kChannelGreen = 2;
constexpr int16_t kChannelBlue = 3;
constexpr int16_t kChannelWhite = 4;

// ticks: the wait before each step, in countdown-clock ticks.
void PaletteRangeFadeIn(int16_t ticks, uint8_t first, uint8_t last);
void PaletteRangeFadeOut(int16_t ticks, uint8_t first, uint8_t last);
void PaletteChannelRise(int16_t ticks, uint8_t steps, int16_t channel);
void PaletteChannelFlash(int16_t ticks, uint8_t steps, int16_t channel);

void PaletteResetForTests();
