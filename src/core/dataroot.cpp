// The data root, the data folders and the file search over the drive table.
// Every search works on copies of its arguments and never changes the drive
// table or the current directory.
#include "core/dataroot.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/arch.h"
#include "core/core.h"
#include "core/files.h"
#include "core/log.h"
#include "platform/files.h"
#include "platform/platform.h"

// While this is 0, LocateDataFile leaves the data drive out of its places and PatchDataDriveLetter
// does nothing.
char g_DataDriveLetter = 0;
std::string g_DataDrivePrefix[5];
// Starts and ends with a backslash: drive prefixes are joined straight before it and folder names
// straight after it.
std::string g_DataDirectory = "\\tarrow\\";

namespace {

DriveEntry g_drives[kDriveTableSize];

struct FoundFile {
    std::string path;
    bool used = false;
};
std::vector<FoundFile> g_found;   // at most kMaxFoundFiles, in the order recorded
int16_t g_foundFlag = 0;
bool g_truncationLogged = false;

// State of one walk, passed by reference through the recursion, so the entry budget covers the
// whole tree below a root. The depth starts at -1 because entering the root raises it to 0.
struct WalkContext {
    int depth = -1;
    bool recurse = false;
    bool useExtension = false, useFolder = false, useName = false;
    std::string extension, folder, name;   // upper case
    int entriesSeen = 0;
    bool budgetLogged = false;
};

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

void Trace(const std::string& text) { LogMsg(text.c_str(), __FILE__, __LINE__); }

// Adds a path unless the list is full. The truncation is logged once until ResetSearchResults
// clears the mark.
bool Record(const std::string& path) {
    if (int32_t(g_found.size()) >= kMaxFoundFiles) {
        if (!g_truncationLogged) {
            g_truncationLogged = true;
            Trace("Search results truncated at 1000 entries");
        }
        return false;
    }
    g_found.push_back(FoundFile{path, true});
    return true;
}

// Paths here separate folders by backslashes, so a name holding one would read as a folder and a
// file.
bool Representable(const std::string& name) { return name.find('\\') == std::string::npos; }

// Matches a folder's own entries first and descends afterwards, so its hits are recorded before
// those of its subfolders. dir must end with a separator, since names are appended directly.
void WalkDirectoryTree(WalkContext& ctx, const std::string& dir) {
    ++ctx.depth;
    std::vector<plat::DirEntry> entries;
    // Once a folder search has its hit, folders entered later turn back here. The depth is put
    // back on this way out too, or the folders after it would count as deeper.
    if (!plat::ListDirectory(dir, &entries) || (g_foundFlag && ctx.useFolder)) {
        --ctx.depth;
        return;
    }
    if (ctx.entriesSeen + int(entries.size()) > kMaxSearchEntries) {
        if (!ctx.budgetLogged) {
            ctx.budgetLogged = true;
            Trace("Search stopped: too many entries below " + dir);
        }
        // With 10 entries left in the budget and 25 listed, the first 10 stay. Once it is spent,
        // later folders are cut to nothing and the walk runs out.
        entries.resize(size_t(std::max(0, kMaxSearchEntries - ctx.entriesSeen)));
    }
    ctx.entriesSeen += int(entries.size());

    for (const plat::DirEntry& e : entries) {
        if (!Representable(e.name)) continue;
        std::string text;
        if (!e.directory) {
            text = e.name;
        } else if (!ctx.recurse && e.name[0] != '.') {
            // Without recursion a folder is itself a candidate, in brackets: Maps becomes [Maps].
            text = "[" + e.name + "]";
        } else {
            continue;
        }
        if (!ctx.useExtension && !ctx.useFolder) continue;
        if (int32_t(g_found.size()) >= kMaxFoundFiles) {
            Record(dir + text);   // only logs the truncation
            continue;
        }
        std::string full = dir + text;
        std::string drive, folder, name, extension;
        SplitFilePath(full, &drive, &folder, &name, &extension);
        folder = Upper(folder);
        name = Upper(name);
        extension = Upper(extension);
        bool hit = false, setsFlag = true;
        if (ctx.useExtension) {
            hit = extension == ctx.extension;
            if (ctx.useFolder) hit = hit && folder == ctx.folder;
            if (ctx.useName) hit = hit && name == ctx.name;
            // A search by extension alone gathers files without raising the flag; a folder or name
            // beside it makes a hit raise it.
            setsFlag = ctx.useFolder || ctx.useName;
        } else if (!ctx.useName) {
            std::string here = dir.substr(std::min(dir.size(), size_t(2)));   // without the drive
            hit = Upper(here) == ctx.folder;
        }
        if (hit && Record(full) && setsFlag) g_foundFlag = 1;
    }

    if (ctx.recurse && ctx.depth < kMaxSearchDepth) {
        for (const plat::DirEntry& e : entries) {
            // Links are not followed, so one that points back up cannot make the walk go round.
            // The dot test drops the entries for the folder itself and its parent, and other names
            // that begin with a dot.
            if (!e.directory || e.link || e.name[0] == '.' || !Representable(e.name)) continue;
            WalkDirectoryTree(ctx, dir + e.name + "\\");
        }
    }
    --ctx.depth;
}

// Windows-style wildcard match in any letter case: "*" any run, "?" any one
// character; "*.*" matches every name and "x.*" also a name without a dot.
bool WildcardMatch(const char* mask, const char* name) {
    if (*mask == '\0') return *name == '\0';
    if (*mask == '*') {
        // Tries the rest of the mask on each tail of the name: the whole name first, so a star can
        // stand for nothing, and the empty tail last, so a closing star matches.
        for (const char* n = name;; ++n) {
            if (WildcardMatch(mask + 1, n)) return true;
            if (*n == '\0') return false;
        }
    }
    if (*name == '\0') return false;
    char a = *mask, b = *name;
    if (a >= 'a' && a <= 'z') a = char(a - 'a' + 'A');
    if (b >= 'a' && b <= 'z') b = char(b - 'a' + 'A');
    if (*mask != '?' && a != b) return false;
    return WildcardMatch(mask + 1, name + 1);
}

bool MaskMatches(const std::string& mask, const std::string& name) {
    if (mask == "*.*" || mask == "*") return true;
    if (WildcardMatch(mask.c_str(), name.c_str())) return true;
    // README.* fails on README above for want of a dot; cut to README it matches. A name with a
    // dot gets no second try.
    if (mask.size() >= 2 && mask.compare(mask.size() - 2, 2, ".*") == 0 && name.find('.') == std::string::npos)
        return WildcardMatch(mask.substr(0, mask.size() - 2).c_str(), name.c_str());
    return false;
}

// Tests by opening for reading, so a file that stands but cannot be read fails too.
bool FileOpens(const std::string& path) {
    int32_t h;
    if (!CoreFileOpen(path, &h, kFileRead)) return false;
    CoreFileClose(h);
    return true;
}

// Why the last data file asked for was not found, and the place whose
// reason that is, for the messages that name it.
std::string g_dataPathProblem;
std::string g_dataPathPlace;
bool g_dataPathMissing = false;   // nothing at all stood at any place

}  // namespace

// Null means no folder name: codes 0, 2 and 27, and codes outside the table.
const char* DataFolderName(int16_t code) {
    static const char* const kFolders[] = {
        nullptr,  "Obj",  nullptr, "Data",    "Spr",   "Buttons", "Anim",     "Pic",      "Maps",     "Wav",
        "Menu",   "Cursor", "Assign", "Sets", "Misc",  "Msn_G",   "Custom_G", "Save_G",   "Fonts",    "Sounds",
        "Flic",   "Idx",  "Midi",  "Flic",    "Vals",  "Filters", "Smk",      nullptr,    "Single_G", "Network_G",
    };
    if (code < 0 || code >= int16_t(sizeof(kFolders) / sizeof(kFolders[0]))) return nullptr;
    return kFolders[code];
}

// Searches the CD-ROM drives first and the fixed disks only if those give nothing. The first file
// recorded decides the data root; on failure path and the root's globals stay as they were, but
// the drive table and search results are replaced.
int16_t FindDataRoot(std::string* path, int, const char* extension, const char* name) {
    EnumDrives();
    std::string found;
    SearchDrives(name, extension, nullptr, plat::DRIVE_CDROM, 1);
    if (!GetFoundFile(&found, 1)) {
        SearchDrives(name, extension, nullptr, plat::DRIVE_FIXED, 1);
        if (!GetFoundFile(&found, 1)) return 0;
    }
    *path = found;
    std::string drive, folder;
    SplitFilePath(found, &drive, &folder, nullptr, nullptr);
    g_DataDriveLetter = drive.empty() ? 0 : drive[0];
    g_DataDrivePrefix[0] = drive;
    g_DataDirectory = folder.empty() ? "\\" : folder;
    return 1;
}

// Tries the start directory, the data drive and the current directory in that order, and changes
// path only on success. Places are joined as they stand: C:\Game and \tarrow\Maps\a.dat need no
// separator between them.
int16_t LocateDataFile(std::string* path) {
    std::vector<std::string> candidates;
    if (!g_StartDirectory.empty()) candidates.push_back(g_StartDirectory + *path);
    // The index of the next place added: the data drive's, or the current directory's while no
    // drive letter is known.
    const size_t dataRoot = candidates.size();
    if (g_DataDriveLetter) candidates.push_back(g_DataDrivePrefix[0] + *path);
    candidates.push_back(plat::CurrentDirectory() + *path);
    // Where the search stops without a file, the reason given is that of
    // the first place where something stands that cannot be read (a folder,
    // a FIFO, a link loop); where nothing stands anywhere, that of the data
    // root's place, which is where the file belongs.
    std::string standing, standingWhy, rootPlace, rootWhy;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const std::string& c = candidates[i];
        if (c.size() > kMaxPathLength) continue;
        if (FileOpens(c)) {
            *path = c;
            return 1;
        }
        // Taken before FileExists runs, so that the reason is the failed open's.
        const std::string why = plat::FileErrorText();
        if (standing.empty() && plat::FileExists(c)) {
            standing = c;
            standingWhy = why;
        }
        if (i == dataRoot || rootPlace.empty()) {
            rootPlace = c;
            rootWhy = why;
        }
    }
    g_dataPathPlace = standing.empty() ? rootPlace : standing;
    g_dataPathProblem = standing.empty() ? rootWhy : standingWhy;
    g_dataPathMissing = standing.empty();
    return 0;
}

namespace {
// The name below the data directory's folder of the code, as the search
// for a copy starts from it.
std::string DataFolderPath(const std::string& name, int16_t code) {
    std::string path = g_DataDirectory;
    // Code 27 loses its separator here and regains it below, so a file's path comes out as for
    // code 2.
    if (code == 27) {
        if (!path.empty()) path.pop_back();
    } else if (const char* folder = DataFolderName(code)) {
        path += folder;
    }
    // One separator before the name: the data directory itself (code 2)
    // already ends with one, and a doubled one would show in every report
    // that names the file.
    if (path.empty() || path.back() != '\\') path += '\\';
    return path + name;
}
}  // namespace

// Turns a name and a folder code into the path of a file that opens. name is replaced only on
// success; on failure the reason is left in the shared strings for DataFile to copy.
int16_t MakeDataPath(std::string* name, int16_t code) {
    if (!plat::IsSafeRelativeName(*name)) {
        Trace("* Refused Name: " + *name);
        g_dataPathProblem = "not a name inside the data folder";
        g_dataPathPlace.clear();
        g_dataPathMissing = false;
        return 0;
    }
    const std::string path = DataFolderPath(*name, code);
    // Measured without a drive or start directory; LocateDataFile measures each full candidate
    // again.
    if (path.size() > kMaxPathLength) {
        Trace("* Path Too Long: " + *name);
        g_dataPathProblem = "path too long";
        g_dataPathPlace.clear();
        g_dataPathMissing = false;
        return 0;
    }
    std::string found = path;
    if (!LocateDataFile(&found)) {
        Trace("* Not Found: " + *name);
        return 0;
    }
    *name = found;
    return 1;
}

DataFile::DataFile(std::string name, int16_t code) : name_(std::move(name)) {
    std::string path = name_;
    if (MakeDataPath(&path, code)) {
        path_ = std::move(path);
        return;
    }
    // Copied at once, since the next failed lookup overwrites the shared reason and place.
    why_ = DataPathProblem();
    problem_ = name_ + ": " + why_;
    place_ = g_dataPathPlace;
    missing_ = g_dataPathMissing;
}

// Takes the path as given, without searching for it or opening it.
DataFile DataFile::At(const std::string& path) {
    DataFile f;
    f.name_ = path;
    f.path_ = path;
    f.place_ = path;
    return f;
}

std::string DataFile::shown() const {
    if (found()) return ArchShownPath(path_);
    // The place is empty when the name was refused or its path was too long, before anywhere was
    // tried.
    return place_.empty() ? name_ : ArchShownPath(place_);
}

std::string DataFile::Refusal() const { return shown() + ": " + why_; }

// Changes only the reason; path and place stay, so Refusal still names the same file.
void DataFile::Refuse(const std::string& why) {
    why_ = why;
    problem_ = name_ + ": " + why_;
}

const std::string& DataPathProblem() { return g_dataPathProblem; }

// Gives no closing separator on success: on drive D with the default directory, code 8 gives
// D:\tarrow\Maps and code 27 gives D:\tarrow without one. When it returns 0, out already holds the
// base folder.
int16_t MakeFolderPath(std::string* out, int16_t code, int16_t onDataDrive) {
    if (onDataDrive) {
        *out = (g_DataDriveLetter ? std::string(1, g_DataDriveLetter) : std::string()) + ":" + g_DataDirectory;
    } else {
        *out = g_StartDirectory + "\\";
    }
    // Also keeps a null name out of the append below: among codes 1 to 29 only 2 and 27 have none.
    if (code < 1 || code > 29 || code == 2) return 0;
    if (code == 27) {
        out->pop_back();
    } else {
        *out += DataFolderName(code);
    }
    return 1;
}

// Bit i chooses prefix i: a mask of 6 sets prefixes 1 and 2.
void PatchDataDriveLetter(uint16_t prefixes) {
    if (!g_DataDriveLetter) return;
    for (int i = 0; i < 5; ++i)
        if (prefixes & (1u << i)) g_DataDrivePrefix[i] = std::string(1, g_DataDriveLetter) + ":";
}

const DriveEntry* DriveTable() { return g_drives; }

void ResetDriveTable() {
    for (DriveEntry& d : g_drives) d = DriveEntry{};
}

// Clears the table first, so rows past the last drive keep an empty root, by which SearchDrives
// skips them. Earlier search results are lost too.
void EnumDrives() {
    ResetDriveTable();
    ResetSearchResults();
    int i = 0;
    for (const plat::Drive& d : plat::EnumerateDrives()) {
        if (i >= kDriveTableSize) break;
        g_drives[i].root = std::string(1, d.letter) + ":\\";
        g_drives[i].type = d.type;
        ++i;
    }
}

void ResetSearchResults() {
    g_found.clear();
    g_foundFlag = 0;
    g_truncationLogged = false;
}

// Starts afresh, dropping earlier results. An extension without a folder walks whole drives; with
// a folder, just that folder is listed on each. Without allDrives it stops after the first drive
// that passes the letter and type tests, whether or not it held a match.
void SearchDrives(const char* name, const char* extension, const char* folder, int16_t type, int16_t allDrives) {
    EnumDrives();
    ResetSearchResults();
    for (const DriveEntry& d : g_drives) {
        if (d.root.empty()) continue;
        char first = d.root[0];
        if (first == 'A' || first == 'B' || first == 'a' || first == 'b') continue;
        if (type != -1 && d.type != type) continue;
        const char* root = d.root.c_str();
        if (extension && !folder && name) {
            SearchTree(root, 1, 1, extension, 0, nullptr, 1, name);
        } else if (extension && folder) {
            SearchDirectory(folder, extension, name, root);
        } else if (extension && !folder && !name) {
            SearchTree(root, 1, 1, extension, 0, nullptr, 0, nullptr);
        } else if (!extension && folder && !name) {
            SearchDirectory(folder, nullptr, nullptr, root);
        }
        // Neither an extension nor a folder: a walk without a filter, which
        // records nothing, is not run.
        if (!allDrives) break;
    }
}

void SearchTree(const char* root, int16_t recurse, int16_t useExtension, const char* extension, int16_t useFolder,
                const char* folder, int16_t useName, const char* name) {
    if (!root) return;
    WalkContext ctx;
    ctx.recurse = recurse != 0;
    ctx.useExtension = useExtension != 0;
    ctx.useFolder = useFolder != 0;
    ctx.useName = useName != 0;
    ctx.extension = Upper(extension ? extension : "");
    ctx.folder = Upper(folder ? folder : "");
    ctx.name = Upper(name ? name : "");
    std::string dir = root;
    if (dir.empty()) return;
    if (dir.back() != '\\' && dir.back() != '/') dir += "\\";
    if (dir.size() > kMaxPathLength) return;
    WalkDirectoryTree(ctx, dir);
}

int16_t SearchDirectory(const char* folder, const char* extension, const char* name, const char* root) {
    if (!folder || !root) return 0;
    std::string base = root;
    // Only the drive is kept of such a root, so folder must bring the separators at both its ends.
    if (base.size() >= 2 && base[1] == ':') base.resize(2);
    std::string pattern = base + folder;
    std::string mask;
    if (!extension && !name) mask = "*.*";
    else if (extension && !name) mask = std::string("*") + extension;
    else if (!extension) mask = std::string(name) + ".*";
    else mask = std::string(name) + extension;
    pattern += mask;
    if (pattern.size() > kMaxPathLength) return 0;

    size_t sep = pattern.find_last_of("\\/");
    std::string dir = sep == std::string::npos ? std::string() : pattern.substr(0, sep + 1);
    std::string leafMask = sep == std::string::npos ? pattern : pattern.substr(sep + 1);
    if (dir.empty() && base.size() == 2) dir = base;
    std::vector<plat::DirEntry> entries;
    if (!plat::ListDirectory(dir.empty() ? "." : dir, &entries)) return 0;
    bool any = false;
    for (const plat::DirEntry& e : entries) {
        if (!Representable(e.name) || !MaskMatches(leafMask, e.name)) continue;
        any = true;
        Record(base + folder + e.name);
    }
    return any ? 1 : 0;
}

// Counts from 1 in the list's present order; an n of 0 or less, or past the end, returns 0 and
// leaves out untouched.
int32_t GetFoundFile(std::string* out, int32_t n) {
    int32_t seen = 0;
    for (const FoundFile& f : g_found) {
        if (!f.used) continue;
        if (++seen == n) {
            *out = f.path;
            return 1;
        }
    }
    return 0;
}

// Paths that differ only in case keep their recorded order. Afterwards a number given to
// GetFoundFile may mean another file.
void SortSearchResults() {
    if (g_found.size() < 2) return;
    std::stable_sort(g_found.begin(), g_found.end(),
                     [](const FoundFile& a, const FoundFile& b) { return Upper(a.path) < Upper(b.path); });
}

int32_t FoundFileCount() { return int32_t(g_found.size()); }
int16_t FoundFlag() { return g_foundFlag; }

void ResetDataRootForTests() {
    g_DataDriveLetter = 0;
    for (std::string& p : g_DataDrivePrefix) p.clear();
    g_DataDirectory = "\\tarrow\\";
    // The resets are called directly because EnumDrives would fill the table from the machine
    // again.
    ResetDriveTable();
    ResetSearchResults();
}
KEZ_REGISTER_TEST_RESET(g_dataRootResetRegistered, Core, &ResetDataRootForTests);
