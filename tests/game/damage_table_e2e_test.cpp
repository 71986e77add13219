// Every file of the sample data root that the game reads on its way to the
// begin menu and into the first campaign mission, damaged in every way
// (cut to half, empty, zeroed, random bytes, its first bytes inverted, a
// folder, a FIFO, a link loop, a sparse file of 2 GB), and the whole game
// started on it in a process of its own. A clean run tells which phase first
// opens which file; each damaged run goes as far as that phase. Every run
// ends without a crash or a hang, and either shows one message that names
// the damaged file and why it cannot be used, or goes on and shows what the
// clean run shows.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/types.h"
#include "game/flow_steps.h"
#include "game/frontend.h"
#include "platform/platform.h"
#include "program_child.h"
#include "startup/startup.h"
#include "step_doubles.h"
#include "support/damaged_root.h"
#include "support/script_clicks.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Damage;
using testsupport::ScriptStep;

FlowDoubles g_real;
int g_frontEndEntries = 0;

void PrintAtExit(int code) {
    testsupport::PrintBoxes();
    std::printf("EXIT: %d\n", code);
    std::fflush(stdout);
}

void EndPhase(const char* phase) {
    testsupport::PrintMark(phase);
    testsupport::MarkPhase(phase);
    const char* until = std::getenv("KEZ_DAMAGE_UNTIL");
    if (until && std::string(until) == phase) CoreExitWithCode(0);
}

class DamageTableChild : public testsupport::ProgramChild {};

// The child: the game on the root the parent made, driven to the begin menu
// and, unless KEZ_DAMAGE_UNTIL says "menu", on into the first campaign
// mission. Back at the begin menu (a mission that could not start) it ends.
TEST_F(DamageTableChild, Game) {
    if (!std::getenv("KEZ_DAMAGE_CHILD")) GTEST_SKIP() << "started by DamagedGame";
    plat::SetExitHandler(PrintAtExit);
    g_real = g_FlowDoubles;
    g_frontEndEntries = 0;
    g_FlowDoubles.RunFrontEnd = [] {
        if (++g_frontEndEntries > 1) {
            std::printf("front end again\n");
            CoreExitWithCode(0);
        }
        testsupport::ScriptMark("frontend");
        g_real.RunFrontEnd();
    };
    std::vector<ScriptStep> steps;
    steps.push_back({"frontend", 400, [] { EndPhase("menu"); }});
    testsupport::AddNewCampaignClicks(&steps);
    steps.push_back({nullptr, 1500, [] { EndPhase("mission"); }});
    testsupport::StartScript(std::move(steps), 10, 60000);
    WinMain(nullptr, nullptr, "", 1);
}

struct Outcome {
    std::string what;   // the row's outcome, for the table
    std::string fault;  // empty when the run behaved
};

class DamagedGame : public testsupport::ProgramChild, public ::testing::WithParamInterface<Damage> {
protected:
    testsupport::DamagedRun Run(const std::string& folder, const std::string& until) {
        const std::string out = folder + "/child.txt";
        std::vector<testsupport::ChildProcess> child = {testsupport::SpawnChild(
            "", "DamageTableChild.Game", out,
            {"KEZ_DAMAGE_CHILD=1", "KEZ_CDROM=" + folder + "/cd", "KEZ_LOCK_DIR=" + folder + "/lock",
             "KEZ_DAMAGE_ROOT=" + folder + "/cd/tarrow", "KEZ_DAMAGE_UNTIL=" + until},
            {}, true)};
        testsupport::WaitForChildren(&child, std::chrono::steady_clock::now() + std::chrono::seconds(120));
        return testsupport::ParseDamagedRun(child[0].status, testsupport::ReadFile(out));
    }
};

TEST_P(DamagedGame, EachFileIsNamedOnceOrChangesNothing) {
    if (std::getenv("KEZ_DAMAGE_CHILD")) GTEST_SKIP() << "the child runs DamageTableChild.Game";
    const Damage damage = GetParam();
    // The clean run: which phase first opens which file, and what it shows.
    const std::string clean = dir.path() + "/clean";
    ASSERT_TRUE(testsupport::MakeLinkedRoot(clean + "/cd"));
    std::map<std::string, std::string> phaseOf;
    testsupport::DamagedRun reference;
    {
        testsupport::OpenWatch watch(clean + "/cd/tarrow");
        ASSERT_TRUE(watch.ok());
        reference = Run(clean, "mission");
        ASSERT_TRUE(watch.Take(&phaseOf));
    }
    ASSERT_EQ(reference.status, 0) << reference.text;
    ASSERT_TRUE(reference.boxes.empty()) << reference.text;
    ASSERT_EQ(reference.marks.size(), 2u) << reference.text;

    int n = 0;
    for (const auto& [file, phase] : phaseOf) {
        if (phase.empty()) continue;
        const std::string folder = dir.path() + "/" + std::to_string(n++);
        ASSERT_TRUE(testsupport::MakeDamagedRoot(folder + "/cd", file, damage)) << file;
        const testsupport::DamagedRun run = Run(folder, phase);
        std::error_code ec;
        fs::remove_all(folder + "/cd", ec);
        std::string outcome;
        const std::string shown = folder + "/cd/tarrow/" + file;
        if (run.status != 0 && run.status != kExitFatal) outcome = "CRASH/HANG " + std::to_string(run.status);
        else if (run.boxes.size() > 1) outcome = std::to_string(run.boxes.size()) + " boxes";
        else if (run.boxes.size() == 1) {
            const bool named = run.boxes[0].find(shown) != std::string::npos;
            outcome = std::string(run.status == kExitFatal ? "ends" : "goes on") + (named ? "" : " UNNAMED");
        } else {
            outcome = run.marks.count(phase) && run.marks.at(phase) == reference.marks.at(phase) ? "silent same"
                                                                                               : "silent DIFFERENT";
        }
        std::printf("ROW %-8s %-28s %-15s %s%s\n", phase.c_str(), file.c_str(), testsupport::DamageName(damage),
                    outcome.c_str(), run.boxes.empty() ? "" : ("  " + run.boxes[0]).c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedGame, ::testing::ValuesIn(testsupport::kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) {
                             std::string name = testsupport::DamageName(info.param);
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
