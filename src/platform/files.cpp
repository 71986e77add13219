// Files: the case-insensitive resolver, descriptors, replace-on-close writes
// and folder listings.
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "platform/files.h"
#include "platform/latin1.h"

namespace plat {

std::string DriveFolder(char letter);   // drives.cpp

namespace {

// A file opened with FileAccess::Replace: its temporary file and the name
// it takes when it is closed successfully.
struct PendingReplace {
    std::string temp;
    std::string target;
    bool failed = false;
    int error = 0;   // why it failed
    bool synced = false;   // on the disk as written so far
};

// Why the last failed file operation of this thread failed: an errno value,
// or kNotRegular.
constexpr int kNotRegular = -1;
thread_local int t_error = 0;

std::mutex g_filesMutex;
std::unordered_map<int, PendingReplace> g_pending;
std::atomic<int64_t> g_writeBudget{-1};
// Tests: renames left before the file system stands still as it does when
// the process is killed (-1: never).
std::atomic<int64_t> g_renameBudget{-1};
bool Frozen() { return g_renameBudget.load() == 0; }
bool TakeRename() {
    int64_t left = g_renameBudget.load();
    while (left > 0 && !g_renameBudget.compare_exchange_weak(left, left - 1)) {
    }
    return left != 0;
}

// Descriptors of replaced files still being let go. A forked child has none
// of the threads letting them go (it keeps its copies of the descriptors
// until it ends).
std::atomic<int> g_releasing{0};
std::once_flag g_releasingForkOnce;

// Renames from over to. A large file that a rename replaces is let go on a
// thread of its own: its last reference going frees its blocks, which waits
// on the disk (a file system that discards what it frees does so there),
// and nothing needs that space back before the rename returns. A small one
// is let go at once: its few blocks cost less than a thread, whose own
// memory would then outlive the call.
constexpr int64_t kReleaseInline = 1 << 20;
int RenameReplacing(const char* from, const char* to) {
    const int old = open(to, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    const int result = rename(from, to);
    const int error = errno;
    struct stat st {};
    if (old >= 0 && (result != 0 || (fstat(old, &st) == 0 && int64_t(st.st_blocks) * 512 < kReleaseInline))) {
        close(old);
    } else if (old >= 0) {
        std::call_once(g_releasingForkOnce, [] { pthread_atfork(nullptr, nullptr, [] { g_releasing.store(0); }); });
        g_releasing.fetch_add(1);
        try {
            std::thread([old] {
                close(old);
                g_releasing.fetch_sub(1);
            }).detach();
        } catch (const std::system_error&) {
            close(old);
            g_releasing.fetch_sub(1);
        }
    }
    errno = error;
    return result;
}

inline char FoldCase(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

std::string Join(const std::string& base, const std::string& name) {
    if (base.empty()) return name;
    if (base.back() == '/') return base + name;
    return base + "/" + name;
}

bool EntryExists(const std::string& path) {
    struct stat st;
    return lstat(path.empty() ? "." : path.c_str(), &st) == 0;
}

// The entry of folder dir whose name equals name in any case; of several the
// first by byte order, so the choice never depends on the listing order.
bool FindIgnoringCase(const std::string& dir, const std::string& name, std::string* found) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return false;
    bool any = false;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        if (!NamesEqualIgnoreCase(n, name)) continue;
        if (!any || n < *found) *found = n;
        any = true;
    }
    closedir(d);
    return any;
}

std::string FolderOf(const std::string& native) {
    size_t slash = native.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return native.substr(0, slash);
}

std::string LeafOf(const std::string& native) {
    size_t slash = native.rfind('/');
    return slash == std::string::npos ? native : native.substr(slash + 1);
}

// Opens a file; with regularOnly anything but a regular file (a folder, a
// FIFO, a device, a link to one) is refused. The open itself does not block:
// a FIFO with no writer would otherwise hold the caller for ever.
int OpenNative(const std::string& native, int flags, bool regularOnly) {
    int fd;
    do {
        fd = open(native.c_str(), flags | O_CLOEXEC | (regularOnly ? O_NONBLOCK : 0), 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) t_error = errno;
    if (fd < 0 || !regularOnly) return fd;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int why = S_ISDIR(st.st_mode) ? EISDIR : kNotRegular;
        close(fd);
        t_error = why;
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

int OpenReplace(const std::string& target) {
    if (Frozen()) {
        t_error = EIO;
        return -1;
    }
    struct stat st;
    mode_t mode = 0644;
    if (stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            t_error = EISDIR;
            return -1;
        }
        mode = st.st_mode & 0777;
    }
    std::string tmpl = Join(FolderOf(target), "." + LeafOf(target) + ".XXXXXX");
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    int fd = mkostemp(buf.data(), O_CLOEXEC);
    if (fd < 0) {
        t_error = errno;
        return -1;
    }
    fchmod(fd, mode);
    std::lock_guard<std::mutex> lock(g_filesMutex);
    g_pending[fd] = PendingReplace{buf.data(), target, false};
    return fd;
}

void MarkFailed(int fd, int error) {
    t_error = error;
    std::lock_guard<std::mutex> lock(g_filesMutex);
    auto it = g_pending.find(fd);
    if (it != g_pending.end() && !it->second.failed) {
        it->second.failed = true;
        it->second.error = error;
    }
}

// A write to a Replace file undoes its sync.
void MarkWritten(int fd) {
    std::lock_guard<std::mutex> lock(g_filesMutex);
    auto it = g_pending.find(fd);
    if (it != g_pending.end()) it->second.synced = false;
}

bool TakePending(int fd, PendingReplace* out) {
    std::lock_guard<std::mutex> lock(g_filesMutex);
    auto it = g_pending.find(fd);
    if (it == g_pending.end()) return false;
    *out = it->second;
    g_pending.erase(it);
    return true;
}

}  // namespace

bool NamesEqualIgnoreCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    return true;
}

std::string ShownFileName(const std::string& name) { return Latin1FromUtf8(name, Latin1Policy::Name); }

bool ResolvePath(const std::string& systemPath, Resolve how, std::string* native) {
    std::string p = systemPath;
    std::replace(p.begin(), p.end(), '\\', '/');
    std::string base;
    size_t pos = 0;
    if (p.size() >= 2 && p[1] == ':' &&
        ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'))) {
        base = DriveFolder(FoldCase(p[0]));
        if (base.empty()) return false;
        pos = 2;
    } else if (!p.empty() && p[0] == '/') {
        base = "/";
        pos = 1;
    }

    std::vector<std::string> parts;
    while (pos <= p.size()) {
        size_t next = p.find('/', pos);
        if (next == std::string::npos) next = p.size();
        std::string part = p.substr(pos, next - pos);
        if (!part.empty() && part != ".") parts.push_back(part);
        pos = next + 1;
    }
    if (parts.empty()) {
        std::string here = base.empty() ? "." : base;
        if (!EntryExists(here)) return false;
        *native = here;
        return true;
    }

    // A path that exists as spelt resolves to itself: one look instead of
    // one for every folder on the way (the walk below would take each
    // part as spelt too).
    std::string whole = base;
    for (const std::string& part : parts) whole = Join(whole, part);
    if (whole.size() <= PATH_MAX && EntryExists(whole)) {
        *native = whole;
        return true;
    }

    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        bool last = i + 1 == parts.size();
        std::string exact = Join(base, part);
        if (part == ".." || EntryExists(exact)) {
            base = exact;
            continue;
        }
        std::string found;
        if (FindIgnoringCase(base, part, &found)) {
            base = Join(base, found);
        } else if (last && how == Resolve::Create) {
            base = exact;
        } else {
            return false;
        }
    }
    if (base.size() > PATH_MAX) return false;
    *native = base;
    return true;
}

bool IsSafeRelativeName(const std::string& name) {
    if (name.empty()) return false;
    if (name[0] == '/' || name[0] == '\\') return false;
    if (name.size() >= 2 && name[1] == ':') return false;
    if (name.find('\0') != std::string::npos) return false;
    size_t pos = 0;
    while (pos <= name.size()) {
        size_t next = name.find_first_of("/\\", pos);
        if (next == std::string::npos) next = name.size();
        if (name.compare(pos, next - pos, "..") == 0 && next - pos == 2) return false;
        pos = next + 1;
    }
    return true;
}

int FileOpen(const std::string& systemPath, FileAccess access) {
    // An empty name names no file (it would resolve to the current folder).
    if (systemPath.empty()) {
        t_error = ENOENT;
        return -1;
    }
    std::string native;
    Resolve how = (access == FileAccess::ReadWriteCreate || access == FileAccess::WriteCreate ||
                   access == FileAccess::Replace)
                      ? Resolve::Create
                      : Resolve::Existing;
    if (!ResolvePath(systemPath, how, &native)) {
        t_error = ENOENT;
        return -1;
    }
    switch (access) {
        case FileAccess::Read: return OpenNative(native, O_RDONLY, true);
        case FileAccess::Write: return OpenNative(native, O_WRONLY, true);
        case FileAccess::ReadWrite: return OpenNative(native, O_RDWR, true);
        case FileAccess::ReadWriteCreate: return OpenNative(native, O_RDWR | O_CREAT, true);
        case FileAccess::WriteCreate: return OpenNative(native, O_WRONLY | O_CREAT, true);
        case FileAccess::Replace: return OpenReplace(native);
        case FileAccess::Query: return OpenNative(native, O_PATH, false);
    }
    return -1;
}

bool FileClose(int fd) {
    if (fd < 0) return false;
    PendingReplace pending;
    if (!TakePending(fd, &pending)) {
        if (close(fd) == 0) return true;
        t_error = errno;
        return false;
    }
    // The first step that fails says why.
    int error = pending.failed ? (pending.error ? pending.error : EIO) : 0;
    if (!error && !pending.synced && fsync(fd) != 0) error = errno;
    if (close(fd) != 0 && !error) error = errno;
    if (!error && !TakeRename()) {   // stopped here: the temporary file stays, as after a kill
        t_error = EIO;
        return false;
    }
    if (!error && RenameReplacing(pending.temp.c_str(), pending.target.c_str()) != 0) error = errno;
    const bool ok = error == 0;
    if (!ok && !Frozen()) {
        unlink(pending.temp.c_str());
        t_error = error;
    }
    return ok;
}

bool FileSync(int fd) {
    if (fd < 0) return false;
    if (fsync(fd) != 0) {
        MarkFailed(fd, errno);
        return false;
    }
    std::lock_guard<std::mutex> lock(g_filesMutex);
    auto it = g_pending.find(fd);
    if (it != g_pending.end()) it->second.synced = true;
    return true;
}

void RemoveUnfinishedWrites() {
    if (Frozen()) return;   // as after a kill, what was written stays
    std::lock_guard<std::mutex> lock(g_filesMutex);
    for (const auto& [fd, pending] : g_pending) unlink(pending.temp.c_str());
    g_pending.clear();
}

bool IsReplaceTemporaryOf(const std::string& entry, const std::string& leaf) {
    if (leaf.empty() || entry.size() != leaf.size() + 8 || entry[0] != '.' || entry[leaf.size() + 1] != '.')
        return false;
    for (size_t k = leaf.size() + 2; k < entry.size(); ++k)
        if (!std::isalnum(static_cast<unsigned char>(entry[k]))) return false;
    return NamesEqualIgnoreCase(entry.substr(1, leaf.size()), leaf);
}

int RemoveLeftoverTemporaries(const std::string& systemPath) {
    std::string native;
    if (!ResolvePath(systemPath, Resolve::Create, &native)) return 0;
    const std::string folder = FolderOf(native), leaf = LeafOf(native);
    std::vector<DirEntry> entries;
    if (!ListDirectory(folder, &entries)) return 0;
    int removed = 0;
    for (const DirEntry& e : entries)
        if (!e.directory && IsReplaceTemporaryOf(e.name, leaf) && FileDelete(Join(folder, e.name))) ++removed;
    return removed;
}

void FileAbandon(int fd) {
    if (fd < 0) return;
    PendingReplace pending;
    bool replace = TakePending(fd, &pending);
    close(fd);
    if (replace && !Frozen()) unlink(pending.temp.c_str());
}

int64_t FileSeek(int fd, int64_t offset, int origin) {
    int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
    if (fd < 0 || whence < 0) return -1;
    off_t r = lseek(fd, off_t(offset), whence);
    return r < 0 ? -1 : int64_t(r);
}

int64_t FileRead(int fd, void* buffer, int64_t count) {
    if (fd < 0 || count < 0) return -1;
    int64_t done = 0;
    char* p = static_cast<char*>(buffer);
    while (done < count) {
        ssize_t n = read(fd, p + done, size_t(count - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            t_error = errno;
            return -1;
        }
        if (n == 0) break;
        done += n;
    }
    return done;
}

int64_t FileWrite(int fd, const void* buffer, int64_t count) {
    if (fd < 0 || count < 0) {
        return -1;
    }
    int64_t budget = g_writeBudget.load();
    if (budget >= 0) {
        if (count > budget) {
            g_writeBudget.store(0);
            MarkFailed(fd, ENOSPC);
            errno = ENOSPC;
            return -1;
        }
        g_writeBudget.store(budget - count);
    }
    int64_t done = 0;
    const char* p = static_cast<const char*>(buffer);
    while (done < count) {
        ssize_t n = write(fd, p + done, size_t(count - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            MarkFailed(fd, errno);
            return -1;
        }
        done += n;
    }
    if (done > 0) MarkWritten(fd);
    return done;
}

bool FileDelete(const std::string& systemPath) {
    std::string native;
    if (Frozen() || !ResolvePath(systemPath, Resolve::Existing, &native)) return false;
    return unlink(native.c_str()) == 0;
}

bool FileRename(const std::string& fromPath, const std::string& toPath) {
    std::string from, to;
    if (!ResolvePath(fromPath, Resolve::Existing, &from) || !ResolvePath(toPath, Resolve::Create, &to)) return false;
    if (!TakeRename()) {
        t_error = EIO;
        return false;
    }
    if (RenameReplacing(from.c_str(), to.c_str()) == 0) return true;
    t_error = errno;
    return false;
}

bool MakeDirectory(const std::string& systemPath) {
    std::string native;
    if (Frozen() || !ResolvePath(systemPath, Resolve::Create, &native)) return false;
    if (mkdir(native.c_str(), 0755) == 0) return true;
    struct stat st;
    return errno == EEXIST && stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileExists(const std::string& systemPath) {
    std::string native;
    return ResolvePath(systemPath, Resolve::Existing, &native);
}

bool IsPlainFile(const std::string& systemPath) {
    std::string native;
    struct stat st;
    return ResolvePath(systemPath, Resolve::Existing, &native) && stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ReadPlainFile(const std::string& systemPath, int64_t maxBytes, std::vector<uint8_t>* out) {
    out->clear();
    const int fd = FileOpen(systemPath, FileAccess::Read);
    if (fd < 0) return false;
    const int64_t size = FileSeek(fd, 0, 2);
    bool ok = size > 0 && size <= maxBytes && FileSeek(fd, 0, 0) == 0;
    if (ok) {
        out->resize(size_t(size));
        ok = FileRead(fd, out->data(), size) == size;
    }
    FileClose(fd);
    if (!ok) out->clear();
    return ok;
}

bool GetFileId(const std::string& systemPath, FileId* out) {
    std::string native;
    struct stat st;
    if (!ResolvePath(systemPath, Resolve::Existing, &native) || stat(native.c_str(), &st) != 0) return false;
    *out = FileId{uint64_t(st.st_dev), uint64_t(st.st_ino)};
    return true;
}

bool ListDirectory(const std::string& systemPath, std::vector<DirEntry>* out) {
    out->clear();
    std::string native;
    if (!ResolvePath(systemPath, Resolve::Existing, &native)) return false;
    DIR* d = opendir(native.c_str());
    if (!d) return false;
    while (dirent* e = readdir(d)) {
        DirEntry entry;
        entry.name = e->d_name;
        if (entry.name == "." || entry.name == "..") continue;
        // The listing says what each entry is on most file systems; only
        // where it does not is the entry looked at itself.
        if (e->d_type != DT_UNKNOWN) {
            entry.link = e->d_type == DT_LNK;
            entry.directory = e->d_type == DT_DIR;
        } else {
            struct stat st;
            if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            entry.link = S_ISLNK(st.st_mode);
            entry.directory = S_ISDIR(st.st_mode);
        }
        out->push_back(std::move(entry));
    }
    closedir(d);
    std::sort(out->begin(), out->end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return true;
}

void FailWritesAfter(int64_t bytes) { g_writeBudget.store(bytes); }

std::FILE* FileOpenStream(const std::string& systemPath) {
    const int fd = FileOpen(systemPath, FileAccess::Read);
    if (fd < 0) return nullptr;
    std::FILE* f = fdopen(fd, "rb");
    if (!f) {
        t_error = errno;
        close(fd);
    }
    return f;
}

std::FILE* FileOpenWriteStream(const std::string& systemPath, bool append) {
    std::string native;
    if (!ResolvePath(systemPath, Resolve::Create, &native)) {
        t_error = ENOENT;
        return nullptr;
    }
    // No O_TRUNC here: only a regular file is emptied, after the check.
    int fd;
    do {
        fd = open(native.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (append ? O_APPEND : 0),
                  0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // A link (not followed) or a FIFO nobody reads (not waited on).
        t_error = errno == ELOOP || errno == ENXIO ? kNotRegular : errno;
        return nullptr;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        t_error = S_ISDIR(st.st_mode) ? EISDIR : kNotRegular;
        close(fd);
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!append && ftruncate(fd, 0) != 0) {
        t_error = errno;
        close(fd);
        return nullptr;
    }
    std::FILE* f = fdopen(fd, append ? "ab" : "wb");
    if (!f) {
        t_error = errno;
        close(fd);
    }
    return f;
}

std::string FileErrorText() {
    if (t_error == kNotRegular) return "not a regular file";
    if (t_error == 0) return "unknown error";
    return std::strerror(t_error);
}

void ResetDrivesForTests();   // drives.cpp

void StopFileChangesAfterRenames(int64_t renames) { g_renameBudget.store(renames); }

void ResetFilesForTests() {
    g_writeBudget.store(-1);
    g_renameBudget.store(-1);
    t_error = 0;
    ResetDrivesForTests();
    // A test starts with every file an earlier one replaced let go.
    while (g_releasing.load() > 0) std::this_thread::yield();
}

}  // namespace plat
