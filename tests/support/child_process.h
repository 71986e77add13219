// Child processes of a test program: the program started again with a
// --gtest_filter that picks a child-mode test, its standard output in a
// file, the parent waiting with a deadline and ending only its own children.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace testsupport {

struct ChildProcess {
    pid_t pid = -1;
    std::string out;   // the file its standard output goes to
    int status = -1;   // exit code; 128 + signal when a signal ended it; -1 still running
};

// Starts program (the running one when empty) with the one test filter;
// env is added to the parent's environment, whose variables of the same
// names and those starting with one of the prefixes are left out. With
// withErrors its standard error goes to the same file.
ChildProcess SpawnChild(const std::string& program, const std::string& filter, const std::string& out,
                        const std::vector<std::string>& env, const std::vector<std::string>& dropPrefixes = {},
                        bool withErrors = false);

// Polls the child's output until it holds word: the text from the word on,
// or "" when the deadline passed first.
std::string WaitForOutput(const ChildProcess& child, const std::string& word,
                          std::chrono::steady_clock::time_point deadline);

// Waits for every child until the deadline; a child still running then is
// killed (SIGKILL, by its own pid) and reaped. False when one had to be killed.
bool WaitForChildren(std::vector<ChildProcess>* children, std::chrono::steady_clock::time_point deadline);
// Kills and reaps every child that still runs.
void KillChildren(std::vector<ChildProcess>* children);

// A copy of the sample data root: folder/tarrow, so that KEZ_CDROM=folder
// finds it as a CD-ROM drive. False when the copy failed.
bool CopySampleRoot(const std::string& folder);

}  // namespace testsupport
