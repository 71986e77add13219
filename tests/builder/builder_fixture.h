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
#include "builder/dlg_lists.h"
#include "builder/frame.h"
#include "builder/map_dialogs.h"
#include "builder/menu_state.h"
#include "builder/palettes.h"
#include "core/core.h"
#include "core/texts.h"
#include "display/display.h"
#include "map/cells.h"
#include "map/edit.h"
#include "map/engine_reset.h"
#include "map/mine_settings.h"
#include "map/map_hooks.h"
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
#include "support/graphics_fixture.h"
#include "support/png_check.h"
#include "support/sample_root.h"

namespace buildertest {

inline void ResetBuilderModules() {
    ResetBuilderFrameForTests();
    ResetCommandsForTests();
    ResetMenuStateForTests();
    ResetDevToolsForTests();
    ResetPalettesForTests();
    ResetMapDialogsForTests();
    ResetBuilderDialogsForTests();
    ResetDlgListsForTests();
    ResetCellDialogsForTests();
    ResetStatsDialogsForTests();
    ResetEquipMenuForTests();
    InitMissionRecord();
    ClearMissionText();
    PoolClearAll();
    ResetMineSettingsForTests();
    ResetMapModelForTests();
    ResetEngineForTests();
    ResetObjectSetsForTests();
    ResetViewForTests();
    ResetEditForTests();
    ResetSoldierRecordsForTests();
    ResetAllMsnChars();
    ResetItemRecordsForTests();
    ResetTextsForTests();
    MapHooks = MapHookTable{};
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

class BuilderTest : public testsupport::FreshGraphicsTest {
protected:
    void SetUp() override {
        FreshGraphicsTest::SetUp();
        ResetBuilderModules();
        g_StartDirectory = testsupport::ProgramFolder();
        plat::SetFixedDrivesForTests(&noDrives_);
        ASSERT_EQ(DisplayOpenForTests(1024, 768), 1);
    }
    void TearDown() override {
        ResetBuilderModules();
        plat::SetFixedDrivesForTests(nullptr);
        FreshGraphicsTest::TearDown();
    }
    void Start() { ASSERT_EQ(BuilderStartup(), 1); }
    std::vector<std::string> noDrives_;
};

}  // namespace buildertest
