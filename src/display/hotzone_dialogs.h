// A small modal dialog kit over the window procedure's hot zones: buttons,
// text and numeric fields, radio buttons, check boxes, labels and wrapped
// text composed in the PIC port; with it a one-line text editor, text
// fitting and wrapping helpers, a frame drawer and a work-buffer pair.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/core.h"
#include "core/types.h"

struct Port;

// Zone kinds of a dialog.
enum HotZoneDialogKind : int16_t {
    kZoneButton = 0,
    kZoneInert = 1,
    kZoneTextField = 2,
    kZoneNumericField = 3,
    kZoneRadio = 4,
    kZoneCheckBox = 5,
    kZoneLabel = 6,
    kZoneWrappedText = 7,
};

// The picture rectangles a dialog uses: the off and on looks.
constexpr int kZonePictureOff = 2;
constexpr int kZonePictureOn = 3;

// The text buffer of a text or numeric field (a zone's data pointer): up to
// 128 characters, the edit cursor and the terminator.
constexpr int kTextFieldChars = 128;
constexpr int kTextFieldBufferSize = kTextFieldChars + 2;

struct HotZoneDialog {
    int16_t picture = 0;   // background picture number; 0 none
    Rect16 rect;           // what the dialog covers
    int16_t count = 0;     // zones (at most kMaxHotZones are used)
};

// The dialog's rectangle while a hot-zone screen composed in PIC is up.
extern Rect16 g_HotZoneScreenRect;

// Installs count zones (at most kMaxHotZones) and draws each in state 0.
void SetHotZones(int16_t count, const HotZone* zones);
void OpenHotZoneDialog(const HotZoneDialog* dialog, HotZone* zones);
void CloseHotZoneDialog(const HotZoneDialog* dialog, HotZone* zones, int16_t redraw);
// Runs the dialog until a button of non-zero value is clicked; 1 when that
// value was 1, else 0.
int16_t RunHotZoneDialog(const HotZoneDialog* dialog, HotZone* zones, int16_t redraw);
int16_t ShowHotZoneDialog(const HotZoneDialog* dialog, HotZone* zones);
int16_t HideHotZoneDialog(const HotZoneDialog* dialog, HotZone* zones, int16_t redraw);
// The window procedure's step on activation: while a hot-zone screen is up
// in PIC, waits 5 ticks and copies its rectangle to the display.
void HotZoneScreenRefresh();

// The most leading characters whose advance widths add up to at most the
// rectangle's width.
int16_t FitTextLength(const char* text, const Rect16* rect, int16_t font);
// Draws the longest tail of a text of 1 to 128 characters whose widths plus
// 2 pixels a character fit the rectangle's width, from x, y.
void DrawTextTail(Port* port, const char* text, int16_t x, int16_t y, uint8_t colour, int16_t font,
                  const Rect16* rect);
// A one-line editor over text (a buffer of bufferSize bytes, at least 3):
// the field starts empty; typed characters are appended (numeric: + , - .
// and digits; else 32 to 126), Backspace removes, Enter or a left click
// ends it.
void EditTextField(Port* sourcePort, Port* port, const Rect16* sourceRect, const Rect16* rect, char* text,
                   int32_t bufferSize, int16_t numeric, int16_t font);
// thickness nested one-pixel rectangles inward from rect.
void DrawFrame(Port* port, const Rect16* rect, uint8_t colour, int16_t thickness);

// One line of WrapText.
struct WrappedTextLine {
    const char* start = nullptr;   // null: the entry after the last line
    int16_t height = 0;            // the tallest font used on the line
    int16_t width = 0;
    const char* breakAt = nullptr; // the line ends before this character
    int16_t font = 0;              // the font in effect at the line's start
};
// Splits text (textSize bytes available) into lines that fit the rectangle's
// width less 4. "~" and a digit switches the font. With fromFile 1 the text
// is a file image: a 128-byte header whose bytes 14..15 give the text's
// length. lines has room for maxLines entries; the entry after the last has
// a null start, so at most maxLines - 1 lines are made. Returns the count.
constexpr int kWrapFileHeader = 128;
int16_t WrapText(const char* text, int32_t textSize, WrappedTextLine* lines, int32_t maxLines, const Rect16* rect,
                 int16_t font, int16_t fromFile);
int16_t GetWrappedLineCount();
// Fills the rectangle with the background (when 0 or more), draws lines from
// first on down the rectangle; returns the index reached.
int16_t DrawWrappedText(Port* port, const WrappedTextLine* lines, const Rect16* rect, int16_t font, uint8_t colour,
                        int16_t first, int16_t background);

void* AllocWorkBuffer(int32_t bytes);
void FreeWorkBuffer(void* buffer);

void HotZoneDialogsResetForTests();
