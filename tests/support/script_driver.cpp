#include "core/shell.h"
#include "support/script_driver.h"

#include <cstdio>
#include <cstring>
#include <set>

#include "platform/platform.h"
#include "support/test_support.h"

namespace testsupport {

namespace {

struct Driver {
    std::vector<ScriptStep> steps;
    size_t next = 0;
    uint32_t msPerPass = 10;
    int maxPasses = 0;
    int passes = 0;
    int passesSinceReady = 0;
    bool countFrames = true;
    std::set<std::string> seen;
    std::set<std::string> frames;   // distinct frames shown since the last marker
};
Driver g_driver;

void Pass() {
    Driver& d = g_driver;
    plat::AdvanceFakeTime(d.msPerPass);
    if (d.countFrames) d.frames.insert(PresentedFrameHash());
    if (++d.passes > d.maxPasses) {
        Record("WATCHDOG");
        plat::ExitProcess(99);
    }
    if (d.next >= d.steps.size()) return;
    const ScriptStep& step = d.steps[d.next];
    if (step.waitFor && !d.seen.count(step.waitFor)) return;
    if (d.passesSinceReady < step.passes) ++d.passesSinceReady;
    if (d.passesSinceReady < step.passes || (step.until && !step.until())) return;
    d.passesSinceReady = 0;
    ++d.next;
    step.act();
}

}  // namespace

std::string FrameHash(const std::vector<uint8_t>& frame) {
    // Over the bytes through a plain pointer: the sanitizer build leaves a
    // vector iterator's compare a call, and a long script hashes a changed
    // frame on most passes.
    uint64_t h = 1469598103934665603ull;
    for (const uint8_t *p = frame.data(), *end = p + frame.size(); p != end; ++p) h = (h ^ *p) * 1099511628211ull;
    char text[17];
    std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(h));
    return text;
}

// Scripts ask for the shown frame's hash on every pass, and most passes show
// the frame the last one showed: comparing against a kept copy costs far less
// than hashing it again.
std::string PresentedFrameHash() {
    static std::vector<uint8_t> s_frame;
    static std::string s_hash;
    const std::vector<uint8_t>& frame = plat::PresentedFrame();
    if (s_hash.empty() || frame.size() != s_frame.size() ||
        (!frame.empty() && std::memcmp(frame.data(), s_frame.data(), frame.size()) != 0)) {
        s_frame = frame;
        s_hash = FrameHash(frame);
    }
    return s_hash;
}

void ScriptMark(const std::string& marker) {
    g_driver.seen.insert(marker);
    Record(marker + ":" + PresentedFrameHash() + "/" + std::to_string(g_driver.frames.size()));
    g_driver.frames.clear();
}

void StartScript(std::vector<ScriptStep> steps, uint32_t msPerPass, int maxPasses, bool countFrames) {
    g_driver = Driver{};
    g_driver.countFrames = countFrames;
    g_driver.steps = std::move(steps);
    g_driver.msPerPass = msPerPass;
    g_driver.maxPasses = maxPasses;
    plat::UseFakeClock(true, 1000);
    g_TestPumpPass = Pass;
}

}  // namespace testsupport
