// The test clock: the fake clock moves on at the end of every pump pass, as
// a player's machine sees time pass while the program waits for it. Tests
// drive time through the pump's test step, never through a program's entry.
#pragma once
#include <cstdint>

namespace testsupport {

// Each pump pass from now on ends by moving the fake clock `ms` on and then
// running `each` (when given); replaces what the pass's test step did.
void AdvanceClockEachPass(uint32_t ms, void (*each)() = nullptr);
// The pass's test step does nothing again.
void StopClockEachPass();

}  // namespace testsupport
