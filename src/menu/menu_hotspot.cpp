// Colour-keyed hot-spot buttons, an older way of making a screen clickable
// than the menu files: the buttons are areas of one colour in a picture.
#include <algorithm>
#include <cstring>

#include "core/core.h"
#include "display/font.h"
#include "display/ports.h"
#include "menu/hotspot.h"

namespace {

// Takes the colour number of the pixel under the pointer as an index into the button array, draws
// that button's caption and runs the callback that fits the mouse state. HotSpotTrack makes one
// such pass and HotSpotRun repeats it until a callback gives a nonzero result. The caption's place
// and look are shared state: HotSpotSetCaption stores them, and no caption is drawn until a
// rectangle with some area has been set.
struct CaptionPlace {
    Rect16 rect{0, 0, 0, 0};
    int16_t font = 0;
    int16_t alignment = 0;
    uint8_t colour = 255;
};
CaptionPlace g_caption;

void DrawCaption(const char* caption) {
    if (!caption[0] || std::strcmp(caption, " ") == 0) return;
    const Rect16& r = g_caption.rect;
    if (r.right <= r.left || r.bottom <= r.top) return;
    // Puts the PristinePort pixels back first, or the letters of successive captions would pile up
    // in ScreenPort.
    PortCopyRect(&PristinePort, &ScreenPort, &r, &r);
    // A caption may fill its field without a terminator, so the copy is one byte longer and is
    // ended here.
    char text[sizeof HotSpotButton::caption + 1];
    std::memcpy(text, caption, sizeof HotSpotButton::caption);
    text[sizeof HotSpotButton::caption] = 0;
    WrapTextLines(text, &r, g_caption.font);
    DrawTextLines(&ScreenPort, &r, g_caption.colour, g_caption.alignment);
    PortCopyRect(&ScreenPort, &DisplayPort, &r, &r);
}

}  // namespace

void HotSpotSetCaption(const Rect16* rect, int16_t font, int16_t alignment, uint8_t colour) {
    // A null rectangle keeps the one set before, while font, alignment and colour are replaced in
    // any case.
    if (rect) g_caption.rect = *rect;
    g_caption.font = font;
    g_caption.alignment = alignment;
    g_caption.colour = colour;
}

int16_t HotSpotTrack(Port* hotSpotPort, const HotSpotButton* buttons, size_t count, int16_t* delay) {
    if (!hotSpotPort || !buttons) return 0;
    const int16_t x = CoreInput.mouseX, y = CoreInput.mouseY;
    // A pointer outside the picture is over no button.
    if (x < 0 || y < 0 || x >= PortDrawWidth(hotSpotPort) || y >= PortDrawHeight(hotSpotPort)) return 0;
    const size_t index = PortGetPixel(hotSpotPort, x, y);
    if (index >= count) return 0;
    const HotSpotButton& b = buttons[index];
    DrawCaption(b.caption);
    HotSpotCallback action = nullptr;
    int16_t argument = 0;
    if (b.repeat) {
        if (CoreInput.leftDown) {
            // A held button acts again only when the countdown has run out, and each action
            // shortens the next wait by 2. With a shortest delay of 4, a delay of 10 goes 10, 8,
            // 6, 4 and stays there.
            if (CountdownClocks[kHotSpotClock] <= 0) {
                const int16_t current = delay ? *delay : 0;
                CountdownClocks[kHotSpotClock] = current;
                if (delay && current > b.shortestDelay) *delay = int16_t(std::max(0, current - 2));
                action = b.onLeft, argument = b.leftArgument;
            }
        } else {
            if (CoreInput.leftReleased) {
                if (delay) *delay = b.restartDelay;
                CountdownClocks[kHotSpotClock] = b.holdOff;
            }
            action = b.onNone, argument = b.noneArgument;
        }
    } else if (CoreInput.leftPressed) {
        // Using up the press makes one click run one action, however many passes follow.
        CoreInput.leftPressed = 0;
        action = b.onLeft, argument = b.leftArgument;
    } else if (CoreInput.rightPressed) {
        CoreInput.rightPressed = 0;
        action = b.onRight, argument = b.rightArgument;
    } else {
        action = b.onNone, argument = b.noneArgument;
    }
    return action ? action(argument) : int16_t(0);
}

int16_t HotSpotRun(Port* hotSpotPort, const HotSpotButton* buttons, size_t count, int16_t* delay, void (*frame)()) {
    for (;;) {
        const int16_t result = HotSpotTrack(hotSpotPort, buttons, count, delay);
        if (result != 0) return result;
        if (frame) frame();
    }
}

int16_t HotSpotNone(int16_t) { return 0; }
int16_t HotSpotCancel(int16_t) { return -1; }

void HotSpotResetForTests() { g_caption = CaptionPlace{}; }
