/*
 * Starts a test program again as a child with a chosen environment and its output in a file, then
 * follows it by reading that file and polling for its end. SpawnChild fills a ChildProcess whose
 * pid and status carry the state from there on: a pid of -1 means nothing was started, a status of
 * -1 means not reaped yet. The waiting and killing functions act only on entries with a pid above
 * 0 and a status below 0, so a reaped pid is not signalled again.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <thread>

#include "support/sample_root.h"
#include "support/test_support.h"

extern char** environ;

namespace testsupport {

namespace {
// An entry has the form NAME=value. Names are compared up to and including the '=', so "KEZ_A=1"
// in env drops "KEZ_A=2" but keeps "KEZ_AB=2".
bool Dropped(const char* entry, const std::vector<std::string>& env, const std::vector<std::string>& prefixes) {
    for (const std::string& p : prefixes)
        if (std::strncmp(entry, p.c_str(), p.size()) == 0) return true;
    for (const std::string& e : env) {
        const size_t eq = e.find('=');
        if (eq != std::string::npos && std::strncmp(entry, e.c_str(), eq + 1) == 0) return true;
    }
    return false;
}

// Exit code 3 gives 3, a death by SIGKILL (9) gives 137.
int StatusOf(int st) { return WIFEXITED(st) ? WEXITSTATUS(st) : WIFSIGNALED(st) ? 128 + WTERMSIG(st) : 255; }
}  // namespace

ChildProcess SpawnChild(const std::string& program, const std::string& filter, const std::string& out,
                        const std::vector<std::string>& env, const std::vector<std::string>& dropPrefixes,
                        bool withErrors) {
    ChildProcess child;
    child.out = out;
    std::vector<std::string> all = env;
    for (char** e = environ; *e; ++e) {
        // The child runs the one test its filter names, whatever shard of
        // the program its parent is.
        if (std::strncmp(*e, "GTEST_TOTAL_SHARDS=", 19) == 0 || std::strncmp(*e, "GTEST_SHARD_", 12) == 0) continue;
        if (!Dropped(*e, env, dropPrefixes)) all.push_back(*e);
    }
    std::vector<char*> envp;
    // envp points into the strings of all, so all must not grow or change from here until the
    // spawn.
    for (std::string& s : all) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string self = program.empty() ? "/proc/self/exe" : program, arg = "--gtest_filter=" + filter;
    char* argv[] = {self.data(), arg.data(), nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Has to follow the open: the actions run in order, and earlier descriptor 1 would still be
    // the parent's output.
    if (withErrors) posix_spawn_file_actions_adddup2(&fa, 1, 2);
    // The child takes the termination signals as a program started from a
    // desktop does, whatever its parent was started to ignore or block.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&defaults, sig);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // Without these flags the mask and the default set stored above are ignored.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    if (posix_spawn(&child.pid, self.c_str(), &fa, &attr, argv, envp.data()) != 0) child.pid = -1;
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&fa);
    return child;
}

// Reads the file afresh every 5 ms, so the text returned may end in the middle of a line the child
// is still writing.
std::string WaitForOutput(const ChildProcess& child, const std::string& word,
                          std::chrono::steady_clock::time_point deadline) {
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string text = ReadFile(child.out);
        const size_t at = text.find(word);
        if (at != std::string::npos) return text.substr(at);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::string();
}

bool WaitForChildren(std::vector<ChildProcess>* children, std::chrono::steady_clock::time_point deadline) {
    for (ChildProcess& c : *children) {
        while (c.pid > 0 && c.status < 0 && std::chrono::steady_clock::now() < deadline) {
            int st = 0;
            if (waitpid(c.pid, &st, WNOHANG) == c.pid) c.status = StatusOf(st);
            else std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    bool all = true;
    // Worked out before KillChildren, which fills in the statuses and would make each killed child
    // look finished.
    for (const ChildProcess& c : *children) all = all && (c.pid <= 0 || c.status >= 0);
    KillChildren(children);
    return all;
}

void KillChildren(std::vector<ChildProcess>* children) {
    for (ChildProcess& c : *children) {
        // The pid test is vital: kill(-1, SIGKILL) would hit every process this user may signal.
        if (c.pid <= 0 || c.status >= 0) continue;
        kill(c.pid, SIGKILL);
        int st = 0;
        if (waitpid(c.pid, &st, 0) == c.pid) c.status = StatusOf(st);
    }
}

bool CopySampleRoot(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // No overwrite option is given, so a file already in the target makes the copy fail.
    std::filesystem::copy(SampleRoot(), folder + "/tarrow", std::filesystem::copy_options::recursive, ec);
    return !ec;
}

}  // namespace testsupport
