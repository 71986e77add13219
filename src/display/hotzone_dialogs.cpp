// Hot-zone dialogs, the one-line editor and the text helpers they draw with.
#include "display/hotzone_dialogs.h"

#include <algorithm>
#include <cstring>

#include "core/log.h"
#include "display/font.h"
#include "display/pcx.h"
#include "display/ports.h"
#include "platform/platform.h"

// Runs dialogs built from a table of clickable zones, and holds the text-line editor, word wrapper
// and frame drawer that go with them. Opening a dialog saves the live table g_HotZones, puts the
// dialog's zones in its place and draws them into PicPort, from where the dialog's rectangle is
// copied to DisplayPort. Clicks change the live table; closing copies it back to the caller's
// array and restores the saved one. There is a single saved table, so an open must be matched by a
// close before the next open. Wrapped text is handled in two steps: WrapText records line
// positions that point into the caller's text, and DrawWrappedText draws from them.
Rect16 g_HotZoneScreenRect;

namespace {

HotZone g_savedZones[kMaxHotZones];
int16_t g_savedCount = 0;
int16_t g_wrappedCount = 0;

// Keeps a count from the dialog data within the fixed tables: a negative count gives 0, one above
// kMaxHotZones gives kMaxHotZones.
int ZoneCount(const HotZoneDialog* dialog) { return std::clamp<int>(dialog->count, 0, kMaxHotZones); }

// A font number outside the table measures 0, so an escape such as "~9" can be measured without
// reading beyond g_TextFontWidths.
int Advance(int16_t font, uint8_t c) { return font >= 0 && font < kTextFontCount ? g_TextFontWidths[font][c] : 0; }

int Height(int16_t font) { return font >= 0 && font < kTextFontCount ? g_TextFontHeights[font] : 0; }

// The text clip: the rectangle cut to the port.
void ClipTo(const Port* port, int left, int top, int right, int bottom) {
    TextClipRect = Rect16{int16_t(std::max(left, 0)), int16_t(std::max(top, 0)),
                          int16_t(std::min(right, PortDrawWidth(port))), int16_t(std::min(bottom, PortDrawHeight(port)))};
}

// Shows one of a zone's pictures: copied within PIC to the zone, then to
// the display.
void ShowZonePicture(const HotZone& z, int picture) {
    PortCopyRect(&PicPort, &PicPort, &z.pictures[picture], &z.screen);
    PortCopyRect(&PicPort, &DisplayPort, &z.screen, &z.screen);
}

// Gives a zone its first look from its stored state. Text goes to PicPort alone and reaches the
// display with the copy at the end of OpenHotZoneDialog, while pictures are also shown at once by
// ShowZonePicture.
void DrawZone(const HotZone& z) {
    const char* text = static_cast<const char*>(z.data);
    switch (z.kind) {
        case kZoneNumericField:
            if (text) DrawTextTail(&PicPort, text, int16_t(z.screen.left + 4), int16_t(z.screen.top + 6), 0, 2, &z.screen);
            break;
        case kZoneRadio:
            if (z.state == 1) ShowZonePicture(z, kZonePictureOn);
            break;
        case kZoneCheckBox:
            ShowZonePicture(z, z.state ? kZonePictureOn : kZonePictureOff);
            break;
        // For the two text kinds pictures[3] is not a picture rectangle: its left holds the text
        // colour and its top the font number.
        case kZoneLabel:
            if (text)
                DrawTextTail(&PicPort, text, z.screen.left, z.screen.top, uint8_t(z.pictures[3].left), z.pictures[3].top,
                             &z.screen);
            break;
        case kZoneWrappedText:
            if (text) {
                WrapTextLines(text, &z.screen, z.pictures[3].top);
                DrawTextLines(&PicPort, &z.screen, uint8_t(z.pictures[3].left), 0);
            }
            break;
        default:
            break;
    }
}

// A click on zone i of the live table; returns the dialog's result (0: go on).
int16_t ClickZone(int i) {
    HotZone& z = g_HotZones[i];
    switch (z.kind) {
        case kZoneButton:
            return z.value;
        case kZoneTextField:
        case kZoneNumericField:
            // The editor writes straight into the buffer behind data, which must be writable and
            // hold kTextFieldBufferSize bytes. Typed text is therefore in the caller's buffer at
            // once, unlike zone states, which are copied back on closing.
            if (z.data)
                EditTextField(&PicPort, &PicPort, &z.pictures[kZonePictureOff], &z.screen, static_cast<char*>(z.data),
                              kTextFieldBufferSize, z.kind == kZoneNumericField, 2);
            return 0;
        case kZoneRadio: {
            // Radio zones are grouped by the hundreds of their value. A click on value 205 gives
            // group 200, and the radios valued 200 to 298 are switched off before the clicked one
            // is switched on.
            int group = z.value / 100 * 100;
            for (int k = 0; k < g_HotZoneCount && k < kMaxHotZones; ++k) {
                HotZone& other = g_HotZones[k];
                if (other.kind == kZoneRadio && other.value >= group && other.value < group + 99) {
                    ShowZonePicture(other, kZonePictureOff);
                    other.state = 0;
                }
            }
            ShowZonePicture(z, kZonePictureOn);
            z.state = 1;
            return 0;
        }
        case kZoneCheckBox:
            z.state = z.state ? 0 : 1;
            ShowZonePicture(z, z.state ? kZonePictureOn : kZonePictureOff);
            return 0;
        default:
            return 0;
    }
}

}  // namespace

// Replaces the live table; null zones or a count of 0 or less leave it empty. DrawHotspot is given
// just an index, so the table and its count are complete before the first call.
void SetHotZones(int16_t count, const HotZone* zones) {
    int n = zones ? std::clamp<int>(count, 0, kMaxHotZones) : 0;
    g_HotZoneCount = int16_t(n);
    for (int i = 0; i < n; ++i) g_HotZones[i] = zones[i];
    for (int i = 0; i < n; ++i) DrawHotspot(i, 0);
}

void OpenHotZoneDialog(const HotZoneDialog* dialog, HotZone* zones) {
    if (!dialog || !zones) return;
    g_HotZoneScreenInPic = 1;
    if (dialog->picture != 0) LoadScreenPictureMode(dialog->picture, 5);
    // The whole array is saved, not just the entries in use, and this must come before SetHotZones
    // overwrites it.
    std::copy(std::begin(g_HotZones), std::end(g_HotZones), std::begin(g_savedZones));
    g_savedCount = g_HotZoneCount;
    SetHotZones(int16_t(ZoneCount(dialog)), zones);
    for (int i = 0; i < g_HotZoneCount; ++i) DrawZone(g_HotZones[i]);
    g_HotZoneScreenRect = dialog->rect;
    PortCopyRect(&PicPort, &DisplayPort, &g_HotZoneScreenRect, &g_HotZoneScreenRect);
}

void CloseHotZoneDialog(const HotZoneDialog* dialog, HotZone* zones, int16_t redraw) {
    if (!dialog || !zones) return;
    // The smaller of the two counts is used, so neither the caller's array nor the live entries
    // are overrun if the live count has changed since opening. The copy has to precede the restore
    // below, or the changed states would be lost.
    int n = std::min<int>(ZoneCount(dialog), g_HotZoneCount);
    for (int i = 0; i < n; ++i) zones[i] = g_HotZones[i];
    std::copy(std::begin(g_savedZones), std::end(g_savedZones), std::begin(g_HotZones));
    g_HotZoneCount = g_savedCount;
    if (dialog->picture != 0) LoadScreenPictureMode(g_CurrentScreenPicture, 5);
    // The copy comes from ScreenPort, which the zone drawing here does not touch, so it covers the
    // dialog on the display with the screen's own image.
    if (redraw == 1) PortCopyRect(&ScreenPort, &DisplayPort, &dialog->rect, &dialog->rect);
    g_HotZoneScreenInPic = 0;
}

// Runs the dialog until a button zone with a nonzero value is clicked; the other kinds return 0
// and keep the loop going. The result is 1 for a button of value 1 and 0 for other buttons, so a
// button of value 2 closes the dialog and returns 0.
int16_t RunHotZoneDialog(const HotZoneDialog* dialog, HotZone* zones, int16_t redraw) {
    if (!dialog || !zones) return 0;
    const int16_t savedClick = g_HotZoneLeftClicked;
    OpenHotZoneDialog(dialog, zones);
    int16_t result = 0;
    while (result == 0) {
        // Cleared before each pump so that one click is handled once. This also drops a click
        // number left over from the pumping inside EditTextField.
        g_HotZoneLeftClicked = 0;
        CorePumpMessage();
        // Click numbers start at 1, with 0 for no click, hence the zone - 1 passed to ClickZone.
        int zone = g_HotZoneLeftClicked;
        if (zone > 0 && zone <= g_HotZoneCount) result = ClickZone(zone - 1);
    }
    CloseHotZoneDialog(dialog, zones, redraw);
    // The caller's click number is put back, so a loop outside this one does not see clicks made
    // in the dialog.
    g_HotZoneLeftClicked = savedClick;
    return result == 1 ? 1 : 0;
}

// Opens without a loop of its own; the caller handles the clicks and later calls HideHotZoneDialog
// with the same dialog and zones. Returns 1 even when a null argument made the opening do nothing.
int16_t ShowHotZoneDialog(const HotZoneDialog* dialog, HotZone* zones) {
    OpenHotZoneDialog(dialog, zones);
    return 1;
}

int16_t HideHotZoneDialog(const HotZoneDialog* dialog, HotZone* zones, int16_t redraw) {
    CloseHotZoneDialog(dialog, zones, redraw);
    return 1;
}

void HotZoneScreenRefresh() {
    if (!g_HotZoneScreenInPic) return;
    WaitTicks(5);
    PortCopyRect(&PicPort, &DisplayPort, &g_HotZoneScreenRect, &g_HotZoneScreenRect);
}

// Counts the leading characters whose advance widths fit the rectangle's width. With a width of 50
// and advances of 8, six characters (48) fit and the seventh would make 56. Escapes are measured
// as ordinary characters.
int16_t FitTextLength(const char* text, const Rect16* rect, int16_t font) {
    if (!text || !rect) return 0;
    const int limit = rect->right - rect->left;
    int width = 0, n = 0;
    for (const char* p = text; *p && n < INT16_MAX; ++p) {
        width += Advance(font, uint8_t(*p));
        if (width > limit) break;
        ++n;
    }
    return int16_t(n);
}

void DrawTextTail(Port* port, const char* text, int16_t x, int16_t y, uint8_t colour, int16_t font,
                  const Rect16* rect) {
    if (!port || !text || !rect) return;
    // The scan stops one past the limit, which is enough to tell a text that is too long, and
    // nothing is drawn for it.
    const int length = int(strnlen(text, kTextFieldChars + 1));
    if (length < 1 || length > kTextFieldChars) return;
    if (port->font != font) PortSetFont(port, font);
    const int limit = rect->right - rect->left;
    int from = length, width = 0;
    // Walks back from the end, so the last characters are the ones kept. Each is counted 2 pixels
    // wider than its advance: with a width of 50 and advances of 8, five fit, and "12345678" shows
    // as "45678". The drawing below steps by the plain advance.
    while (from > 0 && width + Advance(font, uint8_t(text[from - 1])) + 2 <= limit) {
        width += Advance(font, uint8_t(text[from - 1])) + 2;
        --from;
    }
    ClipTo(port, x, y, 639, 479);
    const uint8_t* data = TextFontData(font);
    int cx = x;
    for (int i = from; i < length; ++i) {
        uint8_t c = uint8_t(text[i]);
        if (data) DrawGlyph(port, data, c, int16_t(cx), y, colour);
        cx += Advance(font, c);
    }
}

// Edits in place until Enter or a left click. The old content is not kept: length starts at 0 and
// the cursor overwrites the first character, so leaving at once gives an empty string.
void EditTextField(Port* sourcePort, Port* port, const Rect16* sourceRect, const Rect16* rect, char* text,
                   int32_t bufferSize, int16_t numeric, int16_t font) {
    if (!port || !rect || !text || bufferSize < 3) return;
    // Two bytes are held back for the cursor and the terminator. The minimum buffer of 3 thus
    // still takes one character.
    const int maxChars = std::min(kTextFieldChars, bufferSize - 2);
    int length = 0;   // characters before the cursor
    auto setCursor = [&](bool on) {
        // The cursor is a real "-" stored in the buffer after the text, so it is drawn with it. It
        // must be taken out before returning, or it would stay as part of the text.
        text[length] = on ? '-' : '\0';
        if (on) text[length + 1] = '\0';
    };
    auto redraw = [&](uint8_t colour) {
        if (sourcePort && sourceRect) PortCopyRect(sourcePort, port, sourceRect, rect);
        DrawTextTail(port, text, int16_t(rect->left + 4), rect->top, colour, font, rect);
        PortCopyRect(port, &DisplayPort, rect, rect);
    };
    setCursor(true);
    // Forgets the press that opened the field; otherwise the loop could end on its first pass.
    CoreInput.leftPressed = 0;
    redraw(3);
    for (;;) {
        // Cleared before each pump so that a key press is not taken twice.
        CoreInput.keyCode = 0;
        CoreInput.lastChar = 0;
        CorePumpMessage();
        const uint8_t c = CoreInput.lastChar;
        bool changed = false;
        if (c == 13 || CoreInput.leftPressed) {
            setCursor(false);
            redraw(2);
            return;
        }
        if (c == 8) {
            if (length > 0) {
                // The cursor lands on the removed character: "AB-" becomes "A-".
                --length;
                setCursor(true);
                changed = true;
            }
        } else if (c != 0 && length < maxChars) {
            bool accepted = numeric ? (c == '+' || c == ',' || c == '-' || c == '.' || (c >= '0' && c <= '9'))
                                    : (c >= 32 && c <= 126);
            if (accepted) {
                text[length++] = char(c);
                setCursor(true);
                changed = true;
            }
        }
        if (changed) redraw(2);
    }
}

// Draws nested one-pixel rings inwards from the edge. Right and bottom are exclusive, so a
// rectangle from 10 to 20 has its outer ring on 10 and 19 and the next on 11 and 18. The loop
// stops when the sides cross, so a large thickness just fills the rectangle.
void DrawFrame(Port* port, const Rect16* rect, uint8_t colour, int16_t thickness) {
    if (!port || !rect) return;
    int l = rect->left, t = rect->top, r = rect->right - 1, b = rect->bottom - 1;
    for (int ring = 0; ring < thickness && l <= r && t <= b; ++ring, ++l, ++t, --r, --b) {
        for (int x = l; x <= r; ++x) PortPutPixel(port, int16_t(x), int16_t(t), colour);
        for (int y = t; y <= b; ++y) PortPutPixel(port, int16_t(r), int16_t(y), colour);
        for (int x = r; x >= l; --x) PortPutPixel(port, int16_t(x), int16_t(b), colour);
        for (int y = b; y >= t; --y) PortPutPixel(port, int16_t(l), int16_t(y), colour);
    }
}

// Breaks the text into at most maxLines - 1 lines, as the last entry is kept for the terminator,
// whose null start ends the list; text beyond that is left out. The lines hold pointers into the
// text, which must stay alive and unchanged while they are used.
int16_t WrapText(const char* text, int32_t textSize, WrappedTextLine* lines, int32_t maxLines, const Rect16* rect,
                 int16_t font, int16_t fromFile) {
    g_wrappedCount = 0;
    if (!lines || maxLines < 1) return 0;
    lines[0] = WrappedTextLine{};
    if (!text || !rect || textSize <= 0) return 0;
    const char* p = text;
    int32_t length = textSize;
    if (fromFile == 1) {
        if (textSize < kWrapFileHeader) return 0;
        auto* header = reinterpret_cast<const uint8_t*>(text);
        // The text length is a little-endian word in the header, for example bytes 0x2C 0x01 for
        // 300. It is cut to what follows the header, so a wrong length cannot lead beyond
        // textSize.
        length = std::min<int32_t>(header[14] | (header[15] << 8), textSize - kWrapFileHeader);
        p = text + kWrapFileHeader;
    }
    const char* end = p + strnlen(p, size_t(length));
    const int limit = rect->right - rect->left - 4;
    int16_t currentFont = font;
    int n = 0;
    while (p < end && n < maxLines - 1) {
        WrappedTextLine line;
        line.start = p;
        line.font = currentFont;
        int width = 0, height = Height(currentFont);
        const char* q = p;
        // The last break point with the width, height and font it had there.
        const char* breakAt = nullptr;
        int breakWidth = 0, breakHeight = height;
        int16_t breakFont = currentFont;
        for (;;) {
            if (q >= end) {
                breakAt = q, breakWidth = width, breakHeight = height, breakFont = currentFont;
                break;
            }
            const uint8_t c = uint8_t(*q);
            // A font escape takes no width, but the line grows to the tallest font met so far.
            if (c == '~' && q + 1 < end && q[1] >= '0' && q[1] <= '9') {
                currentFont = int16_t(q[1] - '0');
                height = std::max(height, Height(currentFont));
                q += 2;
                continue;
            }
            // A break point is noted before the space is added, so the width leaves that space
            // out. A carriage return ends the line at once, and one at the line's start gives an
            // empty line with the font's height.
            if (c == ' ' || c == 13) {
                breakAt = q, breakWidth = width, breakHeight = height, breakFont = currentFont;
                if (c == 13) break;
            }
            const int w = Advance(currentFont, c);
            // Spaces may run past the limit; the next other character then breaks at the last
            // space. With a limit of 50 and advances of 8, "ab cde fg" reaches 48 at its second
            // space, "f" does not fit, and "fg" starts the next line.
            if (width + w > limit && c != ' ') {
                if (!breakAt) {
                    // No break point: the line is cut here, keeping at least one character.
                    if (q == p) q += 1, width += w;
                    breakAt = q, breakWidth = width, breakHeight = height, breakFont = currentFont;
                }
                break;
            }
            width += w;
            ++q;
        }
        line.height = int16_t(breakHeight);
        line.width = int16_t(breakWidth);
        line.breakAt = breakAt;
        lines[n++] = line;
        // Goes back to the font in force at the break. An escape read after it belongs to the next
        // line and is read again there.
        currentFont = breakFont;
        p = breakAt;
        if (p < end && (*p == ' ' || *p == 13)) {
            bool cr = *p == 13;
            ++p;
            if (cr && p < end && *p == 10) ++p;   // a line feed after a carriage return belongs to the break
        }
    }
    lines[n] = WrappedTextLine{};
    g_wrappedCount = int16_t(n);
    return g_wrappedCount;
}

int16_t GetWrappedLineCount() { return g_wrappedCount; }

// Draws from line first down and returns the index of the first line not begun, which can be
// passed as first to continue. The list must end with a null start, as WrapText leaves it. A
// negative background leaves the old pixels in place.
int16_t DrawWrappedText(Port* port, const WrappedTextLine* lines, const Rect16* rect, int16_t, uint8_t colour,
                        int16_t first, int16_t background) {
    if (!port || !lines || !rect || first < 0) return 0;
    // Steps through the entries before first, so a first beyond the list returns the line count
    // instead of reading past the terminator.
    for (int i = 0; i < first; ++i)
        if (!lines[i].start) return int16_t(i);
    if (background >= 0) PortFillRect(port, rect, uint8_t(background));
    ClipTo(port, rect->left, rect->top, rect->right, rect->bottom);
    int y = rect->top;
    int i = first;
    for (; lines[i].start; ++i) {
        // A line is begun when its top is above the bottom edge, and the clip cuts the rest. Lines
        // of height 10 in a rectangle 35 high start at 0, 11, 22 and 33.
        if (y >= rect->bottom) break;
        int16_t font = lines[i].font;
        int x = rect->left;
        for (const char* q = lines[i].start; q < lines[i].breakAt; ++q) {
            if (*q == '~' && q + 1 < lines[i].breakAt && q[1] >= '0' && q[1] <= '9') {
                font = int16_t(q[1] - '0');
                // Skips the tilde; the loop's own step skips the digit.
                ++q;
                continue;
            }
            if (const uint8_t* data = TextFontData(font)) DrawGlyph(port, data, uint8_t(*q), int16_t(x), int16_t(y), colour);
            x += Advance(font, uint8_t(*q));
        }
        y += lines[i].height + 1;
    }
    return int16_t(i);
}

void* AllocWorkBuffer(int32_t bytes) { return CORE_ALLOC_PTR(GMEM_FIXED, bytes); }

// Releases a buffer from AllocWorkBuffer; null is accepted, so a failed allocation needs no test
// by the caller.
void FreeWorkBuffer(void* buffer) {
    if (buffer) CORE_FREE_PTR(buffer);
}

void HotZoneDialogsResetForTests() {
    g_HotZoneScreenRect = Rect16{};
    for (HotZone& z : g_savedZones) z = HotZone{};
    g_savedCount = 0;
    g_wrappedCount = 0;
}
KEZ_REGISTER_TEST_RESET(g_hotZoneDialogsResetRegistered, Graphics, &HotZoneDialogsResetForTests);
