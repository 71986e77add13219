/*
 * Finds the sample data beside the running program, through the link /proc/self/exe, and copies
 * chosen files from it into a test's own root.
 */
#include "support/sample_root.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace testsupport {

namespace fs = std::filesystem;

std::string ProgramFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

std::string SampleRoot() { return ProgramFolder() + "/tarrow"; }

bool CopySampleFiles(const std::string& root, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const fs::path from = fs::path(SampleRoot()) / name, to = fs::path(root) / name;
        std::error_code ec;
        fs::create_directories(to.parent_path(), ec);
        // An error from making the folders shows up here, as the copy then fails. Files copied
        // before the failing one stay in place.
        if (!fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec)) return false;
    }
    return true;
}

}  // namespace testsupport
