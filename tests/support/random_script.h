// The library tests' chance draws: the game's own streams (core/chance.h),
// seeded at every reset, optionally preceded by scripted values. RandomSetTag
// is the game's own.
#pragma once
#include <cstdint>
#include <vector>

namespace testsupport {

// Seeds both streams, restarts the counts and drops any script.
void SeedRandom(uint32_t seed);
// The next draws give these values (each taken modulo the bound asked for);
// the seeded draws follow.
void ScriptRandom(const std::vector<int32_t>& values);
// Draws since the last SeedRandom (or reset of the counts).
int32_t RandomDrawCount();
// Of those, the draws made while a sight hand-off was in progress.
int32_t RandomHandOverDrawCount();
// The bound asked for by each draw since the last SeedRandom, in order.
const std::vector<int32_t>& RandomBounds();
// A digest of both streams' state (to compare two runs).
uint32_t RandomState();

}  // namespace testsupport
