// The fixture of a child-mode test that runs the whole program (WinMain) in
// a process of its own: its settings in the test's folder, no fixed drives
// searched for the data root (the parent names a copy as a CD-ROM drive),
// and the program's step tables and front end reset afterwards.
#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "game/flow_steps.h"
#include "step_doubles.h"
#include "game/frontend.h"
#include "game/mission.h"
#include "map/view.h"
#include "platform/files.h"
#include "support/child_process.h"
#include "support/fixture.h"
#include "support/sample_root.h"
#include "support/script_driver.h"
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

// A child run of the whole program on the sample data root, found as a
// CD-ROM drive.
class SampleRootChild : public ProgramChild {
protected:
    void SetUp() override {
        ProgramChild::SetUp();
        env.Set("KEZ_CDROM", ProgramFolder().c_str());
    }
    // The parent's side: this program started again on the child test
    // (its own lock folder), waited for at most `seconds`; its exit code and
    // what it printed.
    struct ChildResult {
        int status = -1;
        std::string text;
    };
    ChildResult RunChild(const std::string& test, int seconds) {
        const std::string out = dir.path() + "/child.txt";
        std::vector<ChildProcess> child = {
            SpawnChild("", test, out, {"KEZ_E2E_CHILD=1", "KEZ_LOCK_DIR=" + dir.path() + "/lock"}, {}, true)};
        if (child[0].pid <= 0) return {};
        WaitForChildren(&child, std::chrono::steady_clock::now() + std::chrono::seconds(seconds));
        return {child[0].status, ReadFile(out)};
    }
};

// A screen point that picks the cell (level 0) in the view as it stands:
// the middle of the view points (8 pixels in from its edges) that pick it;
// false when none does.
inline bool ViewCellPoint(int16_t x, int16_t y, int* px, int* py) {
    const auto& v = g_ViewState.view;
    long sx = 0, sy = 0, n = 0;
    for (int vy = 8; vy < v.height - 8; vy += 2)
        for (int vx = 8; vx < v.width - 8; vx += 2) {
            int16_t cx = -1, cy = -1;
            ViewToCell(vx + v.originX, vy + v.originY, &cx, &cy, 0);
            if (cx == x && cy == y) sx += vx, sy += vy, ++n;
        }
    if (n == 0) return false;
    *px = int(sx / n) + v.left;
    *py = int(sy / n) + v.top;
    return true;
}

// The front end's entry noted as the marker "frontend" before the real one
// runs; `real` keeps the program's own steps.
inline void MarkFrontEndEntry(FlowDoubles* real) {
    static FlowDoubles* kept = nullptr;
    kept = real;
    *real = g_FlowDoubles;
    g_FlowDoubles.RunFrontEnd = [] {
        ScriptMark("frontend");
        kept->RunFrontEnd();
    };
}

}  // namespace testsupport
