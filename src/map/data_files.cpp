/*
 * Checks that a data path names a regular file, opens data texts through the core's opener, and
 * reads four 16-bit counts from a line.
 */
#include "map/data_files.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "core/files.h"
#include "platform/files.h"

bool IsRegularDataFile(const std::string& path) {
    std::string native;
    std::error_code ec;
    return plat::ResolvePath(path, plat::Resolve::Existing, &native) &&
           std::filesystem::is_regular_file(std::filesystem::status(native, ec));
}

// The open refuses anything but a regular file itself: no look before it.
std::FILE* OpenDataText(const std::string& path) { return CoreOpenTextFile(path); }

bool ReadFourCounts(const char* line, int16_t counts[4]) {
    const char* p = line;
    for (int i = 0; i < 4; ++i) {
        while (*p == ' ' || *p == '\t') ++p;
        char* end = nullptr;
        // strtol sets errno on overflow but never clears it, so an old ERANGE would refuse a good
        // number. Counts read before a bad one stay written.
        errno = 0;
        const long v = std::strtol(p, &end, 10);
        if (end == p || errno == ERANGE || v < INT16_MIN || v > INT16_MAX ||
            (*end != '\0' && *end != ' ' && *end != '\t'))
            return false;
        counts[i] = int16_t(v);
        p = end;
    }
    return true;
}
