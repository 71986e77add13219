// The five plain text fonts ("icfont10.chr" to "icfont30.chr"), the glyph
// drawer with its text clip rectangle, the one-line text routines, the word
// wrapper with its drawer and the small text-buffer helpers.
//
// A font file is a table of 256 16-bit glyph offsets followed by the glyphs:
// width W, height H, then H run-length rows. A row ends at a 0 byte or as
// soon as its skips and runs have covered W pixels. Every file is checked
// whole when it is loaded, so the drawer walks the rows without a test.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/types.h"

struct Port;

constexpr int kTextFontCount = 5;
constexpr int32_t kTextFontMemory = 120000;   // the five files back to back
constexpr int kTextFontStarts = 10;

// The font files in font-number order.
extern const char* const kTextFontFileNames[kTextFontCount];

// Advance widths ((W & 0xFF) + 1 as a signed byte) by font and character,
// and each font's height (the low byte of the H of "A"). Zero for a font
// that is not loaded.
extern int8_t g_TextFontWidths[kTextFontCount][256];
extern int8_t g_TextFontHeights[kTextFontCount];
// Fonts loaded; fonts 0 to count - 1 are the loaded ones.
extern int16_t g_TextFontCount;

// The rectangle DrawGlyph honours: a pixel is drawn when left <= x < right;
// rows above the top are passed over, drawing stops at the first row at or
// below the bottom. It is always cut to the target port as well.
extern Rect16 TextClipRect;

// Lines of the last WrapTextLines.
constexpr int kWrappedLineMax = 40;
constexpr int kWrappedLineSize = 128;   // 127 characters and the terminator
extern char WrappedLines[kWrappedLineMax][kWrappedLineSize];
extern int16_t WrappedLineCount;
extern int16_t WrappedFont;

// Loads the five fonts from the data root into the font memory. A missing
// file stops the loading silently (the later fonts stay unloaded); a damaged
// file, or one that does not fit the memory left, is reported and stops it
// too; a failed read ends the program. Returns the number of fonts loaded.
int16_t LoadFonts();
// The data of a loaded font (its file image), or null.
const uint8_t* TextFontData(int16_t font);
int32_t TextFontSize(int16_t font);
// Checks a font file image: every glyph offset, width, height and row lies
// inside the size bytes. Returns null when sound, else a short reason.
const char* TextFontProblem(const uint8_t* data, size_t size);

// The sum of the advance widths of every character (escapes included); 0 for
// a font that is not loaded.
int16_t TextWidth(const char* text, int16_t font);
// Draws one glyph with its top-left corner at x, y in one colour. fontData
// must be the data of a loaded font (TextFontData); anything else draws
// nothing.
void DrawGlyph(Port* port, const uint8_t* fontData, uint8_t c, int16_t x, int16_t y, uint8_t colour);

// Plain text into the screen port, clipped to x, y, 639, 479.
void DrawTextToScreen(const char* text, int16_t x, int16_t y, uint8_t colour, int16_t font);
// As DrawTextToScreen, then presented to the display port.
void DrawTextShown(const char* text, int16_t x, int16_t y, uint8_t colour, int16_t font);
// Text with escapes: "~" and a digit selects that font, "~A" the call's
// colour, "~" and any other character c the colour c - 65. Clipped to x, y,
// display width - 1, display height - 1.
void DrawTextEscaped(Port* port, const char* text, int16_t x, int16_t y, uint8_t colour, int16_t font);
// The same with x first reduced by half the TextWidth of the whole text.
void DrawTextToScreenCentred(const char* text, int16_t x, int16_t y, uint8_t colour, int16_t font);
void DrawTextShownCentred(const char* text, int16_t x, int16_t y, uint8_t colour, int16_t font);
void DrawTextEscapedCentred(Port* port, const char* text, int16_t x, int16_t y, uint8_t colour, int16_t font);

// Splits the text into WrappedLines to fit the rectangle less 4 pixels each
// way; returns the number of lines (at most 40, each cut to 127 characters).
int16_t WrapTextLines(const char* text, const Rect16* rect, int16_t font);
// Draws the wrapped lines: alignment 0 left, 1 centred, 2 right; any other
// draws nothing.
void DrawTextLines(Port* port, const Rect16* rect, uint8_t colour, int16_t alignment);

// The strings that SubstituteStrings puts in place of "%s".
constexpr int kTextArgCount = 16;
constexpr int kTextArgSize = 128;
extern char g_TextArgTable[kTextArgCount][kTextArgSize];
// For each "%" of the pattern in turn, replaces the next "%s" of the
// buffer (a text of at most bufferSize - 1 characters) by the next entry of
// g_TextArgTable. Nothing is written beyond the buffer: a result that does not
// fit is cut.
void SubstituteStrings(char* buffer, int32_t bufferSize, const char* pattern);
// Copies the text into a buffer of 1,024 bytes and substitutes into it with
// the text as pattern.
constexpr int kFormatBufferSize = 1024;
const char* FormatWithArgTable(const char* text);
// In a buffer of capacity bytes holding a 0-terminated text, finds the
// pattern at or after start and replaces it; the rest of the text moves
// (cut at the capacity). Returns the position after the replacement, the
// found position when the replacement is null, -1 when not found. A null
// pattern stands at start and is patternLength long (negative: the rest of
// the text).
int32_t BufferReplace(char* buffer, int32_t capacity, int32_t start, const char* pattern, int32_t patternLength,
                      const char* replacement, int32_t replacementLength);

void TextFontsResetForTests();
