#include "test_support.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/core.h"
#include "platform/platform.h"
#include "support/dialog_log.h"
#include "support/dialog_user.h"

namespace testsupport {

bool SanitizerSample(const std::string& row, unsigned share) {
    if (!kSanitizedBuild || share <= 1) return true;
    // FNV-1a over the name and the seed, its bits mixed at the end (its low
    // bit alone follows only the low bits of the letters): the same row and
    // seed give the same answer on every machine.
    uint32_t h = 2166136261u;
    for (unsigned char c : row) h = (h ^ c) * 16777619u;
    h ^= uint32_t(::testing::UnitTest::GetInstance()->random_seed()) * 0x9e3779b9u;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h % share == 0;
}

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

// The live folder of the process that started this one, with that
// process's id; false when there is none.
bool ParentFolder(long* pid, std::string* folder) {
    const char* v = std::getenv(kParentFolderVar);
    if (!v) return false;
    char* end = nullptr;
    *pid = std::strtol(v, &end, 10);
    std::error_code ec;
    if (!end || *end != ':' || *pid == long(getpid()) || !std::filesystem::is_directory(end + 1, ec)) return false;
    *folder = end + 1;
    return true;
}

// A death test that GoogleTest runs anew in a child of its own test: the
// child runs the test's fixture again, while a forked one shares the
// parent's folder as it stands.
bool DeathTestRunAnew(long parentPid) {
    return !GTEST_FLAG_GET(internal_run_death_test).empty() && parentPid == long(getppid());
}
}  // namespace

TempDir::TempDir() {
    long parentPid = 0;
    std::string parentFolder;
    const bool nested = ParentFolder(&parentPid, &parentFolder);
    old_ = std::filesystem::current_path().string();
    if (nested && DeathTestRunAnew(parentPid)) {
        path_ = parentFolder;
        borrowed_ = true;
        std::filesystem::current_path(path_);
        setenv("KEZ_LOCK_DIR", path_.c_str(), 1);
        return;
    }
    std::string tmpl = (nested ? parentFolder : std::string("/tmp")) + "/kez-test-XXXXXX";
    char* p = mkdtemp(tmpl.data());
    path_ = p ? p : "/tmp";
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
    if (path_ == "/tmp" || borrowed_) return;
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

void WriteEmptySetFile(const std::string& mapName) {
    WriteFile("tarrow/Sets/" + mapName + ".set", mapName + "\nDefs\n0 0 0 0\n");
}

std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

std::string WithoutCurrentFolder(std::string text) {
    std::error_code ec;
    const std::string here = std::filesystem::current_path(ec).string() + "/";
    if (ec) return text;
    for (size_t at = text.find(here); at != std::string::npos; at = text.find(here, at)) text.erase(at, here.size());
    return text;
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
    ResetDialogLog();
    Hooks() = HookBehaviour{};
}

namespace {
void ExitPrinter(int code) {
    std::fprintf(stderr, "CALLS: %s\nEXIT: %d\n", JoinedCalls().c_str(), code);
    std::fflush(stderr);
}
}  // namespace

void PrintCallsAtExit() { plat::SetExitHandler(ExitPrinter); }

bool SdlStarted() { return SDL_WasInit(0) != 0; }

}  // namespace testsupport
