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

class DamageTableChild : public testsupport::ProgramChild {};

// The child: the game on the root the parent made, driven to the begin menu
// and on into the first campaign mission. Back at the begin menu (a mission
// that could not start) it ends.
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
    steps.push_back({"frontend", 400, [] { testsupport::EndPhase("menu"); }});
    testsupport::AddNewCampaignClicks(&steps);
    steps.push_back({nullptr, 1500, [] { testsupport::EndPhase("mission"); }});
    testsupport::StartScript(std::move(steps), 10, 60000, false);
    WinMain(nullptr, nullptr, "", 1);
}

// What the game may pass over without a word, the run then showing what the
// clean run shows:
// - a movie or a streamed sound that cannot be played is skipped, as a
//   movie switched off is;
// - the dark palette holds 256 colours of any value after a header of its
//   own: colours made random, or a changed first few, are still colours.
bool MayGoOn(const std::string& file, Damage d) {
    if (file.rfind("Smk/", 0) == 0 || file.rfind("Wav/", 0) == 0) return true;
    return file == "Pic/DarkPal.Col" && (d == Damage::Random || d == Damage::HeaderFlipped);
}

class DamagedGame : public testsupport::ProgramChild, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedGame, EachFileIsNamedOnceOrChangesNothing) {
    if (std::getenv("KEZ_DAMAGE_CHILD")) GTEST_SKIP() << "the child runs DamageTableChild.Game";
    const Damage damage = GetParam();
    testsupport::DamagedRun clean;
    std::vector<testsupport::DamageRow> rows;
    std::string why;
    ASSERT_TRUE(testsupport::RunDamageTable(dir.path(), "DamageTableChild.Game", "mission", damage, &clean, &rows, &why))
        << why;
    for (const testsupport::DamageRow& row : rows) {
        std::string outcome;
        const std::string fault = testsupport::JudgeDamagedRun(row, clean, damage, MayGoOn(row.file, damage), &outcome);
        std::printf("ROW %-8s %-28s %-15s %s\n", row.phase.c_str(), row.file.c_str(), testsupport::DamageName(damage),
                    (fault.empty() ? testsupport::RowText(row, outcome) : "FAULT " + fault + ": " + testsupport::RowText(row, outcome)).c_str());
        EXPECT_EQ(fault, "") << row.file << " " << testsupport::DamageName(damage) << ":\n" << row.run.text;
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
