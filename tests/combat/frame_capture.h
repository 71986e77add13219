// One frame of an animation as it stood over the map: taken where the
// animation hands each drawn frame to the control panel's repair, before the
// frame comes off again. That repair is the tactical screen's, which the
// combat tests do not link, so the capture stands in its place.
#pragma once
#include <cstdint>
#include <vector>

#include "combat/anim_slots.h"
#include "display/ports.h"
#include "map/view.h"
#include "platform/platform.h"
#include "support/installs.h"

namespace combattest {

// A port's pixels, every row to its pitch.
inline std::vector<uint8_t> PortPixels(const Port* p) {
    return std::vector<uint8_t>(p->pixels, p->pixels + size_t(p->pitch) * size_t(p->rows));
}

struct FrameCapture {
    int wanted = 0;   // which frame to take, 1 for the first
    bool display = false;
    int frames = 0;   // frames drawn since the capture started
    int16_t x = 0, y = 0, w = 0, h = 0;   // the taken frame's box
    std::vector<uint8_t> pixels;          // the map port then
    std::vector<uint8_t> rgb;             // the window then (with a display)
    int rgbW = 0, rgbH = 0;
};
inline FrameCapture g_frameCapture;

// The tactical view as these tests stand in for it: the panel's repair
// takes the wanted frame.
class CapturingView final : public HeadlessTacticalView {
public:
    void CopyPanelOver(int16_t x, int16_t y, int16_t w, int16_t h) override {
        FrameCapture& c = g_frameCapture;
        if (++c.frames != c.wanted) return;
        c.x = x, c.y = y, c.w = w, c.h = h;
        c.pixels = PortPixels(MapPort());
        if (c.display) {
            BlitView();
            plat::ReadWindowRGB(&c.rgb, &c.rgbW, &c.rgbH);
        }
    }
};

// From now on the n-th frame drawn is taken into g_frameCapture; with
// display, the view is shown and the window's picture read as well.
inline void CaptureFrame(int n, bool display) {
    g_frameCapture = FrameCapture{};
    g_frameCapture.wanted = n;
    g_frameCapture.display = display;
    testsupport::InstallOwn<CapturingView>(g_TacticalViewSeat);
}

}  // namespace combattest
