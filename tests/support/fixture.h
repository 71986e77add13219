// The shared fixture: a test in a private current folder, with the
// platform's and the core's state reset before and after it (ResetAll).
// Folders that need more derive from it: support/graphics_fixture.h adds
// the graphics library's reset, tests/display/display_fixture.h a display.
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
