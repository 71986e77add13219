/*
 * Keeps a 40 by 40 sight matrix as one flat array, a row per viewer, for tests to fill.
 */
#include "sight_fake.h"

#include <cstring>

namespace testsupport {
namespace {
int16_t g_sight[40 * 40];
}

int16_t* FakeSightMatrix() { return g_sight; }
void ClearSight() { std::memset(g_sight, 0, sizeof g_sight); }
void SetSight(int viewer, int target, int16_t value) { g_sight[viewer * 40 + target] = value; }

}  // namespace testsupport
