// Sprite fonts: a ".FNT" description that maps character codes to the
// glyph sprites of a sprite file, the font record that holds them, the text
// drawer with its inline codes, and the character map Asc2Map through which
// every character passes first.
#pragma once
#include <cstdint>

// Entry c is the code that stands for character c in the fonts' character
// maps; the identity until loaded.
extern uint8_t Asc2Map[256];

// Loads Asc2Map from the text file of that base name with ".txt" in the
// Data folder: line i holds entry i as "%hd,"; a "~" line ends it. 1 when
// the file was read, 0 when it did not open (the map stays as it was).
int16_t Load_Asc2Map(const char* name);

void SpriteFontsResetForTests();
