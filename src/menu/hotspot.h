// Colour-keyed hot-spot buttons: areas of one colour in a hot-spot picture
// drawn into a port; the palette index under the pointer names the button
// (the record at that index of the caller's array).
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/types.h"

struct Port;

using HotSpotCallback = int16_t (*)(int16_t argument);

struct HotSpotButton {
    HotSpotCallback onLeft = nullptr, onRight = nullptr, onNone = nullptr;
    int16_t leftArgument = 0, rightArgument = 0, noneArgument = 0;
    int16_t repeat = 0;         // fire the left action while the button is held
    int16_t holdOff = 0;        // ticks before the first repeat
    int16_t shortestDelay = 0;  // the repeat delay shrinks to this
    int16_t restartDelay = 0;   // the repeat delay after a release
    char caption[128] = {};
};

// The countdown clock of the repeat.
constexpr int kHotSpotClock = 3;

// Where captions are drawn: the rectangle, the bitmap font, the alignment
// and the colour.
void HotSpotSetCaption(const Rect16* rect, int16_t font, int16_t alignment, uint8_t colour);
// One pass: the button under the pointer (an index at or past count is no
// button), its caption, and the result of the action decided (0 for none).
// delay: the caller's current repeat delay.
int16_t HotSpotTrack(Port* hotSpotPort, const HotSpotButton* buttons, size_t count, int16_t* delay);
// Passes until one returns non-zero; frame (when given) runs after every
// pass that returned 0.
int16_t HotSpotRun(Port* hotSpotPort, const HotSpotButton* buttons, size_t count, int16_t* delay, void (*frame)());
int16_t HotSpotNone(int16_t argument);
int16_t HotSpotCancel(int16_t argument);
void HotSpotResetForTests();
