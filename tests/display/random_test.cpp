// RandomRange: the run-time library's generator, as the effects draw it.
#include <gtest/gtest.h>

#include <vector>

#include "core/crt_rand.h"
#include "display/random.h"
#include "support/fixture.h"

namespace {

class RandomRangeTest : public testsupport::FreshTest {};

TEST_F(RandomRangeTest, DrawsFromTheRunTimeGenerator) {
    // A fixed seed makes the sequence repeatable; each draw is taken modulo n, so 26500 gives 0.
    CrtSrand(1);
    std::vector<int16_t> got;
    for (int i = 0; i < 5; ++i) got.push_back(RandomRange(100));
    // 41, 18467, 6334, 26500, 19169 modulo 100
    EXPECT_EQ(got, (std::vector<int16_t>{41, 67, 34, 0, 69}));
    // Modulo 1 leaves only 0. Zero and negative n must also give 0, as dividing by zero is
    // undefined.
    for (int16_t n : {int16_t(1), int16_t(0), int16_t(-5)})
        for (int i = 0; i < 10; ++i) EXPECT_EQ(RandomRange(n), 0);
}

}  // namespace
