/*
 * Start-up check of a program's hook tables: it calls the given function for the names of unfilled
 * entries, reports every one and then ends the process, or returns when there are none.
 */
#include "core/hook_marks.h"

#include <cstdio>

#include "core/log.h"
#include "core/types.h"
#include "platform/platform.h"

void StopOnMissingHooks(std::vector<std::string> (*missingHooks)()) {
    const std::vector<std::string> missing = missingHooks();
    if (missing.empty()) return;
    for (const std::string& m : missing) {
        const std::string line = "hook entry not filled: " + m;
        std::fprintf(stderr, "%s\n", line.c_str());
        LogErr(line.c_str(), __FILE__, __LINE__);
    }
    plat::ExitProcess(kExitFatal);
}
