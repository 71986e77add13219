// The canvas that cuts a menu file's sheet sprites at their places on the
// 640 x 480 screen, and the item constructor the menu writers share.
#pragma once
#include <algorithm>
#include <string>

#include "menu/menu.h"
#include "mkdata/mkdata.h"
#include "sprite/rle_encode.h"

namespace mkdata {

inline constexpr uint8_t kClear = 0;

struct Box {
    int x, y, w, h;
};

// A canvas for one sheet sprite at a time, the 640 x 480 screen unless a
// sheet needs a larger one: the sprite is cut at its place, so its record
// stores that place.
class Sheet {
public:
    explicit Sheet(int width = 640, int height = 480) : width_(width), height_(height), pixels_(size_t(width) * size_t(height), kClear) {}
    void Fill(const Box& b, uint8_t colour) {
        for (int y = b.y; y < b.y + b.h; ++y)
            for (int x = b.x; x < b.x + b.w; ++x) Put(x, y, colour);
    }
    // A plate with a two-pixel bevel: light on top and left, dark below and right.
    void Plate(const Box& b, uint8_t fill, uint8_t light, uint8_t dark) {
        Fill(b, fill);
        for (int i = 0; i < 2; ++i) {
            Fill({b.x + i, b.y + i, b.w - 2 * i, 1}, light);
            Fill({b.x + i, b.y + i, 1, b.h - 2 * i}, light);
            Fill({b.x + i, b.y + b.h - 1 - i, b.w - 2 * i, 1}, dark);
            Fill({b.x + b.w - 1 - i, b.y + i, 1, b.h - 2 * i}, dark);
        }
    }
    // A frame of the given thickness, clear inside.
    void Frame(const Box& b, int thickness, uint8_t colour) {
        Fill({b.x, b.y, b.w, thickness}, colour);
        Fill({b.x, b.y + b.h - thickness, b.w, thickness}, colour);
        Fill({b.x, b.y, thickness, b.h}, colour);
        Fill({b.x + b.w - thickness, b.y, thickness, b.h}, colour);
    }
    void Put(int x, int y, uint8_t v) {
        if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[size_t(y) * size_t(width_) + size_t(x)] = v;
    }
    // Adds the box as the next sprite and clears the canvas.
    bool Add(const Box& b) {
        PixelView view{pixels_.data(), width_, width_, height_};
        const bool ok = image_.AddBox(view, Rect16{int16_t(b.x), int16_t(b.y), int16_t(b.x + b.w), int16_t(b.y + b.h)},
                                      kClear, 0, 0) != 0;
        std::fill(pixels_.begin(), pixels_.end(), kClear);
        return ok;
    }
    int Count() const { return image_.Count(); }
    Bytes Finish() const { return image_.Finish(); }

private:
    int width_, height_;
    Bytes pixels_;
    SpriteFileImage image_;
};


inline MenuItemModel Item(int id, int type, int font, int enabled, int sprite, int hotKey, int colour, int hoverColour,
                   int align, int hoverHelp, int sprite2, const std::string& text) {
    MenuItemModel i;
    i.id = id;
    i.type = type;
    i.font = font;
    i.enabled = enabled;
    i.sprite = sprite;
    i.hotKey = hotKey;
    i.colour = colour;
    i.hoverColour = hoverColour;
    i.align = align;
    i.hoverHelp = hoverHelp;
    i.sprite2 = sprite2;
    i.text = text;
    return i;
}

// The screens of the front end (begin menu, new game, options, settings,
// audio, squad, in-game menu and the mission choosers).
std::vector<MenuScreen> FrontEndMenuScreens();
// The outfitting screen ("exchange.mnu") and the man-to-man exchange
// ("M2MExchg.mnu").
std::vector<MenuScreen> ExchangeMenuScreens();
// The connection screen ("QNNet.mnu") and the lobby ("Config.mnu").
std::vector<MenuScreen> NetMenuScreens();
// The mission book ("LFNBook.mnu"), the overhead maps "Overmap1.mnu" ..
// "Overmap15.mnu", the support, grenade and charge menus and "Hidden.mnu".
std::vector<MenuScreen> MissionScreenMenus();
// Where the overhead maps' picture shows the centre of a cell of the sample
// map's playable area, in the picture's own pixels (the picture is the whole
// 640 x 480 screen of menu 1).
void OverheadCellCentre(int x, int y, int* px, int* py);

}  // namespace mkdata
