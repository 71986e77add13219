// The fixture of a child-mode test that runs the whole program (WinMain) in
// a process of its own: its settings in the test's folder, no fixed drives
// searched for the data root (the parent names a copy as a CD-ROM drive),
// and the program's step tables and front end reset afterwards.
#pragma once
#include <string>
#include <vector>

#include "game/flow_steps.h"
#include "game/frontend.h"
#include "game/mission.h"
#include "platform/files.h"
#include "support/fixture.h"
#include "support/test_support.h"

namespace testsupport {

class ProgramChild : public FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        env.Set("XDG_CONFIG_HOME", (dir.path() + "/cfg").c_str());
        plat::SetFixedDrivesForTests(&noFixedDrives);
    }
    void TearDown() override {
        plat::SetFixedDrivesForTests(nullptr);
        FreshTest::TearDown();
    }
    ScopedEnv env;
    std::vector<std::string> noFixedDrives;
};

}  // namespace testsupport
