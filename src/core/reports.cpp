// The core's loaders report through the display layer's typed box once
// start-up has installed it; before that (and in tests of the core alone)
// through the log's error box.
#include "core/reports.h"

#include <string>

#include "core/core.h"
#include "core/shell.h"
#include "core/log.h"
#include "core/types.h"
#include "platform/platform.h"

int32_t CoreMessageBoxTyped(const char* text, const char* suffix, int16_t type) {
    return WindowScreen().MessageBoxTyped(text, suffix, type);
}

int32_t CoreLogReport(const char* text, const char* suffix, int16_t type) {
    std::string message = std::string(text ? text : "") + (suffix ? suffix : "");
    switch (type) {
        case kBoxError:
        case kBoxFatal:
        case kBoxInfo:
        case 3:
            LogErr(message.c_str(), __FILE__, __LINE__);
            if (type == kBoxFatal) CoreExitWithCode(kExitFatal);
            return 1;
        case kBoxQuestion:
            return plat::MessageBox(message, "* QUESTION *", plat::MB_YESNO | plat::MB_ICONQUESTION);
        default:
            return 1;
    }
}

void CoreRecordFileName(const char* name) {
    WindowScreen().SetErrorFileName(name ? name : "");
}
