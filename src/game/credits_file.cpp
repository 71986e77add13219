/*
 * Reads the credits from an open file line by line, relying on the file's own position. The two
 * times come first, so ReadCreditsTimes has to run once before ReadCreditsEntryFrom is called
 * repeatedly until it returns kCreditsEnd. An entry is cleared first and filled only after its
 * lines are read, so an end leaves it empty.
 */
#include "game/credits_file.h"

#include <cstdlib>
#include <cstring>

#include "core/log.h"
#include "core/texts.h"

namespace {

constexpr int32_t kLineSize = 1024;

// A null line, or one with no leading number, counts as 0 and becomes 1; 900 becomes 600.
int16_t ClampTime(const char* line, const char* what) {
    long v = line ? std::strtol(line, nullptr, 10) : 0;
    if (v < kCreditsTimeMin || v > kCreditsTimeMax) {
        char text[128];
        std::snprintf(text, sizeof text, "Credits: %s time %ld clamped to %d..%d", what, v, kCreditsTimeMin,
                      kCreditsTimeMax);
        LOG_MSG(text);
        v = v < kCreditsTimeMin ? kCreditsTimeMin : kCreditsTimeMax;
    }
    return int16_t(v);
}

}  // namespace

void ReadCreditsTimes(std::FILE* file, int16_t* pageTime, int16_t* stepTime) {
    char line[kLineSize];
    const char* a = file ? ReadConfigLine(line, kLineSize, file) : nullptr;
    *pageTime = ClampTime(a, "picture-page");
    const char* b = file ? ReadConfigLine(line, kLineSize, file) : nullptr;
    *stepTime = ClampTime(b, "scroll-step");
}

int16_t ReadCreditsEntryFrom(std::FILE* file, CreditsEntry* entry) {
    *entry = CreditsEntry{};
    char line[kLineSize];
    if (!file || !ReadConfigLine(line, kLineSize, file) || std::strcmp(line, "END") == 0) return kCreditsEnd;
    if (std::strcmp(line, "SPECIAL") == 0) {
        if (!ReadConfigLine(line, kLineSize, file) || std::strcmp(line, "END") == 0) return kCreditsEnd;
        short picture = -1;
        if (std::sscanf(line, "%hd", &picture) != 1) picture = -1;
        if (!ReadConfigLine(line, kLineSize, file)) return kCreditsEnd;
        entry->picture = picture;
        entry->text = line;
        entry->kind = kCreditsPicture;
        return kCreditsPicture;
    }
    // Any first line other than SPECIAL or END only introduces a text entry: its words are dropped
    // and the next line is the text.
    if (!ReadConfigLine(line, kLineSize, file) || std::strcmp(line, "END") == 0) return kCreditsEnd;
    entry->text = std::strcmp(line, "SPACE") == 0 ? "   " : line;
    entry->kind = kCreditsText;
    return kCreditsText;
}
