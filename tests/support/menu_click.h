// Clicking a loaded menu's item the way a user does: the pointer moved a few
// pixels inside the item's top-left corner and the left button pressed and
// released there. The input waits in the queue for the screen's next frame.
#pragma once
#include <cstdint>

#include "menu/menu.h"
#include "platform/platform.h"

namespace testsupport {

inline void ClickMenuItemCorner(int16_t menu, int16_t item) {
    int16_t l = 0, t = 0;
    MenuGetAttr(menu, item, kAttrX, &l);
    MenuGetAttr(menu, item, kAttrY, &t);
    plat::InjectMouseMove(l + 5, t + 5);
    plat::InjectMouseButton(1, true, l + 5, t + 5, 1);
    plat::InjectMouseButton(1, false, l + 5, t + 5, 1);
}

// The item exchange screen's Done button (menu 4, item 1).
inline void ClickExchangeDone() { ClickMenuItemCorner(4, 1); }

}  // namespace testsupport
