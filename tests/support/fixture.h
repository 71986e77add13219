// A test in a private current folder, with every module's state reset
// before and after it.
#pragma once
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace testsupport {

class FreshTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAll(); }
    void TearDown() override { ResetAll(); }
    TempDir dir;
};

}  // namespace testsupport
