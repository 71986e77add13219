// The replay: one mission played by the real program from a fixed seed with
// a scripted player, the computer's sides playing for real, and after every
// game turn a digest of each table the game plays on, checked against the
// golden file tests/game/replay_digests.txt. Both builds (GCC optimised,
// clang with the sanitizers) and both sight modes (the sight worker on its
// thread, and run on the main thread) must give the same digests: a
// difference is an uninitialised read, a floating-point result or an order
// of iteration that depends on the build or the thread.
//
// The child: the program from the begin menu into the first campaign mission
// with three soldiers, the game seeded afresh as the mission starts. The
// golden file is written, on purpose only, by
//   KEZ_REPLAY_WRITE=1 build/default/bin/test_game --gtest_filter='Sight/Replay.*'
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "combat/sight.h"
#include "core/chance.h"
#include "core/core.h"
#include "core/shell.h"
#include "game/flow_steps.h"
#include "game/frontend.h"
#include "game/gameflow.h"
#include "game/mission.h"
#include "step_doubles.h"
#include "map/map_body.h"
#include "menu/menu.h"
#include "order_script.h"
#include "program_child.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "records/soldier.h"
#include "records/team.h"
#include "startup/startup.h"
#include "support/child_process.h"
#include "support/fixture.h"
#include "support/menu_points.h"
#include "support/sample_root.h"
#include "support/test_support.h"
#include "table_digest.h"

#ifndef KEZ_REPLAY_GOLDEN
#error "the build names the golden file"
#endif

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t kSeed = 4711;
constexpr int kTurns = 12;

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// ---- The child ---------------------------------------------------------------------------

struct PendingClick {
    int x, y, step;
};
std::deque<PendingClick> g_clicks;
int g_passes = 0, g_stagePasses = 0, g_step = 0;
bool g_frontEnd = false, g_dialogOpen = false, g_mission = false, g_dump = false;
int g_turnsDone = 0;
StepDoubles g_realSteps;
FlowDoubles g_realFlow;

enum class Stage { Start, Begin, Squad, Outfit };
Stage g_stage = Stage::Start;

bool Click(int16_t menu, int16_t item) {
    int x = 0, y = 0;
    if (!testsupport::MenuItemCentre(menu, item, &x, &y)) return false;
    g_clicks.push_back({x, y, 0});
    return true;
}

bool MenuNamed(const char* name) {
    for (int16_t i = 0; i < kMenuMaxMenus; ++i)
        if (std::strcmp(g_MenuTable[i].name, name) == 0) return true;
    return false;
}

void StepClick() {
    if (g_clicks.empty()) return;
    PendingClick& c = g_clicks.front();
    if (c.step == 0) {
        plat::InjectMouseMove(c.x, c.y);
        plat::InjectMouseButton(1, true, c.x, c.y, 1);
    }
    if (c.step == 3) plat::InjectMouseButton(1, false, c.x, c.y, 1);
    if (++c.step == 6) g_clicks.pop_front();
}

// The way to the mission waits for the screens, never for a time: each
// click once the screen it belongs to is up and the one before is done.
void Pass() {
    ++g_passes;
    ++g_stagePasses;
    plat::AdvanceFakeTime(10);
    StepClick();
    static const Clock::time_point watchdog = Clock::now() + std::chrono::seconds(900);
    if (g_passes % 1000 == 0 && Clock::now() > watchdog) {
        Say("WATCHDOG");
        plat::ExitProcess(99);
    }
    Stage now = g_stage;
    if (g_stage == Stage::Start && g_frontEnd) now = Stage::Begin;
    else if (g_stage == Stage::Begin && MenuNamed("Squad") && MenuNamed("Background") && !MenuNamed("Leave")) now = Stage::Squad;
    else if (g_stage == Stage::Squad && MenuNamed("Leave")) now = Stage::Outfit;
    if (now != g_stage) {
        g_stage = now;
        g_stagePasses = 0;
        g_step = 0;
    }
    if (!g_clicks.empty() || g_stagePasses < 100) return;
    if ((g_mission || g_stage == Stage::Outfit) && MenuNamed("Information")) {
        // A message of the mission (the squad leader's objective as it
        // begins, a token a soldier's step found): its OK.
        if (Click(2, 9)) g_stagePasses = 0;
        return;
    }
    if (g_dialogOpen || (g_mission && MenuNamed("Message"))) {
        // A message over the mission (a reaction's announcement): its button.
        if (Click(2, 13)) g_stagePasses = 0;
        return;
    }
    switch (g_stage) {
    case Stage::Begin: {
        // New campaign: the begin menu's entry, then the campaign's.
        static const int16_t kWay[][2] = {{3, 1}, {2, 2}, {2, 6}};
        if (g_step < 3 && Click(kWay[g_step][0], kWay[g_step][1])) {
            ++g_step;
            g_stagePasses = 0;
        }
        break;
    }
    case Stage::Squad: {
        // Three soldiers, then accept.
        static const int16_t kItems[] = {5, 6, 7, 2};
        if (g_step < 4 && Click(1, kItems[g_step])) ++g_step;
        break;
    }
    case Stage::Outfit:
        if (g_step == 0 && Click(4, 1)) g_step = 1;
        break;
    default: break;
    }
}

std::string GeneratorWorkerLine() {
    char line[96];
    std::snprintf(line, sizeof line, "worker %d/%d", RandomWorkerIndex(), RandomWorkerDrawCount());
    return line;
}

// After each game turn: every table's digest, the sight worker's stream,
// and the digest of the whole engine state a saved game would hold, the
// soldiers' voices left out as the tables' digests leave them (what this
// run plays, not what the game is).
int16_t TurnEnded() {
    ++g_turnsDone;
    std::vector<uint8_t> engine;
    char voices[kMissionSlots][sizeof(MsnChar::voice)];
    for (int32_t s = 0; s < kMissionSlots; ++s) {
        std::memcpy(voices[s], g_MsnChar[s].voice, sizeof voices[s]);
        std::memset(g_MsnChar[s].voice, 0, sizeof voices[s]);
    }
    EncodeEngineBlock(&engine);
    for (int32_t s = 0; s < kMissionSlots; ++s) std::memcpy(g_MsnChar[s].voice, voices[s], sizeof voices[s]);
    char tail[64];
    std::snprintf(tail, sizeof tail, " engine %016llx",
                  (unsigned long long)tabledigest::Fnv(engine.data(), engine.size()));
    Say("DIGEST " + std::to_string(g_turnsDone) + " " + tabledigest::Line(tabledigest::DigestTables()) + " " +
        GeneratorWorkerLine() + tail);
    if (g_dump) tabledigest::DumpTables(g_turnsDone);
    if (g_turnsDone >= kTurns) {
        Say("SIGHT waits " + std::to_string(SightWaitSpins));
        Say("DONE");
        CoreExitWithCode(0);
    }
    return 0;
}

void InstallPlayer() {
    g_realSteps = g_StepDoubles;
    g_StepDoubles.TacticalInputLoop = []() -> int16_t {
        g_mission = true;
        TeamRecord* t = TeamAt(CurrentSide);
        if (!t) return 0;
        std::string said;
        orderscript::NextOrder(CurrentSide, g_turnsDone, t, &said);
        if (!said.empty()) Say(said);
        return 0;
    };
    g_StepDoubles.RunAITurn = [](int32_t side) {
        g_realSteps.RunAITurn(side);
        if (const TeamRecord* t = TeamAt(side))
            Say("COMPUTER " + std::to_string(g_turnsDone) + " side " + std::to_string(side) + " code " +
                std::to_string(t->action));
    };
    g_StepDoubles.CheckMissionEnd = TurnEnded;
    g_StepDoubles.ShowGameDialog = [](const char* text, int16_t type, int16_t tactical) -> int16_t {
        g_dialogOpen = true;
        const int16_t r = g_realSteps.ShowGameDialog(text, type, tactical);
        g_dialogOpen = false;
        return r;
    };
    g_realFlow = g_FlowDoubles;
    // The mission's own seed as the front end hands over: what the front
    // end drew before does not count.
    g_FlowDoubles.RunFrontEnd = [] {
        g_frontEnd = true;
        g_realFlow.RunFrontEnd();
        SeedGameRandom(kSeed);
        RandomResetDrawCounts();
        Say("MISSION");
    };
}

class ReplayChild : public testsupport::ProgramChild {
protected:
    void TearDown() override {
        SightSetSynchronous(false);
        ProgramChild::TearDown();
    }
};

TEST_F(ReplayChild, PlaysTheMission) {
    const char* mode = std::getenv("KEZ_REPLAY_CHILD");
    if (!mode) GTEST_SKIP() << "started by the replay test only";
    g_dump = std::getenv("KEZ_REPLAY_DUMP") != nullptr;
    orderscript::Reset();
    InstallPlayer();
    SightSetSynchronous(std::strcmp(mode, "synchronous") == 0);
    plat::UseFakeClock(true, 1000);
    g_TestPumpPass = Pass;
    WinMain(nullptr, nullptr, "", 1);
    Say("ENDED");
    plat::ExitProcess(5);
}

// ---- The parent ------------------------------------------------------------------------------

// The tables whose digests differ between two lines of "name value" pairs.
std::string Differing(const std::string& want, const std::string& got) {
    std::istringstream a(want), b(got);
    std::string names, name, x, y;
    while (a >> name >> x && b >> name >> y)
        if (x != y) names += (names.empty() ? "" : ", ") + name;
    return names.empty() ? "none" : names;
}

class Replay : public ::testing::TestWithParam<const char*> {};

TEST_P(Replay, EveryTurnMatchesTheGoldenDigests) {
    if (std::getenv("KEZ_REPLAY_CHILD")) GTEST_SKIP();
    const std::string mode = GetParam();
    testsupport::TempDir dir;
    const std::string me = dir.path();
    ASSERT_TRUE(testsupport::CopySampleRoot(me + "/cd"));
    std::vector<testsupport::ChildProcess> kids = {testsupport::SpawnChild(
        "", "ReplayChild.PlaysTheMission", me + "/out.txt",
        {"KEZ_REPLAY_CHILD=" + mode, "KEZ_LOCK_DIR=" + me + "/lock", "KEZ_CDROM=" + me + "/cd"}, {"KEZ_REPLAY_CHILD"},
        true)};
    ASSERT_GT(kids[0].pid, 0);
    const bool ended = testsupport::WaitForChildren(&kids, Clock::now() + std::chrono::seconds(900));
    const std::string text = testsupport::ReadFile(kids[0].out);
    ASSERT_TRUE(ended) << "killed on time-out\n" << text;
    ASSERT_EQ(kids[0].status, 0) << text;
    ASSERT_NE(text.find("DONE"), std::string::npos) << text;
    const std::map<int, std::string> got = tabledigest::NumberedLines(text, "DIGEST ");
    ASSERT_EQ(got.size(), size_t(kTurns)) << text;

    // The run is worth comparing: the player's orders and the computer's
    // were given. Run synchronously, the main thread never waited for the
    // worker (threaded, whether it waits depends on the moment).
    EXPECT_NE(text.find("ORDER "), std::string::npos);
    EXPECT_NE(text.find("COMPUTER "), std::string::npos);
    const size_t waits = text.find("SIGHT waits ");
    ASSERT_NE(waits, std::string::npos);
    if (mode == "synchronous") {
        EXPECT_EQ(std::atol(text.c_str() + waits + 12), 0) << "a pass ran on the worker";
    }

    const std::string golden = KEZ_REPLAY_GOLDEN;
    if (std::getenv("KEZ_REPLAY_WRITE") && mode == "threaded") {
        ASSERT_TRUE(tabledigest::WriteGolden(golden,
                                             "# The replay's digests after each game turn (seed " + std::to_string(kSeed) +
                                                 "): written by KEZ_REPLAY_WRITE=1 test_game --gtest_filter='Sight/Replay.*'",
                                             "turn ", got))
            << golden;
        std::printf("wrote %s\n", golden.c_str());
        return;
    }
    const std::map<int, std::string> want = tabledigest::NumberedLines(testsupport::ReadFile(golden), "turn ");
    ASSERT_EQ(want.size(), size_t(kTurns)) << "no golden digests in " << golden;
    for (const auto& [turn, line] : want) {
        const auto it = got.find(turn);
        ASSERT_NE(it, got.end()) << "turn " << turn;
        // The first turn that differs says which tables; KEZ_REPLAY_DUMP=1
        // in the environment makes the child print their records.
        ASSERT_EQ(it->second, line) << "turn " << turn << " differs in: " << Differing(line, it->second);
    }
}

INSTANTIATE_TEST_SUITE_P(Sight, Replay, ::testing::Values("threaded", "synchronous"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

}  // namespace
