// Stand-ins for the settings, display-mode, data-root and file services until
// they are built: a 640 x 480 display, a data root found next to the program
// or in the start directory, and plain reads of existing files.
#include <cstdio>
#include <filesystem>

#include "core/core.h"
#include "core/display.h"
#include "core/files.h"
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

// File wrappers: reading an existing file, no name resolution.
namespace {
std::FILE* g_openFiles[16] = {};
}

int16_t CoreFileOpen(const char* path, int32_t* handle, int32_t mode) {
    if (handle) *handle = 0;
    if (!path || !handle || (mode & 3) != 1) return 0;
    for (int i = 0; i < 16; ++i) {
        if (g_openFiles[i]) continue;
        g_openFiles[i] = std::fopen(path, "rb");
        if (!g_openFiles[i]) return 0;
        *handle = i + 1;
        return 1;
    }
    return 0;
}

int16_t CoreFileRead(int32_t handle, void* buffer, int32_t* count) {
    if (handle < 1 || handle > 16 || !g_openFiles[handle - 1] || !buffer || !count || *count < 0) return 0;
    *count = int32_t(std::fread(buffer, 1, size_t(*count), g_openFiles[handle - 1]));
    return std::ferror(g_openFiles[handle - 1]) ? 0 : 1;
}

int16_t CoreFileClose(int32_t handle) {
    if (handle >= 1 && handle <= 16 && g_openFiles[handle - 1]) {
        std::fclose(g_openFiles[handle - 1]);
        g_openFiles[handle - 1] = nullptr;
    }
    return 1;
}
