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

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "program_child.h"
#include "startup/startup.h"
#include "step_doubles.h"
#include "support/damaged_root.h"
#include "support/script_clicks.h"

namespace {

using testsupport::Damage;
using testsupport::ScriptStep;

class DamageTableChild : public testsupport::ProgramChild {};

// The child: the game on the root the parent made, driven to the begin menu
// and on into the first campaign mission. Back at the begin menu (a mission
// that could not start) it ends.
TEST_F(DamageTableChild, Game) {
    if (!std::getenv("KEZ_DAMAGE_CHILD")) GTEST_SKIP() << "started by DamagedGame";
    plat::SetExitHandler(testsupport::PrintRunEnd);
    EndRunAtSecondFrontEnd();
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
    testsupport::ExpectDamageTable(dir.path(), "DamageTableChild.Game", "mission", GetParam(), MayGoOn);
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedGame, ::testing::ValuesIn(testsupport::kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) {
                             return testsupport::DamageTestName(info.param);
                         });

}  // namespace
