// The drive table: folders that stand for the fixed and CD-ROM drives the
// system searches for its data root.
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/files.h"
#include "platform/platform.h"

namespace plat {
namespace {

// Builds a table of folders posing as lettered drives and answers lookups by letter.
// EnumerateDrives gathers the fixed folders and then the CD-ROM folders, drops those that are
// missing or repeated, and replaces the shared table with the result. Drives and DriveFolder only
// read that table, so they find nothing until EnumerateDrives has run.
std::mutex g_mutex;
std::vector<Drive> g_drives;
bool g_fixedOverride = false;
std::vector<std::string> g_fixedFolders;

// Mount points in /proc/self/mounts write blanks and the like as octal escapes.
std::string DecodeMountField(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3') {
            // Three octal digits make one byte: \040 gives 0*64 + 4*8 + 0 = 32, a blank.
            int v = (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');
            out += char(v);
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// The length test keeps a bare "/media/" from matching, and the slash ending each prefix keeps out
// names such as "/mnt2".
bool UnderRemovableMedia(const std::string& dir) {
    for (const char* prefix : {"/media/", "/run/media/", "/mnt/"}) {
        if (dir.compare(0, std::strlen(prefix), prefix) == 0 && dir.size() > std::strlen(prefix)) return true;
    }
    return dir == "/mnt" || dir == "/media";
}

std::vector<std::string> CdromFolders() {
    std::vector<std::string> out;
    // Once KEZ_CDROM is set, even to nothing, the mount table is not read.
    if (const char* env = std::getenv("KEZ_CDROM")) {
        std::string list = env;
        size_t pos = 0;
        // Empty entries are skipped: "/a::/b" gives /a and /b. At the last entry next is the
        // list's size, so pos passes it and the loop ends.
        while (pos <= list.size()) {
            size_t next = list.find(':', pos);
            if (next == std::string::npos) next = list.size();
            std::string folder = list.substr(pos, next - pos);
            if (!folder.empty()) out.push_back(folder);
            pos = next + 1;
        }
        return out;
    }
    std::ifstream mounts("/proc/self/mounts");
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string device, dir;
        if (!(fields >> device >> dir)) continue;
        dir = DecodeMountField(dir);
        if (UnderRemovableMedia(dir)) out.push_back(dir);
    }
    return out;
}

std::string Canonical(const std::string& folder) {
    char buf[PATH_MAX];
    if (realpath(folder.c_str(), buf)) return buf;
    return folder;
}

bool IsFolder(const std::string& folder) {
    struct stat st;
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

const std::vector<Drive>& EnumerateDrives() {
    std::vector<std::string> fixed;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        fixed = g_fixedOverride ? g_fixedFolders : std::vector<std::string>{ProgramFolder(), CurrentDirectory()};
    }
    std::vector<Drive> drives;
    std::vector<std::string> seen;
    char letter = 'C';
    auto add = [&](const std::string& folder, int32_t type) {
        // A refused folder uses up no letter, so letters run on without gaps from C and stop after
        // Z.
        if (letter > 'Z' || folder.empty() || !IsFolder(folder)) return;
        std::string canonical = Canonical(folder);
        // Comparing resolved paths makes two links to one folder a single drive.
        for (const std::string& s : seen)
            if (s == canonical) return;
        seen.push_back(canonical);
        drives.push_back(Drive{letter++, canonical, type});
    };
    // Fixed folders go first, so a folder in both lists stays DRIVE_FIXED.
    for (const std::string& f : fixed) add(f, DRIVE_FIXED);
    for (const std::string& f : CdromFolders()) add(f, DRIVE_CDROM);

    std::lock_guard<std::mutex> lock(g_mutex);
    g_drives = std::move(drives);
    return g_drives;
}

const std::vector<Drive>& Drives() { return g_drives; }

std::string DriveFolder(char letter) {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (const Drive& d : g_drives)
        if (d.letter == letter) return d.folder;
    return std::string();
}

void SetFixedDrivesForTests(const std::vector<std::string>* folders) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Null brings back the program and current folders, while an empty list means no fixed drives.
    // The table itself changes only at the next EnumerateDrives.
    g_fixedOverride = folders != nullptr;
    g_fixedFolders = folders ? *folders : std::vector<std::string>{};
}

void ResetDrivesForTests() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_drives.clear();
    g_fixedOverride = false;
    g_fixedFolders.clear();
}

}  // namespace plat
