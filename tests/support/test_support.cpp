#include "test_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/core.h"
#include "platform/platform.h"
#include "support/dialog_user.h"

namespace testsupport {

std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

void Record(const std::string& what) { Calls().push_back(what); }

std::string JoinedCalls() {
    std::string out;
    for (const std::string& c : Calls()) {
        if (!out.empty()) out += ",";
        out += c;
    }
    return out;
}

HookBehaviour& Hooks() {
    static HookBehaviour h;
    return h;
}

namespace {
// A process a test starts (a death test run anew, a program copy) makes its
// folders inside the folder of the test that started it: a child that ends
// without unwinding cannot remove its own, and the parent's removal takes
// them with it. The variable holds "pid:folder" of the innermost live one.
constexpr const char* kParentFolderVar = "KEZ_TEST_PARENT_DIR";

std::string FolderTemplate() {
    if (const char* v = std::getenv(kParentFolderVar)) {
        char* end = nullptr;
        const long pid = std::strtol(v, &end, 10);
        std::error_code ec;
        if (end && *end == ':' && pid != long(getpid()) && std::filesystem::is_directory(end + 1, ec))
            return std::string(end + 1) + "/kez-test-XXXXXX";
    }
    return "/tmp/kez-test-XXXXXX";
}
}  // namespace

TempDir::TempDir() {
    std::string tmpl = FolderTemplate();
    char* p = mkdtemp(tmpl.data());
    path_ = p ? p : "/tmp";
    old_ = std::filesystem::current_path().string();
    std::filesystem::current_path(path_);
    // Each test holds its own instance lock.
    setenv("KEZ_LOCK_DIR", path_.c_str(), 1);
    if (p) {
        if (const char* v = std::getenv(kParentFolderVar)) oldParent_ = v;
        setenv(kParentFolderVar, (std::to_string(getpid()) + ":" + path_).c_str(), 1);
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
    if (path_ == "/tmp") return;
    std::filesystem::remove_all(path_, ec);
    if (oldParent_) setenv(kParentFolderVar, oldParent_->c_str(), 1);
    else unsetenv(kParentFolderVar);
}

void ScopedEnv::Set(const char* name, const char* value) {
    if (saved_.find(name) == saved_.end()) {
        const char* old = std::getenv(name);
        saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) setenv(name, value, 1);
    else unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    for (auto& [name, value] : saved_) {
        if (value) setenv(name.c_str(), value->c_str(), 1);
        else unsetenv(name.c_str());
    }
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

bool ShotRun() {
    static const bool shots = [] {
        const char* dir = std::getenv("KEZ_SHOT_DIR");
        const char* headless = std::getenv("KEZ_HEADLESS");
        return dir && *dir && (!headless || !*headless || std::string(headless) == "0");
    }();
    return shots;
}

void ResetAll() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!ShotRun()) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("KEZ_HEADLESS", "1", 1);
    }
    // The platform's own state, then every module's that the program links,
    // lowest layer first.
    plat::ResetForTests();
    FailUnscriptedDialogs();
    Calls().clear();
    Hooks() = HookBehaviour{};
}

namespace {
void ExitPrinter(int code) {
    std::fprintf(stderr, "CALLS: %s\nEXIT: %d\n", JoinedCalls().c_str(), code);
    std::fflush(stderr);
}
}  // namespace

void PrintCallsAtExit() { plat::SetExitHandler(ExitPrinter); }

}  // namespace testsupport
