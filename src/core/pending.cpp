// Stand-ins for the settings, display-mode, data-root and file services until
// they are built: a 640 x 480 display, a data root found next to the program
// or in the start directory, and files over the C library.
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

// ---- File wrappers -----------------------------------------------------------
// Stand-ins over the C library: paths are used as given. A file created with
// mode 6 is written to "<path>.tmp" and renamed over the path at the close
// only when every write succeeded.
namespace {
struct PendingFile {
    std::FILE* f = nullptr;
    std::string path;   // final name of a file being written
    bool writing = false;
    bool failed = false;
};
constexpr int kPendingFiles = 64;
PendingFile g_pendingFiles[kPendingFiles];

PendingFile* PendingFileOf(int32_t handle) {
    if (handle < 0 || handle >= kPendingFiles || !g_pendingFiles[handle].f) return nullptr;
    return &g_pendingFiles[handle];
}
}  // namespace

int16_t CoreFileOpen(const std::string& path, int32_t* handle, int32_t mode) {
    if (!handle) return 0;
    *handle = kCoreFileNone;
    int slot = 0;
    while (slot < kPendingFiles && g_pendingFiles[slot].f) ++slot;
    if (slot == kPendingFiles) return 0;
    PendingFile& pf = g_pendingFiles[slot];
    if (mode == kFileExists) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (f) std::fclose(f);
        return f ? 1 : 0;
    }
    if ((mode & 3) == kFileRead) {
        pf.f = std::fopen(path.c_str(), "rb");
    } else if (mode == (kFileWrite | kFileCreate)) {
        pf.path = path;
        pf.f = std::fopen((path + ".tmp").c_str(), "wb");
        pf.writing = true;
    }
    if (!pf.f) {
        pf = PendingFile{};
        return 0;
    }
    *handle = slot;
    return 1;
}

int16_t CoreFileSeek(int32_t handle, int32_t offset, int32_t origin) {
    PendingFile* pf = PendingFileOf(handle);
    if (!pf) return 0;
    int whence = origin == 2 ? SEEK_END : origin == 3 ? SEEK_CUR : SEEK_SET;
    return std::fseek(pf->f, offset, whence) == 0 ? 1 : 0;
}

int16_t CoreFileSize(int32_t handle, int32_t* size) {
    PendingFile* pf = PendingFileOf(handle);
    if (!pf || !size) return 0;
    *size = 0;
    if (std::fseek(pf->f, 0, SEEK_END) != 0) return 0;
    long n = std::ftell(pf->f);
    std::fseek(pf->f, 0, SEEK_SET);
    if (n < 0 || n > INT32_MAX) return 0;
    *size = int32_t(n);
    return n != 0 ? 1 : 0;
}

int16_t CoreFileRead(int32_t handle, void* buffer, int32_t* count) {
    PendingFile* pf = PendingFileOf(handle);
    if (!pf || !count || *count < 0) return 0;
    *count = int32_t(std::fread(buffer, 1, size_t(*count), pf->f));
    return std::ferror(pf->f) ? 0 : 1;
}

int16_t CoreFileWrite(int32_t handle, const void* buffer, int32_t* count) {
    PendingFile* pf = PendingFileOf(handle);
    if (!pf || !count || *count < 0) return 0;
    size_t put = std::fwrite(buffer, 1, size_t(*count), pf->f);
    if (put != size_t(*count)) pf->failed = true;
    *count = int32_t(put);
    return pf->failed ? 0 : 1;
}

int16_t CoreFileClose(int32_t handle) {
    PendingFile* pf = PendingFileOf(handle);
    if (!pf) return 1;
    bool ok = std::fclose(pf->f) == 0 && !pf->failed;
    if (pf->writing) {
        std::string tmp = pf->path + ".tmp";
        if (ok) ok = std::rename(tmp.c_str(), pf->path.c_str()) == 0;
        if (!ok) std::remove(tmp.c_str());
    }
    *pf = PendingFile{};
    return ok ? 1 : 0;
}
