// Process services: command line, names, start directory, the single-instance
// lock and the process end.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/files.h"
#include "platform/fork_guard.h"
#include "platform/platform.h"

namespace plat {
namespace {
std::vector<std::string> g_words;
std::string g_baseName = "KEZRel";
std::string g_folder = ".";
int g_lockFd = -1;
std::string g_lockProblem;
void (*g_exitHandler)(int) = nullptr;
std::thread::id g_mainThread = std::this_thread::get_id();

std::string FolderOfExecutable(const char* argv0) {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    std::string path;
    if (n > 0) {
        path.assign(buf, static_cast<size_t>(n));
    } else if (argv0) {
        path = argv0;
    }
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string SafeFileName(const std::string& name) {
    std::string out;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        out += ok ? c : '_';
    }
    return out;
}
}  // namespace

void ProcessInit(int argc, char** argv) {
    g_mainThread = std::this_thread::get_id();
    g_words.clear();
    for (int i = 1; i < argc; ++i) g_words.emplace_back(argv[i]);
    if (argc > 0 && argv[0]) {
        std::string a = argv[0];
        size_t slash = a.rfind('/');
        std::string base = slash == std::string::npos ? a : a.substr(slash + 1);
        size_t dot = base.rfind('.');
        if (dot != std::string::npos && dot > 0) base = base.substr(0, dot);
        if (!base.empty()) g_baseName = base;
    }
    g_folder = FolderOfExecutable(argc > 0 ? argv[0] : nullptr);
}

const std::vector<std::string>& CommandWords() { return g_words; }
const std::string& ProgramBaseName() { return g_baseName; }
const std::string& ProgramFolder() { return g_folder; }

std::string CurrentDirectory() {
    char buf[PATH_MAX];
    if (getcwd(buf, sizeof(buf))) return buf;
    return ".";
}

bool IsHeadless() {
    const char* h = std::getenv("KEZ_HEADLESS");
    return h && *h && std::string(h) != "0";
}

namespace {
std::string Uid() { return std::to_string(getuid()); }

std::string SharedTempFolder() {
    const char* t = std::getenv("TMPDIR");
    std::string dir = t && *t == '/' ? t : "/tmp";
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

// The folder the lock file lies in, and whether it is the private folder we
// keep below the shared temporary folder (which must then be ours alone).
std::string LockFolder(bool* ownFolder) {
    *ownFolder = false;
    if (const char* d = std::getenv("KEZ_LOCK_DIR"); d && *d) return d;
    if (const char* r = std::getenv("XDG_RUNTIME_DIR"); r && *r) return r;
    *ownFolder = true;
    std::string base = SharedTempFolder();
    return (base == "/" ? "" : base) + "/kez-" + Uid();
}

std::string Reason(int err) { return std::strerror(err); }

// Makes the folder and any missing parents, each new one readable by the
// user alone. False with the reason when one cannot be made.
bool MakeFolders(const std::string& dir, std::string* why) {
    for (size_t at = 1; at <= dir.size(); ++at) {
        if (at != dir.size() && dir[at] != '/') continue;
        std::string part = dir.substr(0, at);
        if (part.empty() || part.back() == '/') continue;
        if (mkdir(part.c_str(), 0700) == 0 || errno == EEXIST) continue;
        *why = "cannot make the lock folder " + part + " (" + Reason(errno) + ")";
        return false;
    }
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0) {
        *why = "cannot make the lock folder " + dir + " (" + Reason(errno) + ")";
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        *why = "the lock folder " + dir + " is not a folder";
        return false;
    }
    return true;
}

// Our folder in the shared temporary folder: anyone could have put a folder
// or a link of that name there first, so it is used only when it is a real
// folder owned by this user and open to nobody else.
bool CheckOwnFolder(const std::string& dir, std::string* why) {
    struct stat st {};
    if (lstat(dir.c_str(), &st) != 0) {
        *why = "cannot read the lock folder " + dir + " (" + Reason(errno) + ")";
        return false;
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != getuid()) {
        *why = "the lock folder " + dir + " is not a folder of this user";
        return false;
    }
    if ((st.st_mode & 077) != 0 && chmod(dir.c_str(), 0700) != 0) {
        *why = "cannot make the lock folder " + dir + " private (" + Reason(errno) + ")";
        return false;
    }
    return true;
}
}  // namespace

std::string InstanceLockFolder() {
    bool own = false;
    return LockFolder(&own);
}

std::string InstanceLockPath(const std::string& name) {
    // The user's id in the name too: KEZ_LOCK_DIR may name a folder that
    // several users share, and each user runs one copy of their own.
    return InstanceLockFolder() + "/" + SafeFileName(name) + "-" + Uid() + ".lock";
}

const std::string& InstanceLockProblem() { return g_lockProblem; }

bool AcquireInstanceLock(const std::string& name) {
    if (g_lockFd >= 0) return true;
    g_lockProblem.clear();
    bool own = false;
    std::string dir = LockFolder(&own);
    std::string path = InstanceLockPath(name);
    std::string why;
    bool ok = MakeFolders(dir, &why) && (!own || CheckOwnFolder(dir, &why));
    int fd = -1;
    if (ok) {
        fd = forkguard::Guard(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (fd < 0) why = "cannot open the lock file " + path + " (" + Reason(errno) + ")";
    }
    if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            forkguard::Close(fd);
            return false;   // another copy holds it
        }
        why = "cannot lock " + path + " (" + Reason(errno) + ")";
        forkguard::Close(fd);
        fd = -1;
    }
    if (fd < 0) {
        // Never refuse to run for want of a lock, but say that a second copy
        // would not be stopped, and where to point the lock instead.
        g_lockProblem = why;
        std::fprintf(stderr, "%s: %s; a second copy of the program will not be stopped (set KEZ_LOCK_DIR to a folder you can write).\n",
                     g_baseName.c_str(), why.c_str());
        std::fflush(stderr);
        return true;
    }
    g_lockFd = fd;
    return true;
}

void ReleaseInstanceLock() {
    g_lockProblem.clear();
    if (g_lockFd >= 0) {
        flock(g_lockFd, LOCK_UN);
        forkguard::Close(g_lockFd);
        g_lockFd = -1;
    }
}

void SetExitHandler(void (*handler)(int)) { g_exitHandler = handler; }

void ExitProcess(int code) {
    std::fflush(stdout);
    std::fflush(stderr);
    if (g_exitHandler) g_exitHandler(code);
    RemoveUnfinishedWrites();
    _exit(code & 0xFF);
}

bool IsMainThread() { return std::this_thread::get_id() == g_mainThread; }

}  // namespace plat
