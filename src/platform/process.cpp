// Process services: command line, names, start directory, the single-instance
// lock and the process end.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/platform.h"

namespace plat {
namespace {
std::vector<std::string> g_words;
std::string g_baseName = "KEZRel";
std::string g_folder = ".";
int g_lockFd = -1;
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

std::string InstanceLockPath(const std::string& name) {
    std::string dir;
    if (const char* d = std::getenv("KEZ_LOCK_DIR"); d && *d) dir = d;
    else if (const char* r = std::getenv("XDG_RUNTIME_DIR"); r && *r) dir = r;
    else dir = "/tmp";
    return dir + "/" + SafeFileName(name) + "-" + std::to_string(getuid()) + ".lock";
}

bool AcquireInstanceLock(const std::string& name) {
    if (g_lockFd >= 0) return true;
    std::string path = InstanceLockPath(name);
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return true;   // no place for a lock: never refuse to run for that
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    g_lockFd = fd;
    return true;
}

void ReleaseInstanceLock() {
    if (g_lockFd >= 0) {
        flock(g_lockFd, LOCK_UN);
        close(g_lockFd);
        g_lockFd = -1;
    }
}

void SetExitHandler(void (*handler)(int)) { g_exitHandler = handler; }

void ExitProcess(int code) {
    std::fflush(stdout);
    std::fflush(stderr);
    if (g_exitHandler) g_exitHandler(code);
    _exit(code & 0xFF);
}

bool IsMainThread() { return std::this_thread::get_id() == g_mainThread; }

}  // namespace plat
