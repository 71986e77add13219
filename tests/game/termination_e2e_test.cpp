// A termination signal (SIGTERM, SIGINT, SIGHUP) ends the game wherever it
// stands: the real program in a child process, brought with clicks and keys
// to a screen, under a box or in a question, then sent the signal. It ends
// within two seconds with code 0 through its own exit routine, its instance
// lock is free for the next copy, and no file it keeps was changed or left
// half-written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "core/arch.h"
#include "core/core.h"
#include "core/settings.h"
#include "game/flow_steps.h"
#include "game/mission.h"
#include "step_doubles.h"
#include "menu/menu.h"
#include "net/connect_screen.h"
#include "net/lobby.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/net.h"
#include "platform/platform.h"
#include "program_child.h"
#include "startup/options.h"
#include "startup/startup.h"
#include "support/dialog_user.h"
#include "support/menu_points.h"
#include "support/script_clicks.h"
#include "support/signal_run.h"
#include "support/test_support.h"

namespace {

using testsupport::ChildSteps;

FlowDoubles g_realFlow;
StepDoubles g_realMission;
bool g_frontEnd = false;
bool g_tactical = false;

void WatchTheProgram() {
    g_realFlow = g_FlowDoubles;
    g_FlowDoubles.RunFrontEnd = [] {
        g_frontEnd = true;
        g_realFlow.RunFrontEnd();
    };
    g_realMission = g_StepDoubles;
    g_StepDoubles.TacticalInputLoop = []() -> int16_t {
        g_tactical = true;
        return g_realMission.TacticalInputLoop();
    };
}

bool MenuLoaded(const char* name) { return g_MenuTable[1].name == std::string(name); }

// A click on a loaded menu's item: pressed after the passes given, released
// a few passes later, so the screen sees the two in separate frames.
void Click(ChildSteps* s, int16_t menu, int16_t item, int passes = 5) {
    s->After(passes, [menu, item] {
        int x = 1, y = 1;
        if (!testsupport::MenuItemCentre(menu, item, &x, &y))
            std::printf("no item %d/%d in %s\n", menu, item, g_MenuTable[1].name);
        testsupport::PressLeftAt(x, y);
    });
    s->After(4, testsupport::ReleaseLeft);
}

// Typed into a text field: a click on it, the characters one a few passes,
// then Enter.
void Type(ChildSteps* s, int16_t menu, int16_t item, const std::string& text) {
    Click(s, menu, item);
    for (char c : text) s->After(3, [c] { plat::InjectText(std::string(1, c)); });
    s->After(3, [] {
        plat::InjectKey(plat::VK_RETURN, 28, true);
        plat::InjectKey(plat::VK_RETURN, 28, false);
    });
}

// Where the program stands, said before it is met there; and whether SDL
// started on the way (only a window starts it).
void Ready() {
    std::printf("WHERE menu %s tactical %d lobby %d box %d sdl %d\n", g_MenuTable[1].name, g_tactical ? 1 : 0,
                NetLobbyRunning() ? 1 : 0, testsupport::Visible("box:OK") ? 1 : 0,
                testsupport::SdlStarted() ? 1 : 0);
    testsupport::SignalReady();
}

void AtTheBeginMenu(ChildSteps* s) {
    s->Then([] { return g_frontEnd; }, [] {});
    s->After(300, [] {});
}

void BeginMenu(ChildSteps* s) {
    AtTheBeginMenu(s);
    s->After(5, Ready);
}

// The begin menu's Exit: the question "really leave?" stays up.
void Question(ChildSteps* s) {
    AtTheBeginMenu(s);
    Click(s, 3, 6);
    Click(s, 2, 2);
    s->Then([] { return MenuLoaded("Message"); }, [] {});
    s->After(20, Ready);
}

// A new campaign's first mission, at the player's first turn.
void Mission(ChildSteps* s) {
    AtTheBeginMenu(s);
    Click(s, 3, 1);
    Click(s, 2, 2);
    Click(s, 2, 6, 300);
    Click(s, 1, 5, 400);
    Click(s, 1, 6);
    Click(s, 1, 7);
    Click(s, 1, 2);
    Click(s, 4, 1, 300);
    // The squad leader's objective, told as the mission begins: its OK.
    s->Then([] { return MenuLoaded("Information"); }, [] {});
    Click(s, 2, 9);
    s->Then([] { return g_tactical; }, [] {});
    s->After(50, Ready);
}

// A host's lobby on the loopback address, waiting for players.
void Lobby(ChildSteps* s) {
    plat::NetSetLoopbackOnly(true);
    AtTheBeginMenu(s);
    Click(s, 3, 3);
    Click(s, 2, 2);
    s->Then(ConnectScreenRunning, [] {});
    Click(s, 10, 1, 30);   // TCP/IP
    Type(s, 5, 2, "Host");
    Type(s, 6, 2, "Game");
    Type(s, 13, 2, "127.0.0.1:0");
    Click(s, 4, 1);        // host
    Click(s, 24, 1);       // go
    s->Then(NetLobbyRunning, [] {});
    s->After(30, Ready);
}

// The settings accepted where the options file cannot be written (DATA is
// a plain file): the error box, drawn in the window, waits for its OK.
void OkBox(ChildSteps* s) {
    testsupport::WriteFile("DATA", "not a folder");
    AtTheBeginMenu(s);
    Click(s, 3, 4);
    Click(s, 2, 2);
    Click(s, 2, 6, 300);   // options: game settings
    Click(s, 2, 2);
    Click(s, 2, 1, 300);   // ambient by hour
    Click(s, 3, 2);        // accept
    s->Then([] { return testsupport::Visible("box:OK"); }, Ready);
}

struct Row {
    const char* name;
    bool window;   // in a window (SDL's dummy driver), else headless
    void (*drive)(ChildSteps*);
    const char* where;   // what the child says of where it stands
};
void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }
const Row kRows[] = {
    {"BeginMenu", false, BeginMenu, "WHERE menu Buttons tactical 0 lobby 0 box 0 sdl 0"},
    {"BeginMenuInAWindow", true, BeginMenu, "WHERE menu Buttons tactical 0 lobby 0 box 0 sdl 1"},
    {"Mission", false, Mission, "tactical 1 lobby 0 box 0 sdl 0"},
    {"Lobby", false, Lobby, "tactical 0 lobby 1 box 0 sdl 0"},
    {"OkBox", true, OkBox, "tactical 0 lobby 0 box 1 sdl 1"},
    {"Question", false, Question, "WHERE menu Message tactical 0 lobby 0 box 0 sdl 0"},
};

class TerminationChild : public testsupport::SampleRootChild {};

TEST_F(TerminationChild, RunsTheGame) {
    const char* name = std::getenv("KEZ_SIGNAL_ROW");
    if (!name) GTEST_SKIP() << "started by GameSignals";
    const Row* row = testsupport::SignalRow(kRows, name);
    ASSERT_NE(row, nullptr) << name;
    testsupport::StartLikeOnADesktop(row->window);
    g_frontEnd = g_tactical = false;
    WatchTheProgram();
    static ChildSteps steps;
    row->drive(&steps);
    steps.Install(10);
    WinMain(nullptr, nullptr, "", 1);
}

// Ended within two seconds with code 0 through the exit routine, not by
// the watching thread, and no file changed.
void ExpectEndedAtOnceAndCleanly(const testsupport::SignalRun& run) {
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_LT(run.seconds, 2.0) << run.output;
    EXPECT_NE(run.output.find("EXIT: 0"), std::string::npos) << "not through the exit routine:\n" << run.output;
    EXPECT_EQ(run.output.find("without its own shut-down"), std::string::npos) << run.output;
    EXPECT_EQ(run.after, run.before) << "a file was written at the end";
}

class GameSignals : public testsupport::SampleRootChild,
                    public ::testing::WithParamInterface<std::tuple<Row, testsupport::TerminationSignalCase>> {};

TEST_P(GameSignals, EndTheGameAtOnceAndCleanly) {
    if (std::getenv("KEZ_SIGNAL_ROW")) GTEST_SKIP() << "the child runs TerminationChild";
    const Row& row = std::get<0>(GetParam());
    const testsupport::TerminationSignalCase& sig = std::get<1>(GetParam());
    const testsupport::SignalRun run = testsupport::RunAndSignal(
        "TerminationChild.RunsTheGame", {std::string("KEZ_SIGNAL_ROW=") + row.name}, sig.sig, 240);
    ASSERT_TRUE(run.ready) << "the program never got there:\n" << run.output;
    EXPECT_NE(run.output.find(row.where), std::string::npos) << run.output;
    ExpectEndedAtOnceAndCleanly(run);
    EXPECT_TRUE(testsupport::InstanceLockFree(run.folder, GetProgramInfo().mutexName)) << "a second copy would not start";
}

INSTANTIATE_TEST_SUITE_P(Screens, GameSignals,
                         ::testing::Combine(::testing::ValuesIn(kRows),
                                            ::testing::ValuesIn(testsupport::kTerminationSignals)),
                         testsupport::RowAndSignalName<GameSignals::ParamType>);

// ---- Boxes before the window ----------------------------------------------------
// A box the program shows before its window exists is the window system's
// own, which waits for a person: a signal then ends the program at once
// with 0 through its exit routine, not with the box's own exit code.
// A copy of the game that holds the instance lock, as a first copy
// started earlier does: a process that ends with this one.
void FirstCopyRunning() {
    int ready[2];
    if (pipe(ready) != 0) std::_Exit(5);
    const pid_t holder = fork();
    if (holder == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        const char held = plat::AcquireInstanceLock(GetProgramInfo().mutexName) ? 1 : 0;
        (void)!write(ready[1], &held, 1);
        for (;;) pause();
    }
    char held = 0;
    if (holder < 0 || read(ready[0], &held, 1) != 1 || !held) std::_Exit(6);
}
// A settings file whose colour depth is no number.
void BadSetting() {
    InitSettingsNames();
    testsupport::WriteFile(SettingsFilePath(), "[Initialize]\nDirDrawBitDepth=x\n");
}

struct BoxRow {
    const char* name;
    void (*prepare)();
    const char* box;   // what the box says
};
void PrintTo(const BoxRow& r, std::ostream* os) { *os << r.name; }
const BoxRow kBoxRows[] = {
    {"SecondCopy", FirstCopyRunning, "BOX [Error!] There is already an instance of this application running."},
    {"BadSetting", BadSetting, "BOX [Error!] \"DirDrawBitDepth\" Registry Key is corrupt."},
};

TEST_F(TerminationChild, ShowsABoxBeforeTheWindow) {
    const char* name = std::getenv("KEZ_SIGNAL_BOX");
    if (!name) GTEST_SKIP() << "started by BoxSignals";
    const BoxRow* row = testsupport::SignalRow(kBoxRows, name);
    ASSERT_NE(row, nullptr) << name;
    testsupport::StartLikeOnADesktop(true);
    row->prepare();
    testsupport::BoxesWaitLikeTheWindowSystemsOwn();
    WinMain(nullptr, nullptr, "", 1);
}

class BoxSignals : public testsupport::SampleRootChild,
                   public ::testing::WithParamInterface<std::tuple<BoxRow, testsupport::TerminationSignalCase>> {};

TEST_P(BoxSignals, EndTheProgramAtOnceWithZero) {
    if (std::getenv("KEZ_SIGNAL_BOX")) GTEST_SKIP() << "the child runs TerminationChild";
    const BoxRow& row = std::get<0>(GetParam());
    const testsupport::SignalRun run = testsupport::RunAndSignal(
        "TerminationChild.ShowsABoxBeforeTheWindow", {std::string("KEZ_SIGNAL_BOX=") + row.name},
        std::get<1>(GetParam()).sig, 60);
    ASSERT_TRUE(run.ready) << "no box came:\n" << run.output;
    EXPECT_NE(run.output.find(row.box), std::string::npos) << run.output;
    ExpectEndedAtOnceAndCleanly(run);
}

INSTANTIATE_TEST_SUITE_P(BeforeTheWindow, BoxSignals,
                         ::testing::Combine(::testing::ValuesIn(kBoxRows),
                                            ::testing::ValuesIn(testsupport::kTerminationSignals)),
                         testsupport::RowAndSignalName<BoxSignals::ParamType>);

// A save of the options cut short at its rename (the program killed there)
// leaves its temporary file beside the options file; the next start removes
// it, and the options file stays as it was.
class OptionsCutShort : public testsupport::SampleRootChild {};

int LeftoverTemporaries() {
    std::vector<plat::DirEntry> entries;
    int n = 0;
    if (plat::ListDirectory("DATA", &entries))
        for (const plat::DirEntry& e : entries) n += plat::IsReplaceTemporaryOf(e.name, "kez.OPT") ? 1 : 0;
    return n;
}

[[noreturn]] void StartAndLook() {
    testsupport::PrintCallsAtExit();
    g_frontEnd = g_tactical = false;
    WatchTheProgram();
    static ChildSteps steps;
    steps.Then([] { return g_frontEnd; }, [] {
        std::fprintf(stderr, "leftovers %d\n", LeftoverTemporaries());
        CoreExitWithCode(0);
    });
    steps.Install(10);
    WinMain(nullptr, nullptr, "", 1);
    std::_Exit(5);
}

TEST_F(OptionsCutShort, TheNextStartLeavesNoTemporaryFile) {
    ASSERT_EQ(SaveOptions("kez.OPT"), 1);
    const std::string saved = testsupport::ReadFile("DATA/kez.OPT");
    // The options writer's own stream, stopped where a kill at its rename
    // stops it.
    ArchStream* s = ArchOpen(OptionsFilePath("kez.OPT"), "wb");
    ASSERT_NE(s, nullptr);
    const uint8_t block[2 + kOptionsBlockSize] = {4};
    ASSERT_EQ(ArchWrite(block, int32_t(sizeof block), s), 1);
    plat::StopFileChangesAfterRenames(0);
    ArchClose(s);
    plat::StopFileChangesAfterRenames(-1);
    ASSERT_EQ(LeftoverTemporaries(), 1);
    EXPECT_EXIT(StartAndLook(), ::testing::ExitedWithCode(0), "leftovers 0\n");
    EXPECT_EQ(LeftoverTemporaries(), 0);
    EXPECT_EQ(testsupport::ReadFile("DATA/kez.OPT"), saved);
}

}  // namespace
