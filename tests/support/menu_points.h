// Where a scripted user points at a menu item: its centre as the menu
// system places it, in the coordinates of the screen the menus draw on.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "display/ports.h"
#include "menu/menu.h"

namespace testsupport {

inline bool MenuItemCentre(int16_t menu, int16_t item, int* x, int* y) {
    int16_t left = 0, top = 0, w = 0, h = 0;
    if (!MenuGetAttr(menu, item, kAttrX, &left) || !MenuGetAttr(menu, item, kAttrY, &top) || !MenuGetAttr(menu, item, kAttrWidth, &w) ||
        !MenuGetAttr(menu, item, kAttrHeight, &h) || w <= 0 || h <= 0)
        return false;
    *x = left + w / 2;
    *y = top + h / 2;
    return true;
}

// What a screen drew at its items: the pixels of each item's rectangle on
// the port, item after item and row by row (parts outside the port read 0).
inline std::vector<uint8_t> MenuItemPixels(Port* port, int16_t menu, int16_t firstItem, int16_t lastItem) {
    std::vector<uint8_t> out;
    const uint8_t* p = PortLock(port);
    for (int16_t item = firstItem; item <= lastItem; ++item) {
        int16_t left = 0, top = 0, w = 0, h = 0;
        if (!MenuGetAttr(menu, item, kAttrX, &left) || !MenuGetAttr(menu, item, kAttrY, &top) ||
            !MenuGetAttr(menu, item, kAttrWidth, &w) || !MenuGetAttr(menu, item, kAttrHeight, &h))
            continue;
        for (int y = top; y < top + h; ++y)
            for (int x = left; x < left + w; ++x)
                out.push_back(p && x >= 0 && y >= 0 && x < port->width && y < port->height ? p[size_t(y) * port->pitch + x]
                                                                                         : uint8_t(0));
    }
    PortUnlock(port);
    return out;
}

inline uint64_t PixelDigest(const std::vector<uint8_t>& pixels) {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t v : pixels) h = (h ^ v) * 1099511628211ull;
    return h;
}

// The rows a list shows joined into one text as a reader takes them in:
// one blank between rows, runs of blanks made one, none at the ends.
inline std::string JoinedRows(const std::vector<std::string>& rows) {
    std::string out;
    for (const std::string& r : rows)
        for (char ch : " " + r)
            if (ch != ' ' || (!out.empty() && out.back() != ' ')) out += ch;
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

}  // namespace testsupport
