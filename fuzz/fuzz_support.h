// Helpers the fuzz targets share.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/platform.h"
#include "record_patch.h"

namespace fuzzsupport {

// Makes a fresh folder of this run's own below the system's temporary folder
// and makes it the current folder; it is removed when the run ends. Two runs
// of one target (or two CI runs on one machine) never share files.
inline std::filesystem::path EnterWorkFolder(const char* name) {
    static std::filesystem::path folder;
    std::string tmpl = (std::filesystem::temp_directory_path() / ("kez-fuzz-" + std::string(name) + "-XXXXXX")).string();
    if (!mkdtemp(tmpl.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    folder = tmpl;
    std::filesystem::current_path(folder);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
        std::filesystem::remove_all(folder, ec);
    });
    return folder;
}

// For targets whose inputs are refused by the thousand: the boxes that say
// so are kept in the log but no longer written to standard error (a run
// would flood its output), and the log is emptied after each input, so an
// input frees what it allocated and libFuzzer does not take it for a leak
// and run it again under the leak checker.
inline void QuietBoxes() { plat::SetMessageBoxEcho(false); }

// For targets whose refusals the program reports on standard error, line by
// line (a dropped peer, thousands a second): while one lives, the C library's
// stderr stream goes to the null device. The sanitizers and libFuzzer write
// their reports through their own handles on descriptor 2 (libFuzzer keeps
// the stream it found at start-up), so a fault found meanwhile is still
// reported in full.
class QuietStderr {
public:
    QuietStderr() {
        static std::FILE* const null = std::fopen("/dev/null", "w");
        if (!null) return;
        saved_ = stderr;
        stderr = null;
    }
    ~QuietStderr() {
        if (saved_) stderr = saved_;
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    std::FILE* saved_ = nullptr;
};
inline void EndInput() { plat::ClearMessageBoxLog(); }

// Takes an input's first byte, which picks how the target reads the rest:
// false for an empty input.
inline bool TakeMode(const uint8_t** data, size_t* size, uint8_t* mode) {
    if (*size < 1) return false;
    *mode = **data;
    ++*data;
    --*size;
    return true;
}

// Writes the bytes as the whole file (made or emptied first).
inline void WriteBytes(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

// For the file loaders whose base is a valid file: the input's first byte
// is the mode, and with its bit 0 set the rest is patches {offset low,
// offset high, byte} over the base, else the whole file. Writes the file to
// `path` and hands back its bytes; false for an empty input.
inline bool WriteInputFile(const std::vector<uint8_t>& base, const std::string& path, const uint8_t* data,
                           size_t size, std::vector<uint8_t>* image) {
    uint8_t mode = 0;
    if (!TakeMode(&data, &size, &mode)) return false;
    if (mode & 1) {
        *image = base;
        ApplyPatches(*image, data, size);
    } else {
        image->assign(data, data + size);
    }
    WriteBytes(path, image->data(), image->size());
    return true;
}

// Stops a target at start whose base input its loader refuses: it would
// fuzz nothing.
[[noreturn]] inline void BaseRefused(const char* target) {
    std::fprintf(stderr, "%s: the base input is refused\n", target);
    std::abort();
}

}  // namespace fuzzsupport
