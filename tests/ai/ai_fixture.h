// Computer opponent tests: records, placements, sight and the AI's own
// state reset; soldiers placed directly on an empty map.
#pragma once
#include <cstdint>

#include "ai/ai.h"
#include "fixture.h"

namespace aitest {

class AITest : public testsupport::FreshTest {
protected:
    void SetUp() override;
};

// A soldier on the map, alive, of the side and role, with 20 action points.
void PlaceSoldier(int16_t n, int16_t side, int16_t role, int16_t x = 10, int16_t y = 10, int16_t level = 0);
// A computer-controlled side in play.
void ComputerSide(int16_t side);
AIEvent Event(uint32_t priority, int32_t state, int32_t side, int32_t soldier);

}  // namespace aitest
