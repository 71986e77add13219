// Typed reports: errors and information through the log's error box (over
// a visible palette), a fatal report that ends the program, and the yes/no
// question.
#include "display/msgbox.h"

#include <climits>
#include <cstring>
#include <string>

#include "core/core.h"
#include "core/log.h"
#include "display/palette.h"
#include "platform/platform.h"

int MessageBoxTyped(const char* text, const char* suffix, int16_t type) {
    // Text and suffix are joined without a separator. A message longer than
    // the system's buffer is shown whole: what is cut is the end, where the
    // reports put the file and why it could not be used.
    const std::string joined = std::string(text ? text : "") + (suffix ? suffix : "");
    const char* message = joined.c_str();

    switch (type) {
        case kBoxError:
        case kBoxInformation:
            PaletteFadeIn(1);
            LogErr(message, __FILE__, __LINE__);
            return 1;
        case kBoxFatal:
            PaletteFadeIn(1);
            LogErr(message, __FILE__, __LINE__);
            CoreExitWithCode(kExitFatal);
        case kBoxErrorNoFade:
            LogErr(message, __FILE__, __LINE__);
            return 1;
        case kBoxQuestion:
            LogMsg(message, __FILE__, __LINE__);
            return plat::MessageBox(message, "* QUESTION *", plat::MB_YESNO | plat::MB_ICONQUESTION);
        default:
            return 1;
    }
}

bool DropMouseMessages(int limit) {
    plat::Msg m;
    intptr_t last = 0;
    int dropped = 0;
    bool within = true;
    while (plat::PeekMessage(&m, g_MainWindow, plat::WM_MOUSEMOVE, plat::WM_MBUTTONDBLCLK, true)) {
        last = m.lparam;
        if (++dropped >= limit) {
            within = false;
            break;
        }
    }
    // A stale click must not act, but the pointer is where it is: the move
    // that follows a window moved under a still pointer (a mode switch) is
    // often among the dropped ones, and the program would go on seeing the
    // pointer over what lay there before.
    if (dropped > 0) {
        const int16_t x = int16_t(plat::LoWord(uintptr_t(last))), y = int16_t(plat::HiWord(uintptr_t(last)));
        if (x != CoreInput.mouseX || y != CoreInput.mouseY) {
            CoreInput.mouseX = x;
            CoreInput.mouseY = y;
            CoreInput.mouseMoved = 1;
        }
    }
    return within;
}

void FlushInputMessages() {
    constexpr uint32_t kKeyLast = 0x108;
    DropMouseMessages(INT_MAX);
    plat::Msg m;
    while (plat::PeekMessage(&m, g_MainWindow, plat::WM_KEYDOWN, kKeyLast, true)) {
    }
}
