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
#include "support/script_clicks.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ScriptMark;
using testsupport::ScriptStep;

FlowDoubles g_real;
int g_frontEndEntries = 0;

// At the end of the child: every box it showed, one a line, then its code.
void PrintBoxesAtExit(int code) {
    std::string out = "CALLS: " + testsupport::JoinedCalls() + "\n";
    for (const plat::BoxRecord& b : plat::MessageBoxLog()) {
        std::string text = b.text;
        for (char& c : text)
            if (c == '\n') c = '|';
        out += "BOX: [" + b.caption + "] " + text + "\n";
    }
    std::fprintf(stderr, "%sEXIT: %d\n", out.c_str(), code);
    std::fflush(stderr);
}

// The front end's first entry is marked; a second one (the player is back
// at the begin menu) ends the run. A mission that starts ends it too, with
// its title.
void InstallMarkers() {
    g_real = g_FlowDoubles;
    g_frontEndEntries = 0;
    g_FlowDoubles.RunFrontEnd = [] {
        if (++g_frontEndEntries > 1) {
            testsupport::Record("front end again");
            CoreExitWithCode(0);
        }
        ScriptMark("frontend");
        g_real.RunFrontEnd();
    };
    g_FlowDoubles.RestartMission = []() -> int16_t {
        testsupport::Record("mission started: '" + g_MissionText.title + "'");
        CoreExitWithCode(0);
    };
}

enum class Damage { Missing, Empty, Zeros, Sparse2GB, Halved };

struct Case {
    const char* name;
    const char* file;   // below tarrow
    Damage damage;
    bool campaign;      // the file is read when the first mission starts
};

const Case kCases[] = {
    {"frame file missing", "Anim/KezAnim.ANI", Damage::Missing, false},
    {"frame file empty", "Anim/KezAnim.ANI", Damage::Empty, false},
    {"frame file of 2 GB", "Anim/KezAnim.ANI", Damage::Sparse2GB, false},
    {"frame file of zeros", "Anim/KezAnim.ANI", Damage::Zeros, false},
    {"index missing", "Idx/KezAnim.IDX", Damage::Missing, false},
    {"index of 2 GB", "Idx/KezAnim.IDX", Damage::Sparse2GB, false},
    {"index of zeros", "Idx/KezAnim.IDX", Damage::Zeros, false},
    {"roster missing", "Data/Platoon.dat", Damage::Missing, false},
    {"roster empty", "Data/Platoon.dat", Damage::Empty, false},
    {"roster of zeros", "Data/Platoon.dat", Damage::Zeros, false},
    {"first mission's text missing", "Msn_G/Kasserin.txt", Damage::Missing, true},
    {"first mission's text cut short", "Msn_G/Kasserin.txt", Damage::Halved, true},
};

// A copy of the sample data root in folder/tarrow, with the case's file
// replaced. Its files are links to the sample's where the file system allows
// (a damaged file is always a new one, never written through a link).
bool DamagedRoot(const std::string& folder, const Case& c) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    fs::copy(testsupport::SampleRoot(), folder + "/tarrow",
             fs::copy_options::recursive | fs::copy_options::create_hard_links, ec);
    if (ec) {
        fs::remove_all(folder + "/tarrow", ec);
        if (!testsupport::CopySampleRoot(folder)) return false;
    }
    const std::string path = folder + "/tarrow/" + c.file;
    const uintmax_t size = fs::file_size(path, ec);
    const std::string whole = testsupport::ReadFile(path);
    if (ec || !fs::remove(path, ec)) return false;
    switch (c.damage) {
        case Damage::Missing: return true;
        case Damage::Empty: testsupport::WriteFile(path, ""); return true;
        case Damage::Zeros: testsupport::WriteFile(path, std::string(size, '\0')); return true;
        case Damage::Halved: testsupport::WriteFile(path, whole.substr(0, whole.size() / 2)); return true;
        case Damage::Sparse2GB:
            testsupport::WriteFile(path, "");
            fs::resize_file(path, (uintmax_t(2) << 30) + 4096, ec);
            return !ec;
    }
    return false;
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
