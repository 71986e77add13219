// The whole game started on a copy of the sample data root with one file
// damaged, in a process of its own: what the player is shown is one message
// that names the file, and the game goes no further than that file allows.
// It never forms a squad from a roster it could not read, never raises a
// box for every animation slot, and never plays a mission without its text.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/types.h"
#include "game/flow_steps.h"
#include "step_doubles.h"
#include "game/frontend.h"
#include "platform/platform.h"
#include "program_child.h"
#include "rules/mapfiles.h"
#include "startup/startup.h"
#include "support/damaged_root.h"
#include "support/script_clicks.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ScriptStep;

// At the end of the child: what it recorded, then every box it showed, one
// a line, and its code.
void PrintBoxesAtExit(int code) {
    std::printf("CALLS: %s\n", testsupport::JoinedCalls().c_str());
    testsupport::PrintRunEnd(code);
}

// The front end's first entry is marked; a second one (the player is back
// at the begin menu) ends the run. A mission that starts ends it too, with
// its title.
void InstallMarkers() {
    EndRunAtSecondFrontEnd();
    g_FlowDoubles.RestartMission = []() -> int16_t {
        testsupport::Record("mission started: '" + g_MissionText.title + "'");
        CoreExitWithCode(0);
    };
}

using testsupport::Damage;

struct Case {
    const char* name;
    const char* file;   // below tarrow
    std::optional<Damage> damage;   // none: the file is missing
    bool campaign;      // the file is read when the first mission starts
};

const Case kCases[] = {
    {"frame file missing", "Anim/KezAnim.ANI", std::nullopt, false},
    {"frame file empty", "Anim/KezAnim.ANI", Damage::Empty, false},
    {"frame file of 2 GB", "Anim/KezAnim.ANI", Damage::Sparse2GB, false},
    {"frame file of zeros", "Anim/KezAnim.ANI", Damage::Zeroed, false},
    {"index missing", "Idx/KezAnim.IDX", std::nullopt, false},
    {"index of 2 GB", "Idx/KezAnim.IDX", Damage::Sparse2GB, false},
    {"index of zeros", "Idx/KezAnim.IDX", Damage::Zeroed, false},
    {"roster missing", "Data/Platoon.dat", std::nullopt, false},
    {"roster empty", "Data/Platoon.dat", Damage::Empty, false},
    {"roster of zeros", "Data/Platoon.dat", Damage::Zeroed, false},
    {"first mission's text missing", "Msn_G/Kasserin.txt", std::nullopt, true},
    {"first mission's text cut short", "Msn_G/Kasserin.txt", Damage::Half, true},
};

// A copy of the sample data root in folder/tarrow, with the case's file
// removed or damaged.
bool DamagedRoot(const std::string& folder, const Case& c) {
    if (!testsupport::MakeLinkedRoot(folder)) return false;
    std::error_code ec;
    if (!c.damage) return fs::remove(folder + "/tarrow/" + c.file, ec);
    return testsupport::DamageFile(folder + "/tarrow", c.file, *c.damage);
}

class DamagedData : public testsupport::ProgramChild {};

// The child: the program on the damaged root the parent made (KEZ_CDROM);
// with KEZ_DAMAGED_CAMPAIGN set, a new campaign is begun at the begin menu.
TEST_F(DamagedData, Child) {
    if (!std::getenv("KEZ_E2E_CHILD")) GTEST_SKIP() << "started by EachFileIsNamedOnceAndGoesNoFurther";
    InstallMarkers();
    plat::SetExitHandler(PrintBoxesAtExit);
    std::vector<ScriptStep> steps;
    if (std::getenv("KEZ_DAMAGED_CAMPAIGN")) {
        steps.push_back({"frontend", 400, [] {}});
        testsupport::AddNewCampaignClicks(&steps);
    }
    testsupport::StartScript(std::move(steps), 10, 60000);
    WinMain(nullptr, nullptr, "", 1);
}

TEST_F(DamagedData, EachFileIsNamedOnceAndGoesNoFurther) {
    if (std::getenv("KEZ_E2E_CHILD")) GTEST_SKIP() << "the child runs DamagedData.Child";
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string folder = dir.path() + "/" + std::to_string(&c - kCases);
        ASSERT_TRUE(DamagedRoot(folder + "/cd", c));
        std::vector<std::string> childEnv = {"KEZ_E2E_CHILD=1", "KEZ_CDROM=" + folder + "/cd",
                                             "KEZ_LOCK_DIR=" + folder + "/lock"};
        if (c.campaign) childEnv.push_back("KEZ_DAMAGED_CAMPAIGN=1");
        std::vector<testsupport::ChildProcess> child = {
            testsupport::SpawnChild("", "DamagedData.Child", folder + "/child.txt", childEnv, {}, true)};
        ASSERT_GT(child[0].pid, 0);
        testsupport::WaitForChildren(&child, std::chrono::steady_clock::now() + std::chrono::seconds(240));
        const std::string text = testsupport::ReadFile(folder + "/child.txt");

        std::vector<std::string> boxes;
        for (size_t at = text.find("BOX: "); at != std::string::npos; at = text.find("BOX: ", at + 1))
            boxes.push_back(text.substr(at, text.find('\n', at) - at));
        ASSERT_EQ(boxes.size(), 1u) << text;
        // Named as it lies on disk, not as the data root's drive letter says.
        const std::string file = folder + "/cd/tarrow/" + c.file;
        EXPECT_NE(boxes[0].find(file), std::string::npos) << boxes[0];
        if (c.campaign) {
            // The campaign was begun; its mission did not start, and the
            // player is back at the begin menu.
            EXPECT_EQ(child[0].status, 0) << text;
            EXPECT_EQ(text.find("mission started"), std::string::npos) << text;
            EXPECT_NE(text.find("front end again"), std::string::npos) << text;
        } else {
            // The game cannot be played: it ends at start-up, before the
            // begin menu (so before any squad could be formed).
            EXPECT_EQ(child[0].status, kExitFatal) << text;
            EXPECT_EQ(text.find("frontend"), std::string::npos) << text;
        }
    }
}

}  // namespace
