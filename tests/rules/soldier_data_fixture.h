// The tests of the soldier data and predicates: every table of soldiers, items, sides and statistics
// back to program start, an empty map, no hooks but a recording dialog,
// and a private data root (dir/tarrow) that MakeDataPath finds.
#pragma once
#include <cstdlib>
#include <string>
#include <vector>

#include "core/core.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/tokens.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "records/items.h"
#include "records/roster.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/equipment.h"
#include "rules/predicates.h"
#include "rules/upward.h"
#include "rules/stats.h"
#include "support/dialog_log.h"
#include "support/fixture.h"
#include "support/random_script.h"
#include "support/sight_fake.h"
#include "support/test_support.h"

namespace soldierdata {

class SoldierDataTest : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        ClearInfoTokens();
        g_PlayOnAfterVictory = 0;
        testsupport::ClearSight();
        testsupport::SeedRandom(1);
        testsupport::RecordRulesDialogs(1);
        g_StartDirectory = dir.path();
        setenv("KEZ_CDROM", "", 1);
        fixed_ = {dir.path()};
        plat::SetFixedDrivesForTests(&fixed_);
        plat::ClearMessageBoxLog();
    }
    void TearDown() override {
        unsetenv("KEZ_CDROM");
        FreshTest::TearDown();
    }
    // A file of the private data root's Data folder.
    void WriteData(const std::string& name, const std::string& text) {
        testsupport::WriteFile(dir.path() + "/tarrow/Data/" + name, text);
    }
    std::string DataPath(const std::string& name) { return dir.path() + "/tarrow/Data/" + name; }
    // The boxes shown, each "caption|text".
    static std::vector<std::string> Boxes() {
        std::vector<std::string> out;
        for (const plat::BoxRecord& b : plat::MessageBoxLog()) out.push_back(b.caption + "|" + b.text);
        return out;
    }
    std::vector<std::string> fixed_;
};

}  // namespace soldierdata
