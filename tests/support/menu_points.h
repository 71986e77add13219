// Where a scripted user points at a menu item: its centre as the menu
// system places it, in the coordinates of the screen the menus draw on.
#pragma once
#include <cstdint>

#include "menu/menu.h"

namespace testsupport {

inline bool MenuItemCentre(int16_t menu, int16_t item, int* x, int* y) {
    int16_t left = 0, top = 0, w = 0, h = 0;
    if (!MenuGetAttr(menu, item, 12, &left) || !MenuGetAttr(menu, item, 13, &top) || !MenuGetAttr(menu, item, 14, &w) ||
        !MenuGetAttr(menu, item, 15, &h) || w <= 0 || h <= 0)
        return false;
    *x = left + w / 2;
    *y = top + h / 2;
    return true;
}

}  // namespace testsupport
