// Sprite fonts: a ".FNT" description that maps character codes to the
// glyph sprites of a sprite file, the font record that holds them, the text
// drawer with its inline codes, and the character map Asc2Map through which
// every character passes first.
#pragma once
#include <cstdint>
#include <string>

struct Port;
struct Sprite;

// A sprite font. LoadFont places the record at the start of the caller's
// block, the glyph pointer table after it (unless the caller gives one) and
// the glyph sprites after the table.
struct alignas(8) FontRecord {
    int32_t spacing = 0;      // pixels after each glyph
    int32_t colourMode = 0;   // 0: the glyphs' own colours; else silhouettes in colour
    int32_t scale = 0;        // of the scaled blitters: 0 full size, 1 half, n one (n + 1)th
    uint8_t colour = 0;
    Sprite** glyphs = nullptr;
    Port* port = nullptr;
    int16_t charMap[256] = {};   // glyph number by translated code, -1 none
};

constexpr int32_t kFontDescriptionMax = 4096;   // bytes of a ".FNT" file
constexpr int kFontGlyphMax = 256;               // glyphs a font can hold
// A block that holds a font whose glyph file has sprFileBytes bytes, when no
// glyph sprite is used for two codes.
int64_t FontBlockBytes(int64_t sprFileBytes);

// Loads the ".FNT" description at path and its glyph sprites (a sprite file
// of the Fonts folder) into the block at record, blockBytes long. A given
// glyph table must hold kFontGlyphMax pointers. The record draws into port
// (null: the screen port). 1 on success, 0 on failure; *bytesUsed (when
// given) is what the font takes of the block.
int32_t LoadFont(const char* path, FontRecord* record, int64_t blockBytes, int32_t* bytesUsed, int32_t spacing,
                 Sprite** glyphTable, uint8_t colour, int32_t colourMode, Port* port);
int32_t LoadFontSimple(const char* path, FontRecord* record, int64_t blockBytes, int32_t* bytesUsed);
// A font of the Fonts folder by its name: a block (CORE_ALLOC_PTR) sized for
// the glyph file "<name>.SPR", holding the record loaded from "<name>.FNT"
// (the owner frees the block). Null when the memory could not be had
// (*noMemory) or a file could not be used (FontLoadRefusal says which and
// why).
FontRecord* LoadNamedFont(const char* name, int64_t* blockBytes, bool* noMemory);
// Why the last LoadFont or LoadNamedFont failed, for its caller's report:
// "<file as it lies on disk>: <why>", the file being the description or its
// glyph file.
const std::string& FontLoadRefusal();
// Whether the last LoadNamedFont failed because nothing at all stands where
// its glyph file belongs.
bool FontGlyphFileMissing();

// Draws text from x, y with the inline codes "^B" (offset), "^C" and a
// number 0 to 255 (colour; "^C" again puts the colour back), "^U" and a
// number (underline; "^U" again ends it); "^^" stands for "^".
void DrawFontText(FontRecord* record, const char* text, int32_t x, int32_t y);
// The same for at most count characters (codes, their letters and digits
// and drawn characters count); with the offset on, glyphs are drawn at
// x + 1, y + 1.
void DrawFontTextN(FontRecord* record, const char* text, int32_t count, int32_t x, int32_t y);
int32_t FontLineHeight(const FontRecord* record);
int32_t FontStringWidth(const FontRecord* record, const char* text);
int32_t FontTextWidth(const FontRecord* record, const char* text, int32_t count);
void FontSetColor(FontRecord* record, uint8_t colour, int32_t colourMode);
void FontSetSilhouette(FontRecord* record);
void FontClearSilhouette(FontRecord* record);
void FontSetSpacing(FontRecord* record, int32_t spacing);
void FontClearSpacing(FontRecord* record);

// Entry c is the code that stands for character c in the fonts' character
// maps; the identity until loaded.
extern uint8_t Asc2Map[256];

// Loads Asc2Map from the text file of that base name with ".txt" in the
// Data folder: line i holds entry i as "%hd,"; a "~" line ends it. 1 when
// the file was read, 0 when it did not open (the map stays as it was).
int16_t Load_Asc2Map(const char* name);

void SpriteFontsResetForTests();
