// Every file of the sample data root that the builder reads on its way to
// its map, damaged in every way (cut to half, empty, zeroed, random bytes,
// its first bytes inverted, a folder, a FIFO, a link loop, a sparse file of
// 2 GB), and the whole builder started on it in a process of its own. Every
// run ends without a crash or a hang, and either shows one message that
// names the damaged file and why it cannot be used, or goes on and shows what
// the clean run shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "builder/program_info.h"
#include "map/map.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "startup/startup.h"
#include "support/damaged_root.h"
#include "support/fixture.h"
#include "support/signal_run.h"

namespace {

using testsupport::Damage;

class DamageTableChild : public testsupport::FreshTest {};

// The child: the builder on the root the parent made, up to its map.
TEST_F(DamageTableChild, Builder) {
    if (!std::getenv("KEZ_DAMAGE_CHILD")) GTEST_SKIP() << "started by DamagedBuilder";
    std::vector<std::string> noFixedDrives;
    plat::SetFixedDrivesForTests(&noFixedDrives);
    plat::SetExitHandler(testsupport::PrintRunEnd);
    SetProgramInfo(BuilderProgramInfo());
    static testsupport::ChildSteps steps;
    steps.Then([] { return IsEngineReady() == 1; }, [] {});
    steps.After(50, [] { testsupport::EndPhase("map"); });
    steps.Install(20);
    WinMain(nullptr, nullptr, "", 1);
}

// What the builder may pass over without a word, the run then showing what
// the clean run shows: the highlight table is 256 colour numbers of any
// value, so bytes made random, or a changed first few, are still a table.
bool MayGoOn(const std::string& file, Damage d) {
    return file == "Data/Highlite.rmp" && (d == Damage::Random || d == Damage::HeaderFlipped);
}

class DamagedBuilder : public testsupport::FreshTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedBuilder, EachFileIsNamedOnceOrChangesNothing) {
    if (std::getenv("KEZ_DAMAGE_CHILD")) GTEST_SKIP() << "the child runs DamageTableChild.Builder";
    testsupport::ExpectDamageTable(dir.path(), "DamageTableChild.Builder", "map", GetParam(), MayGoOn);
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedBuilder, ::testing::ValuesIn(testsupport::kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) {
                             return testsupport::DamageTestName(info.param);
                         });

}  // namespace
