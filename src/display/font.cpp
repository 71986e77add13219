// The plain text fonts and the text routines over them.
#include "display/font.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/core.h"
#include "core/dataroot.h"
#include "core/display.h"
#include "core/files.h"
#include "core/log.h"
#include "display/fatal.h"
#include "display/ports.h"
#include "platform/files.h"
#include "platform/platform.h"

// Loads up to five text fonts one behind the other into the font work buffer, and measures, draws,
// wraps and fills in text with them. LoadFonts has to run first: a font that is not loaded has
// width 0 and draws nothing. It passes each file through TextFontProblem, which is why DrawGlyph
// can walk the glyph rows without bounds checks. WrapTextLines leaves its lines and their font in
// shared globals, from which DrawTextLines draws them. FormatWithArgTable fills the "%s" marks of
// a text from g_TextArgTable.
const char* const kTextFontFileNames[kTextFontCount] = {"icfont10.chr", "icfont12.chr", "icfont18.chr",
                                                        "icfont24.chr", "icfont30.chr"};

int8_t g_TextFontWidths[kTextFontCount][256] = {};
int8_t g_TextFontHeights[kTextFontCount] = {};
int16_t g_TextFontCount = 0;
Rect16 TextClipRect;
char WrappedLines[kWrappedLineMax][kWrappedLineSize] = {};
int16_t WrappedLineCount = 0;
int16_t WrappedFont = 0;
char g_TextArgTable[kTextArgCount][kTextArgSize] = {};

namespace {

// A font file starts with 256 two-byte offsets, one for each character code.
constexpr size_t kOffsetTableBytes = 512;

// Where each font starts in the font memory and how long it is; a font is
// drawn from only when it is marked loaded.
const uint8_t* g_fontStart[kTextFontStarts] = {};
int32_t g_fontSize[kTextFontCount] = {};
bool g_fontLoaded[kTextFontCount] = {};

uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// Walks one glyph row from data[*pos]: calls span(column, count) for each
// run, relative to the row's start, and leaves *pos after the row. The row
// ends at a 0 byte or once skips and runs have covered `width` pixels. With
// a size, every byte is checked to lie below it and false means the row
// runs past the end.
template <bool kChecked, typename Span>
bool WalkRow(const uint8_t* data, size_t size, size_t* pos, int32_t width, Span span) {
    size_t p = *pos;
    int32_t column = 0;
    // Counts the pixels still to cover. In a row 10 wide, a skip of 4 and a run of 6 end the row
    // at once, with no 0 byte behind them; the next byte already belongs to the next row.
    int32_t budget = width;
    for (;;) {
        if (kChecked && p >= size) return false;
        uint8_t code = data[p++];
        if (code == 0) break;
        int32_t n;
        // Three codes: 0x80 0x05 skips five columns, 0x03 with one pixel byte is a run of three,
        // and 0x83 with three pixel bytes also covers three columns.
        if (code == 0x80) {
            if (kChecked && p >= size) return false;
            n = data[p++];
        } else if (code < 0x80) {
            if (kChecked && p >= size) return false;
            ++p;   // the run's pixel byte: glyphs are one colour
            n = code;
            span(column, n);
        } else {
            n = code & 0x7F;
            // Compares with the bytes left instead of adding to p; p is at most size here, so the
            // subtraction cannot wrap.
            if (kChecked && size - p < size_t(n)) return false;
            p += size_t(n);
            span(column, n);
        }
        column += n;
        budget -= n;
        if (budget <= 0) break;
    }
    *pos = p;
    return true;
}

// Tells a loaded font by its start address. DrawGlyph refuses other pointers, since only loaded
// fonts have had their glyphs checked.
int FontIndexOf(const uint8_t* data) {
    for (int n = 0; n < kTextFontCount; ++n)
        if (g_fontLoaded[n] && g_fontStart[n] == data) return n;
    return -1;
}

// Every access by font number goes through this test, so a number out of range, as a text's "~9"
// can give, reaches no table.
bool FontUsable(int16_t font) { return font >= 0 && font < kTextFontCount && g_fontLoaded[font]; }

int8_t Advance(int16_t font, uint8_t c) { return FontUsable(font) ? g_TextFontWidths[font][c] : 0; }

// The text clip: the given rectangle cut to the port.
void SetTextClip(const Port* port, int left, int top, int right, int bottom) {
    int pw = port ? PortDrawWidth(port) : 0, ph = port ? PortDrawHeight(port) : 0;
    // The cut to the port here and the right and bottom edges, which DrawGlyph treats as
    // exclusive, together keep the spans inside the rows.
    TextClipRect.left = int16_t(std::max(left, 0));
    TextClipRect.top = int16_t(std::max(top, 0));
    TextClipRect.right = int16_t(std::min(right, pw));
    TextClipRect.bottom = int16_t(std::min(bottom, ph));
}

// Marks every font unloaded; the starts point to start.
void ForgetFonts(const uint8_t* start) {
    g_TextFontCount = 0;
    std::memset(g_TextFontWidths, 0, sizeof(g_TextFontWidths));
    std::memset(g_TextFontHeights, 0, sizeof(g_TextFontHeights));
    std::fill(std::begin(g_fontStart), std::end(g_fontStart), start);
    std::fill(std::begin(g_fontSize), std::end(g_fontSize), 0);
    std::fill(std::begin(g_fontLoaded), std::end(g_fontLoaded), false);
}

// A font file that is there but cannot be used: said once, with what the
// program goes on without.
void ReportBadFont(DataFile& file, const std::string& why) {
    file.Refuse(why);
    const std::string text = "Font file damaged: " + file.Refusal() +
                             ".\nThe texts of this font and of the fonts after it are not drawn.";
    LogErr(text.c_str(), __FILE__, __LINE__);
}

// Draws each character of text in one font, from x, advancing by each
// advance width; the clip is set by the caller.
void DrawPlain(Port* port, const char* text, int x, int y, uint8_t colour, int16_t font) {
    const uint8_t* data = TextFontData(font);
    for (const char* p = text; *p; ++p) {
        uint8_t c = uint8_t(*p);
        if (data) DrawGlyph(port, data, c, int16_t(x), int16_t(y), colour);
        x += Advance(font, c);
    }
}

}  // namespace

const char* TextFontProblem(const uint8_t* data, size_t size) {
    if (!data || size < kOffsetTableBytes) return "shorter than its glyph table";
    // Glyphs often share one offset; each is checked once.
    uint16_t checked[256];
    int checkedCount = 0;
    for (int c = 0; c < 256; ++c) {
        uint16_t offset = U16(data + 2 * c);
        if (std::find(checked, checked + checkedCount, offset) != checked + checkedCount) continue;
        // The glyph's width and height take 4 bytes, which must fit too: offset 512 needs a file
        // of at least 516 bytes.
        if (size_t(offset) < kOffsetTableBytes || size_t(offset) + 4 > size) return "glyph offset outside the file";
        int32_t w = U16(data + offset), h = U16(data + offset + 2);
        size_t pos = size_t(offset) + 4;
        // Walks the rows just as drawing does, but checked. DrawGlyph relies on this walk, so a
        // change to the row format has to go through WalkRow and not into one of the two callers.
        for (int32_t row = 0; row < h; ++row)
            if (!WalkRow<true>(data, size, &pos, w, [](int32_t, int32_t) {})) return "glyph rows outside the file";
        checked[checkedCount++] = offset;
    }
    return nullptr;
}

int16_t LoadFonts() {
    auto* memory = static_cast<uint8_t*>(g_WorkBuffers[kWorkFonts]);
    // Done before the test for memory, so a failed load leaves no font marked as loaded from an
    // earlier one.
    ForgetFonts(memory);
    if (!memory) return 0;

    int32_t used = 0;
    for (int n = 0; n < kTextFontCount; ++n) {
        uint8_t* dest = memory + used;
        DataFile file(kTextFontFileNames[n], 2);
        // A font file that is not there stops the loading without a word;
        // one that is there but cannot be read is said.
        if (!file.found()) {
            if (!file.missing()) ReportBadFont(file, file.why());
            // Loading stops at the first font that fails, so the loaded fonts are always numbers 0
            // to g_TextFontCount - 1.
            break;
        }
        const std::string& path = file.path();
        // Recorded before the open, so that a fatal report which names a file names this one.
        SetErrorFileName(path.c_str());
        int32_t handle = kCoreFileNone;
        if (!CoreFileOpen(path, &handle, kFileRead)) {
            ReportBadFont(file, plat::FileErrorText());
            break;
        }
        const int64_t size = CoreFileSize64(handle);
        // The size is held against what the earlier fonts have left of the memory before a byte is
        // read, because the file is read straight into its final place.
        if (size <= 0 || size > kTextFontMemory - used) {
            CoreFileClose(handle);
            ReportBadFont(file, size == 0 ? "empty" : size < 0 ? "its size cannot be told"
                                                                : "too large for the font memory");
            break;
        }
        int32_t got = int32_t(size);
        if (!CoreFileRead(handle, dest, &got) || got != size) {
            CoreFileClose(handle);
            GraphicsFatal(0, 0, 0);
        }
        CoreFileClose(handle);
        if (const char* why = TextFontProblem(dest, size_t(size))) {
            ReportBadFont(file, why);
            break;
        }
        for (int c = 0; c < 256; ++c) {
            uint16_t offset = U16(dest + 2 * c);
            // One column more than the glyph's width, as the gap to the next character: a glyph 7
            // wide advances 8.
            g_TextFontWidths[n][c] = int8_t(uint8_t((U16(dest + offset) & 0xFF) + 1));
        }
        // Character 65, "A", gives the height for the whole font. Line spacing and the area copied
        // to the display depend on it, not on the tallest glyph.
        g_TextFontHeights[n] = int8_t(U16(dest + U16(dest + 2 * 65) + 2) & 0xFF);
        g_fontStart[n] = dest;
        g_fontSize[n] = int32_t(size);
        // Set only after all checks and tables are done, since this mark is what lets the text
        // routines use the font.
        g_fontLoaded[n] = true;
        used += int32_t(size);
        // After the last font this writes one entry past the font count, so g_fontStart needs at
        // least kTextFontCount + 1 entries.
        g_fontStart[n + 1] = memory + used;
        ++g_TextFontCount;
    }
    return g_TextFontCount;
}

const uint8_t* TextFontData(int16_t font) { return FontUsable(font) ? g_fontStart[font] : nullptr; }

int32_t TextFontSize(int16_t font) { return FontUsable(font) ? g_fontSize[font] : 0; }

int16_t TextWidth(const char* text, int16_t font) {
    if (!text) return 0;
    int32_t width = 0;
    // The cast to uint8_t matters: a character above 127 may be negative as a char and would index
    // in front of the width table.
    for (const char* p = text; *p; ++p) width += Advance(font, uint8_t(*p));
    return int16_t(width);
}

void DrawGlyph(Port* port, const uint8_t* fontData, uint8_t c, int16_t x, int16_t y, uint8_t colour) {
    if (!port || FontIndexOf(fontData) < 0) return;
    uint8_t* px = PortLock(port);
    if (!px) {
        if (g_UseDirDraw) LogErr("Failed to get base addr!", __FILE__, __LINE__);
        return;
    }
    const int left = std::max<int>(TextClipRect.left, 0);
    // The port's size is applied again because TextClipRect is shared and may have been set for
    // another port.
    const int right = std::min<int>(TextClipRect.right, PortDrawWidth(port));
    const int top = TextClipRect.top;
    const int bottom = std::min<int>(TextClipRect.bottom, PortDrawHeight(port));
    const uint8_t* glyph = fontData + U16(fontData + 2 * c);
    const int32_t w = U16(glyph), h = U16(glyph + 2);
    size_t pos = 4;
    for (int32_t row = 0; row < h; ++row) {
        int screenY = y + row;
        if (screenY >= bottom) break;
        // A row above the clip is not drawn but still has to be walked: rows differ in length, and
        // only the walk finds where the next one starts. Below the clip nothing more is needed, so
        // the loop just ends.
        if (screenY < top || screenY < 0) {
            WalkRow<false>(glyph, 0, &pos, w, [](int32_t, int32_t) {});
            continue;
        }
        uint8_t* line = px + size_t(screenY) * size_t(port->pitch);
        WalkRow<false>(glyph, 0, &pos, w, [&](int32_t column, int32_t n) {
            // With x at -3 and left at 0, a run of 5 from column 0 is cut to pixels 0 and 1. A run
            // wholly outside gives from >= to and is dropped.
            int from = std::max(x + column, left), to = std::min(x + column + n, right);
            if (from < to) std::memset(line + from, colour, size_t(to - from));
        });
    }
    PortUnlock(port);
}

void DrawTextToScreen(const char* text, int16_t x, int16_t y, uint8_t colour, int16_t font) {
    if (!text) return;
    PortSetFont(&ScreenPort, font);
    SetTextClip(&ScreenPort, x, y, 639, 479);
    DrawPlain(&ScreenPort, text, x, y, colour, font);
}

void DrawTextShown(const char* text, int16_t x, int16_t y, uint8_t colour, int16_t font) {
    if (!text) return;
    PortSetFont(&DisplayPort, font);
    // The text is drawn into the screen port first and only its own rectangle is copied to the
    // display, so whatever else has changed in the screen port stays unseen.
    DrawTextToScreen(text, x, y, colour, font);
    int height = FontUsable(font) ? g_TextFontHeights[font] : 0;
    Rect16 r{x, y, int16_t(x + TextWidth(text, font)), int16_t(y + height + 1)};
    PortCopyRect(&ScreenPort, &DisplayPort, &r, &r);
}

void DrawTextEscaped(Port* port, const char* text, int16_t x, int16_t y, uint8_t colour, int16_t font) {
    if (!port || !text) return;
    // Kept because "~A" returns to it after other colours.
    const uint8_t defaultColour = colour;
    PortSetFont(port, font);
    SetTextClip(port, x, y, g_DisplayWidth - 1, g_DisplayHeight - 1);
    int cx = x;
    const char* p = text;
    int32_t count = int32_t(std::strlen(text));
    while (count > 0) {
        uint8_t c = uint8_t(*p);
        if (c == '~') {
            uint8_t code = uint8_t(p[1]);
            if (code == 0) break;   // a lone "~" at the end: nothing follows to draw
            // "~2" switches to font 2 and "~C" to colour 2, as 67 - 65. The letter A is taken for
            // the default colour, so it does not select colour 0.
            if (code >= '0' && code <= '9') font = int16_t(code - '0');
            else if (code == 'A') colour = defaultColour;
            else colour = uint8_t(code - 65);
            p += 2;
            count -= 2;
            if (count <= 0) break;
            c = uint8_t(*p);
        }
        if (const uint8_t* data = TextFontData(font)) DrawGlyph(port, data, c, int16_t(cx), y, colour);
        // Advances even if no glyph was drawn; with a font that is not loaded the advance is 0, so
        // the text after it keeps its place.
        cx += Advance(font, c);
        ++p;
        --count;
    }
}

void DrawTextToScreenCentred(const char* text, int16_t x, int16_t y, uint8_t colour, int16_t font) {
    DrawTextToScreen(text, int16_t(x - TextWidth(text, font) / 2), y, colour, font);
}

void DrawTextShownCentred(const char* text, int16_t x, int16_t y, uint8_t colour, int16_t font) {
    DrawTextShown(text, int16_t(x - TextWidth(text, font) / 2), y, colour, font);
}

void DrawTextEscapedCentred(Port* port, const char* text, int16_t x, int16_t y, uint8_t colour, int16_t font) {
    DrawTextEscaped(port, text, int16_t(x - TextWidth(text, font) / 2), y, colour, font);
}

int16_t WrapTextLines(const char* text, const Rect16* rect, int16_t font) {
    WrappedLineCount = 0;
    WrappedFont = font;
    if (!text || !rect) return 0;
    // The 4 pixels taken off the width and the height are a margin; a rectangle 50 high has 46 for
    // its lines.
    const int32_t widthLimit = rect->right - rect->left - 4;
    const int32_t heightLimit = rect->bottom - rect->top - 4;
    const int32_t lineHeight = (FontUsable(font) ? g_TextFontHeights[font] : 0) + 1;
    int32_t usedHeight = 0;
    size_t lineStart = 0, pos = 0, breakAt = 0;
    int32_t width = 0;
    while (WrappedLineCount < kWrappedLineMax) {
        uint8_t c = uint8_t(text[pos]);
        width += Advance(font, c);
        // Remembers the last place where the line may end. With a limit of 30 and characters 8
        // wide, "ab cd" reaches 32 at "c", so the line becomes "ab" and the next one starts at
        // "c".
        if (c == ' ' || c == 13 || c == 0) breakAt = pos;
        if (c == 13 || c == 0 || width > widthLimit) {
            // The line runs to the last break point; without one it is
            // empty and its first character is dropped.
            size_t length = std::min(breakAt - lineStart, size_t(kWrappedLineSize - 1));
            char* line = WrappedLines[WrappedLineCount++];
            MemMoveBytes(text + lineStart, line, int32_t(length));
            line[length] = '\0';
            if (text[breakAt] == 0) break;
            // Goes back to just behind the break and measures those characters again for the new
            // line. The space or return at the break belongs to neither line.
            pos = lineStart = breakAt + 1;
            breakAt = lineStart;
            width = 0;
            usedHeight += lineHeight;
            if (usedHeight + lineHeight >= heightLimit) break;
            continue;
        }
        ++pos;
    }
    return WrappedLineCount;
}

void DrawTextLines(Port* port, const Rect16* rect, uint8_t colour, int16_t alignment) {
    if (!port || !rect || alignment < 0 || alignment > 2) return;
    const int fontHeight = FontUsable(WrappedFont) ? g_TextFontHeights[WrappedFont] : 0;
    int y = rect->top;
    const int n = std::clamp<int>(WrappedLineCount, 0, kWrappedLineMax);
    for (int i = 0; i < n; ++i) {
        const char* line = WrappedLines[i];
        switch (alignment) {
            case 0:
                DrawTextEscaped(port, line, rect->left, int16_t(y), colour, WrappedFont);
                y += fontHeight + 1;
                break;
            case 1:
                // The font height is added before the drawing here and after it in the other
                // cases. With height 12, centred lines stand at top + 12 and top + 25,
                // left-aligned ones at top and top + 13.
                y += fontHeight;
                DrawTextEscapedCentred(port, line, int16_t(rect->left + (rect->right - rect->left) / 2), int16_t(y),
                                       colour, WrappedFont);
                y += 1;
                break;
            default: {
                int lineWidth = TextWidth(line, WrappedFont);
                int x = (lineWidth < rect->right - rect->left && lineWidth > 1) ? rect->right - lineWidth : rect->left;
                DrawTextEscaped(port, line, int16_t(x), int16_t(y), colour, WrappedFont);
                y += fontHeight + 1;
                break;
            }
        }
    }
}

// Replaces the first match of pattern at or after start and returns the position behind the
// replacement, from which a caller can go on. It returns -1 if nothing matches or start lies
// outside the text. The result always ends within capacity, with its tail cut if need be.
int32_t BufferReplace(char* buffer, int32_t capacity, int32_t start, const char* pattern, int32_t patternLength,
                      const char* replacement, int32_t replacementLength) {
    if (!buffer || capacity <= 0) return -1;
    // The search for the end stops at capacity - 1, and a terminator is put there, so a buffer
    // without one becomes a proper string first.
    int32_t length = int32_t(strnlen(buffer, size_t(capacity - 1)));
    buffer[length] = '\0';
    if (start < 0 || start > length) return -1;
    int32_t found;
    // Without a pattern the patternLength characters at start are replaced; a length that is
    // negative or too long means the rest of the text.
    if (!pattern) {
        found = start;
        if (patternLength < 0 || patternLength > length - start) patternLength = length - start;
    } else {
        if (patternLength < 0) return -1;
        found = -1;
        for (int32_t i = start; i + patternLength <= length; ++i) {
            if (std::memcmp(buffer + i, pattern, size_t(patternLength)) == 0) {
                found = i;
                break;
            }
        }
        if (found < 0) return -1;
    }
    // Without a replacement this is only a search, and the text stays as it is.
    if (!replacement) return found;
    replacementLength = std::max(replacementLength, 0);
    // The text after the pattern moves to follow the replacement; whatever
    // would pass the capacity is cut.
    const int32_t room = capacity - 1;
    const int32_t tailFrom = found + patternLength;
    const int32_t tailLength = length - tailFrom;
    // Capacity 9, "ab%scd" and "12345": room is 8 and found 2, so keep is 5 and tailTo 7. Only 1
    // of the 2 tail characters fits, and the result is "ab12345c".
    const int32_t keep = std::min(replacementLength, room - found);
    const int32_t tailTo = found + keep;
    const int32_t tailKeep = std::max(0, std::min(tailLength, room - tailTo));
    // The tail has to move first, or a replacement longer than the pattern would overwrite it.
    // MemMoveBytes takes the source before the destination, the reverse of memcpy.
    MemMoveBytes(buffer + tailFrom, buffer + tailTo, tailKeep);
    MemMoveBytes(replacement, buffer + found, keep);
    buffer[tailTo + tailKeep] = '\0';
    return tailTo;
}

void SubstituteStrings(char* buffer, int32_t bufferSize, const char* pattern) {
    if (!buffer || !pattern || bufferSize <= 0) return;
    int32_t position = 0;
    int arg = 0;
    for (const char* p = pattern; *p && arg < kTextArgCount; ++p) {
        // Each "%" in the pattern uses up one argument, whatever letter follows it, but in the
        // buffer only "%s" is replaced.
        if (*p != '%') continue;
        const char* s = g_TextArgTable[arg++];
        int32_t next = BufferReplace(buffer, bufferSize, position, "%s", 2, s, int32_t(strnlen(s, kTextArgSize - 1)));
        if (next < 0) break;
        // Going on behind the inserted text keeps a "%s" inside an argument from being replaced in
        // its turn.
        position = next;
    }
}

const char* FormatWithArgTable(const char* text) {
    // One buffer serves all calls, so a result holds only until the next call and must not be
    // passed back in as text: the first step would empty it.
    static char buffer[kFormatBufferSize];
    buffer[0] = '\0';
    if (!text) return buffer;
    size_t n = strnlen(text, kFormatBufferSize - 1);
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
    // The untouched text serves as the pattern, because the buffer changes while its marks are
    // being counted.
    SubstituteStrings(buffer, kFormatBufferSize, text);
    return buffer;
}

void TextFontsResetForTests() {
    // The starts become null, so no font points into a work buffer that a later test may have
    // freed.
    ForgetFonts(nullptr);
    TextClipRect = Rect16{};
    std::memset(WrappedLines, 0, sizeof(WrappedLines));
    WrappedLineCount = 0;
    WrappedFont = 0;
    std::memset(g_TextArgTable, 0, sizeof(g_TextArgTable));
}
KEZ_REGISTER_TEST_RESET(g_textFontsResetRegistered, Graphics, &TextFontsResetForTests);
