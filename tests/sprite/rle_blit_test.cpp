// The plain run-length blitters against the naive reference drawer: random
// calls of every full-size mode, dispatcher and clip variant.
#include <gtest/gtest.h>

#include <random>

#include "blit_reference.h"

using namespace spritetest;

TEST(RleBlit, EveryFullSizeModeMatchesTheReference) {
    std::mt19937 rng(1234);
    int changed = 0;
    for (int iter = 0; iter < 20000; ++iter) {
        Trial t = RandomTrial(rng);
        bool drew = false;
        ASSERT_TRUE(CheckTrial(t, kPlainMembers, Tables{}, &drew)) << "iteration " << iter;
        changed += drew;
    }
    EXPECT_GT(changed, 3000);   // the cases reach the port, not only the edges
}
