// The minimap as the game draws it: a port of the minimap's size, one pixel
// a cell, filled with a colour no square is drawn in and set as the port the
// rules' redraws reach. What was drawn is read back from the pixels.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "display/ports.h"
#include "map/map.h"
#include "map/minimap.h"

namespace soldierdata {

class MinimapPort {
public:
    static constexpr uint8_t kUntouched = 7;
    // After the map is loaded: the minimap's size follows its bounds.
    void Open() {
        SetMinimapScale(1);
        SetMinimapOrigin(0, 0);
        const Rect16 r = GetMinimapRect();
        width_ = r.right > 0 ? r.right : 1;
        height_ = r.bottom > 0 ? r.bottom : 1;
        pixels_.assign(size_t(width_) * size_t(height_), kUntouched);
        port_.id = kGeneralPortId;
        port_.width = port_.pitch = width_;
        port_.height = port_.rows = height_;
        port_.bounds = {0, 0, int16_t(width_), int16_t(height_)};
        port_.pixels = pixels_.data();
        SetMinimapPort(&port_);
    }
    // The cells drawn since the last look, "x,y=colour" in row order; the
    // port is untouched again afterwards.
    std::string Drawn() {
        std::string out;
        for (int32_t y = 0; y < height_; ++y)
            for (int32_t x = 0; x < width_; ++x) {
                uint8_t& p = pixels_[size_t(y) * size_t(width_) + size_t(x)];
                if (p == kUntouched) continue;
                out += (out.empty() ? "" : " ") + std::to_string(x) + "," + std::to_string(y) + "=" + std::to_string(p);
                p = kUntouched;
            }
        return out;
    }
    // How many pixels were drawn since the last look (left as they are).
    int32_t DrawnCount() const {
        int32_t n = 0;
        for (uint8_t p : pixels_) n += p != kUntouched;
        return n;
    }
    // How many pixels hold the colour (left as they are).
    int32_t CountColour(uint8_t colour) const {
        int32_t n = 0;
        for (uint8_t p : pixels_) n += p == colour;
        return n;
    }
    int32_t Area() const { return width_ * height_; }

private:
    std::vector<uint8_t> pixels_;
    Port port_;
    int32_t width_ = 0, height_ = 0;
};

}  // namespace soldierdata
