// Helpers shared by the tests: the recorded calls of the recording program, a
// private working folder per test, and a reset of every module's state.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// Whether the tests run under the address sanitizer, several times slower:
// a script timed in pump passes meets the program at other moments of its
// frames there, and long tables run only a sample of their rows.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KEZ_CHILD_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(KEZ_CHILD_SANITIZED)
constexpr bool kSanitizedBuild = true;
#else
constexpr bool kSanitizedBuild = false;
#endif

// Whether a row of a long table of whole games runs in this build: every
// row in the default build; under the sanitizers one in `share`, which ones
// turning with the run's shuffle seed (--gtest_random_seed), so that runs
// with other seeds reach the other rows and a failure comes back with its
// seed.
bool SanitizerSample(const std::string& row, unsigned share);

// Calls of the recording program (and of whatever a test records) in order.
std::vector<std::string>& Calls();
void Record(const std::string& what);
std::string JoinedCalls();

// What the recording program does beyond recording.
struct HookBehaviour {
    bool runGamePumpsUntilQuit = false;   // RunGame pumps until the process ends
    int runGamePasses = 0;                // else: pump this many passes and return
    void (*atRunGame)() = nullptr;        // called first by RunGame: what start-up left
    int messageFilterResult = 0;          // 0: decline every message
    bool keyUpsReachTheWindow = false;    // else the filter consumes key releases, as the programs' do
    // What the recording doubles of table entries answer, by entry
    // (recorders.h: SetHookAnswer).
    std::map<std::string, int64_t> answers;
    std::map<std::string, std::string> textAnswers;
};
HookBehaviour& Hooks();

// A fresh temporary folder that becomes the current directory; the old
// current directory comes back when the object goes. Where no folder can be
// made the test runs in /tmp, and nothing is removed. A death test run anew
// (GoogleTest's "threadsafe" style) works in its parent's folder instead, as
// a forked one does, so the parent finds there what the child wrote.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string old_;
    std::optional<std::string> oldParent_;
    bool borrowed_ = false;   // the parent's folder: the parent removes it
};

// Sets (or with nullptr removes) environment variables; each comes back as
// it was when the object goes.
class ScopedEnv {
public:
    ScopedEnv() = default;
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv();
    void Set(const char* name, const char* value);

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

// Writes a file, creating its folders; reads a whole file ("" when missing).
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
// A map's set file in the data root of a test's own folder ("tarrow" below
// the current one), listing no object set: maps and saved games of that
// name load (one whose set file is not found is refused).
void WriteEmptySetFile(const std::string& mapName);
// The text with the current folder's absolute path (and its separator) left
// out wherever it stands: reports name files as they lie on disk, and a
// test's table then reads as the names its files were written under.
std::string WithoutCurrentFolder(std::string text);

// Resets every linked module's state (each registers its reset with the
// platform) and the recorded hook calls between tests, and puts the process
// in the test environment: SDL's dummy drivers and the headless paths
// (message boxes, dialogs), whatever the environment said, so that no test
// needs a display or waits on a person. A run that asks for screen shots
// (KEZ_SHOT_DIR set and KEZ_HEADLESS unset when it started) keeps its display.
void ResetAll();
bool ShotRun();

// Prints the recorded calls to standard error as "CALLS: a,b,c" when the
// process ends through the platform exit, for death tests to match.
void PrintCallsAtExit();

// Whether any part of SDL was started in this process, by whatever path:
// SDL is asked, not the platform layer.
bool SdlStarted();

}  // namespace testsupport
