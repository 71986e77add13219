// Child processes of a test program: a test that needs a fresh process (a
// whole program run, several machines of a network game) starts this same
// program again with a gtest filter that picks a child-mode test.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace testsupport {

// Starts `program` (empty: this program) running the tests `filter` picks,
// with the environment of this process plus `env` ("NAME=value"; an entry
// replaces the inherited one of that name). Standard output and standard
// error go to `outPath`. Returns the pid, or -1 when the start failed.
pid_t SpawnTestChild(const std::string& filter, const std::vector<std::string>& env, const std::string& outPath,
                     const std::string& program = std::string());

// Waits for the child to end. A child still running after timeoutSeconds
// is killed (by its pid only) and reaped. Returns its exit code, 128 + the
// signal for a child that died of one, or -1 for a child killed on time-out.
int WaitTestChild(pid_t pid, double timeoutSeconds);

// The whole text of a file; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);

}  // namespace testsupport
