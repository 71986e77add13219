#include "map/data_files.h"

#include <filesystem>

#include "core/files.h"
#include "platform/files.h"

bool IsRegularDataFile(const std::string& path) {
    std::string native;
    std::error_code ec;
    return plat::ResolvePath(path, plat::Resolve::Existing, &native) &&
           std::filesystem::is_regular_file(std::filesystem::status(native, ec));
}

std::FILE* OpenDataText(const std::string& path) { return IsRegularDataFile(path) ? CoreOpenTextFile(path) : nullptr; }
