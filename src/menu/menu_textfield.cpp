// Single-line text fields: one field edits a character buffer in place (an
// item's text or the text of the list entry a row shows) with a caret,
// horizontal scrolling, alignment, a character filter and a blinking caret.
// The menus bind it to an item, feed it keys from the frame and end it.
#include <algorithm>
#include <cstring>

#include "core/core.h"
#include "core/log.h"
#include "display/ports.h"
#include "menu/menu.h"
#include "menu/menu_internal.h"
#include "sprite/rle_remap.h"
#include "sprite/sprite.h"
#include "sprite/spritefont.h"

namespace {

// MenuBeginTextEntry sets up this one field again for each entry, while g_active may also point at
// a field handed to TextFieldActivate. Rebind compares the two pointers to tell them apart.
TextField g_field;
TextField* g_active = nullptr;
bool g_caretOn = false;
int g_blink = 10;
// The value -1 in g_menu means that no menu item is bound. This binding is kept apart from
// g_active, so code that needs both has to check both.
int16_t g_menu = -1, g_item = -1;
// A field on a list row follows its entry by list and number, so a list
// that changes under it never turns the field onto another entry's text.
int16_t g_listKey = 0, g_listEntry = 0;

// Without a font every width is 0, so Recount then counts all the characters from firstShown to
// the end as shown.
int32_t Width(const TextField* f, int32_t from, int32_t count) {
    if (!f->font || count <= 0) return 0;
    return FontTextWidth(f->font, f->buffer + from, count);
}

// Counts the whole characters that fit from firstShown on. The sum has to stay below the width,
// not reach it: in a width of 20, characters 8 wide give a count of 2 and a shown width of 16,
// while characters 10 wide give a count of 1.
void Recount(TextField* f) {
    int32_t sum = 0, n = 0;
    for (int32_t k = f->firstShown; k < f->length; ++k) {
        const int32_t w = Width(f, k, 1);
        if (sum + w >= f->width) break;
        sum += w;
        ++n;
    }
    f->shownCount = n;
    f->shownWidth = sum;
}

void PlaceCaret(TextField* f) {
    f->caretX = f->left + f->alignOffset +
                (f->caret >= f->firstShown ? Width(f, f->firstShown, f->caret - f->firstShown) : 0);
}

// Scrolls by one character once the caret passes the last shown one. With firstShown 0 and
// shownCount 5, a step from 5 to 6 makes firstShown 1 and the count is taken again.
void CaretRight(TextField* f) {
    if (f->caret < f->length) {
        ++f->caret;
        if (f->caret > f->firstShown + f->shownCount && f->firstShown < f->length) {
            ++f->firstShown;
            Recount(f);
        }
    }
    PlaceCaret(f);
}

// Scrolls as soon as the caret reaches the first shown character, so the character before the
// caret stays in view. With firstShown 3, a step from 4 to 3 makes firstShown 2.
void CaretLeft(TextField* f) {
    if (f->length > 0 && f->caret > 0) {
        --f->caret;
        if (f->firstShown >= f->caret && f->firstShown > 0) {
            --f->firstShown;
            Recount(f);
        }
    } else if (f->length == 0) {
        f->caret = 0;
    }
    PlaceCaret(f);
}

// The moved tail leaves out the terminator, which is written again after the length grows. The
// length has to grow before CaretRight runs, as that refuses to step past the end. A full field
// drops the character.
void Insert(TextField* f, char c) {
    if (f->length >= f->maxLength) return;
    std::memmove(f->buffer + f->caret + 1, f->buffer + f->caret, size_t(f->length - f->caret));
    f->buffer[f->caret] = c;
    ++f->length;
    f->buffer[f->length] = '\0';
    f->textWidth = f->font ? FontStringWidth(f->font, f->buffer) : 0;
    Recount(f);
    CaretRight(f);
}

// With "abcd" and the caret at 2, "cd" moves down to index 1 and the new terminator leaves "acd",
// with the caret at 1. When the last character goes, the length is already 0 and CaretLeft sets
// the caret to 0 through its other branch.
void DeleteBefore(TextField* f) {
    if (f->length <= 0 || f->caret <= 0) return;
    std::memmove(f->buffer + f->caret - 1, f->buffer + f->caret, size_t(f->length - f->caret));
    --f->length;
    f->buffer[f->length] = '\0';
    f->textWidth = f->font ? FontStringWidth(f->font, f->buffer) : 0;
    Recount(f);
    CaretLeft(f);
}

// The buffer of a field on a list row, found again; false ends the entry.
bool Rebind() {
    // A list key of 0 means the buffer is not a list entry's text, so there is nothing to look up
    // and the answer is just whether a field is active.
    if (g_active != &g_field || g_listKey == 0) return g_active != nullptr;
    MenuListEntry* e = menu_internal::ListEntry(g_listKey, g_listEntry);
    if (!e) {
        g_active = nullptr;
        g_menu = g_item = -1;
        g_listKey = g_listEntry = 0;
        return false;
    }
    g_field.buffer = e->text;
    return true;
}

// The rectangle is cut to both ports and to zero at the top and left, since a field may reach past
// either. The same coordinates serve in both ports.
void CopyOut(Port* from, const TextField* f) {
    const int right = std::min({f->left + f->width, PortDrawWidth(from), PortDrawWidth(&DisplayPort)});
    const int bottom = std::min({f->top + f->height, PortDrawHeight(from), PortDrawHeight(&DisplayPort)});
    const int left = std::max(f->left, 0), top = std::max(f->top, 0);
    if (right <= left || bottom <= top) return;
    PortCopyBlock(from, &DisplayPort, int16_t(right - left), int16_t(bottom - top), int16_t(left), int16_t(top),
                  int16_t(left), int16_t(top));
}

}  // namespace

namespace menu_internal {

void ResetTextEntry() {
    g_active = nullptr;
    g_caretOn = false;
    g_blink = 10;
    g_menu = g_item = -1;
    g_listKey = g_listEntry = 0;
    g_field = TextField{};
}

// Unlike ResetTextEntry, this leaves the contents of g_field and the blink state as they are.
void DropActiveField() {
    g_active = nullptr;
    g_menu = g_item = -1;
    g_listKey = g_listEntry = 0;
}

// When no item is bound, the two outputs are left untouched.
bool ActivePair(int16_t* menuId, int16_t* itemId) {
    if (g_menu == -1) return false;
    *menuId = g_menu;
    *itemId = g_item;
    return true;
}

}  // namespace menu_internal

int TextFilterDefault(int c) { return c >= 32 && c <= 168; }
int TextFilterLetters(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
int TextFilterDigits(int c) { return c >= '0' && c <= '9'; }
int TextFilterLettersDigits(int c) { return TextFilterLetters(c) || TextFilterDigits(c); }
// The test for 0 is needed because strchr also finds the terminator of its string, which would let
// character 0 through.
int TextFilterName(int c) {
    return TextFilterLettersDigits(c) || (c != 0 && std::strchr(" @?.,!#$%^&*()-=_+\\/;:'\"", c) != nullptr);
}

// Bad arguments leave the field as it was. One byte of the buffer is kept for the terminator, so a
// 32-byte buffer holds at most 31 characters even when maxLength is 100.
void TextFieldInit(TextField* field, char* buffer, size_t bufferSize, const Rect16* rect, int32_t maxLength,
                   int32_t align, TextFilter filter, FontRecord* font, const Sprite* background, int32_t spriteX,
                   int32_t spriteY, uint8_t fill, uint8_t colourOn, uint8_t colour) {
    if (!field || !buffer || bufferSize == 0 || !rect) return;
    *field = TextField{};
    field->left = rect->left;
    field->top = rect->top;
    field->width = rect->right - rect->left;
    field->height = rect->bottom - rect->top;
    // The buffer's own size bounds the text as well as the field's limit.
    field->maxLength = std::clamp<int32_t>(maxLength, 0, std::min<int32_t>(kTextFieldMax, int32_t(bufferSize) - 1));
    field->align = align;
    field->filter = filter;
    field->font = font;
    field->background = background;
    field->spriteX = spriteX;
    field->spriteY = spriteY;
    field->buffer = buffer;
    field->fill = fill;
    field->colourOn = colourOn;
    field->colour = colour;
    // Layout comes last because it reads the buffer, limit, font, alignment and size set above.
    TextFieldLayout(field, 1);
}

void TextFieldLayout(TextField* f, int32_t caretToEnd) {
    if (!f || !f->buffer) return;
    // Cuts text longer than the limit in place, and gives strlen a terminator to stop at.
    f->buffer[f->maxLength] = '\0';
    f->length = int32_t(std::strlen(f->buffer));
    f->textWidth = f->font ? FontStringWidth(f->font, f->buffer) : 0;
    f->lineHeight = f->font ? FontLineHeight(f->font) : 0;
    if (caretToEnd || f->caret > f->length) f->caret = f->length;
    // Text that fits is shown whole. Text 60 wide in a field of 100 gets an offset of 20 when
    // centred (1), 40 when set right (2) and 0 otherwise.
    if (f->textWidth <= f->width) {
        f->shownCount = f->length;
        f->shownWidth = f->textWidth;
        f->firstShown = 0;
        f->alignOffset = f->align == 1 ? (f->width - f->shownWidth) / 2 : f->align == 2 ? f->width - f->shownWidth : 0;
    } else {
        // Text that is too wide is shown as the stretch ending at the caret, found by walking back
        // from it. With a width of 50, characters 12 wide and the caret at 10, four fit (48), so
        // firstShown becomes 6.
        int32_t sum = 0, start = f->caret;
        for (int32_t k = f->caret - 1; k >= 0; --k) {
            const int32_t w = Width(f, k, 1);
            if (sum + w >= f->width) break;
            sum += w;
            start = k;
        }
        f->firstShown = start;
        f->shownCount = f->caret - start;
        f->shownWidth = sum;
        f->alignOffset = f->align == 1 ? (f->width - f->shownWidth) / 2 : 0;
    }
    f->vertOffset = (f->height - f->lineHeight) / 2;
    f->caretY = f->top;
    PlaceCaret(f);
}

void TextFieldActivate(TextField* field) {
    g_active = field;
    g_caretOn = false;
    g_blink = 10;
}

void TextFieldKey() {
    if (!g_active || !Rebind()) return;
    // A typed character takes precedence over a key code. Both go through the same switch, but
    // only a typed character can be inserted.
    const int input = CoreInput.lastChar ? CoreInput.lastChar : CoreInput.keyCode;
    if (!input) return;
    TextField* f = g_active;
    switch (input) {
        case 1: TextFieldSetCaret(f, 0); break;
        case 2: TextFieldSetCaret(f, f->length); break;
        case 3: CaretLeft(f); break;
        case 4: CaretRight(f); break;
        case 8: DeleteBefore(f); break;
        default:
            if (CoreInput.lastChar && (!f->filter || f->filter(CoreInput.lastChar))) Insert(f, char(CoreInput.lastChar));
            return;
    }
    CoreInput.lastChar = 0;
}

void TextFieldDraw(TextField* f, int32_t caretOn, int32_t copy, Port* port) {
    if (!f || !f->buffer) return;
    if (!port) port = &ScreenPort;
    if (f->font) {
        FontSetColor(f->font, f->colour, f->colourOn);
        f->font->port = port;
    }
    const Rect16 rect{int16_t(f->left), int16_t(f->top), int16_t(f->left + f->width), int16_t(f->top + f->height)};
    const Rect16 saved = ClipRect;
    // The clip rectangle is shared, so it is narrowed just for the background and text and then
    // put back. The caret is drawn after that, as it can stand at left + width when the text fills
    // the field.
    ClipRect = rect;
    if (f->background)
        RleRemapDraw(port, f->background, f->spriteX, f->spriteY);
    else
        PortFillRect(port, &rect, f->fill);
    if (f->font && f->length > 0 && f->shownCount > 0)
        DrawFontTextN(f->font, f->buffer + f->firstShown, f->shownCount, f->left + f->alignOffset, f->top + f->vertOffset);
    ClipRect = saved;
    // Both ends are included: a field 20 high gets a caret of 13 pixels, from 4 to 16 below its
    // top.
    if (caretOn)
        for (int32_t y = f->caretY + 4; y <= f->caretY + f->height - 4; ++y)
            PortPutPixel(port, int16_t(f->caretX), int16_t(y), 255);
    MenuAddDirtyRect(&rect);
    if (copy) CopyOut(port, f);
}

void TextFieldRedraw(int32_t copy, Port* port) {
    if (g_active && Rebind()) TextFieldDraw(g_active, g_caretOn, copy, port);
}

void TextFieldBlink(Port* port) {
    if (!g_active) return;
    // The caret changes on every tenth call, and activation starts the count afresh with the caret
    // hidden.
    if (--g_blink > 0) return;
    g_blink = 10;
    g_caretOn = !g_caretOn;
    TextFieldRedraw(1, port);
}

// A click on a character puts the caret before it. A click inside the field but on no character,
// even in the gap left of centred text, puts it at the end. A click outside returns 0 and moves
// nothing.
int16_t TextFieldCaretFromPoint(TextField* f, int16_t x, int16_t y) {
    if (!f || x < f->left || x >= f->left + f->width || y < f->top || y >= f->top + f->height) return 0;
    int32_t pos = f->left + f->alignOffset;
    for (int32_t k = f->firstShown; k < f->length; ++k) {
        const int32_t w = Width(f, k, 1);
        if (x >= pos && x < pos + w) {
            TextFieldSetCaret(f, k);
            return 1;
        }
        pos += w;
    }
    TextFieldSetCaret(f, f->length);
    return 1;
}

// Moves one character at a time so that CaretRight and CaretLeft scroll the text along. A position
// out of range is ignored, not clamped.
void TextFieldSetCaret(TextField* f, int32_t position) {
    if (!f || position < 0 || position > f->length) return;
    while (f->caret < position) CaretRight(f);
    while (f->caret > position) CaretLeft(f);
}

// Only the rectangle changes here. Offsets, shown count and caret place still belong to the old
// one until TextFieldLayout runs.
void TextFieldSetRect(TextField* f, const Rect16* rect) {
    if (!f || !rect) return;
    f->left = rect->left;
    f->top = rect->top;
    f->width = rect->right - rect->left;
    f->height = rect->bottom - rect->top;
}
int32_t TextFieldGetCaret(const TextField* f) { return f ? f->caret : 0; }
void TextFieldSetFont(TextField* f, FontRecord* font) {
    if (f) f->font = font;
}
TextField* TextFieldGetActive() { return g_active; }
void TextFieldClearActive() { g_active = nullptr; }

// The new binding is stored only after every check has passed, so a call that returns null leaves
// an earlier entry bound and active.
TextField* MenuBeginTextEntry(int16_t menuId, int16_t itemId, int16_t background, int16_t maxLength) {
    menu_internal::ItemRef r;
    if (itemId == 0 || !menu_internal::Locate(menuId, itemId, &r)) return nullptr;
    int16_t x = 0, y = 0, w = 0, h = 0, colour = -1, align = 0, font = 0, type = 0;
    MenuGetAttr(menuId, itemId, kAttrX, &x);
    MenuGetAttr(menuId, itemId, kAttrY, &y);
    MenuGetAttr(menuId, itemId, kAttrWidth, &w);
    MenuGetAttr(menuId, itemId, kAttrHeight, &h);
    MenuGetAttr(menuId, itemId, kAttrColour, &colour);
    MenuGetAttr(menuId, itemId, kAttrTextAlign, &align);
    MenuGetAttr(menuId, itemId, kAttrFontToo, &font);
    MenuGetAttr(menuId, itemId, kAttrType, &type);
    if (align == -1 || align > 2) align = 0;
    if (font < 0) font = 0;
    MenuSetAttr(menuId, itemId, kAttrEntryLength, maxLength);
    SubMenu& item = menu_internal::ItemAt(r);
    const Sprite* sprite = nullptr;
    uint8_t fill = 0;
    // A background of -1 takes the item's second sprite and fails without one. Any other value
    // gives the fill colour by its low byte, so 261 fills with 5.
    if (background == -1) {
        sprite = menu_internal::ResolveSprite(item.sprite2, item.sprite2Area, -1, false);
        if (!sprite) return nullptr;
    } else {
        fill = uint8_t(background & 0xFF);
    }
    FontRecord* record = MenuFontRecord(font);
    if (!record) return nullptr;
    record->port = menu_internal::TargetPort();
    const bool inColour = colour >= 0 && colour <= 255;
    char* buffer = item.text;
    int16_t listKey = 0, listEntry = 0;
    // For these types the text belongs to the list entry whose number is in the item's state. Its
    // list and number are kept so that Rebind can find the buffer again.
    if (type == 205 || type == 40 || type == 41) {
        MenuListEntry* e = menu_internal::ListEntry(menuId, item.state);
        if (!e) return nullptr;
        buffer = e->text;
        listKey = menuId;
        listEntry = item.state;
    }
    // An icon row's text is typed where the row shows it, past the margin
    // that keeps it clear of the row's edge.
    const int16_t margin = type == 41 ? menu_internal::WrapLeftMarginWidth(item.font) : 0;
    const Rect16 rect{int16_t(x + margin), y, int16_t(x + w), int16_t(y + h)};
    TextFieldInit(&g_field, buffer, kMenuTextSize, &rect, maxLength, align, TextFilterDefault, record, sprite, x, y,
                  fill, inColour ? 1 : 0, inColour ? uint8_t(colour) : uint8_t(255));
    g_menu = menuId;
    g_item = itemId;
    g_listKey = listKey;
    g_listEntry = listEntry;
    TextFieldActivate(&g_field);
    return &g_field;
}

int16_t MenuEndTextEntry(int16_t, int16_t) {
    if (MenuSheetCount() <= 0 || g_menu == -1) return 0;
    // The last draw, without the caret, has to come before the binding is cleared, because Rebind
    // needs the list key. The text itself needs no copying back, as it was edited in place.
    if (g_active && Rebind()) TextFieldDraw(g_active, 0, 1, menu_internal::TargetPort());
    MenuInvalidate(-99, -99);
    g_menu = g_item = -1;
    g_listKey = g_listEntry = 0;
    g_active = nullptr;
    return 1;
}

int16_t MenuTextFieldClick(int16_t menuId, int16_t itemId) {
    // TextFieldClearActive drops the pointer but keeps the item binding, so the pointer is tested
    // as well.
    if (!MenuIsActiveTextField(menuId, itemId) || !g_active) return 0;
    TextFieldCaretFromPoint(g_active, CoreInput.mouseX, CoreInput.mouseY);
    return 1;
}

int16_t MenuIsActiveTextField(int16_t menuId, int16_t itemId) {
    // The test against -1 keeps an idle state from matching a caller that passes -1 for both
    // numbers.
    return g_menu != -1 && g_menu == menuId && g_item == itemId ? 1 : 0;
}

int16_t MenuTextFieldKey() {
    // Scan code 28 is turned away before the input is cleared, so the caller still finds it there.
    if (MenuSheetCount() <= 0 || !menu_internal::TargetPort() || CoreInput.scanCode == 28) return 0;
    // While an item is bound the input is used up here, even a character the filter refused or a
    // full field dropped. With none bound it stays in place, though the result is still 1.
    if (g_menu != -1) {
        TextFieldKey();
        CoreInput.lastChar = 0;
        CoreInput.scanCode = 0;
        CoreInput.keyCode = 0;
    }
    return 1;
}
