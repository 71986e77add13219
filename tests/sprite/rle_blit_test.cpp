// The plain run-length blitters against the naive reference drawer: random
// calls of every mode, dispatcher and clip variant at every size.
#include <gtest/gtest.h>

#include "blit_reference.h"
#include "support/fixture.h"

using namespace spritetest;

using RleBlit = testsupport::FreshTest;

// The cases reach the port, not only the edges.
TEST_F(RleBlit, EveryFullSizeModeMatchesTheReference) {
    EXPECT_GT(RunAgainstReference(kPlainMembers, NoTables, kFullSize, 1234, 20000), 3000);
}

TEST_F(RleBlit, EveryHalfSizeModeMatchesTheReference) {
    InitSpriteTables();
    EXPECT_GT(RunAgainstReference(kPlainMembers, NoTables, kHalfSize, 4321, 20000), 1000);
}

// Scale arguments -3 to 18: full size, half size, every reduced divisor and
// the scales that draw nothing.
TEST_F(RleBlit, EveryScaledModeMatchesTheReferenceAtEveryScale) {
    InitSpriteTables();
    EXPECT_GT(RunAgainstReference(kPlainMembers, NoTables, kScaledSize, 777, 30000), 2000);
}
