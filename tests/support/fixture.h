// The shared fixture: a test in a private current folder, with every linked
// module's state reset before and after it (ResetAll). Folders that need
// more derive from it (tests/display/display_fixture.h adds a display); none
// resets a module of its own.
#pragma once
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace testsupport {

class FreshTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAll(); }
    void TearDown() override { ResetAll(); }
    // The fixture's own start again, inside one test: each case of a table
    // (or a program started anew) begins from the state a test begins from.
    void StartAgain() { SetUp(); }
    TempDir dir;
};

}  // namespace testsupport
