/*
 * Keeps one step length and one optional callback, which ClockPass reads at each pass, so a later
 * AdvanceClockEachPass replaces both.
 */
#include "core/shell.h"
#include "pass_clock.h"

#include "platform/platform.h"

namespace {
uint32_t g_msPerPass = 0;
void (*g_eachPass)() = nullptr;

void ClockPass() {
    // Time moves first, so the callback sees the new time.
    plat::AdvanceFakeTime(g_msPerPass);
    if (g_eachPass) g_eachPass();
}
}  // namespace

namespace testsupport {

void AdvanceClockEachPass(uint32_t ms, void (*each)()) {
    g_msPerPass = ms;
    g_eachPass = each;
    g_TestPumpPass = ClockPass;
}

void StopClockEachPass() {
    g_TestPumpPass = nullptr;
    g_msPerPass = 0;
    g_eachPass = nullptr;
}

}  // namespace testsupport
