/*
 * Reads a text list of cell offsets into g_OcclusionList, one entry of three numbers a line after
 * a leading count. LoadOcclusionList finds and opens the file, ReadOcclusionList parses it line by
 * line through ScanNumbers, and the loader then decides what each outcome means. A file that is
 * missing or breaks off early stops the program, a bad count line is logged and the old list
 * stays, and a count that is too large is only logged.
 */
#include "map/occlusion.h"

#include <cstdio>

#include "core/core.h"
#include "core/dataroot.h"
#include "core/files.h"
#include "core/log.h"
#include "core/texts.h"
#include "core/types.h"
#include "map/data_files.h"
#include "platform/files.h"
#include "platform/platform.h"

OcclusionList g_OcclusionList;

namespace {
constexpr int32_t kOcclusionLineLength = 80;

// Whole decimal numbers of 16 bits separated by blanks, nothing after them
// but blanks.
bool ScanNumbers(const char* line, int16_t* out, int count) {
    const char* p = line;
    for (int i = 0; i < count; ++i) {
        while (*p == ' ' || *p == '\t') ++p;
        bool negative = false;
        if (*p == '-' || *p == '+') negative = *p++ == '-';
        if (*p < '0' || *p > '9') return false;
        int32_t v = 0;
        while (*p >= '0' && *p <= '9') {
            v = v * 10 + (*p++ - '0');
            // The test after each digit keeps v far from overflow. 32768 gets through so that
            // -32768 can be read; a positive 32768 is turned away once the sign is applied.
            if (v > 32768) return false;
        }
        v = negative ? -v : v;
        if (v > 32767) return false;
        out[i] = int16_t(v);
    }
    while (*p == ' ' || *p == '\t') ++p;
    return *p == 0;
}
}  // namespace

int16_t ReadOcclusionList(std::FILE* file, OcclusionList* list, std::string* problem, bool* cut) {
    problem->clear();
    if (cut) *cut = false;
    char line[kOcclusionLineLength];
    int16_t count = 0;
    if (!ReadConfigLine(line, kOcclusionLineLength, file) || !ScanNumbers(line, &count, 1)) {
        *problem = "it does not begin with its count of entries";
        return 0;
    }
    // This has to come before the test for negative counts: -1 succeeds with no problem text and
    // leaves the list alone.
    if (count == -1) return 1;
    if (count < 0) {
        *problem = "negative entry count " + std::to_string(count);
        return 0;
    }
    OcclusionList read;
    int16_t wanted = count;
    if (wanted > kOcclusionCapacity) {
        *problem = std::to_string(count) + " entries, only the first 75 kept";
        wanted = kOcclusionCapacity;
    }
    int16_t n = 0;
    for (; n < wanted; ++n) {
        int16_t v[3];
        if (!ReadConfigLine(line, kOcclusionLineLength, file) || !ScanNumbers(line, v, 3)) {
            *problem = "entry " + std::to_string(n + 1) + " of " + std::to_string(count) + " missing or malformed";
            if (cut) *cut = true;
            break;
        }
        read.entries[n] = {v[0], v[1], v[2]};
    }
    // When the fourth entry is malformed, n is 3 and those three are kept. The result is still 1,
    // so a caller learns of the break only from cut or problem.
    read.count = n;
    *list = read;
    return 1;
}

int16_t LoadOcclusionList() {
    DataFile data("occlusio.lis", 14);
    const std::string& path = data.path();
    std::FILE* f = data.found() ? OpenDataText(path) : nullptr;
    // Which file, and why: the text alone leaves the player guessing.
    const auto say = [&data](const char* after) {
        const std::string text = TextLine(99) + "\n" + data.Refusal() + ".\n" + after;
        LogErr(text.c_str(), __FILE__, __LINE__);
    };
    if (!f) {
        if (data.found()) data.Refuse(CoreOpenFailure());
        // Neither program can draw its cursor without the list.
        say("The program cannot go on without it.");
        // f is null here, so the parser call below depends on this one not returning.
        CoreExitWithCode(kExitFatal);
    }
    std::string problem;
    bool cut = false;
    const int16_t r = ReadOcclusionList(f, &g_OcclusionList, &problem, &cut);
    std::fclose(f);
    if (cut) {
        // A list cut short ends the program, as a missing one does; a
        // failure, never an end that looks like success.
        data.Refuse(problem);
        say("The program cannot go on without it.");
        CoreExitWithCode(kExitFatal);
    }
    if (r == 0) {
        data.Refuse(problem);
        say("Walls and objects in front of the map cursor do not hide it.");
    } else if (!problem.empty()) {
        // Only a count above 75 gets here: the result is 1 and nothing was cut, yet there is a
        // problem text.
        LogMsg(("occlusio.lis: " + problem).c_str(), __FILE__, __LINE__);
    }
    return r;
}

void ResetOcclusionListForTests() { g_OcclusionList = OcclusionList{}; }
KEZ_REGISTER_TEST_RESET(g_occlusionListResetRegistered, Map, &ResetOcclusionListForTests);
