// The shared fixture for tests of the graphics library: a fresh test whose
// display and sprite modules are reset as well, before and after it.
#pragma once
#include "display/display.h"
#include "support/fixture.h"

namespace testsupport {

class FreshGraphicsTest : public FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        GraphicsResetForTests();
    }
    void TearDown() override {
        GraphicsResetForTests();
        FreshTest::TearDown();
    }
};

}  // namespace testsupport
