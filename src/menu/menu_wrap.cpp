// Word wrap into list entries, and text boxes: a rectangle of columns and
// font-height lines filled with the newline-separated segments of a text.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/texts.h"
#include "display/ports.h"
#include "menu/menu.h"
#include "menu/menu_internal.h"
#include "sprite/rle_blit.h"
#include "sprite/sprite.h"
#include "sprite/spritefont.h"

namespace {

// Counts of blanks, not pixels, shared by all later wraps until they are set again or ResetWrap
// zeroes them.
int16_t g_indent = 0, g_leftMargin = 0, g_rightMargin = 0;

// A row never holds more than a list text; the indent always leaves room
// for text after it.
constexpr int kRowMax = kMenuTextSize - 1;
constexpr int kIndentMax = kRowMax / 2;

// Both members grow and shrink together: from[k] belongs to chars[k]. Indent blanks carry 0, as
// they come from no place in the text.
struct WrapRow {
    std::string chars;
    std::vector<size_t> from;   // the text position each character came from
};

// Adds rows of the text to list key; the number of text rows added, -1 when
// an add failed.
int32_t WrapInto(int16_t key, int16_t area, int32_t available, const MenuListEntry& templ, const char* text) {
    const size_t length = std::char_traits<char>::length(text);
    const int indent = std::min<int>(g_indent, kIndentMax);
    int32_t added = 0;
    bool failed = false;
    bool firstRow = true;
    WrapRow row;
    auto startRow = [&]() {
        // Only rows after the first hang by the indent.
        row.chars.assign(firstRow ? 0 : size_t(indent), ' ');
        row.from.assign(row.chars.size(), 0);
    };
    // Counts the characters of text alone, so a row that holds just its indent counts as empty.
    const auto body = [&]() { return row.chars.size() - (firstRow ? 0 : size_t(indent)); };
    auto addText = [&](const std::string& rowText) {
        MenuListEntry e = templ;
        e.listKey = key;
        std::snprintf(e.text, sizeof(e.text), "%s", rowText.c_str());
        if (!MenuListAdd(&e)) failed = true;
    };
    auto endRow = [&]() {
        addText(row.chars);
        ++added;
        firstRow = false;
        startRow();
    };
    startRow();
    size_t i = 0;
    while (i < length && !failed) {
        const char c = text[i];
        const char next = i + 1 < length ? text[i + 1] : '\0';
        // Also accepts line breaks and tabs spelled out as a backslash and a letter; these take
        // two characters of the text.
        const bool escape = c == '\\' && (next == 'r' || next == 'n' || next == 't');
        if (c == '\r' || c == '\n' || (escape && next != 't')) {
            // A blank row goes into the list but not into the count, so a text of line breaks
            // alone gives 0.
            i += escape ? 2 : 1;
            if (body() == 0) addText(" ");   // a line break at the start of a row: a blank row
            else endRow();
            continue;
        }
        // A tab becomes one blank. No width is measured here; the next ordinary character measures
        // the row with it.
        if (c == '\t' || escape) {
            row.chars += ' ';
            row.from.push_back(i);
            i += escape ? 2 : 1;
            continue;
        }
        // Any other backslash is dropped and the character after it is handled on its own.
        if (c == '\\') {
            ++i;
            continue;
        }
        // The caret is added unmeasured, so the row is not broken between it and its letter at
        // this step; the letter is measured with it next.
        if (c == '^' && (next == 'B' || next == 'C' || next == 'U' || next == '^')) {
            row.chars += c;
            row.from.push_back(i);
            ++i;
            continue;
        }
        row.chars += c;
        row.from.push_back(i);
        ++i;
        const bool full = row.chars.size() >= size_t(kRowMax);
        if (!full && MenuTextWidth(area, row.chars.c_str()) <= available) continue;
        // The row is too wide: break at the last blank after the indent, or
        // cut the word, always keeping at least one character of text.
        const size_t keepFrom = firstRow ? 0 : size_t(indent);
        size_t cut = row.chars.size();
        size_t blank = row.chars.rfind(' ');
        // If "one two thr" is too wide with no indent, the last blank is at 7 and cut is 8: the
        // row keeps "one two " and "three" starts the next one.
        if (blank != std::string::npos && blank > size_t(indent)) {
            cut = blank + 1;
        } else if (!full) {
            // With no usable blank the row is shortened a character at a time. Stopping at one
            // character past the indent makes each row use up some text, so the loop ends even in
            // a very narrow item.
            while (cut > keepFrom + 1) {
                --cut;
                if (MenuTextWidth(area, row.chars.substr(0, cut).c_str()) <= available) break;
            }
        }
        if (cut < row.chars.size()) {
            // Reading goes back to where the first removed character came from. The map is needed
            // because escapes and dropped backslashes make row and text positions differ.
            i = row.from[cut];
            row.chars.resize(cut);
            row.from.resize(cut);
            if (i < length && text[i] == ' ') ++i;
        }
        endRow();
    }
    if (!failed && body() > 0) {
        addText(row.chars);
        ++added;
    }
    return failed ? -1 : added;
}

// The key names both the list and the menu whose item gives the font and the width.
int16_t Wrap(int16_t key, int16_t item, const MenuListEntry& templ, const char* text) {
    if (MenuLastIndex() < 0 || !text || !*text) return 0;
    const SubMenu* row = MenuFindItem(key, item);
    if (!row) return 0;
    const int16_t area = row->font;
    const int32_t blank = MenuTextWidth(area, " ");
    // An item 200 wide with a blank of 4 and margins of 3 and 2 leaves 180 for text.
    const int32_t available = int32_t(menu_internal::ItemWidth(*row)) - blank * (g_leftMargin + g_rightMargin);
    // Nothing fits a row whose margins take all of it.
    if (available <= 0) return 0;
    // A failed add is reported as 0, but the rows added before it are not taken back here.
    const int32_t added = WrapInto(key, area, available, templ, text);
    return added < 0 ? 0 : int16_t(added);
}

// The segment that starts at p: its length up to a line feed or the end.
size_t SegmentLength(const char* p) {
    size_t n = 0;
    while (p[n] && p[n] != '\n') ++n;
    return n;
}

// Asking for a segment past the last one gives the closing zero of the text, never a place beyond
// it.
const char* SegmentStart(const char* text, int32_t segment) {
    const char* p = text;
    for (int32_t s = 0; s < segment && *p; ++s) {
        p += SegmentLength(p);
        if (*p == '\n') ++p;
    }
    return p;
}

// Measures without the text codes, so that they do not shift aligned or wrapped text.
int32_t StrippedWidth(const FontRecord* font, const char* text, size_t length) {
    std::string piece(text, length);
    std::vector<char> stripped(piece.size() + 1);
    StripTextCodes(piece.c_str(), stripped.data(), stripped.size());
    return FontStringWidth(font, stripped.data());
}

}  // namespace

namespace menu_internal {
int16_t WrapLeftMargin() { return g_leftMargin; }
int16_t WrapLeftMarginWidth(int16_t fontArea) {
    if (g_leftMargin <= 0 || fontArea < 1 || fontArea > kMenuFontAreas) return 0;
    const std::string blanks(size_t(std::min<int16_t>(g_leftMargin, kMenuTextSize - 1)), ' ');
    return MenuTextWidth(fontArea, blanks.c_str());
}
void ResetWrap() { g_indent = g_leftMargin = g_rightMargin = 0; }
}  // namespace menu_internal

// A negative count is ignored here and in the two margin setters, leaving the former value.
void MenuWrapSetHangingIndent(int16_t n) {
    if (n >= 0) g_indent = n;
}
void MenuWrapSetLeftMargin(int16_t n) {
    if (n >= 0) g_leftMargin = n;
}
void MenuWrapSetRightMargin(int16_t n) {
    if (n >= 0) g_rightMargin = n;
}

int16_t MenuListAddWrapped(int16_t key, int16_t item, int16_t rows, int16_t colour, int16_t align, const char* text,
                           int16_t fill) {
    MenuListEntry templ;
    templ.textColour = colour;
    templ.textAlign = align;
    const int16_t added = Wrap(key, item, templ, text);
    // Filling is done on request and only if text rows were added; MenuListAddWrappedAt fills
    // without being asked.
    if (added > 0 && fill == 1) MenuListFillRows(key, rows);
    return added;
}

int16_t MenuListAddWrappedAt(int16_t key, int16_t item, int16_t rows, const MenuListEntry* templ, const char* text) {
    const int16_t added = Wrap(key, item, templ ? *templ : MenuListEntry{}, text);
    if (added > 0) MenuListFillRows(key, rows);
    return added;
}

// Keeps the pointer, not a copy, so the text must outlive its use in the box. Columns and lines
// must be set before, since columns is a divisor here.
int16_t TextBoxSetText(TextBox* box, const char* text) {
    if (!box) return 0;
    box->text = box->current = text ? text : "";
    box->firstRow = 0;
    int32_t segments = 0;
    if (*box->text) {
        // Line feeds separate segments, so two of them make three; an empty text has none.
        segments = 1;
        for (const char* p = box->text; *p; ++p) segments += *p == '\n';
    }
    box->segments = segments;
    // Rounds up: 7 segments in 2 columns take 4 rows.
    box->rows = (segments + box->columns - 1) / box->columns;
    box->maxFirstRow = std::max(0, segments / box->columns - box->lines);
    return 1;
}

int16_t TextBoxInit(TextBox* box, const char* text, const Rect16* rect, int32_t columns, int32_t wrap, int32_t align,
                    FontRecord* font, const Sprite* sprite, int32_t spriteX, int32_t spriteY) {
    if (!box || !rect) return 0;
    *box = TextBox{};
    // At least one column, because the widths and row counts are divided by it.
    box->columns = std::max(columns, 1);
    box->wrap = wrap;
    box->align = align;
    box->spriteX = spriteX;
    box->spriteY = spriteY;
    box->rect = *rect;
    box->font = font;
    box->sprite = sprite;
    box->columnWidth = (rect->right - rect->left) / box->columns;
    box->lineHeight = font ? FontLineHeight(font) : 0;
    const int32_t height = rect->bottom - rect->top;
    // A font without a height fits no line.
    box->lines = box->lineHeight > 0 ? std::max(0, height / box->lineHeight) : 0;
    if (box->lineHeight > 0 && height < box->lineHeight) {
        char message[400];
        // The text is cut to 300 characters to leave room for the numbers in the message. The box
        // is still set up after the warning.
        std::snprintf(message, sizeof(message), "Warning bad hotspot Text= %.300s, font=%d hotspot =%d", text ? text : "",
                      box->lineHeight, height);
        ShowErrorBox("Error", message);
    }
    return TextBoxSetText(box, text);
}

// Segments fill the grid from left to right, then down, starting at box->current. A null port
// means ScreenPort.
int16_t TextBoxDraw(TextBox* box, int32_t copy, Port* port) {
    if (!box) return 0;
    if (!port) port = &ScreenPort;
    if (box->sprite) RleDraw(port, box->sprite, box->spriteX, box->spriteY);
    FontRecord* font = box->font;
    if (font && box->current) {
        // The port and scale are set on the caller's font record and stay so after the call.
        font->port = port;
        font->scale = 0;
        const int32_t blank = StrippedWidth(font, " ", 1);
        const char* p = box->current;
        bool ended = !*p;
        for (int32_t line = 0; line < box->lines && !ended; ++line) {
            for (int32_t col = 0; col < box->columns && !ended; ++col) {
                const size_t n = SegmentLength(p);
                const int32_t left = box->rect.left + col * box->columnWidth;
                int32_t y = box->rect.top + line * box->lineHeight;
                if (!box->wrap) {
                    const int32_t width = StrippedWidth(font, p, n);
                    int32_t shift = 0;
                    // In a column of 100 a segment 60 wide is shifted by 20 when centred and 40
                    // when set right. One wider than the column gives a negative shift, which the
                    // draw call turns into 0.
                    if (box->align == 1) shift = (box->columnWidth - width) / 2;
                    else if (box->align == 2) shift = box->columnWidth - width;
                    DrawFontTextN(font, p, int32_t(n), left + std::max(shift, 0), y);
                } else {
                    // Words are placed one by one. The changes of x and y last for this segment
                    // only; the next takes its place from the grid.
                    int32_t x = left;
                    bool firstWord = true;
                    size_t at = 0;
                    while (at < n) {
                        size_t end = at;
                        while (end < n && p[end] != ' ') ++end;
                        const int32_t width = StrippedWidth(font, p + at, end - at);
                        // The first word on a line is drawn even when it is wider than the column;
                        // moving it down would gain no room.
                        if (!firstWord && x + width > left + box->columnWidth) {
                            y += box->lineHeight;
                            x = left;
                            firstWord = true;
                        }
                        DrawFontTextN(font, p + at, int32_t(end - at), x, y);
                        x += width;
                        firstWord = false;
                        // Blanks only move x on. A segment that starts with one passes an empty
                        // word first, and this loop still takes it forward.
                        while (end < n && p[end] == ' ') {
                            x += blank;
                            ++end;
                        }
                        at = end;
                    }
                }
                p += n;
                if (*p == '\n') ++p;
                else ended = true;
            }
        }
    }
    if (copy) PortCopyRect(port, &DisplayPort, &box->rect, &box->rect);
    return 1;
}

int16_t TextBoxScrollUp(TextBox* box, int32_t n) {
    if (!box || !box->text) return 0;
    box->firstRow = std::max(0, box->firstRow - std::max(n, 0));
    // Rows become segments by the column count: first row 2 with 3 columns starts at segment 6. A
    // negative n counts as 0, and nothing is drawn until TextBoxDraw.
    box->current = SegmentStart(box->text, box->firstRow * box->columns);
    return 1;
}

int16_t TextBoxScrollDown(TextBox* box, int32_t n) {
    if (!box || !box->text) return 0;
    // Stops at the maxFirstRow worked out by TextBoxSetText, which is 0 when the text fits.
    box->firstRow = std::min(box->maxFirstRow, box->firstRow + std::max(n, 0));
    box->current = SegmentStart(box->text, box->firstRow * box->columns);
    return 1;
}
