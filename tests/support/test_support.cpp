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

TempDir::TempDir() {
    char tmpl[] = "/tmp/kez-test-XXXXXX";
    char* p = mkdtemp(tmpl);
    path_ = p ? p : "/tmp";
    old_ = std::filesystem::current_path().string();
    std::filesystem::current_path(path_);
    // Each test holds its own instance lock.
    setenv("KEZ_LOCK_DIR", path_.c_str(), 1);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
    std::filesystem::remove_all(path_, ec);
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
