// Drives a whole program run headless: each pump pass advances the fake
// clock, and scripted actions (keys, clicks, closing the window) run when
// the marker they wait for has been seen and enough passes have followed.
// Markers and frame hashes go into the recorded calls, which
// PrintCallsAtExit prints for a death test to match.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct ScriptStep {
    const char* waitFor;   // a marker; nullptr: none
    int passes;            // passes after the marker (or the previous step)
    void (*act)();
    // When set, the step also waits for the first pass on which this holds
    // (after the marker and the passes): a state the program reaches
    // without a marker of its own, such as a screen's first frame.
    bool (*until)() = nullptr;
};

// Installs the driver as the pump's test step on a fake clock that moves
// msPerPass each pass. A run still going after maxPasses is ended with
// exit code 99 and the trace printed. Without countFrames the markers say
// no count of the distinct frames shown between them (which costs a look
// at the frame on every pass).
void StartScript(std::vector<ScriptStep> steps, uint32_t msPerPass, int maxPasses, bool countFrames = true);
// Notes a marker as "name:hash/n": the hash of the frame on the display at
// that moment and the number of distinct frames the passes since the last
// marker showed.
void ScriptMark(const std::string& marker);
// FNV-1a over the 8-bit frame, as 16 hex digits.
std::string FrameHash(const std::vector<uint8_t>& frame);
// The hash of what the display shows now.
std::string PresentedFrameHash();

}  // namespace testsupport
