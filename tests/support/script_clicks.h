// Scripted presses for the whole-program runs of script_driver: the pointer
// moved onto a point or a loaded menu's item and the left button pressed,
// its release a step later, so the screen sees the two in separate frames.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "display/palette.h"
#include "menu/menu.h"
#include "platform/platform.h"
#include "support/menu_points.h"
#include "support/script_driver.h"
#include "support/test_support.h"

namespace testsupport {

// Where the scripted pointer last went down.
inline int g_pressX = 0, g_pressY = 0;

inline void PressLeftAt(int x, int y) {
    g_pressX = x;
    g_pressY = y;
    plat::InjectMouseMove(x, y);
    plat::InjectMouseButton(1, true, x, y, 1);
}
inline void ReleaseLeft() { plat::InjectMouseButton(1, false, g_pressX, g_pressY, 1); }

// A press on the item's centre as the menu system places it at that moment.
template <int16_t M, int16_t I>
void PressItem() {
    int x = 1, y = 1;
    if (!MenuItemCentre(M, I, &x, &y)) {
        Record("no item " + std::to_string(M) + "/" + std::to_string(I));
        x = y = 1;
    }
    PressLeftAt(x, y);
}
template <int16_t M, int16_t I>
void AddClick(std::vector<ScriptStep>* steps, const char* waitFor, int passes) {
    steps->push_back({waitFor, passes, PressItem<M, I>});
    steps->push_back({nullptr, 4, ReleaseLeft});
}

// The box that tells the first mission's squad leader objective as the
// mission begins, up and lit; its OK is item 9 of its menu 2.
inline bool OpeningBoxShown() { return std::strcmp(g_MenuTable[1].name, "Information") == 0 && !PaletteBlack; }

// From the begin menu: a new campaign with the first three soldiers of the
// squad screen, outfitting started as it stands, the mission's opening box
// read and closed.
inline void AddNewCampaignClicks(std::vector<ScriptStep>* steps) {
    AddClick<3, 1>(steps, nullptr, 5);
    AddClick<2, 2>(steps, nullptr, 5);
    AddClick<2, 6>(steps, nullptr, 300);
    AddClick<1, 5>(steps, nullptr, 400);
    AddClick<1, 6>(steps, nullptr, 5);
    AddClick<1, 7>(steps, nullptr, 5);
    AddClick<1, 2>(steps, nullptr, 5);
    AddClick<4, 1>(steps, nullptr, 300);
    steps->push_back({nullptr, 5, PressItem<2, 9>, OpeningBoxShown});
    steps->push_back({nullptr, 4, ReleaseLeft});
}

}  // namespace testsupport
