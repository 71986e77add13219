/*
 * Gives the game's modal screens their common steps on top of the menu, port and input modules. No
 * state is kept here: pictures go to the screen port and are copied on to the display, while
 * clicks and keys are read from the global input block and wiped there once used.
 */
#include "game/screen_support.h"

#include "core/core.h"
#include "core/dataroot.h"
#include "core/files.h"
#include "core/texts.h"
#include "core/types.h"
#include "display/ports.h"
#include "menu/menu.h"

namespace {
constexpr int16_t kDataFolder = 3;
}

void LoadScreenMenu(const char* file, const char* message) { MenuLoadOrEnd(file, message); }

void ClearScreenTo(uint8_t colour) {
    PortClear(&ScreenPort, colour);
    PortCopyRect(&ScreenPort, &DisplayPort, &ScreenRect, &ScreenRect);
}

bool OneShotClicked(int16_t* pressedMenu, int16_t* pressedItem) {
    if (!CoreInput.leftReleased) return false;
    if (pressedMenu) *pressedMenu = 0;
    if (pressedItem) *pressedItem = 0;
    // Using up the release makes one click end one wait; left set, it would end the next screen's
    // loop too.
    CoreInput.leftReleased = 0;
    return true;
}

void ClearScreenInput() {
    CoreInput.leftDown = CoreInput.rightDown = CoreInput.anyDown = 0;
    CoreInput.leftPressed = CoreInput.leftReleased = 0;
    CoreInput.rightPressed = CoreInput.rightReleased = 0;
    CoreInput.lastChar = 0;
}

std::FILE* OpenDataText(const char* name, std::string* refusal, std::string* shown) {
    DataFile data(name, kDataFolder);
    std::FILE* f = data.found() ? CoreOpenTextFile(data.path()) : nullptr;
    // A file that was found but did not open gets the opener's reason stored first, because the
    // refusal text is read from data on the next line.
    if (!f && data.found()) data.Refuse(CoreOpenFailure());
    if (!f && refusal) *refusal = data.Refusal();
    if (shown) *shown = data.shown();
    return f;
}

void ShowItem(int16_t menu, int16_t item, bool on) {
    MenuSetAttr(menu, item, kAttrEnabled, on ? 1 : 0);
    MenuSetAttr(menu, item, kAttrHoverHelp, on ? 1 : 0);
}
