// The companion mission text reader on any bytes: counts stay within 0..8,
// texts within their limits, and what it read writes and reads back the same.
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "fuzz_support.h"
#include "rules/mapfiles.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::EnterWorkFolder("mission_text");
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope endInput;
    {
        std::ofstream f("m.txt", std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    ResetMapFilesForTests();
    if (ReadMissionText("m.txt") != 1) {
        if (!fuzzsupport::RefusedAsText("m.txt")) std::abort();
        return 0;
    }
    for (int16_t c : g_MissionText.startCounts)
        if (c < 0 || c > 8) std::abort();
    for (const std::string& t : g_MissionText.tokenText)
        if (t.size() > kMissionTextChars) std::abort();
    if (g_MissionText.briefing.size() > kMissionTextChars || g_MissionText.title.size() > kMissionTitleChars)
        std::abort();
    // Texts survive a write and a read (line breaks cannot be in them).
    // A lone carriage return inside a line is written as a blank.
    MissionTextFile first = g_MissionText;
    for (std::string& t : first.tokenText)
        for (char& c : t)
            if (c == '\r') c = ' ';
    for (char& c : first.title)
        if (c == '\r') c = ' ';
    if (WriteMissionText("w.txt") != 1) std::abort();
    ResetMapFilesForTests();
    if (ReadMissionText("w.txt") != 1) std::abort();
    for (int i = 0; i < kMissionTokenTexts; ++i)
        if (g_MissionText.tokenText[i] != first.tokenText[i]) std::abort();
    if (g_MissionText.title != first.title) std::abort();
    return 0;
}
