// Display settings and display-mode switching.
#include "core/display.h"
#include "core/identity.h"

#include <cstdio>
#include <string>

#include "core/core.h"
#include "core/shell.h"
#include "core/log.h"
#include "core/numbers.h"
#include "core/reports.h"
#include "core/settings.h"
#include "platform/platform.h"

int16_t g_DisplayWidth = 640;
int16_t g_DisplayHeight = 480;
int16_t g_DisplayDepth = 8;
int32_t g_UseDirDraw = 0;
int32_t g_DirDrawFullScreen = 0;

namespace {

bool EqualsTrue(const std::string& s) {
    static const char kTrue[] = "TRUE";
    if (s.size() != 4) return false;
    for (size_t i = 0; i < 4; ++i) {
        char c = s[i];
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (c != kTrue[i]) return false;
    }
    return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// One "%d" conversion: blanks, a sign, digits. A value outside lo..hi is no
// number at all.
bool ReadNumber(const char*& p, int32_t* value, int32_t lo = INT32_MIN, int32_t hi = INT32_MAX) {
    int64_t v = 0;
    if (ReadDecimal(p, lo, hi, &v) != NumberRead::InRange) return false;
    *value = int32_t(v);
    return true;
}

// The end of the process for a bad display setting: before any window
// exists, with exit code -1.
[[noreturn]] void DisplaySettingError(const char* text) {
    // The builder's reports go through its log instead of boxes.
    if (CoreIsBuilder()) {
        LogErr(text, __FILE__, __LINE__);
    } else {
        plat::MessageBox(text, "Error!", plat::MB_OK | plat::MB_ICONERROR);
    }
    plat::ExitProcess(kExitBadDisplaySetting);
}

}  // namespace


bool DisplayModeSize(int32_t mode, int16_t* width, int16_t* height) {
    switch (mode) {
        case 1: *width = 640; *height = 480; return true;
        case 2: *width = 800; *height = 600; return true;
        case 3: *width = 1024; *height = 768; return true;
        default: return false;
    }
}

int16_t ParseResolution(const char* text, int16_t* width, int16_t* height) {
    const char* p = text ? text : "";
    // Both sizes are checked as 16-bit values before they are stored as such.
    int32_t w = 0, h = 0;
    bool ok = ReadNumber(p, &w, INT16_MIN, INT16_MAX);
    if (ok) {
        while (IsBlank(*p)) ++p;
        ok = *p++ == 'x';
    }
    ok = ok && ReadNumber(p, &h, INT16_MIN, INT16_MAX);
    if (!ok) {
        *width = -1;
        *height = -1;
        return 0;
    }
    *width = int16_t(w);
    *height = int16_t(h);
    return 1;
}

void ReadDisplaySettings() {
    std::string text;
    g_UseDirDraw = 0;
    if (ReadSetting("UseDirDraw", &text) && EqualsTrue(text)) {
        if (ReadSetting("DirDrawFullScreen", &text)) g_DirDrawFullScreen = EqualsTrue(text) ? 1 : 0;
        g_UseDirDraw = 1;
    }

    // The configured size is used only in full screen, which can show only
    // the three modes; in a window it is checked for its form and left unused.
    const bool fullScreen = g_UseDirDraw && g_DirDrawFullScreen;
    int16_t width = -1, height = -1;
    int32_t depth = -1;
    if (ReadSetting("Display Resolution", &text)) {
        int16_t mw, mh;
        const bool wellFormed = ParseResolution(text.c_str(), &width, &height) != 0;
        bool known = wellFormed;
        if (wellFormed && fullScreen) {
            known = false;
            for (int mode = 1; mode <= 3 && !known; ++mode)
                known = DisplayModeSize(mode, &mw, &mh) && mw == width && mh == height;
        }
        if (!known)
            DisplaySettingError(("\"Display Resolution\" Registry Key is corrupt\nThe format of this key must be: (Width "
                                 "x Height).\n" +
                                 SettingsFilePath() + ": its value \"" + text + "\" is " +
                                 (wellFormed ? "not 640 x 480, 800 x 600 or 1024 x 768, the sizes full screen shows."
                                             : "not two numbers with an x between them."))
                                    .c_str());
    }
    std::string depthText;
    if (ReadSetting("DirDrawBitDepth", &depthText)) {
        const char* p = depthText.c_str();
        if (!ReadNumber(p, &depth, INT16_MIN, INT16_MAX))
            DisplaySettingError(("\"DirDrawBitDepth\" Registry Key is corrupt.\n" + SettingsFilePath() + ": its value \"" +
                                 depthText + "\" is not a number.")
                                    .c_str());
    }

    int deskWidth = 0, deskHeight = 0;
    plat::GetDesktopSize(&deskWidth, &deskHeight);
    int deskDepth = plat::GetDesktopDepth();
    g_DisplayDepth = int16_t(deskDepth);
    g_DisplayWidth = int16_t(deskWidth);
    g_DisplayHeight = int16_t(deskHeight);

    if (fullScreen) {
        if (depth != -1) g_DisplayDepth = int16_t(depth);
        if (width != -1 && height != -1) {
            g_DisplayWidth = width;
            g_DisplayHeight = height;
        }
        return;
    }
    if (depth != -1 && deskDepth != depth) {
        char msg[96];
        std::snprintf(msg, sizeof(msg), "Your display mode must be set to %d-bit color.", int(depth));
        // The box says where the key is set, so it can be mended.
        DisplaySettingError((msg + std::string("\n") + SettingsFilePath() + ": \"DirDrawBitDepth\" is \"" + depthText +
                             "\"; the display has " + std::to_string(deskDepth) +
                             " bits a pixel (set the key to " + std::to_string(deskDepth) + " or remove it).")
                                .c_str());
    }
    if (deskDepth != 8) DisplaySettingError("This application must be run in 256 color mode.");
}

void ReportDisplayChange(int32_t code) {
    const char* text = nullptr;
    switch (code) {
        case DISP_CHANGE_RESTART:
            text = " DISP_CHANGE_RESTART\tThe computer must be restarted in order for the graphics mode to work.";
            break;
        case DISP_CHANGE_FAILED:
            text = " DISP_CHANGE_FAILED\tThe display driver failed the specified graphics mode.";
            break;
        case DISP_CHANGE_BADMODE: text = " DISP_CHANGE_BADMODE\tThe graphics mode is not supported."; break;
        case DISP_CHANGE_NOTUPDATED:
            text = " DISP_CHANGE_NOTUPDATED\tWindows NT only: Unable to write settings to the registry.";
            break;
        case DISP_CHANGE_BADFLAGS: text = " DISP_CHANGE_BADFLAGS\tAn invalid set of flags was passed in."; break;
        default: return;
    }
    std::string message = std::string("ERROR ") + text;
    CoreMessageBoxTyped(message.c_str(), "", kBoxFatal);
}

int32_t SetDisplayMode(int32_t width, int32_t height, int32_t bits) {
    // The platform presents any of the three modes at 8 bits; it never
    // touches the real desktop.
    for (int mode = 1; mode <= 3; ++mode) {
        int16_t w, h;
        DisplayModeSize(mode, &w, &h);
        if (w == width && h == height && bits == 8) {
            plat::SetLogicalSize(width, height);
            return DISP_CHANGE_SUCCESSFUL;
        }
    }
    ReportDisplayChange(DISP_CHANGE_BADMODE);
    return DISP_CHANGE_BADMODE;
}

int32_t RestoreDisplayMode() {
    // The desktop mode was never changed, so there is nothing to put back.
    return DISP_CHANGE_SUCCESSFUL;
}

void DisplayModeCommand(uint32_t) {}

int32_t CountDisplayModes() {
    int32_t count = 0;
    int16_t w, h;
    while (DisplayModeSize(count + 1, &w, &h)) ++count;
    return count;
}

int32_t CoreIsDisplayModeAvailable(int16_t mode) {
    int16_t w, h;
    return DisplayModeSize(mode, &w, &h) ? 1 : 0;
}

int32_t CoreSetDisplayMode(int16_t mode) {
    int16_t width, height;
    bool known = DisplayModeSize(mode, &width, &height);
    if (g_DirDrawFullScreen) {
        // Full screen: the size changes first and stays changed even when
        // the switch fails; the full-screen wrapper switches the mode (none
        // there: the switch fails).
        if (known) {
            g_DisplayWidth = width;
            g_DisplayHeight = height;
        }
        if (!WindowScreen().FullScreenSetMode(g_DisplayWidth, g_DisplayHeight, 8)) return 0;
    } else if (known) {
        if (SetDisplayMode(width, height, 8) != DISP_CHANGE_SUCCESSFUL) return 0;
        g_DisplayWidth = width;
        g_DisplayHeight = height;
    }
    if (g_MainWindow) plat::ShowWindow(g_MainWindow, true);
    int16_t clientWidth, clientHeight;
    CoreReadClientRect(&clientWidth, &clientHeight);
    WindowScreen().DisplayModeSwitched(clientWidth, clientHeight);
    Program().GameDisplayModeChanged(mode);
    return 1;
}

void ResetDisplayForTests() {
    plat::SetLogicalSize(640, 480);
    g_DisplayWidth = 640;
    g_DisplayHeight = 480;
    g_DisplayDepth = 8;
    g_UseDirDraw = 0;
    g_DirDrawFullScreen = 0;
}
KEZ_REGISTER_TEST_RESET(g_displayResetRegistered, Core, &ResetDisplayForTests);
