// The test version of the game's chance draw (tests/support/hooks.cpp): a
// seedable generator, optionally preceded by scripted values. RandomSetTag
// is recorded as "RandomSetTag:<text>".
#pragma once
#include <cstdint>
#include <vector>

namespace testsupport {

// Restarts the draws from a seed and drops any script.
void SeedRandom(uint32_t seed);
// The next draws give these values (each taken modulo the bound asked for);
// the seeded draws follow.
void ScriptRandom(const std::vector<int32_t>& values);
// Draws since the last SeedRandom.
int32_t RandomDrawCount();
// Of those, the draws made while a sight hand-off was in progress.
int32_t RandomHandOverDrawCount();
// The bound asked for by each draw since the last SeedRandom, in order.
const std::vector<int32_t>& RandomBounds();
// The generator's state (to compare two runs).
uint32_t RandomState();

}  // namespace testsupport
