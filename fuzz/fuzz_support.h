// Helpers the fuzz targets share.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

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

}  // namespace fuzzsupport
