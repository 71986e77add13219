// The builder started on the sample data root: a 1024 x 768 display, the
// builder's start-up, and every builder module reset around each test.
#pragma once
#include <string>
#include <vector>

#include "builder/commands.h"
#include "builder/devtools.h"
#include "builder/dialogs.h"
#include "builder/dlg_cells.h"
#include "builder/dlg_stats.h"
#include "builder/equipmnu.h"
#include "builder/outfit_window.h"
#include "builder/dlg_lists.h"
#include "builder/frame.h"
#include "builder/map_dialogs.h"
#include "builder/menu_state.h"
#include "builder/palettes.h"
#include "builder/program_info.h"
#include "core/core.h"
#include "core/shell.h"
#include "core/texts.h"
#include "display/display.h"
#include "map/cells.h"
#include "map/edit.h"
#include "map/engine_reset.h"
#include "map/mine_settings.h"
#include "map/upward.h"
#include "map/object_sets.h"
#include "map/view.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "records/items.h"
#include "records/mission.h"
#include "records/pools.h"
#include "records/soldier.h"
#include "rules/mapfiles.h"
#include "support/fixture.h"
#include "support/png_check.h"
#include "support/sample_root.h"

namespace buildertest {

// What the builder finds at its start beyond the modules' fresh state:
// every mission slot empty and the mission text of an empty map.
inline void EmptyMission() {
    ResetAllMsnChars();
    ClearMissionText();
}

// Screen-shot tests: pump passes each followed by a present, and the window
// written as a checked PNG.
inline void PumpAndPresent(int n) {
    for (int i = 0; i < n; ++i) {
        CorePumpMessage();
        plat::FlushPresent();
    }
}
inline bool ShootPng(const std::string& path) {
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    return plat::CaptureWindow(&rgb, &w, &h) && testsupport::WriteCheckedShot(path, rgb, w, h);
}

// The clock is a fake one that every pump pass moves on, so the key
// loop's tick waits end at once.
constexpr uint32_t kMsPerPumpPass = 20;

class BuilderTest : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        // The builder's own description, as its main routine sets it.
        SetProgramInfo(BuilderProgramInfo());
        EmptyMission();
        plat::UseFakeClock(true, 10000);
        CoreResetClocks();
        g_TestPumpPass = [] { plat::AdvanceFakeTime(kMsPerPumpPass); };
        g_StartDirectory = testsupport::ProgramFolder();
        plat::SetFixedDrivesForTests(&noDrives_);
        OpenWindow();
        // The builder's own routine for its new window, as start-up calls it.
        Program().GameWindowCreated();
        // Start-up hands the pump the builder's accelerator table.
        g_AccelTable = &BuilderAccelerators();
    }
    void TearDown() override {
        plat::SetFixedDrivesForTests(nullptr);
        g_TestPumpPass = nullptr;
        plat::UseFakeClock(false);
        FreshTest::TearDown();
    }
    // The builder's window: resizable, as start-up makes it.
    virtual void OpenWindow() { ASSERT_EQ(DisplayOpenForTests(1024, 768, true), 1); }
    void Start() { ASSERT_EQ(BuilderStartup(), 1); }
    std::vector<std::string> noDrives_;
};

}  // namespace buildertest
