// Stand-ins for the settings, display-mode and data-root services until they
// are built: a 640 x 480 display and a data root found next to the program
// or in the start directory.
#include <filesystem>

#include "core/core.h"
#include "core/display.h"
#include "platform/platform.h"

int16_t g_DisplayWidth = 640;
int16_t g_DisplayHeight = 480;
int16_t g_DisplayDepth = 8;
int32_t g_UseDirDraw = 0;
int32_t g_DirDrawFullScreen = 0;

void InitSettingsNames() {}

void ReadDisplaySettings() {
    g_DisplayWidth = 640;
    g_DisplayHeight = 480;
    g_DisplayDepth = 8;
    g_UseDirDraw = 0;
    g_DirDrawFullScreen = 0;
}

int32_t RestoreDisplayMode() { return 0; }

void EnumDrives() {}

int16_t FindDataRoot(std::string* path, int, const char*, const char*) {
    namespace fs = std::filesystem;
    for (const std::string& base : {plat::ProgramFolder(), g_StartDirectory}) {
        if (base.empty()) continue;
        std::error_code ec;
        fs::path marker = fs::path(base) / "tarrow" / "Tarrow.pal";
        if (fs::is_regular_file(marker, ec)) {
            if (path) *path = (fs::path(base) / "tarrow").string();
            return 1;
        }
    }
    return 0;
}

void PatchDataDriveLetter(uint16_t) {}
