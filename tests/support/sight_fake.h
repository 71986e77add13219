// A settable sight matrix for the rules' tests (viewer x 40 + target),
// installed as RulesHooks.sightMatrix until combat's own is linked.
#pragma once
#include <cstdint>

namespace testsupport {

// The table, all 0 after ClearSight.
int16_t* FakeSightMatrix();
void ClearSight();
void SetSight(int viewer, int target, int16_t value);

}  // namespace testsupport
