// The fatal graphics report and the file name it names.
#include "display/fatal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/arch.h"
#include "core/core.h"
#include "core/log.h"
#include "platform/platform.h"

// Builds the text of a fatal graphics error, logs it and ends the program. Kinds 1 and 2 take the
// file's name from the shared g_ErrorFileName and not from an argument, so a caller of
// GraphicsFatal has to record the name with SetErrorFileName first. GraphicsFatalFile records the
// path itself and puts the reason behind it.
char g_ErrorFileName[kErrorFileNameSize] = {};

int16_t SetErrorFileName(const char* name) {
    if (!name) name = "";
    // One byte stays free for the terminator, so a longer path loses its end; a null name is
    // recorded as an empty one.
    size_t n = std::min(std::strlen(name), size_t(kErrorFileNameSize - 1));
    std::memcpy(g_ErrorFileName, name, n);
    g_ErrorFileName[n] = '\0';
    return 1;
}

int FormatGraphicsFatal(char* out, int outSize, int16_t kind, int16_t detail, int16_t code) {
    if (!out || outSize <= 0) return 0;
    const char* kindText = "";
    const char* tail = "";
    char number[16] = "";
    switch (kind) {
        case 0:
            kindText = "Not Enough Memory For";
            tail = detail == 0 ? " Text." : detail == 1 ? "--" : detail == 2 ? "other things" : "";
            break;
        case 1:
            kindText = "Cannot find file:";
            tail = g_ErrorFileName;
            break;
        case 2:
            kindText = "Error Reading File:";
            tail = g_ErrorFileName;
            break;
        case 3:
            kindText = "Error Loading Resource ";
            std::snprintf(number, sizeof(number), "%d", int(detail));
            tail = number;
            break;
        default:
            break;
    }
    int n = std::snprintf(out, size_t(outSize), "(E%d) - %s%s", int(code), kindText, tail);
    // snprintf gives the length the whole text would have had, or a negative number on failure.
    // With outSize 20 a text of 30 characters returns 19, which is what the buffer holds.
    return std::clamp(n, 0, outSize - 1);
}

void GraphicsFatal(int16_t kind, int16_t detail, int16_t code) {
    char text[256];
    FormatGraphicsFatal(text, sizeof(text), kind, detail, code);
    LogErr(text, __FILE__, __LINE__);
    CoreExitWithCode(kExitFatal);
}

void GraphicsFatalFile(int16_t kind, int16_t code, const std::string& path, const std::string& why) {
    SetErrorFileName(path.c_str());
    char text[256];
    FormatGraphicsFatal(text, sizeof(text), kind, 0, code);
    // The kind's words, then the file as it lies and why, in place of the
    // recorded name (the system's own path).
    std::string said = text;
    const std::string recorded = g_ErrorFileName;
    // Kinds 1 and 2 end with the recorded name, so "Cannot find file:a.pcx" goes back to "Cannot
    // find file:" before the shown path is added. A text that does not end with the name stays
    // whole.
    if (!recorded.empty() && said.size() >= recorded.size() &&
        said.compare(said.size() - recorded.size(), recorded.size(), recorded) == 0)
        said.erase(said.size() - recorded.size());
    said += ArchShownPath(path) + ": " + why + ".\nThe program cannot go on without it.";
    LogErr(said.c_str(), __FILE__, __LINE__);
    CoreExitWithCode(kExitFatal);
}

void FatalReportResetForTests() { g_ErrorFileName[0] = '\0'; }
KEZ_REGISTER_TEST_RESET(g_fatalReportResetRegistered, Graphics, &FatalReportResetForTests);
