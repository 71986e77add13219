// The sight matrix as the rules' tests set it (combat, which computes it in
// the programs, is not linked there): all 0 (nobody sees anybody) after
// ClearSight, one entry at a time after that.
#pragma once
#include <cstdint>
#include <cstring>

#include "rules/upward.h"

namespace testsupport {

inline void ClearSight() { std::memset(SightMatrix, 0, sizeof SightMatrix); }
inline void SetSight(int viewer, int target, int16_t value) { SightMatrix[viewer][target] = value; }

}  // namespace testsupport
